#include "tests/sandbox_calendar/reference/CalendarEvaluator.h"

#include <algorithm>
#include <array>
#include <limits>

// Semantics, as Oracle documents them and, where Oracle is silent, as RFC 5545 defines them:
// - A period is one unit of FREQ (a year, a month, an ISO week from Monday, a day, an hour, a minute, a second);
//   the periods used are those 0, INTERVAL, 2*INTERVAL, ... units after the start's own period.
// - Within a period, the run times are all instants that satisfy every BY clause. BY clauses of a larger unit
//   than FREQ limit, those of a smaller unit expand (RFC 5545 3.3.10); both amount to "in the period and
//   matching all clauses", so the clauses are applied as one filter. Several day clauses therefore intersect
//   (BYDAY=FRI;BYMONTHDAY=13 is Friday the 13th), as RFC 5545 does.
// - Components missing from the expression come from the start date: hour, minute and second for the units
//   larger than FREQ, and for YEARLY, MONTHLY and WEEKLY without any day clause the day of the start (its
//   month and day, its day of the month, its weekday). A day that does not exist in a period (the 31st, the
//   29th of February) gives no run in that period (RFC 5545: invalid dates are ignored).
// - BYSETPOS picks from the sorted run times of each period, before the start filter is applied.
// - A numbered BYDAY counts within the month for MONTHLY and for YEARLY with BYMONTH, else within the year.
// - Run times at or after the start count; the start itself is a run only when it matches the calendar.
// - BYDATE: an OFFSET moves a date by its days or weeks (0301-OFFSET:1D is the last day of February in every
//   year); a SPAN of n days begins at the date (+), ends at it (-) or is centred on it (^, an even n grows to the
//   next odd one). A date without a year is shifted within each year before the offset or span applies.
// - A named schedule with an offset (INCLUDE=HOLIDAYS+OFFSET:1D) runs at its schedule's run times moved by the
//   offset: the schedule is evaluated from the start less the offset, so its moved runs begin at the start.
// - A named schedule as FREQ (a user-defined frequency) divides time into periods of whole days: each begins on
//   the day of one of its run times and lasts until the day before its next run on a later day. It is evaluated
//   from the start like every named schedule; its first run begins period 1, and with PERIODS=n in its own
//   expression every n periods form one cycle that BYPERIOD picks from. There is no period before its first run
//   nor after its last one. Within a period: without day clauses the run is on its first day; the day clauses
//   keep their calendar meaning, except that a numbered BYDAY (-1FRI) counts within the period; INTERVAL takes
//   every n-th period and BYSETPOS picks from each period's run times; times of day follow the daily rules.

namespace reference_calendar {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kCycleDays = 146097; // the Gregorian calendar repeats every 400 years

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b)
{
    return -floorDiv(-a, b);
}

// Days since 1970-01-01 in the proleptic Gregorian calendar.
int64_t daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * kCycleDays + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - kCycleDays + 1) / kCycleDays;
    const int doe = static_cast<int>(z - era * kCycleDays);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// 0 = Monday .. 6 = Sunday; 1970-01-01 was a Thursday.
int weekdayOf(int64_t dayNo)
{
    return static_cast<int>(((dayNo + 3) % 7 + 7) % 7);
}

// ISO 8601 week of a day, and the number of weeks of the ISO year it belongs to.
void isoWeek(int64_t dayNo, int& week, int& weeksInYear)
{
    const int64_t thursday = dayNo - weekdayOf(dayNo) + 3;
    int y, m, d;
    civilFromDays(thursday, y, m, d);
    week = static_cast<int>((thursday - daysFromCivil(y, 1, 1)) / 7 + 1);
    const int64_t dec28 = daysFromCivil(y, 12, 28);
    weeksInYear = static_cast<int>((dec28 - weekdayOf(dec28) + 3 - daysFromCivil(y, 1, 1)) / 7 + 1);
}

