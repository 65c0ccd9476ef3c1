// SPDX-License-Identifier: GPL-3.0-or-later
// What a whole camshaft costs against one lobe: the program of one lobe of the example roller
// design, and of a shaft of 16 lobes of that design (its turn made once), each from the request.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "jobfile/JobFile.h"
#include "listing/Camshaft.h"
#include "listing/Job.h"
#include "listing/Program.h"
#include "tests/TestPaths.h"

namespace {

// The roller lift table kept as the design, as the example intake lobe holds it.
lw::Request RollerRequest() {
  lw::DesignTexts texts;
  texts.Kind = lw::DesignKind::LiftTable;
  texts.Lines = lw::ReadTableLines(lw::test::SourceDir() + "/examples/lift-roller.txt",
                                   lw::DesignKind::LiftTable);
  texts.Follower = "roller:0.35";
  texts.Base = "0.75";
  texts.Shift = "285";
  lw::Request request;
  request.Source = texts;
  request.WheelText = "5.5";
  request.FactorText = "1";
  request.Checked = false;  // the program alone, as the camshaft makes each job's turn
  return request;
}

void BM_OneLobeProgram(benchmark::State& state) {
  const lw::Request request = RollerRequest();
  for (auto _ : state) {
    const lw::RequestResult made = lw::Run(request);
    benchmark::DoNotOptimize(lw::Rs274Program(made.Grinder, lw::ProgramOptions{}));
  }
}
BENCHMARK(BM_OneLobeProgram)->Unit(benchmark::kMillisecond);

void BM_ShaftProgram(benchmark::State& state) {
  const lw::Request request = RollerRequest();
  lw::Shaft shaft;
  shaft.Jobs = {"intake-roller.lobe"};
  for (int k = 0; k < state.range(0); ++k) {
    lw::ShaftLobe lobe;
    lobe.Row = static_cast<std::size_t>(k) + 2;
    lobe.Position = std::to_string(k);
    lobe.Index = 22.5 * k;
    lobe.JobName = shaft.Jobs.front();
    shaft.Lobes.push_back(lobe);
  }
  for (auto _ : state) {
    // Every lobe shares the one job: its turn is made once.
    const lw::RequestResult made = lw::Run(request);
    lw::JobTurn turn;
    turn.Grinder = made.Grinder;
    turn.MaxHeight = made.MaxContactHeight;
    benchmark::DoNotOptimize(lw::CamshaftProgram("shaft.txt", shaft, {turn}, lw::LengthUnit::Inch));
  }
  state.counters["lobes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ShaftProgram)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
