#pragma once

#include "platform/Exception.h"
#include "platform/db/DataSet.h"

#include <QString>

#include <functional>
#include <memory>

class TSQLConnection;

// A name that cannot stand in a quoted identifier (it holds a double quote or a NUL). The call that
// meets one shows the error and sends nothing, whatever its ignore flags say.
class EUnquotableName : public Exception
{
public:
    using Exception::Exception;
};

// What a calendar evaluation starts from.
enum TEvaluateObjectType
{
    teotJob,
    teotSchedule,
    teotExpression
};
// Run times in ascending order, as the server returns them.
using TArrayOfDateTime = QVector<TDateTime>;

// The four ways to create a job, told apart by a tag rather than by argument lists alone.
struct TJobOwnActionOwnSchedule
{}; // its own action and its own schedule
struct TJobProgramNamedSchedule
{}; // a named program on a named schedule
struct TJobProgramOwnSchedule
{}; // a named program with its own schedule
struct TJobOwnActionNamedSchedule
{}; // its own action on a named schedule

// Every DBMS_SCHEDULER call of the program goes through the one instance of this class: each
// method builds an anonymous block and executes it on SQLConnection or, in record-only mode,
// appends it to the main window's SQL script. A failed call shows the error dialog with the
// operation's headline and returns false.
class TDBMSScheduler
{
public:
    TDBMSScheduler();

    QString Schema() const { return FSchema; }
    void SetSchema(const QString& v) { FSchema = v; }
    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    void SetSQLConnection(TSQLConnection* v) { FSQLConnection = v; }
    bool UseQualifikator() const { return FUseQualifikator; }
    void SetUseQualifikator(bool v) { FUseQualifikator = v; }
    bool LogSQLOnly() const { return FLogSQLOnly; }
    void SetLogSQLOnly(bool v) { FLogSQLOnly = v; }
    // How many blocks the server has carried out through this object; a window that was cancelled
    // after some of its calls held knows from it that the object changed.
    quint64 BlocksApplied() const { return FBlocksApplied; }
    // How many blocks were recorded instead of sent: a dry run tells from it whether a save sends anything.
    quint64 BlocksRecorded() const { return FBlocksRecorded; }
    QString SQLText() const { return FSQLText; }
    // Added below the server's message when a call fails, so a sequence that stops part-way can say
    // what it has already done; the caller that sets it clears it after its sequence.
    QString ErrorNote() const { return FErrorNote; }
    void SetErrorNote(const QString& v) { FErrorNote = v; }
    // Put above the headline of a failed call's box, so that its first line can say what state a
    // sequence that stopped part-way has left the object in; cleared with the note.
    QString ErrorLead() const { return FErrorLead; }
    void SetErrorLead(const QString& v) { FErrorLead = v; }
    TSQLQuery* Query() const { return QExec.get(); }

    bool Sched_Set_Attribute(const QString& SchedulerObjectName, const QString& AttributeName,
                             const QString& AttributeValue, bool UseValueApostrophes, bool IgnoreExcept);
    // The value as a string literal whatever it reads: a text "null" stays text.
    bool Sched_Set_AttributeText(const QString& SchedulerObjectName, const QString& AttributeName,
                                 const QString& AttributeValue, bool IgnoreExcept);
    bool Sched_Set_AttributeNull(const QString& SchedulerObjectName, const QString& AttributeName, bool IgnoreExcept);
    bool Sched_Enable(const QString& SchedulerObjectName, bool Enable, bool Force);
    bool Sched_Drop_Program(const QString& program_name);
    bool Sched_Drop_Job(const QString& JobName, bool Force);
    bool Sched_Stop_Job(const QString& JobName, bool Force);
    bool Sched_Run_Job(const QString& JobName, bool UseCurrentSession);
    bool Sched_Drop_Schedule(const QString& ScheduleName, bool Force);

    bool Sched_Create_Program(const QString& Program_Name, const QString& Program_Action, const QString& Program_Type,
                              int Number_Of_Arguments, const QString& Comments, bool Enabled);
    bool Sched_Define_Program_Argument(const QString& Program_Name, const QString& Argument_Name, int Argument_Position,
                                       const QString& Argument_Type, const QString& Default_Value, bool Out_Argument);
    bool Sched_Drop_Program_Argument(const QString& Program_Name, int Argument_Position, bool IgnoreNotExist);
    bool Sched_Create_Job(TJobOwnActionOwnSchedule, const QString& JobName, const QString& Job_Type,
                          const QString& Job_Action, int Number_Of_Arguments, TDateTime Start_Date,
                          const QString& Repeat_Interval, TDateTime End_Date, const QString& Job_Class, bool Enabled,
                          bool Auto_Drop, const QString& Comments);
    // program_name and schedule_name arrive qualified and quoted, as the pick lists hold them.
    bool Sched_Create_Job(TJobProgramNamedSchedule, const QString& JobName, const QString& program_name,
                          const QString& schedule_name, const QString& job_class, bool enabled, bool auto_drop,
                          const QString& comments);
    bool Sched_Create_Job(TJobProgramOwnSchedule, const QString& JobName, const QString& Program_Name,
                          TDateTime Start_Date, const QString& Repeat_Interval, TDateTime End_Date,
                          const QString& Job_Class, bool Enabled, bool Auto_Drop, const QString& Comments);
    bool Sched_Create_Job(TJobOwnActionNamedSchedule, const QString& JobName, const QString& Schedule_Name,
                          const QString& Job_Type, const QString& Job_Action, int Number_Of_Arguments,
                          const QString& Job_Class, bool Enabled, bool Auto_Drop, const QString& Comments);
    bool Sched_Set_Argument_Value(const QString& JobName, int ArgumentNumber, const QString& ArgumentValue);
    bool Sched_Reset_Argument_Value(const QString& JobName, int ArgumentNumber, bool IgnoreNotExist);
    bool Sched_Create_Schedule(const QString& ScheduleName, TDateTime Start_Date, TDateTime End_Date,
                               const QString& Repeat_Interval, const QString& Comments);
    bool sched_PurgeLog(const QString& JobName, int DaysKeep);