const int64_t kMaxInstant = daysFromCivil(9999, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;
// From 0001-01-01 on, Qt numbers the years as this file does; before it Qt has no year 0.
const int64_t kFirstYearMillis = daysFromCivil(1, 1, 1) * kSecondsPerDay * 1000;

// Wall-clock milliseconds since 1970-01-01. A UTC value holds them as they are, which spares the conversion
// of its date to year, month and day.
int64_t wallMillis(const QDateTime& dt)
{
    if (dt.timeSpec() == Qt::UTC) {
        const int64_t ms = dt.toMSecsSinceEpoch();
        if (ms >= kFirstYearMillis)
            return ms;
    }
    const QDate d = dt.date();
    return daysFromCivil(d.year(), d.month(), d.day()) * kSecondsPerDay * 1000 + dt.time().msecsSinceStartOfDay();
}

[[noreturn]] void noValidDate()
{
    throw CalendarError(27419, QStringLiteral("unable to determine valid execution date from repeat interval"));
}

} // namespace

struct Calendar::Anchor
{
    int64_t start; // whole seconds
    int64_t startDay;
    int year, month, day, weekday, hour, minute, second;

    explicit Anchor(int64_t startSeconds) : start(startSeconds), startDay(floorDiv(startSeconds, kSecondsPerDay))
    {
        civilFromDays(startDay, year, month, day);
        weekday = weekdayOf(startDay);
        const int tod = static_cast<int>(start - startDay * kSecondsPerDay);
        hour = tod / 3600;
        minute = tod / 60 % 60;
        second = tod % 60;
    }
};

struct Calendar::DayFields
{
    int64_t dayNo;
    int year, month, day, weekday, yearDay, daysInMonth, daysInYear;

    explicit DayFields(int64_t n) : dayNo(n)
    {
        civilFromDays(n, year, month, day);
        weekday = weekdayOf(n);
        yearDay = static_cast<int>(n - daysFromCivil(year, 1, 1)) + 1;
        daysInMonth = reference_calendar::daysInMonth(year, month);
        daysInYear = isLeapYear(year) ? 366 : 365;
    }

    // The fields of the following day, worked out from these without a conversion.
    void advance()
    {
        ++dayNo;
        weekday = weekday == 6 ? 0 : weekday + 1;
        ++yearDay;
        if (++day > daysInMonth) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
                yearDay = 1;
                daysInYear = isLeapYear(year) ? 366 : 365;
            }
            daysInMonth = reference_calendar::daysInMonth(year, month);
        }
    }

    // The same for the day before.
    void retreat()
    {
        --dayNo;
        weekday = weekday == 0 ? 6 : weekday - 1;
        --yearDay;
        if (--day == 0) {
            if (--month == 0) {
                month = 12;
                --year;
                daysInYear = isLeapYear(year) ? 366 : 365;
                yearDay = daysInYear;
            }
            daysInMonth = reference_calendar::daysInMonth(year, month);
            day = daysInMonth;
        }
    }
};

// The times of day of one period: the product of sorted hours, minutes and seconds, itself sorted.
struct Calendar::TimeSet
{
    int oneHour = 0, oneMinute = 0, oneSecond = 0;
    const int* hours = nullptr;
    const int* minutes = nullptr;
    const int* seconds = nullptr;
    int64_t nh = 0, nm = 0, ns = 0;

    TimeSet() = default;
    TimeSet(const TimeSet&) = delete; // the pointers may point into the object itself

    int64_t size() const { return nh * nm * ns; }
    int at(int64_t i) const { return hours[i / (nm * ns)] * 3600 + minutes[i / ns % nm] * 60 + seconds[i % ns]; }
    // Index of the first time of day not before tod, size() when there is none.
    int64_t lowerBound(int tod) const
    {
        const int h = tod / 3600, m = tod / 60 % 60, s = tod % 60;
        const int64_t ih = std::lower_bound(hours, hours + nh, h) - hours;
        if (ih == nh || hours[ih] > h)
            return ih * nm * ns;
        const int64_t im = std::lower_bound(minutes, minutes + nm, m) - minutes;
        if (im == nm || minutes[im] > m)
            return ih * nm * ns + im * ns;
        return ih * nm * ns + im * ns + (std::lower_bound(seconds, seconds + ns, s) - seconds);
    }
};

// The day clauses that mean the same in every kind of period: BYMONTH, BYYEARDAY, BYDATE and BYMONTHDAY.
bool Calendar::calendarDayMatches(const DayFields& day) const
{
    if (m_hasMonths && !(m_months >> day.month & 1))
        return false;
    if (m_hasYearDays && !m_yearDaysPos[day.yearDay] && !m_yearDaysNeg[day.daysInYear - day.yearDay + 1])
        return false;
    if (m_hasDates && !dateMatches(day))
        return false;
    if (m_hasMonthDays && !(m_monthDaysPos >> day.day & 1) && !(m_monthDaysNeg >> (day.daysInMonth - day.day + 1) & 1))
        return false;
    return true;
}

