// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "listing/Fit.h"
#include "listing/Job.h"
#include "listing/Listings.h"
#include "listing/MakeProgram.h"
#include "listing/ProgramSettings.h"
#include "tests/TestPaths.h"

namespace lw {
namespace {

// The words of a sweep at the default settings whose steps' heights are given by their 8-decimal
// keys, `h` the largest: Z 0 to 0.2 per turn, Y the key less h, to 4 decimals with `separator`.
std::vector<StepWords> KeySteps(const std::vector<std::string>& keys, double h,
                                char separator = '.') {
  // The keys are read with a point and `separator` shapes just the words written, so one set of
  // keys serves both the point and the comma cases. With 240 steps to the turn, step k stands at Z
  // k/1200: step 1 prints as 0.0008 and step 2 as 0.0017.
  std::vector<StepWords> steps;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const double a = SweepAngleStep * static_cast<double>(k);
    // Each height goes through its key's text, so a case says exactly which heights are equal
    // rather than leaving it to the rounding of a computed number.
    const double height = StoreDouble(ReadNumber(keys[k], '.').value());
    steps.push_back({FormatFixed(RotationWord(a), ListingPlaces, separator),
                     FormatFixed(height - h, ListingPlaces, separator)});
  }
  return steps;
}

// Expands (count, key) pairs into one key per step, in order. The counts of a case must add up to
// 241, the steps of a full turn with both ends, or its last line would not stand at Z0.2000.
std::vector<std::string> Keys(std::initializer_list<std::pair<int, std::string>> runs) {
  std::vector<std::string> keys;
  for (const auto& [count, key] : runs) keys.insert(keys.end(), count, key);
  return keys;
}

// `h` has to be the largest of the keys, which puts that height at Y0.0000 and the lower ones at
// negative Y. `grinder` holds the lines expected after compaction.
struct ListingCase {
  std::string name;
  std::vector<std::string> keys;
  double h;
  std::vector<std::string> grinder;
};

// Steps that print the same Y form a run, and a run keeps its first and last line. In "six lines"
// the three steps at 1.99 are steps 1 to 3: Z0.0008 and Z0.0025 stay and Z0.0017 between them
// goes, while the single step at 1.98 keeps its one line. Equality is judged on the printed words:
// 1.99996 less 2 is -0.00004, which rounds to a zero that must carry no minus sign, or it would
// split the run around it.
TEST(ListingLines, CompactsRunsOfEqualHeight) {
  const ListingCase cases[] = {
      {"all equal", Keys({{241, "1.50000000"}}), 1.5, {"Z0.0000 Y0.0000", "Z0.2000 Y0.0000"}},
      {"six lines",
       Keys({{1, "2.00000000"}, {3, "1.99000000"}, {1, "1.98000000"}, {236, "2.00000000"}}),
       2,
       {"Z0.0000 Y0.0000", "Z0.0008 Y-0.0100", "Z0.0025 Y-0.0100", "Z0.0033 Y-0.0200",
        "Z0.0042 Y0.0000", "Z0.2000 Y0.0000"}},
      {"negative zero joins the run",
       Keys({{1, "2.00000000"}, {1, "1.99996000"}, {1, "2.00000000"}, {238, "1.99000000"}}),
       2,
       {"Z0.0000 Y0.0000", "Z0.0017 Y0.0000", "Z0.0025 Y-0.0100", "Z0.2000 Y-0.0100"}},
      {"run of exactly two",
       Keys({{2, "1.00000000"}, {239, "0.50000000"}}),
       1,
       {"Z0.0000 Y0.0000", "Z0.0008 Y0.0000", "Z0.0017 Y-0.5000", "Z0.2000 Y-0.5000"}},
      {"differences beyond the 4th decimal",
       Keys({{1, "1.00001000"}, {1, "1.00002000"}, {239, "1.00003000"}}),
       1.00003,
       {"Z0.0000 Y0.0000", "Z0.2000 Y0.0000"}},
  };
  for (const ListingCase& c : cases) {
    const ListingTexts listings = ListingLines('Z', KeySteps(c.keys, c.h), '.');
    EXPECT_EQ(listings.Grinder, c.grinder) << c.name;
    // The loop below indexes all three lists by the grinder's line number, so a difference in
    // length has to end the test here.
    ASSERT_EQ(listings.Spreadsheet.size(), listings.Grinder.size()) << c.name;
    ASSERT_EQ(listings.Printed.size(), listings.Grinder.size()) << c.name;
    for (std::size_t i = 0; i < listings.Grinder.size(); ++i) {
      std::string tabbed = listings.Grinder[i];
      // The blank between the two words is the one character in which a spreadsheet line differs
      // from its grinder line.
      tabbed[tabbed.find(' ')] = '\t';
      EXPECT_EQ(listings.Spreadsheet[i], tabbed) << c.name << ", line " << i;
      // The numbers beside each line are what its words say.
      const std::string& line = listings.Grinder[i];
      // `stod` starts after the axis letter and stops at the blank. The comparison is exact, so
      // Printed must hold the rounded value of the text, not the height it was rounded from.
      EXPECT_EQ(listings.Printed[i].Rotation, std::stod(line.substr(1))) << c.name << ", " << line;
      EXPECT_EQ(listings.Printed[i].Y, std::stod(line.substr(line.find('Y') + 1)))
          << c.name << ", " << line;
    }
  }
}

// No two neighbouring steps share a height here, so nothing may be dropped, even though each
// height comes back two steps later: runs are made of adjacent steps.
TEST(ListingLines, AlternatingHeightsKeepEveryLine) {
  std::vector<std::string> keys;
  keys.reserve(SweepStepCount);
  for (int k = 0; k < SweepStepCount; ++k) keys.emplace_back(k % 2 ? "0.99000000" : "1.00000000");
  const ListingTexts listings = ListingLines('Z', KeySteps(keys, 1), '.');
  const std::vector<std::string>& grinder = listings.Grinder;
  ASSERT_EQ(grinder.size(), 241u);
  ASSERT_EQ(listings.Spreadsheet.size(), 241u);
  // With no line dropped, the line number equals the step number, which lets single lines be
  // checked by step: step 120 is half a turn, Z0.1000, and step 239 is 239/1200, which prints as
  // 0.1992.
  const std::pair<int, std::string> zTexts[] = {
      {0, "Z0.0000 Y0.0000"},  {1, "Z0.0008 Y-0.0100"},  {2, "Z0.0017 Y0.0000"},
      {3, "Z0.0025 Y-0.0100"}, {4, "Z0.0033 Y0.0000"},   {5, "Z0.0042 Y-0.0100"},
      {6, "Z0.0050 Y0.0000"},  {120, "Z0.1000 Y0.0000"}, {239, "Z0.1992 Y-0.0100"},
      {240, "Z0.2000 Y0.0000"}};
  for (const auto& [k, line] : zTexts) EXPECT_EQ(grinder[k], line) << "pass " << k;
  EXPECT_EQ(listings.Spreadsheet[1], "Z0.0008\tY-0.0100");
}

// The separator in force is a point while the listing is asked for in commas, so a result that
// followed the locale instead of the argument would show.
TEST(ListingLines, WritesWithTheSeparatorItIsHanded) {
  const test::SeparatorScope point('.');
  const ListingTexts listings =
      ListingLines('Z', KeySteps(Keys({{1, "2.00000000"}, {240, "1.99000000"}}), 2, ','), ',');
  EXPECT_EQ(listings.Grinder,
            (std::vector<std::string>{"Z0,0000 Y0,0000", "Z0,0008 Y-0,0100", "Z0,2000 Y-0,0100"}));
  EXPECT_EQ(listings.Spreadsheet[1], "Z0,0008\tY-0,0100");
  // The numbers must be read from "0,0008" and "-0,0100" with the comma handed in; reading them
  // with the point in force would stop at the comma and give 0.
  EXPECT_EQ(listings.Printed[1].Rotation, 0.0008);
  EXPECT_EQ(listings.Printed[1].Y, -0.01);
}

TEST(MakeProgram, ASweepMadeUnderOneSeparatorIsListedWithTheOneHanded) {
  const CamProfile profile = test::ProfileOf(test::UniformJob("1.25"));
  Listing dotted;
  Listing commas;
  {
    // This scope closes with the block, so both programs are made while a comma is in force and
    // are read after it has gone.
    const test::SeparatorScope comma(',');
    dotted = MakeProgram(profile, 2.5, {}, '.');
    commas = MakeProgram(profile, 2.5, {}, ',');
  }
  // The locale changed to a decimal point between the sweep and the reading.
  const test::SeparatorScope point('.');
  ASSERT_EQ(dotted.Grinder.size(), commas.Grinder.size());
  for (std::size_t i = 0; i < dotted.Grinder.size(); ++i) {
    // Once its commas are turned into points, the second listing must match the first to the
    // character, and the corner heights must be equal without any margin.
    std::string swapped = commas.Grinder[i];
    std::replace(swapped.begin(), swapped.end(), ',', '.');
    EXPECT_EQ(dotted.Grinder[i], swapped) << "line " << i;
    EXPECT_EQ(dotted.Corners[i].Height, commas.Corners[i].Height) << "line " << i;
  }
  // The wheel's corners are where a reader of the lines, in the locale now in force, puts it.
  const std::vector<WheelCorner> read =
      ListingCorners(profile, dotted.MaxHeight, ReadPrintedLines(dotted.Grinder), LengthUnit::Inch);
  // Also guards the indexing below: one corner is expected for each printed line.
  ASSERT_EQ(read.size(), dotted.Corners.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].Rotation, dotted.Corners[i].Rotation) << "line " << i;
    EXPECT_EQ(read[i].Height, dotted.Corners[i].Height) << "line " << i;
  }
}

