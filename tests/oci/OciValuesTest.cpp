#include "platform/db/oci/OciValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

// Oracle's NUMBER bytes as the server sends them, and the texts a server shows for time stamps and
// intervals, for the cases the sandbox does not produce.

TEST(OciValues, NumberBytesReadAsExactDecimals)
{
    struct Case
    {
        std::vector<ub1> bytes; // without the length byte
        std::string text;
    };
    const Case cases[] = {
        {{0x80}, "0"},
        {{0xC1, 0x02}, "1"},
        {{0x3E, 0x64, 0x66}, "-1"},
        {{0xC2, 0x02}, "100"},
        {{0xC0, 0x02}, "0.01"},
        {{0xC0, 0x33}, "0.5"},
        {{0xC2, 0x02, 0x18, 0x2E, 0x3D}, "123.456"},
        {{0x3D, 0x64, 0x4E, 0x38, 0x29, 0x66}, "-123.456"},
        {{0xBF, 0x02}, "0.0001"},
        {{0xC8, 0x5B, 0x08, 0x14, 0x5D, 0x37, 0x4B, 0x0A, 0x5E}, "9007199254740993"},
        // Twenty digit pairs leave no room for the closing byte of a negative number.
        {{0x3E, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64,
          0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64},
         "-1.01010101010101010101010101010101010101"},
        {{0xFF, 0x02}, "1" + std::string(124, '0')},
    };
    for (const Case& c : cases) {
        ub1 number[OCI_NUMBER_SIZE] = {ub1(c.bytes.size())};
        std::copy(c.bytes.begin(), c.bytes.end(), number + 1);
        EXPECT_EQ(OciValues::numberText(number).toStdString(), c.text);
    }
}