// BYDAY for a day at `position` (1-based) of a stretch of `length` days that its numbered weekdays count in.
bool Calendar::weekdayMatches(int weekday, int64_t position, int64_t length) const
{
    if (m_weekdays >> weekday & 1)
        return true;
    return std::any_of(m_ordinalDays.begin(), m_ordinalDays.end(), [&](const OrdinalDay& o) {
        if (o.weekday != weekday)
            return false;
        return o.ordinal > 0 ? (position - 1) / 7 + 1 == o.ordinal : (length - position) / 7 + 1 == -o.ordinal;
    });
}

bool Calendar::dayMatches(const DayFields& day, const Anchor& anchor) const
{
    if (!calendarDayMatches(day))
        return false;
    if (m_hasWeekNos) {
        int week, weeks;
        isoWeek(day.dayNo, week, weeks);
        if (!(m_weekNosPos >> week & 1) && !(m_weekNosNeg >> (weeks - week + 1) & 1))
            return false;
    }
    if (m_hasDays) {
        const bool inMonth = m_frequency == Frequency::Monthly || (m_frequency == Frequency::Yearly && m_hasMonths);
        if (!weekdayMatches(day.weekday, inMonth ? day.day : day.yearDay, inMonth ? day.daysInMonth : day.daysInYear))
            return false;
    }
    if (!m_hasWeekNos && !m_hasYearDays && !m_hasDates && !m_hasMonthDays && !m_hasDays) {
        switch (m_frequency) {
        case Frequency::Yearly:
            return day.day == anchor.day && (m_hasMonths || day.month == anchor.month);
        case Frequency::Monthly:
            return day.day == anchor.day;
        case Frequency::Weekly:
            return day.weekday == anchor.weekday;
        default:
            break;
        }
    }
    return true;
}

bool Calendar::dateMatches(const DayFields& day) const
{
    if (!m_shiftedDates)
        return std::any_of(m_dates.begin(), m_dates.end(), [&](const Date& d) {
            return d.month == day.month && d.day == day.day && (d.year == 0 || d.year == day.year);
        });
    return std::any_of(m_dates.begin(), m_dates.end(), [&](const Date& d) {
        // The years whose own date lies within the reach of the offset or span.
        int fromYear, toYear, m, dd;
        civilFromDays(day.dayNo - d.last, fromYear, m, dd);
        civilFromDays(day.dayNo - d.first, toYear, m, dd);
        for (int y = d.year > 0 ? d.year : fromYear; y <= (d.year > 0 ? d.year : toYear); ++y) {
            if (d.day > daysInMonth(y, d.month)) // the 29th of February outside leap years
                continue;
            const int64_t delta = day.dayNo - daysFromCivil(y, d.month, d.day);
            if (delta >= d.first && delta <= d.last)
                return true;
        }
        return false;
    });
}

bool Calendar::periodDayMatches(const DayFields& day, int64_t first, int64_t last) const
{
    if (!calendarDayMatches(day))
        return false;
    if (m_hasDays && !weekdayMatches(day.weekday, day.dayNo - first + 1, last - first + 1))
        return false;
    if (!m_hasYearDays && !m_hasDates && !m_hasMonthDays && !m_hasDays)
        return day.dayNo == first;
    return true;
}

void Calendar::buildTimes(TimeSet& t, const Anchor& anchor, int64_t periodStart) const
{
    const int tod = static_cast<int>(periodStart - floorDiv(periodStart, kSecondsPerDay) * kSecondsPerDay);
    // The period's own units are fixed by the period; the larger ones have been checked by the caller.
    t.oneHour = m_frequency >= Frequency::Hourly ? tod / 3600 : anchor.hour;
    t.oneMinute = m_frequency >= Frequency::Minutely ? tod / 60 % 60 : anchor.minute;
    t.oneSecond = m_frequency >= Frequency::Secondly ? tod % 60 : anchor.second;
    const bool ownHours = m_frequency < Frequency::Hourly && !m_hours.empty();
    const bool ownMinutes = m_frequency < Frequency::Minutely && !m_minutes.empty();
    const bool ownSeconds = m_frequency < Frequency::Secondly && !m_seconds.empty();
    t.hours = ownHours ? m_hours.data() : &t.oneHour;
    t.nh = ownHours ? int64_t(m_hours.size()) : 1;
    t.minutes = ownMinutes ? m_minutes.data() : &t.oneMinute;
    t.nm = ownMinutes ? int64_t(m_minutes.size()) : 1;
    t.seconds = ownSeconds ? m_seconds.data() : &t.oneSecond;
    t.ns = ownSeconds ? int64_t(m_seconds.size()) : 1;
}

