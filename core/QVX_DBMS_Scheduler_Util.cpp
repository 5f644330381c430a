#include "QVX_DBMS_Scheduler_Util.h"

#include "CoreHost.h"
#include "QVXMisc.h"
#include "QVXOraErrorDialog.h"

#include "platform/db/SQLConnection.h"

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

QString TDBMSScheduler::QualifiedName(const QString& name) const
{
    const QString q = FUseQualifikator ? QStringLiteral("\"") : QString();
    if (!FSchema.isEmpty())
        return q + FSchema + q + QLatin1Char('.') + q + name + q;
    return q + name + q;
}

QString TDBMSScheduler::QuoteArgName(const QString& name) const
{
    return FUseQualifikator ? QLatin1Char('"') + name + QLatin1Char('"') : name;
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

bool TDBMSScheduler::RunCall(const QString& callText, const QString& headline, bool ignoreErrors)
{
    try {
        QExec->Close();
        QExec->SQL.clear();
        QExec->SQL.append(QStringLiteral("BEGIN"));
        QExec->SQL.append(callText);
        QExec->SQL.append(QStringLiteral("END;"));
        ExecBlock(QExec.get());
        return true;
    } catch (const std::exception& e) {
        if (ignoreErrors)
            return true;
        ShowOraError(headline, e);
        return false;
    }
}

bool TDBMSScheduler::Sched_Set_AttributeNull(const QString& SchedulerObjectName, const QString& AttributeName,
                                             bool IgnoreExcept)
{
    const QString call = QStringLiteral("sys.dbms_scheduler.set_attribute_null( name=> '%1' , attribute => '%2'); ")
                             .arg(EscapeQuotes(QualifiedName(SchedulerObjectName)), EscapeQuotes(AttributeName));
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE_NULL call Error!"), IgnoreExcept);
}

bool TDBMSScheduler::Sched_Set_Attribute(const QString& SchedulerObjectName, const QString& AttributeName,
                                         const QString& AttributeValue, bool UseValueApostrophes, bool IgnoreExcept)
{
    if (AttributeValue.toUpper() == QLatin1String("NULL"))
        return Sched_Set_AttributeNull(SchedulerObjectName, AttributeName, IgnoreExcept);
    QString call = QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '%1' , attribute => '%2', value=>")
                       .arg(EscapeQuotes(QualifiedName(SchedulerObjectName)), EscapeQuotes(AttributeName));
    call += UseValueApostrophes ? QLatin1Char('\'') + EscapeQuotes(AttributeValue) + QLatin1Char('\'') : AttributeValue;
    call += QLatin1String("); ");
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE call Error!"), IgnoreExcept);
}

bool TDBMSScheduler::Sched_Enable(const QString& SchedulerObjectName, bool Enable, bool Force)
{
    const QString name = EscapeQuotes(QualifiedName(SchedulerObjectName));
    QString call;
    if (Enable) {
        call = QStringLiteral("sys.dbms_scheduler.enable( name => '%1'").arg(name) + QLatin1String(");");
    } else {
        call = QStringLiteral("sys.dbms_scheduler.disable( name => '%1'").arg(name);
        if (Force)
            call += QStringLiteral(", force => %1").arg(BoolWordUpper(true));
        call += QLatin1String(");");
    }
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.ENABLE/DISABLE call Error!"));
}

bool TDBMSScheduler::Sched_Drop_Program(const QString& program_name)
{
    const QString call = QStringLiteral("sys.dbms_scheduler.drop_program(program_name=> '%1' );")
                             .arg(EscapeQuotes(QualifiedName(program_name)));
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.DROP_PROGRAM call Error!"));
}

bool TDBMSScheduler::Sched_Drop_Job(const QString& JobName, bool Force)
{
    const QString call =
        QStringLiteral("sys.dbms_scheduler.drop_job(job_name=> '%1' , ").arg(EscapeQuotes(QualifiedName(JobName))) +
        CRLF + QStringLiteral("  force => %1 ").arg(BoolWord(Force)) + CRLF + QStringLiteral("); ");
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!"));
}

bool TDBMSScheduler::Sched_Stop_Job(const QString& JobName, bool Force)
{
    const QString call =
        QStringLiteral("sys.dbms_scheduler.stop_job(job_name=> '%1' , ").arg(EscapeQuotes(QualifiedName(JobName))) +
        CRLF + QStringLiteral("force => %1 ").arg(BoolWord(Force)) + CRLF + QStringLiteral("); ");
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.STOP_JOB call Error!"));
}

bool TDBMSScheduler::Sched_Run_Job(const QString& JobName, bool UseCurrentSession)
{
    const QString call =
        QStringLiteral("sys.dbms_scheduler.run_job(job_name=> '%1' , ").arg(EscapeQuotes(QualifiedName(JobName))) +
        CRLF + QStringLiteral("use_current_session => %1 ").arg(BoolWord(UseCurrentSession)) + CRLF +
        QStringLiteral("); ");
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.RUN_JOB call Error!"));
}

bool TDBMSScheduler::Sched_Drop_Schedule(const QString& ScheduleName, bool Force)
{
    QString call = QStringLiteral("sys.dbms_scheduler.drop_schedule( schedule_name => '%1'")
                       .arg(EscapeQuotes(QualifiedName(ScheduleName))) +
                   CRLF;
    if (Force)
        call += QStringLiteral(", force => %1").arg(BoolWordUpper(true)) + CRLF;
    call += QStringLiteral(");") + CRLF;
    return RunCall(call, QStringLiteral("DBMS_SCHEDULER.DROP_SCHEDULE call Error!"));
}
