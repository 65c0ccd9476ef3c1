// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Kinematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ExampleFiles.h"
#include "engine/Geometry.h"
#include "engine/Outline.h"
#include "listing/CheckProgram.h"
#include "listing/Fit.h"
#include "listing/ProgramSettings.h"
#include "listing/ReportJson.h"

namespace lw {
namespace {

// A table of `step`-degree rows from 0 with the lift `lift(a)` (a in degrees).
template <typename F>
LiftTable TableOf(double step, F lift) {
  LiftTable table;
  const int rows = static_cast<int>(std::lround(360 / step));
  for (int i = 0; i < rows; ++i) {
    table.Rows.push_back({i * step, lift(i * step), static_cast<std::size_t>(i + 1)});
  }
  return table;
}

// A check that found every design point ground `deviation` off its radius (scaled inches).
CheckReport EveryPointOff(const std::vector<ProfilePoint>& points, double deviation) {
  CheckReport check;
  for (const ProfilePoint p : points) {
    PointDeviation point;
    point.StationDegrees = StationDegreesOf(p);
    point.Ground = true;
    point.Deviation = deviation;
    check.Points.push_back(point);
  }
  return check;
}

TEST(FollowerKinematics, AKnifeTablesOwnLiftComesBackFromItsSurfaceAndTheFactorIsUndone) {
  // A cycloidal rise and fall on 1-degree rows, with a 4x drawing ground 0.00005 in proud.
  const LiftTable table = TableOf(1, [](double a) {
    const double t = a / 180 < 1 ? a / 180 : 2 - a / 180;
    return 0.3 * (t - std::sin(2 * Pi * t) / (2 * Pi));
  });
  struct Case {
    double Deviation, Factor;
  };
  // A roller of radius 0 is the knife's point.
  for (const Follower knife :
       {Follower{FollowerKind::Knife, 0}, Follower{FollowerKind::Roller, 0}}) {
    const Design design = LiftTableDesign(table, knife, 0.8, 37);
    for (const Case c : {Case{0, 1}, Case{0.00005, 4}}) {
      const KinematicsReport report =
          FollowerKinematics(table, knife, 0.8, 37, design.CheckPoints,
                             EveryPointOff(design.CheckPoints, c.Deviation), c.Factor);
      ASSERT_EQ(report.Rows.size(), 360u);
      for (const KinematicsRow& row : report.Rows) {
        EXPECT_NEAR(row.DesignLift, row.TableLift, 1e-6) << row.TableAngle;
        EXPECT_NEAR(row.Error, c.Deviation * c.Factor, 1e-6) << row.TableAngle;
      }
    }
  }
}

TEST(FollowerKinematics, ARollerOrFlatFaceCutsTheCornerOnlyWhereTheSlopeDrops) {
  // A tent on 2-degree rows: the slope rises at 0 and drops by 2s (in/rad) at 180 only.
  constexpr double Slope = 0.02;  // inches per radian
  constexpr double Base = 1;
  const LiftTable table =
      TableOf(2, [](double a) { return Slope * DegreesToRadians(a < 180 ? a : 360 - a); });
  const double peak = Slope * Pi;
  for (const Follower follower :
       {Follower{FollowerKind::Flat, 0}, Follower{FollowerKind::Roller, 0.4}}) {
    const Design design = LiftTableDesign(table, follower, Base, 0);
    const KinematicsReport report = FollowerKinematics(table, follower, Base, 0, design.CheckPoints,
                                                       EveryPointOff(design.CheckPoints, 0), 1);
    for (const KinematicsRow& row : report.Rows) {
      if (row.TableAngle == 180) {
        EXPECT_LT(row.DesignLift, row.TableLift - 1e-5);
        if (follower.Kind != FollowerKind::Flat) continue;
        // The leading term of the face resting on the cut corner: drop²/(8(base + lift)).
        const double h = Base + peak;
        const double drop = 2 * Slope;
        EXPECT_NEAR(row.TableLift - row.DesignLift, drop * drop / (8 * h),
                    0.05 * drop * drop / (8 * h));
      } else {
        EXPECT_NEAR(row.DesignLift, row.TableLift, 1e-6) << row.TableAngle;
      }
    }
  }
}

TEST(FollowerKinematics, AnEccentricCircleUnderAFlatFaceGivesTheHarmonicLaw) {
  // Lift e(1 - cos a): velocity e sin a and acceleration e cos a per radian of turn.
  constexpr double E = 0.1;
  const LiftTable table =
      TableOf(1, [](double a) { return E * (1 - std::cos(DegreesToRadians(a))); });
  const Follower flat{FollowerKind::Flat, 0};
  const Design design = LiftTableDesign(table, flat, 1, 0);
  const KinematicsReport report = FollowerKinematics(table, flat, 1, 0, design.CheckPoints,
                                                     EveryPointOff(design.CheckPoints, 0), 1);
  ASSERT_TRUE(report.Even);
  EXPECT_DOUBLE_EQ(report.StepDegrees, 1);
  const double perDegree = Pi / 180;
  const double amplitude = E * perDegree * perDegree;
  for (const KinematicsRow& row : report.Rows) {
    const double a = DegreesToRadians(row.TableAngle);
    EXPECT_NEAR(row.VDesign, E * perDegree * std::sin(a), 0.002 * E * perDegree) << row.TableAngle;
    EXPECT_NEAR(row.ADesign, amplitude * std::cos(a), 0.02 * amplitude) << row.TableAngle;
    EXPECT_NEAR(row.JDesign, -amplitude * perDegree * std::sin(a), 0.25 * amplitude * perDegree)
        << row.TableAngle;
  }
  // At 100 rpm the cam turns 600 degrees a second.
  const KinematicsReport timed = FollowerKinematics(table, flat, 1, 0, design.CheckPoints,
                                                    EveryPointOff(design.CheckPoints, 0), 1, 100.0);
  EXPECT_DOUBLE_EQ(timed.Rows[30].ADesign, report.Rows[30].ADesign * 600 * 600);
  EXPECT_DOUBLE_EQ(timed.Rows[30].VTable, report.Rows[30].VTable * 600);
}

TEST(FollowerKinematics, AnEccentricDrawnInMillimetresIsReportedInMillimetres) {
  // The harmonic law e(1 - cos a) on a base of 1 in, drawn in each unit; the check (in inches, as
  // it measures) finds every point of a 4x drawing 0.00005 in proud, 0.0002 in of lift.
  struct Case {
    LengthUnit Unit;
    double PerInch;
    const char* Keys[3];
  };
  const Case cases[] = {
      {LengthUnit::Inch,
       1,
       {"\"max_lift_error_in\": ", "\"max_grind_error_in\": ", "\"max_height_in\": 0.50000000"}},
      {LengthUnit::Millimetre,
       25.4,
       {"\"max_lift_error_mm\": ", "\"max_grind_error_mm\": ", "\"max_height_mm\": 12.70000000"}},
  };
  constexpr double Proud = 0.00005;
  constexpr double Factor = 4;
  const Follower flat{FollowerKind::Flat, 0};
  std::vector<KinematicsReport> reports;
  for (const Case& c : cases) {
    const double e = 0.1 * c.PerInch;
    const LiftTable table =
        TableOf(1, [e](double a) { return e * (1 - std::cos(DegreesToRadians(a))); });
    const Design design = LiftTableDesign(table, flat, c.PerInch, 0);
    CheckReport check = EveryPointOff(design.CheckPoints, Proud);
    check.MaxHeight = 0.5;
    const KinematicsReport report = FollowerKinematics(
        table, flat, c.PerInch, 0, design.CheckPoints, check, Factor, std::nullopt, c.Unit);
    EXPECT_EQ(report.Unit, c.Unit);
    ASSERT_TRUE(report.Even);
    const double perDegree = Pi / 180;
    for (const KinematicsRow& row : report.Rows) {
      const double a = DegreesToRadians(row.TableAngle);
      // The face rests on points moved along their own rays, a few degrees off its axis.
      EXPECT_NEAR(row.Error, Proud * Factor * c.PerInch, 0.01 * Proud * Factor * c.PerInch)
          << row.TableAngle;
      EXPECT_NEAR(row.VDesign, e * perDegree * std::sin(a), 0.002 * e * perDegree)
          << row.TableAngle;
    }
    EXPECT_NEAR(report.MaxLiftError, Proud * Factor * c.PerInch, 0.01 * Proud * Factor * c.PerInch);
    const std::string json = KinematicsJson(report, check);
    for (const char* key : c.Keys) EXPECT_NE(json.find(key), std::string::npos) << json;
    reports.push_back(report);
  }
  // Row for row, the millimetre figures are the inch ones times 25.4.
  ASSERT_EQ(reports[0].Rows.size(), reports[1].Rows.size());
  for (std::size_t i = 0; i < reports[0].Rows.size(); ++i) {
    const KinematicsRow& in = reports[0].Rows[i];
    const KinematicsRow& mm = reports[1].Rows[i];
    EXPECT_NEAR(mm.PredictedLift, 25.4 * in.PredictedLift, 1e-6) << in.TableAngle;
    EXPECT_NEAR(mm.Error, 25.4 * in.Error, 1e-6) << in.TableAngle;
    EXPECT_NEAR(mm.APredicted, 25.4 * in.APredicted, 1e-7) << in.TableAngle;
  }
}

TEST(FollowerKinematics, AnUnevenTableGetsTheLiftErrorOnlyWithANote) {
  LiftTable table = TableOf(5, [](double a) { return 0.001 * a; });
  table.Rows[3].Angle = 16;
  const Follower knife{FollowerKind::Knife, 0};
  const Design design = LiftTableDesign(table, knife, 1, 0);
  const KinematicsReport report = FollowerKinematics(table, knife, 1, 0, design.CheckPoints,
                                                     EveryPointOff(design.CheckPoints, 0.0001), 1);
  EXPECT_FALSE(report.Even);
  EXPECT_NE(report.Note.find("not evenly spaced"), std::string::npos);
  EXPECT_NEAR(report.MaxLiftError, 0.0001, 1e-9);
  EXPECT_EQ(report.MaxAccelDiff, 0);
}

TEST(FollowerKinematics, ACheckNotMadeAtTheDesignPointsIsRefused) {
  const LiftTable table = TableOf(5, [](double) { return 0.0; });
  const Follower knife{FollowerKind::Knife, 0};
  const Design design = LiftTableDesign(table, knife, 1, 0);
  CheckReport check = EveryPointOff(design.CheckPoints, 0);
  check.Points.pop_back();
  EXPECT_THROW(FollowerKinematics(table, knife, 1, 0, design.CheckPoints, check, 1), EJobRefused);
}

// The example tables ground as programs; wheel 2.75 in, factor 1.
struct Ground {
  LiftTable Table;
  Follower Kind;
  Design Drawn;
  CamProfile Profile;
};

Ground GroundExample(const char* file, Follower follower) {
  Ground ground{ReadLiftTable(test::ExampleLines(file)), follower, {}, {}};
  ground.Drawn = LiftTableDesign(ground.Table, follower, 0.75, 285);
  ground.Profile = DesignProfile(ground.Drawn, 1);
  return ground;
}

KinematicsReport KinematicsOf(const Ground& ground, const Listing& program,
                              const ProgramSettings& settings) {
  const CheckReport check = CheckProgram(ground.Profile, 2.75, program, settings, 0.0001, {});
  return FollowerKinematics(ground.Table, ground.Kind, 0.75, 285, ground.Drawn.CheckPoints, check,
                            1);
}

// The largest |a as ground - a of the design|: the facets' ripple.
double Ripple(const KinematicsReport& report) {
  double ripple = 0;
  for (const KinematicsRow& row : report.Rows) {
    ripple = std::max(ripple, std::fabs(row.APredicted - row.ADesign));
  }
  return ripple;
}

TEST(FollowerKinematics, FittedAndFineProgramsOfTheExampleTablesBeatCoarseOnes) {
  struct Case {
    const char* File;
    Follower Kind;
  };
  const Case cases[] = {{"lift-roller.txt", {FollowerKind::Roller, 0.35}},
                        {"lift-flat-tappet.txt", {FollowerKind::Flat, 0}}};
  for (const Case& c : cases) {
    const Ground ground = GroundExample(c.File, c.Kind);
    const Fit fit = FitProgram(ground.Profile, 2.75, 0.0001, '.');
    const KinematicsReport fitted = KinematicsOf(ground, fit.Made, fit.Settings);
    EXPECT_LE(fitted.MaxGrindError, 0.00012) << c.File;

    ProgramSettings coarse;
    coarse.StepDegrees = 1.5;
    coarse.RotationPlaces = 4;
    coarse.YPlaces = 4;
    ProgramSettings fine;
    fine.StepDegrees = 0.25;
    fine.RotationPlaces = 6;
    fine.YPlaces = 6;
    const KinematicsReport rough =
        KinematicsOf(ground, MakeProgram(ground.Profile, 2.75, coarse, '.'), coarse);
    const KinematicsReport smooth =
        KinematicsOf(ground, MakeProgram(ground.Profile, 2.75, fine, '.'), fine);
    EXPECT_GT(rough.MaxLiftError, smooth.MaxLiftError) << c.File;
    EXPECT_GT(rough.MaxGrindError, 2 * smooth.MaxGrindError) << c.File;
    EXPECT_GT(Ripple(rough), 2 * Ripple(smooth)) << c.File;
    std::printf("%s fitted %.7f; coarse %.7f %.7f ripple %.3g; fine %.7f %.7f ripple %.3g\n",
                c.File, fitted.MaxGrindError, rough.MaxLiftError, rough.MaxGrindError,
                Ripple(rough), smooth.MaxLiftError, smooth.MaxGrindError, Ripple(smooth));
  }
}

}  // namespace
}  // namespace lw