std::optional<QDateTime> Calendar::next(const QDateTime& start, const QDateTime& after) const
{
    if (!start.isValid() || !after.isValid())
        return std::nullopt;
    const int64_t startMillis = wallMillis(start), afterMillis = wallMillis(after);
    const int64_t startSeconds = floorDiv(startMillis, 1000), afterSeconds = floorDiv(afterMillis, 1000);
    const int startMs = static_cast<int>(startMillis - startSeconds * 1000);
    const std::optional<int64_t> found =
        nextSecond(startSeconds, startMs * 1000, afterSeconds, (afterMillis - afterSeconds * 1000) * 1000);
    if (!found)
        return std::nullopt;
    if (*found * 1000 >= kFirstYearMillis)
        return QDateTime::fromMSecsSinceEpoch(*found * 1000 + startMs, Qt::UTC);
    const int64_t dayNo = floorDiv(*found, kSecondsPerDay);
    const int tod = static_cast<int>(*found - dayNo * kSecondsPerDay);
    int y, m, d;
    civilFromDays(dayNo, y, m, d);
    return QDateTime(QDate(y, m, d), QTime(tod / 3600, tod / 60 % 60, tod % 60, startMs), Qt::UTC);
}

std::optional<qint64> Calendar::nextWallMicros(qint64 startMicros, qint64 afterMicros) const
{
    constexpr int64_t kMicros = 1000000;
    constexpr int64_t kEpochShift = 25569 * kSecondsPerDay; // 1899-12-30 is 25569 days before 1970-01-01
    const int64_t startSeconds = floorDiv(startMicros, kMicros), afterSeconds = floorDiv(afterMicros, kMicros);
    const int64_t startFraction = startMicros - startSeconds * kMicros;
    const std::optional<int64_t> found = nextSecond(startSeconds - kEpochShift, startFraction,
                                                    afterSeconds - kEpochShift, afterMicros - afterSeconds * kMicros);
    if (!found)
        return std::nullopt;
    return (*found + kEpochShift) * kMicros + startFraction;
}

// A combined schedule: the run times of the expression's own clauses (or of its schedule list) and of every
// included schedule, less those of the excluded schedules, kept only where every intersected schedule has a run
// at the same instant. All parts share the start, so their run times carry the same fraction of a second.
std::optional<int64_t> Calendar::nextSecond(int64_t startSeconds, int64_t startFraction, int64_t afterSeconds,
                                            int64_t afterFraction) const
{
    if (m_shiftSeconds != 0) {
        const std::optional<int64_t> moved = m_list.front()->nextSecond(startSeconds - m_shiftSeconds, startFraction,
                                                                        afterSeconds - m_shiftSeconds, afterFraction);
        if (!moved || *moved + m_shiftSeconds > kMaxInstant)
            return std::nullopt;
        return *moved + m_shiftSeconds;
    }
    if (m_list.empty() && m_includes.empty() && m_excludes.empty() && m_intersects.empty())
        return ruleNext(startSeconds, startFraction, afterSeconds, afterFraction);
    // The first run of a part at or after second t.
    auto atOrAfter = [&](const Calendar& part, int64_t t) {
        return startFraction > 0 ? part.nextSecond(startSeconds, startFraction, t, startFraction - 1)
                                 : part.nextSecond(startSeconds, startFraction, t - 1, 0);
    };
    // Excluded runs are skipped one by one; a schedule excluding nearly everything gives up like a calendar
    // that never matches.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        std::optional<int64_t> best;
        auto consider = [&](const std::optional<int64_t>& t) {
            if (t && (!best || *t < *best))
                best = t;
        };
        if (m_hasRule)
            consider(ruleNext(startSeconds, startFraction, afterSeconds, afterFraction));
        for (const auto& part : m_list)
            consider(part->nextSecond(startSeconds, startFraction, afterSeconds, afterFraction));
        for (const auto& part : m_includes)
            consider(part->nextSecond(startSeconds, startFraction, afterSeconds, afterFraction));
        if (!best)
            return std::nullopt;
        const int64_t t = *best;
        int64_t resume = t; // the next candidate is at or after this second when it lies beyond t
        bool keep = true;
        for (const auto& part : m_intersects) {
            const std::optional<int64_t> u = atOrAfter(*part, t);
            if (!u)
                return std::nullopt;
            if (*u != t) {
                keep = false;
                resume = std::max(resume, *u);
            }
        }
        for (const auto& part : m_excludes) {
            const std::optional<int64_t> u = atOrAfter(*part, t);
            if (u && *u == t)
                keep = false;
        }
        if (keep)
            return t;
        if (resume > t) {
            afterSeconds = startFraction > 0 ? resume : resume - 1;
            afterFraction = startFraction > 0 ? startFraction - 1 : 0;
        } else {
            afterSeconds = t;
            afterFraction = startFraction;
        }
    }
    noValidDate();
}

