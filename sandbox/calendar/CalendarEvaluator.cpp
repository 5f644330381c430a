#include "sandbox/calendar/CalendarEvaluator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <numeric>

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

namespace sandbox::calendar {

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

// The first multiple of step at or after a non-negative n.
int64_t roundUp(int64_t n, int64_t step)
{
    return step == 1 ? n : ceilDiv(n, step) * step;
}

// Days since 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t daysFromCivil(int y, int m, int d)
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
    const int64_t r = (dayNo + 3) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

// The Monday of week 1 of an ISO year: the week that holds its 4th of January.
int64_t mondayOfWeek1(int year)
{
    const int64_t jan4 = daysFromCivil(year, 1, 4);
    return jan4 - weekdayOf(jan4);
}

// The ISO year of the week that begins on a Monday: the year of its Thursday.
int isoYear(int64_t monday)
{
    int y, m, d;
    civilFromDays(monday + 3, y, m, d);
    return y;
}

// The first set bit at or after bit i of a 384-bit mask, -1 when there is none.
int nextBit(const std::array<uint64_t, 6>& mask, int i)
{
    for (int w = i >> 6; w < 6; ++w) {
        const uint64_t bits = w == i >> 6 ? mask[w] & (~uint64_t(0) << (i & 63)) : mask[w];
        if (bits != 0)
            return w * 64 + std::countr_zero(bits);
    }
    return -1;
}

// The last set bit at or before bit i, -1 when there is none.
int prevBit(const std::array<uint64_t, 6>& mask, int i)
{
    for (int w = i >> 6; w >= 0; --w) {
        const uint64_t bits =
            w == i >> 6 ? mask[w] & ((i & 63) == 63 ? ~uint64_t(0) : (uint64_t(2) << (i & 63)) - 1) : mask[w];
        if (bits != 0)
            return w * 64 + std::bit_width(bits) - 1;
    }
    return -1;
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
    int weekday, hour, minute, second;

    explicit Anchor(int64_t startSeconds) : start(startSeconds), startDay(floorDiv(startSeconds, kSecondsPerDay))
    {
        weekday = weekdayOf(startDay);
        const int tod = static_cast<int>(start - startDay * kSecondsPerDay);
        hour = tod / 3600;
        minute = tod / 60 % 60;
        second = tod % 60;
    }

    // The start's date, worked out when first asked for: many searches need none of it.
    int year() const { return civil(), m_year; }
    int month() const { return civil(), m_month; }
    int day() const { return civil(), m_day; }

private:
    void civil() const
    {
        if (m_month == 0)
            civilFromDays(startDay, m_year, m_month, m_day);
    }
    mutable int m_year = 0, m_month = 0, m_day = 0;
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
    int first() const { return hours[0] * 3600 + minutes[0] * 60 + seconds[0]; }
    int last() const { return hours[nh - 1] * 3600 + minutes[nm - 1] * 60 + seconds[ns - 1]; }
    // The first time of day not before tod, -1 when there is none.
    int atOrAfter(int tod) const
    {
        const int h = tod / 3600, m = tod / 60 % 60, s = tod % 60;
        const int64_t ih = std::lower_bound(hours, hours + nh, h) - hours;
        if (ih == nh)
            return -1;
        if (hours[ih] > h)
            return hours[ih] * 3600 + minutes[0] * 60 + seconds[0];
        const int64_t im = std::lower_bound(minutes, minutes + nm, m) - minutes;
        if (im < nm && minutes[im] > m)
            return h * 3600 + minutes[im] * 60 + seconds[0];
        if (im < nm) {
            const int64_t is = std::lower_bound(seconds, seconds + ns, s) - seconds;
            if (is < ns)
                return h * 3600 + m * 60 + seconds[is];
            if (im + 1 < nm)
                return h * 3600 + minutes[im + 1] * 60 + seconds[0];
        }
        return ih + 1 < nh ? hours[ih + 1] * 3600 + minutes[0] * 60 + seconds[0] : -1;
    }
};

// The days that every day clause accepts, found by jumping to each clause's next (or previous) accepted day in
// turn until all of them accept the same day: a search costs the clauses' candidates, not the days between them.
struct Calendar::DaySearch
{
    // What a numbered BYDAY counts in.
    enum class Stretch
    {
        Month,
        Year,
        Fixed
    };
    // The day a period has without any day clause.
    enum class Default
    {
        None,
        YearDate, // the start's month and day
        MonthDay, // the start's day of the month
        Weekday,  // the start's weekday
        First     // the first day of a user-defined period
    };