// The key rounds at the eighth decimal: 3.499999996 becomes 3.50000000, and -0.000000001 becomes a
// zero. The key's text may use either separator, but the number that comes back has to be the
// same.
TEST(KeyHeight, IsTheValueOfTheEightDecimalKeyWhateverTheSeparator) {
  const struct Case {
    double Height;
    double Key;
  } cases[] = {{1.234567891, 1.23456789}, {3.499999996, 3.5}, {-0.000000001, 0}, {2, 2}};
  for (const char separator : {'.', ','}) {
    const test::SeparatorScope scope(separator);
    for (const Case& c : cases) EXPECT_EQ(KeyHeight(c.Height), c.Key) << c.Height;
  }
}

TEST(ReadListingLine, ReadsWhatTheListingsWriteAndNothingElse) {
  const struct Case {
    std::string Line;
    bool Read;
    char Axis;
    double Rotation;
    double Y;
  } cases[] = {
      {"Z0.0008 Y-0.0100", true, 'Z', 0.0008, -0.01},
      {"A12.5\tY0.0000", true, 'A', 12.5, 0},
      {"Z0.0008  Y-0.0100", false, 'Z', 0, 0},          // two blanks
      {"Z0.0008 Y-0.0100 ", true, 'Z', 0.0008, -0.01},  // a blank after
      {"X0.0008 Y-0.0100", false, 'Z', 0, 0},
      {"Z0.0008", false, 'Z', 0, 0},
      {"Z Y1", false, 'Z', 0, 0},
      {"Z0.0000 Y-0.30000x", false, 'Z', 0, 0},
      {"Z1e400 Y0", false, 'Z', 0, 0},  // beyond the double range
      {"", false, 'Z', 0, 0},
  };
  // For the lines to be refused, the axis and figures in the table are fillers and are not
  // compared.
  for (const Case& c : cases) {
    const std::optional<ListingBlock> block = ReadListingLine(c.Line);
    ASSERT_EQ(block.has_value(), c.Read) << c.Line;
    // A refused line gives an empty optional, which must not be dereferenced.
    if (!block) continue;
    EXPECT_EQ(block->Axis, c.Axis) << c.Line;
    EXPECT_EQ(block->Rotation, c.Rotation) << c.Line;
    EXPECT_EQ(block->Y, c.Y) << c.Line;
  }
  // The first line is good and the second is not, so the message has to quote the line that
  // failed, whole.
  try {
    ReadPrintedLines({"Z0.0000 Y0.0000", "Z0.0000 Y-0.30000x"});
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'Z0.0000 Y-0.30000x' is not a line of the grinder listing");
  }
}

