#include "editors/StoredDate.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace {
TStoredDate stored(const char* text, const char* abbreviation = "")
{
    TStoredDate d;
    d.isNull = text == nullptr;
    d.text = text ? QString::fromLatin1(text) : QString();
    d.abbreviation = QString::fromLatin1(abbreviation);
    return d;
}
} // namespace

// A date the user set is spelled as its wall time in the zone it gets, with the fraction it had: the
// server then reads exactly that wall time there.
TEST(StoredDate, AWallTimeTheUserSetIsSpelledInItsZoneWithTheStoredFraction)
{
    const struct
    {
        TStoredDate date;
        TDateTime wall;
        const char* zone;
        const char* spelling;
    } cases[] = {
        {stored("01.07.2030 08:00:00.000000 AMERICA/NEW_YORK", "EDT"), kalyx::encodeDateTime(2030, 7, 2, 8, 0, 0),
         "AMERICA/NEW_YORK",
         "TO_TIMESTAMP_TZ('02.07.2030 08:00:00.000000 AMERICA/NEW_YORK', 'DD.MM.YYYY HH24:MI:SS.FF TZR')"},
        // The pickers carry the stored milliseconds; the fraction sent is the stored one, all of it.
        {stored("10.03.2030 06:00:00.123456 +03:00"), kalyx::encodeDateTime(2030, 3, 10, 7, 0, 0, 123), "+03:00",
         "TO_TIMESTAMP_TZ('10.03.2030 07:00:00.123456 +03:00', 'DD.MM.YYYY HH24:MI:SS.FF TZR')"},
        {stored("01.06.1850 12:00:00.500000 -12:00"), kalyx::encodeDateTime(1850, 6, 2, 12, 0, 0, 500), "-12:00",
         "TO_TIMESTAMP_TZ('02.06.1850 12:00:00.500000 -12:00', 'DD.MM.YYYY HH24:MI:SS.FF TZR')"},
        {stored("29.12.1899 18:00:00.000000 +14:00"), kalyx::encodeDateTime(1899, 12, 29, 19, 0, 0), "+14:00",
         "TO_TIMESTAMP_TZ('29.12.1899 19:00:00.000000 +14:00', 'DD.MM.YYYY HH24:MI:SS.FF TZR')"},
        // A new date has no fraction; it takes the zone it is given.
        {stored(nullptr), kalyx::encodeDateTime(2032, 1, 15, 18, 45, 0), "Europe/Prague",
         "TO_TIMESTAMP_TZ('15.01.2032 18:45:00 Europe/Prague', 'DD.MM.YYYY HH24:MI:SS TZR')"},
        // Without a zone to name, the session's applies.
        {stored(nullptr), kalyx::encodeDateTime(2032, 1, 15, 18, 45, 0), "",
         "TO_TIMESTAMP('15.01.2032 18:45:00', 'DD.MM.YYYY HH24:MI:SS')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelling);
        EXPECT_EQ(c.date.spellingAt(c.wall, QString::fromLatin1(c.zone)), QLatin1String(c.spelling));
    }
}
