#include "OciValues.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace OciValues {

QByteArray numberText(const ub1* number)
{
    // The client never writes more than the 21 bytes an OCINumber holds after its length.
    const int length = std::min(int(number[0]), OCI_NUMBER_SIZE - 1);
    if (length < 1)
        return QByteArrayLiteral("0");
    const ub1* b = number + 1;
    if (length == 1 && b[0] == 0x80)
        return QByteArrayLiteral("0");
    const bool negative = (b[0] & 0x80) == 0;
    // Base-100 exponent of the first digit pair; digits are stored plus 1 (positive) or as 101
    // minus the digit (negative, closed by a byte 102 when there is room).
    const int exponent = negative ? (0x7F - b[0]) - 0x41 : (b[0] & 0x7F) - 0x41;
    QVector<int> digits;
    for (int i = 1; i < length; ++i) {
        if (negative && b[i] == 102)
            break;
        digits << (negative ? 101 - b[i] : b[i] - 1);
    }
    if (digits.isEmpty())
        return QByteArrayLiteral("0");
    // Integer part: pairs 0..exponent; fraction: the rest.
    QByteArray intPart, fracPart;
    for (int i = 0; i <= exponent; ++i) {
        const int d = i < digits.size() ? digits[i] : 0;
        intPart += QByteArray::number(d).rightJustified(2, '0');
    }
    if (exponent < 0)
        fracPart = QByteArray(2 * (-exponent - 1), '0');
    for (int i = std::max(0, exponent + 1); i < digits.size(); ++i)
        fracPart += QByteArray::number(digits[i]).rightJustified(2, '0');
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = "0";
    while (fracPart.endsWith('0'))
        fracPart.chop(1);
    QByteArray text = negative ? QByteArrayLiteral("-") : QByteArray();
    text += intPart;
    if (!fracPart.isEmpty())
        text += '.' + fracPart;
    return text;
}

DbValue numberValue(const QByteArray& decimal, bool integerColumn)
{
    if (integerColumn && !decimal.contains('.')) {
        bool ok = false;
        const qint64 i = decimal.toLongLong(&ok);
        if (ok)
            return DbValue::fromInteger(i);
    }
    return DbValue::fromFloat(decimal.toDouble());
}

TDateTime wallDays(int year, int month, int day, int hour, int minute, int second, qint64 nanos)
{
    // A day that does not exist (month 0, 30 February) would count from an invalid date's day number.
    if (!QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || nanos < 0 || nanos > 999999999)
        throw EDatabaseError(QStringLiteral("The server sent a date that does not exist: %1-%2-%3 %4:%5:%6.")
                                 .arg(year)
                                 .arg(month)
                                 .arg(day)
                                 .arg(hour)
                                 .arg(minute)
                                 .arg(second));
    const qint64 days = QDate(year, month, day).toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    const qint64 micros = (days * 86400LL + hour * 3600LL + minute * 60LL + second) * 1000000LL + nanos / 1000;
    return kalyx::dateTimeFromWallMicros(micros);
}

TDateTime fromOraDate(const ub1* b)
{
    const int year = (b[0] - 100) * 100 + (b[1] - 100);
    // Century and year in excess-100 form, each as the server writes it for that year (a BC year
    // counts down from 100 in both), within the years a DATE holds.
    if (b[0] != year / 100 + 100 || b[1] != year % 100 + 100 || year < -4712 || year > 9999)
        throw EDatabaseError(
            QStringLiteral("The server sent a date that does not exist: century byte %1, year byte %2.")
                .arg(b[0])
                .arg(b[1]));
    return wallDays(year, b[2], b[3], b[4] - 1, b[5] - 1, b[6] - 1, 0);
}

namespace {
// A value to be sent must be a date the server can hold; nothing below may convert a number out of the
// integers' range.
void checkSendable(TDateTime value)
{
    if (!kalyx::isValidDateTime(value))
        throw EDatabaseError(QStringLiteral("The date-time value %1 is outside the dates the server holds.")
                                 .arg(QString::number(value, 'g', 17)));
}
} // namespace

