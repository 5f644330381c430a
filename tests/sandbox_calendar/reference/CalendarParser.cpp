/*
 * Turns calendaring expressions into Calendar objects for the reference evaluator and rejects bad
 * text with CalendarError, carrying Oracle-style numbers. The plain parse goes straight to
 * parseRule. parseRule splits the text on ";", requires FREQ first, accepts each known clause
 * once, then decodes the values into bitmasks, sorted lists and dates. The lookup form goes
 * through parseCombined, which separates INCLUDE, EXCLUDE and INTERSECT clauses and a leading
 * schedule list from the rule, and resolves each named schedule recursively through
 * resolveSchedule. The shared chain of owner.name keys is pushed before a schedule's text is
 * parsed and popped after it, so a schedule that reaches itself is rejected.
 */
#include "tests/sandbox_calendar/reference/CalendarEvaluator.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace reference_calendar {

CalendarError::CalendarError(int code, const QString& text)
    : m_code(code), m_text(text), m_message(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text)),
      m_utf8(m_message.toStdString())
{}

namespace {

[[noreturn]] void fail(int code, const QString& text)
{
    throw CalendarError(code, text);
}

[[noreturn]] void syntaxError()
{
    fail(27418, QStringLiteral("syntax error in repeat interval or calendar"));
}

[[noreturn]] void invalidValue(const QString& clause)
{
    fail(27414, QStringLiteral("invalid %1 clause value").arg(clause));
}

// Oracle's scheduler evaluates these, the sandbox does not: say so instead of evaluating something else.
[[noreturn]] void unimplemented(const QString& what)
{
    fail(3001,
         QStringLiteral("unimplemented feature: %1 is not supported by the sandbox calendar evaluator").arg(what));
}

// An optionally signed decimal number; leading zeros are fine (BYHOUR=08).
bool parseNumber(const QString& item, bool allowNegative, int& value)
{
    // With allowNegative false a leading "-" fails, but a leading "+" is still skipped and
    // accepted.
    qsizetype pos = 0;
    bool negative = false;
    if (pos < item.size() && (item[pos] == QLatin1Char('+') || item[pos] == QLatin1Char('-'))) {
        negative = item[pos] == QLatin1Char('-');
        if (negative && !allowNegative)
            return false;
        ++pos;
    }
    // A lone sign or an empty item fails. At most nine digits keeps n below 10^9, so the loop
    // cannot overflow an int.
    if (pos == item.size() || item.size() - pos > 9)
        return false;
    int n = 0;
    for (; pos < item.size(); ++pos) {
        // QChar::isDigit also accepts non-ASCII digits; the unicode() check limits items to
        // '0'..'9', so the subtraction below is exact.
        if (!item[pos].isDigit() || item[pos].unicode() > 127)
            return false;
        n = n * 10 + (item[pos].unicode() - '0');
    }
    // value is written only on success; callers throw on false without reading it.
    value = negative ? -n : n;
    return true;
}

QStringList splitList(const QString& value, const QString& clause)
{
    // Items are trimmed and upper-cased. An empty item, as in "1,,2" or "1,2,", throws the
    // clause's ORA-27414.
    QStringList items = value.split(QLatin1Char(','));
    for (QString& item : items) {
        item = item.trimmed().toUpper();
        if (item.isEmpty())
            invalidValue(clause);
    }
    return items;
}

std::vector<int> sortedUnique(std::vector<int> values)
{
    // Sorting and removing repeats turns "9,8,9" into {8,9}, which the evaluator's lists rely on.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::vector<int> parseRange(const QString& value, const QString& clause, int low, int high)
{
    std::vector<int> result;
    for (const QString& item : splitList(value, clause)) {
        int n = 0;
        // Negative values are allowed exactly when low is negative. Signed ranges also exclude
        // zero, so BYMONTHDAY=0 is rejected while BYHOUR=0 is accepted.
        if (!parseNumber(item, low < 0, n) || n < low || n > high || (n == 0 && low < 0))
            invalidValue(clause);
        result.push_back(n);
    }
    return result;
}

const char* const kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kDayNames[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
const char* const kFrequencies[] = {"YEARLY", "MONTHLY", "WEEKLY", "DAILY", "HOURLY", "MINUTELY", "SECONDLY"};
// These keywords are known clauses that are not evaluated. parseRule reports them as ORA-03001
// rather than as an invalid identifier (ORA-27412).
const char* const kUnsupportedClauses[] = {"INCLUDE", "EXCLUDE", "INTERSECT", "OFFSET", "SPAN", "BYTIME"};

// Indexes the values and present arrays in parseRule; the order must match kClauseNames entry for
// entry.
enum Clause
{
    Freq,
    Interval,
    ByMonth,
    ByWeekNo,
    ByYearDay,
    ByDate,
    ByMonthDay,
    ByDay,
    ByHour,
    ByMinute,
    BySecond,
    BySetPos,
    Periods,
    ByPeriod,
    ClauseCount
};
const char* const kClauseNames[ClauseCount] = {"FREQ",     "INTERVAL",   "BYMONTH", "BYWEEKNO", "BYYEARDAY",
                                               "BYDATE",   "BYMONTHDAY", "BYDAY",   "BYHOUR",   "BYMINUTE",
                                               "BYSECOND", "BYSETPOS",   "PERIODS", "BYPERIOD"};

int indexOf(const char* const* names, int count, const QString& word)
{
    for (int i = 0; i < count; ++i)
        if (word == QLatin1String(names[i]))
            return i;
    return -1;
}

bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Year 0 marks a date that applies to every year, so February then allows 29 and "0229" is
    // accepted. month must already be 1..12.
    return month == 2 && (year == 0 || isLeapYear(year)) ? 29 : days[month - 1];
}

// The length of an OFFSET or a SPAN, "<n>D" or "<n>W", in days: at least one day, at most a year.
bool parseDuration(const QString& text, int& days)
{
    // "2W" gives 14 days and "3D" gives 3. "400D" fails the n check, and "53W" (371 days) fails
    // the final range check, as does "0D".
    if (text.size() < 2 || (!text.endsWith(QLatin1Char('D')) && !text.endsWith(QLatin1Char('W'))))
        return false;
    int n = 0;
    // The first-character digit test rejects "+3D", which parseNumber alone would accept.
    if (!text[0].isDigit() || !parseNumber(text.chopped(1), false, n) || n > 366)
        return false;
    days = text.endsWith(QLatin1Char('W')) ? n * 7 : n;
    return days >= 1 && days <= 366;
}

bool isPredefinedFrequency(const QString& word)
{
    return indexOf(kFrequencies, std::size(kFrequencies), word.trimmed().toUpper()) >= 0;
}

} // namespace

bool isPlsqlDateExpression(const QString& text)
{
    // "FREQ=DAILY" matches and so is calendaring syntax, while "SYSDATE+1" does not. Blank text
    // counts as neither, so it returns false.
    static const QRegularExpression clauseStart(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\s*="));
    const QString t = text.trimmed();
    return !t.isEmpty() && !clauseStart.match(t).hasMatch();
}

Calendar Calendar::parse(const QString& expression)
{
    return parseRule(expression, nullptr, QString(), nullptr);
}

Calendar Calendar::parseRule(const QString& expression, const ScheduleLookup* lookup, const QString& owner,
                             QStringList* chain)
{
    // A blank expression gets its own ORA-27411 before any clause checks run.
    if (expression.trimmed().isEmpty())
        fail(27411, QStringLiteral("empty string is not a valid repeat interval."));

    QStringList clauses = expression.split(QLatin1Char(';'));
    // One trailing ";" is allowed, as the program's own builder writes it.
    if (clauses.size() > 1 && clauses.last().trimmed().isEmpty())
        clauses.removeLast();

    Calendar c;
    QString values[ClauseCount];
    bool present[ClauseCount] = {};

    // Only the first clause must be FREQ with an "="; a later clause without "=" is a syntax error
    // (ORA-27418).
    for (int i = 0; i < clauses.size(); ++i) {
        const QString& clause = clauses[i];
        const qsizetype eq = clause.indexOf(QLatin1Char('='));
        // The keyword is trimmed and upper-cased, so " freq = daily" is accepted.
        const QString keyword = (eq < 0 ? clause : clause.left(eq)).trimmed().toUpper();
        if (i == 0 && (eq < 0 || keyword != QLatin1String("FREQ")))
            fail(27415, QStringLiteral("repeat interval or calendar must start with a frequency clause"));
        if (eq < 0)
            syntaxError();
        const int id = indexOf(kClauseNames, ClauseCount, keyword);
        if (id < 0) {
            if (indexOf(kUnsupportedClauses, std::size(kUnsupportedClauses), keyword) >= 0)
                unimplemented(QStringLiteral("the %1 clause").arg(keyword));
            fail(27412, QStringLiteral("repeat interval or calendar contains invalid identifier: %1").arg(keyword));
        }
        // A repeated clause, such as two BYHOUR clauses, is a syntax error rather than a merge.
        if (present[id])
            syntaxError();
        present[id] = true;
        // The value is trimmed but keeps its case. Messages about FREQ quote it as written, while
        // matching uses the upper-cased copy.
        values[id] = clause.mid(eq + 1).trimmed();
        if (values[id].isEmpty())
            invalidValue(keyword);
    }

    const QString freq = values[Freq].toUpper();
    const int f = indexOf(kFrequencies, std::size(kFrequencies), freq);
    // A FREQ value that is not a built-in frequency must be an object name, optionally
    // schema-qualified and optionally quoted. Because freq is upper-cased, lower-case names match
    // too.
    if (f < 0) {
        static const QRegularExpression name(
            QStringLiteral("^([A-Z][A-Z0-9_$#]*|\"[^\"]+\")(\\.([A-Z][A-Z0-9_$#]*|\"[^\"]+\"))?$"));
        if (!name.match(freq).hasMatch())
            fail(27452, QStringLiteral("\"%1\" is an invalid name for a database object.").arg(values[Freq]));
        // The plain parse passes no lookup, so a named frequency is refused there with ORA-03001.
        // The lookup path passes both lookup and chain.
        if (!lookup || !*lookup)
            unimplemented(QStringLiteral("the named schedule %1 as frequency").arg(values[Freq]));
        // A user-defined frequency: the named schedule's run days begin the periods, which are days long at
        // least, so the times of day follow the rules of a daily frequency.
        c.m_periodSchedule = resolveSchedule(values[Freq], *lookup, owner, *chain);
        c.m_frequency = Frequency::Daily;
    } else {
        // kFrequencies lists the frequencies in the same order as the Frequency enum, so the index
        // converts directly.
        c.m_frequency = static_cast<Frequency>(f);
        // The count equals 1 only when FREQ, plus INTERVAL if given, are the only clauses.
        // "FREQ=HOURLY;INTERVAL=3" is uniform; "FREQ=DAILY;BYHOUR=9" and "FREQ=MONTHLY" are not.
        c.m_uniformSteps = c.m_frequency >= Frequency::Weekly &&
                           std::count(std::begin(present), std::end(present), true) == 1 + int(present[Interval]);
    }

    if (present[Interval]) {
        int n = 0;
        if (!parseNumber(values[Interval], false, n) || n < 1 || n > 999)
            invalidValue(QStringLiteral("INTERVAL"));
        c.m_interval = n;
    }

    if (present[ByMonth]) {
        for (const QString& item : splitList(values[ByMonth], QStringLiteral("BYMONTH"))) {
            // A month name gives 1..12 and anything else gives 0, which then must parse as a
            // number from 1 to 12. Bit 0 of m_months stays unused.
            int m = indexOf(kMonthNames, 12, item) + 1;
            if (m == 0 && (!parseNumber(item, false, m) || m < 1 || m > 12))
                invalidValue(QStringLiteral("BYMONTH"));
            c.m_months |= uint16_t(1u << m);
        }
        c.m_hasMonths = true;
    }

    if (present[ByWeekNo]) {
        // A named frequency has already set Daily, so it is refused here as well.
        if (c.m_frequency != Frequency::Yearly)
            fail(27417, QStringLiteral("BYWEEKNO clause requires YEARLY clause"));
        for (int n : parseRange(values[ByWeekNo], QStringLiteral("BYWEEKNO"), -53, 53))
            (n > 0 ? c.m_weekNosPos : c.m_weekNosNeg) |= uint64_t(1) << std::abs(n);
        c.m_hasWeekNos = true;
    }

    if (present[ByYearDay]) {
        for (int n : parseRange(values[ByYearDay], QStringLiteral("BYYEARDAY"), -366, 366))
            (n > 0 ? c.m_yearDaysPos : c.m_yearDaysNeg).set(std::abs(n));
        c.m_hasYearDays = true;
    }

    if (present[ByDate]) {
        // [YYYY]MMDD, then an offset ("+"|"-") ["OFFSET:"] <n>D|W, or a span ("+"|"-"|"^") "SPAN:" <n>D|W.
        static const QRegularExpression dateItem(
            QStringLiteral("^([0-9]{4}|[0-9]{8})(?:([-+^])(OFFSET:|SPAN:)?([0-9A-Z]*))?$"));
        for (const QString& item : splitList(values[ByDate], QStringLiteral("BYDATE"))) {
            const QRegularExpressionMatch match = dateItem.match(item);
            if (!match.hasMatch())
                invalidValue(QStringLiteral("BYDATE"));
            const QString digits = match.captured(1);
            const int n = digits.toInt();
            // Four digits give MMDD with year 0; eight give YYYYMMDD. "20240229" becomes year
            // 2024, month 2, day 29, and the year is then checked by daysInMonth.
            Date d{digits.size() == 8 ? n / 10000 : 0, n / 100 % 100, n % 100};
            if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) ||
                (digits.size() == 8 && d.year < 1))
                invalidValue(QStringLiteral("BYDATE"));
            // Each shift uses first and last: "0704+2D" (or "+OFFSET:2D") gives 2..2, "+SPAN:3D"
            // gives 0..2, "-SPAN:3D" gives -2..0, "^SPAN:3D" gives -1..1, and "^SPAN:4D" gives
            // -2..2.
            if (!match.captured(2).isEmpty()) {
                const QChar sign = match.captured(2)[0];
                const bool span = match.captured(3) == QLatin1String("SPAN:");
                int days = 0;
                if (!parseDuration(match.captured(4), days) || (sign == QLatin1Char('^') && !span))
                    invalidValue(QStringLiteral("BYDATE"));
                if (!span) {
                    d.first = d.last = sign == QLatin1Char('-') ? -days : days;
                } else if (sign == QLatin1Char('+')) {
                    d.last = days - 1;
                } else if (sign == QLatin1Char('-')) {
                    d.first = -(days - 1);
                } else {
                    // Centred on the date: an even number of days grows to the next odd one.
                    d.first = -(days / 2);
                    d.last = days / 2;
                }
                c.m_shiftedDates = true;
            }
            c.m_dates.push_back(d);
        }
        c.m_hasDates = true;
        // The last run date exists only when every date names its year; it is the latest date plus
        // its last covered day. For example, 20241230+SPAN:5D gives 2025-01-03.
        if (std::all_of(c.m_dates.begin(), c.m_dates.end(), [](const Date& d) { return d.year > 0; })) {
            QDate latest;
            for (const Date& d : c.m_dates)
                latest = std::max(latest, QDate(d.year, d.month, d.day).addDays(d.last));
            c.m_lastDate = Date{latest.year(), latest.month(), latest.day()};
        }
    }