TEST(Run, GivesTheCircleListingOfTheExample) {
  // If the file does not open, `expected` stays empty and the comparison with the listing fails,
  // provided the run lists any line at all.
  std::ifstream golden(lw::test::SourceDir() + "/tests/data/circle-radius-1.grinder.expected");
  std::vector<std::string> expected;
  for (std::string line; std::getline(golden, line);) expected.push_back(line);
  const RequestResult listings = lw::Run(StationRequest(test::UniformJob("1"), '.'));
  EXPECT_EQ(listings.Grinder, expected);
  ASSERT_EQ(listings.Spreadsheet.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string tabbed = expected[i];
    tabbed[tabbed.find(' ')] = '\t';
    EXPECT_EQ(listings.Spreadsheet[i], tabbed) << "line " << i;
  }
}

TEST(Run, KeepsOnlyTheDiagramStepAndChecksThePrintedListing) {
  const RequestResult result = lw::Run(StationRequest(test::UniformJob("1"), '.'));
  // The records are those of a single step, the profile's points plus the leading ones, and not
  // that number times the 241 steps; the contacts below do keep one entry per step.
  EXPECT_EQ(result.Diagram.Records.size(), result.Profile.Points.size() + FirstTurnedRecord);
  EXPECT_EQ(result.Contacts.size(), static_cast<std::size_t>(SweepStepCount));
  // The check is the check of the listing's own text.
  const CheckReport again = CheckListing(result.Profile, result.Values.WheelRadius,
                                         result.MaxContactHeight, result.Grinder);
  // Exact equality holds only if Run checked the rounded, printed lines; a check of the unrounded
  // heights would be free to differ in the last digits.
  EXPECT_EQ(result.Check.MaxLeft, again.MaxLeft);
  EXPECT_EQ(result.Check.MaxOvercut, again.MaxOvercut);
  EXPECT_EQ(result.Check.Points.size(), again.Points.size());
  // The 82 stations of a circle of radius 1 are ground within the tolerance.
  EXPECT_TRUE(WithinTolerance(result.Check));
  // Far more points than stations are expected, so the verdict above cannot rest on a handful of
  // samples.
  EXPECT_GT(result.Check.Points.size(), 1000u);
}

