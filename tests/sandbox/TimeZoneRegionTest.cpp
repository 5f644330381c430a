#include "SandboxFixture.h"

// Time stamps in time-zone regions (Europe/Prague, America/New_York...) with the daylight-saving rules of the
// system's time-zone database, and schedules that follow them.
class TimeZoneRegionTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }

    // The text of an expression, or the server's error.
    QString value(const QString& expression)
    {
        try {
            return scalar(scott, QStringLiteral("select %1 from dual").arg(expression));
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
    }

    static QString tstz(const char* text, const char* mask = "DD.MM.YYYY HH24:MI:SS.FF TZR")
    {
        return QStringLiteral("to_timestamp_tz('%1', '%2')").arg(QLatin1String(text), QLatin1String(mask));
    }

    QString column(const QString& view, const QString& nameColumn, const char* name, const char* expression)
    {
        return scalar(scott, QStringLiteral("select %1 from %2 where %3 = '%4'")
                                 .arg(QLatin1String(expression), view, nameColumn, QLatin1String(name)));
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(TimeZoneRegionTest, TextsOfRegionsAndOffsetsInWinterSummerAndAtTheChanges)
{
    struct Case
    {
        const char* text;
        const char* inMask;
        const char* expected; // as 'DD.MM.YYYY HH24:MI:SS.FF3 TZR|TZD|TZH:TZM', or the error
    };
    const char* plain = "DD.MM.YYYY HH24:MI:SS.FF TZR";
    const Case cases[] = {
        {"15.01.2024 08:00:00.5 Europe/Prague", plain, "15.01.2024 08:00:00.500 EUROPE/PRAGUE|CET|+01:00"},
        {"15.07.2024 08:00:00 Europe/Prague", plain, "15.07.2024 08:00:00.000 EUROPE/PRAGUE|CEST|+02:00"},
        {"15.01.2024 08:00:00 America/New_York", plain, "15.01.2024 08:00:00.000 AMERICA/NEW_YORK|EST|-05:00"},
        {"15.07.2024 08:00:00.123456 america/new_york", plain, "15.07.2024 08:00:00.123 AMERICA/NEW_YORK|EDT|-04:00"},
        {"15.07.2024 23:59:59 UTC", plain, "15.07.2024 23:59:59.000 UTC|UTC|+00:00"},
        // An offset has no abbreviation; TZR gives the offset.
        {"15.07.2024 05:05:05.123456 +05:45", plain, "15.07.2024 05:05:05.123 +05:45||+05:45"},
        {"15.07.2024 05:05:05 -09:30", "DD.MM.YYYY HH24:MI:SS TZH:TZM", "15.07.2024 05:05:05.000 -09:30||-09:30"},
        // The last minute before the clocks go forward, and the first after.
        {"31.03.2024 01:59:59 Europe/Prague", plain, "31.03.2024 01:59:59.000 EUROPE/PRAGUE|CET|+01:00"},
        {"31.03.2024 03:00:00 Europe/Prague", plain, "31.03.2024 03:00:00.000 EUROPE/PRAGUE|CEST|+02:00"},
        // A wall time the clocks skip does not exist.
        {"31.03.2024 02:30:00 Europe/Prague", plain, "ORA-01878: specified field not found in datetime or interval"},
        {"10.03.2024 02:30:00 America/New_York", plain, "ORA-01878: specified field not found in datetime or interval"},
        // A wall time the clocks pass twice is standard time, unless the abbreviation names the other pass.
        {"27.10.2024 02:30:00 Europe/Prague", plain, "27.10.2024 02:30:00.000 EUROPE/PRAGUE|CET|+01:00"},
        {"27.10.2024 02:30:00 Europe/Prague CEST", "DD.MM.YYYY HH24:MI:SS TZR TZD",
         "27.10.2024 02:30:00.000 EUROPE/PRAGUE|CEST|+02:00"},
        {"03.11.2024 01:30:00 America/New_York EDT", "DD.MM.YYYY HH24:MI:SS TZR TZD",
         "03.11.2024 01:30:00.000 AMERICA/NEW_YORK|EDT|-04:00"},
        {"15.01.2024 08:00:00 Europe/Prague CEST", "DD.MM.YYYY HH24:MI:SS TZR TZD", "ORA-01857: not a valid time zone"},
        // Abbreviations spelled as offsets keep their sign, as the dictionary writes them.
        {"25.12.2030 10:00:00 Australia/Lord_Howe +11", "DD.MM.YYYY HH24:MI:SS TZR TZD",
         "25.12.2030 10:00:00.000 AUSTRALIA/LORD_HOWE|+11|+11:00"},
        {"15.07.2030 10:00:00 Asia/Kathmandu +0545", "DD.MM.YYYY HH24:MI:SS TZR TZD",
         "15.07.2030 10:00:00.000 ASIA/KATHMANDU|+0545|+05:45"},
        {"15.01.2024 08:00:00 Europe/Atlantis", plain, "ORA-01882: timezone region not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            value(
                QStringLiteral("to_char(%1, 'DD.MM.YYYY HH24:MI:SS.FF3 TZR|TZD|TZH:TZM')").arg(tstz(c.text, c.inMask))),
            QLatin1String(c.expected))
            << c.text;
}

TEST_F(TimeZoneRegionTest, TextsComeBackByteForByte)
{
    struct Case
    {
        const char* mask;
        const char* text;
    };
    const Case cases[] = {
        {"DD.MM.YYYY HH24:MI:SS.FF TZR", "06.03.2024 09:00:00.500000 EUROPE/PRAGUE"},
        {"DD.MM.YYYY HH24:MI:SS.FF TZR", "06.07.2024 09:00:00.000001 AMERICA/NEW_YORK"},
        {"DD.MM.YYYY HH24:MI:SS.FF TZR", "27.10.2024 02:30:00.000000 EUROPE/PRAGUE"},
        {"DD.MM.YYYY HH24:MI:SS.FF TZR", "01.01.2025 00:00:00.000000 UTC"},
        {"DD.MM.YYYY HH24:MI:SS.FF TZR", "05.05.2024 05:05:05.123456 +05:45"},
        {"DD.MM.YYYY HH24:MI:SS.FF TZR", "05.05.2024 05:05:05.123456 -09:30"},
        {"DD.MM.YYYY HH24:MI:SS.FF TZH:TZM", "05.05.2024 05:05:05.123456 +14:00"},
        {"DD.MM.YYYY HH24:MI:SS.FF TZH:TZM", "31.12.1850 23:59:59.999999 -03:30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(QStringLiteral("to_char(%1, '%2')").arg(tstz(c.text, c.mask), QLatin1String(c.mask))),
                  QLatin1String(c.text))
            << c.mask;
    // A value stored in a region is read back in it, also through the default format.
    EXPECT_EQ(value(tstz("15.01.2024 08:00:00.25 Europe/Prague")),
              QStringLiteral("15-JAN-24 08.00.00.250000 AM EUROPE/PRAGUE"));
}

TEST_F(TimeZoneRegionTest, MomentsArithmeticAndConversions)
{
    const QString pragueWinter = tstz("15.01.2024 08:00:00 Europe/Prague");
    const QString beforeChange = tstz("30.03.2024 12:00:00 Europe/Prague");
    struct Case
    {
        QString expression;
        const char* expected;
    };
    const Case cases[] = {
        // Differences are between moments: 08:00 in Prague in winter is 07:00 UTC.
        {pragueWinter + QStringLiteral(" - ") + tstz("15.01.2024 07:00:00 +00:00"), "+000000000 00:00:00.000000"},
        {tstz("15.07.2024 08:00:00 Europe/Prague") + QStringLiteral(" - ") + tstz("15.07.2024 08:00:00 +01:00"),
         "-000000000 01:00:00.000000"},
        // An interval is added in UTC: a day later across the change is 13:00 summer time.
        {QStringLiteral("to_char(%1 + numtodsinterval(1, 'DAY'), 'DD.MM.YYYY HH24:MI TZR TZD')").arg(beforeChange),
         "31.03.2024 13:00 EUROPE/PRAGUE CEST"},
        // A number of days gives a DATE of the wall time; a cast keeps the wall time.
        {QStringLiteral("to_char(%1 + 1, 'DD.MM.YYYY HH24:MI:SS')").arg(beforeChange), "31.03.2024 12:00:00"},
        {QStringLiteral("to_char(cast(%1 as date), 'DD.MM.YYYY HH24:MI:SS')").arg(pragueWinter), "15.01.2024 08:00:00"},
        {QStringLiteral("extract(hour from %1)").arg(pragueWinter), "8"},
        {QStringLiteral("extract(timezone_hour from %1)").arg(tstz("15.07.2024 08:00:00 America/New_York")), "-4"},
        {QStringLiteral("extract(timezone_region from %1)").arg(pragueWinter), "EUROPE/PRAGUE"},
        {QStringLiteral("extract(timezone_abbr from %1)").arg(pragueWinter), "CET"},
        // AT TIME ZONE moves the moment into another zone.
        {QStringLiteral("to_char(%1 at time zone 'America/New_York', 'DD.MM.YYYY HH24:MI TZR TZD')").arg(pragueWinter),
         "15.01.2024 02:00 AMERICA/NEW_YORK EST"},
        {QStringLiteral("to_char(%1 at time zone '-09:30', 'DD.MM.YYYY HH24:MI TZR')").arg(pragueWinter),
         "14.01.2024 21:30 -09:30"},
        {QStringLiteral("to_char(%1 at time zone sessiontimezone, 'DD.MM.YYYY HH24:MI TZR')")
             .arg(tstz("15.07.2024 08:00:00 Europe/Prague")),
         "15.07.2024 07:00 +01:00"},
        {QStringLiteral("to_char(%1 at time zone 'UTC', 'HH24:MI TZR')").arg(pragueWinter), "07:00 UTC"},
        {QStringLiteral("to_char(%1 at time zone 'Mars/Olympus', 'HH24:MI')").arg(pragueWinter),
         "ORA-01882: timezone region not found"},
        // The same moment in two regions.
        {QStringLiteral("case when %1 - %2 = numtodsinterval(0, 'SECOND') then 'same' end")
             .arg(pragueWinter, tstz("15.01.2024 02:00:00 America/New_York")),
         "same"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.expression), QLatin1String(c.expected)) << c.expression.toStdString();
}

// Time stamp literals that name their zone, and day-to-second interval literals, as a DBA writes them.
TEST_F(TimeZoneRegionTest, LiteralsWithAZoneAndIntervalLiterals)
{
    const char* shown = "'DD.MM.YYYY HH24:MI:SS.FF3 TZR|TZD|TZH:TZM'";
    struct Case
    {
        const char* expression;
        const char* expected; // as shown, or the error
    };
    const Case cases[] = {
        {"TIMESTAMP '2030-01-01 09:00:00 UTC'", "01.01.2030 09:00:00.000 UTC|UTC|+00:00"},
        {"TIMESTAMP '2030-07-01 09:00:00.5 Europe/Prague'", "01.07.2030 09:00:00.500 EUROPE/PRAGUE|CEST|+02:00"},
        {"TIMESTAMP '2024-10-27 02:30:00 Europe/Prague CEST'", "27.10.2024 02:30:00.000 EUROPE/PRAGUE|CEST|+02:00"},
        {"TIMESTAMP '2030-01-01 09:00:00.123456789 -12:00'", "01.01.2030 09:00:00.123 -12:00||-12:00"},
        // An abbreviation that is an offset's digits keeps its sign.
        {"to_timestamp_tz('16.02.2030 23:30:00 America/Sao_Paulo -03', 'DD.MM.YYYY HH24:MI:SS TZR TZD')",
         "16.02.2030 23:30:00.000 AMERICA/SAO_PAULO|-03|-03:00"},
        // A TIMESTAMP's wall time taken in a zone.
        {"FROM_TZ(TIMESTAMP '2030-07-01 09:00:00.25', 'Europe/Prague')",
         "01.07.2030 09:00:00.250 EUROPE/PRAGUE|CEST|+02:00"},
        {"FROM_TZ(CAST(TO_DATE('2030-01-01 10:00', 'YYYY-MM-DD HH24:MI') AS TIMESTAMP), '-03:30')",
         "01.01.2030 10:00:00.000 -03:30||-03:30"},
        {"FROM_TZ(TIMESTAMP '2024-03-31 02:30:00', 'Europe/Prague')",
         "ORA-01878: specified field not found in datetime or interval"},
        {"FROM_TZ(SYSDATE, 'UTC')", "ORA-00932: inconsistent datatypes: expected TIMESTAMP got DATE"},
        {"TIMESTAMP '2030-01-01 09:00:00 UTC' + INTERVAL '90' MINUTE", "01.01.2030 10:30:00.000 UTC|UTC|+00:00"},
        {"TIMESTAMP '2030-01-01 09:00:00 UTC' - INTERVAL '2' HOUR", "01.01.2030 07:00:00.000 UTC|UTC|+00:00"},
        {"TIMESTAMP '2030-01-01 09:00:00 UTC' + INTERVAL '1 02:03:04.5' DAY TO SECOND",
         "02.01.2030 11:03:04.500 UTC|UTC|+00:00"},
        {"TIMESTAMP '2030-01-01 09:00:00 UTC' + INTERVAL '300' DAY(3)", "28.10.2030 09:00:00.000 UTC|UTC|+00:00"},
        // The leading field holds two digits unless the literal says more.
        {"TIMESTAMP '2030-01-01 09:00:00 UTC' + INTERVAL '300' DAY",
         "ORA-01873: the leading precision of the interval is too small"},
        {"TIMESTAMP '2030-01-01 09:00:00 UTC' + INTERVAL '1 25:00:00' DAY TO SECOND",
         "ORA-01867: the interval is invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(QStringLiteral("to_char(%1, %2)").arg(QLatin1String(c.expression), QLatin1String(shown))),
                  QLatin1String(c.expected))
            << c.expression;
    // Without a zone the literal is a TIMESTAMP, which has none to show.
    EXPECT_EQ(value(QStringLiteral("to_char(TIMESTAMP '2030-01-01 09:00:00', 'TZR')")),
              QStringLiteral("ORA-01821: date format not recognized"));
}

// Daily at 08:00 local time, from a start date in January: the next run keeps 08:00 on both sides of a change
// of the clocks.
TEST_F(TimeZoneRegionTest, NextRunsKeepTheirLocalHourAcrossTheChanges)
{
    struct Case
    {
        const char* region;
        QDateTime clock; // server zone +01:00
        const char* next;
        const char* nextUtc;
    };
    const QTimeZone serverZone(3600);
    const Case cases[] = {
        {"Europe/Prague", QDateTime(QDate(2024, 3, 30), QTime(12, 0), serverZone),
         "31.03.2024 08:00:00.000000 EUROPE/PRAGUE", "31.03.2024 06:00"},
        {"Europe/Prague", QDateTime(QDate(2024, 7, 15), QTime(12, 0), serverZone),
         "16.07.2024 08:00:00.000000 EUROPE/PRAGUE", "16.07.2024 06:00"},
        {"Europe/Prague", QDateTime(QDate(2024, 10, 26), QTime(12, 0), serverZone),
         "27.10.2024 08:00:00.000000 EUROPE/PRAGUE", "27.10.2024 07:00"},
        {"America/New_York", QDateTime(QDate(2024, 3, 9), QTime(20, 0), serverZone),
         "10.03.2024 08:00:00.000000 AMERICA/NEW_YORK", "10.03.2024 12:00"},
        {"America/New_York", QDateTime(QDate(2024, 11, 2), QTime(20, 0), serverZone),
         "03.11.2024 08:00:00.000000 AMERICA/NEW_YORK", "03.11.2024 13:00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        server->setClock(c.clock);
        const QString job = QStringLiteral("J_LOCAL%1").arg(++n);
        ASSERT_EQ(execRaw(scott, QStringLiteral("BEGIN sys.dbms_scheduler.create_job(job_name => '%1', job_type => "
                                                "'PLSQL_BLOCK', job_action => 'begin null; end;', start_date => "
                                                "to_timestamp_tz('08.01.2024 08:00:00 %2', 'DD.MM.YYYY HH24:MI:SS "
                                                "TZR'), repeat_interval => 'FREQ=DAILY', enabled => true); END;")
                                     .arg(job, QLatin1String(c.region))),
                  QString());
        const QByteArray name = job.toLatin1();
        EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), name.constData(),
                         "to_char(NEXT_RUN_DATE, 'DD.MM.YYYY HH24:MI:SS.FF TZR')"),
                  QLatin1String(c.next))
            << c.region << " " << c.next;
        EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), name.constData(),
                         "to_char(NEXT_RUN_DATE at time zone 'UTC', 'DD.MM.YYYY HH24:MI')"),
                  QLatin1String(c.nextUtc))
            << c.region << " " << c.next;
        EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), name.constData(),
                         "to_char(START_DATE, 'DD.MM.YYYY HH24:MI:SS TZR')"),
                  QStringLiteral("08.01.2024 08:00:00 ") + QString::fromLatin1(c.region).toUpper());
    }
}