    const Calendar& c;
    Stretch stretch = Stretch::Year;
    Default byDefault = Default::None;
    int64_t fixedFirst = 0, fixedLast = 0;
    Date defaultDate{0, 0, 0};
    uint32_t defaultMonthDays[4] = {0, 0, 0, 0};
    uint8_t defaultWeekdays = 0;
    int clauses = 0; // the clauses a day must pass, the default day among them

    // The calendar's own periods, anchored at the start.
    DaySearch(const Calendar& calendar, const Anchor& a) : c(calendar)
    {
        const bool inMonth =
            c.m_frequency == Frequency::Monthly || (c.m_frequency == Frequency::Yearly && c.m_hasMonths);
        stretch = inMonth ? Stretch::Month : Stretch::Year;
        clauses = c.m_dayClauses;
        if (c.m_hasWeekNos || c.m_hasYearDays || c.m_hasDates || c.m_hasMonthDays || c.m_hasDays)
            return;
        if (c.m_frequency == Frequency::Yearly && !c.m_hasMonths) {
            byDefault = Default::YearDate;
            ++clauses;
            defaultDate = Date{0, a.month(), a.day()};
        } else if (c.m_frequency == Frequency::Yearly || c.m_frequency == Frequency::Monthly) {
            byDefault = Default::MonthDay;
            ++clauses;
            for (int i = 0; i < 4; ++i)
                defaultMonthDays[i] = a.day() <= 28 + i ? uint32_t(1u) << a.day() : 0;
        } else if (c.m_frequency == Frequency::Weekly) {
            byDefault = Default::Weekday;
            ++clauses;
            defaultWeekdays = uint8_t(1u << a.weekday);
        }
    }

    // A user-defined period from day `first` to day `last`: numbered weekdays count within it.
    DaySearch(const Calendar& calendar, int64_t first, int64_t last)
        : c(calendar), stretch(Stretch::Fixed), fixedFirst(first), fixedLast(last)
    {
        clauses = c.m_hasMonths + c.m_hasYearDays + c.m_hasDates + c.m_hasMonthDays + c.m_hasDays;
        if (!c.m_hasYearDays && !c.m_hasDates && !c.m_hasMonthDays && !c.m_hasDays) {
            byDefault = Default::First;
            ++clauses;
        }
    }

    // The first accepted day from `from` on; a day after `hi` when there is none up to hi.
    int64_t next(int64_t d, int64_t hi) const
    {
        if (clauses == 1 && d <= hi)
            return nextRound(d, hi);
        while (d <= hi) {
            const int64_t e = nextRound(d, hi);
            if (e == d)
                return d;
            d = e;
        }
        return d;
    }

    int64_t prev(int64_t d, int64_t lo) const
    {
        if (clauses == 1 && d >= lo)
            return prevRound(d, lo);
        while (d >= lo) {
            const int64_t e = prevRound(d, lo);
            if (e == d)
                return d;
            d = e;
        }
        return d;
    }

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
    static constexpr int64_t kNeverBefore = std::numeric_limits<int64_t>::min();

    // Each clause in turn moves d to its next accepted day; d itself when all accept it. A single clause needs
    // no second round.
    int64_t nextRound(int64_t d, int64_t hi) const
    {
        int64_t e = d;
        if (c.m_hasMonths)
            e = monthsNext(e);
        if (c.m_hasWeekNos && e <= hi)
            e = weekNosNext(e);
        if (c.m_hasYearDays && e <= hi)
            e = yearDaysNext(e);
        if (c.m_hasDates && e <= hi)
            e = datesNext(c.m_dates.data(), c.m_dates.size(), c.m_shiftedDates, e);
        if (c.m_hasMonthDays && e <= hi)
            e = monthDaysNext(c.m_monthDayMask, e);
        if (c.m_hasDays && e <= hi)
            e = weekdaysNext(c.m_weekdays, true, e);
        if (byDefault != Default::None && e <= hi)
            e = defaultNext(e);
        return e;
    }

