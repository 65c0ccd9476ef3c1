// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Measured.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/Kinematics.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

// A lobe of 0.3 in over 150 degrees centred on 180, zero elsewhere: the square of a cosine rise
// and fall, so that its acceleration is continuous, as a cam's is.
double Lobe(double degrees) {
  const double d = WrapDegrees(degrees) - 180;
  const double c = (1 + std::cos(d * Pi / 75)) / 2;
  return std::fabs(d) >= 75 ? 0 : 0.3 * c * c;
}

// Checker rows every `step` degrees from `from`: the lobe seen with its zero at table angle
// `zero`, read `offset` higher, with noise of up to `noise` (seeded).
std::vector<std::string> CheckerLines(double step, double from, double zero, double offset,
                                      double noise, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> spread(-noise, noise);
  std::vector<std::string> lines = {"Angle\tLift"};
  const int rows = static_cast<int>(std::lround(360 / step));
  for (int i = 0; i < rows; ++i) {
    const double angle = from + i * step;
    const double lift = Lobe(angle + zero) + offset + (noise > 0 ? spread(random) : 0);
    lines.push_back(FormatFixed(angle, 4) + "\t" + FormatFixed(lift, 8));
  }
  return lines;
}

// The lobe's design rows every `step` degrees.
DesignRows LobeRows(double step) {
  DesignRows rows;
  const int n = static_cast<int>(std::lround(360 / step));
  for (int i = 0; i < n; ++i) {
    rows.Angles.push_back(i * step);
    rows.Values.push_back(Lobe(i * step));
    rows.Order.push_back(static_cast<std::size_t>(i));
  }
  return rows;
}

// The largest |second difference| over the step squared between two even periodic series.
double AccelerationRipple(const std::vector<double>& a, const std::vector<double>& b, double step) {
  const std::size_t n = a.size();
  double ripple = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t before = (i + n - 1) % n;
    const std::size_t after = (i + 1) % n;
    const double da = a[after] - 2 * a[i] + a[before];
    const double db = b[after] - 2 * b[i] + b[before];
    ripple = std::max(ripple, std::fabs(da - db) / (step * step));
  }
  return ripple;
}

TEST(Measured, AlignmentFindsTheCheckersZeroAndLiftZero) {
  struct Case {
    double Step, From, Zero, Offset;
  };
  // Even and odd steps, a checker counting from -180 or from 90, zeros anywhere in the turn.
  const Case cases[] = {{0.5, 0, 37.25, 0.012},
                        {1, -180, 291.4567, -0.3},
                        {0.5, 90, 359.995, 0},
                        {10, 0, 123.456, 0.05}};
  for (const Case c : cases) {
    const MeasuredTable table =
        ReadMeasuredTable(CheckerLines(c.Step, c.From, c.Zero, c.Offset, 0), "lift");
    const Alignment found = AlignMeasured(table, LobeRows(1));
    // The checker's angle 0 lies at table angle `zero`.
    const double miss = std::fabs(WrapDegrees(found.ZeroDegrees - c.Zero + 180) - 180);
    EXPECT_LT(miss, c.Step > 1 ? 0.05 : 0.01) << c.Zero;
    EXPECT_NEAR(found.Offset, c.Offset, c.Step > 1 ? 1e-4 : 1e-6) << c.Zero;
  }
}

TEST(Measured, PeriodicCurveIsExactForAQuadraticAcrossUnevenRows) {
  // Between rows around the turn, a parabola in the angle from the first row stays a parabola.
  const std::vector<double> angles = {10, 11, 13, 16, 20, 25, 31, 38, 46, 55};
  auto f = [](double x) { return 0.5 + 0.01 * (x - 30) + 0.0003 * (x - 30) * (x - 30); };
  std::vector<double> values(angles.size());
  std::transform(angles.begin(), angles.end(), values.begin(), f);
  const PeriodicCurve curve(angles, values);
  // Away from the turn's wrap, where the parabola is no periodic curve.
  for (double x = 11.1; x < 46; x += 0.7) EXPECT_NEAR(curve.At(x), f(x), 1e-12) << x;
  EXPECT_NEAR(curve.At(13.5 + 360), f(13.5), 1e-12);
}

