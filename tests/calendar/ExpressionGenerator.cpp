#include "ExpressionGenerator.h"

#include <QStringList>

#include <algorithm>

namespace calendartest {

namespace {
const char* const kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kFreqs[] = {"YEARLY", "MONTHLY", "WEEKLY", "DAILY", "HOURLY", "MINUTELY", "SECONDLY"};
const char* const kUnsupported[] = {"BYTIME", "INCLUDE", "EXCLUDE", "INTERSECT",
                                    "OFFSET", "SPAN",    "PERIODS", "BYPERIOD"};
const char* const kPlsql[] = {"SYSDATE+1", "trunc(sysdate)+1/24", "add_months(trunc(sysdate,'MM'),1)",
                              "NEXT_DAY(TRUNC(SYSDATE),'MONDAY')+8/24", "systimestamp + interval '10' minute"};
const char* const kWhite[] = {" ", "  ", "\t", "\r\n", "\n", " \r\n  "};
} // namespace

int ExpressionGenerator::uniform(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_rng);
}

bool ExpressionGenerator::chance(int percent)
{
    return uniform(1, 100) <= percent;
}

QString ExpressionGenerator::badNumber()
{
    static const char* const bad[] = {"x", "", "1.5", "+", "99999999999", "1e1"};
    return QString::fromLatin1(bad[uniform(0, 5)]);
}

QString ExpressionGenerator::numberList(int low, int high, bool mirrored, int maxItems)
{
    QStringList items;
    const int n = uniform(1, maxItems);
    for (int i = 0; i < n; ++i) {
        if (chance(4)) {
            items << badNumber();
        } else if (chance(4)) {
            items << QString::number(chance(50) ? high + 1 : low - 1); // just outside
        } else {
            int v = uniform(low, high);
            if (mirrored && chance(25))
                v = -v;
            items << (chance(5) ? QStringLiteral("0") + QString::number(v) : QString::number(v));
        }
    }
    return items.join(QLatin1Char(','));
}

QString ExpressionGenerator::dayItem(const QString& freq)
{
    const QString day = QString::fromLatin1(kDays[uniform(0, 6)]);
    if (chance(3))
        return QStringLiteral("FUNDAY");
    if (!chance(30))
        return day;
    const int limit = freq == QLatin1String("YEARLY") ? 54 : 6;
    int n = uniform(1, limit);
    if (chance(40))
        n = -n;
    return QString::number(n) + (chance(50) ? QStringLiteral(" ") : QString()) + day;
}