    int64_t prevRound(int64_t d, int64_t lo) const
    {
        int64_t e = d;
        if (c.m_hasMonths)
            e = monthsPrev(e);
        if (c.m_hasWeekNos && e >= lo)
            e = weekNosPrev(e);
        if (c.m_hasYearDays && e >= lo)
            e = yearDaysPrev(e);
        if (c.m_hasDates && e >= lo)
            e = datesPrev(c.m_dates.data(), c.m_dates.size(), c.m_shiftedDates, e);
        if (c.m_hasMonthDays && e >= lo)
            e = monthDaysPrev(c.m_monthDayMask, e);
        if (c.m_hasDays && e >= lo)
            e = weekdaysPrev(c.m_weekdays, true, e);
        if (byDefault != Default::None && e >= lo)
            e = defaultPrev(e);
        return e;
    }

    int64_t defaultNext(int64_t e) const
    {
        switch (byDefault) {
        case Default::YearDate:
            return datesNext(&defaultDate, 1, false, e);
        case Default::MonthDay:
            return monthDaysNext(defaultMonthDays, e);
        case Default::Weekday:
            return weekdaysNext(defaultWeekdays, false, e);
        case Default::First:
            return e <= fixedFirst ? fixedFirst : kNever;
        case Default::None:
            break;
        }
        return e;
    }

    int64_t defaultPrev(int64_t e) const
    {
        switch (byDefault) {
        case Default::YearDate:
            return datesPrev(&defaultDate, 1, false, e);
        case Default::MonthDay:
            return monthDaysPrev(defaultMonthDays, e);
        case Default::Weekday:
            return weekdaysPrev(defaultWeekdays, false, e);
        case Default::First:
            return e >= fixedFirst ? fixedFirst : kNeverBefore;
        case Default::None:
            break;
        }
        return e;
    }

    int64_t monthsNext(int64_t e) const
    {
        int y, m, d;
        civilFromDays(e, y, m, d);
        if (c.m_months >> m & 1)
            return e;
        const unsigned later = c.m_months & ~((2u << m) - 1);
        if (later != 0)
            return daysFromCivil(y, std::countr_zero(later), 1);
        return daysFromCivil(y + 1, std::countr_zero(unsigned(c.m_months)), 1);
    }

    int64_t monthsPrev(int64_t e) const
    {
        int y, m, d;
        civilFromDays(e, y, m, d);
        if (c.m_months >> m & 1)
            return e;
        const unsigned earlier = c.m_months & ((1u << m) - 1);
        const int month = std::bit_width(earlier != 0 ? earlier : unsigned(c.m_months)) - 1;
        const int year = earlier != 0 ? y : y - 1;
        return daysFromCivil(year, month, daysInMonth(year, month));
    }

    int64_t yearDaysNext(int64_t e) const
    {
        int y, m, d;
        civilFromDays(e, y, m, d);
        int64_t jan1 = daysFromCivil(y, 1, 1);
        for (int yd = static_cast<int>(e - jan1) + 1;; yd = 1) {
            const int64_t next = jan1 + 365 + isLeapYear(y);
            const int bit = nextBit(c.m_yearDayMask[isLeapYear(y)], yd);
            if (bit >= 0)
                return jan1 + bit - 1;
            jan1 = next;
            ++y;
        }
    }

    int64_t yearDaysPrev(int64_t e) const
    {
        int y, m, d;
        civilFromDays(e, y, m, d);
        int64_t jan1 = daysFromCivil(y, 1, 1);
        for (int yd = static_cast<int>(e - jan1) + 1;;) {
            const int bit = prevBit(c.m_yearDayMask[isLeapYear(y)], yd);
            if (bit >= 1)
                return jan1 + bit - 1;
            --y;
            yd = 365 + isLeapYear(y);
            jan1 -= yd;
        }
    }

    // masks[n] holds the days accepted in a month of 28 + n days.
    static int64_t monthDaysNext(const uint32_t* masks, int64_t e)
    {
        int y, m, d;
        civilFromDays(e, y, m, d);
        for (int64_t monthStart = e - d + 1;; d = 1) {
            const int length = daysInMonth(y, m);
            const uint64_t later = uint64_t(masks[length - 28]) >> d << d;
            if (later != 0)
                return monthStart + std::countr_zero(later) - 1;
            monthStart += length;
            if (++m > 12)
                m = 1, ++y;
        }
    }

