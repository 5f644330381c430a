#include "OciFixture.h"

#include <QRegularExpression>

#include <cmath>

namespace {

void seed(sandbox::Server& s)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 15, 30), QTimeZone(3600));
    s.addJob(QStringLiteral("SCOTT"), QStringLiteral("NIGHTLY"),
             {{"JOB_ACTION", QStringLiteral("begin dbms_stats.gather_schema_stats('SCOTT'); end;")},
              {"START_DATE", start},
              {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=2")},
              {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
              {"ENABLED", QStringLiteral("TRUE")},
              {"STATE", QStringLiteral("SCHEDULED")},
              {"RUN_COUNT", 12},
              {"MAX_RUN_DURATION", QStringLiteral("+000000001 02:03:04.000000")},
              {"COMMENTS", QStringLiteral("Grüße, 日本 — ünïcödé")}});
    s.addJob(QStringLiteral("SCOTT"), QStringLiteral("ONCE"), {{"COMMENTS", QString()}});
    sandbox::RunSeed run;
    run.owner = QStringLiteral("SCOTT");
    run.jobName = QStringLiteral("NIGHTLY");
    run.start = QDateTime(QDate(2024, 3, 4), QTime(2, 0, 0), QTimeZone(3600));
    run.durationSeconds = 75;
    run.cpuSeconds = 1.25;
    run.status = QStringLiteral("FAILED");
    run.error = 20001;
    run.additionalInfo = QStringLiteral("ORA-20001: line one\nline two with a long text: ") + QString(5000, 'x');
    s.addRun(run);
    s.addProgram(QStringLiteral("SCOTT"), QStringLiteral("PROG1"));
    s.addSchedule(QStringLiteral("SCOTT"), QStringLiteral("SCHED1"),
                  {{"REPEAT_INTERVAL", QStringLiteral("FREQ=WEEKLY")}, {"START_DATE", start}});
}

struct Same
{
    const char* text;
};

// What the program reads from the dictionary, through both drivers.
const Same kQueries[] = {
    {"select * from USER_SCHEDULER_JOBS order by JOB_NAME"},
    {"select * from USER_SCHEDULER_JOB_RUN_DETAILS order by LOG_ID"},
    {"select * from USER_SCHEDULER_JOB_LOG order by LOG_ID"},
    {"select * from USER_SCHEDULER_PROGRAMS"},
    {"select * from USER_SCHEDULER_SCHEDULES"},
    {"select * from USER_SYS_PRIVS order by PRIVILEGE"},
    {"select sysdate D, systimestamp T, USER U from dual"},
    {"select 0 Z, -1 M, 1.5 F, -0.001 S, 12345678901234 B, 100 H, 0.01 C, -123.456 N from dual"},
    {"select JOB_NAME, START_DATE, MAX_RUN_DURATION from USER_SCHEDULER_JOBS where 1 = 0"},
};

} // namespace

TEST_F(OciFixture, DictionaryQueriesGiveWhatTheSandboxDriverGives)
{
    seed(*server);
    TSQLConnection* viaOci = oci();
    TSQLConnection* viaSandbox = direct();
    for (const Same& c : kQueries) {
        SCOPED_TRACE(c.text);
        auto e = query(viaSandbox, QString::fromUtf8(c.text));
        auto a = query(viaOci, QString::fromUtf8(c.text));
        e->Open();
        a->Open();
        expectSameResult(*e, *a);
    }
}

TEST_F(OciFixture, EveryColumnTypeReadsBackExactly)
{
    seed(*server);
    auto q = query(oci(), QStringLiteral("select JOB_NAME, COMMENTS, RUN_COUNT, START_DATE, MAX_RUN_DURATION, "
                                         "LAST_START_DATE from USER_SCHEDULER_JOBS where JOB_NAME = 'NIGHTLY'"));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("COMMENTS")).AsString(), QStringLiteral("Grüße, 日本 — ünïcödé"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("RUN_COUNT")).DataType(), ftInteger);
    EXPECT_EQ(q->FieldByName(QStringLiteral("RUN_COUNT")).AsInteger(), 12);

    const TField start = q->FieldByName(QStringLiteral("START_DATE"));
    EXPECT_EQ(start.DataType(), ftTimeStampTZ);
    EXPECT_EQ(start.AsString(), QStringLiteral("01-MAR-24 08.15.30.000000 AM +01:00"));
    EXPECT_NEAR(start.AsDateTime(), kalyx::encodeDateTime(2024, 3, 1, 8, 15, 30), 1e-9);

    const TField duration = q->FieldByName(QStringLiteral("MAX_RUN_DURATION"));
    EXPECT_EQ(duration.DataType(), ftInterval);
    // Shown with the column's precisions, INTERVAL DAY(3) TO SECOND(0).
    EXPECT_EQ(duration.AsString(), QStringLiteral("+001 02:03:04"));
    EXPECT_NEAR(duration.AsDateTime(), 1 + (2 * 3600 + 3 * 60 + 4) / 86400.0, 1e-10);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("LAST_START_DATE")).IsNull());

    auto log = query(oci(), QStringLiteral("select ADDITIONAL_INFO from USER_SCHEDULER_JOB_LOG"));
    log->Open();
    ASSERT_EQ(log->RecordCount(), 1);
    EXPECT_EQ(log->Fields(0).DataType(), ftMemo);
    EXPECT_EQ(log->Fields(0).AsString().size(), 5000 + 47);
    EXPECT_TRUE(log->Fields(0).AsString().startsWith(QStringLiteral("ORA-20001: line one\nline two")));

    auto dates = query(oci(), QStringLiteral("select sysdate D, systimestamp T from dual"));
    dates->Open();
    EXPECT_EQ(dates->Fields(0).DataType(), ftDateTime);
    EXPECT_NEAR(dates->Fields(0).AsDateTime(), kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0), 1e-9);
}

