#include "SandboxFixture.h"

#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/DateTime.h"

// The program's server-side evaluation of calendaring expressions, run through its own scheduler-call
// object against a sandbox: one block and one query per run time, the result back through the
// session's client information.
class CalendarEvaluationTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
        DBMSScheduler->SetSQLConnection(scott);
        DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
        DBMSScheduler->SetLogSQLOnly(false);
    }
    void TearDown() override
    {
        DBMSScheduler->SetSQLConnection(nullptr);
        SandboxFixture::TearDown();
    }

    struct Evaluation
    {
        bool ok = false;
        QStringList stamps;
        QString error;
        QString derived;
        QString object; // the name or expression argument as the call left it
        int blocks = 0; // evaluation blocks the server received
    };

    Evaluation evaluate(TEvaluateObjectType type, QString object, TDateTime start, int max)
    {
        server->clearStatementLog();
        Evaluation e;
        TArrayOfDateTime stamps;
        e.ok = DBMSScheduler->sched_Evaluate_Calendar_String(type, object, 0, max, start, stamps, e.error, e.derived,
                                                             false);
        e.object = object;
        for (TDateTime t : stamps)
            e.stamps << kalyx::dateTimeToText(t);
        for (const auto& entry : server->statementLog())
            if (entry.text.contains(QLatin1String("EVALUATE_CALENDAR_STRING")))
                ++e.blocks;
        return e;
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(CalendarEvaluationTest, ExpressionsGiveTheirRunTimesOneStepEach)
{
    struct Case
    {
        QString expression;
        TDateTime start;
        int max;
        QStringList expected;
    };
    const TDateTime mar5 = kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0);
    const std::vector<Case> cases = {
        // What the program's builder writes, blanks and trailing semicolon included.
        {QStringLiteral("FREQ=DAILY; INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"),
         mar5,
         4,
         {QStringLiteral("07.03.2024 08:30:00"), QStringLiteral("09.03.2024 08:30:00"),
          QStringLiteral("11.03.2024 08:30:00"), QStringLiteral("13.03.2024 08:30:00")}},
        // Month ends through a leap February; the time of day comes from the start.
        {QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1"),
         kalyx::encodeDateTime(2024, 1, 31, 10, 0, 0),
         3,
         {QStringLiteral("29.02.2024 10:00:00"), QStringLiteral("31.03.2024 10:00:00"),
          QStringLiteral("30.04.2024 10:00:00")}},
        {QStringLiteral("FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1;BYHOUR=18;BYMINUTE=0;BYSECOND=0"),
         mar5,
         2,
         {QStringLiteral("29.03.2024 18:00:00"), QStringLiteral("30.04.2024 18:00:00")}},
        // The limit stops the loop; 1 computes exactly one run time.
        {QStringLiteral("FREQ=MINUTELY;INTERVAL=15"), mar5, 1, {QStringLiteral("05.03.2024 14:45:00")}},
        // No run after the start: true with no run times.
        {QStringLiteral("FREQ=YEARLY;BYDATE=20240101"), mar5, 10, {}},
        // The last run of a bounded list, then nothing further.
        {QStringLiteral("FREQ=YEARLY;BYDATE=20240401,20240501"),
         mar5,
         10,
         {QStringLiteral("01.04.2024 14:30:00"), QStringLiteral("01.05.2024 14:30:00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        const Evaluation e = evaluate(teotExpression, c.expression, c.start, c.max);
        EXPECT_TRUE(e.ok);
        EXPECT_EQ(e.error, QString());
        EXPECT_EQ(e.stamps, c.expected);
        // One step per run time found, plus the step that found nothing unless the limit was reached.
        const int steps = int(c.expected.size()) + (int(c.expected.size()) < c.max ? 1 : 0);
        EXPECT_EQ(e.blocks, steps);
    }
}

TEST_F(CalendarEvaluationTest, InvalidExpressionFailsOnTheFirstBlockWithTheServersMessage)
{
    struct Case
    {
        QString expression;
        QString firstLine; // how the server's first line begins
    };
    const std::vector<Case> invalid = {
        {QStringLiteral("FREQ=DAILY;BYHOUR=25"), QStringLiteral("ORA-27")},
        {QStringLiteral("FREQ=DAILY;INTERVAL=1000"), QStringLiteral("ORA-27")},
        {QStringLiteral("BYHOUR=8"), QStringLiteral("ORA-27")},
        {QStringLiteral("FREQ=DAILY;BYHOUR=8;BYHOUR=9"), QStringLiteral("ORA-27")},
        {QStringLiteral("FREQ=DAILY;BYMINUTE='5'"), QStringLiteral("ORA-27")},
        {QStringLiteral("FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=30"), QStringLiteral("ORA-27")},
        // A named schedule as frequency must exist, as every calendar an expression refers to.
        {QStringLiteral("FREQ=FORTNIGHTLY"),
         QStringLiteral("ORA-27412: repeat interval or calendar contains invalid identifier: FORTNIGHTLY")},
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.expression.toStdString());
        const Evaluation e = evaluate(teotExpression, c.expression, kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0), 10);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.stamps.isEmpty());
        EXPECT_EQ(e.blocks, 1);
        const QStringList lines = e.error.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << e.error.toStdString();
        EXPECT_TRUE(lines[0].startsWith(c.firstLine)) << e.error.toStdString();
        EXPECT_TRUE(lines.last().startsWith(QLatin1String("ORA-06512: at line"))) << e.error.toStdString();
    }
}

