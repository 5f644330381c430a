#include "QVX_DBMS_Scheduler_Util.h"

#include "CoreHost.h"
#include "QVXMisc.h"
#include "QVXOraErrorDialog.h"

#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/db/DbTypes.h"
#include "platform/db/SQLConnection.h"

#include <QScopeGuard>

namespace {
const QString CRLF = QStringLiteral("\r\n");

TDBMSScheduler* instance()
{
    static TDBMSScheduler* s = new TDBMSScheduler(); // lives until the process ends
    return s;
}
} // namespace

TDBMSScheduler* const DBMSScheduler = instance();

TDBMSScheduler::TDBMSScheduler() : QExec(std::make_unique<TSQLQuery>()) {}

namespace {
// An Oracle name never holds a double quote or a NUL. Inside a quoted identifier a double quote would
// end it early and let the rest of the text name further objects (drop_job takes a list of names).
void refuseUnquotable(const QString& name)
{
    if (!name.contains(QLatin1Char('"')) && !name.contains(QChar(0)))
        return;
    QString shown = name;
    shown.replace(QChar(0), QLatin1String("\\0"));
    throw EUnquotableName(
        QStringLiteral("The name %1 cannot be used: an Oracle name holds no double quote and no NUL character.")
            .arg(shown));
}
} // namespace

QString TDBMSScheduler::QualifiedName(const QString& name) const
{
    if (!FUseQualifikator)
        return FSchema.isEmpty() ? name : FSchema + QLatin1Char('.') + name;
    refuseUnquotable(FSchema);
    refuseUnquotable(name);
    const QString q = QStringLiteral("\"");
    if (!FSchema.isEmpty())
        return q + FSchema + q + QLatin1Char('.') + q + name + q;
    return q + name + q;
}