TEST(Run, RefusesABadJobWithItsMessageBeforeAnyHook) {
  CamJob tooLarge = test::UniformJob("1");
  // One station out of proportion is enough for a refusal; the others keep their distance of 1.
  tooLarge.DistanceTexts[test::StationOf(90)] = "1e6";
  const std::pair<CamJob, std::string> cases[] = {
      {test::UniformJob("1", "7"), std::string(WheelMessage)},
      {test::UniformJob("1", "5", "0"), std::string(FactorMessage)},
      {test::UniformJob(""), std::string(MissingDistanceMessage)},
      {tooLarge, "The cam outline would have "},
  };
  for (const auto& [job, message] : cases) {
    // Declared inside the loop so that each job starts with a clear flag; either hook sets it.
    bool hooked = false;
    const RequestHooks hooks{[&] { hooked = true; }, [&](double, int) { hooked = true; }};
    try {
      lw::Run(StationRequest(job, '.'), hooks);
      ADD_FAILURE() << message << ": not refused";
    } catch (const EJobRefused& refusal) {
      // Compares just the opening of the message, because the size refusal goes on with text that
      // the table leaves out.
      EXPECT_EQ(std::string(refusal.what()).substr(0, message.size()), message);
    }
    EXPECT_FALSE(hooked) << message;
  }
}

TEST(Run, RefusesAFactorThatSpreadsTheOutlineBeyondGrinding) {
  // At a factor of a thousandth the cam would be 1000 in across its radius (and its points lie
  // farther apart than the wheel is wide): refused for its size, naming the factor's field.
  try {
    // The factor divides the distances: 1 / 0.001 gives the 1000.0 in of the message.
    lw::Run(StationRequest(test::UniformJob("1", "5", "0.001"), '.'));
    ADD_FAILURE() << "not refused";
  } catch (const EScaleRefused& refusal) {
    EXPECT_EQ(std::string(refusal.what()),
              "The scale down factor makes the cam reach 1000.0 in from its centre; at most 30.0 "
              "in can be ground.");
    EXPECT_EQ(refusal.Field(), JobField::Factor);
  }
  // Just inside the limit the job is ground.
  EXPECT_NO_THROW(lw::Run(StationRequest(test::UniformJob("1", "5", "0.034"), '.')));
  // The two factors stand on either side of the 30 in limit: 1 / 0.034 is 29.4 in and 1 / 0.033 is
  // 30.3 in.
  EXPECT_THROW(lw::Run(StationRequest(test::UniformJob("1", "5", "0.033"), '.')), EScaleRefused);
}