    if (present[ByMonthDay]) {
        // Day n sets bit |n|, and 31 still fits in 32 bits.
        for (int n : parseRange(values[ByMonthDay], QStringLiteral("BYMONTHDAY"), -31, 31))
            (n > 0 ? c.m_monthDaysPos : c.m_monthDaysNeg) |= uint32_t(1u) << std::abs(n);
        c.m_hasMonthDays = true;
    }

    if (present[ByDay]) {
        // An optional signed number, then a weekday name, with optional spaces between them: "-1
        // FRI", "2MON" and "SUN" all match.
        static const QRegularExpression dayItem(QStringLiteral("^([+-]?[0-9]+)?\\s*([A-Z]+)$"));
        for (const QString& item : splitList(values[ByDay], QStringLiteral("BYDAY"))) {
            const QRegularExpressionMatch match = dayItem.match(item);
            if (!match.hasMatch())
                invalidValue(QStringLiteral("BYDAY"));
            const int weekday = indexOf(kDayNames, 7, match.captured(2));
            if (weekday < 0)
                fail(27416, QStringLiteral("BYDAY clause in repeat interval or calendar contains an invalid weekday"));
            if (!match.hasCaptured(1) || match.captured(1).isEmpty()) {
                c.m_weekdays |= uint8_t(1u << weekday);
                continue;
            }
            // Numbered days count within a month, a year or a user-defined period, so only those frequencies
            // take them.
            const bool periods = c.m_periodSchedule != nullptr;
            const int limit = c.m_frequency == Frequency::Yearly || periods ? 53 : 5;
            int n = 0;
            if ((c.m_frequency != Frequency::Yearly && c.m_frequency != Frequency::Monthly && !periods) ||
                !parseNumber(match.captured(1), true, n) || n == 0 || n > limit || n < -limit)
                invalidValue(QStringLiteral("BYDAY"));
            c.m_ordinalDays.push_back({n, weekday});
        }
        c.m_hasDays = true;
    }

