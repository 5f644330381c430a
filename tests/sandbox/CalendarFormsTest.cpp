#include "sandbox/calendar/CalendarEvaluator.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

#include <map>
#include <string>
#include <vector>

using sandbox::calendar::Calendar;
using sandbox::calendar::CalendarError;
using sandbox::calendar::ScheduleLookup;

// The calendaring forms that build on dates and named schedules: BYDATE with OFFSET and SPAN, a named
// schedule as the frequency with PERIODS and BYPERIOD, and named schedules moved by an offset.
namespace {

using Schedules = std::map<QString, QString>; // "OWNER.NAME" -> repeat interval

ScheduleLookup lookupIn(const Schedules& schedules)
{
    return [&schedules](const QString& owner, const QString& name) -> std::optional<QString> {
        const auto it = schedules.find(owner + QLatin1Char('.') + name);
        if (it == schedules.end())
            return std::nullopt;
        return it->second;
    };
}

QDateTime at(const char* text)
{
    QDateTime dt = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    dt.setTimeSpec(Qt::UTC);
    return dt;
}

// Successive run times, each found time becoming the next `after`; "none" ends the list.
std::vector<std::string> runs(const Calendar& c, const QDateTime& start, QDateTime after, size_t count)
{
    std::vector<std::string> result;
    while (result.size() < count) {
        const std::optional<QDateTime> next = c.next(start, after);
        result.push_back(next ? next->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() : "none");
        if (!next)
            break;
        after = *next;
    }
    return result;
}

// Named schedules the cases use, as they would be created in SCOTT's schema.
const Schedules kSchedules = {
    // Reference, PERIODS: the fiscal quarters of its example, four periods beginning 1 March, 1 June, 1 September and
    // 1 December form one fiscal year.
    {"SCOTT.FISCAL_QUARTERS", "FREQ=YEARLY;BYDATE=0301,0601,0901,1201;PERIODS=4"},
    // A fiscal year from 1 March, without PERIODS.
    {"SCOTT.FISCAL_YEAR", "FREQ=YEARLY;BYDATE=0301"},
    {"SCOTT.HOLIDAYS", "FREQ=YEARLY;BYDATE=0101,0704,1225"},
    // A user-defined frequency that is itself made of named schedules.
    {"SCOTT.HALF_YEARS", "FISCAL_YEAR,FISCAL_YEAR+OFFSET:26W"},
    {"SCOTT.SELF_FREQ", "FREQ=SELF_FREQ"},
    {"SCOTT.LOOP_A", "FREQ=DAILY;INCLUDE=LOOP_B+1D"},
    {"SCOTT.LOOP_B", "FREQ=LOOP_A"},
};

struct RunCase
{
    const char* source; // what the row shows
    const char* expression;
    const char* start;
    const char* after;
    std::vector<std::string> expected;
};

// Rows marked "Reference" follow an example or rule of Oracle's PL/SQL Packages and Types Reference, DBMS_SCHEDULER,
// Calendaring Syntax (its grammar and the table of repeat_interval values); the others are worked from those rules.
const std::vector<RunCase> kRunCases = {
    // Reference, BYDATE: "0110+SPAN:5D" is the five days 0110..0114.
    {"BYDATE +SPAN",
     "FREQ=YEARLY;BYDATE=0110+SPAN:5D",
     "2025-01-01 09:00:00",
     "2025-01-01 09:00:00",
     {"2025-01-10 09:00:00", "2025-01-11 09:00:00", "2025-01-12 09:00:00", "2025-01-13 09:00:00", "2025-01-14 09:00:00",
      "2026-01-10 09:00:00"}},
    // Reference, BYDATE: a minus sign ends the span at the date.
    {"BYDATE -SPAN",
     "FREQ=YEARLY;BYDATE=0110-SPAN:3D",
     "2025-01-01 09:00:00",
     "2025-01-01 09:00:00",
     {"2025-01-08 09:00:00", "2025-01-09 09:00:00", "2025-01-10 09:00:00", "2026-01-08 09:00:00"}},
    // Reference, BYDATE: "^" centres the span on the date; an even number of days grows to the next odd one.
    {"BYDATE ^SPAN",
     "FREQ=YEARLY;BYDATE=0110^SPAN:4D",
     "2025-01-01 09:00:00",
     "2025-01-01 09:00:00",
     {"2025-01-08 09:00:00", "2025-01-09 09:00:00", "2025-01-10 09:00:00", "2025-01-11 09:00:00", "2025-01-12 09:00:00",
      "2026-01-08 09:00:00"}},
    // Reference, BYDATE: "0205-OFFSET:2W" is 0122, two weeks before 5 February.
    {"BYDATE -OFFSET in weeks",
     "FREQ=YEARLY;BYDATE=0205-OFFSET:2W",
     "2025-01-01 09:00:00",
     "2025-01-01 09:00:00",
     {"2025-01-22 09:00:00", "2026-01-22 09:00:00"}},
    // An offset from 1 March reaches the last day of February, leap years included.
    {"BYDATE -OFFSET across February",
     "FREQ=YEARLY;BYDATE=0301-OFFSET:1D",
     "2027-01-01 09:00:00",
     "2027-01-01 09:00:00",
     {"2027-02-28 09:00:00", "2028-02-29 09:00:00", "2029-02-28 09:00:00"}},
    // Reference, grammar: the offset's "OFFSET:" is optional. The day after 31 December is in the next year.
    {"BYDATE offset without its keyword",
     "FREQ=YEARLY;BYDATE=1231+1D",
     "2025-06-01 09:00:00",
     "2025-06-01 09:00:00",
     {"2026-01-01 09:00:00", "2027-01-01 09:00:00"}},
    // A dated span over the turn of the year, then no further run.
    {"BYDATE with a year and a span",
     "FREQ=DAILY;BYDATE=20251230+SPAN:4D",
     "2025-06-01 09:00:00",
     "2025-06-01 09:00:00",
     {"2025-12-30 09:00:00", "2025-12-31 09:00:00", "2026-01-01 09:00:00", "2026-01-02 09:00:00", "none"}},
    // Reference, grammar: user_defined_frequency = named_schedule. One run per period, on its first day.
    {"named schedule as FREQ",
     "FREQ=FISCAL_QUARTERS",
     "2025-03-01 09:00:00",
     "2025-03-01 08:59:59",
     {"2025-03-01 09:00:00", "2025-06-01 09:00:00", "2025-09-01 09:00:00", "2025-12-01 09:00:00",
      "2026-03-01 09:00:00"}},
    // Reference, BYPERIOD: "BYPERIOD=2,4" with the fiscal quarters selects the 2nd and 4th fiscal quarters.
    {"BYPERIOD",
     "FREQ=FISCAL_QUARTERS;BYPERIOD=2,4",
     "2025-03-01 09:00:00",
     "2025-03-01 09:00:00",
     {"2025-06-01 09:00:00", "2025-12-01 09:00:00", "2026-06-01 09:00:00"}},
    // The last Friday of the 2nd and 4th fiscal quarters: a numbered day counts within the period.
    {"BYPERIOD with a numbered BYDAY",
     "FREQ=FISCAL_QUARTERS;BYDAY=-1FRI;BYPERIOD=2,4",
     "2025-03-01 09:00:00",
     "2025-03-01 09:00:00",
     {"2025-08-29 09:00:00", "2026-02-27 09:00:00", "2026-08-28 09:00:00"}},
    // Every other fiscal quarter.
    {"named FREQ with INTERVAL",
     "FREQ=FISCAL_QUARTERS;INTERVAL=2",
     "2025-03-01 09:00:00",
     "2025-03-01 08:59:59",
     {"2025-03-01 09:00:00", "2025-09-01 09:00:00", "2026-03-01 09:00:00"}},
    // The last 15th of a month in each fiscal quarter: BYSETPOS picks within the period.
    {"named FREQ with BYSETPOS",
     "FREQ=FISCAL_QUARTERS;BYMONTHDAY=15;BYSETPOS=-1",
     "2025-03-01 09:00:00",
     "2025-03-01 09:00:00",
     {"2025-05-15 09:00:00", "2025-08-15 09:00:00", "2025-11-15 09:00:00", "2026-02-15 09:00:00"}},
    // Times of day follow the daily rules within a period of days.
    {"named FREQ with BYHOUR",
     "FREQ=FISCAL_QUARTERS;BYHOUR=6,18",
     "2025-03-01 09:00:00",
     "2025-03-01 09:00:00",
     {"2025-03-01 18:00:00", "2025-06-01 06:00:00", "2025-06-01 18:00:00"}},
    // BYDATE within a user-defined year: 0115 of the fiscal year begun on 1 March 2025 is in 2026.
    {"named FREQ with BYDATE",
     "FREQ=FISCAL_YEAR;BYDATE=0115+SPAN:2D",
     "2025-03-01 09:00:00",
     "2025-03-01 09:00:00",
     {"2026-01-15 09:00:00", "2026-01-16 09:00:00", "2027-01-15 09:00:00"}},
    // A frequency schedule made of a list with an offset: half years from 1 March and 26 weeks later.
    {"named FREQ from a schedule list",
     "FREQ=HALF_YEARS",
     "2025-03-01 09:00:00",
     "2025-03-01 09:00:00",
     {"2025-08-30 09:00:00", "2026-03-01 09:00:00", "2026-08-30 09:00:00"}},
    // Reference, grammar: schedule_clause = named_schedule [offset]. The day after every holiday.
    {"INCLUDE with an offset",
     "FREQ=YEARLY;BYDATE=0301;INCLUDE=HOLIDAYS+OFFSET:1D",
     "2025-01-01 09:00:00",
     "2025-01-01 09:00:00",
     {"2025-01-02 09:00:00", "2025-03-01 09:00:00", "2025-07-05 09:00:00", "2025-12-26 09:00:00",
      "2026-01-02 09:00:00"}},
    // Every day but the second day after a holiday: 27 December and 3 January are left out.
    {"EXCLUDE with an offset",
     "FREQ=DAILY;EXCLUDE=HOLIDAYS+OFFSET:2D",
     "2024-12-26 09:00:00",
     "2024-12-26 09:00:00",
     {"2024-12-28 09:00:00", "2024-12-29 09:00:00", "2024-12-30 09:00:00", "2024-12-31 09:00:00", "2025-01-01 09:00:00",
      "2025-01-02 09:00:00", "2025-01-04 09:00:00"}},
    // A schedule list with a negative offset: the eves of the holidays and the fiscal new year. The eve of
    // 1 January 2025 lies before the start and does not count.
    {"schedule list with an offset",
     "HOLIDAYS-OFFSET:1D,FISCAL_YEAR",
     "2025-01-01 09:00:00",
     "2025-01-01 09:00:00",
     {"2025-03-01 09:00:00", "2025-07-03 09:00:00", "2025-12-24 09:00:00", "2025-12-31 09:00:00",
      "2026-03-01 09:00:00"}},
};

TEST(CalendarForms, DocumentedFormsGiveTheirRunTimes)
{
    const ScheduleLookup lookup = lookupIn(kSchedules);
    for (const RunCase& rc : kRunCases) {
        SCOPED_TRACE(rc.source);
        SCOPED_TRACE(rc.expression);
        try {
            const Calendar c = Calendar::parse(QString::fromLatin1(rc.expression), lookup, QStringLiteral("SCOTT"));
            EXPECT_EQ(runs(c, at(rc.start), at(rc.after), rc.expected.size()), rc.expected);
        } catch (const CalendarError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

struct ErrorCase
{
    const char* expression;
    const char* message;
};

const std::vector<ErrorCase> kErrorCases = {
    // A named frequency refers to a calendar that must exist.
    {"FREQ=FORTNIGHTLY", "ORA-27412: repeat interval or calendar contains invalid identifier: FORTNIGHTLY"},
    {"FREQ=SYSTEM.FISCAL_QUARTERS;BYDAY=MON",
     "ORA-27412: repeat interval or calendar contains invalid identifier: SYSTEM.FISCAL_QUARTERS"},
    {"FREQ=FISCAL_QUARTERS+OFFSET:1D", "ORA-27452: \"FISCAL_QUARTERS+OFFSET:1D\" is an invalid name for a database "
                                       "object."},
    // Schedules that define themselves.
    {"FREQ=SELF_FREQ", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=LOOP_B", "ORA-27418: syntax error in repeat interval or calendar"},
    // BYPERIOD needs a user-defined frequency whose schedule has PERIODS, and a period of its cycle.
    {"FREQ=YEARLY;BYPERIOD=1", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=FISCAL_YEAR;BYPERIOD=1", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=FISCAL_QUARTERS;BYPERIOD=5", "ORA-27414: invalid BYPERIOD clause value"},
    {"FREQ=FISCAL_QUARTERS;BYPERIOD=0", "ORA-27414: invalid BYPERIOD clause value"},
    {"FREQ=YEARLY;BYDATE=0301;PERIODS=0", "ORA-27414: invalid PERIODS clause value"},
    {"FREQ=YEARLY;BYDATE=0301;PERIODS=101", "ORA-27414: invalid PERIODS clause value"},
    {"FREQ=YEARLY;BYDATE=0301;PERIODS=2,4", "ORA-27414: invalid PERIODS clause value"},
    // Week numbers stay with YEARLY; numbered days with a month, a year or a user-defined period.
    {"FREQ=FISCAL_QUARTERS;BYWEEKNO=1", "ORA-27417: BYWEEKNO clause requires YEARLY clause"},
    {"FREQ=WEEKLY;BYDAY=-1FRI", "ORA-27414: invalid BYDAY clause value"},
    // Offsets and spans: a number of days or weeks, at least one day and at most a year.
    {"FREQ=YEARLY;BYDATE=0110+SPAN:0D", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=0110+SPAN:5", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=0310+OFFSET:2", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=0110^OFFSET:2D", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=0110+OFFSET:367D", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=0110+SPAN:53W", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=0110*SPAN:2D", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=YEARLY;BYDATE=0230+SPAN:2D", "ORA-27414: invalid BYDATE clause value"},
    {"FREQ=DAILY;INCLUDE=HOLIDAYS+OFFSET:2X", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=DAILY;INCLUDE=HOLIDAYS+OFFSET:0D", "ORA-27418: syntax error in repeat interval or calendar"},
    {"FREQ=DAILY;EXCLUDE=+1D", "ORA-27418: syntax error in repeat interval or calendar"},
    {"HOLIDAYS-SPAN:2D", "ORA-27418: syntax error in repeat interval or calendar"},
};

TEST(CalendarForms, MisusedFormsFailWithOraclesErrors)
{
    const ScheduleLookup lookup = lookupIn(kSchedules);
    for (const ErrorCase& ec : kErrorCases) {
        SCOPED_TRACE(ec.expression);
        try {
            const Calendar c = Calendar::parse(QString::fromLatin1(ec.expression), lookup, QStringLiteral("SCOTT"));
            c.next(at("2025-03-01 09:00:00"), at("2025-03-01 09:00:00"));
            ADD_FAILURE() << "accepted";
        } catch (const CalendarError& e) {
            EXPECT_EQ(e.message().toStdString(), ec.message);
        }
    }
}

// Without a lookup nothing named can be resolved; what needs no name evaluates all the same.
TEST(CalendarForms, DatesWithOffsetsNeedNoLookup)
{
    const Calendar c = Calendar::parse(QStringLiteral("FREQ=YEARLY;BYDATE=0110+SPAN:2D;PERIODS=4"));
    EXPECT_EQ(runs(c, at("2025-01-01 09:00:00"), at("2025-01-01 09:00:00"), 3),
              (std::vector<std::string>{"2025-01-10 09:00:00", "2025-01-11 09:00:00", "2026-01-10 09:00:00"}));
    try {
        Calendar::parse(QStringLiteral("FREQ=FISCAL_QUARTERS;BYPERIOD=2"));
        ADD_FAILURE() << "accepted";
    } catch (const CalendarError& e) {
        EXPECT_EQ(e.code(), 3001);
    }
}

} // namespace
