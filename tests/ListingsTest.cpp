#include <gtest/gtest.h>

#include <fstream>

#include "Errors.h"
#include "Job.h"
#include "Listings.h"
#include "NumberText.h"
#include "TestJobs.h"

namespace lw {
namespace {

// A sweep table of keys alone: the listings read nothing else of a step.
SweepTable KeysTable(const std::vector<std::string>& keys) {
  SweepTable table;
  for (const std::string& key : keys) table.Entries.push_back({key, {}});
  return table;
}

std::vector<std::string> Keys(std::initializer_list<std::pair<int, std::string>> runs) {
  std::vector<std::string> keys;
  for (const auto& [count, key] : runs) keys.insert(keys.end(), count, key);
  return keys;
}

struct ListingCase {
  std::string name;
  std::vector<std::string> keys;
  double h;
  std::vector<std::string> grinder;
};

TEST(WriteListings, CompactsRunsOfEqualHeight) {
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
    VectorSink grinder;
    VectorSink spreadsheet;
    grinder.Append("left over");
    WriteListings(KeysTable(c.keys), c.h, grinder, spreadsheet);
    EXPECT_EQ(grinder.Lines, c.grinder) << c.name;
    ASSERT_EQ(spreadsheet.Lines.size(), grinder.Lines.size()) << c.name;
    for (std::size_t i = 0; i < grinder.Lines.size(); ++i) {
      std::string tabbed = grinder.Lines[i];
      tabbed[tabbed.find(' ')] = '\t';
      EXPECT_EQ(spreadsheet.Lines[i], tabbed) << c.name << ", line " << i;
    }
  }
}

TEST(WriteListings, AlternatingHeightsKeepEveryLine) {
  std::vector<std::string> keys;
  keys.reserve(SweepStepCount);
  for (int k = 0; k < SweepStepCount; ++k) keys.emplace_back(k % 2 ? "0.99000000" : "1.00000000");
  VectorSink grinder;
  VectorSink spreadsheet;
  WriteListings(KeysTable(keys), 1, grinder, spreadsheet);
  ASSERT_EQ(grinder.Lines.size(), 241u);
  ASSERT_EQ(spreadsheet.Lines.size(), 241u);
  const std::pair<int, std::string> zTexts[] = {
      {0, "Z0.0000 Y0.0000"},  {1, "Z0.0008 Y-0.0100"},  {2, "Z0.0017 Y0.0000"},
      {3, "Z0.0025 Y-0.0100"}, {4, "Z0.0033 Y0.0000"},   {5, "Z0.0042 Y-0.0100"},
      {6, "Z0.0050 Y0.0000"},  {120, "Z0.1000 Y0.0000"}, {239, "Z0.1992 Y-0.0100"},
      {240, "Z0.2000 Y0.0000"}};
  for (const auto& [k, line] : zTexts) EXPECT_EQ(grinder.Lines[k], line) << "pass " << k;
  EXPECT_EQ(spreadsheet.Lines[1], "Z0.0008\tY-0.0100");
}

TEST(WriteListings, FollowsTheDecimalSeparator) {
  test::SeparatorScope comma(',');
  VectorSink grinder;
  VectorSink spreadsheet;
  WriteListings(KeysTable(Keys({{1, "2,00000000"}, {240, "1,99000000"}})), 2, grinder, spreadsheet);
  EXPECT_EQ(grinder.Lines,
            (std::vector<std::string>{"Z0,0000 Y0,0000", "Z0,0008 Y-0,0100", "Z0,2000 Y-0,0100"}));
  EXPECT_EQ(spreadsheet.Lines[1], "Z0,0008\tY-0,0100");
}

TEST(WriteListings, KeyWrittenWithAnotherSeparatorStopsWithTheLinesSoFar) {
  SweepTable table = KeysTable(Keys({{241, "1.50000000"}}));
  test::SeparatorScope comma(',');
  table.Entries[0].Key = "1,50000000";
  VectorSink grinder;
  VectorSink spreadsheet;
  try {
    WriteListings(table, 1.5, grinder, spreadsheet);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'1.50000000' is not a valid floating point value");
  }
  EXPECT_EQ(grinder.Lines, std::vector<std::string>{"Z0,0000 Y0,0000"});
  EXPECT_EQ(spreadsheet.Lines.size(), 1u);
}

TEST(RunJob, GivesTheCircleListingOfTheExample) {
  std::ifstream golden(LOBEWRIGHT_SOURCE_DIR "/tests/data/circle-radius-1.grinder.expected");
  std::vector<std::string> expected;
  for (std::string line; std::getline(golden, line);) expected.push_back(line);
  const JobListings listings = RunJob(test::UniformJob("1"));
  EXPECT_EQ(listings.Grinder, expected);
  ASSERT_EQ(listings.Spreadsheet.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string tabbed = expected[i];
    tabbed[tabbed.find(' ')] = '\t';
    EXPECT_EQ(listings.Spreadsheet[i], tabbed) << "line " << i;
  }
}

// What a request leaves with its caller: a refused job changes nothing it holds.
class RunRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunRequest(test::UniformJob("1"), profile, sweep, grinder, spreadsheet);
    heldPoints = profile->Points.size();
    heldLines = grinder.Lines;
  }
  std::optional<CamProfile> profile;
  SweepTable sweep;
  VectorSink grinder;
  VectorSink spreadsheet;
  std::size_t heldPoints = 0;
  std::vector<std::string> heldLines;
};