// The first run of a period (its matching days, in order, and its times of day) at or after second lo, with
// BYSETPOS applied; anyPicked tells whether BYSETPOS picked any run of the period at all.
std::optional<int64_t> Calendar::firstRunInPeriod(const int64_t* days, int nDays, const TimeSet& times, int64_t lo,
                                                  bool& anyPicked) const
{
    const int64_t nTimes = times.size();
    const int64_t count = nDays * nTimes;
    std::optional<int64_t> found;
    if (m_setPositions.empty()) {
        const int64_t loDay = floorDiv(lo, kSecondsPerDay);
        const int loTod = static_cast<int>(lo - loDay * kSecondsPerDay);
        for (int j = 0; j < nDays && !found; ++j) {
            if (days[j] > loDay) {
                found = days[j] * kSecondsPerDay + times.at(0);
            } else if (days[j] == loDay) {
                const int64_t i = times.lowerBound(loTod);
                if (i < nTimes)
                    found = days[j] * kSecondsPerDay + times.at(i);
            }
        }
        anyPicked = count > 0;
        return found;
    }
    // The run times grow with their position, so the earliest picked one not before lo is the first in the
    // period's order.
    anyPicked = false;
    for (int p : m_setPositions) {
        const int64_t i = p > 0 ? p - 1 : count + p;
        if (i < 0 || i >= count)
            continue;
        anyPicked = true;
        const int64_t t = days[i / nTimes] * kSecondsPerDay + times.at(i % nTimes);
        if (t >= lo && (!found || t < *found))
            found = t;
    }
    return found;
}

