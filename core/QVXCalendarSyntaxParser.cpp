#include "QVXCalendarSyntaxParser.h"

#include "QVXMisc.h"
#include "QVXOraErrorDialog.h"

#include "platform/Exception.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

const std::array<QString, 7> ClndrDayNames = {
    QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"), QStringLiteral("THU"),
    QStringLiteral("FRI"), QStringLiteral("SAT"), QStringLiteral("SUN"),
};

const std::array<QString, 12> ClndrMonthNames = {
    QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
    QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
    QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC"),
};

const std::array<QString, 7> ClndrFreqNames = {
    QStringLiteral("YEARLY"), QStringLiteral("MONTHLY"),  QStringLiteral("WEEKLY"),   QStringLiteral("DAILY"),
    QStringLiteral("HOURLY"), QStringLiteral("MINUTELY"), QStringLiteral("SECONDLY"),
};

namespace {

// Letter case is changed in ASCII only, so that no locale or Unicode rule alters an expression.
QChar asciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

QString asciiUpper(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = asciiUpper(c);
    return r;
}

bool isWhite(QChar c)
{
    return c.unicode() <= 32;
}

QString trimWhite(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isWhite(s.at(b)))
        ++b;
    while (e > b && isWhite(s.at(e - 1)))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

QString trimTrailingWhite(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && isWhite(s.at(e - 1)))
        --e;
    return e == s.size() ? s : s.left(e);
}

// An integer is [+-]?[0-9]+ within 32 bits: no blanks, no other forms.
bool strictToInt(QStringView s, int* out)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > qint64(1) << 31)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    *out = int(v);
    return true;
}

