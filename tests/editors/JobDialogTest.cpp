#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"

#include "core/CoreHost.h"
#include "core/QVXConnections.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "mainwindow/QVXSQLScript.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

ModalAnswer clicking(std::function<void(QDialog*)> action)
{
    ModalAnswer a;
    a.action = std::move(action);
    a.useDialogResult = true;
    return a;
}

ModalAnswer ok()
{
    ModalAnswer a;
    a.result = mrOk;
    return a;
}

// The call of a block as one line.
QString call(const QString& text)
{
    QString s = text.simplified();
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

QStringList calls(const QStringList& texts)
{
    QStringList r;
    for (const QString& t : texts)
        r << call(t);
    return r;
}

// The job dialog on a sandbox with the demo objects of SCOTT.
class JobEditor : public ::testing::Test
{
public:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        sandbox::ServerOptions o;
        server = sandbox::Server::create(o);
        server->seedDemo();
        name = QStringLiteral("jobdialog");
        server->registerAs(name);
        ora = std::make_unique<TORAConnection>();
        ora->DBAliasName = QStringLiteral("sandbox:") + name;
        ora->DBUserName = QStringLiteral("SCOTT");
        ora->DBPass = QStringLiteral("tiger");
        ora->ConnectDB();
        conn = ora->DBEXPConnection();
        CoreHost::SetScriptRecorder(&TSQLScript::instance());
        QVXJobForm = new TQVXJobForm();
        form = QVXJobForm;
        listener = StatementMonitor::addListener([this](const StatementEvent& e) {
            if (e.text.contains(QLatin1String("sys.dbms_scheduler.")))
                sent.append(e.ok ? call(e.text) : QStringLiteral("failed: ") + call(e.text));
        });
    }
    void TearDown() override
    {
        StatementMonitor::removeListener(listener);
        delete QVXJobForm;
        CoreHost::SetScriptRecorder(nullptr);
        DBMSScheduler->SetSQLConnection(nullptr);
        ora.reset();
        sandbox::Server::unregister(name);
        server.reset();
    }

    void prepareNew()
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmNew);
        form->Frameprogram1->SetTextSQLBlockToNew();
    }
    bool prepareEdit(const QString& job)
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmEdit);
        return form->ReadJobData(job);
    }
    int executeWithOk(std::function<void()> action = {})
    {
        ModalService::pushAnswer(clicking([this, action](QDialog*) {
            if (action)
                action();
            form->BOk->click();
        }));
        return form->Execute();
    }
    QStringList preview()
    {
        ModalService::pushAnswer(ok());
        form->BShowSQL->click();
        return calls(TSQLScript::instance().SQLLog());
    }
    void userPick(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    void exec(const QString& sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{sql};
        q.ExecSQL();
    }
    // What the server keeps of a job, dates with their zone.
    QStringList stored(const QString& job)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral(
            "select JOB_TYPE, JOB_ACTION, PROGRAM_OWNER, PROGRAM_NAME, SCHEDULE_OWNER, SCHEDULE_NAME, SCHEDULE_TYPE, "
            "to_char(START_DATE, 'DD.MM.YYYY HH24:MI:SS TZH:TZM') S, to_char(END_DATE, 'DD.MM.YYYY HH24:MI:SS "
            "TZH:TZM') E, REPEAT_INTERVAL, NUMBER_OF_ARGUMENTS, ENABLED, AUTO_DROP, RESTARTABLE, MAX_RUNS, "
            "MAX_FAILURES, JOB_PRIORITY, LOGGING_LEVEL, COMMENTS, EVENT_CONDITION from USER_SCHEDULER_JOBS where "
            "JOB_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(job);
        q.Open();
        QStringList r;
        if (q.IsEmpty())
            return r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r << q.Fields(i).FieldName() + QLatin1Char('=') +
                     (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
        TSQLQuery a;
        a.SetSQLConnection(conn);
        a.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION, VALUE from USER_SCHEDULER_JOB_ARGS where "
                                           "JOB_NAME = :N order by ARGUMENT_POSITION")};
        a.ParamByName(QStringLiteral("N")).SetAsString(job);
        a.Open();
        for (a.First(); !a.Eof(); a.Next())
            r << QStringLiteral("arg%1=%2").arg(a.Fields(0).AsString(), a.Fields(1).AsString());
        return r;
    }

    std::shared_ptr<sandbox::Server> server;
    QString name;
    std::unique_ptr<TORAConnection> ora;
    TSQLConnection* conn = nullptr;
    TQVXJobForm* form = nullptr;
    int listener = -1;
    QStringList sent;
};

} // namespace

TEST_F(JobEditor, SavingADemoJobUnchangedKeepsItsRow)
{
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_ZONED', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin null; end;', start_date => TO_TIMESTAMP_TZ('01.03.2030 07:30:00 +05:00', "
                        "'DD.MM.YYYY HH24:MI:SS TZH:TZM'), repeat_interval => 'FREQ=DAILY', end_date => "
                        "TO_TIMESTAMP_TZ('01.06.2030 07:30:00 +02:00', 'DD.MM.YYYY HH24:MI:SS TZH:TZM'), enabled => "
                        "FALSE); end;"));
    for (const char* job :
         {"J_CLEANUP", "J_STATS", "J_ARCHIVE", "J_ONCE", "J_FAILING", "J_BACKUP", "J_ADHOC", "J_ON_ORDER", "J_ZONED"}) {
        SCOPED_TRACE(job);
        const QStringList before = stored(QString::fromLatin1(job));
        ASSERT_FALSE(before.isEmpty());
        sent.clear();
        ASSERT_TRUE(prepareEdit(QString::fromLatin1(job)));
        ASSERT_TRUE(form->BOk->isEnabled());
        EXPECT_EQ(executeWithOk(), mrOk);
        EXPECT_FALSE(form->LastSaveFailed()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(QString::fromLatin1(job)), before) << sent.join(QLatin1Char('\n')).toStdString();
    }
}
