#pragma once

// The sandbox's calendar evaluator as it was when it matched every day of a period one by one, kept unchanged in
// a namespace of its own as the reference that the property test compares the evaluator with.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <bitset>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reference_calendar {

// A rejected or unevaluable calendar: the Oracle error number and the whole "ORA-nnnnn: ..." line.
class CalendarError : public std::exception
{
public:
    CalendarError(int code, const QString& text);
    int code() const { return m_code; }
    // The text without the "ORA-nnnnn: " prefix.
    const QString& text() const { return m_text; }
    // The full Oracle-style line, e.g. "ORA-27419: unable to determine valid execution date from repeat interval".
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    int m_code;
    QString m_text;
    QString m_message;
    std::string m_utf8;
};

enum class Frequency
{
    Yearly,
    Monthly,
    Weekly,
    Daily,
    Hourly,
    Minutely,
    Secondly
};

// True when the text is not calendaring syntax but a PL/SQL date expression such as "SYSDATE+1" or
// "trunc(sysdate) + 1/24": it does not begin with a clause keyword followed by "=". Such texts are evaluated
// by the engine, never by Calendar::parse, which rejects them.
bool isPlsqlDateExpression(const QString& text);

// The repeat interval of a stored schedule, by owner and name (both as stored, in upper case); none when the
// owner has no such schedule.
using ScheduleLookup = std::function<std::optional<QString>(const QString& owner, const QString& name)>;

// True when the expression names stored schedules: a schedule list as the whole expression, an INCLUDE,
// EXCLUDE or INTERSECT clause, or a named schedule as the frequency. Only Calendar::parse with a lookup evaluates
// such expressions.
bool namesSchedules(const QString& expression);

// A calendaring expression compiled once; next() then runs without any text work.
class Calendar
{
public:
    // Throws CalendarError with Oracle's number and message for every invalid expression, and with
    // ORA-03001 for the parts of the syntax the sandbox does not evaluate.
    static Calendar parse(const QString& expression);
    // The same, with the named schedules of a combined expression (a schedule list, INCLUDE, EXCLUDE,
    // INTERSECT, a named schedule as FREQ) resolved through lookup; unqualified names are owner's. Every named
    // schedule is evaluated from the start date given to next(), not from its own.
    static Calendar parse(const QString& expression, const ScheduleLookup& lookup, const QString& owner);

    // The first run time strictly after `after` of the calendar anchored at `start`, or none when there is no
    // further run: past the last BYDATE date when every date names its year, or beyond 9999-12-31 23:59:59. Only the
    // wall-clock fields (date and time) of the arguments are read, whatever their time spec; the result carries the
    // same fields in Qt::UTC, so no daylight-saving shift touches it, and keeps the start's fraction of a second.
    // Throws CalendarError ORA-27419 when no run follows within one 400-year cycle. A named schedule used as the
    // frequency gives no run past its last whole period either.
    std::optional<QDateTime> next(const QDateTime& start, const QDateTime& after) const;
    // The same on the sandbox's own time values: wall-clock microseconds since 1899-12-30 00:00.
    std::optional<qint64> nextWallMicros(qint64 startMicros, qint64 afterMicros) const;

    Frequency frequency() const { return m_frequency; }
    int interval() const { return m_interval; }

private:
    struct OrdinalDay
    {
        int ordinal; // 1..53 or -53..-1
        int weekday; // 0 = Monday .. 6 = Sunday
    };
    struct Date
    {
        int year; // 0 when the date applies to every year
        int month;
        int day;
        // The days covered, relative to the date itself: an OFFSET moves the date, a SPAN widens it.
        int first = 0;
        int last = 0;
    };
    struct Anchor;
    struct DayFields;
    struct TimeSet;

    using Parts = std::vector<std::shared_ptr<const Calendar>>;
    static Calendar parseCombined(const QString& expression, const ScheduleLookup& lookup, const QString& owner,
                                  QStringList& chain);
    static Parts resolveList(const QString& list, const ScheduleLookup& lookup, const QString& owner,
                             QStringList& chain);
    static std::shared_ptr<const Calendar> resolveSchedule(const QString& item, const ScheduleLookup& lookup,
                                                           const QString& owner, QStringList& chain);
    // The clauses of a regular schedule; a named frequency is resolved through lookup when there is one.
    static Calendar parseRule(const QString& expression, const ScheduleLookup* lookup, const QString& owner,
                              QStringList* chain);

    // Whole seconds since 1970-01-01 (wall clock); the fractions are in microseconds.
    std::optional<int64_t> nextSecond(int64_t startSeconds, int64_t startFraction, int64_t afterSeconds,
                                      int64_t afterFraction) const;
    // The same for the expression's own clauses, without the named schedules it combines.
    std::optional<int64_t> ruleNext(int64_t startSeconds, int64_t startFraction, int64_t afterSeconds,
                                    int64_t afterFraction) const;
    // The same for a named schedule used as the frequency: its run days begin the periods.
    std::optional<int64_t> periodNext(int64_t startSeconds, int64_t startFraction, int64_t afterSeconds,
                                      int64_t afterFraction) const;
    std::optional<int64_t> firstRunInPeriod(const int64_t* days, int nDays, const TimeSet& times, int64_t lo,
                                            bool& anyPicked) const;
    bool calendarDayMatches(const DayFields& day) const;
    bool weekdayMatches(int weekday, int64_t position, int64_t length) const;
    bool dayMatches(const DayFields& day, const Anchor& anchor) const;
    bool dateMatches(const DayFields& day) const;
    bool periodDayMatches(const DayFields& day, int64_t first, int64_t last) const;
    void buildTimes(TimeSet& times, const Anchor& anchor, int64_t periodStart) const;

    Frequency m_frequency = Frequency::Daily;
    int m_interval = 1;

    uint16_t m_months = 0;                       // bit m for month m (1..12)
    uint64_t m_weekNosPos = 0, m_weekNosNeg = 0; // bit n for week n or -n
    std::bitset<367> m_yearDaysPos, m_yearDaysNeg;
    uint32_t m_monthDaysPos = 0, m_monthDaysNeg = 0;
    uint8_t m_weekdays = 0; // bit w for every weekday w
    std::vector<OrdinalDay> m_ordinalDays;
    std::vector<Date> m_dates;
    // The latest date a run can fall on, when every BYDATE date names its year: after it there is no run.
    std::optional<Date> m_lastDate;
    std::vector<int> m_hours, m_minutes, m_seconds; // sorted, without repeats
    std::vector<int> m_setPositions;

    bool m_hasMonths = false;
    bool m_hasWeekNos = false;
    bool m_hasYearDays = false;
    bool m_hasMonthDays = false;
    bool m_hasDays = false;
    bool m_hasDates = false;
    // FREQ and INTERVAL alone, of a frequency whose unit has a fixed length: the runs are evenly spaced.
    bool m_uniformSteps = false;

    bool m_hasRule = true; // false when a schedule list is the whole expression
    Parts m_list, m_includes, m_excludes, m_intersects;

    bool m_shiftedDates = false;                      // some BYDATE date has an OFFSET or a SPAN
    std::shared_ptr<const Calendar> m_periodSchedule; // FREQ=<named schedule>
    int m_periods = 0;                                // PERIODS: periods in one cycle when used as a frequency
    std::vector<int> m_byPeriods;                     // BYPERIOD, sorted
    int64_t m_shiftSeconds = 0;                       // a named schedule with an offset: m_list holds it alone
};

} // namespace reference_calendar
