// SPDX-License-Identifier: GPL-3.0-or-later
// The programs the companion saves for an RS-274 controller, run through LinuxCNC's standalone
// G-code interpreter: every listing line must become one straight feed to exactly its Z and Y.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "MetricExample.h"
#include "tests/TestPaths.h"

namespace {

constexpr const char* Interpreter = "/usr/bin/rs274";

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A folder of the test's own under the build tree, so that two users never share a file.
std::filesystem::path WorkDir() {
  std::filesystem::path dir = std::filesystem::path(lw::test::TestDir()) / "rs274";
  std::filesystem::create_directories(dir);
  return dir;
}

// Saves the example's program with the companion, as a user would, with further options;
// returns the program's path, or "" when the companion failed.
std::string SaveProgram(const std::string& name, const std::string& options,
                        const std::string& file) {
  const std::string path = (WorkDir() / file).string();
  const std::string save = std::string("LC_ALL=C '") + lw::test::CliPath() + "' --program rs274 " +
                           options + " --output '" + path + "' '" + lw::test::SourceDir() +
                           "/examples/" + name + ".lobe'";
  return std::system(save.c_str()) == 0 ? path : "";
}

// The interpreter truncates and maps a tool file in its home: each program gets a home of its own,
// or two interpreters run side by side by the tests read each other's half-written file.
std::string Interpret(const std::string& path) {
  const std::filesystem::path home = std::filesystem::path(path).replace_extension(".home");
  std::filesystem::create_directories(home);
  return lw::test::CommandOutput("HOME='" + home.string() + "' " + Interpreter + " -g '" + path +
                                 "' 2>&1");
}

// Saves the example's program with the companion, as a user would, and runs it.
std::string SaveAndInterpret(const std::string& name) {
  const std::string path = SaveProgram(name, "", name + ".ngc");
  if (path.empty()) return "the companion could not save " + name;
  return Interpret(path);
}

TEST(Rs274, AcceptsEveryExampleListingMoveForMove) {
  if (std::ifstream(Interpreter).fail()) {
    GTEST_SKIP() << Interpreter << " is not installed (Debian package linuxcnc-uspace)";
  }
  const std::regex feed(R"(STRAIGHT_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  const std::regex word(R"(Z(-?[0-9.]+) Y(-?[0-9.]+))");
  for (const char* name : {"circle-radius-1", "engine-lobe", "lobe-drawn-at-4x"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> listing =
        ReadLines(lw::test::SourceDir() + "/tests/data/" + name + ".grinder.expected");
    ASSERT_GE(listing.size(), 2u);
    const std::string output = SaveAndInterpret(name);

    std::istringstream lines(output);
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);) kept.push_back(line);
    std::vector<std::pair<std::string, std::string>> feeds;  // (y, z)
    for (const std::string& line : kept) {
      std::smatch m;
      if (std::regex_search(line, m, feed)) {
        EXPECT_EQ(m[1].str(), "0.0000") << line;
        feeds.emplace_back(m[2].str(), m[3].str());
      }
    }
    EXPECT_NE(output.find("PROGRAM_END()"), std::string::npos) << output;
    EXPECT_NE(output.find("USE_LENGTH_UNITS(CANON_UNITS_INCHES)"), std::string::npos);
    // The lift and the turn to the start are rapid: every feed is a line of the listing.
    ASSERT_EQ(feeds.size(), listing.size()) << output;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(listing[i], m, word)) << listing[i];
      EXPECT_EQ(feeds[i].second, m[1].str()) << "Z of line " << i << ": " << listing[i];
      EXPECT_EQ(feeds[i].first, m[2].str()) << "Y of line " << i << ": " << listing[i];
    }
  }
}

// The straight feeds of the interpreter's canonical output, with the feed mode and rate each was
// issued under.
struct CanonMove {
  double Y = 0;
  double Z = 0;
  double Rate = 0;  // units per minute, as the interpreter turned the F word into a speed
  bool Inverse = false;
  double Minutes = 0;  // the move's length (from the printed ends) over its rate
};

struct Canon {
  std::vector<CanonMove> Moves;
  bool Ended = false;           // PROGRAM_END was reached
  bool EndedPerMinute = false;  // the feed mode was units per minute at the end
  std::vector<std::string> Comments;
};

