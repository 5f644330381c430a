#include "sandbox/calendar/CalendarEvaluator.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

using sandbox::calendar::Calendar;

// Targets: a year of minutely run times (525,600 successive calls) in 35 ms or less; 1,000 successive runs of the
// last workday of the month in 0.2 ms or less; no allocation and no memory growth while run times are produced;
// each workload of BM_SuccessiveRuns at least 50 times as fast as python-dateutil's rrule on the same machine
// (rrule_reference.py times the same workloads).

// Every allocation of the benchmark's own thread is counted, so a benchmark can show that producing run times
// allocates nothing. Per thread, so counting costs no more than an increment.
namespace {
thread_local int64_t t_allocations = 0;
}

void* operator new(std::size_t size)
{
    ++t_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// A field of /proc/self/status in kB (VmRSS: resident now, VmHWM: the peak so far); 0 where there is none.
double statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr);
    return 0;
}

// 1,000 successive run times of the last workday of the month, each found time being the next `after`,
// as the evaluation protocol and the job scheduler step through a calendar.
void BM_LastWorkdaySuccessiveRuns(benchmark::State& state)
{
    const Calendar calendar = Calendar::parse(
        QStringLiteral("FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1;BYHOUR=18;BYMINUTE=0;BYSECOND=0"));
    const QDateTime start(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
    const int64_t allocationsBefore = t_allocations;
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
    state.counters["allocations_per_run"] = double(t_allocations - allocationsBefore) / (state.iterations() * 1000.0);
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

// Ten million successive run times must not take memory as they go: the allocations made while producing them
// and the growth of the resident and peak memory over the run are shown as counters (all three stay 0).
void successiveRunsMemory(benchmark::State& state, const QString& expression)
{
    const Calendar calendar = Calendar::parse(expression);
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    constexpr int kRuns = 10000000;
    for (auto _ : state) {
        QDateTime after = start;
        const double rssBefore = statusKb("VmRSS"), peakBefore = statusKb("VmHWM");
        const int64_t allocationsBefore = t_allocations;
        for (int i = 0; i < kRuns; ++i) {
            const std::optional<QDateTime> next = calendar.next(start, after);
            if (!next) {
                state.SkipWithError("the calendar ended early");
                break;
            }
            after = *next;
        }
        state.counters["allocations"] = double(t_allocations - allocationsBefore);
        state.counters["rss_growth_kB"] = statusKb("VmRSS") - rssBefore;
        state.counters["peak_rss_growth_kB"] = statusKb("VmHWM") - peakBefore;
        state.counters["rss_kB"] = statusKb("VmRSS");
        benchmark::DoNotOptimize(after);
    }
}

void BM_TenMillionMinutelyRunsMemory(benchmark::State& state)
{
    successiveRunsMemory(state, QStringLiteral("FREQ=MINUTELY"));
}
BENCHMARK(BM_TenMillionMinutelyRunsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same through the clause-by-clause evaluation: office hours, every minute.
void BM_TenMillionOfficeMinutesMemory(benchmark::State& state)
{
    successiveRunsMemory(state,
                         QStringLiteral("FREQ=MINUTELY;BYDAY=MON,TUE,WED,THU,FRI;BYHOUR=8,9,10,11,12,13,14,15,16"));
}
BENCHMARK(BM_TenMillionOfficeMinutesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Successive run times on the sandbox's own time values, as the server's scheduler steps through a calendar:
// each found time is the next `after`. The label shows the last run time (or the error), to be compared with
// the same workload timed in python-dateutil by rrule_reference.py beside this benchmark.
void BM_SuccessiveRuns(benchmark::State& state, const char* expression, int runs)
{
    using sandbox::calendar::CalendarError;
    const Calendar calendar = Calendar::parse(QString::fromLatin1(expression));
    constexpr int64_t kMicrosPerDay = int64_t(86400) * 1000000;
    const qint64 start = QDate(1899, 12, 30).daysTo(QDate(2026, 1, 1)) * kMicrosPerDay;
    QString last;
    for (auto _ : state) {
        qint64 after = start;
        try {
            for (int i = 0; i < runs; ++i) {
                const std::optional<qint64> next = calendar.nextWallMicros(start, after);
                if (!next) {
                    state.SkipWithError("the calendar ended early");
                    break;
                }
                after = *next;
            }
            last.clear();
        } catch (const CalendarError& e) {
            last = e.message().left(9);
        }
        benchmark::DoNotOptimize(after);
        if (last.isEmpty()) {
            const qint64 day = after / kMicrosPerDay;
            const QDateTime at(QDate(1899, 12, 30).addDays(day),
                               QTime::fromMSecsSinceStartOfDay(static_cast<int>((after - day * kMicrosPerDay) / 1000)));
            last = at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
    }
    state.SetLabel(last.toStdString());
}
BENCHMARK_CAPTURE(BM_SuccessiveRuns, minutely_year, "FREQ=MINUTELY", 525600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SuccessiveRuns, last_workday, "FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYSETPOS=-1", 1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuccessiveRuns, yearly_byweekno, "FREQ=YEARLY;BYWEEKNO=1,26,-1;BYDAY=MON;BYHOUR=3", 1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuccessiveRuns, yearly_byday_list, "FREQ=YEARLY;BYDAY=MON,FRI", 1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuccessiveRuns, monthly_last_day, "FREQ=MONTHLY;BYMONTHDAY=-1", 1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuccessiveRuns, daily_last_day, "FREQ=DAILY;BYMONTHDAY=-1", 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuccessiveRuns, hourly_lists, "FREQ=HOURLY;BYHOUR=8,12,17;BYMINUTE=0,15,30,45", 1000)
    ->Unit(benchmark::kMicrosecond);
// One call: the bounded search ends with ORA-27419.
BENCHMARK_CAPTURE(BM_SuccessiveRuns, never_matches, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", 1)
    ->Unit(benchmark::kMicrosecond);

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
