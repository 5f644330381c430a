#include "OciFixture.h"

#include <QRegularExpression>

TEST_F(OciFixture, NamedBindsTakeTextAndDateTimesAndANameUsedTwiceOnce)
{
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("Mixed"), {{"COMMENTS", QStringLiteral("a:b")}});
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("MIXED"));
    TSQLConnection* c = oci();
    auto q = query(c, QStringLiteral("select JOB_NAME, COMMENTS from USER_SCHEDULER_JOBS where JOB_NAME = :NAME or "
                                     "upper(JOB_NAME) = upper(:NAME) and COMMENTS = ':NAME' order by JOB_NAME"));
    q->ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Mixed"));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("JOB_NAME")).AsString(), QStringLiteral("Mixed"));

    struct DateCase
    {
        TDateTime value;
        const char* text;
    };
    const DateCase dates[] = {
        {kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0), "2024-03-05 14:30:00"},
        {kalyx::encodeDateTime(1999, 12, 31, 23, 59, 59), "1999-12-31 23:59:59"},
        {kalyx::encodeDateTime(2024, 2, 29, 0, 0, 1, 250), "2024-02-29 00:00:01.250000"},
    };
    for (const DateCase& d : dates) {
        SCOPED_TRACE(d.text);
        auto t = query(c, QStringLiteral("select to_char(:D, 'YYYY-MM-DD HH24:MI:SS') S, :D V from dual"));
        t->ParamByName(QStringLiteral("D")).SetAsDateTime(d.value);
        t->Open();
        auto e = query(direct(), t->SQL.join(QString()));
        e->ParamByName(QStringLiteral("D")).SetAsDateTime(d.value);
        e->Open();
        EXPECT_EQ(t->Fields(0).AsString(), e->Fields(0).AsString());
        EXPECT_EQ(t->Fields(0).AsString(), QString::fromLatin1(d.text).left(19));
        EXPECT_NEAR(t->Fields(1).AsDateTime(), d.value, 1e-9);
    }
}

TEST_F(OciFixture, RawBlockGoesByteForByteAndSessionStateCarriesToTheNextQuery)
{
    TSQLConnection* c = oci();
    const QString block =
        QStringLiteral("  DECLARE\r\n  next_run_date     TIMESTAMP;\r\nBEGIN\r\n"
                       "  next_run_date:=TO_TIMESTAMP('05.03.2024 14:30:00','DD.MM.YYYY HH24:MI:SS');\r\n"
                       "  DBMS_APPLICATION_INFO.set_client_info(client_info => "
                       "TO_CHAR(next_run_date,'dd.mm.yyyy hh24.mi.ss'));\r\nEND;\r\n");
    auto b = query(c, QString(), false);
    b->SQL.clear();
    b->SQL << block.chopped(2).split(QStringLiteral("\r\n"));
    b->ExecSQL();
    const auto log = server->statementLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.back().text, b->Text());
    EXPECT_TRUE(log.back().error.isEmpty());

    auto r = query(c, QStringLiteral("select TO_DATE( SYS_CONTEXT('USERENV','CLIENT_INFO' ), 'dd.mm.yyyy hh24.mi.ss') "
                                     "CAS from dual"));
    r->Open();
    ASSERT_EQ(r->RecordCount(), 1);
    EXPECT_NEAR(r->FieldByName(QStringLiteral("CAS")).AsDateTime(), kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0), 1e-9);
    // One session served both.
    EXPECT_EQ(server->statementLog().back().sessionId, log.back().sessionId);
}

TEST_F(OciFixture, FailingStatementsCarryTheServersWholeMessage)
{
    struct Case
    {
        const char* text;
        const char* injected; // nullptr: the server's own error
        const char* message;
        int code;
    };
    const Case cases[] = {
        {"select * from NO_SUCH_VIEW", nullptr, "ORA-00942: table or view does not exist", 942},
        {"BEGIN\r\n  DBMS_SCHEDULER.DROP_JOB(job_name => '\"SCOTT\".\"NOPE\"');\r\nEND;\r\n",
         "ORA-27475: \"SCOTT.NOPE\" must be a job\nORA-06512: at \"SYS.DBMS_ISCHED\", line 224\n"
         "ORA-06512: at line 2",
         "ORA-27475: \"SCOTT.NOPE\" must be a job\nORA-06512: at \"SYS.DBMS_ISCHED\", line 224\n"
         "ORA-06512: at line 2",
         27475},
    };
    TSQLConnection* c = oci();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        if (k.injected)
            server->failNext(QRegularExpression(QRegularExpression::escape(QString::fromUtf8(k.text).left(20))),
                             QString::fromUtf8(k.injected));
        auto q = query(c, QString::fromUtf8(k.text), false);
        try {
            q->Open();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(k.message));
            EXPECT_EQ(e.OraCode(), k.code);
            EXPECT_FALSE(e.IsWarning());
        }
    }
    // The session is still good.
    auto ok = query(c, QStringLiteral("select USER U from dual"));
    ok->Open();
    EXPECT_EQ(ok->Fields(0).AsString(), QStringLiteral("SCOTT"));
}

TEST_F(OciFixture, LostSessionFailsEveryLaterStatementUntilReconnected)
{
    TSQLConnection* c = oci();
    server->failNext(QRegularExpression(QStringLiteral("USER_SCHEDULER_JOBS")),
                     QStringLiteral("ORA-03113: end-of-file on communication channel"), true);
    auto q = query(c, QStringLiteral("select JOB_NAME from USER_SCHEDULER_JOBS"));
    try {
        q->Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-03113: end-of-file on communication channel"));
        EXPECT_EQ(e.OraCode(), 3113);
    }
    auto next = query(c, QStringLiteral("select USER U from dual"));
    try {
        next->Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-03114: not connected to ORACLE"));
    }
    EXPECT_TRUE(c->Connected());
    EXPECT_NO_THROW(c->Close());
    EXPECT_FALSE(c->Connected());
    EXPECT_EQ(fakeCounter("kalyxFakeOciLiveObjects"), 0);
    c->Open();
    next->Open();
    EXPECT_EQ(next->Fields(0).AsString(), QStringLiteral("SCOTT"));
}
