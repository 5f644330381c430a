#include "SandboxFixture.h"

// The client texts of date-time values fetched from the sandbox: the session's formats, regions, fractions
// and interval precisions, the same whenever, and on whichever copy, the text is first read.
class DateTimeTextTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }

    // One log row of SCOTT's holding the stored texts given (null where none).
    void addRunRow(int logId, const char* logDate, const char* runDuration, const char* cpuUsed)
    {
        auto value = [](const char* text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(); };
        server->storageExec(QStringLiteral("INSERT INTO SB_JOB_RUN_DETAILS (LOG_ID, OWNER, JOB_NAME, STATUS, "
                                           "LOG_DATE, RUN_DURATION, CPU_USED) VALUES (?, 'SCOTT', 'J', "
                                           "'SUCCEEDED', ?, ?, ?)"),
                            {logId, value(logDate), value(runDuration), value(cpuUsed)});
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

namespace {

struct StoredCase
{
    const char* column; // of USER_SCHEDULER_JOB_RUN_DETAILS
    const char* stored; // the text in the sandbox's storage; nullptr for null
    DbValue::Kind kind;
    const char* text;  // DbValue's own text
    const char* shown; // AsString
};

// LOG_DATE is a TIMESTAMP WITH TIME ZONE column, RUN_DURATION an INTERVAL DAY(3) TO SECOND(0), CPU_USED an
// INTERVAL DAY(3) TO SECOND(2); a column of a date-time type takes any stored date-time kind as it is.
const StoredCase kStoredCases[] = {
    {"LOG_DATE", "2024-03-05 14:30:00.123456 +01:00", DbValue::DateTime, "05-MAR-24 02.30.00.123456 PM +01:00",
     "05-MAR-24 02.30.00.123456 PM +01:00"},
    {"LOG_DATE", "2024-03-05 00:05:09.000000 -05:30", DbValue::DateTime, "05-MAR-24 12.05.09.000000 AM -05:30",
     "05-MAR-24 12.05.09.000000 AM -05:30"},
    {"LOG_DATE", "1999-12-31 23:59:59.999999 +00:00", DbValue::DateTime, "31-DEC-99 11.59.59.999999 PM +00:00",
     "31-DEC-99 11.59.59.999999 PM +00:00"},
    {"LOG_DATE", "2024-07-01 09:00:00.500000 +02:00 Europe/Prague", DbValue::DateTime,
     "01-JUL-24 09.00.00.500000 AM EUROPE/PRAGUE", "01-JUL-24 09.00.00.500000 AM EUROPE/PRAGUE"},
    // Longer than the short stored texts classified in place.
    {"LOG_DATE", "2024-01-15 18:45:00.000000 -03:00 America/Argentina/ComodRivadavia", DbValue::DateTime,
     "15-JAN-24 06.45.00.000000 PM AMERICA/ARGENTINA/COMODRIVADAVIA",
     "15-JAN-24 06.45.00.000000 PM AMERICA/ARGENTINA/COMODRIVADAVIA"},
    {"LOG_DATE", "2024-03-05 14:30:00", DbValue::DateTime, "", "05.03.2024 14:30:00"},
    {"LOG_DATE", "2024-03-05 00:00:00.250000", DbValue::DateTime, "", "05.03.2024 00:00:00"},
    {"LOG_DATE", nullptr, DbValue::Null, "", ""},
    {"LOG_DATE", "", DbValue::Null, "", ""},
    // The column's numeric affinity keeps a number as a number.
    {"LOG_DATE", "1e308", DbValue::Float, "", "1e+308"},
    {"LOG_DATE", "2024-02-30 10:00:00", DbValue::Text, "2024-02-30 10:00:00", "2024-02-30 10:00:00"},
    {"LOG_DATE", "05.03.2024 \xc3\xbc", DbValue::Text, "05.03.2024 \xc3\xbc", "05.03.2024 \xc3\xbc"},
    {"RUN_DURATION", "+000000000 00:00:04.500000", DbValue::DateTime, "+000 00:00:05", "+000 00:00:05"},
    {"RUN_DURATION", "+000001234 05:06:07.000000", DbValue::DateTime, "+1234 05:06:07", "+1234 05:06:07"},
    {"RUN_DURATION", "-000000002 23:59:59.600000", DbValue::DateTime, "-003 00:00:00", "-003 00:00:00"},
    {"RUN_DURATION", "+000000000 00:00:00.000000", DbValue::DateTime, "+000 00:00:00", "+000 00:00:00"},
    {"RUN_DURATION", "PT5S", DbValue::Text, "PT5S", "PT5S"},
    {"CPU_USED", "+000000000 00:00:01.234567", DbValue::DateTime, "+000 00:00:01.23", "+000 00:00:01.23"},
    {"CPU_USED", "+000000000 00:00:01.999000", DbValue::DateTime, "+000 00:00:02.00", "+000 00:00:02.00"},
    {"CPU_USED", "-000000000 00:00:00.005000", DbValue::DateTime, "-000 00:00:00.01", "-000 00:00:00.01"},
    {"CPU_USED", nullptr, DbValue::Null, "", ""},
};

} // namespace

TEST_F(DateTimeTextTest, StoredValuesReadAsTheSessionWritesThem)
{
    for (int i = 0; i < int(std::size(kStoredCases)); ++i) {
        const StoredCase& c = kStoredCases[i];
        const QString column = QLatin1String(c.column);
        addRunRow(i, column == QLatin1String("LOG_DATE") ? c.stored : nullptr,
                  column == QLatin1String("RUN_DURATION") ? c.stored : nullptr,
                  column == QLatin1String("CPU_USED") ? c.stored : nullptr);
    }
    auto q = open(scott, QStringLiteral("select LOG_DATE, RUN_DURATION, CPU_USED from USER_SCHEDULER_JOB_RUN_DETAILS "
                                        "order by LOG_ID"));
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(std::string(c.column) + " " + (c.stored ? c.stored : "(null)"));
        ASSERT_FALSE(q->Eof());
        const TField f = q->FieldByName(QLatin1String(c.column));
        EXPECT_EQ(f.Value().kind, c.kind);
        EXPECT_EQ(f.Value().text(), QString::fromUtf8(c.text));
        EXPECT_EQ(f.AsString(), QString::fromUtf8(c.shown));
        q->Next();
    }
    EXPECT_TRUE(q->Eof());
}

