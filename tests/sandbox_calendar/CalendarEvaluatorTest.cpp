/*
 * Checks the sandbox Calendar against hand-worked run times, parse errors and equivalences between
 * its evaluation paths. Expressions are parsed with Calendar::parse, then stepped with next(start,
 * after) or nextWallMicros, where each result becomes the next `after`. The helpers at, show and
 * runs turn text into UTC QDateTime values, and results back into text, so expectations read as
 * plain strings. Several tests rewrite an expression in a form whose runs must stay the same and
 * compare both forms step by step.
 */
#include "sandbox/calendar/CalendarEvaluator.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

using sandbox::calendar::Calendar;
using sandbox::calendar::CalendarError;
using sandbox::calendar::isPlsqlDateExpression;

namespace {

// The millisecond form is tried first, then whole seconds; either way the result is marked UTC, so
// its wall clock reads exactly as written.
QDateTime at(const char* text)
{
    QDateTime dt = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    dt.setTimeSpec(Qt::UTC);
    return dt;
}

std::string show(const std::optional<QDateTime>& dt)
{
    // Milliseconds are dropped, so fractions are only checked by tests that compare QDateTime
    // values.
    return dt ? dt->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() : std::string("none");
}

// Successive run times: each found time becomes the next `after`, as the evaluation protocol steps.
std::vector<std::string> runs(const Calendar& c, const QDateTime& start, QDateTime after, size_t count)
{
    // The result holds at most count items; when the calendar ends, the last item is "none" and
    // the list may be shorter.
    std::vector<std::string> result;
    while (result.size() < count) {
        const std::optional<QDateTime> next = c.next(start, after);
        result.push_back(show(next));
        if (!next)
            break;
        after = *next;
    }
    return result;
}

// One worked example: the start and the first `after` are text for at, and the length of expected
// sets how many runs are taken.
struct RunCase
{
    const char* what;
    const char* expression;
    const char* start;
    const char* after;
    std::vector<std::string> expected;
};

// Oracle's documented examples first, then hand-worked cases for every clause.
const std::vector<RunCase> kRunCases = {
    {"every Friday (daily form)",
     "FREQ=DAILY; BYDAY=FRI",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2026-12-18 09:00:00", "2026-12-25 09:00:00", "2027-01-01 09:00:00"}},
    {"every Friday (weekly form)",
     "FREQ=WEEKLY; BYDAY=FRI",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2026-12-18 09:00:00", "2026-12-25 09:00:00", "2027-01-01 09:00:00"}},
    {"every Friday (yearly form)",
     "FREQ=YEARLY; BYDAY=FRI",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2026-12-18 09:00:00", "2026-12-25 09:00:00", "2027-01-01 09:00:00"}},
    {"every other Friday, weeks counted from the start's week",
     "FREQ=WEEKLY; INTERVAL=2; BYDAY=FRI",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2026-12-18 09:00:00", "2027-01-01 09:00:00", "2027-01-15 09:00:00"}},
    {"last day of every month",
     "FREQ=MONTHLY; BYMONTHDAY=-1",
     "2027-01-10 12:00:00",
     "2027-01-10 12:00:00",
     {"2027-01-31 12:00:00", "2027-02-28 12:00:00", "2027-03-31 12:00:00"}},
    {"last day of every month in a leap year",
     "FREQ=MONTHLY; BYMONTHDAY=-1",
     "2028-01-10 12:00:00",
     "2028-01-10 12:00:00",
     {"2028-01-31 12:00:00", "2028-02-29 12:00:00", "2028-03-31 12:00:00"}},
    {"March 10 by month and day",
     "FREQ=YEARLY; BYMONTH=MAR; BYMONTHDAY=10",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2027-03-10 09:00:00", "2028-03-10 09:00:00"}},
    {"March 10 by date",
     "FREQ=YEARLY; BYDATE=0310",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2027-03-10 09:00:00", "2028-03-10 09:00:00"}},
    {"every 10 days",
     "FREQ=DAILY; INTERVAL=10",
     "2026-12-15 10:00:00",
     "2026-12-15 10:00:00",
     {"2026-12-25 10:00:00", "2027-01-04 10:00:00", "2027-01-14 10:00:00"}},
    {"4, 5 and 6 p.m., minutes and seconds from the start",
     "FREQ=DAILY; BYHOUR=16,17,18",
     "2026-12-15 10:20:30",
     "2026-12-15 10:20:30",
     {"2026-12-15 16:20:30", "2026-12-15 17:20:30", "2026-12-15 18:20:30", "2026-12-16 16:20:30"}},
    {"the 29th skips a February without one",
     "FREQ=MONTHLY; BYMONTHDAY=29",
     "2027-01-05 09:00:00",
     "2027-01-05 09:00:00",
     {"2027-01-29 09:00:00", "2027-03-29 09:00:00", "2027-04-29 09:00:00"}},
    {"last Friday of the year",
     "FREQ=YEARLY; BYDAY=-1FRI",
     "2026-01-01 09:00:00",
     "2026-01-01 09:00:00",
     {"2026-12-25 09:00:00", "2027-12-31 09:00:00", "2028-12-29 09:00:00"}},
    {"every 50 hours",
     "FREQ=HOURLY; INTERVAL=50",
     "2026-12-15 10:00:00",
     "2026-12-15 10:00:00",
     {"2026-12-17 12:00:00", "2026-12-19 14:00:00"}},
    {"the program's builder: every second day at 08:30",
     "FREQ=DAILY; INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;",
     "2026-12-15 10:00:00",
     "2026-12-15 10:00:00",
     {"2026-12-17 08:30:00", "2026-12-19 08:30:00", "2026-12-21 08:30:00"}},
    {"the program's builder: last Friday of January and July",
     "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;",
     "2026-12-15 10:00:00",
     "2026-12-15 10:00:00",
     {"2027-01-29 06:00:00", "2027-07-30 06:00:00", "2028-01-28 06:00:00"}},
    {"last workday of the month",
     "FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1;BYHOUR=18;BYMINUTE=0;BYSECOND=0",
     "2026-01-01 00:00:00",
     "2026-01-01 00:00:00",
     {"2026-01-30 18:00:00", "2026-02-27 18:00:00", "2026-03-31 18:00:00", "2026-04-30 18:00:00", "2026-05-29 18:00:00",
      "2026-06-30 18:00:00"}},
    {"first and last workday",
     "FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=1,-1",
     "2026-01-01 00:00:00",
     "2026-01-01 00:00:00",
     {"2026-01-30 00:00:00", "2026-02-02 00:00:00", "2026-02-27 00:00:00", "2026-03-02 00:00:00"}},
    {"BYSETPOS picks from the whole month, not from the part after the start",
     "FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=1",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2027-01-01 09:00:00", "2027-02-01 09:00:00"}},
    {"BYSETPOS within a day",
     "FREQ=DAILY;BYHOUR=9,12,17;BYSETPOS=2",
     "2026-12-15 10:00:00",
     "2026-12-15 10:00:00",
     {"2026-12-15 12:00:00", "2026-12-16 12:00:00"}},
    {"BYSETPOS within a week",
     "FREQ=WEEKLY;BYDAY=MON,WED,FRI;BYSETPOS=-2",
     "2026-12-15 08:00:00",
     "2026-12-15 08:00:00",
     {"2026-12-16 08:00:00", "2026-12-23 08:00:00", "2026-12-30 08:00:00"}},
    {"second Wednesday",
     "FREQ=MONTHLY;BYDAY=2WED",
     "2027-01-01 07:00:00",
     "2027-01-01 07:00:00",
     {"2027-01-13 07:00:00", "2027-02-10 07:00:00", "2027-03-10 07:00:00"}},
    {"a fifth Monday only where the month has one",
     "FREQ=MONTHLY;BYDAY=5MON",
     "2027-01-01 07:00:00",
     "2027-01-01 07:00:00",
     {"2027-03-29 07:00:00", "2027-05-31 07:00:00", "2027-08-30 07:00:00"}},
    {"last Friday, number and day joined",
     "FREQ=MONTHLY;BYDAY=-1FRI",
     "2027-01-01 07:00:00",
     "2027-01-01 07:00:00",
     {"2027-01-29 07:00:00", "2027-02-26 07:00:00", "2027-03-26 07:00:00"}},
    {"last Friday, number and day apart",
     "FREQ=MONTHLY;BYDAY=-1 FRI",
     "2027-01-01 07:00:00",
     "2027-01-01 07:00:00",
     {"2027-01-29 07:00:00", "2027-02-26 07:00:00", "2027-03-26 07:00:00"}},
    {"numbered day counts within the month when BYMONTH is given",
     "FREQ=YEARLY;BYMONTH=NOV;BYDAY=4THU",
     "2026-01-01 12:00:00",
     "2026-01-01 12:00:00",
     {"2026-11-26 12:00:00", "2027-11-25 12:00:00", "2028-11-23 12:00:00"}},
    {"numbered day counts within the year without BYMONTH",
     "FREQ=YEARLY;BYDAY=1MON",
     "2026-01-01 12:00:00",
     "2026-01-01 12:00:00",
     {"2026-01-05 12:00:00", "2027-01-04 12:00:00", "2028-01-03 12:00:00"}},
    {"day clauses intersect: Friday the 13th",
     "FREQ=MONTHLY;BYDAY=FRI;BYMONTHDAY=13",
     "2026-01-01 00:00:00",
     "2026-01-01 00:00:00",
     {"2026-02-13 00:00:00", "2026-03-13 00:00:00", "2026-11-13 00:00:00"}},
    {"ISO week 53 exists only in long years",
     "FREQ=YEARLY;BYWEEKNO=53;BYDAY=MON",
     "2026-01-01 08:00:00",
     "2026-01-01 08:00:00",
     {"2026-12-28 08:00:00", "2032-12-27 08:00:00", "2037-12-28 08:00:00"}},
    {"ISO week 1 may start in December",
     "FREQ=YEARLY;BYWEEKNO=1;BYDAY=MON",
     "2026-06-01 08:00:00",
     "2026-06-01 08:00:00",
     {"2027-01-04 08:00:00", "2028-01-03 08:00:00", "2029-01-01 08:00:00", "2029-12-31 08:00:00"}},
    {"last ISO week",
     "FREQ=YEARLY;BYWEEKNO=-1;BYDAY=MON",
     "2026-01-01 08:00:00",
     "2026-01-01 08:00:00",
     {"2026-12-28 08:00:00", "2027-12-27 08:00:00", "2028-12-25 08:00:00"}},
    {"day 60 is March 1 or, in a leap year, February 29",
     "FREQ=YEARLY;BYYEARDAY=60",
     "2026-06-01 06:00:00",
     "2026-06-01 06:00:00",
     {"2027-03-01 06:00:00", "2028-02-29 06:00:00", "2029-03-01 06:00:00"}},
    {"last day of the year",
     "FREQ=YEARLY;BYYEARDAY=-1",
     "2026-01-01 06:00:00",
     "2026-01-01 06:00:00",
     {"2026-12-31 06:00:00", "2027-12-31 06:00:00"}},
    {"day -366 exists only in leap years",
     "FREQ=YEARLY;BYYEARDAY=-366",
     "2026-01-01 06:00:00",
     "2026-01-01 06:00:00",
     {"2028-01-01 06:00:00", "2032-01-01 06:00:00"}},
    {"February 29 by date",
     "FREQ=YEARLY;BYDATE=0229",
     "2026-01-01 06:00:00",
     "2026-01-01 06:00:00",
     {"2028-02-29 06:00:00", "2032-02-29 06:00:00"}},
    {"February 29 by month and day",
     "FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=29",
     "2026-01-01 06:00:00",
     "2026-01-01 06:00:00",
     {"2028-02-29 06:00:00", "2032-02-29 06:00:00"}},
    {"dates with a year end the calendar",
     "FREQ=DAILY;BYDATE=20270115,20270301",
     "2026-12-15 00:00:00",
     "2026-12-15 00:00:00",
     {"2027-01-15 00:00:00", "2027-03-01 00:00:00", "none"}},
    {"monthly from the 31st skips the shorter months",
     "FREQ=MONTHLY",
     "2027-01-31 10:00:00",
     "2027-01-31 10:00:00",
     {"2027-03-31 10:00:00", "2027-05-31 10:00:00", "2027-07-31 10:00:00"}},
    {"yearly from February 29 runs in leap years",
     "FREQ=YEARLY",
     "2028-02-29 10:00:00",
     "2028-02-29 10:00:00",
     {"2032-02-29 10:00:00", "2036-02-29 10:00:00"}},
    {"second to last day of the month",
     "FREQ=MONTHLY;BYMONTHDAY=-2",
     "2028-02-01 10:00:00",
     "2028-02-01 10:00:00",
     {"2028-02-28 10:00:00", "2028-03-30 10:00:00", "2028-04-29 10:00:00"}},
    {"yearly in named months on the start's day",
     "FREQ=YEARLY;BYMONTH=JAN,JUN",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2027-01-15 09:00:00", "2027-06-15 09:00:00", "2028-01-15 09:00:00"}},
    {"months by number",
     "FREQ=YEARLY;BYMONTH=1,6",
     "2026-12-15 09:00:00",
     "2026-12-15 09:00:00",
     {"2027-01-15 09:00:00", "2027-06-15 09:00:00"}},
    {"weekly on the start's weekday",
     "FREQ=WEEKLY",
     "2026-12-15 08:00:00",
     "2026-12-15 08:00:00",
     {"2026-12-22 08:00:00", "2026-12-29 08:00:00"}},
    {"every third Monday, long after the start",
     "FREQ=WEEKLY;INTERVAL=3;BYDAY=MON",
     "2026-01-07 09:00:00",
     "2026-12-15 00:00:00",
     {"2026-12-28 09:00:00", "2027-01-18 09:00:00"}},
    {"every third month on the 1st",
     "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=1",
     "2026-02-10 09:00:00",
     "2026-02-10 09:00:00",
     {"2026-05-01 09:00:00", "2026-08-01 09:00:00", "2026-11-01 09:00:00"}},
    {"the start itself when `after` lies before it",
     "FREQ=DAILY",
     "2026-12-15 10:00:00",
     "2026-12-14 00:00:00",
     {"2026-12-15 10:00:00", "2026-12-16 10:00:00"}},
    {"daily at 8, asked years after the start",
     "FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0",
     "2020-01-01 00:00:00",
     "2026-12-15 12:00:00",
     {"2026-12-16 08:00:00", "2026-12-17 08:00:00"}},
    {"every quarter hour",
     "FREQ=MINUTELY;INTERVAL=15",
     "2026-12-15 10:07:30",
     "2026-12-15 10:07:30",
     {"2026-12-15 10:22:30", "2026-12-15 10:37:30"}},
    {"every 30 seconds across midnight and the year",
     "FREQ=SECONDLY;INTERVAL=30",
     "2026-12-31 23:59:45",
     "2026-12-31 23:59:45",
     {"2027-01-01 00:00:15", "2027-01-01 00:00:45"}},
    {"hourly at the full and the half hour",
     "FREQ=HOURLY;BYMINUTE=0,30",
     "2026-12-15 10:10:00",
     "2026-12-15 10:10:00",
     {"2026-12-15 10:30:00", "2026-12-15 11:00:00", "2026-12-15 11:30:00"}},
    {"every minute of 9 o'clock",
     "FREQ=MINUTELY;BYHOUR=9;BYSECOND=0",
     "2026-12-15 08:30:15",
     "2026-12-15 09:58:30",
     {"2026-12-15 09:59:00", "2026-12-16 09:00:00"}},
    {"hourly on weekend mornings",
     "FREQ=HOURLY;BYDAY=SAT,SUN;BYHOUR=9,10;BYMINUTE=0;BYSECOND=0",
     "2026-12-15 08:00:00",
     "2026-12-15 08:00:00",
     {"2026-12-19 09:00:00", "2026-12-19 10:00:00", "2026-12-20 09:00:00", "2026-12-20 10:00:00",
      "2026-12-26 09:00:00"}},
    {"a week number without BYDAY gives every day of that week",
     "FREQ=YEARLY;BYWEEKNO=20",
     "2027-01-01 08:00:00",
     "2027-01-01 08:00:00",
     {"2027-05-17 08:00:00", "2027-05-18 08:00:00", "2027-05-19 08:00:00"}},
    {"BYMONTH limits a daily calendar",
     "FREQ=DAILY;BYMONTH=FEB;BYHOUR=9",
     "2027-01-30 10:00:00",
     "2027-02-27 09:00:00",
     {"2027-02-28 09:00:00", "2028-02-01 09:00:00"}},
    {"a BYSETPOS beyond the period's set gives no run in that period",
     "FREQ=MONTHLY;BYDAY=MON;BYSETPOS=5",
     "2027-01-01 07:00:00",
     "2027-01-01 07:00:00",
     {"2027-03-29 07:00:00", "2027-05-31 07:00:00", "2027-08-30 07:00:00"}},
    {"first Monday and last Friday",
     "FREQ=MONTHLY;BYDAY=1MON,-1FRI",
     "2027-01-01 07:00:00",
     "2027-01-01 07:00:00",
     {"2027-01-04 07:00:00", "2027-01-29 07:00:00", "2027-02-01 07:00:00", "2027-02-26 07:00:00"}},
    {"1900 is no leap year",
     "FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=29",
     "1896-03-01 06:00:00",
     "1896-03-01 06:00:00",
     {"1904-02-29 06:00:00", "1908-02-29 06:00:00"}},
    {"2000 is a leap year",
     "FREQ=YEARLY;BYYEARDAY=366",
     "1999-01-01 06:00:00",
     "1999-01-01 06:00:00",
     {"2000-12-31 06:00:00", "2004-12-31 06:00:00"}},
    {"month ends before 1970",
     "FREQ=MONTHLY;BYMONTHDAY=-1",
     "1960-01-10 12:00:00",
     "1960-01-10 12:00:00",
     {"1960-01-31 12:00:00", "1960-02-29 12:00:00", "1960-03-31 12:00:00"}},
    {"no run after the end of the date range",
     "FREQ=YEARLY",
     "9998-06-01 00:00:00",
     "9998-06-01 00:00:00",
     {"9999-06-01 00:00:00", "none"}},
};

// A parse error counts as a failure of that case only, so the remaining cases still run.
TEST(CalendarRuns, FollowTheDocumentedAndHandWorkedExamples)
{
    for (const RunCase& rc : kRunCases) {
        SCOPED_TRACE(std::string(rc.what) + ": " + rc.expression);
        try {
            const Calendar c = Calendar::parse(QString::fromLatin1(rc.expression));
            EXPECT_EQ(runs(c, at(rc.start), at(rc.after), rc.expected.size()), rc.expected);
        } catch (const CalendarError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Blanks, tabs, line breaks, letter case and a trailing ";" change nothing.
TEST(CalendarRuns, LayoutAndCaseDoNotMatter)
{
    // The variants differ only in blanks, line breaks, case, leading zeros and trailing
    // semicolons.
    const char* const variants[] = {
        "FREQ=WEEKLY;BYDAY=MON,FRI;BYHOUR=8;BYMINUTE=0;BYSECOND=0",
        "freq = weekly ; byday = mon , fri ; byhour=8; byminute=0; bysecond=0",
        "FREQ=WEEKLY;\n\tBYDAY=MON,\r\nFRI;\r\nBYHOUR = 8 ;\n BYMINUTE=0;BYSECOND=0;",
        "  Freq=Weekly; ByDay=Mon,Fri; ByHour=08; ByMinute=00; BySecond=00;  ",
    };
    // From Tuesday 2026-12-15 at 10:00, the next Monday or Friday at 08:00 falls on the 18th, then
    // the 21st and the 25th.
    const std::vector<std::string> expected = {"2026-12-18 08:00:00", "2026-12-21 08:00:00", "2026-12-25 08:00:00"};
    for (const char* text : variants) {
        SCOPED_TRACE(text);
        EXPECT_EQ(
            runs(Calendar::parse(QString::fromLatin1(text)), at("2026-12-15 10:00:00"), at("2026-12-15 10:00:00"), 3),
            expected);
    }
}

TEST(CalendarRuns, KeepTheStartsFractionOfASecond)
{
    const Calendar c = Calendar::parse(QStringLiteral("FREQ=MINUTELY"));
    const QDateTime start = at("2026-12-15 10:00:00.250");
    // An `after` before the start gives the start itself, fraction included.
    EXPECT_EQ(c.next(start, at("2026-12-15 10:00:00.100")), at("2026-12-15 10:00:00.250"));
    // An `after` equal to a run excludes that run, since next looks for the first run strictly
    // later.
    EXPECT_EQ(c.next(start, at("2026-12-15 10:00:00.250")), at("2026-12-15 10:01:00.250"));
    EXPECT_EQ(c.next(start, at("2026-12-15 10:00:00.900")), at("2026-12-15 10:01:00.250"));
}

TEST(CalendarRuns, ReadOnlyTheWallClockOfTheArguments)
{
    const Calendar c = Calendar::parse(QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=30;BYSECOND=0"));
    // 00:00 at UTC+05:00 would be 19:00 UTC the day before if converted; the expected 02:30 on
    // March 1 shows that only the wall clock counts.
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0), Qt::OffsetFromUTC, 5 * 3600);
    const std::optional<QDateTime> next = c.next(start, start);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->timeSpec(), Qt::UTC);
    EXPECT_EQ(show(next), "2026-03-01 02:30:00");
}

// The sandbox's own time values: wall-clock microseconds since 1899-12-30, fractions kept from the start.
TEST(CalendarRuns, WallMicrosFollowTheSameCalendar)
{
    // Days since 1899-12-30 times 86,400,000,000 plus the milliseconds of the day times 1000 plus
    // the fraction, e.g. 1899-12-29 23:30 gives -86,400,000,000 + 84,600,000,000 = -1,800,000,000.
    const auto micros = [](const char* text, qint64 fraction) {
        const QDateTime dt = at(text);
        return QDate(1899, 12, 30).daysTo(dt.date()) * 86400000000LL + dt.time().msecsSinceStartOfDay() * 1000LL +
               fraction;
    };
    const Calendar workdays = Calendar::parse(
        QStringLiteral("FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1;BYHOUR=18;BYMINUTE=0;BYSECOND=0"));
    const qint64 start = micros("2026-01-01 00:00:00", 250);
    EXPECT_EQ(workdays.nextWallMicros(start, start), micros("2026-01-30 18:00:00", 250));
    // The same day's run is still ahead of an `after` that is 150 microseconds earlier.
    EXPECT_EQ(workdays.nextWallMicros(start, micros("2026-01-30 18:00:00", 100)), micros("2026-01-30 18:00:00", 250));
    EXPECT_EQ(workdays.nextWallMicros(start, micros("2026-01-30 18:00:00", 250)), micros("2026-02-27 18:00:00", 250));

    // Before the epoch of the values the microseconds are negative.
    const Calendar hourly = Calendar::parse(QStringLiteral("FREQ=HOURLY"));
    const qint64 early = micros("1899-12-29 23:30:00", 0);
    ASSERT_LT(early, 0);
    // Hourly from 23:30 on the day before the epoch crosses zero to 00:30.
    EXPECT_EQ(hourly.nextWallMicros(early, early), micros("1899-12-30 00:30:00", 0));
}

// Calendars that can never match end within the bounded search with Oracle's error.
TEST(CalendarRuns, NeverMatchingCalendarsFailWithOra27419)
{
    // Each calendar has no run at all: February 30 or 31, April 31, June's 31st from the end,
    // January 1 that must also be year day 2, a second position in one-second periods, and hours
    // or seconds that the interval never lands on from a 10:00:00 start.
    const char* const impossible[] = {
        "FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=30",
        "FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=31",
        "FREQ=DAILY;BYMONTH=APR;BYMONTHDAY=31",
        "FREQ=MONTHLY;BYMONTH=JUN;BYMONTHDAY=-31",
        "FREQ=MINUTELY;BYMONTH=FEB;BYMONTHDAY=30",
        "FREQ=WEEKLY;BYMONTH=JAN;BYMONTHDAY=1;BYYEARDAY=2",
        "FREQ=SECONDLY;BYSETPOS=2",
        "FREQ=HOURLY;INTERVAL=24;BYHOUR=5",
        // Only even seconds or minutes are ever reached from an even start.
        "FREQ=SECONDLY;INTERVAL=2;BYSECOND=1",
        "FREQ=MINUTELY;INTERVAL=4;BYMINUTE=1,3,5,7;BYHOUR=10",
    };
    for (const char* text : impossible) {
        SCOPED_TRACE(text);
        const Calendar c = Calendar::parse(QString::fromLatin1(text));
        try {
            c.next(at("2026-12-15 10:00:00"), at("2026-12-15 10:00:00"));
            ADD_FAILURE() << "no error";
        } catch (const CalendarError& e) {
            // The numeric code and the full message text are both checked.
            EXPECT_EQ(e.code(), 27419);
            EXPECT_EQ(e.message(), QStringLiteral("ORA-27419: unable to determine valid execution date from repeat "
                                                  "interval"));
        }
    }
}

// Less than the bounded search before the end of 9999, a calendar that can never match has no further run.
TEST(CalendarRuns, NeverMatchingCalendarsNearTheLastYearEndWithoutARun)
{
    // Starting in 9800, the search reaches the end of 9999 before its bound, so the result is
    // "none" rather than the error.
    const char* const impossible[] = {
        "FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=30",
        "FREQ=WEEKLY;BYMONTH=JAN;BYMONTHDAY=1;BYYEARDAY=2",
        "FREQ=HOURLY;BYMONTH=FEB;BYMONTHDAY=30",
        "FREQ=SECONDLY;INTERVAL=2;BYSECOND=1",
    };
    for (const char* text : impossible) {
        SCOPED_TRACE(text);
        const Calendar c = Calendar::parse(QString::fromLatin1(text));
        // next yields nullopt here, not an exception, so show prints "none".
        EXPECT_EQ(show(c.next(at("9800-03-01 10:00:00"), at("9800-03-01 10:00:00"))), "none");
    }
}

TEST(CalendarRuns, LongIntervalsStillReachTheirNextPeriod)
{
    // With INTERVAL=500, the period after 2000 is the year 2500.
    const Calendar c = Calendar::parse(QStringLiteral("FREQ=YEARLY;INTERVAL=500"));
    EXPECT_EQ(show(c.next(at("2000-01-01 00:00:00"), at("2000-01-01 00:00:00"))), "2500-01-01 00:00:00");
}

// A week can run into the next month and year: each of its days must still know its own day of the month and
// of the year, and the length of its year.
TEST(CalendarRuns, WeeksAcrossTheTurnOfMonthsAndYears)
{
    const std::vector<RunCase> cases = {
        {"first and last day of the year",
         "FREQ=WEEKLY;BYYEARDAY=1,-1",
         "2026-12-15 10:00:00",
         "2026-12-15 10:00:00",
         {"2026-12-31 10:00:00", "2027-01-01 10:00:00", "2027-12-31 10:00:00", "2028-01-01 10:00:00"}},
        {"first and last day of the month",
         "FREQ=WEEKLY;BYMONTHDAY=1,-1",
         "2026-12-15 10:00:00",
         "2026-12-15 10:00:00",
         {"2026-12-31 10:00:00", "2027-01-01 10:00:00", "2027-01-31 10:00:00", "2027-02-01 10:00:00",
          "2027-02-28 10:00:00", "2027-03-01 10:00:00"}},
        {"the 366th day from the end is New Year's Day of a leap year",
         "FREQ=WEEKLY;BYYEARDAY=-366",
         "2027-12-15 10:00:00",
         "2027-12-15 10:00:00",
         {"2028-01-01 10:00:00", "2032-01-01 10:00:00", "2036-01-01 10:00:00"}},
    };
    // Unlike the main table, a parse error here escapes the test body and fails the whole test.
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runs(Calendar::parse(QString::fromLatin1(c.expression)), at(c.start), at(c.after), c.expected.size()),
                  c.expected);
    }
}

// Calendars of FREQ and INTERVAL alone are stepped by arithmetic; listing all twelve months changes none of their
// runs but takes them clause by clause, so both must agree step for step, fractions and the end of time included.
TEST(CalendarRuns, EvenlySpacedRunsAgreeWithTheClauseByClauseEvaluation)
{
    // Each expression has only FREQ and INTERVAL, so its evenly spaced path is compared below.
    const char* const expressions[] = {
        "FREQ=WEEKLY",   "FREQ=WEEKLY;INTERVAL=3",    "FREQ=DAILY",    "FREQ=DAILY;INTERVAL=999",
        "FREQ=HOURLY",   "FREQ=hourly; INTERVAL=5",   "FREQ=MINUTELY", "FREQ=MINUTELY;INTERVAL=7",
        "FREQ=SECONDLY", "FREQ=SECONDLY;INTERVAL=13",
    };
    struct Window
    {
        const char* start;
        // A negative offset puts the first `after` before the start, so the first run is the start
        // itself.
        qint64 afterOffsetMs; // `after` of the first step, relative to the start
    };
    // The windows cover a fraction, offsets of -1 day, 0, 100 ms and about 3.4 hours, a leap day's
    // last second, a start before 1899-12-30 (negative microseconds) and a start near the end of
    // 9999.
    const Window windows[] = {
        {"2026-12-15 10:17:43.250", -86400000},
        {"2026-12-15 10:17:43.250", 0},
        {"2026-12-15 10:17:43.250", 100},
        {"2026-12-15 10:17:43.250", 12345678},
        {"2024-02-29 23:59:59", 1},
        {"1899-12-29 23:30:00.999", 0},
        {"9999-12-31 22:59:58", 0},
    };
    for (const char* text : expressions) {
        const Calendar fast = Calendar::parse(QString::fromLatin1(text));
        // Listing all twelve months changes no run but sends the calendar through clause-by-clause
        // evaluation.
        const Calendar general =
            Calendar::parse(QString::fromLatin1(text) + QStringLiteral(";BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12"));
        for (const Window& w : windows) {
            SCOPED_TRACE(std::string(text) + " from " + w.start + " after " + std::to_string(w.afterOffsetMs));
            const QDateTime start = at(w.start);
            QDateTime after = start.addMSecs(w.afterOffsetMs);
            // Up to 300 steps are compared; reaching "none" ends the window.
            for (int i = 0; i < 300; ++i) {
                const std::optional<QDateTime> expected = general.next(start, after);
                ASSERT_EQ(fast.next(start, after), expected) << "step " << i;
                if (!expected)
                    break;
                after = *expected;
            }
            // The same on the sandbox's wall-clock microseconds, with a fraction finer than a millisecond.
            const qint64 startMicros = QDate(1899, 12, 30).daysTo(start.date()) * 86400000000LL +
                                       start.time().msecsSinceStartOfDay() * 1000LL + 7;
            qint64 afterMicros = startMicros + w.afterOffsetMs * 1000;
            for (int i = 0; i < 300; ++i) {
                const std::optional<qint64> expected = general.nextWallMicros(startMicros, afterMicros);
                ASSERT_EQ(fast.nextWallMicros(startMicros, afterMicros), expected) << "step " << i;
                if (!expected)
                    break;
                afterMicros = *expected;
            }
        }
    }
}

// BYSETPOS positions all counted from one end are picked from as few days of that end as they reach. A position
// of the other end that no period here reaches (fewer than 9999 runs in each) changes no run but makes the whole
// period count, so both must agree step for step.
TEST(CalendarRuns, PositionsFromOneEndAgreeWithTheWholePeriod)
{
    struct PositionCase
    {
        const char* expression;
        // A position from the other end that no period reaches.
        const char* unreachable; // the position that makes the whole period count
    };
    const PositionCase cases[] = {
        {"FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1;BYHOUR=18;BYMINUTE=0;BYSECOND=0", "9999"},
        {"FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-3,-2;BYHOUR=9,18", "9999"},
        {"FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=1;BYHOUR=9", "-9999"},
        {"FREQ=MONTHLY;BYDAY=MON,FRI;BYSETPOS=2,5;BYHOUR=9,12,17", "-9999"},
        {"FREQ=MONTHLY;BYMONTHDAY=29,30,31;BYSETPOS=-3", "9999"},
        {"FREQ=WEEKLY;BYMONTHDAY=-1;BYSETPOS=-1", "9999"},
        {"FREQ=WEEKLY;BYYEARDAY=-1;BYSETPOS=-1", "9999"},
        {"FREQ=WEEKLY;BYYEARDAY=1,2,-2,-1;BYSETPOS=-2", "9999"},
        {"FREQ=WEEKLY;BYYEARDAY=366;BYSETPOS=-1", "9999"},
        {"FREQ=WEEKLY;BYMONTHDAY=1,2;BYSETPOS=2", "-9999"},
        {"FREQ=WEEKLY;BYDAY=MON,FRI;BYHOUR=8,12,17;BYSETPOS=-4", "9999"},
        {"FREQ=YEARLY;BYDAY=FRI;BYSETPOS=-53,-1", "9999"},
        {"FREQ=YEARLY;BYDAY=-1FRI,1MON;BYMONTH=2,3;BYSETPOS=-2", "9999"},
        {"FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2;BYSETPOS=-1", "9999"},
        {"FREQ=YEARLY;BYDAY=SAT,SUN;BYSETPOS=1,100", "-9999"},
        {"FREQ=DAILY;BYHOUR=6,12,18;BYSETPOS=-2", "9999"},
        {"FREQ=DAILY;INTERVAL=3;BYHOUR=6,12,18;BYSETPOS=2", "-9999"},
    };
    // The leap year 2032 ends on a Friday: its last week runs into 2033.
    const char* const starts[] = {"2026-12-15 10:00:00.500", "2027-12-27 00:00:00", "2028-02-28 18:00:00",
                                  "2032-12-20 00:00:00"};
    for (const PositionCase& c : cases) {
        const Calendar fromOneEnd = Calendar::parse(QString::fromLatin1(c.expression));
        // The unreachable position is inserted first, e.g. "BYSETPOS=-1" becomes
        // "BYSETPOS=9999,-1"; 9999 is the largest position the parser accepts.
        const Calendar whole =
            Calendar::parse(QString::fromLatin1(c.expression)
                                .replace(QStringLiteral("BYSETPOS="),
                                         QStringLiteral("BYSETPOS=%1,").arg(QLatin1String(c.unreachable))));
        for (const char* startText : starts) {
            SCOPED_TRACE(std::string(c.expression) + " from " + startText);
            const QDateTime start = at(startText);
            QDateTime after = start;
            // Up to 200 steps from each start are compared; "none" from the whole-period form ends
            // the loop.
            for (int i = 0; i < 200; ++i) {
                const std::optional<QDateTime> expected = whole.next(start, after);
                ASSERT_EQ(fromOneEnd.next(start, after), expected) << "step " << i;
                if (!expected)
                    break;
                after = *expected;
            }
        }
    }
}

// An expression and the exact message its parse must throw.
struct ErrorCase
{
    const char* expression;
    const char* message;
};

const std::vector<ErrorCase> kErrorCases = {
    {"", "ORA-27411: empty string is not a valid repeat interval."},
    {" \t\r\n", "ORA-27411: empty string is not a valid repeat interval."},
    {"SYSDATE+1", "ORA-27415: repeat interval or calendar must start with a frequency clause"},
    {"sysdate + 1/24", "ORA-27415: repeat interval or calendar must start with a frequency clause"},
    {"BYHOUR=8;FREQ=DAILY", "ORA-27415: repeat interval or calendar must start with a frequency clause"},
    {"FREQ=DAILY;FOO=1", "ORA-27412: repeat interval or calendar contains invalid identifier: FOO"},
    {"FREQ=DAILY;BYHOUR=8;byhour=9", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=DAILY;FREQ=WEEKLY", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=DAILY;BYHOUR", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=DAILY;;BYHOUR=8", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=12x", "ORA-27452: \"12x\" is an invalid name for a database object."},
    {"FREQ=", "ORA-27414: invalid FREQ clause value"},
    {"FREQ=DAILY;INTERVAL=0", "ORA-27414: invalid INTERVAL clause value"},
    {"FREQ=DAILY;INTERVAL=1000", "ORA-27414: invalid INTERVAL clause value"},
    {"FREQ=DAILY;INTERVAL=x", "ORA-27414: invalid INTERVAL clause value"},
    {"FREQ=DAILY;BYMONTH=13", "ORA-27414: invalid BYMONTH clause value"},
    {"FREQ=DAILY;BYMONTH=JANUARY", "ORA-27414: invalid BYMONTH clause value"},
    {"FREQ=YEARLY;BYWEEKNO=54", "ORA-27414: invalid BYWEEKNO clause value"},
    {"FREQ=YEARLY;BYWEEKNO=0", "ORA-27414: invalid BYWEEKNO clause value"},
    {"FREQ=YEARLY;BYYEARDAY=367", "ORA-27414: invalid BYYEARDAY clause value"},
    {"FREQ=YEARLY;BYYEARDAY=-367", "ORA-27414: invalid BYYEARDAY clause value"},
    {"FREQ=YEARLY;BYDATE=0230", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=1301", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=20270229", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=310", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=MONTHLY;BYMONTHDAY=0", "ORA-27414: invalid BYMONTHDAY clause value"},
    {"FREQ=MONTHLY;BYMONTHDAY=32", "ORA-27414: invalid BYMONTHDAY clause value"},
    {"FREQ=MONTHLY;BYDAY=6MON", "ORA-27414: invalid BYDAY clause value"},
    {"FREQ=MONTHLY;BYDAY=0MON", "ORA-27414: invalid BYDAY clause value"},
    {"FREQ=YEARLY;BYDAY=54MON", "ORA-27414: invalid BYDAY clause value"},
    {"FREQ=WEEKLY;BYDAY=1MON", "ORA-27414: invalid BYDAY clause value"},
    {"FREQ=DAILY;BYDAY=-1FRI", "ORA-27414: invalid BYDAY clause value"},
    {"FREQ=DAILY;BYDAY=FRIDAY", "ORA-27416: BYDAY clause in repeat interval or calendar contains an invalid weekday"},
    {"FREQ=MONTHLY;BYDAY=2XYZ", "ORA-27416: BYDAY clause in repeat interval or calendar contains an invalid weekday"},
    {"FREQ=MONTHLY;BYWEEKNO=1", "ORA-27417: BYWEEKNO clause requires YEARLY clause"},
    {"FREQ=DAILY;BYHOUR=24", "ORA-27414: invalid BYHOUR clause value"},
    {"FREQ=DAILY;BYHOUR=8,,9", "ORA-27414: invalid BYHOUR clause value"},
    {"FREQ=DAILY;BYHOUR=", "ORA-27414: invalid BYHOUR clause value"},
    {"FREQ=DAILY;BYMINUTE=60", "ORA-27414: invalid BYMINUTE clause value"},
    {"FREQ=DAILY;BYSECOND=-1", "ORA-27414: invalid BYSECOND clause value"},
    {"FREQ=DAILY;BYSETPOS=0", "ORA-27414: invalid BYSETPOS clause value"},
    {"FREQ=DAILY;BYSETPOS=10000", "ORA-27414: invalid BYSETPOS clause value"},
};

TEST(CalendarParse, RejectsInvalidExpressionsWithOraclesErrors)
{
    for (const ErrorCase& ec : kErrorCases) {
        SCOPED_TRACE(ec.expression);
        try {
            Calendar::parse(QString::fromLatin1(ec.expression));
            ADD_FAILURE() << "accepted";
        } catch (const CalendarError& e) {
            EXPECT_EQ(e.message().toStdString(), ec.message);
            // The message must be "ORA-" plus the code padded to five digits plus text(), e.g.
            // code 3001 gives "ORA-03001: ".
            EXPECT_EQ(QStringLiteral("ORA-%1: ").arg(e.code(), 5, 10, QLatin1Char('0')) + e.text(), e.message());
        }
    }
}

// What Oracle evaluates but the sandbox does not fails clearly instead of giving other run times.
TEST(CalendarParse, UnsupportedSyntaxSaysSo)
{
    const char* const unsupported[] = {
        "FREQ=DAILY;INCLUDE=HOLIDAYS",
        "FREQ=DAILY;EXCLUDE=HOLIDAYS",
        "FREQ=DAILY;INTERSECT=WORKDAYS",
        "FREQ=DAILY;OFFSET=2",
        "FREQ=DAILY;SPAN=2D",
        "FREQ=DAILY;BYTIME=0800",
        // Named schedules need a lookup to be resolved.
        "FREQ=FISCAL_QUARTERS;BYDAY=MON",
    };
    for (const char* text : unsupported) {
        SCOPED_TRACE(text);
        try {
            Calendar::parse(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted";
        } catch (const CalendarError& e) {
            // Every unsupported clause, and a named frequency without a lookup, shares code 3001.
            EXPECT_EQ(e.code(), 3001);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-03001: unimplemented feature: ")));
            // Both the fixed prefix and the sandbox wording are required, while the clause name in
            // between is not checked.
            EXPECT_TRUE(e.message().contains(QStringLiteral("not supported by the sandbox")));
        }
    }
}

TEST(CalendarParse, RecognisesPlsqlDateExpressions)
{
    struct Case
    {
        const char* text;
        bool plsql;
    };
    // Empty or blank text, and any text starting with a clause such as FREQ or BYHOUR, must not
    // count as a PL/SQL date expression.
    const Case cases[] = {
        {"SYSDATE+1", true},
        {"sysdate + 1/24", true},
        {"trunc(sysdate)+1", true},
        {"FREQ=DAILY", false},
        {" freq = daily ;", false},
        {"BYHOUR=8", false},
        {"", false},
        {"  ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlsqlDateExpression(QString::fromLatin1(c.text)), c.plsql) << c.text;
}

} // namespace
