/*
 * Checks how ZonedTime decides whether a zone is the desktop's, how its text adds a zone after a
 * wall time, and how it reads the zone at the end of a server time stamp. The first test builds
 * its cases from the machine's own zone, so the same expectations hold on any desktop. The second
 * test feeds fixed strings.
 */
#include "core/ZonedTime.h"
#include "core/QVXMisc.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kalyx;

namespace {
// A region whose clock is not the desktop's, whatever the desktop is set to.
QString foreignRegion()
{
    // Whichever region is picked, its clock differs from the desktop's. It is upper case, like the
    // zones in server time stamps.
    return QTimeZone::systemTimeZoneId() == "America/New_York" ? QStringLiteral("ASIA/TOKYO")
                                                               : QStringLiteral("AMERICA/NEW_YORK");
}
} // namespace

// A wall time names its zone beside it where that zone's clock is not the desktop's.
TEST(ZonedTime, AWallTimeNamesAZoneThatIsNotTheDesktops)
{
    const TDateTime wall = encodeDateTime(2026, 12, 18, 8, 0, 0);
    const QTimeZone desktop = QTimeZone::systemTimeZone();
    // The offset is in seconds at that wall time. For example, -18000 becomes "-05:00": 18000 /
    // 3600 = 5 hours and 18000 % 3600 / 60 = 0 minutes.
    const int offset = desktop.offsetFromUtc(QDateTime(QDate(2026, 12, 18), QTime(8, 0), desktop));
    const QString desktopOffset = QStringLiteral("%1%2:%3")
                                      .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                      .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                      .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    // An empty zone and the desktop's own id in either case count as the desktop. A foreign
    // region, an unknown name and a fixed offset that differs from the desktop's all count as
    // named.
    const struct
    {
        QString zone;
        bool named;
    } cases[] = {
        {QString(), false},
        {QString::fromLatin1(QTimeZone::systemTimeZoneId()).toUpper(), false},
        {QString::fromLatin1(QTimeZone::systemTimeZoneId()).toLower(), false},
        {foreignRegion(), true},
        {QStringLiteral("MARS/OLYMPUS_MONS"), true},
        {offset == 0 ? QStringLiteral("+05:00") : QStringLiteral("+00:00"), true},
        // The same clock as an offset: the desktop's only where its own clock never changes.
        {desktopOffset, desktop.hasDaylightTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone.toStdString());
        // For every case, IsDesktopZone is the exact opposite of "named". Text adds a space and
        // the upper-cased zone only for named zones.
        EXPECT_EQ(ZonedTime::IsDesktopZone(c.zone, wall), !c.named);
        EXPECT_EQ(ZonedTime::Text(wall, c.zone),
                  c.named ? DateTimeText(wall) + QLatin1Char(' ') + c.zone.toUpper() : DateTimeText(wall));
    }
}

TEST(ZonedTime, TheZoneAtTheEndOfAServersTimeStamp)
{
    // The zone expected is the word after AM/PM, whether a region or a signed offset, ignoring a
    // trailing space. A stamp with no zone, or an empty one, yields an empty string.
    const struct
    {
        const char* text;
        const char* zone;
    } cases[] = {
        {"18-DEC-26 08.00.00.000000 AM AMERICA/NEW_YORK", "AMERICA/NEW_YORK"},
        {"06-MAR-24 02.00.00.000000 AM +01:00", "+01:00"},
        {"06-MAR-24 02.00.00.000000 AM -09:30 ", "-09:30"},
        {"18.12.2026 08:00:00", ""},
        {"06-MAR-24 02.00.00.000000 AM", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZonedTime::ZoneOfText(QString::fromLatin1(c.text)), QString::fromLatin1(c.zone));
    }
}
