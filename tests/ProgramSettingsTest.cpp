// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ExampleFiles.h"
#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/LiftTable.h"
#include "engine/Outline.h"
#include "jobfile/JobFile.h"
#include "listing/CheckProgram.h"
#include "listing/Fit.h"
#include "listing/Job.h"
#include "listing/Listings.h"
#include "listing/ProgramSettings.h"
#include "tests/TestPaths.h"

namespace lw {
namespace {

using test::ProfileOf;
using test::UniformJob;

// These tests follow a program from its settings to the check of what it grinds. A profile comes
// from an example job, a radius table or a lift table; MakeProgram writes it at a chosen step,
// rotation word and number of places, and FitProgram chooses settings that meet a tolerance. The
// results are then judged a second way: by the printed lines read back, by a run under the other
// decimal separator, by a brute-force sweep of the wheel, or by an envelope sampled at fresh
// angles.
constexpr double Degree = Pi / 180;

// Reads an example file into a job. A wheel handed in replaces the file's own; without either the
// diameter is 5, and a missing factor becomes 1. Stations the file leaves out get an empty text.
CamJob ExampleJob(const std::string& name, const std::string& wheel = "") {
  const JobFile file = ReadJobFile(lw::test::SourceDir() + "/examples/" + name);
  CamJob job;
  job.WheelDiameterText = wheel.empty() ? file.WheelDiameterText.value_or("5") : wheel;
  job.ScaleDownFactorText = file.ScaleDownFactorText.value_or("1");
  for (std::size_t k = 0; k < StationCount; ++k) {
    job.DistanceTexts[k] = file.DistanceTexts[k].value_or("");
  }
  return job;
}

TEST(MakeProgram, WritesTheStepWordAndDecimalsAsted) {
  const CamJob job = UniformJob("1");
  ProgramSettings settings;
  settings.StepDegrees = 0.25;
  settings.Word = RotationAxis::A;
  settings.RotationPlaces = 2;
  settings.YPlaces = 6;
  const Listing program = MakeProgram(ProfileOf(job), 2.5, settings, '.');
  EXPECT_EQ(program.Grinder[0], "A0.00 Y0.000000");
  EXPECT_EQ(program.Grinder[4], "A1.00 Y-0.000213");
  EXPECT_EQ(program.Grinder.back().substr(0, 8), "A360.00 ");
  EXPECT_EQ(program.Spreadsheet.front(), "A0.00\tY0.000000");
  EXPECT_EQ(program.Contacts.size(), 1441u);
  // A = 360 is the sweep's last step, turned half a turn from A = 0 on either side.
  EXPECT_NEAR(program.Corners.back().Rotation - program.Corners.front().Rotation, 2 * Pi, 1e-9);

  // The same settings object goes on, so YPlaces is still 6 here.
  settings.Word = RotationAxis::Z;
  settings.RotationPlaces = 6;
  settings.StepDegrees = 0.05;
  const Listing lobe =
      MakeProgram(ProfileOf(ExampleJob("engine-lobe.lobe", "5.5")), 2.75, settings, '.');
  EXPECT_EQ(lobe.Grinder[1].substr(0, 9), "Z0.000028");  // 0.05 x 0.2 / 360 = 0.0000277...
  EXPECT_EQ(lobe.Contacts.size(), 7201u);
}

// Adds settings to the request that lw::StationRequest builds from a job and a separator.
Request StationRequest(const CamJob& job, char separator, const ProgramSettings& settings) {
  Request request = lw::StationRequest(job, separator);
  request.Settings = settings;
  return request;
}

// The design goes in as numbers already drawn; the wheel and the factor go in as texts, which must
// be written with the separator handed along.
Request DesignRequest(const char* wheel, const char* factor, char separator, const Design& drawn,
                      const ProgramSettings& settings) {
  Request request;
  request.Source = drawn;
  request.WheelText = wheel;
  request.FactorText = factor;
  request.Settings = settings;
  request.Separator = separator;
  return request;
}

// A job's texts with a decimal comma for the point.
CamJob WithCommas(CamJob job) {
  auto swap = [](std::string& text) { std::replace(text.begin(), text.end(), '.', ','); };
  swap(job.WheelDiameterText);
  swap(job.ScaleDownFactorText);
  for (std::string& text : job.DistanceTexts) swap(text);
  return job;
}

// Requests at other settings, of a station job and of a design, handed one separator while the
// process-wide one is the other: the texts read and the lines written with the one handed.
TEST(Run, AProgramAtOtherSettingsIsWrittenWithTheSeparatorItIsHanded) {
  ProgramSettings settings;
  settings.StepDegrees = 0.5;
  settings.RotationPlaces = 5;
  settings.YPlaces = 5;
  const CamJob job = ExampleJob("engine-lobe.lobe", "5.5");
  std::vector<std::string> rows{"Angle\tRadius"};
  // Radii step from 1.0 to 1.6 and start again, so row 8 reads 8.0 and 1.1. Both columns carry a
  // decimal point, which makes the table depend on the separator in force when it is read.
  for (int i = 0; i < 360; ++i)
    rows.push_back(std::to_string(i) + ".0\t1." + std::to_string(i % 7));
  RequestResult station;
  RequestResult design;
  Design drawn;
  {
    // The references are made while the process-wide separator and the one handed agree. The scope
    // ends before the loop sets the opposite one. The table is read in here as well, since
    // ReadRadiusTable is handed no separator.
    const test::SeparatorScope point('.');
    drawn = RadiusTableDesign(ReadRadiusTable(rows));
    // Run is qualified because inside a TEST body the plain name finds the member
    // testing::Test::Run.
    station = lw::Run(StationRequest(job, '.', settings));
    design = lw::Run(DesignRequest("5.5", "1.5", '.', drawn, settings));
  }
  // Two empty programs would compare equal below, so the references must have lines.
  ASSERT_GT(station.Grinder.size(), 100U);
  ASSERT_GT(design.Grinder.size(), 100U);
  for (const char handed : {',', '.'}) {
    // The process-wide separator is the wrong one on purpose: a number read or written with it
    // instead of the handed one shows up as a failure or a differing line.
    const test::SeparatorScope other(handed == ',' ? '.' : ',');
    const char* wheel = handed == ',' ? "5,5" : "5.5";
    const char* factor = handed == ',' ? "1,5" : "1.5";
    const struct Case {
      const char* Name;
      RequestResult Made;
      const RequestResult& Reference;
    } cases[] = {
        {"station job",
         lw::Run(StationRequest(handed == ',' ? WithCommas(job) : job, handed, settings)), station},
        {"design", lw::Run(DesignRequest(wheel, factor, handed, drawn, settings)), design},
    };
    for (const Case& c : cases) {
      ASSERT_EQ(c.Made.Grinder.size(), c.Reference.Grinder.size()) << c.Name << handed;
      for (std::size_t i = 0; i < c.Made.Grinder.size(); ++i) {
        std::string line = c.Made.Grinder[i];
        // Looked for before the commas are replaced, because afterwards a line written with the
        // wrong separator would look the same.
        EXPECT_EQ(line.find(handed == ',' ? '.' : ','), std::string::npos) << c.Name << " " << line;
        std::replace(line.begin(), line.end(), ',', '.');
        EXPECT_EQ(line, c.Reference.Grinder[i]) << c.Name << " line " << i;
      }
      // Exact equality is meant: the separator may change the text but not one bit of the numbers
      // behind it.
      EXPECT_EQ(c.Made.Check.MaxLeft, c.Reference.Check.MaxLeft) << c.Name << handed;
      EXPECT_EQ(c.Made.Check.MaxOvercut, c.Reference.Check.MaxOvercut) << c.Name << handed;
    }
  }
}

// A program's printed lines, checked again as an edited listing is, read as the words say: the
// same path as the program's own corners, whichever word turns the cam and whatever the unit.
TEST(CheckGround, ReadsAProgramAtOtherSettingsAsItsCornersSay) {
  const CamProfile profile = ProfileOf(ExampleJob("engine-lobe.lobe", "5.5"));
  struct Case {
    RotationAxis Word;
    LengthUnit Unit;
  };
  for (const Case c :
       {Case{RotationAxis::Z, LengthUnit::Inch}, Case{RotationAxis::A, LengthUnit::Inch},
        Case{RotationAxis::Z, LengthUnit::Millimetre}}) {
    const RotationAxis word = c.Word;
    ProgramSettings settings;
    settings.Unit = c.Unit;
    settings.StepDegrees = 0.5;
    settings.Word = word;
    settings.RotationPlaces = 5;
    settings.YPlaces = 5;
    // 2.75 is the wheel's radius, half of the 5.5 diameter the job was read with.
    const Listing program = MakeProgram(profile, 2.75, settings, '.');
    const CheckReport made = CheckProgram(profile, 2.75, program, settings, DefaultTolerance, {});
    // CheckListing gets the printed lines and the unit but not the word, which it has to take from
    // the lines themselves. The program's MaxHeight is handed over as well.
    const CheckReport read =
        CheckListing(profile, 2.75, program.MaxHeight, program.Grinder, DefaultTolerance, c.Unit);
    // No tolerance is allowed, so the printed lines and the corners must lead to the same path bit
    // for bit.
    EXPECT_EQ(read.MaxLeft, made.MaxLeft) << WordText(word);
    EXPECT_EQ(read.MaxOvercut, made.MaxOvercut) << WordText(word);
    EXPECT_EQ(read.OutOfTolerance, made.OutOfTolerance) << WordText(word);
  }
}

TEST(ProgramSettings, RefuseWhatCannotBeAStep) {
  EXPECT_EQ(ReadStepDegrees("0.1"), 0.1);
  EXPECT_EQ(ReadStepDegrees(" 10 "), 10);
  // Both ends of the turn count: 360 / 0.1 + 1 = 3601.
  EXPECT_EQ((ProgramSettings{0.1}).StepCount(), 3601);
  EXPECT_EQ((ProgramSettings{0.01}).StepCount(), 36001);
  // 0.7 does not go into 360 a whole number of times. 20 does, but is refused where 10 is taken.
  for (const char* step : {"0.7", "20", "0.001", "0", "-1.5", "x", ""}) {
    EXPECT_THROW(ReadStepDegrees(step), EJobRefused) << step;
  }
  EXPECT_EQ(ReadRotationWord("a"), RotationAxis::A);
  EXPECT_THROW(ReadRotationWord("B"), EJobRefused);
  // 9 is the largest number of places taken here, as 10 is refused; a fraction such as 2.5 is
  // refused too.
  EXPECT_EQ(ReadPlaces("9", "Y"), 9);
  for (const char* places : {"10", "-1", "2.5", "y"}) {
    EXPECT_THROW(ReadPlaces(places, "Y"), EJobRefused) << places;
  }
}

// The ground radius along the ray through p found the slow way: the wheel put at every
// hundredth of each program line's feed.
double BruteForceGround(const Listing& program, double wheelRadius, ProfilePoint p) {
  const double r = std::hypot(p.x, p.y);
  // Starts at infinity, which is also what comes back if the wheel never crosses the ray. Of the
  // crossings found the nearest to the centre counts, as metal once removed stays removed.
  double best = INFINITY;
  for (std::size_t k = 1; k < program.Corners.size(); ++k) {
    const WheelCorner& a = program.Corners[k - 1];
    const WheelCorner& b = program.Corners[k];
    // Cuts the line into pieces of at most 0.002 degrees; a line turning 0.05 degrees gets about
    // 26. The added 1 keeps the division below from being by zero when a line does not turn at
    // all.
    const int parts = 1 + static_cast<int>(std::fabs(b.Rotation - a.Rotation) / (0.002 * Degree));
    for (int j = 0; j <= parts; ++j) {
      const double s = static_cast<double>(j) / parts;
      // Rotation and height share the fraction s, so both move linearly from one corner to the
      // next, and j running up to parts includes both ends.
      const double rho = a.Rotation + (b.Rotation - a.Rotation) * s;
      const double h = a.Height + (b.Height - a.Height) * s;
      // The wheel centre in the cam's frame, and where the ray enters its disc.
      const double cx = h * std::cos(HalfPi - rho);
      const double cy = h * std::sin(HalfPi - rho);
      // The dot and cross products with the ray's unit vector split the wheel centre into its
      // distance along the ray and its distance to the side. They divide by r, so p must not be
      // the cam's centre.
      const double along = (cx * p.x + cy * p.y) / r;
      const double across = (cx * p.y - cy * p.x) / r;
      // The first test drops a wheel on the far side of the cam, the second one whose disc the ray
      // misses.
      if (along > 0 && std::fabs(across) <= wheelRadius) {
        // The near side of the disc: with the centre 3.5 along the ray, 0 to the side and a wheel
        // radius of 2.5, the surface is left at 1.
        best = std::min(best, along - std::sqrt(wheelRadius * wheelRadius - across * across));
      }
    }
  }
  // Positive where metal is left standing outside p, negative where the wheel cut below it.
  return best - r;
}

TEST(FitProgram, ACircleGivenAsARadiusTableIsFittedWithinTheTolerance) {
  std::vector<std::string> rows{"Angle\tRadius"};
  // Rows half a degree apart keep the polygon close to the circle: a chord sinks at most 1 - cos
  // 0.25 degrees, about 0.0000095 in, well inside the tolerance.
  for (int i = 0; i < 720; ++i) rows.push_back(std::to_string(i * 0.5) + "\t1");
  const CamProfile profile = DesignProfile(RadiusTableDesign(ReadRadiusTable(rows)), 1);
  const Fit fit = FitProgram(profile, 2.5, 0.0001, '.');
  EXPECT_LE(fit.Figures.MaxLeft, 0.0001);
  EXPECT_LE(fit.Figures.MaxOvercut, 0.0001);
  EXPECT_TRUE(fit.Report.Concave.empty());
  // With 4 places, rounding alone could move a height by 0.00005 in, half the tolerance.
  EXPECT_GE(fit.Settings.YPlaces, 5);
  // The figures hold from first principles at points between the design's own.
  for (const double a : {3.3, 91.7, 200.1, 333.3}) {
    const double deviation = BruteForceGround(fit.Made, 2.5, StationPoint(a, 1));
    EXPECT_LE(std::fabs(deviation), 0.0001 + 2e-6) << a;
  }
}

TEST(FitProgram, TheExampleLiftTablesAsDesignsAreFittedWithinTheirEnvelopes) {
  struct Case {
    const char* File;
    Follower Kind;
  };
  const Case cases[] = {{"lift-roller.txt", {FollowerKind::Roller, 0.35}},
                        {"lift-flat-tappet.txt", {FollowerKind::Flat, 0}}};
  for (const Case& c : cases) {
    const LiftTable table = ReadLiftTable(test::ExampleLines(c.File));
    // The profile is made at factor 1, so the envelope radii computed further down compare with it
    // unscaled.
    const CamProfile profile = DesignProfile(LiftTableDesign(table, c.Kind, 0.75, 285), 1);
    const Fit fit = FitProgram(profile, 2.75, 0.0001, '.');
    EXPECT_LE(fit.Figures.MaxLeft, 0.0001) << c.File;
    EXPECT_LE(fit.Figures.MaxOvercut, 0.0001) << c.File;
    // The rows' kinks may leave a few hundred-thousandths there: short runs, reported.
    for (const ConcaveStretch& stretch : fit.Report.Concave) {
      EXPECT_LT(stretch.ToDegrees - stretch.FromDegrees, 0.5) << c.File;
    }
    // The envelope sampled afresh, off the outline's own angles.
    std::vector<double> degrees;
    for (double a = 0.0123; a < 360; a += 0.0713) degrees.push_back(a);
    const std::vector<double> radii = EnvelopeRadii(table, c.Kind, 0.75, 285, degrees);
    // A copy, so that the largest radius and the phase stay those the program was made from; just
    // the points it is measured against are exchanged.
    CamProfile fresh = profile;
    fresh.DesignPoints.clear();
    for (std::size_t k = 0; k < degrees.size(); ++k) {
      fresh.DesignPoints.push_back(StationPoint(degrees[k], radii[k]));
    }
    const CheckReport report = CheckProgram(fresh, 2.75, fit.Made, fit.Settings, 0.0001, {});
    EXPECT_LE(report.MaxLeft, 0.0001) << c.File;
    EXPECT_LE(report.MaxOvercut, 0.0001) << c.File;
    // Counted apart from the two maxima: each fresh point must actually have been reached by the
    // wheel.
    EXPECT_EQ(report.NeverGround, 0) << c.File;
  }
}

TEST(FitProgram, AHollowNarrowerThanTheWheelIsRefusedNamingTheStretch) {
  // A circle of one inch with a V-shaped hollow 0.1 in deep between 30 and 40 degrees.
  std::vector<std::string> rows;
  for (int i = 0; i < 360; ++i) {
    // At 35 degrees the radius is 0.9 and at 31 it is 1 - 0.1 x (1 - 4 / 5) = 0.98. The rows at 30
    // and 40 stay at 1 and form the rims.
    const double radius = i > 30 && i < 40 ? 1 - 0.1 * (1 - std::fabs(i - 35) / 5.0) : 1;
    rows.push_back(std::to_string(i) + "\t" + std::to_string(radius));
  }
  const CamProfile profile = DesignProfile(RadiusTableDesign(ReadRadiusTable(rows)), 1);
  try {
    FitProgram(profile, 2.5, 0.0001, '.');
    ADD_FAILURE() << "fitted";
  } catch (const EJobRefused& refusal) {
    const std::string message = refusal.what();
    EXPECT_EQ(message.rfind("No step reaches 0.000100 in: at 0.05 degrees", 0), 0u) << message;
    // The text stops after the first digit of the angle, so a stretch starting anywhere in the
    // thirties matches.
    EXPECT_NE(message.find("the wheel cannot follow the concave flank from 3"), std::string::npos)
        << message;
  }
  // The hollow's concave corners, and nothing else.
  const std::vector<ConcaveStretch> stretches = DesignStretches(profile, 2.5, 0.0001);
  // The loop below would pass without checking anything on an empty list.
  ASSERT_FALSE(stretches.empty());
  for (const ConcaveStretch& stretch : stretches) {
    EXPECT_GE(stretch.FromDegrees, 30);
    EXPECT_LE(stretch.ToDegrees, 40);
  }
}

}  // namespace
}  // namespace lw
