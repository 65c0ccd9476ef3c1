// SPDX-License-Identifier: GPL-3.0-or-later
// Inverse-time timing at constant surface speed, from first principles: a dense circle and an
// eccentric circle swept as the companion sweeps, their contact points' paths against geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/Sweep.h"
#include "listing/Listings.h"
#include "listing/MakeProgram.h"
#include "listing/Planner.h"
#include "listing/Program.h"
#include "listing/ProgramSettings.h"

namespace lw {
namespace {

constexpr double WheelRadius = 2.5;
constexpr double Speed = 6;  // inches a minute along the cam's surface

// A circle of `radius` about (0, centreY) as a closed outline of `points` points.
CamProfile DenseCircle(double radius, double centreY, int points) {
  CamProfile profile;
  for (int i = 0; i <= points; ++i) {
    const double a = 2 * std::numbers::pi * i / points;
    profile.Points.push_back({radius * std::sin(a), centreY + radius * std::cos(a)});
  }
  profile.MaxRadius = radius + std::fabs(centreY);
  profile.PhaseOffset = 0;
  return profile;
}

struct Swept {
  std::vector<ListingBlock> Blocks;
  std::vector<ProfilePoint> Contacts;
};

Swept Sweep(const CamProfile& profile) {
  Listing program = MakeProgram(profile, WheelRadius, {}, '.');
  return {ReadListingBlocks(program.Grinder), std::move(program.CamContacts)};
}

ProgramOptions AtSurfaceSpeed(const Swept& swept) {
  ProgramOptions options;
  options.Timing = TimingKind::SurfaceSpeed;
  options.SurfaceSpeed = Speed;
  options.ContactPath = ContactPaths(swept.Blocks, swept.Contacts);
  return options;
}

// The step a listing line stands at: its Z's share of the 0.2 of a turn, of 240 steps.
std::size_t StepOf(const ListingBlock& block) {
  return static_cast<std::size_t>(std::lround(block.Rotation / 0.2 * (SweepStepCount - 1)));
}

TEST(SurfaceSpeed, OfACircleIsConstantWorkSpeed) {
  // About its centre the contact point runs round the circle once a turn.
  for (const double radius : {0.5, 1.75}) {
    SCOPED_TRACE(radius);
    const Swept swept = Sweep(DenseCircle(radius, 0, 36000));
    const TurnTiming timing = TimeTurn(swept.Blocks, AtSurfaceSpeed(swept));
    EXPECT_NEAR(timing.Seconds, 2 * std::numbers::pi * radius / Speed * 60, timing.Seconds * 0.001);
    // Every block's time is its rotation's share of the turn.
    for (std::size_t i = 1; i < swept.Blocks.size(); ++i) {
      const double share = (swept.Blocks[i].Rotation - swept.Blocks[i - 1].Rotation) / 0.2;
      EXPECT_NEAR(timing.BlockMinutes[i] * 60, share * timing.Seconds, timing.Seconds * 0.001);
    }
  }
}

TEST(SurfaceSpeed, OfAnEccentricFollowsItsContactPoint) {
  // A circle of radius r about c = (0, e) under a wheel of radius R on the y axis: turned by
  // rho, c goes to c' = (-e sin rho, e cos rho); the wheel's centre stands at height
  // h = c'y + sqrt((r + R)^2 - c'x^2), and it touches the circle on the line from c' to it,
  // at the angle psi = atan2(h - c'y, -c'x) - rho in the cam's frame. Its path along the
  // surface is r |d psi|: the work speed at one surface speed varies as that.
  const double r = 1;
  const double e = 0.3;
  const Swept swept = Sweep(DenseCircle(r, e, 36000));
  auto psi = [&](std::size_t step) {
    const double rho = SweepAngle(static_cast<int>(step)) * Pi * OneOver180;
    const double cx = -e * std::sin(rho);
    const double cy = e * std::cos(rho);
    const double h = cy + std::sqrt((r + WheelRadius) * (r + WheelRadius) - cx * cx);
    return std::atan2(h - cy, -cx) - rho;
  };
  const TurnTiming timing = TimeTurn(swept.Blocks, AtSurfaceSpeed(swept));
  ASSERT_GT(swept.Blocks.size(), 100u);
  double fastest = 0;
  double slowest = 1e9;
  for (std::size_t i = 1; i < swept.Blocks.size(); ++i) {
    double path = 0;
    for (std::size_t k = StepOf(swept.Blocks[i - 1]) + 1; k <= StepOf(swept.Blocks[i]); ++k) {
      path += r * std::fabs(std::remainder(psi(k) - psi(k - 1), 2 * std::numbers::pi));
    }
    EXPECT_NEAR(timing.BlockMinutes[i], path / Speed, path / Speed * 0.01) << "block " << i;
    const double degreesPerMinute = (swept.Blocks[i].Rotation - swept.Blocks[i - 1].Rotation) /
                                    0.2 * 360 / timing.BlockMinutes[i];
    fastest = std::max(fastest, degreesPerMinute);
    slowest = std::min(slowest, degreesPerMinute);
  }
  // The rotation is not constant: the contact point moves slower where the eccentric's far side
  // passes the wheel.
  EXPECT_GT(fastest, slowest * 1.05);
}

TEST(SurfaceSpeed, TimesACornerAtTheLargestRotationSpeed) {
  // The 82 stations of a circle make a polygon: at its corners the contact point stands still.
  const CamProfile profile = test::ProfileOf(test::UniformJob("1"));
  const Swept swept = Sweep(profile);
  ProgramOptions options = AtSurfaceSpeed(swept);
  // Fast enough that no block crosses a flat slower than the controller's 0.1 in a minute.
  options.SurfaceSpeed = 30;
  try {
    TimeTurn(swept.Blocks, options);
    ADD_FAILURE() << "a corner timed without a rotation speed";
  } catch (const EJobRefused& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("where the contact point stands still"),
              std::string::npos)
        << refusal.what();
  }
  options.Limits.RotationSpeed = 720;
  const TurnTiming timing = TimeTurn(swept.Blocks, options);
  int corners = 0;
  for (std::size_t i = 1; i < swept.Blocks.size(); ++i) {
    const double degrees = (swept.Blocks[i].Rotation - swept.Blocks[i - 1].Rotation) / 0.2 * 360;
    EXPECT_LE(degrees / timing.BlockMinutes[i], 720 * 1.0001) << "block " << i;
    if (options.ContactPath[i] == 0) {
      ++corners;
      EXPECT_NEAR(degrees / timing.BlockMinutes[i], 720, 720 * 0.0001) << "block " << i;
    }
  }
  EXPECT_GT(corners, 0);
}

TEST(ProgramTiming, ReadsEitherRotationWordAsPrinted) {
  // A quarter turn, a half turn with a Y move, a quarter turn: at 60 s a turn, 15, 30 and 15 s
  // whether the turn is written as 0.2 of Z or as 360 degrees of A.
  struct Case {
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"Z0.0000 Y-0.1000", "Z0.0500 Y-0.1000", "Z0.1500 Y-0.0500", "Z0.2000 Y-0.1000"}},
      {{"A0.000 Y-0.1000", "A90.000 Y-0.1000", "A270.000 Y-0.0500", "A360.000 Y-0.1000"}},
      {{"A0\tY-0.1", "A90\tY-0.1", "A270\tY-0.05", "A360\tY-0.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1]);
    ProgramOptions options;
    options.Timing = TimingKind::WorkSpeed;
    options.TurnSeconds = 60;
    const TurnTiming timing = ProgramTiming(c.lines, options);
    ASSERT_EQ(timing.BlockMinutes.size(), 4u);
    EXPECT_NEAR(timing.BlockMinutes[1] * 60, 15, 15e-4);
    EXPECT_NEAR(timing.BlockMinutes[2] * 60, 30, 30e-4);
    EXPECT_NEAR(timing.BlockMinutes[3] * 60, 15, 15e-4);
    EXPECT_NEAR(timing.MaxRotationSpeed, 360, 0.04);
    // 0.05 in in half a minute, then back in a quarter.
    EXPECT_NEAR(timing.MaxYSpeed, 0.2, 0.2e-4);
    // From 0.1 to -0.2 in/min (0.3/60 in/s) over the mean of 30 and 15 s.
    EXPECT_NEAR(timing.MaxYAcceleration, 0.3 / 60 / 22.5, 1e-6);
    EXPECT_EQ(timing.FeedTexts[1], "4.0000");
    EXPECT_EQ(timing.FeedTexts[2], "2.0000");
  }
}

TEST(ProgramTiming, RefusesWhatIsNoListing) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;  // its start
  };
  const Case cases[] = {
      {{"Z0.0000 Y0.0000", "X0.1000 Y0.0000"},
       "Line 2 of the listing, 'X0.1000 Y0.0000', is not a listing line"},
      {{"Z0.0000 Y0.0000", "Z0.1000"}, "Line 2 of the listing, 'Z0.1000', is not a listing line"},
      {{"Z0.0000 Y0.0000 F3", "Z0.2 Y0"}, "Line 1 of the listing, 'Z0.0000 Y0.0000 F3', is not"},
      {{"Z0.0000 Y0.0000", "A360 Y0"},
       "Line 2 of the listing, 'A360 Y0', turns the cam by another"},
      {{"Z0.0000 Y0.0000"}, "A program needs a listing of at least two lines; this one has 1."},
      {{"Z0.2000 Y0.0000", "Z0.0000 Y0.0000"}, "The listing does not turn the cam"},
      {{"Z0.0000 Y0.0000", "Z0.1000 Y0.0000", "Z0.1000 Y0.0010", "Z0.2000 Y0.0000"},
       "Line 3 of the listing, 'Z0.1000 Y0.0010', would take no time"},
  };
  for (const Case& c : cases) {
    ProgramOptions options;
    options.Timing = TimingKind::WorkSpeed;
    options.TurnSeconds = 60;
    try {
      Rs274Program(c.lines, options);
      ADD_FAILURE() << c.message;
    } catch (const EJobRefused& refusal) {
      EXPECT_EQ(std::string(refusal.what()).substr(0, c.message.size()), c.message);
    }
  }
}

