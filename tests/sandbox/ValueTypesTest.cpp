/*
 * Checks, against a sandbox server, that SQL and PL/SQL values keep the type of their source.
 * Character literals, inline-view columns, text columns and text binds stay text. DATE, TIMESTAMP
 * and zoned values turn into text in the session's formats, and they compare, sort, decode and
 * aggregate by moment. For every test, SetUp builds a fresh server, seeds three scheduler jobs and
 * one program, and connects as scott. Each test then sends statements through that connection and
 * compares the first column of the result, or the ORA- code of the error, with a table of expected
 * cases.
 */
#include "SandboxFixture.h"

#include "platform/DateTime.h"

// A value's type comes from where it came from: a text that looks like a date stays a text, and time stamps with
// zones compare, sort and aggregate as the moments they name. The sandbox clock stands at 05.03.2024 14:30:00
// +01:00, the session's zone.
class ValueTypesTest : public SandboxFixture
{
protected:
    // The base SetUp runs before makeServer. The jobs and the program are all added before scott
    // connects, and every test reads them back through that connection.
    void SetUp() override
    {
        SandboxFixture::SetUp();
        // Kept as a member because TheSchedulerRunsTheJobDueFirstFirst later moves this server's
        // clock.
        server = makeServer();
        // Next runs in two zones: EARLY's wall time is later, its moment earlier (07:30 UTC against 08:00 UTC).
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("LATE_UTC"),
                       {{QStringLiteral("NEXT_RUN_DATE"), QStringLiteral("2024-03-05 08:00:00.000000 +00:00")},
                        {QStringLiteral("COMMENTS"), QStringLiteral("2024-03-05 14:30:00")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("EARLY_CET"),
                       {{QStringLiteral("NEXT_RUN_DATE"), QStringLiteral("2024-03-05 08:30:00.000000 +01:00")}});
        // Given no attributes, so its NEXT_RUN_DATE is null. The listing test relies on that null
        // coming last when sorted ascending and first when sorted descending.
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("NEVER"));
        // The program's name is a date-shaped text. Quoting and concatenating it must give back
        // that text unchanged.
        server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("2024-03-05 14:30:00"));
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }

    // Collects field 0 of every row as text, in the order the query returns the rows. An empty
    // result gives an empty list. The binds go to open unchanged, and any further columns are
    // ignored.
    QStringList column(const QString& text, const QVector<QPair<QString, QVariant>>& binds = {})
    {
        QStringList values;
        // Eof is checked before each read, so a query with no rows reads no field.
        for (auto q = open(scott, text, binds); !q->Eof(); q->Next())
            values << q->Fields(0).AsString();
        return values;
    }

    std::shared_ptr<sandbox::Server> server;
    // Stays null until SetUp connects. Every helper call in the tests uses it.
    TSQLConnection* scott = nullptr;
};