    if (present[ByHour])
        c.m_hours = sortedUnique(parseRange(values[ByHour], QStringLiteral("BYHOUR"), 0, 23));
    if (present[ByMinute])
        c.m_minutes = sortedUnique(parseRange(values[ByMinute], QStringLiteral("BYMINUTE"), 0, 59));
    if (present[BySecond])
        c.m_seconds = sortedUnique(parseRange(values[BySecond], QStringLiteral("BYSECOND"), 0, 59));
    // BYSETPOS allows -9999..9999 without zero; repeats are removed like the time lists.
    if (present[BySetPos])
        c.m_setPositions = sortedUnique(parseRange(values[BySetPos], QStringLiteral("BYSETPOS"), -9999, 9999));

    if (present[Periods])
        c.m_periods = parseRange(values[Periods], QStringLiteral("PERIODS"), 1, 100).front();
    if (present[Periods] && values[Periods].contains(QLatin1Char(',')))
        invalidValue(QStringLiteral("PERIODS"));
    if (present[ByPeriod]) {
        // Periods are those of a user-defined frequency whose schedule says how many make up its cycle.
        if (!c.m_periodSchedule || c.m_periodSchedule->m_periods == 0)
            syntaxError();
        c.m_byPeriods =
            sortedUnique(parseRange(values[ByPeriod], QStringLiteral("BYPERIOD"), 1, c.m_periodSchedule->m_periods));
    }