TEST(Run, AnnouncesTheSweepBeforeItsFirstStep) {
  std::vector<std::string> calls;
  const RequestHooks hooks{[&] { calls.emplace_back("starting"); },
                           [&](double angle, int) {
                             // Keeps the first two calls and ignores the later steps. A step
                             // reported before the start would put its angle at the front of the
                             // list and fail the comparison.
                             if (calls.size() < 2)
                               calls.push_back(std::to_string(static_cast<int>(angle)));
                           }};
  lw::Run(StationRequest(test::UniformJob("2"), '.'), hooks);
  EXPECT_EQ(calls, (std::vector<std::string>{"starting", "-180"}));
}

TEST(Run, ReadsTheJobWithTheSeparatorItIsHanded) {
  const test::SeparatorScope point('.');
  const RequestResult result = lw::Run(StationRequest(test::UniformJob("1,25", "5", "1"), ','));
  EXPECT_EQ(result.Grinder.front(), "Z0,0000 Y0,0000");
  // Eight characters cover the rotation word and its blank, so the last line is checked for a full
  // turn and its Y is left open.
  EXPECT_EQ(result.Grinder.back().substr(0, 8), "Z0,2000 ");
  EXPECT_NEAR(result.Profile.MaxRadius, 1.25, 1e-12);
  // The check takes the listing's text, so it too has to cope with commas.
  EXPECT_EQ(result.Check.NeverGround, 0);
}

// One turn is Z 0.2, so a step of 0.1 degrees moves Z by about 0.000056, less than one digit of
// the fourth decimal: the steps at 0.1 and 0.2 degrees would both print Z0.0001.
TEST(Run, RefusesARotationWordTooCoarseForTheStepBeforeTheSweepUnlessFitted) {
  Request request = StationRequest(test::UniformJob("1.25"), '.');
  request.Settings.StepDegrees = 0.1;  // Z to 4 decimals turns the cam 0.18 degrees a digit
  bool hooked = false;
  const RequestHooks hooks{[&] { hooked = true; }, [&](double, int) { hooked = true; }};
  try {
    lw::Run(request, hooks);
    ADD_FAILURE() << "not refused";
  } catch (const EJobRefused& refusal) {
    EXPECT_EQ(std::string(refusal.what()).substr(0, 22), "Z to 4 decimals turns ");
  }
  // The refusal comes from the settings alone, before the sweep is announced.
  EXPECT_FALSE(hooked);
  // A fit chooses the step and decimals itself, and its check is the result's at its tolerance.
  request.FitTolerance = 0.001;
  // The request still carries the step of 0.1 degrees refused above; it goes through now because
  // the fit's settings replace it, as the comparison of Settings below shows.
  request.Tolerance = 0.001;
  const RequestResult fitted = lw::Run(request);
  ASSERT_TRUE(fitted.Fitted.has_value());
  EXPECT_EQ(fitted.Settings, fitted.Fitted->Settings);
  EXPECT_EQ(fitted.Check.Tolerance, 0.001);
  EXPECT_TRUE(WithinTolerance(fitted.Check));
  // A circle is ground at the coarsest step.
  EXPECT_EQ(fitted.Settings.StepDegrees, FitSteps[0]);
  // Unchecked, the same program comes without a report.
  request.Checked = false;
  // FitTolerance is still set, so this run fits again and must arrive at the same lines; switching
  // the check off may remove the report but not alter the program.
  const RequestResult unchecked = lw::Run(request);
  EXPECT_EQ(unchecked.Grinder, fitted.Grinder);
  EXPECT_TRUE(unchecked.Check.Points.empty());
}

}  // namespace
}  // namespace lw