WallParts wallParts(TDateTime value)
{
    checkSendable(value);
    const qint64 micros = kalyx::wallMicrosOf(value);
    qint64 days = micros / 86400000000LL;
    qint64 rest = micros % 86400000000LL;
    if (rest < 0) {
        rest += 86400000000LL;
        --days;
    }
    const QDate d = QDate(1899, 12, 30).addDays(days);
    WallParts p;
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = int(rest / 3600000000LL);
    p.minute = int(rest / 60000000LL % 60);
    p.second = int(rest / 1000000LL % 60);
    p.nanos = rest % 1000000LL * 1000;
    return p;
}

void toOraDate(TDateTime value, ub1* b)
{
    checkSendable(value);
    // To the nearest whole second, counted in whole seconds: far from 1899 a day count carries the
    // time of day only to some microseconds, and cutting the fraction off would turn 23:59:59 into
    // 23:59:58.
    const qint64 micros = kalyx::wallMicrosOf(value);
    qint64 seconds = micros / 1000000;
    if (micros % 1000000 < 0)
        --seconds;
    if (micros - seconds * 1000000 >= 500000)
        ++seconds;
    qint64 days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const QDate d = QDate(1899, 12, 30).addDays(days);
    b[0] = ub1(d.year() / 100 + 100);
    b[1] = ub1(d.year() % 100 + 100);
    b[2] = ub1(d.month());
    b[3] = ub1(d.day());
    b[4] = ub1(rest / 3600 + 1);
    b[5] = ub1(rest / 60 % 60 + 1);
    b[6] = ub1(rest % 60 + 1);
}

namespace {
QString pad(qint64 v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

QString fraction(qint64 nanos, int precision)
{
    if (precision <= 0)
        return QString();
    return pad(nanos, 9).left(std::min(precision, 9));
}
} // namespace

QString timestampTzText(const WallParts& p, int fsPrecision, const QString& zone)
{
    QString text = timestampTzText(p, fsPrecision, 0, 0);
    text.chop(6);
    return text + zone.toUpper();
}

QString timestampTzText(const WallParts& p, int fsPrecision, int tzHours, int tzMinutes)
{
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    QString text = pad(p.day, 2) + QLatin1Char('-') + QLatin1String(months[p.month - 1]) + QLatin1Char('-') +
                   pad(p.year % 100, 2) + QLatin1Char(' ') + pad(h12, 2) + QLatin1Char('.') + pad(p.minute, 2) +
                   QLatin1Char('.') + pad(p.second, 2);
    if (fsPrecision > 0)
        text += QLatin1Char('.') + fraction(p.nanos, fsPrecision);
    text += p.hour < 12 ? QLatin1String(" AM ") : QLatin1String(" PM ");
    const bool negative = tzHours < 0 || tzMinutes < 0;
    text += (negative ? QLatin1Char('-') : QLatin1Char('+')) + pad(std::abs(tzHours), 2) + QLatin1Char(':') +
            pad(std::abs(tzMinutes), 2);
    return text;
}

QString intervalText(qint64 days, int hours, int minutes, int seconds, qint64 nanos, int leading, int fsPrecision)
{
    const bool negative = days < 0 || hours < 0 || minutes < 0 || seconds < 0 || nanos < 0;
    QString text = (negative ? QLatin1Char('-') : QLatin1Char('+')) + pad(std::abs(days), std::max(leading, 1)) +
                   QLatin1Char(' ') + pad(std::abs(hours), 2) + QLatin1Char(':') + pad(std::abs(minutes), 2) +
                   QLatin1Char(':') + pad(std::abs(seconds), 2);
    if (fsPrecision > 0)
        text += QLatin1Char('.') + fraction(std::abs(nanos), fsPrecision);
    return text;
}

} // namespace OciValues