TEST_F(CalendarEvaluationTest, NoFurtherRunLeavesNoEarlierRunTimeBehind)
{
    const TDateTime mar5 = kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0);
    const Evaluation first = evaluate(teotExpression, QStringLiteral("FREQ=HOURLY"), mar5, 3);
    ASSERT_EQ(first.stamps.size(), 3);
    EXPECT_EQ(scalar(scott, QStringLiteral("select SYS_CONTEXT('USERENV','CLIENT_INFO') from dual")),
              QStringLiteral("05.03.2024 17.30.00"));
    const Evaluation second = evaluate(teotExpression, QStringLiteral("FREQ=YEARLY;BYDATE=20230101"), mar5, 3);
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.stamps.isEmpty());
    EXPECT_EQ(scalar(scott, QStringLiteral("select nvl(SYS_CONTEXT('USERENV','CLIENT_INFO'), 'none') from dual")),
              QStringLiteral("none"));
}

TEST_F(CalendarEvaluationTest, JobsAndSchedulesAreEvaluatedFromTheirOwnExpression)
{
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Schedule(QStringLiteral("WEEKDAYS"),
                                                     kalyx::encodeDateTime(2024, 3, 6, 8, 0, 0), 0,
                                                     QStringLiteral("FREQ=WEEKLY;BYDAY=MON,FRI"), QString()));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobOwnActionNamedSchedule{}, QStringLiteral("J_NAMED"),
                                                QStringLiteral("WEEKDAYS"), QStringLiteral("PLSQL_BLOCK"),
                                                QStringLiteral("begin null; end;"), 0,
                                                QStringLiteral("DEFAULT_JOB_CLASS"), false, false, QString()));
    const Evaluation named = evaluate(teotJob, QStringLiteral("J_NAMED"), 0, 3);
    EXPECT_TRUE(named.ok);
    EXPECT_EQ(named.derived, QStringLiteral("WEEKDAYS"));
    // The schedule takes the job's place in the name argument too.
    EXPECT_EQ(named.object, QStringLiteral("WEEKDAYS"));
    EXPECT_EQ(named.stamps, (QStringList{QStringLiteral("08.03.2024 08:00:00"), QStringLiteral("11.03.2024 08:00:00"),
                                         QStringLiteral("15.03.2024 08:00:00")}));

    const Evaluation schedule = evaluate(teotSchedule, QStringLiteral("WEEKDAYS"), 0, 1);
    EXPECT_TRUE(schedule.ok);
    EXPECT_EQ(schedule.stamps, QStringList{QStringLiteral("08.03.2024 08:00:00")});

    const Evaluation missing = evaluate(teotJob, QStringLiteral("NO_SUCH_JOB"), 0, 3);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QString());
    EXPECT_EQ(missing.object, QStringLiteral("NO_SUCH_JOB"));
}