    return c;
}

namespace {

enum CombiningClause
{
    Include,
    Exclude,
    Intersect,
    CombiningCount
};
const char* const kCombiningNames[CombiningCount] = {"INCLUDE", "EXCLUDE", "INTERSECT"};

QStringList clausesOf(const QString& expression)
{
    // Uses the same split and single trailing ";" rule as parseRule, so both see the same clauses.
    QStringList clauses = expression.split(QLatin1Char(';'));
    if (clauses.size() > 1 && clauses.last().trimmed().isEmpty())
        clauses.removeLast();
    return clauses;
}

QString keywordOf(const QString& clause)
{
    const qsizetype eq = clause.indexOf(QLatin1Char('='));
    return (eq < 0 ? clause : clause.left(eq)).trimmed().toUpper();
}

} // namespace

bool namesSchedules(const QString& expression)
{
    // "HOLIDAYS" (a list with no "="), "FREQ=MYSCHED" and "FREQ=DAILY;EXCLUDE=X" each give true,
    // while "FREQ=DAILY" gives false.
    const QStringList clauses = clausesOf(expression);
    if (expression.trimmed().isEmpty())
        return false;
    if (!clauses.first().contains(QLatin1Char('=')))
        return true;
    const QString first = clauses.first();
    if (keywordOf(first) == QLatin1String("FREQ")) {
        const QString freq = first.mid(first.indexOf(QLatin1Char('=')) + 1).trimmed();
        if (!freq.isEmpty() && !isPredefinedFrequency(freq))
            return true;
    }
    return std::any_of(clauses.begin(), clauses.end(), [](const QString& clause) {
        return clause.contains(QLatin1Char('=')) && indexOf(kCombiningNames, CombiningCount, keywordOf(clause)) >= 0;
    });
}