TEST_F(TimeZoneRegionTest, RunsAcrossTheChangeStayAtTheLocalHour)
{
    server->setClock(QDateTime(QDate(2024, 3, 30), QTime(12, 0), QTimeZone(3600)));
    ASSERT_EQ(execRaw(scott, QStringLiteral("BEGIN sys.dbms_scheduler.create_schedule(schedule_name => 'S_MORNING', "
                                            "start_date => to_timestamp_tz('01.03.2024 08:00:00 Europe/Prague', "
                                            "'DD.MM.YYYY HH24:MI:SS TZR'), repeat_interval => "
                                            "'FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0'); "
                                            "sys.dbms_scheduler.create_job(job_name => 'J_MORNING', job_type => "
                                            "'PLSQL_BLOCK', job_action => 'begin null; end;', schedule_name => "
                                            "'S_MORNING', enabled => true, auto_drop => false); END;")),
              QString());
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_SCHEDULES"), QStringLiteral("SCHEDULE_NAME"), "S_MORNING",
                     "to_char(START_DATE, 'DD.MM.YYYY HH24:MI:SS TZR TZD')"),
              QStringLiteral("01.03.2024 08:00:00 EUROPE/PRAGUE CET"));
    // Two days pass: the runs happen at 08:00 in Prague, the second one an hour earlier in UTC.
    server->advanceClock(2 * 86400);
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), "J_MORNING", "RUN_COUNT"),
              QStringLiteral("2"));
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), "J_MORNING",
                     "to_char(LAST_START_DATE, 'DD.MM.YYYY HH24:MI TZR TZD') || ' = ' || to_char(LAST_START_DATE at "
                     "time zone 'UTC', 'HH24:MI TZR')"),
              QStringLiteral("01.04.2024 08:00 EUROPE/PRAGUE CEST = 06:00 UTC"));
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), "J_MORNING",
                     "to_char(NEXT_RUN_DATE, 'DD.MM.YYYY HH24:MI TZR TZD')"),
              QStringLiteral("02.04.2024 08:00 EUROPE/PRAGUE CEST"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOB_RUN_DETAILS where JOB_NAME = "
                                           "'J_MORNING'")),
              QStringLiteral("2"));
}

