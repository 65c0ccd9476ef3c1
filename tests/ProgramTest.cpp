// Inverse-time timing at constant surface speed, from first principles: a dense circle and an
// eccentric circle swept as the companion sweeps, their contact points' paths against geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Errors.h"
#include "Listings.h"
#include "Program.h"
#include "Sweep.h"
#include "TestJobs.h"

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
  SweepTable table = SweepWheel(profile, WheelRadius, {});
  VectorSink grinder;
  VectorSink spreadsheet;
  WriteListings(table, table.MaxContactHeight, grinder, spreadsheet);
  return {ReadListingBlocks(grinder.Lines), ContactPointsOnCam(table, profile)};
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

}  // namespace
}  // namespace lw