std::optional<int64_t> Calendar::ruleNext(int64_t startSeconds, int64_t startFraction, int64_t afterSeconds,
                                          int64_t afterFraction) const
{
    if (m_periodSchedule)
        return periodNext(startSeconds, startFraction, afterSeconds, afterFraction);
    if (m_uniformSteps) {
        // No clause picks or moves a run: the runs are the start plus whole intervals of a fixed length.
        static constexpr int64_t kUnitSeconds[] = {0, 0, 7 * kSecondsPerDay, kSecondsPerDay, 3600, 60, 1};
        const int64_t lo = std::max(startFraction > afterFraction ? afterSeconds : afterSeconds + 1, startSeconds);
        if (lo > kMaxInstant)
            return std::nullopt;
        const int64_t length = kUnitSeconds[static_cast<int>(m_frequency)] * m_interval;
        const int64_t t = startSeconds + ceilDiv(lo - startSeconds, length) * length;
        if (t > kMaxInstant)
            return std::nullopt;
        return t;
    }

    const Anchor a(startSeconds);

    // Run times derived from the start keep its fraction of a second, as Oracle's next run dates do; lo is the
    // first whole second whose run time, with that fraction, lies after `after`.
    int64_t lo = startFraction > afterFraction ? afterSeconds : afterSeconds + 1;
    lo = std::max(lo, a.start);
    if (lo > kMaxInstant)
        return std::nullopt;

    const int64_t step = m_interval;
    const int64_t startMonday = a.startDay - a.weekday;
    const int64_t startHour = a.start - a.minute * 60 - a.second;
    const int64_t startMinute = a.start - a.second;
    const int64_t startMonth = int64_t(a.year) * 12 + a.month - 1;

    int64_t unit = 0; // length of a sub-daily period in seconds
    int64_t base = 0; // first second of period 0 for the sub-daily frequencies
    int64_t longestPeriod = 0;
    int64_t k = 0;
    const int64_t loDay = floorDiv(lo, kSecondsPerDay);
    switch (m_frequency) {
    case Frequency::Yearly: {
        int y, m, d;
        civilFromDays(loDay, y, m, d);
        k = y - a.year;
        longestPeriod = 366 * kSecondsPerDay;
        break;
    }
    case Frequency::Monthly: {
        int y, m, d;
        civilFromDays(loDay, y, m, d);
        k = int64_t(y) * 12 + m - 1 - startMonth;
        longestPeriod = 31 * kSecondsPerDay;
        break;
    }
    case Frequency::Weekly:
        k = (loDay - weekdayOf(loDay) - startMonday) / 7;
        longestPeriod = 7 * kSecondsPerDay;
        break;
    case Frequency::Daily:
        k = loDay - a.startDay;
        longestPeriod = kSecondsPerDay;
        break;
    case Frequency::Hourly:
        unit = 3600, base = startHour;
        break;
    case Frequency::Minutely:
        unit = 60, base = startMinute;
        break;
    case Frequency::Secondly:
        unit = 1, base = a.start;
        break;
    }
    if (unit > 0) {
        k = floorDiv(lo - base, unit);
        longestPeriod = unit;
    }
    k = ceilDiv(k, step) * step;

    // One 400-year cycle past `lo`, plus one interval so that a long INTERVAL still reaches its next period.
    const int64_t limit = lo + kCycleDays * kSecondsPerDay + longestPeriod * step;

    const int64_t lastDay = m_lastDate ? daysFromCivil(m_lastDate->year, m_lastDate->month, m_lastDate->day)
                                       : std::numeric_limits<int64_t>::max();
    std::array<int64_t, 371> days;
    for (;; k += step) {
        int64_t first = 0, last = 0; // day numbers of the period
        int64_t periodStart = 0;
        switch (m_frequency) {
        case Frequency::Yearly: {
            const int64_t y = a.year + k;
            if (y > 9999)
                return std::nullopt;
            first = daysFromCivil(static_cast<int>(y), 1, 1);
            last = daysFromCivil(static_cast<int>(y), 12, 31);
            break;
        }
        case Frequency::Monthly: {
            const int64_t months = startMonth + k;
            const int y = static_cast<int>(floorDiv(months, 12)), m = static_cast<int>(months - int64_t(y) * 12) + 1;
            if (y > 9999)
                return std::nullopt;
            first = daysFromCivil(y, m, 1);
            last = first + daysInMonth(y, m) - 1;
            break;
        }
        case Frequency::Weekly:
            first = startMonday + 7 * k;
            last = first + 6;
            break;
        case Frequency::Daily:
            first = last = a.startDay + k;
            break;
        default:
            periodStart = base + k * unit;
            first = last = floorDiv(periodStart, kSecondsPerDay);
            break;
        }
        if (unit == 0)
            periodStart = first * kSecondsPerDay;
        if (first > lastDay)
            return std::nullopt;
        if (periodStart > kMaxInstant)
            return std::nullopt;
        if (periodStart > limit)
            noValidDate();

        TimeSet times;
        int nDays = 0;
        if (unit > 0) {
            // Sub-daily: skip whole days, hours or minutes that the larger clauses exclude.
            int64_t skipTo = -1;
            const int tod = static_cast<int>(periodStart - first * kSecondsPerDay);
            const bool dayClauses =
                m_hasMonths || m_hasWeekNos || m_hasYearDays || m_hasDates || m_hasMonthDays || m_hasDays;
            if (dayClauses && !dayMatches(DayFields(first), a))
                skipTo = (first + 1) * kSecondsPerDay;
            else if (!m_hours.empty() && !std::binary_search(m_hours.begin(), m_hours.end(), tod / 3600))
                skipTo = periodStart - tod % 3600 + 3600;
            else if (m_frequency >= Frequency::Minutely && !m_minutes.empty() &&
                     !std::binary_search(m_minutes.begin(), m_minutes.end(), tod / 60 % 60))
                skipTo = periodStart - tod % 60 + 60;
            else if (m_frequency == Frequency::Secondly && !m_seconds.empty() &&
                     !std::binary_search(m_seconds.begin(), m_seconds.end(), tod % 60))
                skipTo = periodStart + 1;
            if (skipTo >= 0) {
                k = ceilDiv(ceilDiv(skipTo - base, unit), step) * step - step;
                continue;
            }
            days[nDays++] = first;
            buildTimes(times, a, periodStart);
        } else {
            buildTimes(times, a, periodStart);
            // Every run of a period that ends before lo is before lo: none of its days need a look.
            if (times.size() > 0 && last * kSecondsPerDay + times.at(times.size() - 1) < lo)
                continue;
            // BYSETPOS positions all counted from the same end pick among as many days from that end as the
            // farthest position reaches; those days stand for the whole period.
            const int64_t reach = m_setPositions.empty()       ? 0
                                  : m_setPositions.front() > 0 ? ceilDiv(m_setPositions.back(), times.size())
                                  : m_setPositions.back() < 0  ? ceilDiv(-int64_t(m_setPositions.front()), times.size())
                                                               : 0;
            if (reach > 0 && m_setPositions.back() < 0) {
                for (DayFields day(last); day.dayNo >= first && nDays < reach; day.retreat())
                    if (dayMatches(day, a))
                        days[nDays++] = day.dayNo;
                std::reverse(days.begin(), days.begin() + nDays);
            } else {
                for (DayFields day(first); day.dayNo <= last && (reach == 0 || nDays < reach); day.advance())
                    if (dayMatches(day, a))
                        days[nDays++] = day.dayNo;
            }
        }
        if (nDays == 0)
            continue;

        const int64_t nTimes = times.size();
        const int64_t count = nDays * nTimes;
        if (count == 0)
            continue;

        bool anyPicked = false;
        const std::optional<int64_t> found = firstRunInPeriod(days.data(), nDays, times, lo, anyPicked);
        // A sub-daily period always holds the same number of times: if none is picked now, none ever is.
        if (!m_setPositions.empty() && !anyPicked && unit > 0)
            noValidDate();
        if (!found)
            continue;
        if (*found > kMaxInstant)
            return std::nullopt;

        return found;
    }
}