Calendar Calendar::parse(const QString& expression, const ScheduleLookup& lookup, const QString& owner)
{
    QStringList chain;
    return parseCombined(expression, lookup, owner, chain);
}

Calendar Calendar::parseCombined(const QString& expression, const ScheduleLookup& lookup, const QString& owner,
                                 QStringList& chain)
{
    // Without a lookup or any named schedule, the plain parse runs, so the errors match the
    // lookup-free form exactly.
    if (!lookup || !namesSchedules(expression))
        return parse(expression);
    const QStringList clauses = clausesOf(expression);
    QStringList rule;
    QString lists[CombiningCount];
    bool present[CombiningCount] = {};
    std::optional<QString> scheduleList;
    for (int i = 0; i < clauses.size(); ++i) {
        const QString& clause = clauses[i];
        const qsizetype eq = clause.indexOf(QLatin1Char('='));
        // Only a first clause without "=" becomes the schedule list. Later clauses without "="
        // fall into rule, where parseRule or the check below rejects them.
        if (i == 0 && eq < 0) {
            scheduleList = clause;
            continue;
        }
        const int id = eq < 0 ? -1 : indexOf(kCombiningNames, CombiningCount, keywordOf(clause));
        if (id < 0) {
            rule << clause;
            continue;
        }
        if (present[id])
            syntaxError();
        present[id] = true;
        // The list is kept untrimmed; resolveSchedule trims each item.
        lists[id] = clause.mid(eq + 1);
    }

    Calendar c;
    if (scheduleList) {
        // A schedule list takes only the combining clauses after it.
        if (!rule.isEmpty())
            syntaxError();
        c.m_hasRule = false;
        // For example, "HOLIDAYS,WEEKENDS;EXCLUDE=X" builds a ruleless Calendar whose list is the
        // two resolved schedules.
        c.m_list = resolveList(*scheduleList, lookup, owner, chain);
    } else {
        // The rule goes back through parseRule with the lookup and chain, so FREQ=<schedule>
        // resolves under the same cycle check.
        c = parseRule(rule.join(QLatin1Char(';')), &lookup, owner, &chain);
    }
    if (present[Include])
        c.m_includes = resolveList(lists[Include], lookup, owner, chain);
    if (present[Exclude])
        c.m_excludes = resolveList(lists[Exclude], lookup, owner, chain);
    if (present[Intersect])
        c.m_intersects = resolveList(lists[Intersect], lookup, owner, chain);
    return c;
}