TEST_F(CalendarEvaluationTest, WithoutAReturnDateAfterTheServerStartsFromNow)
{
    // The clock stands at 05.03.2024 14:30 +01:00; the calendar began long before.
    auto next = [&](const QString& after) {
        const QString error =
            execRaw(scott, QStringLiteral("DECLARE\n  n TIMESTAMP WITH TIME ZONE;\nBEGIN\n  "
                                          "sys.dbms_scheduler.evaluate_calendar_string('FREQ=DAILY;BYHOUR=9;BYMINUTE=0;"
                                          "BYSECOND=0', to_timestamp_tz('01.01.2024 09:00:00 +01:00', 'dd.mm.yyyy "
                                          "hh24:mi:ss tzh:tzm'), %1, n);\n  sys.dbms_application_info.set_client_info("
                                          "to_char(n, 'dd.mm.yyyy hh24:mi tzh:tzm'));\nEND;")
                               .arg(after));
        return error.isEmpty() ? scalar(scott, QStringLiteral("select sys_context('USERENV', 'CLIENT_INFO') from dual"))
                               : error;
    };
    EXPECT_EQ(next(QStringLiteral("null")), QStringLiteral("06.03.2024 09:00 +01:00"));
    EXPECT_EQ(next(QStringLiteral("to_timestamp_tz('10.01.2024 12:00:00 +01:00', 'dd.mm.yyyy hh24:mi:ss tzh:tzm')")),
              QStringLiteral("11.01.2024 09:00 +01:00"));
    server->setClock(QDateTime(QDate(2024, 3, 6), QTime(8, 59, 0), QTimeZone(3600)));
    EXPECT_EQ(next(QStringLiteral("null")), QStringLiteral("06.03.2024 09:00 +01:00"));
}

