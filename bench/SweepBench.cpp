// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the outline, the sweep and one whole job; the sweep beside its floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Kinematics.h"
#include "engine/LiftTable.h"
#include "engine/NumberText.h"
#include "engine/Outline.h"
#include "engine/Profile.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "engine/SweepContacts.h"
#include "jobfile/JobFile.h"
#include "listing/CheckProgram.h"
#include "listing/Fit.h"
#include "listing/Job.h"
#include "listing/Listings.h"
#include "listing/ProgramSettings.h"
#include "tests/TestPaths.h"

namespace {

lw::CamJob UniformJob(const char* distance, const char* wheel) {
  lw::CamJob job;
  job.WheelDiameterText = wheel;
  job.ScaleDownFactorText = "1";
  job.DistanceTexts.fill(distance);
  return job;
}

// Arg 0: the circle of radius 1 (1293 points); arg 1: a cam of 10 inches radius.
lw::CamJob JobOf(std::int64_t which) {
  return which == 0 ? UniformJob("1", "5") : UniformJob("10", "6");
}

lw::CamProfile ProfileOf(const lw::CamJob& job) {
  return lw::BuildProfile(lw::ValidateJob(job, '.').Values.value());
}

void BM_BuildProfile(benchmark::State& state) {
  const lw::CamJob job = JobOf(state.range(0));
  const lw::JobValues values = lw::ValidateJob(job, '.').Values.value();
  std::size_t points = 0;
  for (auto _ : state) {
    lw::CamProfile profile = lw::BuildProfile(values);
    points = profile.Points.size();
    benchmark::DoNotOptimize(profile);
  }
  state.counters["points"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
}
BENCHMARK(BM_BuildProfile)->Arg(0)->Arg(1);

void BM_SweepWheel(benchmark::State& state) {
  const lw::CamJob job = JobOf(state.range(0));
  const lw::CamProfile profile = ProfileOf(job);
  const double radius = lw::ValidateJob(job).Values->WheelRadius;
  for (auto _ : state) {
    lw::SweepTable table = lw::SweepWheel(profile, radius, nullptr);
    benchmark::DoNotOptimize(table);
  }
  state.counters["points"] = static_cast<double>(profile.Points.size());
  state.SetItemsProcessed(state.iterations() * lw::SweepStepCount *
                          static_cast<std::int64_t>(profile.Points.size()));
}
BENCHMARK(BM_SweepWheel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The least a bit-exact sweep that keeps every turned outline can do: per point and step one
// sincos, two products, the reach test with its square root, and the store of the turned point.
void BM_SweepFloor(benchmark::State& state) {
  const lw::CamJob job = JobOf(state.range(0));
  const lw::CamProfile profile = ProfileOf(job);
  const double reach = 3.0 * 3.0;
  std::vector<double> radii;
  std::vector<double> angles;
  for (const lw::ProfilePoint& p : profile.Points) {
    radii.push_back(std::sqrt(p.x * p.x + p.y * p.y));
    angles.push_back(lw::PointAngle(p.y, p.x));
  }
  const std::size_t n = radii.size();
  for (auto _ : state) {
    std::vector<std::vector<lw::ProfilePoint>> steps(lw::SweepStepCount);
    for (int k = 0; k < lw::SweepStepCount; ++k) {
      const double rotation = lw::SweepAngle(k) * lw::Pi * lw::OneOver180;
      std::vector<lw::ProfilePoint>& turned = steps[static_cast<std::size_t>(k)];
      turned.resize(n + lw::FirstTurnedRecord);
      double best = lw::NoContact;
      for (std::size_t i = 0; i < n; ++i) {
        double s = 0;
        double c = 0;
        lw::SinCos(angles[i] + rotation, s, c);
        const lw::ProfilePoint q{c * radii[i], s * radii[i]};
        if (const auto v = lw::WheelCentreHeight(reach, q)) best = std::max(best, *v);
        turned[i + lw::FirstTurnedRecord] = q;
      }
      turned[0] = {best, 3};
    }
    benchmark::DoNotOptimize(steps);
  }
  state.SetItemsProcessed(state.iterations() * lw::SweepStepCount * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_SweepFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The ground-profile check of a job, beside the sweep of the same job: it must cost no more.
void BM_CheckGround(benchmark::State& state) {
  const lw::CamJob job = JobOf(state.range(0));
  const lw::RequestResult result = lw::Run(lw::StationRequest(job, '.'));
  const std::vector<lw::PrintedLine> printed = lw::ReadPrintedLines(result.Grinder);
  for (auto _ : state) {
    lw::CheckReport report = lw::CheckGround(result.Profile, result.Values.WheelRadius,
                                             result.MaxContactHeight, printed);
    benchmark::DoNotOptimize(report);
  }
  state.counters["points"] = static_cast<double>(result.Profile.Points.size());
}
BENCHMARK(BM_CheckGround)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A half-degree lift table (720 rows) turned into the 82 station radii for a roller follower.
void BM_LiftTableRoller(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < 720; ++i) {
    const double a = i * 0.5;
    const double d = a - 75;
    const double lift =
        std::fabs(d) >= 75 ? 0 : 0.125 * (1 + std::cos(2.4 * d * lw::Pi * lw::OneOver180));
    lines.push_back(lw::FormatFixed(a, 4) + "\t" + lw::FormatFixed(lift, 8));
  }
  const lw::LiftTable table = lw::ReadLiftTable(lines);
  for (auto _ : state) {
    lw::LiftConversion conversion =
        lw::StationRadii(table, {lw::FollowerKind::Roller, 0.35}, 0.75, 285);
    benchmark::DoNotOptimize(conversion);
  }
}
BENCHMARK(BM_LiftTableRoller)->Unit(benchmark::kMillisecond);

// A cam of 10 inches radius at 0.1 degree (3,601 steps): every point turned at every step (the
// full sweep, contacts only) against the sweep that skips the points that cannot touch.
void BM_FineSweepFull(benchmark::State& state) {
  const lw::CamProfile profile = ProfileOf(JobOf(1));
  constexpr int Steps = 3601;
  std::vector<lw::ProfilePoint> polar;
  for (const lw::ProfilePoint& p : profile.Points) polar.push_back(lw::PolarOf(p));
  for (auto _ : state) {
    std::vector<lw::Contact> contacts;
    for (int k = 0; k < Steps; ++k) {
      const double rotation = lw::SweepAngleOf(k, 0.1) * lw::Pi * lw::OneOver180;
      lw::Contact contact;
      for (const lw::ProfilePoint& p : polar) {
        double s = 0;
        double c = 0;
        lw::SinCos(p.y + rotation, s, c);
        const lw::ProfilePoint q{c * p.x, s * p.x};
        if (const auto v = lw::WheelCentreHeight(9, q); v && *v >= contact.Height) {
          contact = {*v, q};
        }
      }
      contacts.push_back(contact);
    }
    benchmark::DoNotOptimize(contacts);
  }
}
BENCHMARK(BM_FineSweepFull)->Unit(benchmark::kMillisecond);

void BM_FineSweepSkipping(benchmark::State& state) {
  const lw::CamProfile profile = ProfileOf(JobOf(1));
  for (auto _ : state) {
    std::vector<lw::Contact> contacts = lw::SweepContacts(profile, 3, 0.1, 3601);
    benchmark::DoNotOptimize(contacts);
  }
}
BENCHMARK(BM_FineSweepSkipping)->Unit(benchmark::kMillisecond);

// An example lift table as a design (arg 0: the roller, arg 1: the flat tappet), fitted to
// 0.0001 in: the design, its outline, the stretches and a program and a check per step tried.
void BM_FitLiftTable(benchmark::State& state) {
  const bool roller = state.range(0) == 0;
  std::vector<std::string> lines;
  lw::ReadJobLines(
      lw::test::SourceDir() + "/examples/" + (roller ? "lift-roller.txt" : "lift-flat-tappet.txt"),
      [&lines](std::string_view line) { lines.emplace_back(line); });
  const lw::LiftTable table = lw::ReadLiftTable(lines);
  const lw::Follower follower = roller ? lw::Follower{lw::FollowerKind::Roller, 0.35}
                                       : lw::Follower{lw::FollowerKind::Flat, 0};
  double step = 0;
  for (auto _ : state) {
    const lw::CamProfile profile =
        lw::DesignProfile(lw::LiftTableDesign(table, follower, 0.75, 285), 1);
    const lw::Fit fit = lw::FitProgram(profile, 2.75, 0.0001, '.');
    step = fit.Settings.StepDegrees;
    benchmark::DoNotOptimize(fit);
  }
  state.counters["step_deg"] = step;
}
BENCHMARK(BM_FitLiftTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An example lift table as a design (arg 0: the roller, arg 1: the flat tappet) and its default
// program: the check at the design's points, and beside it the follower's kinematics from that
// check (the lift on the ground surface and on the design at every row, and the derivatives).
struct ExampleGround {
  lw::LiftTable Table;
  lw::Follower Kind;
  lw::Design Drawn;
  lw::CamProfile Profile;
  lw::Listing Made;
};

ExampleGround GroundExample(bool roller) {
  std::vector<std::string> lines;
  lw::ReadJobLines(
      lw::test::SourceDir() + "/examples/" + (roller ? "lift-roller.txt" : "lift-flat-tappet.txt"),
      [&lines](std::string_view line) { lines.emplace_back(line); });
  ExampleGround ground;
  ground.Table = lw::ReadLiftTable(lines);
  ground.Kind = roller ? lw::Follower{lw::FollowerKind::Roller, 0.35}
                       : lw::Follower{lw::FollowerKind::Flat, 0};
  ground.Drawn = lw::LiftTableDesign(ground.Table, ground.Kind, 0.75, 285);
  ground.Profile = lw::DesignProfile(ground.Drawn, 1);
  ground.Made = lw::MakeProgram(ground.Profile, 2.75, {}, '.');
  return ground;
}

void BM_CheckDesign(benchmark::State& state) {
  const ExampleGround ground = GroundExample(state.range(0) == 0);
  for (auto _ : state) {
    lw::CheckReport report = lw::CheckProgram(ground.Profile, 2.75, ground.Made, {}, 0.0005, {});
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_CheckDesign)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Kinematics(benchmark::State& state) {
  const ExampleGround ground = GroundExample(state.range(0) == 0);
  const lw::CheckReport check = lw::CheckProgram(ground.Profile, 2.75, ground.Made, {}, 0.0005, {});
  for (auto _ : state) {
    lw::KinematicsReport report = lw::FollowerKinematics(ground.Table, ground.Kind, 0.75, 285,
                                                         ground.Drawn.CheckPoints, check, 1);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_Kinematics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A legal star: 1,000 rows alternating radius 1 and 2.2, each inner corner tighter than the wheel.
// Its check measures 2.4 million design points against 1,000 concave stretches.
lw::CamProfile StarProfile() {
  std::vector<std::string> lines;
  lines.reserve(1000);
  for (int k = 0; k < 1000; ++k) {
    lines.push_back(lw::FormatFixed(k * 0.36, 2) + "\t" + (k % 2 == 0 ? "1" : "2.2"));
  }
  return lw::DesignProfile(lw::RadiusTableDesign(lw::ReadRadiusTable(lines)), 1);
}

// What --check runs on the star (arg 0: at the default settings; arg 1: a step of 0.01 degree,
// with the 6 decimals of Z such a step needs): the stretches and the check.
void BM_CheckStar(benchmark::State& state) {
  const lw::CamProfile profile = StarProfile();
  lw::ProgramSettings settings;
  if (state.range(0) == 1) {
    settings.StepDegrees = 0.01;
    settings.RotationPlaces = 6;
  }
  const lw::Listing made = lw::MakeProgram(profile, 2.5, settings, '.');
  for (auto _ : state) {
    const std::vector<lw::ConcaveStretch> concave = lw::DesignStretches(profile, 2.5, 0.0005);
    lw::CheckReport report = lw::CheckProgram(profile, 2.5, made, settings, 0.0005, concave);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_CheckStar)->Arg(0)->Arg(1)->Unit(benchmark::kSecond);

// What --fit 0.001 runs on the star: every step tried, each refused, the refusal made.
void BM_FitStar(benchmark::State& state) {
  const lw::CamProfile profile = StarProfile();
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(lw::FitProgram(profile, 2.5, 0.001, '.'));
    } catch (const lw::EJobRefused& refusal) {
      benchmark::DoNotOptimize(refusal.what());
    }
  }
}
BENCHMARK(BM_FitStar)->Unit(benchmark::kSecond);

// A flat face on a base circle of 0 kept as the design, its table of Arg rows: what
// --outline design does before its program (the follow warnings, then the design), to its
// refusal of a cam whose every radius is 0.
void BM_ZeroBaseDesign(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  lw::LiftTable table;
  for (int k = 0; k < rows; ++k) {
    const double angle = k * 360.0 / rows;
    const double lift = angle < 150 ? 0.125 * (1 - std::cos(angle * 2 * lw::Pi / 150)) : 0;
    table.Rows.push_back({angle, lift, static_cast<std::size_t>(k + 2)});
  }
  const lw::Follower flat{lw::FollowerKind::Flat, 0};
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(lw::FollowWarnings(table, flat, 0, 0));
      benchmark::DoNotOptimize(lw::LiftTableDesign(table, flat, 0, 0));
    } catch (const lw::ELiftTableError& refusal) {
      benchmark::DoNotOptimize(refusal.what());
    }
  }
}
BENCHMARK(BM_ZeroBaseDesign)->Arg(360)->Arg(1440)->Arg(3600)->Unit(benchmark::kMillisecond);

// What the companion runs for a station job's listing: the request without the check.
void BM_WholeJob(benchmark::State& state) {
  lw::Request request = lw::StationRequest(JobOf(state.range(0)), '.');
  request.Checked = false;
  for (auto _ : state) {
    lw::RequestResult result = lw::Run(request);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_WholeJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the window's generate command runs: the program at the default settings (the station
// listing), its check and the diagram's step.
void BM_Request(benchmark::State& state) {
  const lw::CamJob job = JobOf(state.range(0));
  for (auto _ : state) {
    lw::RequestResult result = lw::Run(lw::StationRequest(job, '.'));
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Request)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
