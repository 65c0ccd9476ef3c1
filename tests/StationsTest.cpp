// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "TestJobs.h"
#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace lw {
namespace {

using test::StationOf;
using test::UniformJob;

// Checks how the text fields of a job become numbers or are refused with a message. The station
// table is tested first, since the later tests reach a distance by turning its angle into an index
// with StationOf. The validation tests start from a job with one text at all stations, change a
// few fields, and compare the message or the values that come back. The decimal separator is
// process-wide state, so a test that changes it holds a SeparatorScope, which must outlive the
// calls that depend on the change.
TEST(StationTable, HasTheThreeRunsOfAngles) {
  const auto& angles = StationTable::Angles();
  ASSERT_EQ(angles.size(), 82u);
  for (std::size_t k = 1; k < angles.size(); ++k) {
    const int step = angles[k] - angles[k - 1];
    // Steps are 2 degrees up to 16 and from 346 on, and 5 between, except at two joints of 4:
    // station 9 goes from 16 to 20 and station 74 from 340 to 344. That gives 9 + 65 + 8 = 82
    // stations.
    const int expected = (angles[k] <= 16 || angles[k] >= 346) ? 2 : (k == 9 || k == 74) ? 4 : 5;
    EXPECT_EQ(step, expected) << "station " << k;
  }
  // The table is symmetric about 180 degrees: 16 pairs with 344, and 20 with 340. Zero is left out
  // because its mirror would be 360, which is not a key.
  for (std::int32_t a : angles) {
    if (a != 0) {
      EXPECT_TRUE(StationTable::FindKey(WholeToText(360 - a))) << "mirror of " << a;
    }
  }
  // A refusal names the station by its angle, as the window's field is captioned.
  EXPECT_EQ(NotANumberMessage(0), "The distance at 0 Degrees is not a number.");
  // The argument is a station index, not an angle: 81 is the last of the 82 stations.
  EXPECT_EQ(NotANumberMessage(81), "The distance at 358 Degrees is not a number.");
  EXPECT_EQ(NegativeDistanceMessage(StationOf(125)),
            "The distance at 125 Degrees must not be negative.");
}

TEST(StationTable, FindsOnlyExactKeys) {
  // A key must be the exact text of an angle, so 020 and 20.0 find nothing although they equal 20.
  // The angles 18 and 342 fall inside the two 4-degree steps, and 360 is not a second name for 0.
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {{"0", 0},
                                                                      {"358", 81},
                                                                      {"344", 74},
                                                                      {"20", 9},
                                                                      {"18", std::nullopt},
                                                                      {"342", std::nullopt},
                                                                      {"360", std::nullopt},
                                                                      {"020", std::nullopt},
                                                                      {"20.0", std::nullopt},
                                                                      {"00", std::nullopt},
                                                                      {"+20", std::nullopt},
                                                                      {" 20", std::nullopt},
                                                                      {"2000", std::nullopt},
                                                                      {"", std::nullopt}};
  for (const auto& [key, station] : cases) EXPECT_EQ(StationTable::FindKey(key), station) << key;
}

struct ValidationCase {
  std::string name;
  std::string wheel;
  std::string factor;
  int emptyStation;     // -1: no distance is empty
  std::string message;  // empty: the job is valid
  // Last and defaulted, so that rows in inches can leave it out.
  LengthUnit unit = LengthUnit::Inch;
};

// The order is wheel, factor, then missing distances. Wheel 3 with factor 0 and an empty station
// yields the wheel message alone; with wheel 5 the same job yields the factor message.
TEST(ValidateJob, ReportsTheFirstFailedCheckOnly) {
  const std::string metricWheel = "The wheel diameter must be between 101.6 and 152.4 mm.";
  // Both limits are inclusive, and 101.6 and 152.4 mm are the same 4 and 6 inches at 25.4 mm to
  // the inch. The wheel 3e308 is beyond the largest double, about 1.8e308, but its half fits, so
  // it gets the range message where 1e400 would throw EOverflow.
  const ValidationCase cases[] = {
      {"smallest wheel", "4", "1", -1, ""},
      {"largest wheel", "6", "1", -1, ""},
      {"small factor", "5", "0.001", -1, ""},
      {"wheel 3.99", "3.99", "1", -1, std::string(WheelMessage)},
      {"wheel 6.01", "6.01", "1", -1, std::string(WheelMessage)},
      {"wheel empty", "", "1", -1, std::string(WheelMessage)},
      {"wheel abc", "abc", "1", -1, std::string(WheelMessage)},
      {"wheel -5", "-5", "1", -1, std::string(WheelMessage)},
      {"wheel with a tab", "\t5", "1", -1, std::string(WheelMessage)},
      {"wheel 3e308 halves into range", "3e308", "1", -1, std::string(WheelMessage)},
      {"factor 0", "5", "0", -1, std::string(FactorMessage)},
      {"factor -1", "5", "-1", -1, std::string(FactorMessage)},
      {"factor empty", "5", "", -1, std::string(FactorMessage)},
      {"factor x", "5", "x", -1, std::string(FactorMessage)},
      {"factor -0", "5", "-0", -1, std::string(FactorMessage)},
      {"empty at 0", "5", "1", 0, std::string(MissingDistanceMessage)},
      {"empty at 358", "5", "1", 81, std::string(MissingDistanceMessage)},
      {"empty at 125", "5", "1", static_cast<int>(StationOf(125)),
       std::string(MissingDistanceMessage)},
      {"all three bad", "3", "0", 5, std::string(WheelMessage)},
      {"factor and distance bad", "5", "0", 5, std::string(FactorMessage)},
      {"smallest wheel in mm", "101.6", "1", -1, "", LengthUnit::Millimetre},
      {"largest wheel in mm", "152.4", "1", -1, "", LengthUnit::Millimetre},
      {"wheel 101.59 mm", "101.59", "1", -1, metricWheel, LengthUnit::Millimetre},
      {"wheel 152.41 mm", "152.41", "1", -1, metricWheel, LengthUnit::Millimetre},
      {"inches in a job in mm", "5", "1", -1, metricWheel, LengthUnit::Millimetre},
      {"millimetres in a job in inches", "127", "1", -1, std::string(WheelMessage)},
      {"bad factor in mm", "127", "0", -1, std::string(FactorMessage), LengthUnit::Millimetre},
  };
  for (const ValidationCase& c : cases) {
    CamJob job = UniformJob("1", c.wheel, c.factor);
    job.Unit = c.unit;
    // The sign is tested before the cast, because -1 as a std::size_t would be a huge index.
    if (c.emptyStation >= 0) job.DistanceTexts[static_cast<std::size_t>(c.emptyStation)] = "";
    const Validation result = ValidateJob(job);
    EXPECT_EQ(result.Message, c.message) << c.name;
    // Values are present exactly when the message is empty, so the two can never disagree about a
    // job.
    EXPECT_EQ(result.Values.has_value(), c.message.empty()) << c.name;
  }
}

struct DistanceCase {
  std::string name;
  std::vector<std::pair<int, std::string>> distances;  // (station angle, text); others "1"
  std::string message;                                 // empty: the job is valid
  std::string wheel = "5";
};

// Distances are judged after the wheel and the gaps, in station order, with both kinds of refusal
// found in the same pass. The row that lists 340 before 30 still names 30, and an empty station 30
// wins over the letters at 25.
TEST(ValidateJob, RefusesADistanceThatIsNotANonNegativeNumber) {
  // The number 1e400 is too large for a double but fits the 80-bit range, so it passes here;
  // 1e5000 is beyond that range too, which ends near 1.2e4932. Negative zero is not below zero and
  // passes. Bare blanks pass as well, while blanks inside quotes are refused.
  const DistanceCase cases[] = {
      {"letters", {{25, "abc"}}, "The distance at 25 Degrees is not a number."},
      {"a unit suffix", {{25, "0.65in"}}, "The distance at 25 Degrees is not a number."},
      {"a letter inside", {{25, "0.7S0"}}, "The distance at 25 Degrees is not a number."},
      {"an inner blank", {{25, "0.7 5"}}, "The distance at 25 Degrees is not a number."},
      {"a comma in a point locale", {{25, "1,25"}}, "The distance at 25 Degrees is not a number."},
      {"a comma tail", {{25, "0.6,junk"}}, "The distance at 25 Degrees is not a number."},
      {"beyond the 80-bit range", {{25, "1e5000"}}, "The distance at 25 Degrees is not a number."},
      {"half quoted", {{25, "\"1.5"}}, "The distance at 25 Degrees is not a number."},
      {"quoted blanks", {{25, "\"  \""}}, "The distance at 25 Degrees is not a number."},
      {"two bad stations, first named",
       {{340, "x"}, {30, "y"}},
       "The distance at 30 Degrees is not a number."},
      {"negative", {{30, "-0.9010"}}, "The distance at 30 Degrees must not be negative."},
      {"negative before a non-number",
       {{0, "-1"}, {30, "x"}},
       "The distance at 0 Degrees must not be negative."},
      {"non-number before a negative",
       {{0, "x"}, {30, "-1"}},
       "The distance at 0 Degrees is not a number."},
      {"negative zero", {{30, "-0"}}, ""},
      {"quoted", {{25, "\"1.25\""}}, ""},
      {"blanks and a tab around", {{25, " \t 1.25\t "}}, ""},
      {"blanks around a quoted number", {{25, "  \"1.25\" "}}, ""},
      {"other spellings", {{0, "+.5"}, {2, "4."}, {4, "2E-1"}, {6, "2e"}, {8, "1e400"}}, ""},
      {"blanks only pass to the outline", {{25, "   "}}, ""},
      {"a bad wheel first", {{25, "abc"}}, std::string(WheelMessage), "7"},
      {"empty before not a number", {{25, "abc"}, {30, ""}}, std::string(MissingDistanceMessage)},
  };
  for (const DistanceCase& c : cases) {
    CamJob job = UniformJob("1", c.wheel);
    // StationOf dereferences its lookup unchecked, so a row may use only angles that are stations.
    for (const auto& [angle, text] : c.distances) job.DistanceTexts[StationOf(angle)] = text;
    const Validation result = ValidateJob(job);
    EXPECT_EQ(result.Message, c.message) << c.name;
    EXPECT_EQ(result.Values.has_value(), c.message.empty()) << c.name;
  }
}

TEST(ValidateJob, ReadsDistancesWithTheLocaleSeparator) {
  test::SeparatorScope comma(',');
  // This job is read with the process-wide separator, as no other is handed to ValidateJob, so the
  // comma must already be set by then.
  CamJob job = UniformJob("1,25", "5,5", "2,5");
  job.DistanceTexts[StationOf(30)] = "\"0,8800\"";
  EXPECT_EQ(ValidateJob(job).Message, "");
  // A point is not accepted as a second separator while the comma is in force: the text is
  // refused, not read as 1.25 or 125.
  job.DistanceTexts[0] = "1.25";
  EXPECT_EQ(ValidateJob(job).Message, "The distance at 0 Degrees is not a number.");
}

TEST(SeparatorNote, NamesTheLocaleSeparatorOnlyWhenTheOtherWouldPass) {
  struct Case {
    const char* name;
    char separator;
    std::string wheel;
    std::string factor;
    std::vector<std::pair<int, std::string>> distances;  // over 1 everywhere
    bool note;
  };
  const Case cases[] = {
      {"wheel with a point", ',', "5.5", "1", {}, true},
      {"factor with a point", ',', "5", "0.5", {}, true},
      {"distance with a point", ',', "5", "1", {{25, "1.25"}}, true},
      {"quoted distance with a point", ',', "5", "1", {{25, "\"0.88\""}}, true},
      {"wheel out of range either way", ',', "7.5", "1", {}, false},
      {"negative either way", ',', "5", "1", {{30, "-1.5"}}, false},
      {"two points", ',', "5", "1", {{30, "1.2.3"}}, false},
      {"not a number at all", ',', "abc", "1", {}, false},
      {"the wheel to blame, not the distance", ',', "7", "1", {{25, "1.25"}}, false},
      {"the locale's own separator", ',', "6,5", "1", {}, false},
      {"wheel with a comma", '.', "5,5", "1", {}, true},
      {"distance with a comma", '.', "5", "1", {{350, "1,25"}}, true},
      {"comma as a list", '.', "5", "1", {{350, "1,25,3"}}, false},
  };
  for (const Case& c : cases) {
    // The job's own separator is handed in; the process-wide one is the other.
    const test::SeparatorScope scope(c.separator == ',' ? '.' : ',');
    // The unchanged distances use the job's own separator and so pass as they stand. A note that
    // depended on the whole job passing with the other separator would be lost: for wheel 5.5
    // under a comma, the wheel would then pass but 1,0 would not.
    CamJob job = UniformJob(c.separator == ',' ? "1,0" : "1.0", c.wheel, c.factor);
    for (const auto& [angle, text] : c.distances) job.DistanceTexts[StationOf(angle)] = text;
    // The job must be refused to begin with; for an accepted job an empty note would prove
    // nothing.
    ASSERT_FALSE(ValidateJob(job, c.separator).Values) << c.name;
    const std::string note = SeparatorNote(job, c.separator);
    if (!c.note) {
      EXPECT_EQ(note, "") << c.name;
    } else if (c.separator == ',') {
      EXPECT_EQ(note, "In this locale numbers are written with a decimal comma (1,5), not a point.")
          << c.name;
    } else {
      EXPECT_EQ(note, "In this locale numbers are written with a decimal point (1.5), not a comma.")
          << c.name;
    }
  }
}

TEST(ValidateJob, YieldsRadiusAndFactor) {
  const Validation result = ValidateJob(UniformJob(" ", "5.5", "0.25"));  // blanks are no gap
  ASSERT_TRUE(result.Values);
  // Half of 5.5 is exact in binary, so plain equality holds.
  EXPECT_EQ(result.Values->WheelRadius, 2.75);
  // A wheel in millimetres is held in inches.
  CamJob metric = UniformJob("1", "127");
  metric.Unit = LengthUnit::Millimetre;
  // 127 / 25.4 = 5 inches, so the radius is 2.5. As 25.4 has no exact double, a few units in the
  // last place are allowed.
  EXPECT_DOUBLE_EQ(ValidateJob(metric).Values->WheelRadius, 2.5);
  EXPECT_EQ(result.Values->ScaleDownFactor, 0.25);
}

// A wheel or factor too large for a double throws instead of being reported as out of range. The
// wheel -1e400 with an empty factor shows that the throw also wins over the factor's message.
TEST(ValidateJob, OverflowComesBeforeAnyMessage) {
  const std::pair<std::string, std::string> cases[] = {
      {"1e400", "1"}, {"5", "1e400"}, {"-1e400", ""}, {"5", "1e309"}};
  for (const auto& [wheel, factor] : cases) {
    CamJob job = UniformJob("1", wheel, factor);
    // The empty station makes sure that a message would be due if the overflow did not come first.
    job.DistanceTexts[3] = "";
    EXPECT_THROW(ValidateJob(job), EOverflow) << wheel << " / " << factor;
  }
}

TEST(ValidateJob, YieldsTheNumberEachStationLineStandsFor) {
  struct Case {
    std::string Text;
    char Separator;
    double Distance;
  } cases[] = {
      {"1.5", '.', 1.5},      {" \"0.75\" ", '.', 0.75}, {"-0", '.', -0.0},
      {"1,25", ',', 1.25},    {"\"0,8800\"", ',', 0.88}, {"1e-320", '.', 1e-320},
      {"2.5E+2", '.', 250.0},
  };
  for (const Case& c : cases) {
    // The texts 1 and 5 hold no separator, so the rest of the job reads alike under a point and a
    // comma.
    CamJob job = UniformJob("1");
    job.DistanceTexts[StationOf(25)] = c.Text;
    const test::SeparatorScope scope(c.Separator);
    const std::optional<JobValues> values = ValidateJob(job, c.Separator).Values;
    ASSERT_TRUE(values) << c.Text;
    const double distance = values->Distances[StationOf(25)];
    // Compared exactly, so a tiny value such as 1e-320, below the normal double range, must not be
    // flushed to zero.
    EXPECT_EQ(distance, c.Distance) << c.Text;
    // Negative zero compares equal to zero, so only the sign bit shows whether the minus survived.
    EXPECT_EQ(std::signbit(distance), c.Text == "-0") << c.Text;
    EXPECT_EQ(values->Distances[StationOf(30)], 1);
  }
  // What the outline refuses keeps its mark: blanks only, and a number beyond the double range.
  CamJob job = UniformJob("1");
  // Neither text is refused or throws, unlike an overflowing wheel or factor: the blanks become
  // NaN and 1e400 becomes infinity.
  job.DistanceTexts[StationOf(25)] = " \t ";
  job.DistanceTexts[StationOf(30)] = "1e400";
  const JobValues values = ValidateJob(job, '.').Values.value();
  // NaN is unequal even to itself, so an equality check could not find it.
  EXPECT_TRUE(std::isnan(values.Distances[StationOf(25)]));
  EXPECT_EQ(values.Distances[StationOf(30)], INFINITY);
  // The separator handed in is the one read, whatever the process-wide one is.
  const test::SeparatorScope point('.');
  // The comma handed in wins over the process-wide point and gives 1.5; handed a point, the same
  // text is refused.
  EXPECT_EQ(ValidateJob(UniformJob("1,5", "5", "1"), ',').Values.value().Distances[0], 1.5);
  EXPECT_FALSE(ValidateJob(UniformJob("1,5", "5", "1"), '.').Values);
}

}  // namespace
}  // namespace lw