TEST_F(CalendarEvaluationTest, TheDateAfterIsAnInstantWhateverZonesTheDatesAreIn)
{
    // The procedure takes both dates as time stamps with a zone, one without a zone being in the session's
    // (+01:00 here): the calendar steps in the start's zone, the next run is the first strictly after the
    // instant given, and it comes back in the start's zone.
    auto ts = [](const char* text) {
        return QStringLiteral("to_timestamp_tz('%1', 'dd.mm.yyyy hh24:mi:ss tzr')").arg(QLatin1String(text));
    };
    auto plain = [](const char* text) {
        return QStringLiteral("to_timestamp('%1', 'dd.mm.yyyy hh24:mi:ss')").arg(QLatin1String(text));
    };
    const struct
    {
        QString start, after;
        const char* expected;
    } cases[] = {
        // 07:30 UTC is 08:30 at +01:00: that day's 08:00 has passed.
        {ts("08.01.2024 08:00:00 +01:00"), ts("30.03.2024 07:30:00 UTC"), "31.03.2024 08:00 +01:00"},
        {ts("08.01.2024 08:00:00 +01:00"), ts("30.03.2024 06:30:00 UTC"), "30.03.2024 08:00 +01:00"},
        {ts("08.01.2024 08:00:00 -05:00"), ts("10.01.2024 12:00:00 +00:00"), "10.01.2024 08:00 -05:00"},
        {ts("08.01.2024 08:00:00 -05:00"), ts("10.01.2024 13:00:00 +00:00"), "11.01.2024 08:00 -05:00"},
        {ts("08.01.2024 08:00:00 +05:30"), ts("10.01.2024 08:00:00 +09:00"), "10.01.2024 08:00 +05:30"},
        {ts("08.01.2024 08:00:00 +05:30"), ts("10.01.2024 11:30:00 +09:00"), "11.01.2024 08:00 +05:30"},
        // A time stamp without a zone is in the session's.
        {ts("08.01.2024 08:00:00 +01:00"), plain("30.03.2024 07:30:00"), "30.03.2024 08:00 +01:00"},
        {ts("08.01.2024 08:00:00 -05:00"), plain("10.01.2024 14:30:00"), "11.01.2024 08:00 -05:00"},
        {plain("08.01.2024 08:00:00"), ts("30.03.2024 07:30:00 UTC"), "31.03.2024 08:00 +01:00"},
        {plain("08.01.2024 08:00:00"), plain("30.03.2024 07:30:00"), "30.03.2024 08:00 +01:00"},
        // In a region: 07:30 at +01:00 in July is 08:30 summer time in Prague.
        {ts("08.01.2024 08:00:00 Europe/Prague"), plain("15.07.2024 07:30:00"), "16.07.2024 08:00 EUROPE/PRAGUE"},
        {ts("08.01.2024 08:00:00 Europe/Prague"), plain("15.07.2024 06:30:00"), "15.07.2024 08:00 EUROPE/PRAGUE"},
        {ts("08.01.2024 08:00:00 Europe/Prague"), ts("15.07.2024 06:30:00 UTC"), "16.07.2024 08:00 EUROPE/PRAGUE"},
        // Without a date after, from now: 05.03.2024 14:30 +01:00 is 19:00 at +05:30.
        {ts("08.01.2024 08:00:00 +05:30"), QStringLiteral("null"), "06.03.2024 08:00 +05:30"},
    };
    for (const auto& c : cases) {
        const QString block =
            QStringLiteral(
                "DECLARE\n  n TIMESTAMP WITH TIME ZONE;\nBEGIN\n  sys.dbms_scheduler.evaluate_calendar_string("
                "'FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0', %1, %2, n);\n  sys.dbms_application_info."
                "set_client_info(to_char(n, 'dd.mm.yyyy hh24:mi tzr'));\nEND;")
                .arg(c.start, c.after);
        ASSERT_EQ(execRaw(scott, block), QString()) << block.toStdString();
        EXPECT_EQ(scalar(scott, QStringLiteral("select sys_context('USERENV', 'CLIENT_INFO') from dual")),
                  QLatin1String(c.expected))
            << (c.start + QStringLiteral(" after ") + c.after).toStdString();
    }
}