TEST(Measured, RefusesATableItCannotTrustNamingTheRowOrFigure) {
  std::vector<std::string> short35 = CheckerLines(10, 0, 0, 0, 0);
  short35.pop_back();
  std::vector<std::string> word = CheckerLines(1, 0, 0, 0, 0);
  word[41] = "40\t0.00x";
  // A checker drifting 0.01 in over the turn.
  std::vector<std::string> open = {"deg\tin"};
  for (int i = 0; i < 720; ++i) {
    open.push_back(FormatFixed(i * 0.5, 1) + "\t" + FormatFixed(Lobe(i * 0.5) + 0.01 * i / 719, 8));
  }
  std::vector<std::string> closed = CheckerLines(0.5, 0, 0, 0, 0);
  closed.emplace_back("360\t0.01");
  std::vector<std::string> back = CheckerLines(1, 0, 0, 0, 0);
  back[11] = "5\t0";
  struct Case {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Message;
  };
  const Case cases[] = {
      {"35 rows", short35,
       "The measured table has 35 rows; at least 36 are needed (one every 10 degrees)."},
      {"a lift that is no number", word,
       "Row 42 of the measured table: the lift '0.00x' is not a number."},
      {"not periodic: first and last 0.01 in apart", open,
       "The measured lift is not one closed turn: its last row (row 721, 359.5 degrees, 0.010000 "
       "in) and its first (row 2, 0 degrees, 0.000000 in) are 0.010000 in apart, far more than "
       "neighbouring rows are."},
      {"a turn inclusive whose ends differ", closed,
       "The measured lift is not one closed turn: its last row (row 722, 360 degrees, 0.010000 "
       "in) and its first (row 2, 0 degrees, 0.000000 in) are 0.010000 in apart, though a turn "
       "apart they are one point."},
      {"an angle going back", back,
       "Row 12 of the measured table: its angle 5 is not past the row before's (row 11, 9 "
       "degrees); a checker's rows run in increasing angle."},
  };
  for (const Case& c : cases) {
    try {
      ReadMeasuredTable(c.Lines, "lift");
      ADD_FAILURE() << c.Name << ": read";
    } catch (const EJobRefused& refusal) {
      EXPECT_EQ(std::string(refusal.what()), c.Message) << c.Name;
    }
  }
  // The noise of a real checker does not make a table open, nor does a whole turn that closes.
  EXPECT_NO_THROW(ReadMeasuredTable(CheckerLines(0.5, 0, 0, 0, 0.00005), "lift"));
  std::vector<std::string> whole = CheckerLines(0.5, 0, 0, 0, 0);
  whole.emplace_back("360\t0.00002");
  EXPECT_EQ(ReadMeasuredTable(whole, "lift").Rows.size(), 720u);
}

TEST(Measured, ATableOfAnotherFollowerIsRefusedNamingItsError) {
  // The cam a roller of 0.35 makes of the lobe, read by a roller of 1 inch.
  LiftTable table;
  for (int i = 0; i < 360; ++i) table.Rows.push_back({double(i), Lobe(i), std::size_t(i + 1)});
  const Follower small{FollowerKind::Roller, 0.35};
  const Follower large{FollowerKind::Roller, 1};
  const Design cam = LiftTableDesign(table, small, 0.75, 0);
  std::vector<std::string> lines;
  for (int i = 0; i < 720; ++i) {
    const double lift = FollowerDistance(cam.CheckPoints, large, i * 0.5) - 0.75 - 1;
    lines.push_back(FormatFixed(i * 0.5, 1) + "\t" + FormatFixed(lift, 8));
  }
  try {
    CompareMeasured(ReadMeasuredTable(lines, "lift"), LobeRows(1));
    ADD_FAILURE() << "compared";
  } catch (const EJobRefused& refusal) {
    const std::string message = refusal.what();
    EXPECT_EQ(message.rfind("The measured table lies 0.0", 0), 0u) << message;
    EXPECT_NE(message.find("more than 0.010000 in: it is of another cam, or of another follower"),
              std::string::npos)
        << message;
  }
}

