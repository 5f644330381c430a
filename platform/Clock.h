#pragma once

#include "DateTime.h"

#include <functional>

namespace kalyx {

// The one source of "now" for the program. Tests replace it; the sandbox has a clock of its own.
class Clock
{
public:
    static QDateTime now();
    static TDateTime nowDateTime();
    // The current moment as a wall time in a zone as the server names it: an offset ("-05:00") or a
    // region ("Europe/Berlin"). An empty or unknown zone gives the desktop's wall time.
    static TDateTime nowIn(const QString& zone);
    // An empty function restores the system clock.
    static void setSource(std::function<QDateTime()> source);
};

} // namespace kalyx