std::optional<int64_t> Calendar::periodNext(int64_t startSeconds, int64_t startFraction, int64_t afterSeconds,
                                            int64_t afterFraction) const
{
    const Anchor a(startSeconds);

    int64_t lo = startFraction > afterFraction ? afterSeconds : afterSeconds + 1;
    lo = std::max(lo, a.start);
    if (lo > kMaxInstant)
        return std::nullopt;
    const int64_t loDay = floorDiv(lo, kSecondsPerDay);
    const int64_t limitDay = loDay + kCycleDays;
    const int64_t lastDay = m_lastDate ? daysFromCivil(m_lastDate->year, m_lastDate->month, m_lastDate->day)
                                       : std::numeric_limits<int64_t>::max();
    const Calendar& frequency = *m_periodSchedule;
    const int cycle = frequency.m_periods;

    std::optional<int64_t> boundary = frequency.nextSecond(a.start, startFraction, a.start - 1, startFraction);
    std::vector<int64_t> days;
    for (int64_t k = 0; boundary; ++k) {
        const int64_t first = floorDiv(*boundary, kSecondsPerDay);
        if (first > lastDay)
            return std::nullopt;
        if (first > limitDay)
            noValidDate();
        // The next run on a later day ends the period; without one there is no whole period left.
        boundary = frequency.nextSecond(a.start, startFraction, first * kSecondsPerDay + kSecondsPerDay - 1, 999999);
        if (!boundary)
            return std::nullopt;
        const int64_t last = floorDiv(*boundary, kSecondsPerDay) - 1;
        if (last < loDay || k % m_interval != 0)
            continue;
        if (!m_byPeriods.empty() && !std::binary_search(m_byPeriods.begin(), m_byPeriods.end(), int(k % cycle) + 1))
            continue;

        days.clear();
        for (DayFields day(first); day.dayNo <= last; day.advance())
            if (periodDayMatches(day, first, last))
                days.push_back(day.dayNo);
        TimeSet times;
        buildTimes(times, a, first * kSecondsPerDay);
        bool anyPicked = false;
        const std::optional<int64_t> found =
            firstRunInPeriod(days.data(), static_cast<int>(days.size()), times, lo, anyPicked);
        if (found)
            return *found > kMaxInstant ? std::nullopt : found;
    }
    return std::nullopt;
}

} // namespace reference_calendar