Canon ReadCanon(const std::string& output) {
  const std::regex feed(R"(STRAIGHT_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  const std::regex rate(R"(SET_FEED_RATE\(([-0-9.]+)\))");
  const std::regex comment(R"re(COMMENT\("(.*)"\))re");
  Canon canon;
  bool inverse = false;
  double current = 0;
  double y = 0;
  double z = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.find("feed mode set to inverse time") != std::string::npos) inverse = true;
    if (line.find("feed mode set to units per minute") != std::string::npos) inverse = false;
    if (std::regex_search(line, m, comment)) canon.Comments.push_back(m[1].str());
    if (std::regex_search(line, m, rate)) current = std::stod(m[1].str());
    if (std::regex_search(line, m, feed)) {
      CanonMove move{std::stod(m[2].str()), std::stod(m[3].str()), current, inverse, 0};
      const double length = std::hypot(move.Y - y, move.Z - z);
      move.Minutes = length > 0 ? length / current : 0;
      canon.Moves.push_back(move);
      y = move.Y;
      z = move.Z;
    }
    if (line.find("PROGRAM_END()") != std::string::npos) {
      canon.Ended = true;
      canon.EndedPerMinute = !inverse;
    }
  }
  return canon;
}

// The relative error of a time from a rate printed with 4 decimals, with the F word's own 0.01 %.
double TimeTolerance(double rate) {
  return 0.00005 / rate + 0.0001;
}

std::vector<std::pair<double, double>> ListingWords(const std::string& name) {
  const std::regex word(R"(Z(-?[0-9.]+) Y(-?[0-9.]+))");
  std::vector<std::pair<double, double>> words;  // (z, y)
  for (const std::string& line :
       ReadLines(lw::test::SourceDir() + "/tests/data/" + name + ".grinder.expected")) {
    std::smatch m;
    if (std::regex_match(line, m, word)) words.emplace_back(std::stod(m[1]), std::stod(m[2]));
  }
  return words;
}

class Rs274Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::ifstream(Interpreter).fail()) {
      GTEST_SKIP() << Interpreter << " is not installed (Debian package linuxcnc-uspace)";
    }
  }
};

TEST_F(Rs274Programs, TimeEveryBlockByItsShareOfTheTurn) {
  struct Case {
    const char* name;
    double seconds;
  };
  const Case cases[] = {{"engine-lobe", 60},
                        {"engine-lobe", 7.5},
                        {"circle-radius-1", 100},
                        {"lobe-drawn-at-4x", 30},
                        {"concave-flank", 90}};
  int stillBlocks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.seconds) + " s");
    const std::string path = SaveProgram(c.name, "--rev-time " + std::to_string(c.seconds),
                                         std::string(c.name) + "-timed.ngc");
    ASSERT_FALSE(path.empty());
    const Canon canon = ReadCanon(Interpret(path));
    const auto words = ListingWords(c.name);
    ASSERT_TRUE(canon.Ended);
    EXPECT_TRUE(canon.EndedPerMinute) << "G94 is restored at the end";
    // The first line fed in at the feed, then the turn.
    ASSERT_EQ(canon.Moves.size(), words.size());
    EXPECT_FALSE(canon.Moves[0].Inverse);
    double minutes = 0;
    int still = 0;  // blocks that move Y by less than 0.0001 in
    const double perZ = c.seconds / 60 / (words.back().first - words.front().first);
    for (std::size_t i = 1; i < words.size(); ++i) {
      const CanonMove& move = canon.Moves[i];
      EXPECT_TRUE(move.Inverse) << "block " << i;
      EXPECT_DOUBLE_EQ(move.Z, words[i].first);
      EXPECT_DOUBLE_EQ(move.Y, words[i].second);
      // Each block's time is its rotation's share, whatever its Y move.
      const double expected = (words[i].first - words[i - 1].first) * perZ;
      EXPECT_NEAR(move.Minutes, expected, expected * TimeTolerance(move.Rate)) << "block " << i;
      if (std::fabs(words[i].second - words[i - 1].second) < 0.0001) ++still;
      minutes += move.Minutes;
    }
    stillBlocks += still;
    EXPECT_NEAR(minutes * 60, c.seconds, c.seconds * 0.005);
  }
  EXPECT_GT(stillBlocks, 0);
}

// The moves of turn k of a program in passes: the infeed and the listing's moves.
std::vector<CanonMove> Turn(const Canon& canon, std::size_t lines, std::size_t k) {
  const auto first = canon.Moves.begin() + static_cast<std::ptrdiff_t>(k * lines);
  return {first, first + static_cast<std::ptrdiff_t>(lines)};
}

