/*
 * Gives the program its current moment from a replaceable function held in one function-local
 * static. now() calls that function if it is set and the system clock otherwise. nowIn shifts this
 * moment into an offset or named zone before converting it.
 */
#include "Clock.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kalyx {

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

TDateTime Clock::nowDateTime()
{
    return toDateTime(now());
}

TDateTime Clock::nowIn(const QString& zone)
{
    const QDateTime moment = now();
    const QString z = zone.trimmed();
    static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = offset.match(z);
    QTimeZone tz;
    if (m.hasMatch()) {
        // For "-05:30", (5 * 60 + 30) * 60 gives 19800, and the sign capture makes it -19800
        // seconds.
        const int seconds = (m.captured(2).toInt() * 60 + m.captured(3).toInt()) * 60;
        tz = QTimeZone(m.captured(1) == QLatin1String("-") ? -seconds : seconds);
    } else if (!z.isEmpty()) {
        tz = QTimeZone(z.toUtf8());
        // The server reads region names without regard to case.
        if (!tz.isValid())
            for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
                if (QString::fromLatin1(id).compare(z, Qt::CaseInsensitive) == 0) {
                    tz = QTimeZone(id);
                    break;
                }
    }
    return toDateTime(tz.isValid() ? moment.toTimeZone(tz) : moment);
}

void Clock::setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

} // namespace kalyx