    static int64_t monthDaysPrev(const uint32_t* masks, int64_t e)
    {
        int y, m, d;
        civilFromDays(e, y, m, d);
        for (int64_t monthStart = e - d + 1;;) {
            const uint64_t earlier = uint64_t(masks[daysInMonth(y, m) - 28]) & ((uint64_t(2) << d) - 1);
            if (earlier != 0)
                return monthStart + (std::bit_width(earlier) - 1) - 1;
            if (--m < 1)
                m = 12, --y;
            d = daysInMonth(y, m);
            monthStart -= d;
        }
    }

    int64_t weekNosNext(int64_t e) const
    {
        int64_t monday = e - weekdayOf(e);
        int year = isoYear(monday);
        int64_t week1 = mondayOfWeek1(year);
        for (;;) {
            const int64_t following = mondayOfWeek1(year + 1);
            const int week = static_cast<int>((monday - week1) / 7) + 1;
            const uint64_t later = c.m_weekNoMask[(following - week1) / 7 == 53] >> week << week;
            if (later != 0) {
                const int w = std::countr_zero(later);
                return w == week ? e : week1 + 7 * (w - 1);
            }
            e = monday = week1 = following;
            ++year;
        }
    }

    int64_t weekNosPrev(int64_t e) const
    {
        int64_t monday = e - weekdayOf(e);
        int year = isoYear(monday);
        int64_t week1 = mondayOfWeek1(year);
        for (;;) {
            const int weeks = static_cast<int>((mondayOfWeek1(year + 1) - week1) / 7);
            const int week = static_cast<int>((monday - week1) / 7) + 1;
            const uint64_t earlier = c.m_weekNoMask[weeks == 53] & ((uint64_t(2) << week) - 1);
            if (earlier != 0) {
                const int w = std::bit_width(earlier) - 1;
                return w == week ? e : week1 + 7 * (w - 1) + 6;
            }
            --year;
            e = week1 - 1;
            monday = e - 6;
            week1 = mondayOfWeek1(year);
        }
    }

    // The stretch a numbered weekday counts in that holds day e.
    void stretchOf(int64_t e, int64_t& first, int64_t& last) const
    {
        if (stretch == Stretch::Fixed) {
            first = fixedFirst, last = fixedLast;
            return;
        }
        int y, m, d;
        civilFromDays(e, y, m, d);
        if (stretch == Stretch::Month) {
            first = e - d + 1;
            last = first + daysInMonth(y, m) - 1;
        } else {
            first = daysFromCivil(y, 1, 1);
            last = first + 364 + isLeapYear(y);
        }
    }

    // Whether some stretch has the numbered weekday: a month has five of a weekday at most, a year 53. Every
    // one that can occur does within a few months or years.
    bool occurs(const OrdinalDay& o) const { return stretch != Stretch::Month || (o.ordinal >= -5 && o.ordinal <= 5); }

    // The day of a numbered weekday within a stretch; outside the stretch when it has no such day.
    static int64_t ordinalDay(const OrdinalDay& o, int64_t first, int64_t last)
    {
        return o.ordinal > 0 ? first + (o.weekday - weekdayOf(first) + 7) % 7 + 7 * (o.ordinal - 1)
                             : last - (weekdayOf(last) - o.weekday + 7) % 7 - 7 * (-o.ordinal - 1);
    }

    int64_t weekdaysNext(uint8_t weekdays, bool ordinals, int64_t e) const
    {
        int64_t best = kNever;
        if (weekdays != 0) {
            const unsigned both = unsigned(weekdays) | unsigned(weekdays) << 7;
            best = e + std::countr_zero(both >> weekdayOf(e));
            if (best == e)
                return e;
        }
        if (!ordinals || c.m_ordinalDays.empty())
            return best;
        int64_t first, last;
        stretchOf(e, first, last);
        for (const OrdinalDay& o : c.m_ordinalDays) {
            if (!occurs(o))
                continue;
            for (int64_t f = first, l = last; f < best;) {
                const int64_t t = ordinalDay(o, f, l);
                if (t >= f && t <= l && t >= e) {
                    best = std::min(best, t);
                    break;
                }
                if (stretch == Stretch::Fixed)
                    break;
                f = l + 1;
                int64_t unused;
                stretchOf(f, unused, l);
            }
        }
        return best;
    }

