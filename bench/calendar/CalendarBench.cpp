#include "core/QVXCalendarSyntaxParser.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Repeat intervals as users and the editor write them: every page of the editor, free calendaring
// expressions and PL/SQL date expressions. None is invalid, so no error dialog is involved.
const std::vector<QString>& corpus()
{
    static const std::vector<QString> texts = {
        QStringLiteral("FREQ=DAILY; INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"),
        QStringLiteral("freq = weekly ; byday = mon , fri ; byhour=8; byminute=0; bysecond=0"),
        QStringLiteral("FREQ=WEEKLY; INTERVAL=2; BYDAY=MON,TUE,WED,THU,FRI; BYHOUR=22; BYMINUTE=15; BYSECOND=0;"),
        QStringLiteral("FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;"),
        QStringLiteral("FREQ=MONTHLY;BYMONTH=1,4,7,10;BYMONTHDAY=1,15,-1;BYHOUR=6;BYMINUTE=0;BYSECOND=0"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=-1FRI;BYHOUR=23;BYMINUTE=59;BYSECOND=59"),
        QStringLiteral("FREQ=HOURLY;INTERVAL=4"),
        QStringLiteral("FREQ=MINUTELY; INTERVAL=15;"),
        QStringLiteral("FREQ=DAILY;BYHOUR=8,12,20;BYMINUTE=0;BYSECOND=0"),
        QStringLiteral("FREQ=YEARLY;BYWEEKNO=1,26,-1;BYDAY=MON;BYHOUR=3;BYMINUTE=0;BYSECOND=0"),
        QStringLiteral("FREQ=YEARLY;BYDATE=0101,0704,1225;BYHOUR=0;BYMINUTE=0;BYSECOND=0"),
        QStringLiteral("FREQ=DAILY;EXCLUDE=COMPANY_HOLIDAYS;BYHOUR=9;BYMINUTE=0;BYSECOND=0"),
        QStringLiteral("FREQ=DAILY;\r\nINTERVAL=1;\r\nBYHOUR=1;\r\nBYMINUTE=2;\r\nBYSECOND=3\r\n"),
        QStringLiteral("SYSDATE+1"),
        QStringLiteral("trunc(sysdate) + 1/24"),
    };
    return texts;
}

// One item is one expression parsed and built back by a parser of its own, as the editors use it.
void BM_ParseAndBuild(benchmark::State& state)
{
    const std::vector<QString>& texts = corpus();
    size_t i = 0;
    for (auto _ : state) {
        TOraCalendarParser parser;
        benchmark::DoNotOptimize(parser.ParseClndrExpression(texts[i]));
        QString out;
        benchmark::DoNotOptimize(parser.BuildClndrExpression(out));
        benchmark::DoNotOptimize(out);
        if (++i == texts.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndBuild);

// Building alone from a filled parser: what the repeat-interval frame does on every change.
void BM_BuildFromControls(benchmark::State& state)
{
    TOraCalendarParser parser;
    parser.SetFreq(QStringLiteral("WEEKLY"));
    parser.SetInterval(2);
    parser.ByDay.AddItemAsUniversalStringExpr(QStringLiteral("MON"));
    parser.ByDay.AddItemAsUniversalStringExpr(QStringLiteral("FRI"));
    parser.SetByHourByMinBySecAsDateTime(0.35);
    for (auto _ : state) {
        QString out;
        benchmark::DoNotOptimize(parser.BuildClndrExpression(out));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildFromControls);

} // namespace

BENCHMARK_MAIN();
