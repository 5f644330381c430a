#include "sandbox/OraValue.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

// A stored date-time text read straight from its bytes is what the general reading makes of it; a text that
// is not in one of the stored forms is left to the general reading.
namespace {

using sandbox::OraTime;

std::string describe(const OraTime& t)
{
    return QStringLiteral("kind %1 micros %2 tz %3 region %4")
        .arg(int(t.kind))
        .arg(t.micros)
        .arg(t.tzMinutes)
        .arg(t.region)
        .toStdString();
}

// What the fetch makes of a text: the byte reading where it answers, the general one otherwise.
OraTime fetched(const QByteArray& text)
{
    if (const auto stored = sandbox::classifyStoredTime(text.constData(), int(text.size())))
        return *stored;
    return sandbox::classifyTime(QString::fromLatin1(text));
}

void expectSame(const QByteArray& text)
{
    EXPECT_EQ(describe(fetched(text)), describe(sandbox::classifyTime(QString::fromLatin1(text)))) << text.constData();
}

} // namespace

TEST(StoredTime, EveryStoredFormReadsAsTheGeneralReadingReadsIt)
{
    QRandomGenerator random(20261216);
    const qint64 lastMicros = sandbox::microsOf({9999, 12, 31, 23, 59, 59, 999999}).value_or(0);
    const qint64 firstMicros = sandbox::microsOf({1, 1, 1, 0, 0, 0, 0}).value_or(0);
    for (int i = 0; i < 20000; ++i) {
        const qint64 micros = firstMicros + qint64(random.bounded(quint64(lastMicros - firstMicros)));
        const int tz = int(random.bounded(-12 * 60, 14 * 60 + 1));
        const qint64 length = qint64(random.bounded(quint64(sandbox::kMaxIntervalMicros))) * (i % 2 ? 1 : -1);
        for (const OraTime& t : {sandbox::makeDate(micros - micros % 1000000), sandbox::makeTimestamp(micros),
                                 sandbox::makeTimestampTz(micros, tz), sandbox::makeInterval(length)}) {
            const QByteArray text = sandbox::storeTime(t).toLatin1();
            const auto stored = sandbox::classifyStoredTime(text.constData(), int(text.size()));
            ASSERT_TRUE(stored.has_value()) << text.constData();
            EXPECT_EQ(describe(*stored), describe(t)) << text.constData();
            EXPECT_EQ(describe(*stored), describe(sandbox::classifyTime(QString::fromLatin1(text))))
                << text.constData();
        }
    }
}

TEST(StoredTime, DamagedAndOtherTextsReadAsTheGeneralReadingReadsThem)
{
    const char* texts[] = {
        // Impossible dates and times, in the stored shapes.
        "2024-02-30 00:00:00",
        "2023-02-29 12:00:00.000000",
        "2024-13-01 00:00:00.000000 +01:00",
        "2024-00-10 00:00:00",
        "2024-03-05 24:00:00",
        "2024-03-05 23:60:00.000000",
        "2024-03-05 23:59:60.000000 -05:00",
        "0000-01-01 00:00:00",
        // Offsets the stored form allows but no zone has.
        "2024-03-05 01:02:03.000004 +99:99",
        "2024-03-05 01:02:03.000004 -00:00",
        // Letters or blanks where digits belong.
        "2024-0x-05 00:00:00",
        "2024-03-05 0 :00:00.000000",
        "2024-03-05 00:00:00.00000x",
        "2024-03-05 00:00:00.000000 +0a:00",
        "+00000000x 01:02:03.500000",
        "+000000001 0x:02:03.500000",
        // Separators out of place, and other lengths.
        "2024/03/05 00:00:00",
        "2024-03-05T00:00:00",
        "2024-03-05 00:00:00,000000",
        "2024-03-05 00:00:00.000000+01:00 ",
        "2024-03-05 00:00:00.000000 +01-00",
        "2024-03-05 00:00:00.00000",
        "2024-03-05 00:00:00.000000 +01:00 Europe/Berlin",
        "+000000001 01:02:03,500000",
        "*000000001 01:02:03.500000",
        // Intervals longer than the sandbox keeps, and the longest it keeps.
        "+100000000 00:00:00.000000",
        "+099999999 23:59:59.999999",
        "-099999999 23:59:59.999999",
        "+000000000 25:61:61.000000",
        // Not a date at all.
        "",
        "SUCCEEDED",
        "12345678901234567890123456",
    };
    for (const char* text : texts)
        expectSame(QByteArray(text));
}