// Columns typed by the functions that make them rather than by a table: intervals without a declared
// precision have Oracle's default of DAY(9) TO SECOND(6).
TEST_F(DateTimeTextTest, ComputedValuesReadAsTheSessionWritesThem)
{
    struct Case
    {
        const char* expression;
        const char* shown;
    };
    const Case cases[] = {
        {"to_timestamp_tz('05.03.2024 14:30:00.5 +02:00', 'DD.MM.YYYY HH24:MI:SS.FF TZH:TZM')",
         "05-MAR-24 02.30.00.500000 PM +02:00"},
        {"to_timestamp_tz('05.03.2024 14:30 Europe/Prague', 'DD.MM.YYYY HH24:MI TZR')",
         "05-MAR-24 02.30.00.000000 PM EUROPE/PRAGUE"},
        {"numtodsinterval(90061.5, 'SECOND')", "+000000001 01:01:01.500000"},
        {"numtodsinterval(-0.25, 'SECOND')", "-000000000 00:00:00.250000"},
        {"to_date('05.03.2024 14:30', 'DD.MM.YYYY HH24:MI')", "05.03.2024 14:30:00"},
        {"to_timestamp_tz(null, 'DD.MM.YYYY')", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(scalar(scott, QStringLiteral("select %1 V from dual").arg(QLatin1String(c.expression))),
                  QString::fromUtf8(c.shown));
    }
}

// A text first read after the session and the server have changed, or are gone, is still the one of the
// fetch: the sandbox's formats are fixed (a session cannot set others), and a value's text depends on
// nothing but the value.
TEST_F(DateTimeTextTest, TextFirstReadLaterIsTheFetchsText)
{
    addRunRow(1, "2024-03-05 14:30:00.123456 +01:00", "+000000000 00:00:04.500000", "+000000000 00:00:01.234567");
    addRunRow(2, "2024-07-01 09:00:00.500000 +02:00 Europe/Prague", nullptr, nullptr);
    QVector<DbValue> unread;
    {
        auto q = open(scott, QStringLiteral("select LOG_DATE, RUN_DURATION, CPU_USED from "
                                            "USER_SCHEDULER_JOB_RUN_DETAILS order by LOG_ID"));
        for (; !q->Eof(); q->Next())
            for (int i = 0; i < 3; ++i)
                unread << q->Fields(i).Value();
    }
    EXPECT_EQ(execRaw(scott, QStringLiteral("alter session set NLS_TIMESTAMP_TZ_FORMAT='YYYY-MM-DD TZR'")),
              QStringLiteral("ORA-03001: unimplemented feature"));
    EXPECT_EQ(execRaw(scott, QStringLiteral("alter session set NLS_NUMERIC_CHARACTERS=', '")), QString());
    server->setTimeZoneOffset(-300);
    scott->Close();
    server.reset();
    TearDown(); // the server unregistered and freed
    const QStringList expected = {"05-MAR-24 02.30.00.123456 PM +01:00",
                                  "+000 00:00:05",
                                  "+000 00:00:01.23",
                                  "01-JUL-24 09.00.00.500000 AM EUROPE/PRAGUE",
                                  "",
                                  ""};
    QStringList texts;
    for (const DbValue& v : std::as_const(unread))
        texts << v.text();
    EXPECT_EQ(texts, expected);
}

// A copy made before the text is read makes the same text; one made after shares it; equality compares the
// texts whether made or not.
TEST_F(DateTimeTextTest, CopiesAndEqualityOfValuesWithTexts)
{
    addRunRow(1, "2024-03-05 14:30:00.000000 +01:00", "+000000000 00:00:04.000000", nullptr);
    addRunRow(2, "2024-03-05 14:30:00.000000 +02:00", "+000000000 00:00:04.000000", nullptr);
    addRunRow(3, "2024-03-05 14:30:00.000000 +01:00", "+000000000 00:00:04.000000", nullptr);
    auto q = open(scott, QStringLiteral("select LOG_DATE, RUN_DURATION from USER_SCHEDULER_JOB_RUN_DETAILS "
                                        "order by LOG_ID"));
    const DbValue first = q->Fields(0).Value();
    const DbValue firstDuration = q->Fields(1).Value();
    q->Next();
    const DbValue second = q->Fields(0).Value();
    q->Next();
    const DbValue third = q->Fields(0).Value();

    // Neither text is made yet: both are made to compare them.
    EXPECT_TRUE(first == third);
    // The same wall time (the same TDateTime) at another offset is another value.
    EXPECT_EQ(first.dateTime, second.dateTime);
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(second == third);

    const DbValue before = second;
    EXPECT_EQ(second.text(), QStringLiteral("05-MAR-24 02.30.00.000000 PM +02:00"));
    const DbValue after = second;
    EXPECT_EQ(before.text(), second.text());
    EXPECT_EQ(after.text(), second.text());
    EXPECT_TRUE(before == after);

    // A value with its text given is equal to one whose text is made.
    EXPECT_TRUE(first == DbValue::fromDateTime(first.dateTime, QStringLiteral("05-MAR-24 02.30.00.000000 PM +01:00")));
    EXPECT_FALSE(first == DbValue::fromDateTime(first.dateTime));
    EXPECT_TRUE(firstDuration == DbValue::fromDateTime(firstDuration.dateTime, QStringLiteral("+000 00:00:04")));

    // A text set over one still to be made replaces it.
    DbValue changed = third;
    changed.setText(QStringLiteral("other"));
    EXPECT_EQ(changed.text(), QStringLiteral("other"));
    EXPECT_EQ(third.text(), QStringLiteral("05-MAR-24 02.30.00.000000 PM +01:00"));
}
