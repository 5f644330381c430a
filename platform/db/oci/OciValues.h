#pragma once

#include "OciApi.h"

#include "platform/db/DbTypes.h"

#include <QByteArray>

// Conversions between the client's binary forms and the layer's values. No NLS setting of the
// session plays a part in any of them.
namespace OciValues {

// An OCINumber (length byte, then Oracle's NUMBER bytes) as exact decimal text ("-12.5", "0").
QByteArray numberText(const ub1* number);
// The decimal text as a value: for a column of integers an integer when it has no fraction and fits,
// a float otherwise.
DbValue numberValue(const QByteArray& decimal, bool integerColumn);

// Days since 1899-12-30, counted straight on through the time of day (as the server's wall time).
// A date or time that does not exist throws EDatabaseError.
TDateTime wallDays(int year, int month, int day, int hour, int minute, int second, qint64 nanos);

// The 7 bytes of an Oracle DATE and back (whole seconds); invalid bytes throw EDatabaseError.
TDateTime fromOraDate(const ub1* bytes);
void toOraDate(TDateTime value, ub1* bytes);

struct WallParts
{
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    qint64 nanos = 0;
};
// The calendar fields of a TDateTime, rounded to the microsecond.
WallParts wallParts(TDateTime value);

// "DD-MON-RR HH.MI.SSXFF AM TZR" in American month names, the text a server shows by default.
QString timestampTzText(const WallParts& p, int fsPrecision, int tzHours, int tzMinutes);
// The same with the zone as the server names it: a region (shown in capitals, as the server shows it) or an
// offset.
QString timestampTzText(const WallParts& p, int fsPrecision, const QString& zone);
// "+DDDDDDDDD HH:MM:SS.FFFFFF" with the column's leading and fractional precisions.
QString intervalText(qint64 days, int hours, int minutes, int seconds, qint64 nanos, int leading, int fsPrecision);

} // namespace OciValues
