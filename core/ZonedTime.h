#pragma once

#include "platform/DateTime.h"

#include <QString>

// A wall time read from the server is in the zone the server stored it in, which need not be the
// desktop's: shown outside a grid, it names that zone, so that it reads true beside the desktop's clock.
namespace ZonedTime {

// Whether a zone as the server names it (a region such as AMERICA/NEW_YORK, in any case, or an offset
// such as +01:00) keeps the desktop's clock at the given wall time. An empty zone is taken for the
// desktop's: nothing is known to tell them apart.
bool IsDesktopZone(const QString& zone, TDateTime wall);

// The zone at the end of a time stamp's text as the server writes it ("… AM AMERICA/NEW_YORK", "… +01:00");
// empty when the text ends in no zone.
QString ZoneOfText(const QString& text);

// The wall time as DateTimeText shows it, followed by its zone in capitals where that is not the desktop's.
QString Text(TDateTime wall, const QString& zone);

} // namespace ZonedTime
