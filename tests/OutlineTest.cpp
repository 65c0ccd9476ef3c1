// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Errors.h"
#include "engine/Outline.h"

namespace lw {
namespace {

// The tests here turn pasted table text into a design and the design into a cam profile, checking
// each stage by geometry that can be worked by hand. Rows are read into a RadiusTable,
// RadiusTableDesign joins them into a polygon, and DesignProfile divides that by the scale factor
// and fills in its edges. LiftTableDesign is fed rows built in code. Angles run clockwise from the
// top, so 0 degrees is +y and 90 degrees is +x.
constexpr double Degree = Pi / 180;

RadiusTable Table(const std::vector<std::string>& lines) {
  return ReadRadiusTable(lines);
}

TEST(ReadRadiusTable, TakesRowsInAnyOrderModuloATurnAfterAHeading) {
  // 370 becomes 10 and -90 becomes 270, and the rows come out sorted by that reduced angle. The
  // empty line is skipped, quotes and blanks around a radius are dropped, and a third field is
  // ignored.
  const RadiusTable table =
      Table({"Angle\tRadius", "370\t1.5", "-90\t 2 ", "", "180\t\"1\"\tnote"});
  ASSERT_EQ(table.Rows.size(), 3u);
  EXPECT_EQ(table.Rows[0].Angle, 10);
  EXPECT_EQ(table.Rows[0].Radius, 1.5);
  // Row counts pasted lines from 1 with the heading included, so the row at 370 is number 2.
  EXPECT_EQ(table.Rows[0].Row, 2u);
  EXPECT_EQ(table.Rows[1].Angle, 180);
  EXPECT_EQ(table.Rows[2].Angle, 270);
  EXPECT_EQ(table.Rows[2].Radius, 2);
}

TEST(ReadRadiusTable, RefusesWithTheRowNamed) {
  struct Case {
    std::vector<std::string> Lines;
    const char* Message;
  };
  std::vector<std::string> tooMany;
  // 36001 rows, one over the limit. The last is at 360 degrees, which is 0 again, yet the message
  // expected is the one about the count.
  for (int i = 0; i <= 36000; ++i) tooMany.push_back(std::to_string(i * 0.01) + "\t1");
  const Case cases[] = {
      {{"0\t1", "90\tx", "180\t1"}, "Row 2 of the radius table: the radius 'x' is not a number."},
      {{"0\t1", "90\t1", "180\t-0.5"},
       "Row 3 of the radius table: the radius must not be negative."},
      {{"10\t1", "90\t1", "180\t1", "370\t1"},
       "Rows 1 and 4 of the radius table are both at 10 degrees."},
      {{"Angle\tRadius", "0\t1", "90\t1"}, "The radius table has 2 rows; at least 3 are needed."},
      {tooMany, "The radius table has more than 36000 rows; at most that many can be read."},
  };
  for (const Case& c : cases) {
    try {
      Table(c.Lines);
      ADD_FAILURE() << c.Message;
    } catch (const EJobRefused& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(RadiusTableDesign, IsThePolygonThroughTheRowsMeasuredAlongEveryEdge) {
  const Design design = RadiusTableDesign(Table({"0\t1", "90\t1", "180\t1", "270\t1"}));
  ASSERT_EQ(design.Corners.size(), 4u);
  EXPECT_NEAR(design.Corners[1].x, 1, 1e-12);  // 90 degrees: to the right
  EXPECT_NEAR(design.Corners[1].y, 0, 1e-11);
  // Each side of the square is sqrt 2 long: 2829 pieces of at most 0.0005 in.
  ASSERT_EQ(design.CheckPoints.size(), 4u * 2829);
  for (std::size_t i = 1; i < design.CheckPoints.size(); ++i) {
    const ProfilePoint a = design.CheckPoints[i - 1];
    const ProfilePoint b = design.CheckPoints[i];
    EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), EdgeCheckSpacing);
    // |x| + |y| = 1 describes the square whose corners lie at distance 1 on the axes.
    EXPECT_NEAR(std::fabs(b.x) + std::fabs(b.y), 1, 1e-11);  // on the square
  }
}

TEST(DesignProfile, FillsEachEdgeAt200PointsPerInchAndScales) {
  const Design design = RadiusTableDesign(Table({"0\t1", "90\t1", "180\t1", "270\t1"}));
  const CamProfile profile = DesignProfile(design, 2);
  // trunc(sqrt 2 x 200) = 282 pieces per side, whatever the factor.
  ASSERT_EQ(profile.Points.size(), 4u * 282);
  EXPECT_NEAR(profile.Points[0].y, 0.5, 1e-12);
  // Index 282 opens the second side: the corner at 90 degrees, at radius 1 / 2.
  EXPECT_NEAR(profile.Points[282].x, 0.5, 1e-12);
  EXPECT_NEAR(profile.MaxRadius, 0.5, 1e-12);
  EXPECT_TRUE(profile.StationPoints.empty());
  ASSERT_EQ(profile.DesignPoints.size(), design.CheckPoints.size());
  EXPECT_NEAR(profile.DesignPoints[5].x, design.CheckPoints[5].x / 2, 1e-15);
}

TEST(DesignProfile, PhaseIsTheLargestRadiusAtTheSmallestStationAngle) {
  struct Case {
    std::vector<std::string> Lines;
    double PhaseDegrees;
  };
  // The second case ties 300 and 30 degrees at 1.5; 30 wins although its row comes later.
  const Case cases[] = {
      {{"0\t1", "120\t1", "200\t2", "300\t1"}, -200},
      {{"0\t1", "300\t1.5", "30\t1.5", "180\t1"}, -30},
      {{"10\t1", "100\t1", "350\t1.25", "200\t1"}, -350},
  };
  for (const Case& c : cases) {
    const CamProfile profile = DesignProfile(RadiusTableDesign(Table(c.Lines)), 1);
    // The remainder brings the difference to within half a turn of 0, so -350 and 10 degrees count
    // as the same phase.
    const double phase = std::remainder(profile.PhaseOffset - c.PhaseDegrees * Degree, 2 * Pi);
    EXPECT_NEAR(phase, 0, 1e-9) << c.PhaseDegrees;
  }
}

TEST(DesignProfile, RefusesAnOutlineTooLargeToGrind) {
  EXPECT_THROW(RadiusTableDesign(Table({"0\t1000", "120\t1000", "240\t1000"})), EJobRefused);
}

TEST(LiftTableDesign, TakesTheEnvelopeAtAFineStepAndAtEveryRow) {
  LiftTable table;
  for (int a = 0; a < 360; a += 4) {
    const double lift = 0.25 * std::max(0.0, std::cos((a - 180) * Degree * 2));
    // The 0.01 puts each row midway between two fine steps of 360 / 18000 = 0.02 degrees, so no
    // row coincides with a step and the counts simply add up.
    table.Rows.push_back({a + 0.01, lift, static_cast<std::size_t>(a / 4 + 1)});
  }
  const Design design = LiftTableDesign(table, {FollowerKind::Knife, 0}, 1, 0);
  ASSERT_EQ(design.Corners.size(), 18000u + 90);
  EXPECT_EQ(design.CheckPoints, design.Corners);
  // A knife's surface is base + lift, the lift linear between rows.
  for (std::size_t k = 0; k < table.Rows.size(); ++k) {
    const ProfilePoint expected = StationPoint(table.Rows[k].Angle, 1 + table.Rows[k].Lift);
    const auto found = std::find(design.Corners.begin(), design.Corners.end(), expected);
    EXPECT_NE(found, design.Corners.end()) << k;
  }
  // At 180 degrees, linear between the rows at 176.01 and 180.01.
  const double before = table.Rows[44].Lift;
  const double lift = before + (table.Rows[45].Lift - before) * (3.99 / 4);
  // 180 / 0.02 = 9000 fine steps and the 45 rows from 0.01 to 176.01 come before this corner.
  EXPECT_NEAR(design.Corners[9000 + 45].y, -(1 + lift), 1e-12);
}

}  // namespace
}  // namespace lw