TEST_F(OciFixture, NumbersKeepEveryDigit)
{
    struct Case
    {
        const char* literal;
        DbValue::Kind kind;
        qint64 integer;
        double number;
    };
    const Case cases[] = {
        {"0", DbValue::Integer, 0, 0.0},           {"-1", DbValue::Integer, -1, -1.0},
        {"1.5", DbValue::Float, 0, 1.5},           {"-0.001", DbValue::Float, 0, -0.001},
        {"100", DbValue::Integer, 100, 100.0},     {"0.01", DbValue::Float, 0, 0.01},
        {"-123.456", DbValue::Float, 0, -123.456}, {"98765432.125", DbValue::Float, 0, 98765432.125},
    };
    TSQLConnection* c = oci();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.literal);
        auto q = query(c, QStringLiteral("select %1 N from dual").arg(QLatin1String(k.literal)));
        q->Open();
        ASSERT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(q->Fields(0).Value().kind, k.kind);
        EXPECT_DOUBLE_EQ(q->Fields(0).AsFloat(), k.number);
        if (k.kind == DbValue::Integer)
            EXPECT_EQ(q->Fields(0).AsInteger(), k.integer);
    }
    // A column of integers keeps 64-bit values exactly.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("BIG"), {{"RUN_COUNT", Q_INT64_C(9007199254740993)}});
    auto big = query(c, QStringLiteral("select RUN_COUNT from USER_SCHEDULER_JOBS where JOB_NAME = 'BIG'"));
    big->Open();
    ASSERT_EQ(big->RecordCount(), 1);
    EXPECT_EQ(big->Fields(0).Value().kind, DbValue::Integer);
    EXPECT_EQ(big->Fields(0).AsInteger(), Q_INT64_C(9007199254740993));
}

TEST_F(OciFixture, EmptyResultKeepsItsFields)
{
    auto q = query(oci(), QStringLiteral("select JOB_NAME, START_DATE, RUN_COUNT from USER_SCHEDULER_JOBS where "
                                         "JOB_NAME = 'NONE'"));
    q->Open();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldNames(), (QStringList{"JOB_NAME", "START_DATE", "RUN_COUNT"}));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("start_date")).IsNull());
}

TEST_F(OciFixture, LongListTakesFewRoundTrips)
{
    server->execStorage(QStringLiteral("BEGIN"));
    for (int i = 0; i < 10000; ++i)
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J%1").arg(i, 5, 10, QLatin1Char('0')));
    server->execStorage(QStringLiteral("COMMIT"));
    TSQLConnection* c = oci();
    const int before = fakeCounter("kalyxFakeOciRoundTrips");
    auto q = query(c, QStringLiteral("select JOB_NAME, START_DATE, RUN_COUNT, COMMENTS from USER_SCHEDULER_JOBS "
                                     "order by JOB_NAME"));
    q->Open();
    const int trips = fakeCounter("kalyxFakeOciRoundTrips") - before;
    ASSERT_EQ(q->RecordCount(), 10000);
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("JOB_NAME")).AsString(), QStringLiteral("J09999"));
    EXPECT_LE(trips, 30);
}

TEST_F(OciFixture, RepeatedQueriesLeaveNoDescriptorsBehind)
{
    seed(*server);
    TSQLConnection* c = oci();
    auto run = [&] {
        auto q = query(c, QStringLiteral("select * from USER_SCHEDULER_JOB_RUN_DETAILS"));
        q->Open();
    };
    run();
    const int after1 = fakeCounter("kalyxFakeOciLiveObjects");
    for (int i = 0; i < 20; ++i)
        run();
    EXPECT_EQ(fakeCounter("kalyxFakeOciLiveObjects"), after1);
    c->Close();
    EXPECT_EQ(fakeCounter("kalyxFakeOciLiveObjects"), 0);
}