TEST_F(RunRequestTest, KeepsOnlyTheDiagramStepOnceTheListingsAreWritten) {
  ASSERT_EQ(sweep.Entries.size(), static_cast<std::size_t>(SweepStepCount));
  for (int k = 0; k < SweepStepCount; ++k) {
    const std::size_t records = sweep.Entries[k].Step.Records.size();
    EXPECT_EQ(records, k == DiagramStepIndex ? heldPoints + FirstTurnedRecord : 0u) << "step " << k;
  }
}

TEST_F(RunRequestTest, RefusesABadJobWithItsMessageAndChangesNothing) {
  CamJob tooLarge = test::UniformJob("1");
  tooLarge.DistanceTexts[test::StationOf(90)] = "1e6";
  const std::pair<CamJob, std::string> cases[] = {
      {test::UniformJob("1", "7"), std::string(WheelMessage)},
      {test::UniformJob("1", "5", "0"), std::string(FactorMessage)},
      {test::UniformJob(""), std::string(MissingDistanceMessage)},
      {tooLarge, "The cam outline would have "},
  };
  for (const auto& [job, message] : cases) {
    bool hooked = false;
    const RequestHooks hooks{[&] { hooked = true; }, [&](double, int) { hooked = true; }};
    try {
      RunRequest(job, profile, sweep, grinder, spreadsheet, hooks);
      ADD_FAILURE() << message << ": not refused";
    } catch (const EJobRefused& refusal) {
      EXPECT_EQ(std::string(refusal.what()).substr(0, message.size()), message);
    }
    EXPECT_FALSE(hooked) << message;
    EXPECT_EQ(profile->Points.size(), heldPoints) << message;
    EXPECT_EQ(sweep.Entries.size(), static_cast<std::size_t>(SweepStepCount)) << message;
    EXPECT_EQ(grinder.Lines, heldLines) << message;
  }
}

TEST_F(RunRequestTest, RefusesAWheelThatCannotReachTheOutlineBeforeAnyListing) {
  // At a factor of a thousandth the points lie farther apart than the wheel is wide.
  try {
    RunRequest(test::UniformJob("1", "5", "0.001"), profile, sweep, grinder, spreadsheet);
    ADD_FAILURE() << "not refused";
  } catch (const EJobRefused& refusal) {
    const std::string message = refusal.what();
    EXPECT_EQ(message.rfind("The wheel cannot reach the outline at ", 0), 0u) << message;
    EXPECT_NE(message.find(" of 241 steps; check the distances and the scale down factor."),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(grinder.Lines, heldLines);
  EXPECT_EQ(sweep.Entries[DiagramStepIndex].Step.Records.size(), heldPoints + FirstTurnedRecord);
  EXPECT_EQ(NoContactMessage(7),
            "The wheel cannot reach the outline at 7 of 241 steps; check the distances and the "
            "scale down factor.");
}

TEST_F(RunRequestTest, AnnouncesTheSweepBeforeItsFirstStep) {
  std::vector<std::string> calls;
  const RequestHooks hooks{[&] { calls.emplace_back("starting"); },
                           [&](double angle, int) {
                             if (calls.size() < 2)
                               calls.push_back(std::to_string(static_cast<int>(angle)));
                           }};
  RunRequest(test::UniformJob("2"), profile, sweep, grinder, spreadsheet, hooks);
  EXPECT_EQ(calls, (std::vector<std::string>{"starting", "-180"}));
  EXPECT_GT(profile->Points.size(), heldPoints);  // the outline of the new job
}

}  // namespace
}  // namespace lw