Calendar::Parts Calendar::resolveList(const QString& list, const ScheduleLookup& lookup, const QString& owner,
                                      QStringList& chain)
{
    Parts parts;
    // A blank item, as in "A,,B", reaches resolveSchedule as empty text and is a syntax error
    // there.
    for (const QString& item : list.split(QLatin1Char(',')))
        parts.push_back(resolveSchedule(item, lookup, owner, chain));
    return parts;
}

std::shared_ptr<const Calendar> Calendar::resolveSchedule(const QString& item, const ScheduleLookup& lookup,
                                                          const QString& owner, QStringList& chain)
{
    static const QRegularExpression name(QStringLiteral("^([A-Z][A-Z0-9_$#]*)(\\.([A-Z][A-Z0-9_$#]*))?$"));
    static const QRegularExpression signs(QStringLiteral("[-+]"));
    QString text = item.trimmed().toUpper();
    // A named schedule may carry an offset: ("+"|"-") ["OFFSET:"] <n>D|W moves its run times.
    int shiftDays = 0;
    // The first "+" or "-" separates the name from its offset. "HOLS+OFFSET:1W" gives 7 days and
    // the name "HOLS"; "HOLS-2D" gives -2 days.
    const qsizetype sign = text.indexOf(signs);
    if (sign >= 0) {
        QString offset = text.mid(sign + 1).trimmed();
        if (offset.startsWith(QLatin1String("OFFSET:")))
            offset = offset.mid(7);
        if (!parseDuration(offset, shiftDays))
            syntaxError();
        if (text[sign] == QLatin1Char('-'))
            shiftDays = -shiftDays;
        text = text.left(sign).trimmed();
    }
    const QRegularExpressionMatch match = name.match(text);
    if (!match.hasMatch()) {
        // Empty text, as with a blank item or "+2D" alone, is a syntax error; any other non-name
        // is ORA-27452.
        if (text.isEmpty())
            syntaxError();
        fail(27452, QStringLiteral("\"%1\" is an invalid name for a database object.").arg(item.trimmed()));
    }
    // "SCOTT.HOLS" looks up owner SCOTT and schedule HOLS; a bare "HOLS" uses the owner passed in.
    const QString schemaOwner = match.hasCaptured(3) && !match.captured(3).isEmpty() ? match.captured(1) : owner;
    const QString schedule =
        match.hasCaptured(3) && !match.captured(3).isEmpty() ? match.captured(3) : match.captured(1);
    const QString key = schemaOwner + QLatin1Char('.') + schedule;
    // A schedule that takes part in its own definition has no run times to give.
    if (chain.contains(key))
        syntaxError();
    const std::optional<QString> repeat = lookup(schemaOwner, schedule);
    if (!repeat)
        fail(27412, QStringLiteral("repeat interval or calendar contains invalid identifier: %1").arg(text));
    chain << key;
    // The nested parse uses the schedule's own owner, so unqualified names inside it resolve to
    // that owner.
    auto part = std::make_shared<const Calendar>(parseCombined(*repeat, lookup, schemaOwner, chain));
    chain.removeLast();
    if (shiftDays == 0)
        return part;
    // An offset wraps the part in a ruleless Calendar that holds it alone and shifts it by whole
    // days; -2D gives m_shiftSeconds = -172800.
    Calendar shifted;
    shifted.m_hasRule = false;
    shifted.m_list = {part};
    shifted.m_shiftSeconds = int64_t(shiftDays) * 86400;
    return std::make_shared<const Calendar>(std::move(shifted));
}

} // namespace reference_calendar