int toIntOrThrow(const QString& s)
{
    int v = 0;
    if (!strictToInt(s, &v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

// Splits at the delimiter; a part that begins with a double quote runs to its closing quote
// (a doubled quote stands for one) and loses its quotes. An empty text has no parts; a delimiter
// at the end adds one empty part.
QStringList splitDelimited(const QString& text, QChar delimiter)
{
    QStringList parts;
    const qsizetype n = text.size();
    if (n == 0)
        return parts;
    qsizetype i = 0;
    while (true) {
        if (text.at(i) == u'"') {
            QString item;
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            // Whatever follows the closing quote stays with the item, so nothing is lost.
            qsizetype end = text.indexOf(delimiter, i);
            if (end < 0)
                end = n;
            item += QStringView(text).mid(i, end - i);
            i = end;
            parts.append(item);
        } else {
            qsizetype end = text.indexOf(delimiter, i);
            if (end < 0)
                end = n;
            parts.append(text.mid(i, end - i));
            i = end;
        }
        if (i >= n)
            break;
        ++i; // the delimiter
        if (i >= n) {
            parts.append(QString());
            break;
        }
    }
    return parts;
}

void checkIndex(const QStringList& values, int index)
{
    if (index < 0 || index >= values.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The range check of the numeric clauses; mirrored says whether the negated range is valid too.
// A text that is no number is ignored: the caller leaves the item as it was.
bool checkNumber(const QString& value, int low, int high, bool mirrored, const QString& message)
{
    if (!IsNumber(value))
        return false;
    const int n = toIntOrThrow(value);
    const bool ok = (n >= low && n <= high) || (mirrored && n >= -high && n <= -low);
    if (!ok)
        throw Exception(message);
    return true;
}

} // namespace

int IndexOfTextInArray(std::span<const QString> array, int highIndex, const QString& text)
{
    const QString wanted = asciiUpper(text);
    for (int i = 0; i <= highIndex && i < int(array.size()); ++i) {
        if (asciiUpper(array[i]) == wanted)
            return i;
    }
    return -1;
}

// TByElement

TByElement::TByElement(const QString& frequency) : FFrequency(asciiUpper(frequency)) {}

void TByElement::FillValues(const QString& ByExpression)
{
    // Blanks inside an item (2 MON) survive the split as "~".
    QString text = ByExpression;
    text.replace(u' ', u'~');
    const QStringList parts = splitDelimited(text, u',');
    Values.resize(parts.size());
    for (int i = 0; i < int(parts.size()); ++i) {
        QString part = parts.at(i);
        part.replace(u'~', u' ');
        SetItemAsUniversalStringExpr(i, trimWhite(part));
    }
}

QString TByElement::GetClauseAsString(bool PreferNamedValues) const
{
    if (Values.isEmpty())
        return QString();
    QString r = QLatin1Char(' ') + FName + QLatin1Char('=');
    const int last = Count() - 1;
    for (int i = 0; i <= last; ++i) {
        r += PreferNamedValues ? GetItemAsStringExpr(i) : QString::number(GetItemAsOrdinalExpr(i));
        r += i < last ? QLatin1Char(',') : QLatin1Char(';');
    }
    return r;
}

void TByElement::AddItemAsUniversalStringExpr(const QString& Value)
{
    Values.append(QString());
    SetItemAsUniversalStringExpr(Count() - 1, Value);
}

void TByElement::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    storeItem(Index, Value);
}

QString TByElement::GetItemAsStringExpr(int Index) const
{
    checkIndex(Values, Index);
    return Values.at(Index);
}

int TByElement::GetItemAsOrdinalExpr(int Index) const
{
    checkIndex(Values, Index);
    return toIntOrThrow(Values.at(Index));
}

void TByElement::DeleteItem(int Index)
{
    checkIndex(Values, Index);
    Values.removeAt(Index);
}

void TByElement::Reset()
{
    Values.clear();
    FFrequency = QStringLiteral("DAILY");
}

void TByElement::storeItem(int Index, const QString& Value)
{
    checkIndex(Values, Index);
    Values[Index] = Value;
}

// TByMonth

TByMonth::TByMonth(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYMONTH");
}

void TByMonth::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    if (IsNumber(Value)) {
        int n = 0;
        if (strictToInt(Value, &n) && n >= 1 && n <= 12) {
            storeItem(Index, Value);
            return;
        }
    } else {
        const QString upper = asciiUpper(Value);
        for (int i = 0; i < int(ClndrMonthNames.size()); ++i) {
            if (upper == ClndrMonthNames[i]) {
                storeItem(Index, QString::number(i + 1));
                return;
            }
        }
    }
    throw Exception(Value + QStringLiteral(" is invalid month format!"));
}

QString TByMonth::GetItemAsStringExpr(int Index) const
{
    const int n = GetItemAsOrdinalExpr(Index);
    if (n < 1 || n > 12)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(n - 1));
    return ClndrMonthNames[n - 1];
}

// The numeric clauses

TByWeekNo::TByWeekNo(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYWEEKNO");
}

void TByWeekNo::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    if (checkNumber(Value, 1, 53, true, QStringLiteral("Week number must be in 1..53 or -53..-1!")))
        storeItem(Index, Value);
}

TByYearDay::TByYearDay(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYYEARDAY");
}

void TByYearDay::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    if (checkNumber(Value, 1, 366, true, QStringLiteral("Yer Day number must be in 1..366 or -366..-1!")))
        storeItem(Index, Value);
}

TByMonthDay::TByMonthDay(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYMONTHDAY");
}

void TByMonthDay::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    if (checkNumber(Value, 1, 31, true, QStringLiteral("Month Day number must be in 1..31 or -31..-1!")))
        storeItem(Index, Value);
}

TByHour::TByHour(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYHOUR");
}

void TByHour::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    if (checkNumber(Value, 0, 23, false, QStringLiteral("Hour must be in 0..23!")))
        storeItem(Index, Value);
}

TByMinute::TByMinute(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYMINUTE");
}

void TByMinute::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    if (checkNumber(Value, 0, 59, false, QStringLiteral("Hour/Second must be in 0..59!")))
        storeItem(Index, Value);
}

TBySecond::TBySecond(const QString& frequency) : TByMinute(frequency)
{
    FName = QStringLiteral("BYSECOND");
}

TBySetPos::TBySetPos(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYSETPOS");
}

// TByDate

TByDate::TByDate(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYDATE");
}

