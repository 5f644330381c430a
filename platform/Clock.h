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
    // An empty function restores the system clock.
    static void setSource(std::function<QDateTime()> source);
};

} // namespace kalyx
