// SPDX-License-Identifier: GPL-3.0-or-later
// What finding the bands of a wheel's whole life costs: a 6-to-4-inch range for each example job,
// every band's program made and re-simulated with the wheels at its ends and middle.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "jobfile/JobFile.h"
#include "listing/Job.h"
#include "listing/WheelLife.h"
#include "tests/TestPaths.h"

namespace {

// The example designs, as the README grinds them: the radius table, and both lift tables on a
// base of 0.75 in shifted by 285 degrees.
struct Example {
  const char* Name;
  lw::DesignKind Kind;
  const char* Follower;
};
const Example Examples[] = {
    {"lobe-radii.txt", lw::DesignKind::RadiusTable, ""},
    {"lift-roller.txt", lw::DesignKind::LiftTable, "roller:0.35"},
    {"lift-flat-tappet.txt", lw::DesignKind::LiftTable, "flat"},
};

lw::Request RequestOf(const Example& example) {
  const std::string path = lw::test::SourceDir() + "/examples/" + example.Name;
  lw::Request request;
  lw::DesignTexts texts;
  texts.Kind = example.Kind;
  texts.Lines = lw::ReadTableLines(path, example.Kind);
  if (example.Kind == lw::DesignKind::LiftTable) {
    texts.Follower = example.Follower;
    texts.Base = "0.75";
    texts.Shift = "285";
  }
  request.Source = texts;
  request.WheelText = "6";
  request.FactorText = "1";
  return request;
}

void BM_WheelBands(benchmark::State& state) {
  const Example& example = Examples[state.range(0)];
  state.SetLabel(example.Name);
  const lw::Request request = RequestOf(example);
  std::size_t bands = 0;
  for (auto _ : state) {
    const std::vector<lw::WheelBand> found = lw::FindWheelBands(request, {6, 4}, "--wheel-range");
    bands = found.size();
    benchmark::DoNotOptimize(bands);
  }
  state.counters["bands"] = static_cast<double>(bands);
}
BENCHMARK(BM_WheelBands)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