TEST_F(Rs274Programs, PassesAreTheFinishTurnShiftedAndTurning) {
  struct Case {
    const char* options;
    bool timed;
    int rough;
    int spark;
  };
  const Case cases[] = {{"--rough 3 --stock 0.012 --spark-out 2", false, 3, 2},
                        {"--rev-time 20 --rough 3 --stock 0.012 --spark-out 2", true, 3, 2},
                        {"--rev-time 20 --spark-out 1", true, 0, 1}};
  const auto words = ListingWords("engine-lobe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string path = SaveProgram("engine-lobe", c.options, "engine-lobe-passes.ngc");
    ASSERT_FALSE(path.empty());
    const Canon canon = ReadCanon(Interpret(path));
    ASSERT_TRUE(canon.Ended);
    EXPECT_TRUE(canon.EndedPerMinute);
    const int rough = c.rough;
    const auto turns = static_cast<std::size_t>(rough) + 1 + static_cast<std::size_t>(c.spark);
    ASSERT_EQ(canon.Moves.size(), turns * words.size());
    const std::vector<CanonMove> finish =
        Turn(canon, words.size(), static_cast<std::size_t>(rough));
    for (std::size_t j = 0; j < words.size(); ++j) {
      // The finish turn runs from `rough` turns on: the listing's words, turned on.
      EXPECT_NEAR(finish[j].Z, words[j].first + 0.2 * rough, 0.00006);
      EXPECT_NEAR(finish[j].Y, words[j].second, 1e-9);
    }
    for (std::size_t k = 0; k < turns; ++k) {
      const int turnNumber = static_cast<int>(k);
      const double offset = turnNumber < rough ? 0.012 * (rough - turnNumber) / rough : 0;
      const std::vector<CanonMove> turn = Turn(canon, words.size(), k);
      // Each turn begins with its infeed, at the feed and at the rotation the last one ended.
      EXPECT_FALSE(turn[0].Inverse);
      for (std::size_t j = 0; j < words.size(); ++j) {
        SCOPED_TRACE("turn " + std::to_string(k) + ", move " + std::to_string(j));
        EXPECT_NEAR(turn[j].Z, finish[j].Z + 0.2 * (turnNumber - rough), 0.00006);
        EXPECT_NEAR(turn[j].Y, finish[j].Y + offset, 0.00006);
        if (j > 0) {
          EXPECT_EQ(turn[j].Inverse, c.timed);
          EXPECT_NEAR(turn[j].Rate, finish[j].Rate, 0.00011);
        }
      }
    }
  }
}

TEST_F(Rs274Programs, HoldTheTurnOnceWhateverThePasses) {
  std::size_t lines[2] = {0, 0};
  const char* options[2] = {"--rev-time 60 --rough 1 --stock 0.01 --spark-out 1",
                            "--rev-time 60 --rough 20 --stock 0.01 --spark-out 1"};
  for (int i = 0; i < 2; ++i) {
    const std::string path = SaveProgram("engine-lobe", options[i], "engine-lobe-held.ngc");
    ASSERT_FALSE(path.empty());
    lines[i] = ReadLines(path).size();
    const Canon canon = ReadCanon(Interpret(path));
    EXPECT_TRUE(canon.Ended);
    EXPECT_EQ(canon.Moves.size(), (i == 0 ? 3u : 22u) * ListingWords("engine-lobe").size());
  }
  EXPECT_LE(lines[1] > lines[0] ? lines[1] - lines[0] : lines[0] - lines[1], 3u);
}

TEST_F(Rs274Programs, EveryVariantRunsToItsEnd) {
  const char* variants[] = {
      "--rev-time 45",
      "--surface-speed 30 --max-rot-speed 720",
      "--surface-speed 30 --max-rot-speed 720 --rough 2 --stock 0.005 --spark-out 1",
      "--rev-time 45 --max-rot-accel 20 --max-y-speed 2 --rough 1 --stock 0.002",
      "--rough 4 --stock 0.02",
      "--rev-time 45 --rough 2 --stock 0.005 --spark-out 2 --no-chord-ripple",
  };
  for (const char* name : {"engine-lobe", "concave-flank", "lobe-drawn-at-4x"}) {
    for (const char* options : variants) {
      SCOPED_TRACE(std::string(name) + " " + options);
      const std::string path = SaveProgram(name, options, std::string(name) + "-variant.ngc");
      ASSERT_FALSE(path.empty());
      const std::string output = Interpret(path);
      const Canon canon = ReadCanon(output);
      EXPECT_TRUE(canon.Ended) << output.substr(0, 2000);
      EXPECT_TRUE(canon.EndedPerMinute);
      EXPECT_EQ(output.find("rror"), std::string::npos) << output.substr(0, 2000);
      EXPECT_GE(canon.Moves.size(), ListingWords(name).size());
    }
  }
}

