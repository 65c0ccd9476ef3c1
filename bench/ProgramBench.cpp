// SPDX-License-Identifier: GPL-3.0-or-later
// What the RS-274 wrapper's timing costs on one listing: work speed, surface speed, and both with
// passes and every machine limit (the pairs' slowing runs until no pair exceeds its limit).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "listing/Job.h"
#include "listing/Program.h"

namespace {

// A lobe: radius 1 + 0.3 cos(angle) at the stations, so that Y moves on most lines.
const lw::RequestResult& LobeListings() {
  static const lw::RequestResult listings = [] {
    lw::CamJob job;
    job.WheelDiameterText = "5";
    job.ScaleDownFactorText = "1";
    for (std::size_t k = 0; k < lw::StationCount; ++k) {
      const double angle = lw::StationTable::Angles()[k] * 3.14159265359 / 180;
      job.DistanceTexts[k] = lw::FormatFixedPoint(1 + 0.3 * std::cos(angle), 6);
    }
    return lw::Run(lw::StationRequest(job, '.'));
  }();
  return listings;
}

// Arg 0: work speed; 1: with passes and every limit; 2: surface speed; 3: with passes and limits.
lw::ProgramOptions OptionsOf(std::int64_t which) {
  lw::ProgramOptions options;
  if (which < 2) {
    options.Timing = lw::TimingKind::WorkSpeed;
    options.TurnSeconds = 60;
  } else {
    options.Timing = lw::TimingKind::SurfaceSpeed;
    options.SurfaceSpeed = 30;
    options.ContactPath =
        lw::ContactPaths(lw::ReadListingBlocks(LobeListings().Grinder), LobeListings().Contacts);
  }
  options.Limits.RotationSpeed = 720;
  if (which % 2 == 1) {
    options.RoughPasses = 20;
    options.Stock = 0.02;
    options.SparkOutTurns = 2;
    options.Limits.RotationAcceleration = 20;
    options.Limits.YSpeed = 2;
    options.Limits.YAcceleration = 0.05;
  }
  return options;
}

void BM_Rs274Program(benchmark::State& state) {
  const lw::ProgramOptions options = OptionsOf(state.range(0));
  for (auto _ : state) {
    std::string program = lw::Rs274Program(LobeListings().Grinder, options);
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_Rs274Program)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
