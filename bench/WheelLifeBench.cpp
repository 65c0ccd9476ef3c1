// SPDX-License-Identifier: GPL-3.0-or-later
// What finding the bands of a wheel's whole life costs: a 6-to-4-inch range for each example job,
// every band's program made and re-simulated with the wheels at its ends and middle.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "jobfile/JobFile.h"
#include "listing/Job.h"
#include "listing/WheelLife.h"

namespace {

const std::vector<std::string> Jobs = {"engine-lobe", "lobe-drawn-at-4x", "circle-radius-1"};

lw::Request RequestOf(const std::string& name) {
  const lw::JobFile file =
      lw::ReadJobFile(std::string(LOBEWRIGHT_SOURCE_DIR "/examples/") + name + ".lobe");
  lw::Request request;
  lw::StationTexts texts;
  for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = file.DistanceTexts[k].value_or("");
  request.Source = texts;
  request.WheelText = "6";
  request.FactorText = file.ScaleDownFactorText.value_or("1");
  return request;
}

void BM_WheelBands(benchmark::State& state) {
  const std::string& name = Jobs[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(name);
  const lw::Request request = RequestOf(name);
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