TEST_F(Rs274Programs, SlowTheBlocksThatWouldExceedTheMachine) {
  const double rotationLimit = 250;  // degrees per minute; 60 s a turn is 360
  const double yLimit = 1.5;         // inches per minute
  const double yAccelerationLimit = 0.05;
  const std::string path = SaveProgram(
      "engine-lobe", "--rev-time 60 --max-rot-speed 250 --max-y-speed 1.5 --max-y-accel 0.05",
      "engine-lobe-limited.ngc");
  ASSERT_FALSE(path.empty());
  const Canon canon = ReadCanon(Interpret(path));
  ASSERT_TRUE(canon.Ended);
  double minutes = 0;
  std::vector<std::pair<double, double>> blocks;  // (Y speed in/s, seconds)
  for (std::size_t i = 1; i < canon.Moves.size(); ++i) {
    const CanonMove& move = canon.Moves[i];
    const CanonMove& from = canon.Moves[i - 1];
    const double tolerance = 1 + TimeTolerance(move.Rate);
    EXPECT_LE((move.Z - from.Z) / 0.2 * 360 / move.Minutes, rotationLimit * tolerance) << i;
    EXPECT_LE(std::fabs(move.Y - from.Y) / move.Minutes, yLimit * tolerance) << i;
    blocks.emplace_back((move.Y - from.Y) / (move.Minutes * 60), move.Minutes * 60);
    minutes += move.Minutes;
  }
  // Between neighbouring blocks the Y speed changes by at most the limit over their mean time.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto& a = blocks[i];
    const auto& b = blocks[(i + 1) % blocks.size()];
    EXPECT_LE(std::fabs(b.first - a.first) / ((a.second + b.second) / 2), yAccelerationLimit * 1.02)
        << "blocks " << i << " and " << i + 1;
  }
  // At 250 degrees per minute a turn takes at least 86.4 s; the header says what it became.
  EXPECT_GT(minutes * 60, 86.4);
  ASSERT_FALSE(canon.Comments.empty());
  const std::regex turn(R"(one turn: ([0-9.]+) s, inverse time G93, constant work speed)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(canon.Comments[0], m, turn)) << canon.Comments[0];
  EXPECT_NEAR(std::stod(m[1]), minutes * 60, minutes * 60 * 0.005);
  bool said = false;
  for (const std::string& comment : canon.Comments) {
    const std::regex longer(R"(blocks slowed, the turn takes ([0-9.]+) s longer)");
    if (std::regex_search(comment, m, longer)) {
      said = true;
      EXPECT_NEAR(std::stod(m[1]), minutes * 60 - 60, minutes * 60 * 0.005);
    }
  }
  EXPECT_TRUE(said);
}

// engine-lobe as a job in millimetres.
std::string MetricEngineLobe() {
  return lw::test::WriteMetricExample("engine-lobe.lobe",
                                      (WorkDir() / "engine-lobe-mm.lobe").string());
}

// Y of the canonical feeds at every step of the turn, the runs between lines filled in.
std::vector<double> CanonYAtEveryStep(const Canon& canon, double turn) {
  std::vector<double> ys(241, std::nan(""));
  long previous = -1;
  for (const CanonMove& move : canon.Moves) {
    const long step = std::lround(move.Z / turn * 240);
    for (long k = previous + 1; k <= step; ++k) ys.at(static_cast<std::size_t>(k)) = move.Y;
    previous = step;
  }
  return ys;
}

