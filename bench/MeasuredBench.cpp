// SPDX-License-Identifier: GPL-3.0-or-later
// A correction from a checker's table of 720 rows (read, aligned, its error smoothed, added to the
// job's correction and written as its rows) against a program run of the same design job: the
// example roller table kept as the design, at the default settings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Measured.h"
#include "engine/NumberText.h"
#include "jobfile/JobFile.h"
#include "listing/Job.h"
#include "tests/TestPaths.h"

namespace {

lw::DesignTexts RollerDesign() {
  lw::DesignTexts texts{lw::DesignKind::LiftTable, {}, "roller:0.35", "0.75", "285"};
  lw::ReadJobLines(lw::test::SourceDir() + "/examples/lift-roller.txt",
                   [&texts](std::string_view line) { texts.Lines.emplace_back(line); });
  return texts;
}

// The design's rows every half degree (joined linearly), the checker's zero at table angle 30,
// read 0.02 in high, with a slow wave of 0.0003 in the grinder left.
std::vector<std::string> CheckerLines(const lw::DesignRows& rows) {
  std::vector<std::string> lines = {"Angle\tLift"};
  for (int k = 0; k < 720; ++k) {
    const double t = std::fmod(k * 0.5 + 30, 360);
    const auto i = static_cast<std::size_t>(t);
    const double f = t - static_cast<double>(i);
    const double lift = rows.Values[i % 360] * (1 - f) + rows.Values[(i + 1) % 360] * f;
    lines.push_back(lw::FormatFixedPoint(k * 0.5, 1) + "\t" +
                    lw::FormatFixedPoint(lift + 0.02 + 0.0003 * std::sin(t * lw::Pi / 60), 7));
  }
  return lines;
}

lw::Request RollerRequest() {
  lw::Request request;
  request.Source = RollerDesign();
  request.WheelText = "5.5";
  request.FactorText = "1";
  return request;
}

void BM_CorrectionOf720Rows(benchmark::State& state) {
  const lw::DesignTexts design = RollerDesign();
  const std::vector<std::string> lines = CheckerLines(lw::DesignRowsOf(design));
  for (auto _ : state) {
    const lw::DesignRows rows = lw::DesignRowsOf(design);
    const lw::MeasuredReport report =
        lw::CompareMeasured(lw::ReadMeasuredTable(lines, "lift"), rows);
    const lw::Correction correction = lw::AddMeasurement({}, report, 1);
    std::vector<std::string> written = lw::CorrectionLines(correction, rows);
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_CorrectionOf720Rows)->Unit(benchmark::kMillisecond);

// Arg 0: the program alone; 1: with its check, as the companion runs a job.
void BM_ProgramOfTheSameJob(benchmark::State& state) {
  lw::Request request = RollerRequest();
  request.Checked = state.range(0) == 1;
  for (auto _ : state) {
    lw::RequestResult result = lw::Run(request);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ProgramOfTheSameJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
