#include "platform/Clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kalyx;

// Now as a wall time in a zone as the server names it.
TEST(Clock, NowInAZoneIsTheCurrentMomentOnThatZonesClock)
{
    const struct
    {
        const char* zone;
        QDateTime now; // the desktop's clock
        QDateTime wall;
    } cases[] = {
        {"-05:00", QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc()),
         QDateTime(QDate(2024, 3, 5), QTime(5, 0))},
        {"+05:45", QDateTime(QDate(2024, 3, 5), QTime(23, 30), QTimeZone(3600)),
         QDateTime(QDate(2024, 3, 6), QTime(4, 15))},
        {"-9:30", QDateTime(QDate(2024, 3, 5), QTime(1, 0), QTimeZone::utc()),
         QDateTime(QDate(2024, 3, 4), QTime(15, 30))},
        {" +00:00 ", QDateTime(QDate(2024, 3, 5), QTime(1, 0), QTimeZone(7200)),
         QDateTime(QDate(2024, 3, 4), QTime(23, 0))},
        // A region keeps its daylight saving; the server reads its name without regard to case.
        {"Europe/Berlin", QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc()),
         QDateTime(QDate(2024, 1, 15), QTime(13, 0))},
        {"EUROPE/BERLIN", QDateTime(QDate(2024, 7, 15), QTime(12, 0), QTimeZone::utc()),
         QDateTime(QDate(2024, 7, 15), QTime(14, 0))},
        // Without a zone it can read, the desktop's wall time.
        {"", QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone(3600)), QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
        {"Nowhere/Else", QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone(3600)),
         QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const QDateTime now = c.now;
        Clock::setSource([now] { return now; });
        EXPECT_DOUBLE_EQ(Clock::nowIn(QString::fromLatin1(c.zone)), toDateTime(c.wall.date(), c.wall.time()));
    }
    Clock::setSource({});
}