TEST_F(Rs274Programs, ReadAMetricJobInG21AsTheInchJobScaledBy25_4) {
  const std::string job = MetricEngineLobe();
  struct Case {
    const char* options;
    double seconds;  // of one turn, 0 when the program is not timed
  };
  const Case cases[] = {
      {"", 0},
      {"--rev-time 45", 45},
      {"--surface-speed 762 --max-rot-speed 720", 0},
      {"--rev-time 45 --rough 2 --stock 0.127 --spark-out 1", 0},
  };
  const Canon inch = ReadCanon(Interpret(SaveProgram("engine-lobe", "", "engine-lobe-inch.ngc")));
  const std::vector<double> inchY = CanonYAtEveryStep(inch, 0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string path = (WorkDir() / "engine-lobe-mm.ngc").string();
    std::string save = std::string("LC_ALL=C '") + lw::test::CliPath() + "' --program rs274 ";
    save += c.options;
    save += " --output '" + path + "' '";
    save += job;
    save += "'";
    ASSERT_EQ(std::system(save.c_str()), 0);
    const std::string output = Interpret(path);
    const Canon canon = ReadCanon(output);
    EXPECT_TRUE(canon.Ended) << output.substr(0, 2000);
    EXPECT_TRUE(canon.EndedPerMinute);
    EXPECT_EQ(output.find("rror"), std::string::npos) << output.substr(0, 2000);
    EXPECT_EQ(output.find("CANON_UNITS_INCHES"), std::string::npos);
    EXPECT_NE(output.find("USE_LENGTH_UNITS(CANON_UNITS_MM)"), std::string::npos);
    if (std::string(c.options).find("--rough") != std::string::npos) continue;
    // One turn: Z from 0 to 5.08 mm, Y the inch program's times 25.4 within both printings.
    EXPECT_DOUBLE_EQ(canon.Moves.back().Z, 5.08);
    const std::vector<double> metricY = CanonYAtEveryStep(canon, 5.08);
    for (std::size_t k = 0; k < metricY.size(); ++k) {
      ASSERT_LE(std::fabs(metricY[k] - 25.4 * inchY[k]), 0.0005 + 25.4 * 0.00005 + 1e-9)
          << "step " << k;
    }
    if (c.seconds > 0) {
      double minutes = 0;
      for (const CanonMove& move : canon.Moves) minutes += move.Inverse ? move.Minutes : 0;
      EXPECT_NEAR(minutes * 60, c.seconds, c.seconds * 0.005);
    }
  }
}

// The rotation of every straight feed of the interpreter's output: Z (the third figure) or A
// (the fourth).
std::vector<double> CanonRotations(const std::string& output, char axis) {
  const std::regex feed(R"(STRAIGHT_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  std::vector<double> rotations;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, feed)) rotations.push_back(std::stod(m[axis == 'A' ? 4 : 3]));
  }
  return rotations;
}

