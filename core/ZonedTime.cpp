#include "ZonedTime.h"

#include "QVXMisc.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

namespace {
// Region names are matched without regard to case: the server writes them in capitals.
QTimeZone regionNamed(const QString& name)
{
    static QHash<QString, QByteArray> ids;
    if (ids.isEmpty())
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
            ids.insert(QString::fromLatin1(id).toUpper(), id);
    const QString key = name.toUpper();
    // The desktop's own name may be one the list of regions leaves out (Etc/UTC).
    if (key == QString::fromLatin1(QTimeZone::systemTimeZoneId()).toUpper())
        return QTimeZone::systemTimeZone();
    const auto it = ids.constFind(key);
    return it == ids.constEnd() ? QTimeZone() : QTimeZone(*it);
}

// A zone whose clock never changes: an offset, or a region without daylight saving time.
bool fixedOffset(const QTimeZone& zone)
{
    return zone.isValid() && !zone.hasDaylightTime();
}
} // namespace

namespace {
const QRegularExpression& offsetPattern()
{
    static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{1,2}):(\\d{2})$"));
    return offset;
}
} // namespace

QString ZonedTime::ZoneOfText(const QString& text)
{
    const QString last = text.trimmed().section(QLatin1Char(' '), -1);
    if (offsetPattern().match(last).hasMatch() || regionNamed(last).isValid())
        return last;
    return QString();
}

bool ZonedTime::IsDesktopZone(const QString& zone, TDateTime wall)
{
    const QString z = zone.trimmed();
    if (z.isEmpty())
        return true;
    const QTimeZone desktop = QTimeZone::systemTimeZone();
    const QDateTime local = kalyx::toQDateTime(wall);
    QTimeZone theirs;
    if (const QRegularExpressionMatch m = offsetPattern().match(z); m.hasMatch()) {
        const int seconds = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) *
                            (m.captured(1) == QLatin1String("-") ? -1 : 1);
        theirs = QTimeZone(seconds);
    } else {
        theirs = regionNamed(z);
        if (!theirs.isValid())
            return false;
        if (theirs.id() == desktop.id())
            return true;
    }
    // The same fixed clock under another name (+00:00, UTC, Etc/UTC) is the desktop's; a region with
    // daylight saving time keeps the desktop's clock only where it is the desktop's region.
    const QDateTime at(local.date(), local.time(), desktop);
    return fixedOffset(desktop) && fixedOffset(theirs) && theirs.offsetFromUtc(at) == desktop.offsetFromUtc(at);
}

QString ZonedTime::Text(TDateTime wall, const QString& zone)
{
    const QString text = DateTimeText(wall);
    if (IsDesktopZone(zone, wall))
        return text;
    return text + QLatin1Char(' ') + zone.trimmed().toUpper();
}