    // Finds a job's or schedule's expression and start (info mode) or asks the server for the coming
    // run times, one block and one query per run time. Never shows a dialog. FirstSearchAfter, when
    // given, is the time after which the first run is sought instead of the start (the calendar still
    // counts from the start): a second before a job's next run lists that run itself. EndTime, when
    // given, receives in info mode the end date of the job or schedule whose expression was found
    // (0 when it has none). StartZone, when given, receives in info mode the zone the start's wall time
    // is in, as the server names it (empty when the start is the current time).
    bool sched_Evaluate_Calendar_String(TEvaluateObjectType EvaluateObjectType, QString& ObjectNameOrCLNDREXPR,
                                        TDateTime EvalueateUpToDate, int max_Recocrd_Return, TDateTime& StartTime,
                                        TArrayOfDateTime& Stamps, QString& ErrText, QString& DerivedFromSchedule,
                                        bool OnlyGetInfo, TDateTime FirstSearchAfter = 0, TDateTime* EndTime = nullptr,
                                        QString* StartZone = nullptr);

    // Whether the server's calendar evaluation takes the expression (a combined schedule, say), asked
    // from now; false with the server's message. Sent also while calls are only recorded: it changes
    // nothing. Never shows a dialog.
    bool sched_Check_Calendar_String(const QString& Expression, QString& ErrText);

    // The next run date the server computes for a PL/SQL date expression (a repeat interval without
    // calendaring syntax), evaluated now. False with the server's message, or with the reason when
    // the text is no single expression (then nothing is sent). Never shows a dialog.
    // Whether the ErrText of the last evaluation is the server's message, not a refusal of the program's own.
    bool LastErrorFromServer() const { return FLastErrorFromServer; }

    bool sched_Evaluate_PLSQL_Expression(const QString& Expression, TDateTime& NextRunDate, bool& HasNextRun,
                                         QString& ErrText);

    // Both throw EUnquotableName for a name (or schema) that holds a double quote or a NUL.
    QString QualifiedName(const QString& name) const;
    QString QuoteArgName(const QString& name) const;
    static void IndentBody(TSQLQuery* Q);
    void ExecBlock(TSQLQuery* Q = nullptr);
    void OpenQuery(TSQLQuery* Q = nullptr);

protected:
    // Builds the three-entry block around the call text and passes it on; the failure convention:
    // an exception shows the error dialog with the headline (or is dropped when ignored).
    bool RunCall(const std::function<QString()>& buildCall, const QString& headline, bool ignoreErrors = false);
    // The same, dropping only the errors the predicate accepts.
    bool RunCall(const std::function<QString()>& buildCall, const QString& headline,
                 const std::function<bool(const QString&)>& ignore);
    void ReportError(const QString& headline, const std::exception& e) const;
    static QString DateValue(TDateTime v);          // null, SYSTIMESTAMP or a literal
    static QString IntervalValue(const QString& v); // NULL as given, else between apostrophes
    static QString BoolWord(bool v);                // "True" / "False"
    static QString BoolWordUpper(bool v);           // "TRUE" / "FALSE"
    // The server's error for an argument position or name that the program or job does not have,
    // the one error that argument drops and resets may be asked to drop.
    static bool IsArgumentNotExistError(const QString& message);

private:
    bool setAttribute(const QString& SchedulerObjectName, const QString& AttributeName, const QString& AttributeValue,
                      bool UseValueApostrophes, bool IgnoreExcept);

    QString FSchema;
    TSQLConnection* FSQLConnection = nullptr;
    bool FUseQualifikator = true;
    bool FLogSQLOnly = false;
    quint64 FBlocksApplied = 0;
    quint64 FBlocksRecorded = 0;
    QString FSQLText;
    QString FErrorNote;
    QString FErrorLead;
    bool FLastErrorFromServer = false;
    std::unique_ptr<TSQLQuery> QExec;
};

// Whether a text can stand as one expression between parentheses of a statement: its parentheses
// balance outside string literals and quoted names, which are all closed, and it holds no ";", no
// comment and no alternative quoting (q'[...]'), so nothing in it can end the statement early.
bool IsSingleSqlExpression(const QString& text);

// The process-wide instance, created before any window.
// Record-only mode for one preview: switched on when made and off again when left, also when an
// exception passes, so no later call can report success without reaching the server.
class TRecordOnlyScope
{
public:
    explicit TRecordOnlyScope(TDBMSScheduler& scheduler) : m_scheduler(scheduler), m_was(scheduler.LogSQLOnly())
    {
        m_scheduler.SetLogSQLOnly(true);
    }
    // A scope inside a preview leaves the preview recording.
    ~TRecordOnlyScope() { m_scheduler.SetLogSQLOnly(m_was); }
    TRecordOnlyScope(const TRecordOnlyScope&) = delete;
    TRecordOnlyScope& operator=(const TRecordOnlyScope&) = delete;

private:
    TDBMSScheduler& m_scheduler;
    bool m_was;
};

extern TDBMSScheduler* const DBMSScheduler;
