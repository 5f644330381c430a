#include "platform/DateTime.h"

#include <gtest/gtest.h>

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