namespace {

// The length of a shift or a span: a number of days (D) or weeks (W), one day to a year.
bool isDateShiftLength(QStringView text)
{
    if (text.size() < 2)
        return false;
    const QChar unit = asciiUpper(text.back());
    if (unit != u'D' && unit != u'W')
        return false;
    const QStringView number = text.chopped(1);
    for (QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
    }
    int n = 0;
    if (!strictToInt(number, &n))
        return false;
    const qint64 days = unit == u'W' ? qint64(n) * 7 : n;
    return days >= 1 && days <= 366;
}

// What may follow the date: an offset, "+" or "-" with or without "OFFSET:", or a span, "+", "-"
// or "^" with "SPAN:"; each with its length. Empty: the date alone.
bool isDateShift(QStringView suffix)
{
    if (suffix.isEmpty())
        return true;
    const QChar sign = suffix.front();
    if (sign != u'+' && sign != u'-' && sign != u'^')
        return false;
    QStringView rest = suffix.mid(1);
    const QString upper = asciiUpper(rest.toString());
    if (upper.startsWith(QLatin1String("SPAN:")))
        return isDateShiftLength(rest.mid(5));
    if (sign == u'^')
        return false;
    if (upper.startsWith(QLatin1String("OFFSET:")))
        rest = rest.mid(7);
    return isDateShiftLength(rest);
}

} // namespace

bool TByDate::IsShifted(const QString& item)
{
    return item.indexOf(u'+') >= 0 || item.indexOf(u'-') >= 0 || item.indexOf(u'^') >= 0;
}

void TByDate::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    // The date, then an offset or a span: 0310+SPAN:3D, 0301-OFFSET:1D, 20261224-2D.
    qsizetype shiftAt = 0;
    while (shiftAt < Value.size() && Value.at(shiftAt) >= u'0' && Value.at(shiftAt) <= u'9')
        ++shiftAt;
    if (shiftAt < Value.size() && !TByDate::IsShifted(Value.mid(shiftAt, 1)))
        throw Exception(QStringLiteral("Invalid date format! It must be MMDD or YYYYMMDD."));
    if (shiftAt < Value.size() && !isDateShift(QStringView(Value).mid(shiftAt)))
        throw Exception(QStringLiteral("Invalid date offset or span! It must be like +OFFSET:2D, -1W or +SPAN:3D."));
    const QStringView v = QStringView(Value).left(shiftAt);
    int year = 0, month = 0, day = 0;
    if (v.size() == 4) {
        // A year with February 29, so that the short form accepts it.
        if (!strictToInt(v.mid(0, 2), &month) || !strictToInt(v.mid(2, 2), &day) || !QDate::isValid(2000, month, day))
            throw Exception(QStringLiteral("Invalid short MMDD date format!"));
    } else if (v.size() == 8) {
        if (!strictToInt(v.mid(0, 4), &year) || !strictToInt(v.mid(4, 2), &month) || !strictToInt(v.mid(6, 2), &day) ||
            year < 1 || !QDate::isValid(year, month, day))
            throw Exception(QStringLiteral("Invalid long YYYYMMDD date format!"));
    } else {
        throw Exception(QStringLiteral("Invalid date format! It must be MMDD or YYYYMMDD."));
    }
    storeItem(Index, Value);
}

// TByDay

TByDay::TByDay(const QString& frequency) : TByElement(frequency)
{
    FName = QStringLiteral("BYDAY");
}