TEST_F(TimeZoneRegionTest, CalendarEvaluationFromARegionStart)
{
    auto next = [&](const char* after) {
        const QString error = execRaw(
            scott, QStringLiteral("DECLARE\n  n TIMESTAMP WITH TIME ZONE;\nBEGIN\n  "
                                  "sys.dbms_scheduler.evaluate_calendar_string('FREQ=DAILY;BYHOUR=8;BYMINUTE=0;"
                                  "BYSECOND=0', to_timestamp_tz('01.01.2024 08:00:00 Europe/Prague', 'dd.mm.yyyy "
                                  "hh24:mi:ss tzr'), %1, n);\n  sys.dbms_application_info.set_client_info("
                                  "to_char(n, 'dd.mm.yyyy hh24:mi tzr tzd'));\nEND;")
                       .arg(QLatin1String(after)));
        return error.isEmpty() ? scalar(scott, QStringLiteral("select sys_context('USERENV', 'CLIENT_INFO') from dual"))
                               : error;
    };
    EXPECT_EQ(next("to_timestamp_tz('30.03.2024 09:00:00 Europe/Prague', 'dd.mm.yyyy hh24:mi:ss tzr')"),
              QStringLiteral("31.03.2024 08:00 EUROPE/PRAGUE CEST"));
    // A moment given in another zone is the same moment in Prague: 07:30 UTC in summer is 09:30 there.
    EXPECT_EQ(next("to_timestamp_tz('15.07.2024 07:30:00 UTC', 'dd.mm.yyyy hh24:mi:ss tzr')"),
              QStringLiteral("16.07.2024 08:00 EUROPE/PRAGUE CEST"));
    // From now (05.03.2024 14:30 +01:00).
    EXPECT_EQ(next("null"), QStringLiteral("06.03.2024 08:00 EUROPE/PRAGUE CET"));
}

