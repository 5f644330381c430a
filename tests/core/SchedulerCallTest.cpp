#include "TestDriver.h"

#include "core/CoreHost.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"

#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace {
class Recorder : public IScriptRecorder
{
public:
    void AddSelectToSQLScript(TSQLQuery* Q) override { entries.append(Q->Text()); }
    QStringList entries;
};

struct CallCase
{
    const char* label;
    std::function<bool(TDBMSScheduler&)> call;
    QString block;
};

const QString Q = QStringLiteral("\"SCOTT\".\"J1\"");

QVector<CallCase> callCases()
{
    return {
        {"drop job", [](TDBMSScheduler& s) { return s.Sched_Drop_Job(QStringLiteral("J1"), false); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.drop_job(job_name=> '\"SCOTT\".\"J1\"' , \r\n  force => False "
                        "\r\n); \r\nEND;\r\n")},
        {"drop job forced", [](TDBMSScheduler& s) { return s.Sched_Drop_Job(QStringLiteral("J1"), true); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.drop_job(job_name=> '\"SCOTT\".\"J1\"' , \r\n  force => True "
                        "\r\n); \r\nEND;\r\n")},
        {"stop job", [](TDBMSScheduler& s) { return s.Sched_Stop_Job(QStringLiteral("J1"), true); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.stop_job(job_name=> '\"SCOTT\".\"J1\"' , \r\nforce => True "
                        "\r\n); \r\nEND;\r\n")},
        {"run job", [](TDBMSScheduler& s) { return s.Sched_Run_Job(QStringLiteral("J1"), false); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.run_job(job_name=> '\"SCOTT\".\"J1\"' , \r\nuse_current_session "
                        "=> False \r\n); \r\nEND;\r\n")},
        {"enable ignores force", [](TDBMSScheduler& s) { return s.Sched_Enable(QStringLiteral("J1"), true, true); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.enable( name => '\"SCOTT\".\"J1\"');\r\nEND;\r\n")},
        {"disable", [](TDBMSScheduler& s) { return s.Sched_Enable(QStringLiteral("J1"), false, false); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J1\"');\r\nEND;\r\n")},
        {"disable forced", [](TDBMSScheduler& s) { return s.Sched_Enable(QStringLiteral("J1"), false, true); },
         QStringLiteral(
             "BEGIN\r\n  sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J1\"', force => TRUE);\r\nEND;\r\n")},
        {"drop program", [](TDBMSScheduler& s) { return s.Sched_Drop_Program(QStringLiteral("P1")); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.drop_program(program_name=> '\"SCOTT\".\"P1\"' );\r\nEND;\r\n")},
        {"drop schedule", [](TDBMSScheduler& s) { return s.Sched_Drop_Schedule(QStringLiteral("S1"), false); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.drop_schedule( schedule_name => '\"SCOTT\".\"S1\"'\r\n);\r\n\r\n"
                        "END;\r\n")},
        {"drop schedule forced", [](TDBMSScheduler& s) { return s.Sched_Drop_Schedule(QStringLiteral("S1"), true); },
         QStringLiteral(
             "BEGIN\r\n  sys.dbms_scheduler.drop_schedule( schedule_name => '\"SCOTT\".\"S1\"'\r\n, force => "
             "TRUE\r\n);\r\n\r\nEND;\r\n")},
        {"set attribute quoted, apostrophe doubled",
         [](TDBMSScheduler& s) {
             return s.Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("comments"), QStringLiteral("don't"),
                                          true, false);
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J1\"' , attribute => "
                        "'comments', value=>'don''t'); \r\nEND;\r\n")},
        {"set attribute unquoted",
         [](TDBMSScheduler& s) {
             return s.Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("max_runs"), QStringLiteral("5"), false,
                                          false);
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J1\"' , attribute => "
                        "'max_runs', value=>5); \r\nEND;\r\n")},
        {"set attribute literal with colons stays as is",
         [](TDBMSScheduler& s) {
             return s.Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("job_action"),
                                          QStringLiteral("begin x := ':x'; end;"), true, false);
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J1\"' , attribute => "
                        "'job_action', value=>'begin x := '':x''; end;'); \r\nEND;\r\n")},
        {"set attribute NULL in any case becomes set_attribute_null",
         [](TDBMSScheduler& s) {
             return s.Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("end_date"), QStringLiteral("nUlL"),
                                          true, false);
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.set_attribute_null( name=> '\"SCOTT\".\"J1\"' , attribute => "
                        "'end_date'); \r\nEND;\r\n")},
        {"lower-case names keep their case",
         [](TDBMSScheduler& s) { return s.Sched_Drop_Program(QStringLiteral("my'prog")); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.drop_program(program_name=> '\"SCOTT\".\"my''prog\"' );\r\nEND;"
                        "\r\n")},
    };
}

class SchedulerCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = TestDriver::install();
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("test:db"));
        conn.Open();
        sched.SetSQLConnection(&conn);
        sched.SetSchema(QStringLiteral("SCOTT"));
        CoreHost::SetScriptRecorder(&recorder);
    }
    void TearDown() override
    {
        CoreHost::SetScriptRecorder(nullptr);
        TestDriver::uninstall();
    }

    std::shared_ptr<TestDriver> driver;
    TSQLConnection conn;
    TDBMSScheduler sched;
    Recorder recorder;
};
} // namespace

TEST_F(SchedulerCallTest, RecordOnlyGivesTheExactBlocksAndContactsNoServer)
{
    sched.SetLogSQLOnly(true);
    for (const CallCase& c : callCases()) {
        recorder.entries.clear();
        EXPECT_TRUE(c.call(sched)) << c.label;
        ASSERT_EQ(recorder.entries.size(), 1) << c.label;
        EXPECT_EQ(recorder.entries[0], c.block) << c.label;
        EXPECT_EQ(sched.SQLText(), c.block) << c.label;
    }
    EXPECT_TRUE(driver->requests().isEmpty());
}

TEST_F(SchedulerCallTest, ExecutionSendsTheSameTextRaw)
{
    for (const CallCase& c : callCases()) {
        driver->clear();
        EXPECT_TRUE(c.call(sched)) << c.label;
        ASSERT_EQ(driver->requests().size(), 1) << c.label;
        EXPECT_EQ(driver->requests()[0].text, c.block) << c.label;
        EXPECT_TRUE(driver->requests()[0].raw) << c.label;
        EXPECT_FALSE(driver->requests()[0].wantRows) << c.label;
    }
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(SchedulerCallTest, NamesWithoutSchemaOrQuoting)
{
    sched.SetLogSQLOnly(true);
    sched.SetSchema(QString());
    sched.Sched_Drop_Program(QStringLiteral("P1"));
    EXPECT_TRUE(recorder.entries.last().contains(QStringLiteral("program_name=> '\"P1\"' )")));
    sched.SetSchema(QStringLiteral("SCOTT"));
    sched.SetUseQualifikator(false);
    sched.Sched_Drop_Program(QStringLiteral("P1"));
    EXPECT_TRUE(recorder.entries.last().contains(QStringLiteral("program_name=> 'SCOTT.P1' )")));
    EXPECT_EQ(sched.QuoteArgName(QStringLiteral("A")), QStringLiteral("A"));
    sched.SetUseQualifikator(true);
    EXPECT_EQ(sched.QuoteArgName(QStringLiteral("A")), QStringLiteral("\"A\""));
}

TEST_F(SchedulerCallTest, AFailureShowsTheOperationsHeadlineOnceAndReturnsFalse)
{
    struct FailCase
    {
        std::function<bool(TDBMSScheduler&)> call;
        QString headline;
    };
    const FailCase cases[] = {
        {[](TDBMSScheduler& s) { return s.Sched_Drop_Job(QStringLiteral("J1"), false); },
         QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!")},
        {[](TDBMSScheduler& s) { return s.Sched_Enable(QStringLiteral("J1"), false, true); },
         QStringLiteral("DBMS_SCHEDULER.ENABLE/DISABLE call Error!")},
        {[](TDBMSScheduler& s) {
             return s.Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("end_date"), QStringLiteral("null"),
                                          true, false);
         },
         QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE_NULL call Error!")},
        {[](TDBMSScheduler& s) { return s.Sched_Drop_Schedule(QStringLiteral("S1"), false); },
         QStringLiteral("DBMS_SCHEDULER.DROP_SCHEDULE call Error!")},
        {[](TDBMSScheduler& s) { return s.Sched_Run_Job(QStringLiteral("J1"), true); },
         QStringLiteral("DBMS_SCHEDULER.RUN_JOB call Error!")},
    };
    for (const FailCase& c : cases) {
        ModalService::clearAsked();
        driver->addError(QString(), QStringLiteral("ORA-27476: \"SCOTT\".\"J1\" does not exist\nORA-06512: at line 2"));
        QString headline;
        ModalAnswer a;
        a.action = [&](QDialog* d) { headline = qobject_cast<TOraErrorDialog*>(d)->LBText()->text(); };
        ModalService::pushAnswer(a);
        EXPECT_FALSE(c.call(sched));
        EXPECT_EQ(headline, c.headline);
        EXPECT_EQ(ModalService::asked().size(), 1);
    }
}

TEST_F(SchedulerCallTest, IgnoredErrorsAreDroppedSilently)
{
    driver->addError(QString(), QStringLiteral("ORA-27469: x is not a valid attribute"));
    EXPECT_TRUE(sched.Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("x"), QStringLiteral("1"), false, true));
    driver->addError(QString(), QStringLiteral("ORA-27469: x is not a valid attribute"));
    EXPECT_TRUE(sched.Sched_Set_AttributeNull(QStringLiteral("J1"), QStringLiteral("x"), true));
    EXPECT_TRUE(ModalService::asked().isEmpty());
}

TEST_F(SchedulerCallTest, StorageFailuresAreReportedWhateverTheCallIgnores)
{
    // Every later call would fail the same way: the first one that meets the failure says so.
    const std::function<bool(TDBMSScheduler&)> ignoring[] = {
        [](TDBMSScheduler& s) {
            return s.Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("x"), QStringLiteral("1"), false, true);
        },
        [](TDBMSScheduler& s) { return s.Sched_Set_AttributeNull(QStringLiteral("J1"), QStringLiteral("x"), true); },
        [](TDBMSScheduler& s) { return s.Sched_Drop_Program_Argument(QStringLiteral("P1"), 2, true); },
        [](TDBMSScheduler& s) { return s.Sched_Reset_Argument_Value(QStringLiteral("J1"), 2, true); },
    };
    const char* failures[] = {
        "ORA-16000: database open for read-only access",
        "ORA-01114: IO error writing block to file 1 (block # 9)\nORA-01110: data file 1: '/x.db'\nORA-27072: File "
        "I/O error (database or disk is full)",
        "ORA-01653: unable to extend table SYS.SCHEDULER$_JOB by 8 in tablespace SYSTEM",
    };
    for (const auto& call : ignoring) {
        for (const char* failure : failures) {
            ModalService::clearAsked();
            driver->addError(QString(), QString::fromLatin1(failure));
            ModalService::pushAnswer(ModalAnswer{});
            EXPECT_FALSE(call(sched)) << failure;
            EXPECT_EQ(ModalService::asked().size(), 1) << failure;
        }
    }
}

TEST_F(SchedulerCallTest, MissingOrClosedConnectionIsReportedAsAFailure)
{
    for (bool closeIt : {false, true}) {
        TSQLConnection other;
        other.Params.SetValues(QStringLiteral("Database"), QStringLiteral("test:x"));
        if (closeIt) {
            sched.SetSQLConnection(&other); // never opened
        } else {
            sched.SetSQLConnection(nullptr);
        }
        ModalService::pushAnswer(ModalAnswer{});
        EXPECT_FALSE(sched.Sched_Drop_Job(QStringLiteral("J1"), false));
        EXPECT_FALSE(other.Connected());
    }
    sched.SetSQLConnection(&conn);
}

TEST(SchedulerCallInstance, TheProcessWideObjectStartsQuotingAndExecuting)
{
    ASSERT_NE(DBMSScheduler, nullptr);
    EXPECT_TRUE(DBMSScheduler->UseQualifikator());
    EXPECT_FALSE(DBMSScheduler->LogSQLOnly());
}