TEST_F(CalendarEvaluationTest, ARunFedBackGivesTheNextOne)
{
    // Each result, given again as the date after, gives the following run, whatever the zones of the start
    // and of the first date after; Prague is in summer time from 31.03.2024.
    const struct
    {
        const char* start;
        const char* after;
        QStringList expected;
    } cases[] = {
        {"08.01.2024 08:00:00 +01:00",
         "30.03.2024 07:30:00 UTC",
         {"3103 08:00 +01:00", "0104 08:00 +01:00", "0204 08:00 +01:00"}},
        {"08.01.2024 08:00:00 Europe/Prague",
         "30.03.2024 07:30:00 UTC",
         {"3103 08:00 +02:00", "0104 08:00 +02:00", "0204 08:00 +02:00"}},
        {"08.01.2024 08:00:00 -05:00",
         "10.01.2024 12:00:00 +00:00",
         {"1001 08:00 -05:00", "1101 08:00 -05:00", "1201 08:00 -05:00"}},
    };
    for (const auto& c : cases) {
        const QString block =
            QStringLiteral(
                "DECLARE\n  s TIMESTAMP WITH TIME ZONE := to_timestamp_tz('%1', 'dd.mm.yyyy hh24:mi:ss tzr');\n  a "
                "TIMESTAMP WITH TIME ZONE := to_timestamp_tz('%2', 'dd.mm.yyyy hh24:mi:ss tzr');\n  n TIMESTAMP WITH "
                "TIME ZONE;\n  r VARCHAR2(200);\nBEGIN\n  sys.dbms_scheduler.evaluate_calendar_string('FREQ=DAILY;"
                "BYHOUR=8;BYMINUTE=0;BYSECOND=0', s, a, n);\n  r := to_char(n, 'ddmm hh24:mi tzh:tzm');\n  "
                "sys.dbms_scheduler.evaluate_calendar_string('FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0', s, n, a);\n"
                "  r := r || ',' || to_char(a, 'ddmm hh24:mi tzh:tzm');\n  sys.dbms_scheduler.evaluate_calendar_"
                "string('FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0', s, a, n);\n  r := r || ',' || to_char(n, "
                "'ddmm hh24:mi tzh:tzm');\n  sys.dbms_application_info.set_client_info(r);\nEND;")
                .arg(QLatin1String(c.start), QLatin1String(c.after));
        ASSERT_EQ(execRaw(scott, block), QString()) << block.toStdString();
        EXPECT_EQ(scalar(scott, QStringLiteral("select sys_context('USERENV', 'CLIENT_INFO') from dual")),
                  c.expected.join(QLatin1Char(',')))
            << c.start;
    }
}

// Combined schedules: a schedule list as the whole expression, INCLUDE, EXCLUDE and INTERSECT of stored
// schedules, resolved when the expression is evaluated. Every part runs from the evaluation's start date.
class CombinedScheduleTest : public CalendarEvaluationTest
{
protected:
    QString createSchedule(TSQLConnection* c, const QString& name, const QString& repeatInterval)
    {
        return execRaw(c, QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_schedule(schedule_name => '%1', "
                                         "repeat_interval => '%2');\nEND;")
                              .arg(name, repeatInterval));
    }
    void SetUp() override
    {
        CalendarEvaluationTest::SetUp();
        const std::pair<const char*, const char*> schedules[] = {
            {"HOLIDAYS", "FREQ=YEARLY;BYDATE=0101,0704,1225"},
            {"JAN_HOLIDAYS", "FREQ=YEARLY;BYDATE=0101,0115"},
            {"FEB_HOLIDAYS", "FREQ=YEARLY;BYDATE=0219"},
            {"FRIDAYS", "FREQ=WEEKLY;BYDAY=FRI"},
            {"MID_MONTH", "FREQ=MONTHLY;BYMONTHDAY=15"},
            // A schedule combining others is itself usable in a combination.
            {"ALL_HOLIDAYS", "JAN_HOLIDAYS,FEB_HOLIDAYS;INCLUDE=HOLIDAYS"},
        };
        for (const auto& [name, repeat] : schedules)
            ASSERT_EQ(createSchedule(scott, QString::fromLatin1(name), QString::fromLatin1(repeat)), QString()) << name;
    }
};

