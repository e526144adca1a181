#include "core/datingsheet.h"
#include "core/recalculation.h"
#include "support/datinginputs.h"

#include <QLocale>

#include <benchmark/benchmark.h>

using namespace tavelor;
using tavelor::testing::Inputs;

namespace {

// Everything the window shows for one length, cell texts included.
void computeAsShown(std::int16_t lcc, QDate today) {
    Results r = ComputeResults(lcc, today);
    for (const auto &row : r.table)
        for (const auto &cell : row.cells)
            benchmark::DoNotOptimize(CellText(cell));
    benchmark::DoNotOptimize(r);
}

// One full computation: formula, dates, every text and the ten table rows with
// their cell texts, as the window writes them.
void BM_FullRecalculation(benchmark::State &state) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto lcc = static_cast<std::int16_t>(state.range(0));
    const QDate today(2024, 3, 1);
    for (auto _ : state)
        computeAsShown(lcc, today);
}
BENCHMARK(BM_FullRecalculation)->Arg(1)->Arg(55)->Arg(100)->Unit(benchmark::kMicrosecond);

// A drag of the scroll thumb across the whole range.
void BM_SweepAllLengths(benchmark::State &state) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QDate today(2024, 3, 1);
    for (auto _ : state) {
        for (int lcc = LccMinimum; lcc <= LccMaximum; ++lcc)
            computeAsShown(static_cast<std::int16_t>(lcc), today);
    }
    state.SetItemsProcessed(state.iterations() * (LccMaximum - LccMinimum + 1));
}
BENCHMARK(BM_SweepAllLengths)->Unit(benchmark::kMicrosecond);

// Everything the dating sheet shows: three formulas, their dates and texts, the
// table and the notice.
void BM_DatingSheet(benchmark::State &state) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QDate today(2024, 3, 15);
    for (auto _ : state)
        benchmark::DoNotOptimize(Inputs(84, today.addDays(-30), today).sheet());
}
BENCHMARK(BM_DatingSheet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
