#pragma once

#include "platform/db/DataSet.h"

#include <QString>

#include <memory>

class TSQLConnection;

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
    QString SQLText() const { return FSQLText; }
    TSQLQuery* Query() const { return QExec.get(); }

    bool Sched_Set_Attribute(const QString& SchedulerObjectName, const QString& AttributeName,
                             const QString& AttributeValue, bool UseValueApostrophes, bool IgnoreExcept);
    bool Sched_Set_AttributeNull(const QString& SchedulerObjectName, const QString& AttributeName, bool IgnoreExcept);
    bool Sched_Enable(const QString& SchedulerObjectName, bool Enable, bool Force);
    bool Sched_Drop_Program(const QString& program_name);
    bool Sched_Drop_Job(const QString& JobName, bool Force);
    bool Sched_Stop_Job(const QString& JobName, bool Force);
    bool Sched_Run_Job(const QString& JobName, bool UseCurrentSession);
    bool Sched_Drop_Schedule(const QString& ScheduleName, bool Force);

    QString QualifiedName(const QString& name) const;
    QString QuoteArgName(const QString& name) const;
    static void IndentBody(TSQLQuery* Q);
    void ExecBlock(TSQLQuery* Q = nullptr);
    void OpenQuery(TSQLQuery* Q = nullptr);

protected:
    // Builds the three-entry block around the call text and passes it on; the failure convention:
    // an exception shows the error dialog with the headline (or is dropped when ignored).
    bool RunCall(const QString& callText, const QString& headline, bool ignoreErrors = false);
    static QString BoolWord(bool v);      // "True" / "False"
    static QString BoolWordUpper(bool v); // "TRUE" / "FALSE"

private:
    QString FSchema;
    TSQLConnection* FSQLConnection = nullptr;
    bool FUseQualifikator = true;
    bool FLogSQLOnly = false;
    QString FSQLText;
    std::unique_ptr<TSQLQuery> QExec;
};

// The process-wide instance, created before any window.
extern TDBMSScheduler* const DBMSScheduler;