void TByDay::SetItemAsUniversalStringExpr(int Index, const QString& Value)
{
    QString v = trimWhite(Value);
    for (qsizetype p = v.indexOf(QLatin1String("  ")); p >= 0; p = v.indexOf(QLatin1String("  "), p))
        v.remove(p, 1);

    int n = 0;
    bool numbered = false;
    QString dayText;
    const qsizetype blank = v.indexOf(u' ');
    if (blank >= 0) {
        const QString number = v.left(blank);
        if (!IsNumber(number))
            throw Exception(
                QStringLiteral("Weekdaynum must be positive or negative number 1 through 53 /* if frequency "
                               "is yearly */ or 1 through 5  /* if frequency is monthly */"));
        n = toIntOrThrow(number);
        numbered = true;
        dayText = trimWhite(v.mid(blank));
    } else {
        // The server's own notation writes the number directly before the day name (-1FRI).
        qsizetype i = 0;
        if (i < v.size() && (v.at(i) == u'+' || v.at(i) == u'-'))
            ++i;
        const qsizetype digitsStart = i;
        while (i < v.size() && v.at(i) >= u'0' && v.at(i) <= u'9')
            ++i;
        if (i > digitsStart && i < v.size()) {
            n = toIntOrThrow(v.left(i));
            numbered = true;
            dayText = v.mid(i);
        } else {
            dayText = v;
        }
    }

    const QString dayName = asciiUpper(dayText);
    if (IndexOfTextInArray(ClndrDayNames, int(ClndrDayNames.size()) - 1, dayName) < 0)
        throw Exception(QStringLiteral("Invalid day name!"));
    if (!numbered) {
        storeItem(Index, dayName);
        return;
    }
    // A weekday number 0 is kept as written rather than dropped: the server rejects it, and the
    // parser leaves such a text to the server instead of making another expression of it.
    const bool yearly = FFrequency == QLatin1String("YEARLY");
    const int limit = yearly ? 53 : 5;
    if (n != 0 && (n < -limit || n > limit))
        throw Exception(yearly ? QStringLiteral("Invalid Weekdaynum for YEARLY Frequency!")
                               : QStringLiteral("Invalid Weekdaynum for MONTHLY Frequency!"));
    // Written as the server documents it: the number directly before the day (2MON, -1FRI).
    storeItem(Index, QString::number(n) + dayName);
}

QString TByDay::GetClauseAsString(bool) const
{
    return TByElement::GetClauseAsString(true);
}

int TByDay::GetItemAsOrdinalExpr(int Index) const
{
    checkIndex(Values, Index);
    const QString& item = Values.at(Index);
    for (int i = 0; i < int(ClndrDayNames.size()); ++i) {
        if (item.contains(ClndrDayNames[i]))
            return i + 1;
    }
    return -1;
}

// TOraCalendarParser

namespace {

enum Keyword
{
    kwFreq,
    kwInterval,
    kwByMonth,
    kwByDay,
    kwByWeekNo,
    kwByYearDay,
    kwByMonthDay,
    kwByDate,
    kwByHour,
    kwByMinute,
    kwBySecond,
    kwBySetPos,
    // Clauses the structured editor does not hold: their presence keeps the text as typed.
    kwByTime,
    kwInclude,
    kwExclude,
    kwIntersect,
    kwOffset,
    kwSpan,
    kwPeriods,
    kwByPeriod,
    kwCount
};

const std::array<QLatin1String, kwCount> KeywordNames = {
    QLatin1String("FREQ"),     QLatin1String("INTERVAL"),  QLatin1String("BYMONTH"),    QLatin1String("BYDAY"),
    QLatin1String("BYWEEKNO"), QLatin1String("BYYEARDAY"), QLatin1String("BYMONTHDAY"), QLatin1String("BYDATE"),
    QLatin1String("BYHOUR"),   QLatin1String("BYMINUTE"),  QLatin1String("BYSECOND"),   QLatin1String("BYSETPOS"),
    QLatin1String("BYTIME"),   QLatin1String("INCLUDE"),   QLatin1String("EXCLUDE"),    QLatin1String("INTERSECT"),
    QLatin1String("OFFSET"),   QLatin1String("SPAN"),      QLatin1String("PERIODS"),    QLatin1String("BYPERIOD"),
};

// A stored day item is the day name alone or its weekday number directly followed by the name.
bool isNumberedDayItem(const QString& item)
{
    return item.size() > 3;
}

bool isSeparator(QChar c)
{
    return c == u'=' || c == u';' || c == u',';
}

QChar controlAsBlank(QChar c)
{
    return c.unicode() < 21 ? QChar(u' ') : c;
}

// The working copy: control characters below code 21 become blanks, runs of blanks become one,
// blanks next to "=", ";" and "," go, the blanks left become "~", and letters are upper-cased.
// Done in one pass: after collapsing, every blank stands alone, so removing one never moves
// another next to a separator.
QString normalise(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = controlAsBlank(text.at(i));
        if (c != u' ') {
            out += asciiUpper(c);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && controlAsBlank(text.at(j)) == u' ')
            ++j;
        const bool separatorBefore = !out.isEmpty() && isSeparator(out.back());
        const bool separatorAfter = j < n && isSeparator(text.at(j));
        if (!separatorBefore && !separatorAfter)
            out += u'~';
        i = j;
    }
    return out;
}

} // namespace