// The planner from first principles: a block from rest to rest at top speed v and acceleration a
// takes length/v + v/a (half the ramps' time lost at each end), a triangle 2 sqrt(length/a).
TEST(Planner, RunsStraightBlocksAsTrapezoids) {
  constexpr double V = 0.5;  // per second
  constexpr double A = 5;
  struct Case {
    const char* name;
    std::vector<PlanMove> moves;
    double seconds;
  };
  const std::vector<PlanMove> straight(40, PlanMove{0, 0.05, V});  // 40 blocks of 0.05 along Y
  const std::vector<PlanMove> reversal{{0, 1, V}, {0, -1, V}};
  const Case cases[] = {
      {"one long block", {{0, 2, V}}, 2 / V + V / A},
      {"one short block: a triangle", {{0, 0.002, V}}, 2 * std::sqrt(0.002 / A)},
      {"equal blocks along a line: one trapezoid", straight, 2 / V + V / A},
      // Each way from rest to rest: the reversal costs one stop and one start, V/A more than the
      // same path straight on.
      {"a reversal", reversal, 2 / V + V / A + V / A},
  };
  PlannerMachine machine;
  machine.YSpeed = 100;
  machine.YAcceleration = A;
  machine.RotationSpeed = 100;
  machine.RotationAcceleration = A;
  machine.LookAhead = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlannedRun run = PlanRun(c.moves, machine);
    EXPECT_NEAR(run.TotalSeconds, c.seconds, 1e-9);
  }
  // Without acceleration limits a run at one speed takes its length over that speed.
  const PlannedRun free = PlanRun(straight, PlannerMachine{});
  EXPECT_NEAR(free.TotalSeconds, 2 / V, 1e-12);
  EXPECT_EQ(free.Bound, PlanBound::None);
}