TEST_F(TimeZoneRegionTest, OneOffSchedulesAndOneOffJobsKeepTheirDates)
{
    // A schedule without a repeat interval, given as null or left out, is a one-off at its start.
    ASSERT_EQ(execRaw(scott, QStringLiteral("BEGIN sys.dbms_scheduler.create_schedule(schedule_name => 'S_ONE', "
                                            "start_date => to_timestamp_tz('07.03.2024 06:00:00.250000 "
                                            "America/New_York', 'DD.MM.YYYY HH24:MI:SS.FF TZR'), repeat_interval => "
                                            "null, comments => 'once'); sys.dbms_scheduler.create_schedule("
                                            "schedule_name => 'S_TWO', start_date => systimestamp + 1); END;")),
              QString());
    // The schedule list's own statement lists them.
    auto listed =
        open(scott, QStringLiteral("select SCHEDULE_NAME, SCHEDULE_TYPE, REPEAT_INTERVAL, to_char(START_DATE, "
                                   "'DD.MM.YYYY HH24:MI:SS.FF TZR') S from ALL_SCHEDULER_SCHEDULES where "
                                   "SCHEDULE_TYPE= 'CALENDAR' or SCHEDULE_TYPE= 'ONCE' order by "
                                   "SCHEDULE_NAME"));
    QStringList rows;
    for (; !listed->Eof(); listed->Next())
        rows << listed->FieldByName(QStringLiteral("SCHEDULE_NAME")).AsString() + QLatin1Char(' ') +
                    listed->FieldByName(QStringLiteral("SCHEDULE_TYPE")).AsString() + QLatin1Char(' ') +
                    (listed->FieldByName(QStringLiteral("REPEAT_INTERVAL")).IsNull() ? QStringLiteral("null")
                                                                                     : QStringLiteral("set")) +
                    QLatin1Char(' ') + listed->FieldByName(QStringLiteral("S")).AsString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("S_ONE ONCE null 07.03.2024 06:00:00.250000 AMERICA/NEW_YORK"),
                                 QStringLiteral("S_TWO ONCE null 06.03.2024 14:30:00.000000 +01:00")}));
    // A job on it runs once, at the start.
    ASSERT_EQ(execRaw(scott, QStringLiteral("BEGIN sys.dbms_scheduler.create_job(job_name => 'J_ONE', job_type => "
                                            "'PLSQL_BLOCK', job_action => 'begin null; end;', schedule_name => "
                                            "'S_ONE', enabled => true); END;")),
              QString());
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), "J_ONE",
                     "to_char(NEXT_RUN_DATE, 'DD.MM.YYYY HH24:MI:SS.FF TZR')"),
              QStringLiteral("07.03.2024 06:00:00.250000 AMERICA/NEW_YORK"));

    // A one-off job keeps an end date it is given; a job with only an end date keeps it.
    ASSERT_EQ(execRaw(scott, QStringLiteral("BEGIN sys.dbms_scheduler.create_job(job_name => 'J_AT', job_type => "
                                            "'PLSQL_BLOCK', job_action => 'begin null; end;', start_date => "
                                            "to_timestamp_tz('08.03.2024 10:00:00 Europe/Prague', 'DD.MM.YYYY "
                                            "HH24:MI:SS TZR')); sys.dbms_scheduler.set_attribute('J_AT', 'end_date', "
                                            "to_timestamp_tz('09.03.2024 10:00:00.5 +05:45', 'DD.MM.YYYY "
                                            "HH24:MI:SS.FF TZH:TZM')); sys.dbms_scheduler.create_job(job_name => "
                                            "'J_UNTIL', job_type => 'PLSQL_BLOCK', job_action => 'begin null; end;', "
                                            "end_date => to_timestamp_tz('09.03.2024 10:00:00 Europe/Prague', "
                                            "'DD.MM.YYYY HH24:MI:SS TZR')); END;")),
              QString());
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), "J_AT",
                     "SCHEDULE_TYPE || ' ' || to_char(START_DATE, 'DD.MM.YYYY HH24:MI TZR') || ' ' || "
                     "to_char(END_DATE, 'DD.MM.YYYY HH24:MI:SS.FF1 TZR')"),
              QStringLiteral("ONCE 08.03.2024 10:00 EUROPE/PRAGUE 09.03.2024 10:00:00.5 +05:45"));
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_JOBS"), QStringLiteral("JOB_NAME"), "J_UNTIL",
                     "nvl(to_char(START_DATE), 'no start') || ' ' || to_char(END_DATE, 'DD.MM.YYYY HH24:MI TZR')"),
              QStringLiteral("no start 09.03.2024 10:00 EUROPE/PRAGUE"));
}

