/*
 * Generates random recurrence rules from seeded generators and checks that the sandbox Calendar
 * and the reference Calendar give the same list of strings for each rule. randomRule builds the
 * clause text and a UTC start, drawing its date clauses from dayClauses and dropping time-of-day
 * lists that reachable shows no run could hit. evaluate parses the rule and hands the calendar to
 * sample, which collects run times, "none" or error texts through nextText. Every seed restarts
 * its own generator, so a failing rule can be rebuilt from the seed printed in the trace.
 */
#include "sandbox/calendar/CalendarEvaluator.h"
#include "tests/sandbox_calendar/reference/CalendarEvaluator.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The evaluator jumps from one candidate day or time to the next; the reference matches every day of a period
// one by one. Both must give the same run times, the same end and the same errors for any rule.

namespace {

using Random = std::mt19937;

// Both bounds are inclusive, as with std::uniform_int_distribution, so pick(r, 1, 4) yields 1, 2,
// 3 or 4.
int pick(Random& r, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(r);
}

// True with probability p, e.g. chance(r, 0.3) is true for about three draws in ten.
bool chance(Random& r, double p)
{
    return std::bernoulli_distribution(p)(r);
}

// A list of n distinct values from lo..hi (0 excluded) with a random sign when `signs` is set.
QString numbers(Random& r, int n, int lo, int hi, bool signs)
{
    // Zero becomes 1 before any sign is drawn, so a list drawn from 0..23 never holds 0.
    QStringList items;
    for (int i = 0; i < n; ++i) {
        int v = pick(r, lo, hi);
        if (v == 0)
            v = 1;
        if (signs && chance(r, 0.4))
            v = -v;
        items << QString::number(v);
    }
    // Only identical strings are merged, so the list may be shorter than n, while 5 and -5 both
    // stay.
    items.removeDuplicates();
    // The values are joined with commas and no blanks, e.g. "3,-12,7".
    return items.join(QLatin1Char(','));
}

// Weekdays run Monday first and are picked by index 0..6.
const char* const kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
// The index into this table is the frequency code used by randomRule and reachable: 0 yearly, 1
// monthly, 2 weekly, 3 daily, 4 hourly, 5 minutely, 6 secondly.
const char* const kFrequencies[] = {"YEARLY", "MONTHLY", "WEEKLY", "DAILY", "HOURLY", "MINUTELY", "SECONDLY"};

// The day clauses of a rule; numbered weekdays count up to `ordinalLimit` (0: none allowed).
QStringList dayClauses(Random& r, bool yearly, int ordinalLimit)
{
    QStringList clauses;
    if (chance(r, 0.3))
        clauses << QStringLiteral("BYMONTH=") + numbers(r, pick(r, 1, 4), 1, 12, false);
    // BYWEEKNO is only drawn for yearly rules, since the parser rejects it with any other
    // frequency.
    if (yearly && chance(r, 0.3))
        clauses << QStringLiteral("BYWEEKNO=") + numbers(r, pick(r, 1, 4), 1, 53, true);
    if (chance(r, 0.15))
        clauses << QStringLiteral("BYYEARDAY=") + numbers(r, pick(r, 1, 6), 1, pick(r, 0, 3) == 0 ? 366 : 60, true);
    if (chance(r, 0.12)) {
        QStringList dates;
        for (int i = pick(r, 1, 3); i > 0; --i) {
            const int month = pick(r, 1, 12);
            // A year of 0 stands for an item without a year.
            const int year = chance(r, 0.3) ? pick(r, 2020, 2040) : 0;
            // Without a year, the month length comes from 2000, a leap year, so February can draw
            // the 29th.
            const int days = QDate(year == 0 ? 2000 : year, month, 1).daysInMonth();
            // The item is an optional four-digit year followed by zero-padded MMDD, e.g. month 3,
            // day 7 gives "0307", or "20310307" when the year is 2031.
            QString item =
                (year > 0 ? QString::number(year) : QString()) + QStringLiteral("%1%2")
                                                                     .arg(month, 2, 10, QLatin1Char('0'))
                                                                     .arg(pick(r, 1, days), 2, 10, QLatin1Char('0'));
            // Draws 3 to 5 reach the default branch, so about half of the items carry no suffix.
            switch (pick(r, 0, 5)) {
            case 0:
                item += QStringLiteral("+OFFSET:%1D").arg(pick(r, 1, 40));
                break;
            case 1:
                item += QStringLiteral("-%1W").arg(pick(r, 1, 3));
                break;
            case 2:
                // The string literal is indexed to pick one of the three leading characters '+',
                // '-' or '^'.
                item += QStringLiteral("%1SPAN:%2D").arg(QLatin1Char("+-^"[pick(r, 0, 2)])).arg(pick(r, 1, 20));
                break;
            default:
                break;
            }
            dates << item;
        }
        clauses << QStringLiteral("BYDATE=") + dates.join(QLatin1Char(','));
    }
    if (chance(r, 0.3))
        clauses << QStringLiteral("BYMONTHDAY=") + numbers(r, pick(r, 1, 4), 1, 31, true);
    if (chance(r, 0.45)) {
        QStringList days;
        for (int i = pick(r, 1, 4); i > 0; --i) {
            QString day = QString::fromLatin1(kDays[pick(r, 0, 6)]);
            if (ordinalLimit > 0 && chance(r, 0.4)) {
                // Seven times in ten the ordinal is capped at 5 even for yearly rules, so most
                // ordinals also exist inside a month.
                int n = pick(r, 1, chance(r, 0.7) ? std::min(ordinalLimit, 5) : ordinalLimit);
                if (chance(r, 0.4))
                    n = -n;
                // The number is written straight before the day, e.g. n = -2 and "FRI" give
                // "-2FRI".
                day.prepend(QString::number(n));
            }
            days << day;
        }
        // "FRI" and "1FRI" are different strings and both stay.
        days.removeDuplicates();
        clauses << QStringLiteral("BYDAY=") + days.join(QLatin1Char(','));
    }
    return clauses;
}

// A rule's clause text together with the UTC start it is evaluated from.
struct RandomRule
{
    QString text;
    QDateTime start;
};

// A sub-daily rule whose INTERVAL lets no period reach the times of day asked for makes the reference walk
// every period of 400 years; such rules are left to the table of cases.
bool reachable(const QStringList& hours, const QStringList& minutes, const QStringList& seconds, int frequency,
               int interval, const QTime& start)
{
    // Seconds per step for hourly, minutely and secondly; the zero entries are never read, because
    // lower frequencies return first.
    static const int kUnits[] = {0, 0, 0, 0, 3600, 60, 1};
    if (frequency < 4)
        return true;
    // From the start, the runs land on the seconds of the day that equal base modulo gcd(step,
    // 86400), e.g. HOURLY with INTERVAL=24 gives 86400, so only the start's own hour is ever
    // reached.
    const int divisor = std::gcd(interval * kUnits[frequency], 86400);
    // The start is truncated to the frequency's unit: hourly keeps only the hour and minutely
    // drops the seconds, which the fixed minute and second values below match.
    const int base = frequency == 4   ? start.hour() * 3600
                     : frequency == 5 ? start.hour() * 3600 + start.minute() * 60
                                      : start.msecsSinceStartOfDay() / 1000;
    // A fixed value gives that value alone, an empty list gives every value 0..count-1, and
    // otherwise the listed values are used.
    auto values = [](const QStringList& list, int count, int fixed) {
        std::vector<int> v;
        if (fixed >= 0)
            v.push_back(fixed);
        else if (list.isEmpty())
            for (int i = 0; i < count; ++i)
                v.push_back(i);
        else
            for (const QString& s : list)
                v.push_back(s.toInt());
        return v;
    };
    // Returns true at the first combination on the grid, e.g. SECONDLY with INTERVAL=2 from an
    // even second and BYSECOND=1 gives divisor 2, and no odd second ever matches.
    for (int h : values(hours, 24, -1))
        for (int m : values(minutes, 60, frequency < 5 ? 0 : -1))
            for (int s : values(seconds, 60, frequency < 6 ? base % 60 : -1))
                if ((h * 3600 + m * 60 + s) % divisor == base % divisor)
                    return true;
    return false;
}

RandomRule randomRule(Random& r)
{
    RandomRule rule;
    // Yearly is forced three times in ten and can also come from the second draw.
    const int f = pick(r, 0, 9) < 3 ? 0 : pick(r, 0, 6); // yearly rules carry the most clauses
    QStringList clauses{QStringLiteral("FREQ=") + QString::fromLatin1(kFrequencies[f])};
    // Seven times in ten the interval is 1; otherwise one draw in four gives 2..30 and the rest
    // give 2..5.
    const int interval = chance(r, 0.7) ? 1 : pick(r, 0, 3) == 0 ? pick(r, 2, 30) : pick(r, 2, 5);
    if (interval > 1)
        clauses << QStringLiteral("INTERVAL=%1").arg(interval);
    // Numbered weekdays reach 53 for yearly rules and 5 for monthly rules; other frequencies get
    // none, since the parser rejects numbered days for them.
    clauses << dayClauses(r, f == 0, f == 0 ? 53 : f == 1 ? 5 : 0);

    // One start in sixteen falls within the last ten years of the date range, so both calendars
    // are also compared at the end of 9999.
    const int year = pick(r, 0, 15) == 0 ? pick(r, 9990, 9999) : pick(r, 1995, 2035);
    const QDate day(year, pick(r, 1, 12), 1);
    // One start in five carries milliseconds, which every run has to keep.
    const QTime time(pick(r, 0, 23), pick(r, 0, 59), pick(r, 0, 59), chance(r, 0.2) ? pick(r, 1, 999) : 0);
    rule.start = QDateTime(day.addDays(pick(r, 0, day.daysInMonth() - 1)), time, Qt::UTC);

    QStringList hours, minutes, seconds;
    for (int i = 0; i < 3; ++i) {
        // Each of the hour, minute and second lists appears more often for sub-daily rules.
        if (!chance(r, f >= 4 ? 0.45 : 0.3))
            continue;
        QStringList& list = i == 0 ? hours : i == 1 ? minutes : seconds;
        for (int n = pick(r, 1, 4); n > 0; --n)
            list << QString::number(pick(r, 0, i == 0 ? 23 : 59));
        list.removeDuplicates();
    }
    // Dropping all three lists keeps the rule; its runs then take their time of day from the
    // start.
    if (!reachable(hours, minutes, seconds, f, interval, rule.start.time()))
        hours.clear(), minutes.clear(), seconds.clear();
    if (!hours.isEmpty())
        clauses << QStringLiteral("BYHOUR=") + hours.join(QLatin1Char(','));
    if (!minutes.isEmpty())
        clauses << QStringLiteral("BYMINUTE=") + minutes.join(QLatin1Char(','));
    if (!seconds.isEmpty())
        clauses << QStringLiteral("BYSECOND=") + seconds.join(QLatin1Char(','));
    if (chance(r, 0.25))
        clauses << QStringLiteral("BYSETPOS=") + numbers(r, pick(r, 1, 3), 1, pick(r, 0, 4) == 0 ? 400 : 8, true);
    rule.text = clauses.join(QLatin1Char(';'));
    return rule;
}

// Either result or failure becomes a string, so errors compare like run times; "none" marks the
// end of the calendar.
template <typename Calendar> std::string nextText(const Calendar& c, const QDateTime& start, const QDateTime& after)
{
    try {
        const std::optional<QDateTime> next = c.next(start, after);
        return next ? next->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toStdString() : std::string("none");
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Successive runs from the start, then runs after random instants of the years that follow.
template <typename Calendar> std::vector<std::string> sample(const Calendar& c, const QDateTime& start, uint32_t seed)
{
    // The first 12 runs are collected, each parsed back from its text to become the next `after`;
    // "none" or an error text fails to parse and ends the loop.
    std::vector<std::string> out;
    QDateTime after = start;
    for (int i = 0; i < 12; ++i) {
        out.push_back(nextText(c, start, after));
        const QDateTime next =
            QDateTime::fromString(QString::fromStdString(out.back()), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        if (!next.isValid())
            break;
        // QDateTime::fromString yields local time, so the value is rebuilt in UTC with the same
        // wall clock.
        after = QDateTime(next.date(), next.time(), Qt::UTC);
    }
    // A calendar without any run gives the same error from every instant; the reference takes long to find it.
    if (out.size() == 1 && out.front().rfind("ORA-", 0) == 0)
        return out;
    // Reseeding with the rule's seed gives both calendars the same probe instants.
    Random r(seed);
    for (int i = 0; i < 4; ++i) {
        // Each probe lies up to three 366-day years after the start.
        const QDateTime probe = start.addSecs(std::uniform_int_distribution<qint64>(0, 3LL * 366 * 86400)(r));
        // Probes past 9999 are skipped identically for both calendars, so the lists stay the same
        // length.
        if (probe.date().year() <= 9999)
            out.push_back(nextText(c, start, probe));
    }
    return out;
}

template <typename Calendar>
std::vector<std::string> evaluate(const QString& text, const QDateTime& start, uint32_t seed)
{
    // A parse failure becomes a single-item list holding its message, which must then match the
    // reference's message.
    try {
        return sample(Calendar::parse(text), start, seed);
    } catch (const std::exception& e) {
        return {e.what()};
    }
}

TEST(CalendarEvaluatorProperty, RandomRulesMatchTheDayByDayReference)
{
    // ASSERT_EQ stops at the first differing seed; the trace names the seed, the rule and the
    // start.
    for (uint32_t seed = 1; seed <= 2500; ++seed) {
        Random r(seed);
        const RandomRule rule = randomRule(r);
        SCOPED_TRACE(QStringLiteral("seed %1: %2 from %3")
                         .arg(seed)
                         .arg(rule.text, rule.start.toString(Qt::ISODateWithMs))
                         .toStdString());
        ASSERT_EQ(evaluate<sandbox::calendar::Calendar>(rule.text, rule.start, seed),
                  evaluate<reference_calendar::Calendar>(rule.text, rule.start, seed));
    }
}

// A user-defined frequency: its periods come from a named schedule, numbered weekdays count within them.
TEST(CalendarEvaluatorProperty, RandomRulesOverNamedPeriodsMatchTheReference)
{
    // One of four schedules is drawn per seed as the periods of the SPANS frequency.
    const QString periods[] = {
        QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1,16"),
        QStringLiteral("FREQ=YEARLY;BYDATE=0101,0401,0701,1001;PERIODS=4"),
        QStringLiteral("FREQ=WEEKLY;INTERVAL=3;BYDAY=WED"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=2,9;BYMONTHDAY=-1;PERIODS=2"),
    };
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        Random r(seed);
        const QString period = periods[pick(r, 0, 3)];
        // Ordinals reach 53 without the yearly flag, so these rules carry no BYWEEKNO.
        QStringList clauses{QStringLiteral("FREQ=SPANS")};
        if (chance(r, 0.3))
            clauses << QStringLiteral("INTERVAL=%1").arg(pick(r, 2, 3));
        clauses << dayClauses(r, false, 53);
        if (chance(r, 0.3))
            clauses << QStringLiteral("BYSETPOS=") + numbers(r, pick(r, 1, 2), 1, 6, true);
        // numbers turns a drawn 0 into 1, so hour 0 never appears here.
        if (chance(r, 0.3))
            clauses << QStringLiteral("BYHOUR=") + numbers(r, 2, 0, 23, false);
        const QString text = clauses.join(QLatin1Char(';'));
        // Days stop at 28 so that every month has them; the minutes are always zero.
        const QDateTime start(QDate(pick(r, 2000, 2030), pick(r, 1, 12), pick(r, 1, 28)), QTime(pick(r, 0, 23), 0),
                              Qt::UTC);
        SCOPED_TRACE(QStringLiteral("seed %1: %2 over %3").arg(seed).arg(text, period).toStdString());

        // The tag argument only carries the calendar type, so one body serves both calendars.
        auto run = [&](auto tag) {
            using Calendar = decltype(tag);
            // The first argument is ignored; only the name SPANS resolves, to the drawn schedule,
            // and any other name gives nullopt.
            const auto lookup = [&](const QString&, const QString& name) -> std::optional<QString> {
                return name == QLatin1String("SPANS") ? std::optional<QString>(period) : std::nullopt;
            };
            try {
                // Both calendars receive the same lookup and the same third argument.
                return sample(Calendar::parse(text, lookup, QStringLiteral("SCOTT")), start, seed);
            } catch (const std::exception& e) {
                return std::vector<std::string>{e.what()};
            }
        };
        ASSERT_EQ(run(sandbox::calendar::Calendar()), run(reference_calendar::Calendar()));
    }
}

} // namespace