    int64_t weekdaysPrev(uint8_t weekdays, bool ordinals, int64_t e) const
    {
        int64_t best = kNeverBefore;
        if (weekdays != 0) {
            const int w = weekdayOf(e);
            const unsigned both = (unsigned(weekdays) | unsigned(weekdays) << 7) & ((1u << (w + 8)) - 1);
            best = e - (w + 7 - (std::bit_width(both) - 1));
            if (best == e)
                return e;
        }
        if (!ordinals || c.m_ordinalDays.empty())
            return best;
        int64_t first, last;
        stretchOf(e, first, last);
        for (const OrdinalDay& o : c.m_ordinalDays) {
            if (!occurs(o))
                continue;
            for (int64_t f = first, l = last; l > best;) {
                const int64_t t = ordinalDay(o, f, l);
                if (t >= f && t <= l && t <= e) {
                    best = std::max(best, t);
                    break;
                }
                if (stretch == Stretch::Fixed)
                    break;
                l = f - 1;
                int64_t unused;
                stretchOf(l, f, unused);
            }
        }
        return best;
    }

    // The first day from e on that one of the dates covers.
    static int64_t datesNext(const Date* dates, size_t n, bool shifted, int64_t e)
    {
        int64_t best = kNever;
        for (size_t i = 0; i < n; ++i) {
            const Date& d = dates[i];
            const int64_t reach = shifted ? d.last : 0;
            int y, m, dd;
            civilFromDays(e - reach, y, m, dd);
            for (int year = d.year > 0 ? d.year : y; year <= (d.year > 0 ? d.year : y + 9); ++year) {
                if (d.day > daysInMonth(year, d.month)) // the 29th of February outside leap years
                    continue;
                const int64_t day = daysFromCivil(year, d.month, d.day);
                if (day + reach >= e) {
                    best = std::min(best, std::max(e, day + (shifted ? d.first : 0)));
                    break;
                }
            }
        }
        return best;
    }

