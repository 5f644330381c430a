#include "sandbox/calendar/CalendarEvaluator.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

using sandbox::calendar::Calendar;

namespace {

// 1,000 successive run times of the last workday of the month, each found time being the next `after`,
// as the evaluation protocol and the job scheduler step through a calendar.
void BM_LastWorkdaySuccessiveRuns(benchmark::State& state)
{
    const Calendar calendar = Calendar::parse(
        QStringLiteral("FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1;BYHOUR=18;BYMINUTE=0;BYSECOND=0"));
    const QDateTime start(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
    for (auto _ : state) {
        QDateTime after = start;
        for (int i = 0; i < 1000; ++i) {
            const std::optional<QDateTime> next = calendar.next(start, after);
            if (!next) {
                state.SkipWithError("the calendar ended early");
                break;
            }
            after = *next;
        }
        benchmark::DoNotOptimize(after);
    }
}
BENCHMARK(BM_LastWorkdaySuccessiveRuns)->Unit(benchmark::kMillisecond);

// A year of minutely run times, 525,600 successive calls, as the scheduler's catch-up and a long evaluation
// block step through them.
void BM_MinutelyYear(benchmark::State& state)
{
    const Calendar calendar = Calendar::parse(QStringLiteral("FREQ=MINUTELY"));
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    for (auto _ : state) {
        QDateTime after = start;
        for (int i = 0; i < 525600; ++i) {
            const std::optional<QDateTime> next = calendar.next(start, after);
            if (!next) {
                state.SkipWithError("the calendar ended early");
                break;
            }
            after = *next;
        }
        if (after != QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC))
            state.SkipWithError("the year did not end at its last minute");
        benchmark::DoNotOptimize(after);
    }
}
BENCHMARK(BM_MinutelyYear)->Unit(benchmark::kMillisecond);

// Parsing is paid once per evaluation block.
void BM_ParseBuilderExpression(benchmark::State& state)
{
    const QString text = QStringLiteral("FREQ=DAILY; INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;");
    for (auto _ : state)
        benchmark::DoNotOptimize(Calendar::parse(text));
}
BENCHMARK(BM_ParseBuilderExpression)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