QString ExpressionGenerator::next()
{
    if (chance(4))
        return QString::fromLatin1(kPlsql[uniform(0, 4)]);

    QStringList clauses;
    QString freq = QString::fromLatin1(kFreqs[std::min(6, uniform(0, 9) < 7 ? uniform(1, 3) : uniform(0, 6))]);
    if (chance(2))
        freq = QStringLiteral("FORTNIGHTLY");
    const bool hasFreq = !chance(3);
    if (hasFreq)
        clauses << QStringLiteral("FREQ=") + freq;
    if (chance(40)) {
        static const char* const odd[] = {"0", "1000", "x", "+5", "05", "2.5", "-1"};
        clauses << QStringLiteral("INTERVAL=") + (chance(90)
                                                      ? QString::number(chance(70) ? uniform(1, 10) : uniform(1, 999))
                                                      : QString::fromLatin1(odd[uniform(0, 6)]));
    }

    if (chance(65)) {
        // Shaped like a style page: one time of day, the days the frequency needs.
        if (freq == QLatin1String("WEEKLY") || chance(15)) {
            QStringList days;
            for (int i = uniform(1, 3); i > 0; --i)
                days << dayItem(freq);
            clauses << QStringLiteral("BYDAY=") + days.join(QLatin1Char(','));
        }
        if (freq == QLatin1String("MONTHLY")) {
            if (chance(30)) {
                QStringList months;
                for (int i = uniform(1, 3); i > 0; --i)
                    months << (chance(50) ? QString::fromLatin1(kMonths[uniform(0, 11)])
                                          : QString::number(uniform(1, 12)));
                clauses << QStringLiteral("BYMONTH=") + months.join(QLatin1Char(','));
            }
            if (chance(50)) {
                clauses << QStringLiteral("BYMONTHDAY=") + numberList(1, 31, true, 3);
            } else {
                clauses << QStringLiteral("BYDAY=") + dayItem(freq);
                if (chance(50))
                    clauses << QStringLiteral("BYSETPOS=") +
                                   (chance(90) ? QStringLiteral("-1") : QStringLiteral("last"));
            }
        }
        clauses << QStringLiteral("BYHOUR=") + numberList(0, 23, false, chance(90) ? 1 : 2);
        clauses << QStringLiteral("BYMINUTE=") + numberList(0, 59, false, 1);
        clauses << QStringLiteral("BYSECOND=") + numberList(0, 59, false, 1);
    } else {
        if (chance(15)) {
            QStringList months;
            for (int i = uniform(1, 3); i > 0; --i)
                months << (chance(3) ? QStringLiteral("13") : QString::fromLatin1(kMonths[uniform(0, 11)]));
            clauses << QStringLiteral("BYMONTH=") + months.join(QLatin1Char(','));
        }
        if (chance(15))
            clauses << QStringLiteral("BYWEEKNO=") + numberList(1, 53, true, 3);
        if (chance(15))
            clauses << QStringLiteral("BYYEARDAY=") + numberList(1, 366, true, 3);
        if (chance(15))
            clauses << QStringLiteral("BYMONTHDAY=") + numberList(1, 31, true, 3);
        if (chance(10)) {
            static const char* const dates[] = {"0101",     "0229", "1225",         "20240229",       "0230",
                                                "20230229", "123",  "0310+SPAN:3D", "0301-OFFSET:1D", "0101+SPAN:0D"};
            clauses << QStringLiteral("BYDATE=") + QString::fromLatin1(dates[uniform(0, 9)]);
        }
        if (chance(15))
            clauses << QStringLiteral("BYHOUR=") + numberList(0, 23, false, 3);
        if (chance(10))
            clauses << QStringLiteral("BYMINUTE=") + numberList(0, 59, false, 2);
        if (chance(10))
            clauses << QStringLiteral("BYSECOND=") + numberList(0, 59, false, 2);
        if (chance(10))
            clauses << QStringLiteral("BYSETPOS=") + numberList(1, 10, true, 2);
    }

    if (chance(5))
        clauses << QString::fromLatin1(kUnsupported[uniform(0, 7)]) + QStringLiteral("=HOLIDAYS");
    if (chance(3))
        clauses << QStringLiteral("BYFOO=1");
    if (chance(3))
        clauses << QStringLiteral("BYSETPOS=1") << QStringLiteral("BYSETPOS=2");
    if (chance(2))
        clauses << QStringLiteral("EXTRA");
    if (chance(2))
        clauses << QStringLiteral("BYMINUTE=");

    // FREQ first most of the time; otherwise any order.
    if (chance(15))
        std::shuffle(clauses.begin(), clauses.end(), m_rng);
    QString text = clauses.join(QLatin1Char(';'));
    if (chance(40))
        text += QLatin1Char(';');
    if (!hasFreq && text.isEmpty())
        text = QString::fromLatin1(kPlsql[0]);
    return text;
}

QString ExpressionGenerator::vary(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const bool separator = c == u'=' || c == u';' || c == u',';
        if (separator && !out.isEmpty() && chance(50))
            out += QString::fromLatin1(kWhite[uniform(0, 5)]);
        if (c.unicode() < 128 && c.isLetter())
            out += chance(50) ? c.toLower() : c.toUpper();
        else
            out += c;
        if (separator && chance(50))
            out += QString::fromLatin1(kWhite[uniform(0, 5)]);
    }
    return out;
}

} // namespace calendartest