    static int64_t datesPrev(const Date* dates, size_t n, bool shifted, int64_t e)
    {
        int64_t best = kNeverBefore;
        for (size_t i = 0; i < n; ++i) {
            const Date& d = dates[i];
            const int64_t reach = shifted ? d.first : 0;
            int y, m, dd;
            civilFromDays(e - reach, y, m, dd);
            for (int year = d.year > 0 ? d.year : y; year >= (d.year > 0 ? d.year : y - 9); --year) {
                if (d.day > daysInMonth(year, d.month))
                    continue;
                const int64_t day = daysFromCivil(year, d.month, d.day);
                if (day + reach <= e) {
                    best = std::max(best, std::min(e, day + (shifted ? d.last : 0)));
                    break;
                }
            }
        }
        return best;
    }
};

// The day masks by the length of the year, month or ISO year, so that a search reads the next accepted day
// from a mask instead of testing each day against the clause's values counted from either end.
void Calendar::prepareDays()
{
    m_dayClauses = m_hasMonths + m_hasWeekNos + m_hasYearDays + m_hasDates + m_hasMonthDays + m_hasDays;
    for (int leap = 0; leap < 2; ++leap) {
        const int length = 365 + leap;
        for (int yd = 1; yd <= length; ++yd)
            if (m_yearDaysPos[yd] || m_yearDaysNeg[length - yd + 1])
                m_yearDayMask[leap][yd >> 6] |= uint64_t(1) << (yd & 63);
    }
    for (int length = 28; length <= 31; ++length)
        for (int d = 1; d <= length; ++d)
            if ((m_monthDaysPos >> d & 1) || (m_monthDaysNeg >> (length - d + 1) & 1))
                m_monthDayMask[length - 28] |= uint32_t(1u) << d;
    for (int weeks = 52; weeks <= 53; ++weeks)
        for (int w = 1; w <= weeks; ++w)
            if ((m_weekNosPos >> w & 1) || (m_weekNosNeg >> (weeks - w + 1) & 1))
                m_weekNoMask[weeks - 52] |= uint64_t(1) << w;
}

// Whether a period of a sub-daily frequency, beginning at `base` plus whole multiples of `length` seconds, can
// have a time of day that BYHOUR, BYMINUTE and BYSECOND accept. The periods' times of day are those congruent
// to the base's modulo the greatest common divisor of the length and the day.
bool Calendar::timeOfDayReachable(int64_t base, int64_t length) const
{
    const int64_t divisor = std::gcd(length, kSecondsPerDay);
    const int64_t baseTod = base - floorDiv(base, kSecondsPerDay) * kSecondsPerDay;
    const int64_t residue = baseTod % divisor;
    static const std::vector<int> kAllHours = [] {
        std::vector<int> v(24);
        std::iota(v.begin(), v.end(), 0);
        return v;
    }();
    static const std::vector<int> kAllSixty = [] {
        std::vector<int> v(60);
        std::iota(v.begin(), v.end(), 0);
        return v;
    }();
    // The period's own smaller units are fixed by the base.
    const std::vector<int> ownMinute{int(baseTod / 60 % 60)}, ownSecond{int(baseTod % 60)};
    const std::vector<int>& hours = m_hours.empty() ? kAllHours : m_hours;
    const std::vector<int>& minutes = m_frequency < Frequency::Minutely ? ownMinute
                                      : m_minutes.empty()               ? kAllSixty
                                                                        : m_minutes;
    const std::vector<int>& seconds = m_frequency < Frequency::Secondly ? ownSecond
                                      : m_seconds.empty()               ? kAllSixty
                                                                        : m_seconds;
    for (int h : hours)
        for (int m : minutes)
            for (int s : seconds)
                if ((h * 3600 + m * 60 + s) % divisor == residue)
                    return true;
    return false;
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
                found = days[j] * kSecondsPerDay + times.first();
            } else if (days[j] == loDay) {
                const int tod = times.atOrAfter(loTod);
                if (tod >= 0)
                    found = days[j] * kSecondsPerDay + tod;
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

    int64_t unit = 0; // length of a sub-daily period in seconds
    int64_t base = 0; // first second of period 0 for the sub-daily frequencies
    int64_t longestPeriod = 0;
    int64_t k = 0;
    const int64_t loDay = floorDiv(lo, kSecondsPerDay);
    switch (m_frequency) {
    case Frequency::Yearly:
        longestPeriod = 366 * kSecondsPerDay;
        break;
    case Frequency::Monthly:
        longestPeriod = 31 * kSecondsPerDay;
        break;
    case Frequency::Weekly:
        longestPeriod = 7 * kSecondsPerDay;
        break;
    case Frequency::Daily:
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
        k = roundUp(floorDiv(lo - base, unit), step);
        longestPeriod = unit;
    }

    // One 400-year cycle past `lo`, plus one interval so that a long INTERVAL still reaches its next period.
    const int64_t limit = lo + kCycleDays * kSecondsPerDay + longestPeriod * step;

    const int64_t lastDay = m_lastDate ? daysFromCivil(m_lastDate->year, m_lastDate->month, m_lastDate->day)
                                       : std::numeric_limits<int64_t>::max();
    const DaySearch search(*this, a);
    std::array<int64_t, 371> days;
    TimeSet times;
    if (unit > 0) {
        const bool dayClauses =
            m_hasMonths || m_hasWeekNos || m_hasYearDays || m_hasDates || m_hasMonthDays || m_hasDays;
        // Past this day every period ends the search, so no day search needs to look further.
        const int64_t boundDay =
            std::min({lastDay, floorDiv(limit, kSecondsPerDay), floorDiv(kMaxInstant, kSecondsPerDay)});
        int skips = 0;
        for (;; k += step) {
            const int64_t periodStart = base + k * unit;
            const int64_t first = floorDiv(periodStart, kSecondsPerDay);
            if (first > lastDay)
                return std::nullopt;
            if (periodStart > kMaxInstant)
                return std::nullopt;
            if (periodStart > limit)
                noValidDate();

            // Skip to the next day, hour, minute or second that the larger clauses accept.
            int64_t skipTo = -1;
            const int tod = static_cast<int>(periodStart - first * kSecondsPerDay);
            if (dayClauses) {
                const int64_t day = search.next(first, boundDay);
                if (day != first)
                    skipTo = std::min(day, boundDay + 1) * kSecondsPerDay;
            }
            auto nextIn = [](const std::vector<int>& values, int value, int64_t unitStart, int64_t unitLength,
                             int64_t length) -> int64_t {
                const auto it = std::lower_bound(values.begin(), values.end(), value);
                if (it == values.end())
                    return unitStart + length;
                return *it == value ? -1 : unitStart + *it * unitLength;
            };
            if (skipTo < 0 && !m_hours.empty())
                skipTo = nextIn(m_hours, tod / 3600, first * kSecondsPerDay, 3600, kSecondsPerDay);
            if (skipTo < 0 && m_frequency >= Frequency::Minutely && !m_minutes.empty())
                skipTo = nextIn(m_minutes, tod / 60 % 60, periodStart - tod % 3600, 60, 3600);
            if (skipTo < 0 && m_frequency == Frequency::Secondly && !m_seconds.empty())
                skipTo = nextIn(m_seconds, tod % 60, periodStart - tod % 60, 1, 60);
            if (skipTo >= 0) {
                k = (step == 1 ? ceilDiv(skipTo - base, unit) : ceilDiv(skipTo - base, unit * step) * step) - step;
                // Many skips in a row hint at times of day that no period ever has; then the search would run
                // to its end, which is where it ends at once.
                if (++skips == 1000 && !timeOfDayReachable(base, step * unit)) {
                    const int64_t noRunFrom = std::min(
                        lastDay >= kMaxInstant / kSecondsPerDay ? kMaxInstant + 1 : (lastDay + 1) * kSecondsPerDay,
                        kMaxInstant + 1);
                    if (noRunFrom <= limit + 1)
                        return std::nullopt;
                    noValidDate();
                }
                continue;
            }
            days[0] = first;
            buildTimes(times, a, periodStart);
            bool anyPicked = false;
            const std::optional<int64_t> found = firstRunInPeriod(days.data(), 1, times, lo, anyPicked);
            // A sub-daily period always holds the same number of times: if none is picked now, none ever is.
            if (!m_setPositions.empty() && !anyPicked)
                noValidDate();
            if (found)
                return *found > kMaxInstant ? std::nullopt : found;
        }
    }

    // Periods of whole days: k counts them from the start's own.
    auto startMonth = [&] { return int64_t(a.year()) * 12 + a.month() - 1; };
    auto periodOf = [&](int64_t day) -> int64_t {
        int y, m, d;
        switch (m_frequency) {
        case Frequency::Yearly:
            civilFromDays(day, y, m, d);
            return y - a.year();
        case Frequency::Monthly:
            civilFromDays(day, y, m, d);
            return int64_t(y) * 12 + m - 1 - startMonth();
        case Frequency::Weekly:
            return floorDiv(day - startMonday, 7);
        default:
            return day - a.startDay;
        }
    };
    auto periodFirst = [&](int64_t n) -> int64_t {
        switch (m_frequency) {
        case Frequency::Yearly:
            return daysFromCivil(static_cast<int>(a.year() + n), 1, 1);
        case Frequency::Monthly: {
            const int64_t months = startMonth() + n;
            const int y = static_cast<int>(floorDiv(months, 12));
            return daysFromCivil(y, static_cast<int>(months - int64_t(y) * 12) + 1, 1);
        }
        case Frequency::Weekly:
            return startMonday + 7 * n;
        default:
            return a.startDay + n;
        }
    };
    // The search ends at the first period it takes that begins after the last BYDATE date or the year 9999 (no
    // further run) or past the limit (no valid date), whichever comes first. Before endFrom no period ends it;
    // the exact period is worked out only when the search gets that far.
    constexpr int64_t kYear10000 = daysFromCivil(10000, 1, 1);
    const int64_t noRunFrom =
        std::min(lastDay == std::numeric_limits<int64_t>::max() ? lastDay : lastDay + 1, kYear10000);
    const int64_t endFrom = std::min(noRunFrom, floorDiv(limit, kSecondsPerDay) + 1);
    // The first period taken: lo's, or the next one the interval takes.
    int64_t firstPeriod = -1;
    auto takeFirstPeriod = [&] {
        if (firstPeriod < 0)
            firstPeriod = roundUp(periodOf(loDay), step);
        return firstPeriod;
    };
    int64_t stopPeriod = -1, stopDay = endFrom;
    auto findStop = [&] {
        if (stopPeriod >= 0)
            return;
        stopPeriod = periodOf(endFrom);
        if (periodFirst(stopPeriod) < endFrom)
            ++stopPeriod;
        stopPeriod = std::max(takeFirstPeriod(), roundUp(stopPeriod, step));
        stopDay = periodFirst(stopPeriod);
    };
    auto end = [&]() -> std::optional<int64_t> {
        if (stopDay >= noRunFrom)
            return std::nullopt;
        noValidDate();
    };
    // The first accepted day from `from` on in a period before the one that ends the search; past stopDay - 1
    // when there is none.
    auto nextDay = [&](int64_t from) {
        int64_t day = search.next(from, stopDay - 1);
        if (day >= stopDay && stopPeriod < 0) {
            findStop();
            day = search.next(day, stopDay - 1);
        }
        return day;
    };

    buildTimes(times, a, a.startDay * kSecondsPerDay);
    if (m_setPositions.empty()) {
        // The first accepted day of a period taken, from lo's day on, with a time of day not before lo.
        const int loTod = static_cast<int>(lo - loDay * kSecondsPerDay);
        // When lo is past the day's last time of day, as just after the day's last run, the search begins on the
        // following day.
        const int64_t firstDay = loTod > times.last() ? loDay + 1 : loDay;
        for (int64_t from = step == 1 ? firstDay : std::max(firstDay, periodFirst(takeFirstPeriod()));;) {
            const int64_t day = nextDay(from);
            if (day >= stopDay)
                return end();
            if (step > 1) {
                const int64_t n = periodOf(day);
                if (n % step != 0) {
                    from = periodFirst(roundUp(n, step));
                    continue;
                }
            }
            const int tod = day == loDay ? times.atOrAfter(loTod) : times.first();
            if (tod < 0) {
                from = day + 1;
                continue;
            }
            const int64_t t = day * kSecondsPerDay + tod;
            return t > kMaxInstant ? std::nullopt : std::optional<int64_t>(t);
        }
    }

    // BYSETPOS positions all counted from the same end pick among as many days from that end as the farthest
    // position reaches; those days stand for the whole period.
    const int64_t nTimes = times.size();
    const int lastTime = times.last();
    const int64_t reach = m_setPositions.front() > 0  ? ceilDiv(m_setPositions.back(), nTimes)
                          : m_setPositions.back() < 0 ? ceilDiv(-int64_t(m_setPositions.front()), nTimes)
                                                      : 0;
    k = takeFirstPeriod();
    for (int64_t first = periodFirst(k);; k += step) {
        if (first >= endFrom) {
            findStop();
            if (k >= stopPeriod)
                return end();
        }
        const int64_t following = periodFirst(k + 1);
        const int64_t last = following - 1;
        const int64_t nextFirst = step == 1 ? following : periodFirst(k + step);
        // Every run of a period that ends before lo is before lo.
        if (last * kSecondsPerDay + lastTime < lo) {
            first = nextFirst;
            continue;
        }
        const int64_t day = nextDay(first);
        if (day >= stopDay)
            return end();
        if (day > last) {
            // No day of this period is accepted: go on with the period of the next accepted day.
            k = roundUp(periodOf(day), step) - step;
            first = periodFirst(k + step);
            continue;
        }
        int nDays = 0;
        if (reach > 0 && m_setPositions.back() < 0) {
            for (int64_t d = search.prev(last, first); d >= first;) {
                days[nDays++] = d;
                if (nDays == reach)
                    break;
                d = search.prev(d - 1, first);
            }
            std::reverse(days.begin(), days.begin() + nDays);
        } else {
            for (int64_t d = day; d <= last;) {
                days[nDays++] = d;
                if (nDays == reach)
                    break;
                d = search.next(d + 1, last);
            }
        }
        bool anyPicked = false;
        const std::optional<int64_t> found = firstRunInPeriod(days.data(), nDays, times, lo, anyPicked);
        if (found)
            return *found > kMaxInstant ? std::nullopt : found;
        first = nextFirst;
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
        const DaySearch search(*this, first, last);
        for (int64_t day = search.next(first, last); day <= last; day = search.next(day + 1, last))
            days.push_back(day);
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

} // namespace sandbox::calendar