TEST(OciValues, NumberValuesAreIntegersOnlyInIntegerColumns)
{
    struct Case
    {
        const char* text;
        bool integerColumn;
        DbValue expected;
    };
    const Case cases[] = {
        {"42", true, DbValue::fromInteger(42)},
        {"42", false, DbValue::fromFloat(42)},
        {"-9223372036854775808", true, DbValue::fromInteger(std::numeric_limits<qint64>::min())},
        {"9223372036854775808", true, DbValue::fromFloat(9223372036854775808.0)},
        {"1.25", true, DbValue::fromFloat(1.25)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(OciValues::numberValue(c.text, c.integerColumn) == c.expected) << c.text;
}

TEST(OciValues, TimeStampAndIntervalTexts)
{
    auto parts = [](int y, int mo, int d, int h, int mi, int s, qint64 nanos) {
        OciValues::WallParts p;
        p.year = y;
        p.month = mo;
        p.day = d;
        p.hour = h;
        p.minute = mi;
        p.second = s;
        p.nanos = nanos;
        return p;
    };
    EXPECT_EQ(OciValues::timestampTzText(parts(2024, 3, 5, 0, 5, 9, 123456000), 6, 1, 0),
              QStringLiteral("05-MAR-24 12.05.09.123456 AM +01:00"));
    EXPECT_EQ(OciValues::timestampTzText(parts(1999, 12, 31, 12, 0, 0, 0), 3, -5, -30),
              QStringLiteral("31-DEC-99 12.00.00.000 PM -05:30"));
    EXPECT_EQ(OciValues::timestampTzText(parts(2030, 7, 1, 23, 59, 59, 0), 0, 0, 0),
              QStringLiteral("01-JUL-30 11.59.59 PM +00:00"));
    EXPECT_EQ(OciValues::timestampTzText(parts(2024, 7, 1, 8, 0, 0, 500000000), 6, QStringLiteral("Europe/Prague")),
              QStringLiteral("01-JUL-24 08.00.00.500000 AM EUROPE/PRAGUE"));
    EXPECT_EQ(OciValues::intervalText(1, 2, 3, 4, 500000000, 9, 6), QStringLiteral("+000000001 02:03:04.500000"));
    EXPECT_EQ(OciValues::intervalText(0, 0, -1, -15, 0, 3, 0), QStringLiteral("-000 00:01:15"));
    EXPECT_EQ(OciValues::intervalText(0, 0, 0, 1, 250000000, 3, 2), QStringLiteral("+000 00:00:01.25"));
}

TEST(OciValues, DatesGoBothWaysInTheServersSevenBytes)
{
    const TDateTime value = kalyx::encodeDateTime(2024, 2, 29, 23, 59, 58);
    ub1 bytes[7];
    OciValues::toOraDate(value, bytes);
    const std::vector<ub1> expected{120, 124, 2, 29, 24, 60, 59};
    EXPECT_EQ(std::vector<ub1>(bytes, bytes + 7), expected);
    EXPECT_NEAR(OciValues::fromOraDate(bytes), value, 1e-9);
    // Before the epoch the value is the program's own: the time of day counts away from zero.
    const TDateTime old = OciValues::wallDays(1899, 12, 29, 18, 0, 0, 0);
    EXPECT_DOUBLE_EQ(old, -1.75);
    EXPECT_DOUBLE_EQ(old, kalyx::encodeDateTime(1899, 12, 29, 18, 0, 0));
    const OciValues::WallParts p = OciValues::wallParts(old);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 18);
}

// A DATE whose bytes name no real day or time is refused, never read as a day before the calendar
// began ("24.11.-4714"); the driver reports it as an error of the fetch.
TEST(OciValues, ImpossibleDatesFromTheServerAreErrors)
{
    struct Case
    {
        const char* label;
        std::vector<ub1> bytes;
    };
    const Case cases[] = {
        {"month 0", {120, 124, 0, 15, 1, 1, 1}},
        {"month 13", {120, 124, 13, 15, 1, 1, 1}},
        {"30 February", {120, 124, 2, 30, 1, 1, 1}},
        {"29 February of a common year", {120, 123, 2, 29, 1, 1, 1}},
        {"day 0", {120, 124, 1, 0, 1, 1, 1}},
        {"year 0", {100, 100, 1, 1, 1, 1, 1}},
        {"hour 24", {120, 124, 1, 1, 25, 1, 1}},
        {"hour byte 0", {120, 124, 1, 1, 0, 1, 1}},
        {"minute 60", {120, 124, 1, 1, 1, 61, 1}},
        {"second 60", {120, 124, 1, 1, 1, 1, 61}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0}},
        // A year byte above 100 after a BC century reads as a year no server writes (5676 BC).
        {"year byte of an AD year in a BC century", {43, 124, 1, 1, 2, 1, 29}},
        {"before 4712 BC", {52, 100, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(OciValues::fromOraDate(c.bytes.data()), EDatabaseError) << c.label;
    EXPECT_THROW(OciValues::wallDays(2023, 2, 29, 0, 0, 0, 0), EDatabaseError);
    EXPECT_THROW(OciValues::wallDays(2024, 1, 1, 0, 0, 0, 1000000000), EDatabaseError);

    // The edges that do exist still read: the first and last second of a leap day, a day BC.
    const std::vector<ub1> leap{120, 124, 2, 29, 1, 1, 1};
    EXPECT_NEAR(OciValues::fromOraDate(leap.data()), kalyx::encodeDateTime(2024, 2, 29, 0, 0, 0), 1e-9);
    const std::vector<ub1> late{120, 124, 12, 31, 24, 60, 60};
    EXPECT_NEAR(OciValues::fromOraDate(late.data()), kalyx::encodeDateTime(2024, 12, 31, 23, 59, 59), 1e-9);
    struct Existing
    {
        std::vector<ub1> bytes;
        int year;
    };
    const Existing existing[] = {{{53, 88, 1, 1, 1, 1, 1}, -4712},
                                 {{100, 95, 1, 1, 1, 1, 1}, -5},
                                 // The last second of a day long before 1899 stays that second.
                                 {{104, 124, 12, 31, 24, 60, 60}, 424},
                                 {{100, 101, 1, 1, 1, 1, 1}, 1},
                                 {{147, 100, 1, 1, 1, 1, 1}, 4700},
                                 {{199, 199, 1, 1, 1, 1, 1}, 9999}};
    for (const Existing& e : existing) {
        const TDateTime v = OciValues::fromOraDate(e.bytes.data());
        EXPECT_EQ(OciValues::wallParts(v).year, e.year);
        ub1 back[7];
        OciValues::toOraDate(v, back);
        EXPECT_EQ(std::vector<ub1>(back, back + 7), e.bytes) << e.year;
    }
}