TEST(Planner, TurnsACornerOnAnArcWithinTheTolerance) {
  // Two blocks of 1 at a right angle, rotation then Y, each axis at 5 per second squared: the
  // planner cuts the corner with an arc that strays at most T from it, of radius
  // R = T cos 45 / (1 - cos 45), as fast as a normal acceleration of cos 30 of the axes' allows;
  // each block ramps from rest to the arc's speed and from it to rest, the arc shortening both.
  constexpr double A = 5;
  constexpr double T = 0.01;
  const double half = std::cos(std::acos(-1.0) / 4);
  const double radius = T * half / (1 - half);
  const double speed = std::sqrt(std::cos(std::acos(-1.0) / 6) * A * radius);
  const double line = 1 - radius;  // a right angle's arc ends R along each block
  auto ramp = [](double length, double from, double to) {
    const double peak = std::sqrt((2 * A * length + from * from + to * to) / 2);
    return (2 * peak - from - to) / A;
  };
  const double seconds =
      ramp(line, 0, speed) + radius * std::acos(-1.0) / 2 / speed + ramp(line, speed, 0);
  PlannerMachine machine;
  machine.RotationAcceleration = A;
  machine.YAcceleration = A;
  machine.Tolerance = T;
  const PlannedRun run = PlanRun({{1, 0, 10}, {0, 1, 10}}, machine);
  EXPECT_NEAR(run.TotalSeconds, seconds, 1e-9);
  EXPECT_EQ(run.Bound, PlanBound::Corner);
  // Without a tolerance the arc may take a quarter of the shorter block instead: a wider arc,
  // a faster corner.
  machine.Tolerance = 0;
  EXPECT_LT(PlanRun({{1, 0, 10}, {0, 1, 10}}, machine).TotalSeconds, seconds);
}

