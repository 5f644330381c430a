/*
 * Builds random and directly seeded scheduler schedules, and drives the repeat-interval frame's
 * pages, for a parameterised dialog-save suite. Every random choice comes from one shared seeded
 * generator, so the order of `pick` calls fixes every schedule. `Rule` models what a structured
 * page holds, writing both the form the editor writes back and a form a user might type.
 * `generated` builds create blocks and a description per schedule, while `seeded` writes stored
 * columns straight into the sandbox server. The fixture's `seed` adds other owners' same-named
 * schedules, reseeds the generator from the parameter (a session offset in minutes) and only then
 * seeds columns.
 */
#pragma once

#include "EditorSaveFixture.h"

#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <random>

// Schedules made by a seeded generator or seeded by their stored columns, the repeat-interval pages a
// user fills in, and the suite that saves them through the schedule dialog in two session zones.

namespace {

// Every helper below draws from this one generator, so inserting or removing a single pick shifts
// every later schedule; the fixture reseeds it per test parameter before any draw.
inline std::mt19937& rng()
{
    static std::mt19937 r(20261216);
    return r;
}

// Returns a uniform value in 0..n-1, so pick(1) is always 0 and pick(2) is a coin toss.
inline int pick(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(rng());
}

// Draws one index, so the list must hold at least one element.
template <typename T> inline const T& pickOf(const QList<T>& list)
{
    return list.at(pick(int(list.size())));
}

// Wraps text as a string literal, doubling each embedded quote: O'Neil becomes 'O''Neil', and ''
// becomes ''''''.
inline QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Indexed by the day numbers of Rule::days, where 0 is Monday.
const QStringList kDayNames = {QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                               QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT"),
                               QStringLiteral("SUN")};
const QStringList kMonthNames = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                 QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                 QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                 QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
// Indexed by Rule::freq; the default freq of 3 names DAILY.
const QStringList kFreqs = {QStringLiteral("YEARLY"),  QStringLiteral("MONTHLY"), QStringLiteral("WEEKLY"),
                            QStringLiteral("DAILY"),   QStringLiteral("HOURLY"),  QStringLiteral("MINUTELY"),
                            QStringLiteral("SECONDLY")};

// An interval the structured editor holds on one of its pages, as the test means it.
struct Rule
{
    // The order matters: someRule picks a page with pick(4) over these values, and pageOf maps
    // each to its tab.
    enum Page : int
    {
        Daily,
        Weekly,
        Monthly,
        Simple
    } page = Daily;
    QTime time;           // Daily, Weekly, Monthly
    int interval = 1;     // Daily, Weekly, Simple
    QList<int> days;      // Weekly, Monthly by day of week: 0 = Monday
    QList<int> months;    // Monthly: 0 = January
    QList<int> monthDays; // Monthly by day of month: 1..31
    bool last = false;    // Monthly by day of week: the last one
    int freq = 3;         // Simple: index into kFreqs

    // As the editor writes it back.
    QString text() const
    {
        // Sorts a copy, so the written list is in ascending order whatever order the items were
        // ticked in; with no names it writes the plain numbers.
        auto list = [](const QList<int>& items, const QStringList& names) {
            QStringList out;
            QList<int> sorted = items;
            std::sort(sorted.begin(), sorted.end());
            for (int i : sorted)
                out << (names.isEmpty() ? QString::number(i) : names.at(i));
            return out.join(QLatin1Char(','));
        };
        // Numbers carry no zero padding: a time of 7:05:00 gives " BYHOUR=7; BYMINUTE=5;
        // BYSECOND=0;".
        const QString timeOfDay = QStringLiteral(" BYHOUR=%1; BYMINUTE=%2; BYSECOND=%3;")
                                      .arg(time.hour())
                                      .arg(time.minute())
                                      .arg(time.second());
        // An interval of 1 writes no clause at all; 3 writes " INTERVAL=3;".
        const QString every = interval > 1 ? QStringLiteral(" INTERVAL=%1;").arg(interval) : QString();
        switch (page) {
        case Daily:
            return QStringLiteral("FREQ=DAILY;") + every + timeOfDay;
        case Weekly:
            return QStringLiteral("FREQ=WEEKLY;") + every + QStringLiteral(" BYDAY=") + list(days, kDayNames) +
                   QLatin1Char(';') + timeOfDay;
        // BYMONTH comes first, then either BYMONTHDAY or BYDAY, then the time, and BYSETPOS only
        // for the last weekday. Months {0,2}, days {4}, last and 9:00:00 give "FREQ=MONTHLY;
        // BYMONTH=JAN,MAR; BYDAY=FRI; BYHOUR=9; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;".
        case Monthly: {
            QString r = QStringLiteral("FREQ=MONTHLY; BYMONTH=") + list(months, kMonthNames) + QLatin1Char(';');
            if (!monthDays.isEmpty())
                r += QStringLiteral(" BYMONTHDAY=") + list(monthDays, {}) + QLatin1Char(';');
            else
                r += QStringLiteral(" BYDAY=") + list(days, kDayNames) + QLatin1Char(';');
            r += timeOfDay;
            if (monthDays.isEmpty() && last)
                r += QStringLiteral(" BYSETPOS=-1;");
            return r;
        }
        // The simple page carries no time of day, so no BY clauses follow the frequency.
        case Simple:
            return QStringLiteral("FREQ=") + kFreqs.at(freq) + QLatin1Char(';') + every;
        }
        // Reached only for a page value outside the enum.
        return QString();
    }