TEST(Measured, SmoothingWithinATolerancePutsTheNoiseOutOfTheAcceleration) {
  struct Case {
    double Step, Noise, Tolerance;
  };
  for (const Case c : {Case{0.5, 0.00005, 0.0001}, Case{1, 0.00005, 0.0001}}) {
    const MeasuredTable table = ReadMeasuredTable(CheckerLines(c.Step, 0, 0, 0, c.Noise), "lift");
    std::vector<double> angles;
    std::vector<double> raw;
    std::vector<double> clean;
    for (const MeasuredRow& row : table.Rows) {
      angles.push_back(row.Angle);
      raw.push_back(row.Value);
      clean.push_back(Lobe(row.Angle));
    }
    const SmoothedTable smooth = SmoothWithin(angles, raw, c.Tolerance, 8);
    double furthest = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      furthest = std::max(furthest, std::fabs(smooth.Values[i] - raw[i]));
      EXPECT_NEAR(smooth.Values[i], std::round(smooth.Values[i] * 1e8) / 1e8, 1e-15);
    }
    EXPECT_LE(furthest, c.Tolerance);
    EXPECT_EQ(furthest, smooth.MaxDeviation);
    const double before = AccelerationRipple(raw, clean, c.Step);
    const double after = AccelerationRipple(smooth.Values, clean, c.Step);
    EXPECT_LE(after, before / 5) << c.Step << ": " << before << " to " << after;
  }
}

TEST(Measured, SmoothingKeepsASlowWaveAndTakesOutARowToRowRipple) {
  // On even and uneven rows alike: a wave of 90 degrees' period passes, one of 2 rows does not.
  for (const bool even : {true, false}) {
    std::vector<double> angles;
    for (double a = 0; a < 360; a += even ? 1 : (std::fmod(a, 3) < 1 ? 0.5 : 1.5)) {
      angles.push_back(a);
    }
    std::vector<double> slow;
    std::vector<double> noisy;
    for (std::size_t i = 0; i < angles.size(); ++i) {
      slow.push_back(0.0003 * std::sin(angles[i] * Pi / 45));
      noisy.push_back(slow.back() + (i % 2 == 0 ? 0.00002 : -0.00002));
    }
    const std::vector<double> smooth = SmoothPeriodic(angles, noisy, ErrorCutoffDegrees);
    for (std::size_t i = 0; i < angles.size(); ++i) {
      EXPECT_NEAR(smooth[i], slow[i], 0.000012) << angles[i] << (even ? " even" : " uneven");
    }
  }
}

TEST(Measured, TheCheckersNoiseStaysOutOfTheSmoothedErrorsAcceleration) {
  // The lobe itself read with noise of up to 0.00002 in: its error is the noise alone, which the
  // correction must not grind into the cam's acceleration (in/deg², on 1-degree design rows): some
  // 0.00007 raw, under 0.000002 smoothed.
  for (const unsigned seed : {1u, 2u, 3u}) {
    const MeasuredReport report = CompareMeasured(
        ReadMeasuredTable(CheckerLines(0.5, 0, 0, 0, 0.00002, seed), "lift"), LobeRows(1));
    std::vector<double> raw;
    std::vector<double> smooth;
    for (const MeasuredErrorRow& row : report.Rows) {
      raw.push_back(row.Error);
      smooth.push_back(row.Smoothed);
    }
    const std::vector<double> none(raw.size(), 0);
    const double before = AccelerationRipple(raw, none, 1);
    const double after = AccelerationRipple(smooth, none, 1);
    EXPECT_LE(after, 0.000005) << seed;
    EXPECT_LE(after, before / 5) << seed;
  }
}

}  // namespace
}  // namespace lw