TOraCalendarParser::TOraCalendarParser()
    : ByMonth(QStringLiteral("DAILY")), ByMonthDay(QStringLiteral("DAILY")), ByDay(QStringLiteral("DAILY")),
      ByWeekNo(QStringLiteral("DAILY")), ByYearDay(QStringLiteral("DAILY")), ByDate(QStringLiteral("DAILY")),
      ByHour(QStringLiteral("DAILY")), ByMinute(QStringLiteral("DAILY")), BySecond(QStringLiteral("DAILY")),
      BySetPos(QStringLiteral("DAILY")), FFreq(QStringLiteral("DAILY"))
{}

void TOraCalendarParser::Reset()
{
    FFreq = QStringLiteral("DAILY");
    FInterval = 1;
    FIsPLSQLExpression = false;
    FOriginalExpression.clear();
    for (TByElement* e : std::initializer_list<TByElement*>{&ByMonth, &ByMonthDay, &ByDay, &ByWeekNo, &ByYearDay,
                                                            &ByDate, &ByHour, &ByMinute, &BySecond, &BySetPos})
        e->Reset();
    // A parser filled anew must build from its elements, not hand back a text of an earlier parse.
    FLastParseResult = Tcpr_UnknownOrInvalid;
    m_parseFailed = false;
}

TClndrParseResult TOraCalendarParser::ParseClndrExpression(const QString& ClndrEpression)
{
    Reset();
    FOriginalExpression = ClndrEpression;
    TClndrParseResult result = Tcpr_UnknownOrInvalid;
    try {
        result = parse(ClndrEpression);
    } catch (const std::exception& e) {
        result = Tcpr_UnknownOrInvalid;
        FIsPLSQLExpression = false;
        m_parseFailed = true;
        ShowOraError(QStringLiteral("Calendar Syntax Error!"), e);
    }
    FLastParseResult = result;
    return result;
}

bool TOraCalendarParser::HasFreqClause(const QString& ClndrEpression)
{
    // The first FREQ clause decides, as in parse().
    for (const QString& clause : splitDelimited(normalise(ClndrEpression), u';')) {
        const qsizetype eq = clause.indexOf(u'=');
        if (eq < 0 || QStringView(clause).left(eq) != KeywordNames[kwFreq])
            continue;
        QString value = clause.mid(eq + 1);
        value.replace(u'~', u' ');
        return !trimTrailingWhite(value).isEmpty();
    }
    return false;
}

