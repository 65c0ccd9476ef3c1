// SPDX-License-Identifier: GPL-3.0-or-later
// The loop a shop closes, on a simulated grinder and checker of the tests' own: the grinder's Y
// pitch, its dressed wheel and its spindle's once-per-turn error grind the program (through the
// ground-cam re-simulation), the checker runs the design's follower over the cam ground, with its
// own angular zero, lift zero and noise; the measurement corrects the job, and it is ground again.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ExampleFiles.h"
#include "engine/Followers.h"
#include "engine/Geometry.h"
#include "engine/GroundCheck.h"
#include "engine/Kinematics.h"
#include "engine/Measured.h"
#include "engine/NumberText.h"
#include "listing/Job.h"
#include "listing/Listings.h"

namespace lw {
namespace {

// What the grinder does that the program does not say.
struct Grinder {
  double YPitch = 0;      // Y moves (1 + YPitch) times the word's travel from the nose
  double WheelError = 0;  // the dressed wheel's radius less the job's, inches
  double Runout = 0;      // the spindle's once-per-turn rise of the wheel centre, inches
  double RunoutDegrees = 0;
};

// The checker: its zero at table angle ZeroDegrees, its lift zero LiftZero above the design's,
// rows every Step degrees, noise of up to Noise (seeded).
struct Checker {
  double ZeroDegrees = 0;
  double LiftZero = 0;
  double Step = 0.5;
  double Noise = 0;
  unsigned Seed = 1;
};

// The cam the grinder makes of the request's program, as the ground surface: each design point
// the check measured moved along its ray by its deviation.
std::vector<ProfilePoint> GroundCam(const Request& request, const Grinder& grinder,
                                    std::vector<ProfilePoint>* designPoints, CheckReport* report) {
  Request program = request;
  program.Checked = false;
  const RequestResult made = Run(program);
  // Touched off on the nose with the wheel as it is: Y0 stands WheelError higher.
  const double top = made.MaxContactHeight + grinder.WheelError;
  std::vector<WheelCorner> corners = ListingCorners(
      made.Profile, made.MaxContactHeight, ReadPrintedLines(made.Grinder), LengthUnit::Inch);
  for (WheelCorner& corner : corners) {
    const double travel = corner.Height - made.MaxContactHeight;
    corner.Height =
        top + travel * (1 + grinder.YPitch) +
        grinder.Runout * std::sin(corner.Rotation + DegreesToRadians(grinder.RunoutDegrees));
  }
  const CheckReport check =
      CheckPath(made.Profile, made.Values.WheelRadius + grinder.WheelError, corners, 1, {});
  std::vector<ProfilePoint> ground;
  std::size_t k = 0;
  for (const ProfilePoint p : made.Drawn.CheckPoints) {
    if (p.x == 0 && p.y == 0) continue;
    const PointDeviation& point = check.Points[k++];
    if (!point.Ground) continue;
    const double scale = (std::hypot(p.x, p.y) + point.Deviation) / std::hypot(p.x, p.y);
    ground.push_back({p.x * scale, p.y * scale});
  }
  if (designPoints != nullptr) *designPoints = made.Drawn.CheckPoints;
  if (report != nullptr) *report = check;
  return ground;
}

// The checker's lines over the ground cam: the design's follower at each of its angles.
std::vector<std::string> CheckerLines(const std::vector<ProfilePoint>& ground,
                                      const LiftDesign& design, const Checker& checker) {
  std::mt19937 random(checker.Seed);
  std::uniform_real_distribution<double> noise(-checker.Noise, checker.Noise);
  const double lead = RuleOf(design.Kind.Kind).Lead(design.Kind.RollerRadius);
  std::vector<std::string> lines = {"deg\tlift"};
  const int rows = static_cast<int>(std::lround(360 / checker.Step));
  for (int i = 0; i < rows; ++i) {
    const double angle = i * checker.Step;
    const double station = StationAngleOfRow(angle + checker.ZeroDegrees, design.Shift);
    const double lift = FollowerDistance(ground, design.Kind, station) - design.BaseRadius - lead;
    lines.push_back(FormatFixed(angle, 2) + "\t" +
                    FormatFixed(lift + checker.LiftZero + noise(random), 6));
  }
  return lines;
}

TEST(MeasuredLoop, TwoCorrectionsBringTheSimulatedGrindersLiftErrorWithinATenThousandth) {
  struct Case {
    const char* Table;
    const char* Follower;
  };
  const Grinder grinder{0.0012, -0.01, 0.00025, 40};
  const Case cases[] = {{"lift-roller.txt", "roller:0.35"}, {"lift-flat-tappet.txt", "flat"}};
  for (const Case& c : cases) {
    const DesignTexts texts{DesignKind::LiftTable, test::ExampleLines(c.Table), c.Follower, "0.75",
                            "285"};
    const LiftDesign design = ReadLiftDesign(texts);
    const DesignRows rows = DesignRowsOf(texts);
    Request request;
    request.Source = texts;
    request.WheelText = "5.5";
    request.FactorText = "1";
    request.Settings.StepDegrees = 0.25;
    request.Settings.RotationPlaces = 6;
    request.Settings.YPlaces = 6;
    std::vector<double> errors;  // before each correction, and after the last
    for (int round = 0; round < 3; ++round) {
      std::vector<ProfilePoint> designPoints;
      CheckReport check;
      const std::vector<ProfilePoint> ground = GroundCam(request, grinder, &designPoints, &check);
      const Checker checker{23.7 + 100 * round, 0.0123 * (round + 1), 0.5, 0.00002,
                            static_cast<unsigned>(round + 5)};
      const MeasuredReport measured =
          CompareMeasured(ReadMeasuredTable(CheckerLines(ground, design, checker), "lift"), rows);
      errors.push_back(measured.MaxError);
      // The checker's zero and lift zero are found again at every round.
      EXPECT_NEAR(WrapDegrees(measured.Aligned.ZeroDegrees - checker.ZeroDegrees + 180), 180, 0.05)
          << c.Table;
      if (round < 2) {
        request.Corrected = AddMeasurement(request.Corrected, measured, 1);
        continue;
      }
      EXPECT_EQ(request.Corrected.Count, 2);
      // The cam ground from the twice-corrected job, without the checker's noise: its
      // acceleration stays the design's.
      const KinematicsReport cam = FollowerKinematics(design.Table, design.Kind, design.BaseRadius,
                                                      design.Shift, designPoints, check, 1);
      ASSERT_TRUE(cam.Even);
      EXPECT_LE(cam.MaxAccelDiff, 0.00006) << c.Table;
      std::cout << c.Table << ": lift error " << errors[0] << " in, after one correction "
                << errors[1] << " in, after two " << errors[2] << " in; acceleration within "
                << cam.MaxAccelDiff << " in/deg^2\n";
    }
    EXPECT_GE(errors[0], 0.0003) << c.Table;
    EXPECT_LE(errors[0], 0.0006) << c.Table;
    EXPECT_LE(errors[2], 0.0001) << c.Table;
    EXPECT_LT(errors[2], errors[0] / 3) << c.Table;
  }
}

}  // namespace
}  // namespace lw
