// SPDX-License-Identifier: GPL-3.0-or-later
// What the RS-274 wrapper's timing costs on one listing: work speed, surface speed, and both with
// passes and every machine limit (the pairs' slowing runs until no pair exceeds its limit).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "listing/Job.h"
#include "listing/Planner.h"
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

// Arg 0: work speed; 1: with passes and every limit; 2: surface speed; 3: with passes and limits;
// 4: a turn in 5 s on a grinder (a turn a second and 360 deg/s2, Y 60 in/min and 5 in/s2), whose
// corners the planner slows.
lw::ProgramOptions OptionsOf(std::int64_t which) {
  lw::ProgramOptions options;
  if (which == 4) {
    options.Timing = lw::TimingKind::WorkSpeed;
    options.TurnSeconds = 5;
    options.Limits = {21600, 360, 60, 5};
    return options;
  }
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
BENCHMARK(BM_Rs274Program)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The planner alone over one turn of the lobe at a turn in 5 s with every limit of a grinder
// (Y 60 in/min and 5 in/s2, a turn a second and 360 deg/s2). Arg 0: the rotation as Z (look-ahead
// over 50 blocks from every block); 1: as A (rotary blending).
void BM_PlanTurn(benchmark::State& state) {
  const std::vector<lw::ListingBlock> blocks = lw::ReadListingBlocks(LobeListings().Grinder);
  const double span = blocks.back().Rotation - blocks.front().Rotation;
  lw::PlannerMachine machine;
  machine.Rotary = state.range(0) == 1;
  const double perDegree = machine.Rotary ? 1 : span / 360;
  machine.RotationSpeed = 360 * perDegree;
  machine.RotationAcceleration = 360 * perDegree;
  machine.YSpeed = 1;
  machine.YAcceleration = 5;
  machine.Tolerance = lw::BlendTolerance(blocks.front());
  std::vector<lw::PlanMove> moves;
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const double rotation = (blocks[i].Rotation - blocks[i - 1].Rotation) * perDegree * 360 / span;
    const double y = blocks[i].Y - blocks[i - 1].Y;
    const double seconds = 5 * (blocks[i].Rotation - blocks[i - 1].Rotation) / span;
    moves.push_back({rotation, y, lw::ControllerPathLength(machine.Rotary, rotation, y) / seconds});
  }
  for (auto _ : state) {
    lw::PlannedRun run = lw::PlanRun(moves, machine);
    benchmark::DoNotOptimize(run);
  }
}
BENCHMARK(BM_PlanTurn)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