    // As a user might have typed it: other case, blanks, clause order, no closing semicolon.
    QString typed() const
    {
        // FREQ is always the first clause here; only the following clauses may be shuffled.
        QStringList clauses{QStringLiteral("FREQ=") + (page == Daily     ? QStringLiteral("DAILY")
                                                       : page == Weekly  ? QStringLiteral("WEEKLY")
                                                       : page == Monthly ? QStringLiteral("MONTHLY")
                                                                         : kFreqs.at(freq))};
        // Unlike text(), keeps the items in their stored order, so a list the rule holds unsorted
        // is typed unsorted.
        auto names = [](const QList<int>& items, const QStringList& n) {
            QStringList out;
            for (int i : items)
                out << (n.isEmpty() ? QString::number(i) : n.at(i));
            return out.join(QLatin1Char(','));
        };
        QStringList by;
        // An explicit INTERVAL=1 is typed on a quarter of non-monthly rules, which checks that the
        // default spelled out reads the same. Generated monthly rules keep interval 1, so they
        // never type INTERVAL.
        if (interval > 1 || (page != Monthly && pick(4) == 0))
            by << QStringLiteral("INTERVAL=%1").arg(interval);
        if (page == Weekly || (page == Monthly && monthDays.isEmpty()))
            by << QStringLiteral("BYDAY=") + names(days, kDayNames);
        if (page == Monthly) {
            by << QStringLiteral("BYMONTH=") + names(months, kMonthNames);
            if (!monthDays.isEmpty())
                by << QStringLiteral("BYMONTHDAY=") + names(monthDays, {});
            if (monthDays.isEmpty() && last)
                by << QStringLiteral("BYSETPOS=-1");
        }
        if (page != Simple)
            by << QStringLiteral("BYHOUR=%1").arg(time.hour()) << QStringLiteral("BYMINUTE=%1").arg(time.minute())
               << QStringLiteral("BYSECOND=%1").arg(time.second());
        // This pick is drawn whether or not the shuffle happens, so half the rules keep their
        // clause order.
        if (pick(2))
            std::shuffle(by.begin(), by.end(), rng());
        clauses += by;
        QString r;
        // Five spellings: bare ';' joins with no closing semicolon; lower case with "; " and a
        // closing ';'; " ; " joins with " = " around each '='; newline joins padded by two blanks;
        // or the canonical text(). The earlier picks are drawn even when text() is chosen.
        switch (pick(5)) {
        case 0:
            r = clauses.join(QLatin1Char(';'));
            break;
        case 1:
            r = clauses.join(QStringLiteral("; ")).toLower() + QLatin1Char(';');
            break;
        case 2:
            r = clauses.join(QStringLiteral(" ; ")).replace(QLatin1Char('='), QStringLiteral(" = "));
            break;
        case 3:
            r = QStringLiteral("  ") + clauses.join(QStringLiteral(";\n")) + QStringLiteral("  ");
            break;
        default:
            r = text();
            break;
        }
        return r;
    }
};

// Draws between 1 and atMost distinct values of 0..n-1, returned sorted; someOf(7, 4) gives one to
// four weekdays.
inline QList<int> someOf(int n, int atMost)
{
    QList<int> all;
    for (int i = 0; i < n; ++i)
        all << i;
    std::shuffle(all.begin(), all.end(), rng());
    // In the order the editor writes them: a list in another order stays as typed.
    QList<int> some = all.mid(0, 1 + pick(atMost));
    std::sort(some.begin(), some.end());
    return some;
}

inline QTime someTime()
{
    // Any hour; a minute of 0, 15, 30 or 45, moved by 7 a third of the time (for example 52); a
    // second of 0 two thirds of the time, else 0..59.
    return QTime(pick(24), pick(4) * 15 + (pick(3) == 0 ? 7 : 0), pick(3) == 0 ? pick(60) : 0);
}

inline Rule someRule()
{
    // The time is drawn for every page, including the simple page that never writes it, so the
    // number of draws per rule varies only by page.
    Rule r;
    r.page = Rule::Page(pick(4));
    r.time = someTime();
    switch (r.page) {
    case Rule::Daily:
        // Half the time 1; otherwise 1..30, which can also land on 1.
        r.interval = pick(2) ? 1 : 1 + pick(30);
        break;
    case Rule::Weekly:
        // Half the time 1; otherwise 2, 3 or 4 weeks.
        r.interval = pick(2) ? 1 : 2 + pick(3);
        r.days = someOf(7, 4);
        break;
    case Rule::Monthly:
        r.months = someOf(12, 6);
        // Either up to three month days in 1..28, so every chosen day exists in every month, or up
        // to two weekdays with a coin toss for the last one.
        if (pick(2)) {
            for (int d : someOf(28, 3))
                r.monthDays << d + 1;
        } else {
            r.days = someOf(7, 2);
            r.last = pick(2);
        }
        break;
    case Rule::Simple:
        r.freq = pick(7);
        // Half the time 1; otherwise four in five get 2..41 and one in five gets 999.
        r.interval = pick(2) ? 1 : pick(5) ? 2 + pick(40) : 999;
        break;
    }
    return r;
}

// Intervals the editor keeps as text: clauses it has no control for, several times of day, intervals on
// the monthly page, schedules named in them, FREQ not in front.
const QStringList kFreeIntervals = {
    QStringLiteral("FREQ=YEARLY;BYMONTH=JAN;BYMONTHDAY=1;BYHOUR=0"),
    QStringLiteral("FREQ=MONTHLY;BYDAY=-1FRI;BYHOUR=18"),
    QStringLiteral("freq=yearly; byweekno=1,27; byday=mon"),
    QStringLiteral("FREQ=YEARLY;BYYEARDAY=1,100,-1;BYHOUR=6;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=YEARLY;BYDATE=0101,0704,1225"),
    QStringLiteral("FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=1,-1"),
    QStringLiteral("FREQ=DAILY;BYHOUR=8,12,18;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=HOURLY; INTERVAL=2; BYMINUTE=0,30"),
    QStringLiteral("FREQ=MINUTELY;INTERVAL=15;BYHOUR=9,10,11,12,13,14,15,16"),
    QStringLiteral("FREQ=SECONDLY;BYSECOND=0,30"),
    QStringLiteral("FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=1;BYHOUR=2;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=WEEKLY;BYDAY=SAT,SUN;EXCLUDE=SG_HOLIDAYS"),
    QStringLiteral("FREQ=DAILY;INCLUDE=SG_HOLIDAYS;BYHOUR=23"),
    QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1;BYHOUR=23;BYMINUTE=59;BYSECOND=59"),
    QStringLiteral("Freq=Weekly; ByDay=Mon, Wed; ByHour=7, 19"),
    QStringLiteral("FREQ=YEARLY;BYDATE=0315+SPAN:3D"),
    QStringLiteral("FREQ=MONTHLY;BYDAY=2MON;BYHOUR=10;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=DAILY;BYDAY=MON,TUE,WED,THU,FRI;BYHOUR=6;BYMINUTE=30;BYSECOND=0"),
    QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=FRI;BYHOUR=8,20;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=YEARLY;BYMONTH=MAR,SEP;BYDAY=-1SUN;BYHOUR=1"),
    QStringLiteral("FREQ=YEARLY;BYDAY=53MON,-53FRI"),
    QStringLiteral("FREQ=DAILY;BYHOUR=08;BYMINUTE=05;BYSECOND=00"),
    QStringLiteral("FREQ=WEEKLY;BYDAY=MON,MON;BYHOUR=1;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=WEEKLY;BYDAY=SUN,SAT;BYHOUR=1;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-31"),
    QStringLiteral("FREQ=YEARLY;BYMONTH=jan,Feb;BYMONTHDAY=1,2"),
    QStringLiteral("FREQ=YEARLY;BYWEEKNO=53"),
    QStringLiteral("FREQ=MINUTELY;BYSECOND=59"),
    QStringLiteral("FREQ=YEARLY;BYYEARDAY=366,-366"),
    QStringLiteral("FREQ=YEARLY;BYDATE=0229"),
    QStringLiteral("FREQ=YEARLY;BYDATE=0101+OFFSET:2W"),
    QStringLiteral("FREQ=WEEKLY;BYDAY=MON;BYSETPOS=-1"),
    QStringLiteral("FREQ=DAILY;EXCLUDE=SG_HOLIDAYS,SG_QUARTERS"),
    QStringLiteral("FREQ=MONTHLY;BYMONTH=1,2,3;BYDAY=MON;BYHOUR=9;BYMINUTE=0;BYSECOND=0;BYSETPOS=1"),
    QStringLiteral("FREQ=MONTHLY;BYMONTH=1,2;BYMONTHDAY=1;BYHOUR=9;BYMINUTE=0;BYSECOND=0;INTERVAL=2"),
    QStringLiteral("FREQ=DAILY;BYHOUR=9;BYMINUTE=0;BYSECOND=0;BYMONTH=6"),
    QStringLiteral("freq=hourly;byminute=0;bysecond=0"),
    QStringLiteral("FREQ=DAILY;\r\nBYHOUR=3;\r\nBYMINUTE=0;\r\nBYSECOND=0;BYDAY=SAT"),
    QStringLiteral("FREQ=MONTHLY;BYDAY=-5SUN"),
    QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1"),
    QStringLiteral("FREQ=DAILY;BYHOUR=0,23;BYMINUTE=0,59;BYSECOND=0,59"),
    QStringLiteral("FREQ=YEARLY;BYWEEKNO=-1;BYDAY=MON"),
    QStringLiteral("FREQ=YEARLY;BYDATE=20301224,20311224,20351224"),
    QStringLiteral("FREQ=YEARLY;BYDATE=0301-OFFSET:1D"),
    QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1,-1;BYSETPOS=2"),
    QStringLiteral("FREQ=WEEKLY;BYDAY=MON;BYHOUR=9;BYMINUTE=0;BYSECOND=0;BYSETPOS=1"),
    QStringLiteral("SG_HOLIDAYS,SG_QUARTERS"),
    QStringLiteral("FREQ=SG_QUARTERS;BYDAY=MON"),
    QStringLiteral("FREQ=DAILY;INTERSECT=SG_QUARTERS"),
    QStringLiteral("FREQ=DAILY;\tBYHOUR=3"),
    QStringLiteral("freq=weekly;byday=fri"),
    QStringLiteral("FREQ=HOURLY;BYHOUR=1,2;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=DAILY;BYHOUR=8;BYMINUTE=0,30;BYSECOND=0"),
    QStringLiteral("FREQ=WEEKLY;BYDAY=MON,TUE;BYHOUR=9;BYMINUTE=0"),
    QStringLiteral("FREQ=MONTHLY;BYMONTH=1,7;BYMONTHDAY=31,-1;BYHOUR=9;BYMINUTE=0;BYSECOND=0"),
    QStringLiteral("FREQ=MONTHLY;BYMONTH=JAN;BYDAY=1MON,3MON;BYHOUR=9;BYMINUTE=0;BYSECOND=0"),
};

// Intervals thousands of characters long: every minute and second named, and a list of dates.
inline QString longInterval(bool dates)
{
    // With dates, lists exactly 380 weekly yyyyMMdd dates: 380 times 8 digits plus 379 commas
    // after the 19-character prefix gives 3438 characters.
    QStringList items;
    if (dates) {
        for (QDate d(2027, 1, 3); items.size() < 380; d = d.addDays(7))
            items << d.toString(QStringLiteral("yyyyMMdd"));
        return QStringLiteral("FREQ=YEARLY;BYDATE=") + items.join(QLatin1Char(','));
    }
    for (int i = 0; i < 60; ++i)
        items << QString::number(i);
    // Both placeholders are %1, so the same 60-item list (228 characters) fills BYMINUTE and
    // BYSECOND.
    return QStringLiteral("FREQ=HOURLY;BYMINUTE=%1;BYSECOND=%1").arg(items.join(QStringLiteral(", ")));
}

struct Zone
{
    QString spelled;   // as a date literal names it; empty: a plain timestamp, in the maker's zone
    QByteArray region; // the IANA id of a region, for its clock changes
};

// Positions are relied on: the first twelve are offsets, the next six regions and the last two
// plain timestamps; seeded() takes mid(0, 12) and mid(12, 6) of this list.
const QList<Zone> kZones = {
    {QStringLiteral("-12:00"), {}},
    {QStringLiteral("-11:00"), {}},
    {QStringLiteral("-09:30"), {}},
    {QStringLiteral("-03:30"), {}},
    {QStringLiteral("+00:00"), {}},
    {QStringLiteral("+03:00"), {}},
    {QStringLiteral("+05:30"), {}},
    {QStringLiteral("+05:45"), {}},
    {QStringLiteral("+08:45"), {}},
    {QStringLiteral("+12:45"), {}},
    {QStringLiteral("+13:00"), {}},
    {QStringLiteral("+14:00"), {}},
    {QStringLiteral("America/New_York"), "America/New_York"},
    {QStringLiteral("Europe/Prague"), "Europe/Prague"},
    {QStringLiteral("Europe/London"), "Europe/London"},
    {QStringLiteral("Australia/Sydney"), "Australia/Sydney"},
    {QStringLiteral("America/Los_Angeles"), "America/Los_Angeles"},
    {QStringLiteral("Pacific/Auckland"), "Pacific/Auckland"},
    {QString(), {}},
    {QString(), {}},
};

// The region a stored zone names, or none for an offset.
inline QTimeZone regionOf(const QString& storedZone)
{
    // The match ignores case; offsets and plain entries have an empty region and never match, so
    // they give an invalid zone.
    for (const Zone& z : kZones)
        if (!z.region.isEmpty() && z.spelled.compare(storedZone, Qt::CaseInsensitive) == 0)
            return QTimeZone(z.region);
    return QTimeZone();
}

// A wall time the region's clock skips.
inline bool inGap(const QTimeZone& region, const QDate& date, const QTime& time)
{
    // An invalid zone, meaning an offset or a plain timestamp, has no clock change and so no gap.
    if (!region.isValid())
        return false;
    const QDateTime d(date, time, region);
    // A skipped wall time is caught whether Qt makes the value invalid or moves it to another time
    // or date.
    return !d.isValid() || d.time() != time || d.date() != date;
}

// A wall time on one of the days around one of the region's clock changes in the year, else any in the years.
inline QDateTime someWall(const Zone& zone, int fromYear, int toYear)
{
    const QTimeZone region = zone.region.isEmpty() ? QTimeZone() : QTimeZone(zone.region);
    // Draws until the wall time lies in the year range and exists in the region.
    for (;;) {
        QDate date(fromYear + pick(toYear - fromYear + 1), 1 + pick(12), 1 + pick(28));
        // Two times in three for a region, the date is moved to the day before, the day of or the
        // day after the region's next clock change following a random month start.
        if (region.isValid() && pick(3)) {
            const auto t = region.nextTransition(QDateTime(
                QDate(fromYear + pick(toYear - fromYear + 1), 1 + pick(12), 1), QTime(0, 0), QTimeZone::utc()));
            // With no further change the transition is invalid and the random date is kept.
            if (t.atUtc.isValid())
                date = t.atUtc.toTimeZone(region).date().addDays(pick(3) - 1);
        }
        const QTime time(pick(24), pick(60), pick(60));
        // The year check is needed because a change found after a month start late in the last
        // year, or the day after it, can fall outside the range.
        if (date.year() >= fromYear && date.year() <= toYear && !inGap(region, date, time))
            return QDateTime(date, time);
    }
}

// A zero fraction is listed twice, making it the likeliest; the smallest and largest nonzero
// fractions are both present.
const QStringList kFractions = {QStringLiteral("000000"), QStringLiteral("000000"), QStringLiteral("250000"),
                                QStringLiteral("999999"), QStringLiteral("000001"), QStringLiteral("123456"),
                                QStringLiteral("500000")};

inline QString dateLiteral(const QDateTime& wall, const QString& fraction, const Zone& zone)
{
    // For example, a fraction of "250000" gives a text ending in ":ss.250000" with six digits.
    const QString w = wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.")) + fraction;
    // An empty spelling gives TO_TIMESTAMP with no zone, read in the zone of the session that
    // makes it.
    if (zone.spelled.isEmpty())
        return QStringLiteral("TO_TIMESTAMP('%1', 'YYYY-MM-DD HH24:MI:SS.FF')").arg(w);
    return QStringLiteral("TO_TIMESTAMP_TZ('%1 %2', 'YYYY-MM-DD HH24:MI:SS.FF TZR')").arg(w, zone.spelled);
}

// The two null entries mean no comments argument at all, unlike the blank " ", "null" as text, or
// "''". The others cover quotes, line breaks, 4000 characters, text outside the BMP and
// interval-like text.
const QStringList kComments = {
    QString(),
    QString(),
    QStringLiteral("nightly run"),
    QStringLiteral("null"),
    QStringLiteral("NULL"),
    QStringLiteral("trailing blanks   "),
    QStringLiteral("   leading blanks"),
    QStringLiteral("O'Neil's \"quoted\" schedule"),
    QStringLiteral("Příliš žluťoučký kůň — 日本語 ✓"),
    QStringLiteral("first line\r\nsecond line"),
    QStringLiteral("first line\nsecond line\n"),
    QString(4000, QLatin1Char('c')),
    QStringLiteral("FREQ=DAILY; a comment that reads like an interval"),
    QStringLiteral(" "),
    QStringLiteral("tab\tin between"),
    QStringLiteral("Grüße, ½ ¿ ÿ"),
    QStringLiteral("emoji 😀 outside the BMP"),
    QStringLiteral("''"),
};

// Besides ordinary, quoted, blank-only and 4000-character text, the last entry is a null string.
const QStringList kTypedComments = {
    QStringLiteral("changed by hand"),
    QStringLiteral("null"),
    QStringLiteral("Null"),
    QStringLiteral("ends in blanks  "),
    QStringLiteral("  "),
    QStringLiteral("it's \"typed\""),
    QStringLiteral("Žluťoučký ✓ 日本"),
    QString(4000, QLatin1Char('t')),
    QStringLiteral("a;b=c,'d'"),
    QString(),
};

// One generated schedule and what the generator meant by it.
struct Made
{
    // 0..count-1 for generated schedules and 1000 upward for seeded ones.
    int index = 0;
    QString name;    // as stored
    QString literal; // as a call names it
    QString block;
    QString repeat;           // as stored; empty: a one-time schedule
    std::optional<Rule> rule; // the page the interval is shown on, where it has one
    // The number of jobs made on this schedule; only the first is enabled.
    int jobs = 0;
    bool event = false;
    QString description;
};

// Builds count schedules, each with one PL/SQL block that creates it, optionally nulls its start
// and creates its jobs, plus a description for traces.
inline QList<Made> generated(int count)
{
    QList<Made> r;
    for (int i = 0; i < count; ++i) {
        Made m;
        m.index = i;
        // Plain, quoted mixed case, lower case, and twins that differ in case only.
        switch (i % 6) {
        case 1:
            m.name = QStringLiteral("Sg_Mixed_%1").arg(i);
            break;
        case 3:
            m.name = QStringLiteral("sg_%1").arg(i - 1, 3, 10, QLatin1Char('0'));
            break;
        case 5:
            m.name = i % 4 == 1   ? QStringLiteral("SG$#_%1").arg(i)
                     : i % 4 == 3 ? QStringLiteral("My Sched-%1 (old)").arg(i)
                                  : QStringLiteral("SG_THIRTY_CHARACTERS_LONG_%1").arg(i, 4, 10, QLatin1Char('0'));
            break;
        default:
            m.name = QStringLiteral("SG_%1").arg(i, 3, 10, QLatin1Char('0'));
            break;
        }
        // Only an all-upper name without '$' may be written unquoted in lower case: SG_004 becomes
        // 'sg_004' or '"SG_004"', while sg_002 is always '"sg_002"'.
        const bool plain = m.name == m.name.toUpper() && !m.name.contains(QLatin1Char('$'));
        m.literal = quoted(plain && pick(2) ? m.name.toLower() : QLatin1Char('"') + m.name + QLatin1Char('"'));
        // One-time and event schedules have no interval; an event schedule starts when it is made unless
        // given a start.
        const int kind = pick(12);
        const bool event = kind == 0;
        const bool once = kind == 1 || kind == 2;
        m.event = event;
        if (!once && !event) {
            // Two thirds of repeating schedules get a Rule typed as a user might; the rest get
            // free text, one in twenty of those a long interval.
            if (pick(3)) {
                m.rule = someRule();
                m.repeat = m.rule->typed();
            } else {
                m.repeat = pick(20) ? pickOf(kFreeIntervals) : longInterval(pick(2));
            }
        }
        // Dates: start and end, start only, end only, none; a one-time schedule starts ahead.
        const int dates = once || event ? pick(2) : pick(4);
        const Zone startZone = pickOf(kZones);
        // The end keeps the start's zone two times in three.
        const Zone endZone = pick(3) ? startZone : pickOf(kZones);
        QStringList args{QStringLiteral("schedule_name => ") + m.literal};
        QString startText = QStringLiteral("none"), endText = QStringLiteral("none");
        // A one-time schedule always has a start, and an event schedule gets one half the time
        // even when the dates draw says none.
        const bool hasStart = dates == 0 || dates == 1 || once || (event && pick(2));
        const bool hasEnd = dates == 0 || dates == 2;
        if (hasStart) {
            // A one-time start is drawn from a later year range than a repeating one, which lies
            // after the fixture's clock.
            const QString s = dateLiteral(someWall(startZone, once ? 2027 : 2020, 2029), pickOf(kFractions), startZone);
            args << QStringLiteral("start_date => ") + s;
            startText = s;
        }
        if (!m.repeat.isEmpty())
            args << QStringLiteral("repeat_interval => ") + quoted(m.repeat);
        // An event schedule takes a condition naming a per-index event and a fixed queue instead
        // of an interval.
        if (event)
            args << QStringLiteral("event_condition => ") +
                        quoted(QStringLiteral("tab.user_data.event_name = 'FILE_%1'").arg(i))
                 << QStringLiteral("queue_spec => 'SCOTT.FILE_EVENTS_Q'");
        if (hasEnd) {
            // The end's year range lies wholly after every start range, so an end never precedes
            // its start.
            const QString e = dateLiteral(someWall(endZone, 2031, 2035), pickOf(kFractions), endZone);
            args << QStringLiteral("end_date => ") + e;
            endText = e;
        }
        const QString comments = pickOf(kComments);
        // Only a null comment leaves the argument out; every other entry, blanks included, is
        // passed quoted.
        if (!comments.isNull())
            args << QStringLiteral("comments => ") + quoted(comments);
        m.block = QStringLiteral("begin sys.dbms_scheduler.%1(%2);\n")
                      .arg(event ? QStringLiteral("create_event_schedule") : QStringLiteral("create_schedule"),
                           args.join(QStringLiteral(", ")));
        // Without a start the server gives the schedule the time it was made; the user may have taken it.
        if (!hasStart && !event && pick(2))
            m.block += QStringLiteral("sys.dbms_scheduler.set_attribute_null(%1, 'start_date');\n").arg(m.literal);
        // Event schedules get no jobs, one-time schedules 0 or 1, repeating ones 0 to 2.
        m.jobs = event ? 0 : once ? pick(2) : pick(3);
        for (int j = 0; j < m.jobs; ++j)
            m.block += QStringLiteral("sys.dbms_scheduler.create_job(job_name => 'JG_%1_%2', job_type => "
                                      "'PLSQL_BLOCK', job_action => 'begin null; end;', schedule_name => %3, "
                                      "enabled => %4);\n")
                           .arg(i)
                           .arg(j)
                           .arg(m.literal, j == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        m.block += QStringLiteral("end;");
        // The arg calls fill the lowest placeholders first: the five strings take %1 to %5, the
        // job count %6 and the event prefix %7, which leads the text.
        m.description = QStringLiteral("%1: %7start %2, end %3, repeat [%4], comments [%5], %6 jobs")
                            .arg(m.name, startText, endText, m.repeat, comments.left(60))
                            .arg(m.jobs)
                            .arg(event ? QStringLiteral("event, ") : QString());
        r << m;
    }
    return r;
}

// Schedules seeded by their stored columns, in each form a stored date of theirs takes: an offset, or a region
// with the offset in force.
inline QList<Made> seeded(sandbox::Server& server, int count)
{
    // Unlike generated(), writes stored columns for SCOTT directly into the server, with no create
    // block and no jobs.
    QList<Made> r;
    // Form 0 writes an offset from the first twelve zones; any other form writes a region with the
    // offset in force at that wall time, so -300 minutes gives "-05:00 " before the region id.
    auto storedDate = [](const QDateTime& wall, const QString& fraction, int form) {
        const QString w = wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        switch (form) {
        case 0:
            return w + QLatin1Char('.') + fraction + QLatin1Char(' ') + pickOf(kZones.mid(0, 12)).spelled;
        default: {
            const Zone z = pickOf(kZones.mid(12, 6));
            const QDateTime at(wall.date(), wall.time(), QTimeZone(z.region));
            // Whole minutes from UTC; the sign is written separately and hours and minutes come
            // from the absolute value, so 345 gives "+05:45".
            const int offset = at.offsetFromUtc() / 60;
            return w + QLatin1Char('.') + fraction +
                   QString::asprintf(" %c%02d:%02d ", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                     std::abs(offset) % 60) +
                   QString::fromLatin1(z.region);
        }
        }
    };
    for (int i = 0; i < count; ++i) {
        Made m;
        m.index = 1000 + i;
        // Every third name (i divisible by 3) is mixed case, the rest upper.
        m.name = i % 3 ? QStringLiteral("SP_%1").arg(i) : QStringLiteral("Sp_Seeded_%1").arg(i);
        QVariantMap columns;
        const bool once = pick(5) == 0;
        // A one-time schedule sets its type and a null interval; repeating ones leave
        // SCHEDULE_TYPE unset.
        if (once) {
            columns["SCHEDULE_TYPE"] = QStringLiteral("ONCE");
            columns["REPEAT_INTERVAL"] = QVariant();
        } else if (pick(3)) {
            m.rule = someRule();
            m.repeat = m.rule->typed();
        } else {
            m.repeat = pickOf(kFreeIntervals);
        }
        if (!m.repeat.isEmpty())
            columns["REPEAT_INTERVAL"] = m.repeat;
        const int dates = once ? pick(2) : pick(4);
        QString startText = QStringLiteral("none"), endText = QStringLiteral("none");
        if (dates <= 1 || once) {
            // someWall with no region avoids no gap, so the stored region is checked next.
            QDateTime w = someWall({}, once ? 2027 : 2020, 2029);
            startText = storedDate(w, pickOf(kFractions), pick(2));
            // A region's wall time must exist in it.
            while (startText.contains(QLatin1Char('/')) &&
                   inGap(QTimeZone(startText.section(QLatin1Char(' '), -1).toLatin1()), w.date(), w.time()))
                startText = storedDate(w = someWall({}, once ? 2027 : 2020, 2029), QStringLiteral("000000"), pick(2));
            columns["START_DATE"] = startText;
        } else {
            // An empty QVariant stands for no start.
            columns["START_DATE"] = QVariant();
        }
        // An end is stored only for draws 0 and 2, so a one-time schedule has one only when it
        // drew 0.
        if (dates == 0 || dates == 2) {
            QDateTime w = someWall({}, 2031, 2035);
            endText = storedDate(w, pickOf(kFractions), pick(2));
            while (endText.contains(QLatin1Char('/')) &&
                   inGap(QTimeZone(endText.section(QLatin1Char(' '), -1).toLatin1()), w.date(), w.time()))
                endText = storedDate(w = someWall({}, 2031, 2035), QStringLiteral("000000"), pick(2));
            columns["END_DATE"] = endText;
        }
        const QString comments = pickOf(kComments);
        if (!comments.isNull())
            columns["COMMENTS"] = comments;
        server.addSchedule(QStringLiteral("SCOTT"), m.name, columns);
        m.description = QStringLiteral("%1: seeded start [%2], end [%3], repeat [%4], comments [%5]")
                            .arg(m.name, startText, endText, m.repeat, comments.left(60));
        r << m;
    }
    return r;
}

// The columns of a snapshot row.
inline QMap<QString, QString> columnsOf(const QString& row, QChar separator)
{
    // Each piece splits at its first '=', so a value may itself contain '='.
    QMap<QString, QString> out;
    for (const QString& c : row.split(separator)) {
        const qsizetype eq = c.indexOf(QLatin1Char('='));
        out.insert(c.left(eq), c.mid(eq + 1));
    }
    return out;
}

// A stored date as to_char(..., 'YYYY-MM-DD HH24:MI:SS.FF TZR') shows it.
struct Shown
{
    QDateTime wall;
    QString fraction;
    QString zone;
    bool null() const { return !wall.isValid(); }
};

// Reads fixed positions: 19 characters of wall time, six fraction digits from position 20 after
// the '.', and the zone from position 27 after a blank; "<null>" leaves the wall invalid so null()
// is true.
inline Shown shownOf(const QString& tzr)
{
    Shown s;
    if (tzr == QLatin1String("<null>"))
        return s;
    s.wall = QDateTime::fromString(tzr.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    s.fraction = tzr.mid(20, 6);
    s.zone = tzr.mid(27);
    return s;
}

inline QWidget* pageOf(TFrameRepeat* f, Rule::Page p)
{
    // The simple page and any other value map to the simple-period tab.
    switch (p) {
    case Rule::Daily:
        return f->TBDaily;
    case Rule::Weekly:
        return f->TBWeekly;
    case Rule::Monthly:
        return f->TBMonthly;
    default:
        return f->TBSimplePeriod;
    }
}

// Toggles a list item the way a user clicks its box.
inline void clickItem(TCheckListBox* list, int index)
{
    QListWidgetItem* item = list->item(index);
    // Flips the item's check state rather than setting a value, so a click on a ticked item
    // unticks it.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Changes one control of the rule's page, in the rule and in the frame alike.
inline void changeOneControl(TFrameRepeat* f, Rule* rule)
{
    // Flips one of count items in the rule and the list alike. When the only ticked item is drawn,
    // another is taken: for count 7, items {3}, i 3 and pick 2, i becomes (3+1+2)%7 = 6, never 3
    // again.
    auto toggle = [](QList<int>* items, int count, TCheckListBox* list) {
        int i = pick(count);
        // The page needs one item at least.
        if (items->size() == 1 && items->contains(i))
            i = (i + 1 + pick(count - 1)) % count;
        if (items->contains(i))
            items->removeAll(i);
        else
            items->append(i);
        clickItem(list, i);
    };
    // Redraws until the time differs, so each edit is a real change to save.
    auto newTime = [&](QTimeEdit* picker) {
        QTime t = someTime();
        while (t == rule->time)
            t = someTime();
        rule->time = t;
        picker->setTime(t);
    };
    // Draws 1..most until it differs from the current interval.
    auto newInterval = [&](TSpinEdit* spin, int most) {
        int v = 1 + pick(most);
        while (v == rule->interval)
            v = 1 + pick(most);
        rule->interval = v;
        spin->SetValue(v);
    };
    switch (rule->page) {
    case Rule::Daily:
        if (pick(2))
            newTime(f->TPDaily);
        else
            newInterval(f->SEDailyRepeatInterval, 30);
        break;
    case Rule::Weekly:
        switch (pick(3)) {
        case 0:
            newTime(f->TPWeekly);
            break;
        case 1:
            newInterval(f->SEWeeklyRepeatInterval, 5);
            break;
        default:
            toggle(&rule->days, 7, f->CHBLWeekDays);
            break;
        }
        break;
    case Rule::Monthly:
        switch (pick(4)) {
        case 0:
            newTime(f->TPMonthly);
            break;
        case 1:
            toggle(&rule->months, 12, f->CHBByMonth);
            break;
        case 2:
            // Month days are 1-based in the rule and 0-based in the list, so they are converted
            // for the toggle and back; only the first 28 are offered.
            if (!rule->monthDays.isEmpty()) {
                QList<int> zeroBased;
                for (int d : rule->monthDays)
                    zeroBased << d - 1;
                toggle(&zeroBased, 28, f->CHBLDayOfMonth);
                rule->monthDays.clear();
                for (int d : zeroBased)
                    rule->monthDays << d + 1;
            } else {
                toggle(&rule->days, 7, f->CHBLDayOfWeek);
            }
            break;
        default:
            // Switching to days of the week: the weekday list may still hold ticks from before, so
            // the rule takes what the list shows, ticks one day if none, and reads last from the
            // radio group.
            if (!rule->monthDays.isEmpty()) {
                // To the days of the week: the list shows what it held, or nothing; one is ticked.
                f->ChbDayOf->Button(0)->setChecked(true);
                rule->monthDays.clear();
                rule->days.clear();
                for (int d = 0; d < 7; ++d)
                    if (f->CHBLDayOfWeek->Checked(d))
                        rule->days << d;
                if (rule->days.isEmpty()) {
                    rule->days << pick(7);
                    clickItem(f->CHBLDayOfWeek, rule->days.first());
                }
                rule->last = f->RGMonthlyEverOrLast->ItemIndex() == 1;
            } else {
                // On the weekday form this flips between every and last weekday.
                rule->last = !rule->last;
                f->RGMonthlyEverOrLast->Button(rule->last ? 1 : 0)->setChecked(true);
            }
            break;
        }
        break;
    case Rule::Simple:
        if (pick(2)) {
            // Redraws until the frequency differs from the current one.
            int fr = pick(7);
            while (fr == rule->freq)
                fr = pick(7);
            rule->freq = fr;
            f->RFSimpleFreq->Button(fr)->setChecked(true);
        } else {
            // The simple page's interval is drawn from 1..99.
            newInterval(f->SPSimpleInterval, 99);
        }
        break;
    }
}

// Sets the whole of a rule's page, as a user fills it in after choosing it.
inline void fillPage(TFrameRepeat* f, const Rule& r)
{
    // The page is chosen first, as a user picks the tab before filling it.
    f->PGCPeriod->setCurrentWidget(pageOf(f, r.page));
    // Clicks only items whose tick differs, so each click is a change a user would make.
    auto setList = [](TCheckListBox* list, const QList<int>& items) {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Checked(i) != items.contains(i))
                clickItem(list, i);
    };
    switch (r.page) {
    case Rule::Daily:
        f->TPDaily->setTime(r.time);
        f->SEDailyRepeatInterval->SetValue(r.interval);
        break;
    case Rule::Weekly:
        f->TPWeekly->setTime(r.time);
        f->SEWeeklyRepeatInterval->SetValue(r.interval);
        setList(f->CHBLWeekDays, r.days);
        break;
    case Rule::Monthly: {
        f->TPMonthly->setTime(r.time);
        setList(f->CHBByMonth, r.months);
        // Radio button 0 selects days of the week and 1 days of the month.
        f->ChbDayOf->Button(r.monthDays.isEmpty() ? 0 : 1)->setChecked(true);
        QList<int> zeroBased;
        for (int d : r.monthDays)
            zeroBased << d - 1;
        // Only the list the chosen form uses is set; the other keeps whatever it held.
        if (r.monthDays.isEmpty()) {
            setList(f->CHBLDayOfWeek, r.days);
            f->RGMonthlyEverOrLast->Button(r.last ? 1 : 0)->setChecked(true);
        } else {
            setList(f->CHBLDayOfMonth, zeroBased);
        }
        break;
    }
    case Rule::Simple:
        f->RFSimpleFreq->Button(r.freq)->setChecked(true);
        f->SPSimpleInterval->SetValue(r.interval);
        break;
    }
}

// Sets the whole of another page, as a user fills it in after choosing it.
inline Rule fillAnotherPage(TFrameRepeat* f, Rule::Page current)
{
    // Redraws until the page differs from the current one, and returns the rule the filled page
    // should now write.
    Rule r = someRule();
    while (r.page == current)
        r = someRule();
    fillPage(f, r);
    return r;
}

} // namespace

// The test parameter is a session offset in minutes, used by sessionZone and to reseed the
// generator.
class GeneratedSchedulesEdit : public EditorSaveFixture, public ::testing::WithParamInterface<int>
{
protected:
    QList<Made> m_seeded;
    // A fixed server clock, so schedules made without a start get a known time.
    inline static const QDateTime kNow = QDateTime(QDate(2026, 6, 15), QTime(9, 0), QTimeZone::utc());

    GeneratedSchedulesEdit() : EditorSaveFixture(QStringLiteral("generated_schedules")) {}

    void seed(sandbox::Server& server) override
    {
        // Made in a session of a zone neither editing session has.
        server.setTimeZoneOffset(-7 * 60);
        server.setClock(kNow);
        // Other owners' schedules of the names SCOTT's have, which SCOTT's jobs may use too.
        for (const char* owner : {"HR", "SYSTEM"})
            for (int i : {0, 1, 2, 4, 6, 7, 12}) {
                const QString name = i % 6 == 1 ? QStringLiteral("Sg_Mixed_%1").arg(i)
                                                : QStringLiteral("SG_%1").arg(i, 3, 10, QLatin1Char('0'));
                server.addSchedule(QString::fromLatin1(owner), name,
                                   {{"START_DATE", QStringLiteral("2026-01-01 23:00:00.000000 -03:30")},
                                    {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=23")},
                                    {"COMMENTS", QStringLiteral("%1's own").arg(QLatin1String(owner))}});
                // The grant lets SCOTT use the other owner's schedule of the same name.
                server.grantObject(QString::fromLatin1(owner), name, QStringLiteral("SCOTT"));
            }
        // Reseeding with the parameter gives each session zone its own draws; seeded() takes the
        // first of them, before any draw the test makes.
        rng().seed(20261216u + unsigned(GetParam()));
        m_seeded = seeded(server, 30);
    }

    QString sessionZone() const
    {
        // Formats the parameter as an offset: 330 gives "+05:30" and -570 gives "-09:30".
        const int m = std::abs(GetParam());
        return QString::asprintf("%c%02d:%02d", GetParam() < 0 ? '-' : '+', m / 60, m % 60);
    }

    // The stored value as the server reads the wall time in the zone: the text and the offset columns.
    QPair<QString, QString> serverReading(const QString& wall, const QString& fraction, const QString& zone)
    {
        // Asks the server itself to parse the wall time in the zone and returns its TZR text with
        // its TZH:TZM TZD text; wall is expected as yyyy-MM-dd HH:mm:ss and fraction as its
        // digits.
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        // ParamCheck is off, as the text holds colons that are not parameters.
        q.ParamCheck = false;
        const QString value =
            QStringLiteral("TO_TIMESTAMP_TZ('%1.%2 %3', 'YYYY-MM-DD HH24:MI:SS.FF TZR')").arg(wall, fraction, zone);
        q.SQL = QStringList{QStringLiteral("select to_char(%1, 'YYYY-MM-DD HH24:MI:SS.FF TZR') T, to_char(%1, "
                                           "'TZH:TZM TZD') H from dual")
                                .arg(value)};
        q.Open();
        return {q.FieldByName(QStringLiteral("T")).AsString(), q.FieldByName(QStringLiteral("H")).AsString()};
    }
};