std::string WithCommas(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// Every program the companion writes, whatever the options it takes and the locale's decimal
// separator, is read without a complaint and turns the cam through each turn it claims.
TEST_F(Rs274Programs, EveryOptionCombinationInEitherLocaleTurnsEachTurnItClaims) {
  struct Case {
    const char* options;
    int turns;  // the roughing, finish and spark-out turns the program claims
    char axis;
    bool metric;
  };
  const Case cases[] = {
      {"", 1, 'Z', false},
      {"--feed 1e2", 1, 'Z', false},
      {"--feed 2.5 --rev-time 45", 1, 'Z', false},
      {"--rev-time 0.1", 1, 'Z', false},
      {"--surface-speed 30 --max-rot-speed 720", 1, 'Z', false},
      {"--rough 2 --stock 0.005 --spark-out 1", 4, 'Z', false},
      {"--feed 0.5 --rev-time 45 --rough 1 --stock 0.002 --spark-out 2 --max-rot-accel 20 "
       "--max-y-speed 2",
       4, 'Z', false},
      {"--surface-speed 30 --max-rot-speed 720 --max-y-accel 0.5 --rough 3 --stock 0.01", 4, 'Z',
       false},
      {"--axis a", 1, 'A', false},
      {"--axis a --rev-time 10 --rough 1 --stock 0.003", 2, 'A', false},
      {"--step 0.5 --places 5,5 --rev-time 20 --max-rot-speed 360000", 1, 'Z', false},
      {"--units mm", 1, 'Z', true},
      {"--units mm --feed 250.5 --rev-time 45 --rough 2 --stock 0.1 --spark-out 1", 4, 'Z', true},
      {"--units mm --surface-speed 800 --max-rot-speed 720 --max-y-speed 50", 1, 'Z', true},
      {"--units mm --axis a --step 0.5 --rev-time 10 --max-y-accel 25400", 1, 'A', true},
      {"--rev-time 30 --no-chord-ripple", 1, 'Z', false},
      {"--axis a --rev-time 10 --rough 1 --stock 0.003 --no-chord-ripple", 2, 'A', false},
      {"--units mm --rev-time 30 --no-chord-ripple", 1, 'Z', true},
  };
  const std::string inchJob = lw::test::SourceDir() + "/examples/engine-lobe.lobe";
  const std::string metricJob = MetricEngineLobe();
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    const bool comma = std::string(locale) != "C";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.options);
      std::string job = c.metric ? metricJob : inchJob;
      const std::string name =
          std::string("combination-") + (comma ? "comma-" : "point-") + std::to_string(&c - cases);
      if (comma) {
        const std::string copy = (WorkDir() / (name + ".lobe")).string();
        std::string text;
        for (const std::string& line : ReadLines(job)) text += WithCommas(line) + "\n";
        std::ofstream(copy) << text;
        job = copy;
      }
      const std::string path = (WorkDir() / (name + ".ngc")).string();
      std::filesystem::remove(path);
      const std::string options = comma ? WithCommas(c.options) : std::string(c.options);
      std::string save = "LC_ALL=" + std::string(locale) + " '" + lw::test::CliPath();
      save += "' --program rs274 ";
      save += options;
      save += " --output '";
      save += path;
      save += "' '";
      save += job;
      save += "'";
      ASSERT_EQ(std::system(save.c_str()), 0) << "is the de_DE.UTF-8 locale installed?";
      std::ifstream in(path);
      const std::string program((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
      // Numbers never hold a comma; a comment's prose may.
      const std::string words = std::regex_replace(program, std::regex(R"(\([^)]*\))"), "");
      EXPECT_EQ(words.find(','), std::string::npos) << words.substr(0, 600);
      std::string lower = program;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      EXPECT_EQ(lower.find("error"), std::string::npos);
      EXPECT_EQ(lower.find("unknown"), std::string::npos);
      EXPECT_EQ(std::regex_search(program, std::regex("[0-9][eE][-+0-9]")), false);

      const std::string output = Interpret(path);
      const Canon canon = ReadCanon(output);
      EXPECT_TRUE(canon.Ended) << output.substr(0, 2000);
      EXPECT_TRUE(canon.EndedPerMinute);
      EXPECT_EQ(output.find("rror"), std::string::npos) << output.substr(0, 2000);
      EXPECT_EQ(output.find("nknown"), std::string::npos) << output.substr(0, 2000);
      // The rotation never turns back, and reaches the end of every turn it claims.
      const double turn = c.axis == 'A' ? 360 : c.metric ? 5.08 : 0.2;
      const std::vector<double> rotations = CanonRotations(output, c.axis);
      ASSERT_GE(rotations.size(), 2u);
      for (std::size_t i = 1; i < rotations.size(); ++i) {
        ASSERT_GE(rotations[i], rotations[i - 1]) << "move " << i;
      }
      for (int t = 1; t <= c.turns; ++t) {
        const double end = turn * t;
        EXPECT_TRUE(std::any_of(rotations.begin(), rotations.end(),
                                [end](double r) { return std::fabs(r - end) < 1e-6 * end; }))
            << "turn " << t << " never ends";
      }
      EXPECT_NEAR(rotations.back(), turn * c.turns, 1e-6 * turn * c.turns);
    }
  }
}

// Every move of the interpreter's canonical output, rapid or fed: where it ends.
struct Motion {
  bool Rapid = false;
  double Y = 0;
  double Rotation = 0;  // Z or A, as the program's rotation word
};

std::vector<Motion> ReadMotions(const std::string& output, char axis) {
  const std::regex move(
      R"((STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  std::vector<Motion> motions;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, move)) continue;
    motions.push_back({m[1].str() == "STRAIGHT_TRAVERSE", std::stod(m[3].str()),
                       std::stod(m[axis == 'A' ? 5 : 4].str())});
  }
  return motions;
}

// The program run after a preamble that leaves the wheel at `y` and the rotation at `rotation`,
// as a previous run or an operator may have left them; only the program's own moves are kept.
std::vector<Motion> RunFrom(const std::string& path, char axis, double rotation, double y,
                            std::string* output) {
  std::ifstream in(path);
  std::stringstream program;
  program << in.rdbuf();
  const std::string text = program.str();
  const std::string unit = text.find("G21 G90") != std::string::npos ? "G21" : "G20";
  const std::string started = path + ".from.ngc";
  std::ofstream file(started);
  file.precision(12);
  file << unit << " G90\nG0 " << axis << rotation << " Y" << y << "\n" << text;
  file.close();
  *output = Interpret(started);
  std::vector<Motion> motions = ReadMotions(*output, axis);
  if (!motions.empty()) motions.erase(motions.begin());
  return motions;
}

