#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kalyx;

TEST(DateTime, EpochAndConversionsRoundTrip)
{
    EXPECT_DOUBLE_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(encodeDate(1900, 1, 1), 2.0);
    const TDateTime v = encodeDateTime(2024, 3, 5, 7, 8, 9, 250);
    const QDateTime q = toQDateTime(v);
    EXPECT_EQ(q, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 250)));
    EXPECT_NEAR(toDateTime(q), v, 1e-9);
}

TEST(DateTime, DecodeTruncatesMillisecondsInsteadOfRoundingUp)
{
    const DateTimeParts p = decodeDateTime(encodeDateTime(2024, 3, 5, 7, 8, 9, 999));
    EXPECT_EQ(p.second, 9);
    EXPECT_EQ(p.msec, 999);
    const DateTimeParts end = decodeDateTime(encodeDateTime(2024, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(end.day, 31);
    EXPECT_EQ(end.hour, 23);
    EXPECT_EQ(end.second, 59);
}

TEST(DateTime, TextFormatIsFixedAndReadsBack)
{
    EXPECT_EQ(dateTimeToText(encodeDateTime(2024, 3, 5, 14, 30, 0)), QStringLiteral("05.03.2024 14:30:00"));
    EXPECT_EQ(dateTimeToText(encodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    TDateTime back = 0;
    ASSERT_TRUE(textToDateTime(QStringLiteral("05.03.2024 14:30:00"), &back));
    EXPECT_NEAR(back, encodeDateTime(2024, 3, 5, 14, 30, 0), 1e-9);
    EXPECT_FALSE(textToDateTime(QStringLiteral("not a date"), &back));
}

// A damaged store can hold any number in a date column: one that is no date decodes as the epoch and
// shows as an empty text, whatever its size; the first and last days of the range stay dates.
TEST(DateTime, ValuesOutsideTheRangeOrNoNumberAreNoDate)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double last = encodeDateTime(9999, 12, 31, 23, 59, 59);
    const double first = toDateTime(QDate(-4712, 1, 1));
    const struct
    {
        double value;
        bool valid;
    } cases[] = {
        {1e308, false},
        {-1e308, false},
        {inf, false},
        {-inf, false},
        {nan, false},
        {9.3e18, false},
        {-9.3e18, false},
        {last + 1, false},
        {first - 1.5, false},
        {last, true},
        {first - 0.5, true},
        {0.0, true},
        {encodeDate(1, 1, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(isValidDateTime(c.value), c.valid);
        if (c.valid)
            continue;
        const DateTimeParts p = decodeDateTime(c.value);
        EXPECT_EQ(QDate(p.year, p.month, p.day), dateTimeEpoch());
        EXPECT_EQ(p.hour + p.minute + p.second + p.msec, 0);
        EXPECT_EQ(dateTimeToText(c.value), QString());
        EXPECT_EQ(toQDateTime(c.value), QDateTime(dateTimeEpoch(), QTime(0, 0)));
    }
    EXPECT_EQ(dateTimeToText(last), QStringLiteral("31.12.9999 23:59:59"));
}

// A driver counts a wall time straight on in microseconds; the value the program reads is the
// day plus the time of day, which before 1899-12-30 lies further from zero than the day.
TEST(DateTime, WallMicrosecondsAndTheValueMeetOnBothSidesOfTheEpoch)
{
    constexpr qint64 hour = 3600000000LL;
    const struct
    {
        qint64 micros;
        QDate date;
        QTime time;
    } cases[] = {
        {0, QDate(1899, 12, 30), QTime(0, 0)},
        {6 * hour, QDate(1899, 12, 30), QTime(6, 0)},
        {-6 * hour, QDate(1899, 12, 29), QTime(18, 0)},
        {-24 * hour, QDate(1899, 12, 29), QTime(0, 0)},
        {-24 * hour - 1000, QDate(1899, 12, 28), QTime(23, 59, 59, 999)},
        {QDate(1899, 12, 30).daysTo(QDate(1850, 6, 1)) * 24 * hour + 12 * hour, QDate(1850, 6, 1), QTime(12, 0)},
        {QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)) * 24 * hour + 7 * hour + 250000, QDate(2024, 3, 5),
         QTime(7, 0, 0, 250)},
        {QDate(1899, 12, 30).daysTo(QDate(1, 1, 1)) * 24 * hour + 23 * hour, QDate(1, 1, 1), QTime(23, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.time.toString().toStdString());
        const TDateTime value = dateTimeFromWallMicros(c.micros);
        EXPECT_DOUBLE_EQ(value, toDateTime(c.date, c.time));
        EXPECT_EQ(toQDateTime(value), QDateTime(c.date, c.time));
        // Far from the epoch a day count carries the time of day to some microseconds only.
        EXPECT_NEAR(double(wallMicrosOf(value)), double(c.micros), 50.0);
    }
    // Near the epoch a fraction of a millisecond survives the way back.
    EXPECT_EQ(wallMicrosOf(dateTimeFromWallMicros(-6 * hour + 1)), -6 * hour + 1);
}