// Oracle converts a date-time to text only where it is one (a DATE or TIMESTAMP column, a date function, a
// typed literal): in the session's format, DD-MON-RR for a DATE. A character literal is never converted.
TEST_F(ValueTypesTest, ATextShapedLikeADateStaysAText)
{
    struct Case
    {
        const char* select;
        const char* value;
    };
    // The first block is all text: a literal, an inline-view column, the program name and the
    // COMMENTS column. greatest returns the '+14:00' text because the shorter text is a prefix of
    // it, so as characters the longer one is greater. length(sysdate) is 9 because 05-MAR-24 has
    // nine characters. substr(systimestamp, 1, 9) keeps just the date part of the session's
    // timestamp format.
    const Case cases[] = {
        {"select 'a' || '2024-03-05 14:30:00' from dual", "a2024-03-05 14:30:00"},
        {"select upper('2024-03-05 14:30:00') from dual", "2024-03-05 14:30:00"},
        {"select lower('2024-03-05 14:30:00.000000 +01:00') from dual", "2024-03-05 14:30:00.000000 +01:00"},
        {"select substr('2024-03-05 14:30:00', 1, 4) from dual", "2024"},
        {"select length('2024-03-05 14:30:00') from dual", "19"},
        {"select replace('+000000001 00:00:00.000000', '+') from dual", "000000001 00:00:00.000000"},
        {"select lpad('2024-03-05 14:30:00', 20, '*') from dual", "*2024-03-05 14:30:00"},
        {"select 'a' || to_char(sysdate, 'YYYY-MM-DD HH24:MI:SS') from dual", "a2024-03-05 14:30:00"},
        {"select to_char('2024-03-05 14:30:00') from dual", "2024-03-05 14:30:00"},
        {"select x from (select '2024-03-05 14:30:00' x from dual)", "2024-03-05 14:30:00"},
        {"select 'a' || x from (select '2024-03-05 14:30:00' x from dual)", "a2024-03-05 14:30:00"},
        {"select '\"' || OWNER || '\".\"' || PROGRAM_NAME || '\"' from ALL_SCHEDULER_PROGRAMS",
         "\"SCOTT\".\"2024-03-05 14:30:00\""},
        {"select upper(COMMENTS) from USER_SCHEDULER_JOBS where JOB_NAME = 'LATE_UTC'", "2024-03-05 14:30:00"},
        {"select greatest('2024-03-05 14:30:00', '2024-03-05 14:30:00.000000 +14:00') from dual",
         "2024-03-05 14:30:00.000000 +14:00"},
        // Real date-times still convert, in the session's formats.
        {"select 'a' || sysdate from dual", "a05-MAR-24"},
        {"select 'a' || (sysdate + 1) from dual", "a06-MAR-24"},
        {"select upper(DATE '2024-03-05') from dual", "05-MAR-24"},
        {"select substr(systimestamp, 1, 9) from dual", "05-MAR-24"},
        {"select 'a' || x from (select sysdate x from dual)", "a05-MAR-24"},
        {"select 'a' || NEXT_RUN_DATE from USER_SCHEDULER_JOBS where JOB_NAME = 'LATE_UTC'",
         "a05-MAR-24 08.00.00.000000 AM +00:00"},
        {"select length(sysdate) from dual", "9"},
    };
    // SCOPED_TRACE attaches the statement to any failure inside the loop, so a failing row can be
    // told apart from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(scalar(scott, QLatin1String(c.select)), QLatin1String(c.value));
    }
    // A character value in arithmetic is a number to Oracle, never a date.
    EXPECT_TRUE(errorOf(scott, QStringLiteral("select '2024-03-05 14:30:00' + 1 from dual"))
                    .startsWith(QStringLiteral("ORA-01722")));
}

TEST_F(ValueTypesTest, AColumnsTypeFollowsWhatItSelects)
{
    struct Case
    {
        const char* select;
        TFieldType type;
    };
    // Neither a union with a text literal nor a decode without a default changes the text type.
    // nvl of the zoned column with systimestamp stays TIMESTAMP WITH TIME ZONE.
    const Case cases[] = {
        {"select x from (select '2024-03-05 14:30:00' x from dual)", ftString},
        {"select x from (select '2024-03-05 14:30:00' x from dual) union all select 'b' from dual", ftString},
        {"select decode(1, 1, '2024-03-05 14:30:00') x from dual", ftString},
        {"select x from (select sysdate x from dual)", ftDateTime},
        {"select x from (select NEXT_RUN_DATE x from USER_SCHEDULER_JOBS)", ftTimeStampTZ},
        {"select nvl(NEXT_RUN_DATE, systimestamp) from USER_SCHEDULER_JOBS", ftTimeStampTZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(open(scott, QLatin1String(c.select))->Fields(0).DataType(), c.type);
    }
}

// A bound value is what was bound: a text stays a text, a date-time is a DATE.
TEST_F(ValueTypesTest, ABindIsOfTheTypeBound)
{
    // Encodes the same wall time as the sandbox's sysdate, 05.03.2024 14:30:00.
    const double date = kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0);
    EXPECT_EQ(scalar(scott, QStringLiteral("select 'a' || :V from dual"),
                     {{QStringLiteral("V"), QStringLiteral("2024-03-05 14:30:00")}}),
              QStringLiteral("a2024-03-05 14:30:00"));
    // A double bound as a date-time is taken as a DATE, so the concatenation shows it as
    // DD-MON-RR.
    EXPECT_EQ(scalar(scott, QStringLiteral("select 'a' || :V from dual"), {{QStringLiteral("V"), date}}),
              QStringLiteral("a05-MAR-24"));
    // Adding 1 to a DATE adds one day: 05.03.2024 14:30 becomes 06.03.2024 14:30.
    EXPECT_EQ(scalar(scott, QStringLiteral("select to_char(:V + 1, 'DD.MM.YYYY HH24:MI') from dual"),
                     {{QStringLiteral("V"), date}}),
              QStringLiteral("06.03.2024 14:30"));
    auto q = open(scott, QStringLiteral("select :V from dual"), {{QStringLiteral("V"), date}});
    // The value read back must match the bound value within 1e-9 days, which is about 86
    // microseconds.
    EXPECT_NEAR(q->Fields(0).AsDateTime(), date, 1e-9);
}

