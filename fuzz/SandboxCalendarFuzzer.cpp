// The sandbox's calendar evaluator on any repeat interval: parsing either succeeds or raises the
// Oracle error; the run times it then gives only ever go forward.
#include "FuzzSupport.h"

#include "sandbox/calendar/CalendarEvaluator.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace sandbox::calendar;
    const QString text = fuzz::text(data, size);
    (void)isPlsqlDateExpression(text);
    std::optional<Calendar> calendar;
    try {
        calendar = Calendar::parse(text);
    } catch (const CalendarError&) {
        return 0;
    }
    const QDateTime starts[] = {
        QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30, 500), Qt::UTC),
        QDateTime(QDate(2000, 2, 29), QTime(0, 0, 0), Qt::UTC),
    };
    for (const QDateTime& start : starts) {
        QDateTime after = start;
        try {
            for (int i = 0; i < 4; ++i) {
                const std::optional<QDateTime> next = calendar->next(start, after);
                if (!next)
                    break;
                if (*next <= after)
                    fuzz::fail("run time does not go forward",
                               text + QLatin1String(": ") + next->toString(Qt::ISODateWithMs) +
                                   QLatin1String(" after ") + after.toString(Qt::ISODateWithMs));
                after = *next;
            }
        } catch (const CalendarError&) {
            // ORA-27419: no run within one 400-year cycle.
        }
    }
    return 0;
}