TEST_F(CombinedScheduleTest, CombinationsGiveTheRunTimesOfTheirParts)
{
    struct Case
    {
        QString expression;
        TDateTime start;
        int max;
        QStringList expected;
    };
    const TDateTime dec15 = kalyx::encodeDateTime(2024, 12, 15, 9, 0, 0);
    const std::vector<Case> cases = {
        // The first of every month except holidays: New Year's Day is left out.
        {QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1;EXCLUDE=HOLIDAYS"),
         dec15,
         3,
         {QStringLiteral("01.02.2025 09:00:00"), QStringLiteral("01.03.2025 09:00:00"),
          QStringLiteral("01.04.2025 09:00:00")}},
        // A schedule list is the union of its schedules, in time order.
        {QStringLiteral("JAN_HOLIDAYS,FEB_HOLIDAYS"),
         dec15,
         4,
         {QStringLiteral("01.01.2025 09:00:00"), QStringLiteral("15.01.2025 09:00:00"),
          QStringLiteral("19.02.2025 09:00:00"), QStringLiteral("01.01.2026 09:00:00")}},
        // Blanks, lower case and an owner's name are all fine in a list.
        {QStringLiteral(" feb_holidays , scott.jan_holidays "),
         dec15,
         2,
         {QStringLiteral("01.01.2025 09:00:00"), QStringLiteral("15.01.2025 09:00:00")}},
        // A run both in the expression and in an included schedule is one run.
        {QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1;INCLUDE=JAN_HOLIDAYS"),
         dec15,
         4,
         {QStringLiteral("01.01.2025 09:00:00"), QStringLiteral("15.01.2025 09:00:00"),
          QStringLiteral("01.02.2025 09:00:00"), QStringLiteral("01.03.2025 09:00:00")}},
        // Friday the 13th: the 13th of a month only where the Fridays schedule also runs.
        {QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=13;INTERSECT=FRIDAYS"),
         kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0),
         3,
         {QStringLiteral("13.09.2024 14:30:00"), QStringLiteral("13.12.2024 14:30:00"),
          QStringLiteral("13.06.2025 14:30:00")}},
        // All three clauses at once, and a list of several schedules in one clause.
        {QStringLiteral(
             "FREQ=WEEKLY;BYDAY=WED;INCLUDE=MID_MONTH,FEB_HOLIDAYS;EXCLUDE=JAN_HOLIDAYS;INTERSECT=MID_MONTH"),
         dec15,
         3,
         {QStringLiteral("15.02.2025 09:00:00"), QStringLiteral("15.03.2025 09:00:00"),
          QStringLiteral("15.04.2025 09:00:00")}},
        // A combined schedule inside a combination, and a list followed by a clause.
        {QStringLiteral("FREQ=DAILY;INTERSECT=ALL_HOLIDAYS"),
         dec15,
         5,
         {QStringLiteral("25.12.2024 09:00:00"), QStringLiteral("01.01.2025 09:00:00"),
          QStringLiteral("15.01.2025 09:00:00"), QStringLiteral("19.02.2025 09:00:00"),
          QStringLiteral("04.07.2025 09:00:00")}},
        {QStringLiteral("HOLIDAYS,FEB_HOLIDAYS;EXCLUDE=JAN_HOLIDAYS"),
         dec15,
         3,
         {QStringLiteral("25.12.2024 09:00:00"), QStringLiteral("19.02.2025 09:00:00"),
          QStringLiteral("04.07.2025 09:00:00")}},
        // Only the excluded schedule's run times are left out, not its whole days.
        {QStringLiteral("FREQ=HOURLY;BYHOUR=8,9,10;EXCLUDE=HOLIDAYS"),
         kalyx::encodeDateTime(2024, 12, 24, 9, 0, 0),
         3,
         {QStringLiteral("24.12.2024 10:00:00"), QStringLiteral("25.12.2024 08:00:00"),
          QStringLiteral("25.12.2024 10:00:00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        const Evaluation e = evaluate(teotExpression, c.expression, c.start, c.max);
        EXPECT_TRUE(e.ok);
        EXPECT_EQ(e.error, QString());
        EXPECT_EQ(e.stamps, c.expected);
    }
}

TEST_F(CombinedScheduleTest, MisusedNamesFailWithOraclesErrors)
{
    // Two schedules that end up including each other, written behind the scheduler's back as a stored
    // definition from an older release could be.
    ASSERT_EQ(createSchedule(scott, QStringLiteral("LOOP_A"), QStringLiteral("FREQ=DAILY")), QString());
    ASSERT_EQ(createSchedule(scott, QStringLiteral("LOOP_B"), QStringLiteral("FREQ=WEEKLY;INCLUDE=LOOP_A")), QString());
    server->execStorage(QStringLiteral("UPDATE SB_SCHEDULES SET REPEAT_INTERVAL = 'FREQ=DAILY;INCLUDE=LOOP_B' "
                                       "WHERE SCHEDULE_NAME = 'LOOP_A'"));
    struct Case
    {
        QString expression;
        QString firstLine;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("FREQ=DAILY;EXCLUDE=NO_SUCH_DAYS"),
         QStringLiteral("ORA-27412: repeat interval or calendar contains invalid identifier: NO_SUCH_DAYS")},
        {QStringLiteral("JAN_HOLIDAYS,NO_SUCH_DAYS"),
         QStringLiteral("ORA-27412: repeat interval or calendar contains invalid identifier: NO_SUCH_DAYS")},
        // Another owner's schedule is found only under that owner's name.
        {QStringLiteral("FREQ=DAILY;INCLUDE=SYSTEM.HOLIDAYS"),
         QStringLiteral("ORA-27412: repeat interval or calendar contains invalid identifier: SYSTEM.HOLIDAYS")},
        {QStringLiteral("FREQ=DAILY;INTERSECT=LOOP_B"),
         QStringLiteral("ORA-27418: syntax error in repeat interval or calendar")},
        {QStringLiteral("FREQ=DAILY;INCLUDE=HOLIDAYS;INCLUDE=FRIDAYS"),
         QStringLiteral("ORA-27418: syntax error in repeat interval or calendar")},
        // A schedule list takes no clauses of a regular schedule.
        {QStringLiteral("HOLIDAYS;BYHOUR=8"), QStringLiteral("ORA-27418: syntax error in repeat interval or calendar")},
        {QStringLiteral("FREQ=DAILY;EXCLUDE=HOLIDAYS,"),
         QStringLiteral("ORA-27418: syntax error in repeat interval or calendar")},
        {QStringLiteral("FREQ=DAILY;EXCLUDE=1HOLIDAYS"),
         QStringLiteral("ORA-27452: \"1HOLIDAYS\" is an invalid name for a database object.")},
        // The clauses of the expression itself are checked as before.
        {QStringLiteral("FREQ=DAILY;BYHOUR=25;EXCLUDE=HOLIDAYS"),
         QStringLiteral("ORA-27414: invalid BYHOUR clause value")},
        // An offset on a named schedule is a number of days or weeks.
        {QStringLiteral("FREQ=DAILY;EXCLUDE=HOLIDAYS+OFFSET:2"),
         QStringLiteral("ORA-27418: syntax error in repeat interval or calendar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        const Evaluation e = evaluate(teotExpression, c.expression, kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0), 10);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.stamps.isEmpty());
        EXPECT_TRUE(e.error.startsWith(c.firstLine)) << e.error.toStdString();
    }
}

TEST_F(CombinedScheduleTest, JobsAndSchedulesWithCombinedIntervals)
{
    // A schedule naming a missing schedule is refused when created; one naming itself cannot exist yet.
    EXPECT_TRUE(createSchedule(scott, QStringLiteral("BAD"), QStringLiteral("FREQ=DAILY;EXCLUDE=NO_SUCH_DAYS"))
                    .startsWith(QLatin1String("ORA-27412")));
    EXPECT_TRUE(createSchedule(scott, QStringLiteral("SELF"), QStringLiteral("FREQ=DAILY;EXCLUDE=SELF"))
                    .startsWith(QLatin1String("ORA-27412")));
    // A job's next run follows the combination.
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobOwnActionOwnSchedule{}, QStringLiteral("J_FIRSTS"),
                                                QStringLiteral("PLSQL_BLOCK"), QStringLiteral("begin null; end;"), 0,
                                                kalyx::encodeDateTime(2024, 12, 15, 9, 0, 0),
                                                QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1;EXCLUDE=HOLIDAYS"), 0,
                                                QStringLiteral("DEFAULT_JOB_CLASS"), true, false, QString()));
    EXPECT_EQ(scalar(scott, QStringLiteral("select to_char(NEXT_RUN_DATE, 'dd.mm.yyyy hh24:mi') from "
                                           "USER_SCHEDULER_JOBS where JOB_NAME = 'J_FIRSTS'")),
              QStringLiteral("01.02.2025 09:00"));
    // A stored combined schedule evaluates by its name too.
    ASSERT_EQ(
        createSchedule(scott, QStringLiteral("FIRSTS"), QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1;EXCLUDE=HOLIDAYS")),
        QString());
    const Evaluation named =
        evaluate(teotExpression, QStringLiteral("FIRSTS"), kalyx::encodeDateTime(2024, 12, 15, 9, 0, 0), 2);
    EXPECT_TRUE(named.ok) << named.error.toStdString();
    EXPECT_EQ(named.stamps,
              (QStringList{QStringLiteral("01.02.2025 09:00:00"), QStringLiteral("01.03.2025 09:00:00")}));
}

// A fiscal year created as a schedule serves as the frequency of the expressions evaluated on the server, and
// jobs take their next run from it.
TEST_F(CombinedScheduleTest, FiscalYearScheduleServesAsFrequency)
{
    ASSERT_EQ(createSchedule(scott, QStringLiteral("FISCAL_QUARTERS"),
                             QStringLiteral("FREQ=YEARLY;BYDATE=0301,0601,0901,1201;PERIODS=4")),
              QString());
    const Evaluation quarters =
        evaluate(teotExpression, QStringLiteral("FREQ=FISCAL_QUARTERS;BYDAY=-1FRI;BYPERIOD=2,4"),
                 kalyx::encodeDateTime(2025, 3, 1, 9, 0, 0), 3);
    EXPECT_TRUE(quarters.ok) << quarters.error.toStdString();
    EXPECT_EQ(quarters.stamps,
              (QStringList{QStringLiteral("29.08.2025 09:00:00"), QStringLiteral("27.02.2026 09:00:00"),
                           QStringLiteral("28.08.2026 09:00:00")}));
    // Dates moved within the year need no schedule, named schedules with an offset do.
    const Evaluation eves =
        evaluate(teotExpression, QStringLiteral("FREQ=YEARLY;BYDATE=0301-OFFSET:1D;INCLUDE=HOLIDAYS-1D"),
                 kalyx::encodeDateTime(2027, 1, 1, 9, 0, 0), 3);
    EXPECT_TRUE(eves.ok) << eves.error.toStdString();
    EXPECT_EQ(eves.stamps, (QStringList{QStringLiteral("28.02.2027 09:00:00"), QStringLiteral("03.07.2027 09:00:00"),
                                        QStringLiteral("24.12.2027 09:00:00")}));

    EXPECT_TRUE(createSchedule(scott, QStringLiteral("BAD_PERIODS"), QStringLiteral("FREQ=FISCAL_QUARTERS;BYPERIOD=5"))
                    .startsWith(QLatin1String("ORA-27414: invalid BYPERIOD clause value")));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobOwnActionOwnSchedule{}, QStringLiteral("J_QUARTERS"),
                                                QStringLiteral("PLSQL_BLOCK"), QStringLiteral("begin null; end;"), 0,
                                                kalyx::encodeDateTime(2025, 3, 1, 9, 0, 0),
                                                QStringLiteral("FREQ=FISCAL_QUARTERS;BYPERIOD=2,4"), 0,
                                                QStringLiteral("DEFAULT_JOB_CLASS"), true, false, QString()));
    EXPECT_EQ(scalar(scott, QStringLiteral("select to_char(NEXT_RUN_DATE, 'dd.mm.yyyy hh24:mi') from "
                                           "USER_SCHEDULER_JOBS where JOB_NAME = 'J_QUARTERS'")),
              QStringLiteral("01.06.2025 09:00"));
}
