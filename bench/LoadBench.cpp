// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of "Load Distances" on a large paste, through the real main window (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include "engine/Stations.h"
#include "ui/Platform.h"
#include "ui/Unit1.h"

namespace {

// The window's paste box, found as the window tests find it.
QPlainTextEdit& PasteBox(const ui::TForm1& form) {
  return *form.findChild<QPlainTextEdit*>(QStringLiteral("CopyMemo"));
}

void BM_LoadDistances(benchmark::State& state) {
  ui::TForm1 form;
  QString pasted;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    const auto station = static_cast<std::size_t>(i % static_cast<std::int64_t>(lw::StationCount));
    pasted += QStringLiteral("%1\t%2\n")
                  .arg(lw::StationTable::Angles()[station])
                  .arg(1.0 + static_cast<double>(i) * 1e-6);
  }
  PasteBox(form).setPlainText(pasted);
  for (auto _ : state) form.LoadDistancesButtonClick();
  state.counters["bytes"] = static_cast<double>(pasted.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadDistances)->Arg(100000)->Unit(benchmark::kMillisecond);

// One pasted line of 5 MB: the box must not wrap it, and the loader reads it once.
QString HugeLine() {
  return QStringLiteral("30\t") + QString(5 << 20, QLatin1Char('7'));
}

void BM_PasteOneHugeLine(benchmark::State& state) {
  ui::TForm1 form;
  QApplication::clipboard()->setText(HugeLine());
  for (auto _ : state) {
    PasteBox(form).clear();
    PasteBox(form).paste();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_PasteOneHugeLine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadOneHugeLine(benchmark::State& state) {
  ui::TForm1 form;
  QApplication::clipboard()->setText(HugeLine());
  PasteBox(form).paste();
  QApplication::processEvents();
  for (auto _ : state) form.LoadDistancesButtonClick();
}
BENCHMARK(BM_LoadOneHugeLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::TApplication application(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