QString TDBMSScheduler::QuoteArgName(const QString& name) const
{
    if (!FUseQualifikator)
        return name;
    refuseUnquotable(name);
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void TDBMSScheduler::IndentBody(TSQLQuery* Q)
{
    try {
        for (QString& entry : Q->SQL) {
            const QString upper = entry.toUpper();
            if (upper == QLatin1String("BEGIN") || upper == QLatin1String("END") || upper == QLatin1String("END;"))
                continue;
            if (entry.size() <= 2)
                continue;
            if (entry.startsWith(QLatin1String("  ")))
                continue;
            entry.prepend(QLatin1String("  "));
        }
    } catch (...) {
        // The block goes unindented.
    }
}

void TDBMSScheduler::ExecBlock(TSQLQuery* Q)
{
    if (!Q)
        Q = QExec.get();
    IndentBody(Q);
    Q->SetSQLConnection(FSQLConnection);
    FSQLText = Q->Text();
    if (FLogSQLOnly) {
        ++FBlocksRecorded;
        if (IScriptRecorder* r = CoreHost::ScriptRecorder())
            r->AddSelectToSQLScript(Q);
        return;
    }
    // The block goes to the server as it stands: nothing in it is a parameter marker.
    const bool paramCheck = Q->ParamCheck;
    Q->ParamCheck = false;
    try {
        Q->ExecSQL();
    } catch (...) {
        Q->ParamCheck = paramCheck;
        throw;
    }
    Q->ParamCheck = paramCheck;
    ++FBlocksApplied;
}

void TDBMSScheduler::OpenQuery(TSQLQuery* Q)
{
    if (!Q)
        Q = QExec.get();
    IndentBody(Q);
    Q->SetSQLConnection(FSQLConnection);
    FSQLText = Q->Text();
    if (FLogSQLOnly) {
        if (IScriptRecorder* r = CoreHost::ScriptRecorder())
            r->AddSelectToSQLScript(Q);
        return;
    }
    Q->Close();
    Q->Open();
}

QString TDBMSScheduler::BoolWord(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString TDBMSScheduler::BoolWordUpper(bool v)
{
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool TDBMSScheduler::IsArgumentNotExistError(const QString& message)
{
    // ORA-27473: argument ... does not exist
    return message.contains(QLatin1String("-27473"));
}

bool TDBMSScheduler::RunCall(const std::function<QString()>& buildCall, const QString& headline, bool ignoreErrors)
{
    return RunCall(buildCall, headline, [ignoreErrors](const QString&) { return ignoreErrors; });
}

bool TDBMSScheduler::RunCall(const std::function<QString()>& buildCall, const QString& headline,
                             const std::function<bool(const QString&)>& ignore)
{
    try {
        // Built inside the guard: a refused name ends the call before anything is recorded or sent.
        const QString callText = buildCall();
        QExec->Close();
        QExec->SQL.clear();
        QExec->SQL.append(QStringLiteral("BEGIN"));
        QExec->SQL.append(callText);
        QExec->SQL.append(QStringLiteral("END;"));
        ExecBlock(QExec.get());
        return true;
    } catch (const EUnquotableName& e) {
        // Never dropped by an ignore flag: the user has to learn that nothing was done.
        ReportError(headline, e);
        return false;
    } catch (const EDatabaseError& e) {
        // A storage failure is never dropped: the calls after it would fail alike, and the user has to learn
        // that this one was not done.
        if (!IsStorageFailure(e.OraCode()) && ignore && ignore(e.Message()))
            return true;
        ReportError(headline, e);
        return false;
    } catch (const std::exception& e) {
        if (ignore && ignore(ExceptionMessage(&e)))
            return true;
        ReportError(headline, e);
        return false;
    }
}

void TDBMSScheduler::ReportError(const QString& headline, const std::exception& e) const
{
    const QString head = FErrorLead.isEmpty() ? headline : FErrorLead + QLatin1Char('\n') + headline;
    if (FErrorNote.isEmpty())
        ShowErrorText(head, ExceptionMessage(&e), e);
    else
        ShowErrorText(head, ExceptionMessage(&e) + QLatin1String("\n\n") + FErrorNote, e);
}

bool TDBMSScheduler::Sched_Set_AttributeNull(const QString& SchedulerObjectName, const QString& AttributeName,
                                             bool IgnoreExcept)
{
    return RunCall(
        [&]() -> QString {
            return QStringLiteral("sys.dbms_scheduler.set_attribute_null( name=> '%1' , attribute => '%2'); ")
                .arg(EscapeQuotes(QualifiedName(SchedulerObjectName)), EscapeQuotes(AttributeName));
        },
        QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE_NULL call Error!"), IgnoreExcept);
}

bool TDBMSScheduler::Sched_Set_Attribute(const QString& SchedulerObjectName, const QString& AttributeName,
                                         const QString& AttributeValue, bool UseValueApostrophes, bool IgnoreExcept)
{
    if (AttributeValue.toUpper() == QLatin1String("NULL"))
        return Sched_Set_AttributeNull(SchedulerObjectName, AttributeName, IgnoreExcept);
    return setAttribute(SchedulerObjectName, AttributeName, AttributeValue, UseValueApostrophes, IgnoreExcept);
}

bool TDBMSScheduler::Sched_Set_AttributeText(const QString& SchedulerObjectName, const QString& AttributeName,
                                             const QString& AttributeValue, bool IgnoreExcept)
{
    return setAttribute(SchedulerObjectName, AttributeName, AttributeValue, true, IgnoreExcept);
}

bool TDBMSScheduler::setAttribute(const QString& SchedulerObjectName, const QString& AttributeName,
                                  const QString& AttributeValue, bool UseValueApostrophes, bool IgnoreExcept)
{
    auto build = [&]() -> QString {
        QString call = QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '%1' , attribute => '%2', value=>")
                           .arg(EscapeQuotes(QualifiedName(SchedulerObjectName)), EscapeQuotes(AttributeName));
        call +=
            UseValueApostrophes ? QLatin1Char('\'') + EscapeQuotes(AttributeValue) + QLatin1Char('\'') : AttributeValue;
        call += QLatin1String("); ");
        return call;
    };
    return RunCall(build, QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE call Error!"), IgnoreExcept);
}

bool TDBMSScheduler::Sched_Enable(const QString& SchedulerObjectName, bool Enable, bool Force)
{
    auto build = [&]() -> QString {
        const QString name = EscapeQuotes(QualifiedName(SchedulerObjectName));
        if (Enable)
            return QStringLiteral("sys.dbms_scheduler.enable( name => '%1'").arg(name) + QLatin1String(");");
        QString call = QStringLiteral("sys.dbms_scheduler.disable( name => '%1'").arg(name);
        if (Force)
            call += QStringLiteral(", force => %1").arg(BoolWordUpper(true));
        call += QLatin1String(");");
        return call;
    };
    return RunCall(build, QStringLiteral("DBMS_SCHEDULER.ENABLE/DISABLE call Error!"));
}

bool TDBMSScheduler::Sched_Drop_Program(const QString& program_name)
{
    return RunCall(
        [&]() -> QString {
            return QStringLiteral("sys.dbms_scheduler.drop_program(program_name=> '%1' );")
                .arg(EscapeQuotes(QualifiedName(program_name)));
        },
        QStringLiteral("DBMS_SCHEDULER.DROP_PROGRAM call Error!"));
}

bool TDBMSScheduler::Sched_Drop_Job(const QString& JobName, bool Force)
{
    return RunCall(
        [&]() -> QString {
            return QStringLiteral("sys.dbms_scheduler.drop_job(job_name=> '%1' , ")
                       .arg(EscapeQuotes(QualifiedName(JobName))) +
                   CRLF + QStringLiteral("  force => %1 ").arg(BoolWord(Force)) + CRLF + QStringLiteral("); ");
        },
        QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!"));
}

bool TDBMSScheduler::Sched_Stop_Job(const QString& JobName, bool Force)
{
    return RunCall(
        [&]() -> QString {
            return QStringLiteral("sys.dbms_scheduler.stop_job(job_name=> '%1' , ")
                       .arg(EscapeQuotes(QualifiedName(JobName))) +
                   CRLF + QStringLiteral("force => %1 ").arg(BoolWord(Force)) + CRLF + QStringLiteral("); ");
        },
        QStringLiteral("DBMS_SCHEDULER.STOP_JOB call Error!"));
}

bool TDBMSScheduler::Sched_Run_Job(const QString& JobName, bool UseCurrentSession)
{
    return RunCall(
        [&]() -> QString {
            return QStringLiteral("sys.dbms_scheduler.run_job(job_name=> '%1' , ")
                       .arg(EscapeQuotes(QualifiedName(JobName))) +
                   CRLF + QStringLiteral("use_current_session => %1 ").arg(BoolWord(UseCurrentSession)) + CRLF +
                   QStringLiteral("); ");
        },
        QStringLiteral("DBMS_SCHEDULER.RUN_JOB call Error!"));
}

bool TDBMSScheduler::Sched_Drop_Schedule(const QString& ScheduleName, bool Force)
{
    auto build = [&]() -> QString {
        QString call = QStringLiteral("sys.dbms_scheduler.drop_schedule( schedule_name => '%1'")
                           .arg(EscapeQuotes(QualifiedName(ScheduleName))) +
                       CRLF;
        if (Force)
            call += QStringLiteral(", force => %1").arg(BoolWordUpper(true)) + CRLF;
        call += QStringLiteral(");") + CRLF;
        return call;
    };
    return RunCall(build, QStringLiteral("DBMS_SCHEDULER.DROP_SCHEDULE call Error!"));
}

QString TDBMSScheduler::DateValue(TDateTime v)
{
    return DateToSQL(v);
}

QString TDBMSScheduler::IntervalValue(const QString& v)
{
    if (v.toUpper() == QLatin1String("NULL"))
        return v;
    return QLatin1Char('\'') + EscapeQuotes(v) + QLatin1Char('\'');
}

namespace {
// Joins call lines with CR LF; a trailing empty line makes the call text end with CR LF.
QString lines(std::initializer_list<QString> l)
{
    QStringList list(l);
    return list.join(CRLF);
}

QString q(const QString& v)
{
    return EscapeQuotes(v);
}
} // namespace

bool TDBMSScheduler::Sched_Create_Program(const QString& Program_Name, const QString& Program_Action,
                                          const QString& Program_Type, int Number_Of_Arguments, const QString& Comments,
                                          bool Enabled)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.create_program(program_name=> '%1' , ")
                    .arg(q(QualifiedName(Program_Name))),
                QStringLiteral("program_action => '%1', ").arg(q(Program_Action)),
                QStringLiteral("program_type => '%1', ").arg(q(Program_Type)),
                QStringLiteral("number_of_arguments => %1,").arg(Number_Of_Arguments),
                QStringLiteral("comments => '%1', ").arg(q(Comments)),
                QStringLiteral("enabled => %1 ").arg(BoolWord(Enabled)),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.CREATE_PROGRAM call Error!"));
}

bool TDBMSScheduler::Sched_Define_Program_Argument(const QString& Program_Name, const QString& Argument_Name,
                                                   int Argument_Position, const QString& Argument_Type,
                                                   const QString& Default_Value, bool Out_Argument)
{
    const QString defaultValue =
        Default_Value.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + q(Default_Value) + QLatin1Char('\'');
    return RunCall(
        [&]() -> QString {
            // The name is optional: an unnamed argument is defined without one.
            const QString argumentName = Argument_Name.isEmpty()
                                             ? QStringLiteral("NULL")
                                             : QLatin1Char('\'') + q(QuoteArgName(Argument_Name)) + QLatin1Char('\'');
            return lines({
                QStringLiteral(" sys.dbms_scheduler.define_program_argument(program_name => '%1', ")
                    .arg(q(QualifiedName(Program_Name))),
                QStringLiteral("argument_name => %1, ").arg(argumentName),
                QStringLiteral("argument_position => %1, ").arg(Argument_Position),
                QStringLiteral("argument_type => '%1', ").arg(q(Argument_Type)),
                QStringLiteral("default_value => %1, ").arg(defaultValue),
                QStringLiteral("out_argument => %1); ").arg(BoolWordUpper(Out_Argument)),
                QString(),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.DEFINE_PROGRAM_ARGUMENT call Error!"));
}

bool TDBMSScheduler::Sched_Drop_Program_Argument(const QString& Program_Name, int Argument_Position,
                                                 bool IgnoreNotExist)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.drop_program_argument(program_name=> '%1' , ")
                    .arg(q(QualifiedName(Program_Name))),
                QStringLiteral("argument_position => %1 ); ").arg(Argument_Position),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.DROP_PROGRAM_ARGUMENT call Error!"),
        [IgnoreNotExist](const QString& m) { return IgnoreNotExist && IsArgumentNotExistError(m); });
}

bool TDBMSScheduler::Sched_Create_Job(TJobOwnActionOwnSchedule, const QString& JobName, const QString& Job_Type,
                                      const QString& Job_Action, int Number_Of_Arguments, TDateTime Start_Date,
                                      const QString& Repeat_Interval, TDateTime End_Date, const QString& Job_Class,
                                      bool Enabled, bool Auto_Drop, const QString& Comments)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.create_job(job_name => '%1', ").arg(q(QualifiedName(JobName))),
                QStringLiteral("job_type => '%1', ").arg(q(Job_Type)),
                QStringLiteral("job_Action => '%1', ").arg(q(Job_Action)),
                QStringLiteral("number_of_arguments => %1, ").arg(Number_Of_Arguments),
                QStringLiteral("start_date => %1, ").arg(DateValue(Start_Date)),
                QStringLiteral("repeat_interval => %1, ").arg(IntervalValue(Repeat_Interval)),
                QStringLiteral("end_date => %1, ").arg(DateValue(End_Date)),
                QStringLiteral("job_class => '%1', ").arg(q(Job_Class)),
                QStringLiteral("enabled => %1, ").arg(BoolWord(Enabled)),
                QStringLiteral("auto_drop => %1, ").arg(BoolWord(Auto_Drop)),
                QStringLiteral("comments => '%1' ").arg(q(Comments)),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.CREATE_JOB (overload version 1) call Error!"));
}

bool TDBMSScheduler::Sched_Create_Job(TJobProgramNamedSchedule, const QString& JobName, const QString& program_name,
                                      const QString& schedule_name, const QString& job_class, bool enabled,
                                      bool auto_drop, const QString& comments)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.create_job(job_name => '%1', ").arg(q(QualifiedName(JobName))),
                QStringLiteral("program_name => '%1', ").arg(q(program_name)),
                QStringLiteral("schedule_name => '%1', ").arg(q(schedule_name)),
                QStringLiteral("job_class => '%1', ").arg(q(job_class)),
                QStringLiteral("enabled => %1, ").arg(BoolWord(enabled)),
                QStringLiteral("auto_drop => %1, ").arg(BoolWord(auto_drop)),
                QStringLiteral("comments => '%1' ").arg(q(comments)),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.CREATE_JOB (overload version 2) call Error!"));
}

bool TDBMSScheduler::Sched_Create_Job(TJobProgramOwnSchedule, const QString& JobName, const QString& Program_Name,
                                      TDateTime Start_Date, const QString& Repeat_Interval, TDateTime End_Date,
                                      const QString& Job_Class, bool Enabled, bool Auto_Drop, const QString& Comments)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.create_job(job_name => '%1', ").arg(q(QualifiedName(JobName))),
                QStringLiteral("program_name => '%1', ").arg(q(Program_Name)),
                QStringLiteral("start_date => %1, ").arg(DateValue(Start_Date)),
                QStringLiteral("repeat_interval => %1, ").arg(IntervalValue(Repeat_Interval)),
                QStringLiteral("end_date => %1, ").arg(DateValue(End_Date)),
                QStringLiteral("job_class => '%1', ").arg(q(Job_Class)),
                QStringLiteral("enabled => %1, ").arg(BoolWord(Enabled)),
                QStringLiteral("auto_drop => %1, ").arg(BoolWord(Auto_Drop)),
                QStringLiteral("comments => '%1' ").arg(q(Comments)),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.CREATE_JOB (overload version 3) call Error!"));
}

bool TDBMSScheduler::Sched_Create_Job(TJobOwnActionNamedSchedule, const QString& JobName, const QString& Schedule_Name,
                                      const QString& Job_Type, const QString& Job_Action, int Number_Of_Arguments,
                                      const QString& Job_Class, bool Enabled, bool Auto_Drop, const QString& Comments)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.create_job(job_name => '%1', ").arg(q(QualifiedName(JobName))),
                QStringLiteral("schedule_name => '%1', ").arg(q(Schedule_Name)),
                QStringLiteral("job_type => '%1', ").arg(q(Job_Type)),
                QStringLiteral("job_action => '%1', ").arg(q(Job_Action)),
                QStringLiteral("number_of_arguments => %1, ").arg(Number_Of_Arguments),
                QStringLiteral("job_class => '%1', ").arg(q(Job_Class)),
                QStringLiteral("enabled => %1, ").arg(BoolWord(Enabled)),
                QStringLiteral("auto_drop => %1, ").arg(BoolWord(Auto_Drop)),
                QStringLiteral("comments => '%1' ").arg(q(Comments)),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.CREATE_JOB (overload version 4) call Error!"));
}

bool TDBMSScheduler::Sched_Set_Argument_Value(const QString& JobName, int ArgumentNumber, const QString& ArgumentValue)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.set_job_argument_value(job_name=> '%1' , ")
                    .arg(q(QualifiedName(JobName))),
                QStringLiteral("  argument_position => %1, ").arg(ArgumentNumber),
                QStringLiteral("  argument_value => '%1' ").arg(q(ArgumentValue)),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.SET_JOB_ARGUMENT_VALUE call Error!"));
}

bool TDBMSScheduler::Sched_Reset_Argument_Value(const QString& JobName, int ArgumentNumber, bool IgnoreNotExist)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.reset_job_argument_value(job_name=> '%1' , ")
                    .arg(q(QualifiedName(JobName))),
                QStringLiteral("  argument_position => %1 ").arg(ArgumentNumber),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.RESET_JOB_ARGUMENT call Error!"),
        // Resetting a value that was never set succeeds on the server; only a position the job does
        // not have raises ORA-27473. Any other error (a lost connection, a missing job) is reported.
        [IgnoreNotExist](const QString& m) { return IgnoreNotExist && IsArgumentNotExistError(m); });
}

bool TDBMSScheduler::Sched_Create_Schedule(const QString& ScheduleName, TDateTime Start_Date, TDateTime End_Date,
                                           const QString& Repeat_Interval, const QString& Comments)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.create_schedule(schedule_name=> '%1' , ")
                    .arg(q(QualifiedName(ScheduleName))),
                QStringLiteral("start_date => %1, ").arg(DateValue(Start_Date)),
                QStringLiteral("end_date => %1, ").arg(DateValue(End_Date)),
                QStringLiteral("repeat_interval => %1, ").arg(IntervalValue(Repeat_Interval)),
                QStringLiteral("comments => '%1' ").arg(q(Comments)),
                QStringLiteral("); "),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.CREATE_SCHEDULE call Error!"));
}

bool TDBMSScheduler::sched_PurgeLog(const QString& JobName, int DaysKeep)
{
    return RunCall(
        [&]() -> QString {
            return lines({
                QStringLiteral("sys.dbms_scheduler.purge_log(job_name => '%1'").arg(q(QualifiedName(JobName))),
                QStringLiteral("  ,which_log  => 'JOB_AND_WINDOW_LOG'"),
                QStringLiteral("  , log_history  => %1").arg(DaysKeep),
                QStringLiteral(");"),
                QString(),
            });
        },
        QStringLiteral("DBMS_SCHEDULER.PURGE_LOG call Error!"));
}

namespace {
const QString kJobInfo = QStringLiteral(
    "select REPEAT_INTERVAL CLNDR_EXPR, NVL(CAST(NEXT_RUN_DATE AS DATE), SYSDATE) NEXT_RUN_DATE, SCHEDULE_TYPE, "
    "SCHEDULE_NAME, SCHEDULE_OWNER, CAST(END_DATE AS DATE) END_DATE, TO_CHAR(NEXT_RUN_DATE, 'TZR') START_ZONE from "
    "USER_SCHEDULER_JOBS where JOB_NAME = :job_name");
const QString kScheduleInfo =
    QStringLiteral("select REPEAT_INTERVAL CLNDR_EXPR, START_DATE, END_DATE, TO_CHAR(START_DATE, 'TZR') START_ZONE, "
                   "SESSIONTIMEZONE SESSION_ZONE from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = :schedule_name");
// A schedule of another owner, named by a job of the connected user.
const QString kOtherOwnersScheduleInfo =
    QStringLiteral("select REPEAT_INTERVAL CLNDR_EXPR, START_DATE, END_DATE, TO_CHAR(START_DATE, 'TZR') START_ZONE, "
                   "SESSIONTIMEZONE SESSION_ZONE from ALL_SCHEDULER_SCHEDULES where OWNER = :owner and "
                   "SCHEDULE_NAME = :schedule_name");

// The zone of the start an info query read; empty where the query has none.
QString startZoneOf(TSQLQuery* Q)
{
    return Q->HasField(QStringLiteral("START_ZONE")) ? Q->FieldByName(QStringLiteral("START_ZONE")).AsString().trimmed()
                                                     : QString();
}

// An empty date reads as 0, none.
TDateTime dateOrNone(TSQLQuery* Q, const QString& field)
{
    const TField f = Q->FieldByName(field);
    return f.IsNull() ? 0 : f.AsDateTime();
}
const QString kReadClientInfo =
    QStringLiteral("select TO_DATE( SYS_CONTEXT('USERENV','CLIENT_INFO' ), 'dd.mm.yyyy hh24.mi.ss') CAS from dual");
} // namespace

bool TDBMSScheduler::sched_Evaluate_Calendar_String(TEvaluateObjectType EvaluateObjectType,
                                                    QString& ObjectNameOrCLNDREXPR, TDateTime /*EvalueateUpToDate*/,
                                                    int max_Recocrd_Return, TDateTime& StartTime,
                                                    TArrayOfDateTime& Stamps, QString& ErrText,
                                                    QString& DerivedFromSchedule, bool OnlyGetInfo,
                                                    TDateTime FirstSearchAfter, TDateTime* EndTime, QString* StartZone)
{
    ErrText.clear();
    DerivedFromSchedule.clear();
    FLastErrorFromServer = false;
    if (max_Recocrd_Return < 1 || max_Recocrd_Return > 100)
        max_Recocrd_Return = 50;
    bool result = false;
    TSQLQuery* Q = QExec.get();
    Q->Close();
    Q->SQL.clear();
    try {
        QString expression;
        TDateTime start = 0;
        TDateTime end = 0;
        TEvaluateObjectType kind = EvaluateObjectType;
        QString scheduleName = ObjectNameOrCLNDREXPR;
        QString scheduleOwner;
        QString zone;
        if (kind == teotJob) {
            Q->ParamCheck = true;
            Q->SQL = QStringList{kJobInfo};
            Q->ParamByName(QStringLiteral("job_name")).SetAsString(ObjectNameOrCLNDREXPR);
            OpenQuery(Q);
            if (Q->IsEmpty()) {
                Q->Close();
                return false;
            }
            const QString type = Q->FieldByName(QStringLiteral("SCHEDULE_TYPE")).AsString();
            const QString name = Q->FieldByName(QStringLiteral("SCHEDULE_NAME")).AsString();
            if (type == QLatin1String("NAMED") && !name.isEmpty()) {
                scheduleName = name;
                ObjectNameOrCLNDREXPR = name;
                scheduleOwner = Q->FieldByName(QStringLiteral("SCHEDULE_OWNER")).AsString();
                DerivedFromSchedule = name;
                kind = teotSchedule;
            } else {
                expression = Q->FieldByName(QStringLiteral("CLNDR_EXPR")).AsString();
                start = Q->FieldByName(QStringLiteral("NEXT_RUN_DATE")).AsDateTime();
                end = dateOrNone(Q, QStringLiteral("END_DATE"));
                zone = startZoneOf(Q);
            }
            Q->Close();
        }
        if (kind == teotSchedule) {
            const bool otherOwner = !scheduleOwner.isEmpty() && scheduleOwner != GetConnectionUserName(FSQLConnection);
            Q->ParamCheck = true;
            Q->SQL = QStringList{otherOwner ? kOtherOwnersScheduleInfo : kScheduleInfo};
            if (otherOwner)
                Q->ParamByName(QStringLiteral("owner")).SetAsString(scheduleOwner);
            Q->ParamByName(QStringLiteral("schedule_name")).SetAsString(scheduleName);
            OpenQuery(Q);
            if (Q->IsEmpty()) {
                Q->Close();
                return false;
            }
            expression = Q->FieldByName(QStringLiteral("CLNDR_EXPR")).AsString();
            start = Q->FieldByName(QStringLiteral("START_DATE")).AsDateTime();
            zone = startZoneOf(Q);
            // The block reads its dates in the session's zone: now is spelled in it.
            if (start <= 1.0) {
                zone = Q->FieldByName(QStringLiteral("SESSION_ZONE")).AsString().trimmed();
                start = kalyx::Clock::nowIn(zone);
            }
            end = dateOrNone(Q, QStringLiteral("END_DATE"));
            Q->Close();
        } else if (kind == teotExpression) {
            expression = ObjectNameOrCLNDREXPR;
            start = StartTime;
        }
        Q->Close();
        if (OnlyGetInfo) {
            ObjectNameOrCLNDREXPR = expression;
            StartTime = start;
            if (EndTime && kind != teotExpression)
                *EndTime = end;
            if (StartZone)
                *StartZone = zone;
            return true;
        }

        Stamps.clear();
        TDateTime after = FirstSearchAfter > 0 ? FirstSearchAfter : start;
        for (int i = 0; i < max_Recocrd_Return; ++i) {
            Q->Close();
            Q->ParamCheck = false;
            Q->Params().Clear();
            Q->SQL = QStringList{
                QStringLiteral("DECLARE"),
                QStringLiteral("  start_date        TIMESTAMP;"),
                QStringLiteral("  return_date_after TIMESTAMP;"),
                QStringLiteral("  next_run_date     TIMESTAMP;"),
                QStringLiteral("BEGIN"),
                QStringLiteral("  start_date:=") + OraDateLiteral(1, start) + QLatin1Char(';'),
                QStringLiteral("  return_date_after:=") + OraDateLiteral(1, after) + QLatin1Char(';'),
                QStringLiteral("  next_run_date:=") + OraDateLiteral(1, start) + QLatin1Char(';'),
                QStringLiteral("  DBMS_SCHEDULER.EVALUATE_CALENDAR_STRING('") + EscapeQuotes(expression) +
                    QStringLiteral("', start_date, return_date_after, next_run_date);"),
                QStringLiteral("  DBMS_APPLICATION_INFO.set_client_info(client_info => "
                               "TO_CHAR(next_run_date,'dd.mm.yyyy hh24.mi.ss'));"),
                QStringLiteral("END;"),
            };
            ExecBlock(Q);
            Q->SQL = QStringList{kReadClientInfo};
            OpenQuery(Q);
            result = true;
            if (Q->IsEmpty())
                break;
            const TDateTime cas = Q->FieldByName(QStringLiteral("CAS")).AsDateTime();
            if (cas <= 1.0)
                break;
            Stamps.append(cas);
            after = cas;
        }
    } catch (const std::exception& e) {
        ErrText = ExceptionMessage(&e);
        FLastErrorFromServer = dynamic_cast<const EDatabaseError*>(&e) != nullptr;
        result = false;
    }
    Q->Close();
    return result;
}

bool TDBMSScheduler::sched_Check_Calendar_String(const QString& Expression, QString& ErrText)
{
    const bool recordOnly = FLogSQLOnly;
    FLogSQLOnly = false;
    const auto restore = qScopeGuard([this, recordOnly] { FLogSQLOnly = recordOnly; });
    QString expression = Expression;
    TDateTime start = kalyx::Clock::nowDateTime();
    TArrayOfDateTime stamps;
    QString derived;
    return sched_Evaluate_Calendar_String(teotExpression, expression, start + 1, 1, start, stamps, ErrText, derived,
                                          false);
}

bool IsSingleSqlExpression(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    int depth = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            // A literal ('' stands for one apostrophe) or a quoted name, to its closing quote.
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return false;
                if (text.at(j) != c)
                    continue;
                if (c == u'\'' && j + 1 < n && text.at(j + 1) == u'\'') {
                    ++j;
                    continue;
                }
                break;
            }
            i = j;
        } else if ((c == u'q' || c == u'Q') && next == u'\'') {
            return false;
        } else if (c == u';' || c.unicode() == 0 || (c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            return false;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

bool TDBMSScheduler::sched_Evaluate_PLSQL_Expression(const QString& Expression, TDateTime& NextRunDate,
                                                     bool& HasNextRun, QString& ErrText)
{
    ErrText.clear();
    HasNextRun = false;
    FLastErrorFromServer = false;
    if (!IsSingleSqlExpression(Expression)) {
        ErrText = QStringLiteral("The text is no single PL/SQL date expression: its parentheses and quotes must "
                                 "close, and it may hold no \";\" and no comment.");
        return false;
    }
    TSQLQuery* Q = QExec.get();
    bool result = false;
    try {
        Q->Close();
        // Sent as typed: a colon in the text is no bind marker.
        Q->ParamCheck = false;
        Q->Params().Clear();
        Q->SQL = QStringList{QStringLiteral("select CAST((") + Expression +
                             QStringLiteral(") AS DATE) NEXT_RUN_DATE from dual")};
        OpenQuery(Q);
        if (!Q->IsEmpty() && !Q->FieldByName(QStringLiteral("NEXT_RUN_DATE")).IsNull()) {
            NextRunDate = Q->FieldByName(QStringLiteral("NEXT_RUN_DATE")).AsDateTime();
            HasNextRun = true;
        }
        result = true;
    } catch (const std::exception& e) {
        ErrText = ExceptionMessage(&e);
        FLastErrorFromServer = dynamic_cast<const EDatabaseError*>(&e) != nullptr;
    }
    Q->Close();
    return result;
}
