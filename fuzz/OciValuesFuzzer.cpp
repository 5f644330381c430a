// The Oracle driver's conversions of what a server sends: NUMBER bytes, seven-byte DATEs (those that
// exist come back byte for byte; the others are errors), time stamps and intervals.
#include "FuzzSupport.h"

#include "platform/db/oci/OciValues.h"

#include <cstring>

namespace {
template <class T> T take(const uint8_t*& data, size_t& size)
{
    T v{};
    const size_t n = std::min(sizeof v, size);
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t kind = take<uint8_t>(data, size);
    switch (kind % 4) {
    case 0: {
        // An OCINumber buffer as the driver fetches it.
        ub1 number[OCI_NUMBER_SIZE] = {};
        std::memcpy(number, data, std::min(size, sizeof number));
        const QByteArray decimal = OciValues::numberText(number);
        (void)OciValues::numberValue(decimal, true);
        (void)OciValues::numberValue(decimal, false);
        break;
    }
    case 1: {
        ub1 date[7] = {};
        std::memcpy(date, data, std::min(size, sizeof date));
        TDateTime value = 0;
        try {
            value = OciValues::fromOraDate(date);
        } catch (const EDatabaseError&) {
            break;
        }
        ub1 back[7] = {};
        OciValues::toOraDate(value, back);
        if (std::memcmp(date, back, sizeof date) != 0)
            fuzz::fail("DATE does not come back byte for byte",
                       QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(date), 7).toHex(' ')) +
                           QLatin1String(" -> ") +
                           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(back), 7).toHex(' ')));
        break;
    }
    case 2: {
        // What OCIDateTimeGetDate, OCIDateTimeGetTime and OCIDateTimeGetTimeZoneOffset hand back.
        const sb2 year = take<sb2>(data, size);
        const ub1 month = take<ub1>(data, size), day = take<ub1>(data, size), hour = take<ub1>(data, size);
        const ub1 minute = take<ub1>(data, size), second = take<ub1>(data, size);
        const ub4 fsec = take<ub4>(data, size);
        const sb1 tzHour = take<sb1>(data, size), tzMinute = take<sb1>(data, size);
        const int precision = take<uint8_t>(data, size) % 10;
        try {
            const TDateTime wall = OciValues::wallDays(year, month, day, hour, minute, second, fsec);
            (void)OciValues::wallParts(wall);
        } catch (const EDatabaseError&) {
            break;
        }
        OciValues::WallParts p;
        p.year = year;
        p.month = month;
        p.day = day;
        p.hour = hour;
        p.minute = minute;
        p.second = second;
        p.nanos = fsec;
        (void)OciValues::timestampTzText(p, precision, tzHour, tzMinute);
        break;
    }
    case 3: {
        // What OCIIntervalGetDaySecond hands back, with the column's precisions.
        const sb4 days = take<sb4>(data, size), hours = take<sb4>(data, size), minutes = take<sb4>(data, size);
        const sb4 seconds = take<sb4>(data, size), fsec = take<sb4>(data, size);
        const int leading = take<uint8_t>(data, size) % 10, precision = take<uint8_t>(data, size) % 10;
        (void)OciValues::intervalText(days, hours, minutes, seconds, fsec, leading, precision);
        break;
    }
    }
    return 0;
}