TEST_F(Rs274Programs, StartLiftedTurnOnlyForwardAndGrindTheSameCamAgain) {
  const std::string metric = MetricEngineLobe();
  struct Case {
    const char* options;
    bool metric;
    char axis;
    double turn;       // the rotation of one turn in the program's words
    double clearance;  // in the program's unit
    double depth;      // a Y the wheel may stand at, below the nose
  };
  const Case cases[] = {
      {"", false, 'Z', 0.2, 0.1, -0.28},
      {"--rev-time 10", false, 'Z', 0.2, 0.1, -0.28},
      {"--rev-time 20 --rough 2 --stock 0.01 --spark-out 1 --clearance 0.25", false, 'Z', 0.2, 0.25,
       -0.28},
      {"--axis a --rev-time 8", false, 'A', 360, 0.1, -0.28},
      {"--axis a --rough 1 --stock 0.01 --clearance 0.05", false, 'A', 360, 0.05, -0.28},
      {"", true, 'Z', 5.08, 2.5, -7},
      {"--rev-time 45 --rough 1 --stock 0.127 --spark-out 1 --clearance 4", true, 'Z', 5.08, 4, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.metric ? " in mm" : ""));
    const std::string path = (WorkDir() / "engine-lobe-safe.ngc").string();
    const std::string save =
        std::string("LC_ALL=C '") + lw::test::CliPath() + "' --program rs274 " + c.options +
        " --output '" + path + "' '" +
        (c.metric ? metric : (lw::test::SourceDir() + "/examples/engine-lobe.lobe")) + "'";
    ASSERT_EQ(std::system(save.c_str()), 0);
    const std::string output = Interpret(path);
    const std::vector<Motion> first = ReadMotions(output, c.axis);
    EXPECT_EQ(output.find("rror"), std::string::npos) << output.substr(0, 2000);
    ASSERT_GT(first.size(), 4u);
    // The first move lifts Y alone to the clearance; the last lifts to it where the cam stands.
    EXPECT_DOUBLE_EQ(first.front().Y, c.clearance);
    EXPECT_DOUBLE_EQ(first.front().Rotation, 0);
    EXPECT_DOUBLE_EQ(first.back().Y, c.clearance);
    EXPECT_DOUBLE_EQ(first.back().Rotation, first[first.size() - 2].Rotation);
    const double end = first.back().Rotation;
    EXPECT_NEAR(std::fmod(end, c.turn), 0, 1e-9) << "a run ends on a whole turn";

    // Run again from where a run ends, and from part of a turn on, the wheel at depth.
    for (const double from : {end, end + 0.37 * c.turn, end - 1e-7 * c.turn}) {
      SCOPED_TRACE("from " + std::to_string(from));
      std::string again;
      const std::vector<Motion> second = RunFrom(path, c.axis, from, c.depth, &again);
      EXPECT_EQ(again.find("rror"), std::string::npos) << again.substr(0, 2000);
      ASSERT_EQ(second.size(), first.size());
      EXPECT_DOUBLE_EQ(second.front().Y, c.clearance);
      EXPECT_NEAR(second.front().Rotation, from, 1e-4 * c.turn) << "Y alone moves first";
      // The cam turns forward to the next whole turn at the clearance, then the same moves
      // as the first run, a whole number of turns on.
      const double shift = std::ceil(from / c.turn - 1e-6) * c.turn;
      EXPECT_DOUBLE_EQ(second[1].Y, c.clearance);
      double rotation = from;
      for (std::size_t k = 0; k < second.size(); ++k) {
        EXPECT_GE(second[k].Rotation, rotation - 1e-4 * c.turn) << "move " << k;
        rotation = second[k].Rotation;
        if (k == 0) continue;
        EXPECT_NEAR(second[k].Rotation, first[k].Rotation + shift, 2e-4 * c.turn) << "move " << k;
        EXPECT_DOUBLE_EQ(second[k].Y, first[k].Y) << "move " << k;
      }
    }
  }
}
}  // namespace