// EXTRACT reads a date-time or an interval; a character value is neither, whatever it looks like.
TEST_F(ValueTypesTest, ExtractReadsNoText)
{
    // A value of nullptr means the statement must fail. The last case takes the interval
    // systimestamp minus DATE '2024-03-05', which is 14:30, so extracting minutes gives 30.
    struct Case
    {
        const char* select;
        const char* value; // nullptr: ORA-30076
    } const cases[] = {
        {"select extract(day from '+000000001 00:00:00.000000') from dual", nullptr},
        {"select extract(year from '2024-03-05 14:30:00') from dual", nullptr},
        {"select extract(hour from '2024-03-05 14:30:00.000000 +01:00') from dual", nullptr},
        {"select extract(year from COMMENTS) from USER_SCHEDULER_JOBS where JOB_NAME = 'LATE_UTC'", nullptr},
        {"select extract(day from substr('+000000001 00:00:00.000000', 1)) from dual", nullptr},
        {"select extract(day from upper(x)) from (select '+000000001 00:00:00.000000' x from dual)", nullptr},
        {"select extract(year from NEXT_RUN_DATE) from USER_SCHEDULER_JOBS where JOB_NAME = 'LATE_UTC'", "2024"},
        {"select extract(day from INTERVAL '1 02:03:04' DAY TO SECOND) from dual", "1"},
        {"select extract(hour from x) from (select systimestamp x from dual)", "14"},
        {"select extract(minute from (systimestamp - DATE '2024-03-05')) from dual", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        // On failure the statement runs a second time, so that its error text can go into the
        // message.
        if (c.value)
            EXPECT_EQ(scalar(scott, QLatin1String(c.select)), QLatin1String(c.value));
        else
            EXPECT_TRUE(errorOf(scott, QLatin1String(c.select)).startsWith(QLatin1String("ORA-30076")))
                << errorOf(scott, QLatin1String(c.select)).toStdString();
    }
}

// DECODE matches a date-time with a search value of the same moment, in whatever zone either is.
TEST_F(ValueTypesTest, DecodeMatchesDateTimesByTheirMoments)
{
    // Worked cases: 09:00 +01:00 and 08:00 +00:00 are both 08:00 UTC, so they match. In the fourth
    // case, 01:00 -05:00 is 06:00 UTC and does not match 07:00 UTC. The zoneless 08:00, taken in
    // the session's +01:00, is 07:00 UTC, so 'b' is chosen. sysdate, 14:30 at +01:00, equals 13:30
    // +00:00. The last case compares two texts character by character, so they differ.
    struct Case
    {
        const char* decode;
        const char* value;
    } const cases[] = {
        {"decode(TIMESTAMP '2024-03-05 09:00:00 +01:00', TIMESTAMP '2024-03-05 08:00:00 +00:00', 'same', 'other')",
         "same"},
        {"decode(TIMESTAMP '2024-03-05 08:00:00 +01:00', TIMESTAMP '2024-03-05 08:00:00 +00:00', 'same', 'other')",
         "other"},
        {"decode(TIMESTAMP '2024-03-05 08:00:00 +01:00', TIMESTAMP '2024-03-05 08:00:00 +01:00', 'same', 'other')",
         "same"},
        {"decode(TIMESTAMP '2024-03-05 07:00:00 +00:00', TIMESTAMP '2024-03-05 01:00:00 -05:00', 'a', "
         "TIMESTAMP '2024-03-05 08:00:00', 'b', 'none')",
         "b"},
        {"decode(TIMESTAMP '2024-03-05 13:30:00 +00:00', sysdate, 'now', 'other')", "now"},
        {"decode(sysdate, TIMESTAMP '2024-03-05 14:30:00 +01:00', 'now', 'other')", "now"},
        {"decode(sysdate, sysdate + 1, 'tomorrow', sysdate, 'today')", "today"},
        {"decode('2024-03-05 08:00:00.000000 +01:00', '2024-03-05 07:00:00.000000 +00:00', 'same', 'other')", "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decode);
        EXPECT_EQ(scalar(scott, QStringLiteral("select %1 from dual").arg(QLatin1String(c.decode))),
                  QLatin1String(c.value));
    }
    // EARLY_CET's 08:30 +01:00 is 07:30 UTC, which is 09:30 +02:00, so its row decodes to 'due'.
    EXPECT_EQ(column(QStringLiteral("select decode(NEXT_RUN_DATE, TIMESTAMP '2024-03-05 09:30:00 +02:00', 'due', "
                                    "'later') from USER_SCHEDULER_JOBS where JOB_NAME = 'EARLY_CET'")),
              QStringList{QStringLiteral("due")});
}

// In PL/SQL as in SQL: a value computed from texts is a text, whatever it looks like; one computed from a
// date-time is a date-time.
TEST_F(ValueTypesTest, APlSqlValueIsOfTheTypeItCameFrom)
{
    struct Case
    {
        const char* assignment;
        const char* comments; // of 'a' || V
    } const cases[] = {
        {"V := nvl(W, 'x')", "a2024-03-05 14:30:00"},
        {"V := coalesce(W, 'x')", "a2024-03-05 14:30:00"},
        {"V := decode(1, 1, W)", "a2024-03-05 14:30:00"},
        {"V := nvl(I, 'x')", "a+000000001 00:00:00.000000"},
        {"V := nvl(to_char(sysdate, 'YYYY-MM-DD HH24:MI:SS'), 'x')", "a2024-03-05 14:30:00"},
        {"V := nvl(D, sysdate)", "a05-MAR-24"},
        {"V := nvl(D + 1, sysdate)", "a06-MAR-24"},
        {"V := sysdate", "a05-MAR-24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        const QString block = QStringLiteral("declare W varchar2(40) := '2024-03-05 14:30:00'; I varchar2(40) := "
                                             "'+000000001 00:00:00.000000'; D date := sysdate; V varchar2(40);\n"
                                             "begin %1; DBMS_SCHEDULER.SET_ATTRIBUTE('LATE_UTC', 'comments', 'a' || "
                                             "V); end;")
                                  .arg(QLatin1String(c.assignment));
        // ASSERT ends the test at the first block that reports anything, so a COMMENTS value left
        // by an earlier case is never compared.
        ASSERT_EQ(execRaw(scott, block), QString());
        // Every case overwrites the same job's comments, so the order of the cases does not
        // matter.
        EXPECT_EQ(column(QStringLiteral("select COMMENTS from USER_SCHEDULER_JOBS where JOB_NAME = 'LATE_UTC'")),
                  QStringList{QLatin1String(c.comments)});
    }
}

// Oracle compares TIMESTAMP WITH TIME ZONE values as moments; a DATE or TIMESTAMP beside one is taken in the
// session's zone. 08:00 +01:00 is before 08:00 +00:00.
TEST_F(ValueTypesTest, TimeStampsWithZonesCompareAsMoments)
{
    struct Case
    {
        const char* condition;
        bool holds;
    };
    // Worked cases: 23:30 -05:00 is 04:30 UTC on the 6th, which is later than 05:00 +01:00, or
    // 04:00 UTC. The between bounds are 07:30 and 08:00 UTC, inclusive. The zoneless 08:00 in the
    // +01:00 session is 07:00 UTC. DATE '2024-03-05' + 8.5 / 24 is 08:30 in the session, which is
    // 07:30 UTC.
    const Case cases[] = {
        {"TIMESTAMP '2024-03-05 08:00:00 +01:00' < TIMESTAMP '2024-03-05 08:00:00 +00:00'", true},
        {"TIMESTAMP '2024-03-05 08:00:00 +00:00' < TIMESTAMP '2024-03-05 08:00:00 +01:00'", false},
        {"TIMESTAMP '2024-03-05 09:00:00 +01:00' = TIMESTAMP '2024-03-05 08:00:00 +00:00'", true},
        {"TIMESTAMP '2024-03-05 09:00:00 +01:00' <> TIMESTAMP '2024-03-05 08:00:00 +00:00'", false},
        {"TIMESTAMP '2024-03-05 23:30:00 -05:00' > TIMESTAMP '2024-03-06 05:00:00 +01:00'", true},
        {"TIMESTAMP '2024-03-05 08:00:00 +00:00' between TIMESTAMP '2024-03-05 08:30:00 +01:00' and "
         "TIMESTAMP '2024-03-05 09:00:00 +01:00'",
         true},
        {"TIMESTAMP '2024-03-05 07:00:00 +00:00' = TIMESTAMP '2024-03-05 08:00:00'", true},
        {"TIMESTAMP '2024-03-05 08:00:00 +00:00' > DATE '2024-03-05' + 8.5 / 24", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // Selecting count(*) from dual gives 1 when the condition holds and 0 when it does not.
        EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from dual where %1").arg(QLatin1String(c.condition))),
                  c.holds ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

TEST_F(ValueTypesTest, JobsInDifferentZonesAreChosenAndListedByTheMomentOfTheirNextRun)
{
    struct Case
    {
        const char* select;
        QStringList values;
    };
    // Ordering puts EARLY_CET (07:30 UTC) before LATE_UTC (08:00 UTC), with the null last when
    // ascending and first when descending. Where a second column is selected, column() reads only
    // JOB_NAME. min, max, greatest and least all choose by moment, yet return the chosen value in
    // its own zone: 08:00 +01:00 is 07:00 UTC, so greatest returns 07:30 +00:00.
    const Case cases[] = {
        {"select JOB_NAME from USER_SCHEDULER_JOBS where NEXT_RUN_DATE is not null order by NEXT_RUN_DATE",
         {"EARLY_CET", "LATE_UTC"}},
        {"select JOB_NAME, NEXT_RUN_DATE from USER_SCHEDULER_JOBS order by NEXT_RUN_DATE",
         {"EARLY_CET", "LATE_UTC", "NEVER"}},
        {"select JOB_NAME, NEXT_RUN_DATE from USER_SCHEDULER_JOBS order by NEXT_RUN_DATE desc",
         {"NEVER", "LATE_UTC", "EARLY_CET"}},
        {"select JOB_NAME from USER_SCHEDULER_JOBS where NEXT_RUN_DATE < TIMESTAMP '2024-03-05 07:45:00 +00:00'",
         {"EARLY_CET"}},
        {"select JOB_NAME from USER_SCHEDULER_JOBS where NEXT_RUN_DATE >= TIMESTAMP '2024-03-05 08:00:00 +00:00'",
         {"LATE_UTC"}},
        {"select JOB_NAME from USER_SCHEDULER_JOBS where NEXT_RUN_DATE = TIMESTAMP '2024-03-05 09:00:00 +01:00'",
         {"LATE_UTC"}},
        {"select to_char(min(NEXT_RUN_DATE), 'HH24:MI TZH:TZM') from USER_SCHEDULER_JOBS", {"08:30 +01:00"}},
        {"select to_char(max(NEXT_RUN_DATE), 'HH24:MI TZH:TZM') from USER_SCHEDULER_JOBS", {"08:00 +00:00"}},
        {"select to_char(greatest(TIMESTAMP '2024-03-05 08:00:00 +01:00', TIMESTAMP '2024-03-05 07:30:00 +00:00'), "
         "'HH24:MI TZH:TZM') from dual",
         {"07:30 +00:00"}},
        {"select to_char(least(TIMESTAMP '2024-03-05 08:00:00 +01:00', TIMESTAMP '2024-03-05 07:30:00 +00:00'), "
         "'HH24:MI TZH:TZM') from dual",
         {"08:00 +01:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(column(QLatin1String(c.select)), c.values);
    }
    // A bound DATE is in the session's zone (+01:00): 08:15 to 09:05 there holds both moments, though
    // LATE_UTC's wall time is before the first.
    const QVector<QPair<QString, QVariant>> range = {{QStringLiteral("S"), kalyx::encodeDateTime(2024, 3, 5, 8, 15, 0)},
                                                     {QStringLiteral("E"), kalyx::encodeDateTime(2024, 3, 5, 9, 5, 0)}};
    // The bounds 08:15 and 09:05 at +01:00 are 07:15 and 08:05 UTC, so both 07:30 and 08:00 UTC
    // fall inside.
    EXPECT_EQ(column(QStringLiteral("select JOB_NAME from USER_SCHEDULER_JOBS where NEXT_RUN_DATE between :S and "
                                    ":E order by JOB_NAME"),
                     range),
              (QStringList{"EARLY_CET", "LATE_UTC"}));
    // A text bound compares as the text it is.
    EXPECT_EQ(column(QStringLiteral("select JOB_NAME from USER_SCHEDULER_JOBS where NEXT_RUN_DATE > :S"),
                     {{QStringLiteral("S"), QStringLiteral("2024-03-05 08:10")}}),
              (QStringList{"EARLY_CET"}));
}

// The scheduler runs the jobs that are due in the order of the moments they fall due.
TEST_F(ValueTypesTest, TheSchedulerRunsTheJobDueFirstFirst)
{
    // A_UTC starts at 16:00 UTC, and B_CET at 16:30 +01:00, which is 15:30 UTC. So B_CET falls due
    // first even though its wall time is later.
    for (const char* block :
         {"BEGIN DBMS_SCHEDULER.CREATE_JOB('A_UTC', 'PLSQL_BLOCK', 'null;', start_date => "
          "TO_TIMESTAMP_TZ('2024-03-05 16:00:00 +00:00', 'YYYY-MM-DD HH24:MI:SS TZH:TZM'), enabled => TRUE); END;",
          "BEGIN DBMS_SCHEDULER.CREATE_JOB('B_CET', 'PLSQL_BLOCK', 'null;', start_date => "
          "TO_TIMESTAMP_TZ('2024-03-05 16:30:00 +01:00', 'YYYY-MM-DD HH24:MI:SS TZH:TZM'), enabled => TRUE); END;"})
        ASSERT_EQ(execRaw(scott, QLatin1String(block)), QString());
    // 18:00 +01:00 is 17:00 UTC, after both start moments. The test expects run details for both
    // jobs afterwards, with LOG_ID order giving the order of their moments.
    server->setClock(QDateTime(QDate(2024, 3, 5), QTime(18, 0), QTimeZone(3600)));
    EXPECT_EQ(column(QStringLiteral("select JOB_NAME from USER_SCHEDULER_JOB_RUN_DETAILS where JOB_NAME in "
                                    "('A_UTC', 'B_CET') order by LOG_ID")),
              (QStringList{"B_CET", "A_UTC"}));
}