bool TOraCalendarParser::IsCombinedSchedule(const QString& ClndrEpression)
{
    static const QString name = QStringLiteral("(?:\"[^\"]+\"|[A-Za-z][A-Za-z0-9_$#]*)");
    // An offset counts days or weeks: a plain number after a sign is PL/SQL date arithmetic.
    static const QString item =
        QStringLiteral("%1(?:\\s*\\.\\s*%1)?(?:\\s*[-+]\\s*(?:OFFSET\\s*:\\s*)?\\d+\\s*[DW])?").arg(name);
    static const QString list = QStringLiteral("%1(?:\\s*,\\s*%1)*").arg(item);
    static const QRegularExpression combined(
        QStringLiteral("^\\s*%1(?:\\s*;\\s*(?:INCLUDE|EXCLUDE|INTERSECT)\\s*=\\s*%1)*\\s*;?\\s*$").arg(list),
        QRegularExpression::CaseInsensitiveOption);
    // Null and the date functions without arguments read as names, but are PL/SQL date expressions.
    static const QRegularExpression dateFunction(
        QStringLiteral("^\\s*(?:NULL|SYSDATE|SYSTIMESTAMP|CURRENT_DATE|CURRENT_TIMESTAMP|LOCALTIMESTAMP)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return combined.match(ClndrEpression).hasMatch() && !dateFunction.match(ClndrEpression).hasMatch();
}

TClndrParseResult TOraCalendarParser::parse(const QString& text)
{
    const QStringList clauses = splitDelimited(normalise(text), u';');

    // The first clause of each keyword. A text that the builder could not write back as the server
    // reads it keeps its own wording: a clause without "=", an unknown or repeated keyword, a keyword
    // without value, FREQ not in front, an empty clause before the last, and quotes or "~", which
    // the splitting consumes.
    std::array<QString, kwCount> values;
    std::array<bool, kwCount> seen{};
    bool keepAsTyped = text.contains(u'"') || text.contains(u'~');
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        const QString& clause = clauses.at(i);
        if (clause.isEmpty()) {
            if (i + 1 < clauses.size())
                keepAsTyped = true;
            continue;
        }
        const qsizetype eq = clause.indexOf(u'=');
        if (eq < 0) {
            keepAsTyped = true;
            continue;
        }
        const QStringView key = QStringView(clause).left(eq);
        int kw = 0;
        while (kw < kwCount && key != KeywordNames[kw])
            ++kw;
        if (kw == kwCount || seen[kw]) {
            keepAsTyped = true;
            continue;
        }
        if (kw == kwFreq && i != 0)
            keepAsTyped = true;
        seen[kw] = true;
        QString value = clause.mid(eq + 1);
        value.replace(u'~', u' ');
        // A line break at the end of a memo must not become part of the last value.
        values[kw] = trimTrailingWhite(value);
        if (values[kw].isEmpty())
            keepAsTyped = true;
    }

    if (values[kwFreq].isEmpty()) {
        FIsPLSQLExpression = true;
        return Tcpr_FreePLSQLExpression;
    }
    FFreq = values[kwFreq];

    if (!values[kwInterval].isEmpty()) {
        int interval = 0;
        if (!strictToInt(values[kwInterval], &interval) || interval < 1 || interval > 999)
            throw Exception(QStringLiteral("Invalid INTERVAL value. It must be in 1..999!"));
        FInterval = interval;
    }

    const std::pair<Keyword, TByElement*> byClauses[] = {
        {kwByMonth, &ByMonth},       {kwByDay, &ByDay},       {kwByWeekNo, &ByWeekNo}, {kwByYearDay, &ByYearDay},
        {kwByMonthDay, &ByMonthDay}, {kwByDate, &ByDate},     {kwByHour, &ByHour},     {kwByMinute, &ByMinute},
        {kwBySecond, &BySecond},     {kwBySetPos, &BySetPos},
    };
    for (const auto& [kw, element] : byClauses) {
        if (!values[kw].isEmpty()) {
            element->SetFrequency(FFreq);
            element->FillValues(values[kw]);
        }
    }

    for (int kw = kwByTime; kw < kwCount; ++kw) {
        if (!values[kw].isEmpty())
            keepAsTyped = true;
    }
    // What the server judges otherwise than the editor would show it stays as typed: a named
    // schedule as the frequency, and numbered days the server rejects (number 0, or any number under
    // a frequency that counts no days within a month or a year).
    if (std::find(ClndrFreqNames.begin(), ClndrFreqNames.end(), FFreq) == ClndrFreqNames.end())
        keepAsTyped = true;
    // The editor has no control for a shifted date or a span; the builder would keep it, but the
    // whole text stays as typed.
    for (const QString& item : ByDate.Values) {
        if (TByDate::IsShifted(item))
            keepAsTyped = true;
    }
    const bool daysNumbered = FFreq == ClndrFreqNames[0] || FFreq == ClndrFreqNames[1];
    for (const QString& item : ByDay.Values) {
        if (isNumberedDayItem(item) && (!daysNumbered || item.startsWith(u'0')))
            keepAsTyped = true;
    }
    if (keepAsTyped) {
        FIsPLSQLExpression = true;
        return Tcpr_FreeExpression;
    }

    const int present = ByMonth.IsSetAsNum() + ByMonthDay.IsSetAsNum() + ByDay.IsSetAsNum() + ByWeekNo.IsSetAsNum() +
                        ByYearDay.IsSetAsNum() + ByDate.IsSetAsNum() + ByHour.IsSetAsNum() + ByMinute.IsSetAsNum() +
                        BySecond.IsSetAsNum();
    if (present == 0)
        return Tcpr_SimplePeriod;

    const bool oneTimeOfDay = ByHour.Count() == 1 && ByMinute.Count() == 1 && BySecond.Count() == 1;
    TClndrParseResult result = Tcpr_FreeExpression;
    if (oneTimeOfDay) {
        if (FFreq == ClndrFreqNames[3])
            result = Tcpr_StyleWindowsAsDay;
        else if (FFreq == ClndrFreqNames[2])
            result = Tcpr_StyleWindowsAsWeek;
        else if (FFreq == ClndrFreqNames[1] && (ByMonthDay.IsSet() || ByDay.IsSet()))
            result = Tcpr_StyleWindowsAsMonth;
    }
    // The style pages read items as numbers; what they cannot read stays an expression as typed.
    if (result != Tcpr_FreeExpression && !styleItemsUsable())
        result = Tcpr_FreeExpression;
    if (result == Tcpr_FreeExpression)
        FIsPLSQLExpression = true;
    return result;
}

bool TOraCalendarParser::styleItemsUsable() const
{
    const TByElement* const named[] = {&ByDay, &ByDate};
    for (const TByElement* e : named) {
        for (const QString& item : e->Values) {
            if (item.isEmpty())
                return false;
        }
    }
    const TByElement* const numeric[] = {&ByMonth, &ByMonthDay, &ByWeekNo, &ByYearDay,
                                         &ByHour,  &ByMinute,   &BySecond, &BySetPos};
    for (const TByElement* e : numeric) {
        for (const QString& item : e->Values) {
            int n = 0;
            if (!strictToInt(item, &n))
                return false;
        }
    }
    return true;
}

TClndrEncodeResult TOraCalendarParser::BuildClndrExpression(QString& ClndrEpression) const
{
    if (FIsPLSQLExpression || FLastParseResult == Tcpr_FreeExpression || m_parseFailed) {
        ClndrEpression = FOriginalExpression;
        return Tcer_OK;
    }
    try {
        QString r = GetMainClauseAsString();
        const TByElement* const inOrder[] = {&ByDate, &ByMonth,  &ByMonthDay, &ByYearDay, &ByDay,
                                             &ByHour, &ByMinute, &BySecond,   &ByWeekNo,  &BySetPos};
        for (const TByElement* e : inOrder)
            r += e->GetClauseAsString(FPrefferedNamedValues);
        ClndrEpression = r;
        return Tcer_OK;
    } catch (...) {
        return Tcer_Error;
    }
}

QString TOraCalendarParser::GetMainClauseAsString() const
{
    QString r = QStringLiteral("FREQ=") + FFreq + QLatin1Char(';');
    if (FInterval > 1)
        r += QStringLiteral(" INTERVAL=") + QString::number(FInterval) + QLatin1Char(';');
    return r;
}

TDateTime TOraCalendarParser::GetByHourByMinBySecAsDateTime() const
{
    const int hour = ByHour.IsSet() ? ByHour.GetItemAsOrdinalExpr(0) : 0;
    const int minute = ByMinute.IsSet() ? ByMinute.GetItemAsOrdinalExpr(0) : 0;
    const int second = BySecond.IsSet() ? BySecond.GetItemAsOrdinalExpr(0) : 0;
    return kalyx::encodeTime(hour, minute, second, 0);
}

void TOraCalendarParser::SetByHourByMinBySecAsDateTime(TDateTime Value)
{
    const kalyx::DateTimeParts p = kalyx::decodeDateTime(Value);
    const std::pair<TByElement*, int> parts[] = {{&ByHour, p.hour}, {&ByMinute, p.minute}, {&BySecond, p.second}};
    for (const auto& [element, number] : parts) {
        element->Values.clear();
        element->AddItemAsUniversalStringExpr(QString::number(number));
    }
}