TEST_F(TimeZoneRegionTest, TheDemoHoldsAScheduleAndAJobInRegions)
{
    // The clock stands at 05.03.2024 14:30 +01:00: 08:30 in New York.
    const auto demo = makeServer(12, false, true);
    TSQLConnection* c = connect(demo, QStringLiteral("scott"), QStringLiteral("tiger"));
    EXPECT_EQ(scalar(c, QStringLiteral("select SCHEDULE_TYPE || ' ' || REPEAT_INTERVAL || ' ' || to_char(START_DATE, "
                                       "'DD.MM.YYYY HH24:MI:SS.FF TZR') from USER_SCHEDULER_SCHEDULES where "
                                       "SCHEDULE_NAME = 'S_PRAGUE_MORNING'")),
              QStringLiteral("CALENDAR FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0 05.03.2024 08:00:00.000000 "
                             "EUROPE/PRAGUE"));
    EXPECT_EQ(scalar(c, QStringLiteral("select STATE || ' ' || to_char(START_DATE, 'DD.MM.YYYY HH24:MI TZR') || ' ' || "
                                       "to_char(NEXT_RUN_DATE, 'DD.MM.YYYY HH24:MI TZR TZD') from USER_SCHEDULER_JOBS "
                                       "where JOB_NAME = 'J_NY_MORNING'")),
              QStringLiteral("SCHEDULED 05.03.2024 08:00 AMERICA/NEW_YORK 06.03.2024 08:00 AMERICA/NEW_YORK EST"));
}

TEST_F(TimeZoneRegionTest, SeededDatesInARegionKeepIt)
{
    server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_SEEDED"),
                        {{QStringLiteral("START_DATE"),
                          QDateTime(QDate(2024, 7, 1), QTime(8, 0), QTimeZone(QByteArrayLiteral("America/New_York")))},
                         {QStringLiteral("END_DATE"), QDateTime(QDate(2024, 12, 1), QTime(8, 0), QTimeZone(3600))}});
    EXPECT_EQ(column(QStringLiteral("USER_SCHEDULER_SCHEDULES"), QStringLiteral("SCHEDULE_NAME"), "S_SEEDED",
                     "to_char(START_DATE, 'DD.MM.YYYY HH24:MI TZR TZD') || ' / ' || to_char(END_DATE, 'DD.MM.YYYY "
                     "HH24:MI TZR')"),
              QStringLiteral("01.07.2024 08:00 AMERICA/NEW_YORK EDT / 01.12.2024 08:00 +01:00"));
}