TEST(Planner, HoldsEachAxisToItsLimitsOverItsShare) {
  // 3-4-5 blocks: the rotation has 0.6 of the path, Y 0.8; Y's speed 0.4 holds the path to 0.5.
  PlannerMachine machine;
  machine.YSpeed = 0.4;
  const std::vector<PlanMove> moves(10, PlanMove{0.3, 0.4, 10});
  const PlannedRun run = PlanRun(moves, machine);
  EXPECT_NEAR(run.TotalSeconds, 5 / 0.5, 1e-9);
  EXPECT_EQ(run.Bound, PlanBound::YSpeed);
}

TEST(Planner, ReachesOnlyTheSpeedItCanStopFromWithinItsLookAhead) {
  // 20000 blocks of 0.001 along Y at 5 per second squared: with 50 blocks ahead the planner never
  // goes faster than sqrt(2 a 0.05) = 0.707, though 10 are asked.
  PlannerMachine machine;
  machine.YAcceleration = 5;
  const std::vector<PlanMove> moves(20000, PlanMove{0, 0.001, 10});
  const PlannedRun run = PlanRun(moves, machine);
  const double cruise = std::sqrt(2 * 5 * 0.05);
  EXPECT_NEAR(run.TotalSeconds, 20 / cruise, 20 / cruise * 0.01);
  EXPECT_GT(run.TotalSeconds, 20 / cruise);
  EXPECT_EQ(run.Bound, PlanBound::LookAhead);
}

TEST(Planner, RunsRotaryBlocksStoppingIntoEachOther) {
  // A and Y together: the path is Y's; each block's speed the one it stops from in half its length
  // at half the acceleration that A's share allows, sqrt(a/2 L).
  PlannerMachine machine;
  machine.Rotary = true;
  machine.RotationAcceleration = 360;
  const std::vector<PlanMove> moves(100, PlanMove{1.5, 0.0005, 1});
  const PlannedRun run = PlanRun(moves, machine);
  const double acceleration = 360 * 0.0005 / 1.5;
  const double speed = std::sqrt(acceleration / 2 * 0.0005);
  // Each handover waits three servo periods.
  EXPECT_NEAR(run.TotalSeconds, 100 * (0.0005 / speed + 0.003) + speed / (acceleration / 2), 1e-9);
  EXPECT_EQ(run.Bound, PlanBound::RotaryBlend);
}

TEST(ProgramTiming, SaysWhenTheTurnAskedTakesLongerOnThePlanner) {
  // A turn of 0.2 of Z in 240 blocks, asked in 2 s, on a work head of 0.2 per second squared:
  // merely reaching a turn per 2 s takes the planner longer than that.
  std::vector<std::string> lines;
  for (int i = 0; i <= 240; ++i) {
    lines.push_back("Z" + FormatFixedPoint(0.2 * i / 240, 4) + " Y" +
                    FormatFixedPoint(0.01 * std::sin(i * 0.1), 4));
  }
  ProgramOptions options;
  options.Timing = TimingKind::WorkSpeed;
  options.TurnSeconds = 2;
  options.Limits = {21600, 360, 60, 5};
  const TurnTiming timing = ProgramTiming(lines, options);
  EXPECT_GT(timing.PlannedSeconds, 2.1);
  EXPECT_NE(timing.Note.find("asked to take 2.000 s"), std::string::npos) << timing.Note;
  const std::string program = Rs274Program(lines, options);
  EXPECT_NE(program.find("(Note: one turn was asked to take 2.000 s"), std::string::npos);
  // At a turn a minute the planner keeps it.
  options.TurnSeconds = 60;
  const TurnTiming slow = ProgramTiming(lines, options);
  EXPECT_NEAR(slow.PlannedSeconds, 60, 0.6);
  EXPECT_EQ(slow.Note, "");
}

}  // namespace
}  // namespace lw
