// SPDX-License-Identifier: GPL-3.0-or-later
// Whole camshafts as the companion grinds them: every lobe of a shaft file at its place along the
// shaft and its nose at its index angle, as LinuxCNC's interpreter runs the program; the phasing
// read back; the shaft files it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CliHarness.h"
#include "CommandOutput.h"

namespace {

using clitest::Examples;
using clitest::Result;
using clitest::RunCli;

// Writes shaft files and their jobs into the test's folder, runs the companion on them and judges
// the result from outside. The first test has the real interpreter at this path execute the
// program, reads the moves back with Interpret and Moves, and measures where the nose passes with
// NoseRotation and Apart; it is skipped where the interpreter is not installed. The other tests
// need no interpreter: they read the phasing JSON, count subroutines and calls in the program
// text, or compare refusals with the expected messages.
constexpr const char* Interpreter = "/usr/bin/rs274";

// One move of the interpreter's canonical output: where it ends.
struct Move {
  // True for a STRAIGHT_TRAVERSE, false for a STRAIGHT_FEED; the tests find the grinding moves by
  // it.
  bool Rapid = false;
  double X = 0;
  double Y = 0;
  double Rotation = 0;  // Z or A
};

std::vector<Move> Moves(const std::string& output, char axis) {
  // Group 1 is the kind of move and groups 2 to 5 are X, Y, Z and A, which is why the rotation is
  // taken from group 5 for the A word and from group 4 for Z. Lines of other canonical calls do
  // not match and are passed over.
  const std::regex move(
      R"((STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  std::vector<Move> moves;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, move)) continue;
    moves.push_back({m[1].str() == "STRAIGHT_TRAVERSE", std::stod(m[2].str()),
                     std::stod(m[3].str()), std::stod(m[axis == 'A' ? 5 : 4].str())});
  }
  return moves;
}

// The program run by the interpreter after a preamble that leaves the rotation at `rotation`, as
// an earlier program may have; only the program's own moves are kept.
std::vector<Move> Interpret(const std::string& program, char axis, double rotation,
                            std::string* output) {
  const std::string dir = clitest::TestDir();
  // Counts across calls, so that a test that interprets several programs gives each its own file
  // and home folder.
  static int runs = 0;
  const std::string name = dir + "run-" + std::to_string(++runs);
  // HOME is pointed at this fresh folder, so that a file the interpreter keeps in the home folder
  // neither comes from an earlier run nor touches the user's own.
  std::filesystem::create_directories(name + ".home");
  // The preamble takes the program's own unit, so that `rotation` is read in the same unit as the
  // program's rotation words.
  const std::string preamble =
      std::string(program.find("G21") != std::string::npos ? "G21" : "G20") + " G0 " + axis +
      std::to_string(rotation) + "\n";
  std::ofstream(name + ".ngc") << preamble << program;
  *output = lw::test::CommandOutput("HOME='" + name + ".home' " + Interpreter + " -g '" + name +
                                    ".ngc' 2>&1");
  std::vector<Move> moves = Moves(*output, axis);
  // The first move is the preamble's G0, so the preamble has to stay a single move; a second one
  // would be taken for the program's.
  if (!moves.empty()) moves.erase(moves.begin());
  return moves;
}

// Where the nose of one turn passes the wheel, from first principles: the middle of the longest
// run of moves of the highest Y, the turn taken round (its last move back where its first began).
double NoseRotation(const std::vector<Move>& turn, double span) {
  // The last move stands where the first did, a turn later, so it is left out to keep that place
  // from counting twice. The turn must not be empty, or the unsigned size would wrap.
  const std::size_t n = turn.size() - 1;
  double highest = -1e9;
  for (std::size_t i = 0; i < n; ++i) highest = std::max(highest, turn[i].Y);
  // Start after a move below the highest, so that no run is cut in two.
  std::size_t s = 0;
  while (s < n && turn[s].Y == highest) ++s;
  // Y never leaves its highest value, as on a plain circle, so there is no run to choose and the
  // middle of the turn is given.
  if (s == n) return (turn.front().Rotation + turn.back().Rotation) / 2;
  // Counts moves from `s` and goes on past the end of the turn. With 240 moves and s = 200, k = 50
  // is move 10 with `span` added, so that rotations keep rising along a run that crosses the start
  // of the turn.
  const auto rotation = [&](std::size_t k) {
    return turn[(s + k) % n].Rotation + (s + k >= n ? span : 0);
  };
  // Below 0 so that a run of a single move, whose length is 0, is still taken.
  double best = -1;
  double nose = 0;
  for (std::size_t k = 0; k < n;) {
    if (turn[(s + k) % n].Y != highest) {
      ++k;
      continue;
    }
    std::size_t j = k;
    while (j + 1 < n && turn[(s + j + 1) % n].Y == highest) ++j;
    // Strictly longer, so of two equal runs the first is kept.
    if (rotation(j) - rotation(k) > best) {
      best = rotation(j) - rotation(k);
      // May lie beyond the end of the turn when the run crossed it; callers compare it through
      // Apart, which takes whole turns out.
      nose = (rotation(k) + rotation(j)) / 2;
    }
    // Goes on after the run just measured, so that its tail is not measured again as a shorter
    // run.
    k = j + 1;
  }
  return nose;
}

// The forward distance from angle `from` to `to` on a turn of `turn`, in [0, turn).
double Forward(double from, double to, double turn) {
  // fmod keeps the sign of its first argument: from 350 to 10 on a turn of 360 it gives -340, and
  // adding the turn makes that 20.
  const double d = std::fmod(to - from, turn);
  return d < 0 ? d + turn : d;
}

// The distance between two angles on a turn of `turn`, either way.
double Apart(double a, double b, double turn) {
  const double d = Forward(a, b, turn);
  // Of the two ways round the shorter counts: 10 and 350 are 340 apart forwards and 20 backwards,
  // so 20.
  return std::min(d, turn - d);
}

// One row of a shaft file. The position is text so that it reaches the file as it was typed, the
// index is in degrees, and the job is a file name relative to the shaft file.
struct Lobe {
  std::string Position;
  double Index = 0;
  std::string Job;
};

// A shaft file of `lobes` written in the test's folder, its jobs copied beside it from the
// examples (so that they are named relative to it); its numbers and theirs with `separator`.
std::string WriteShaft(const std::string& name, const std::vector<Lobe>& lobes,
                       const std::string& header = "Position\tIndex\tJob\n",
                       const std::string& separator = ".") {
  const std::string dir = clitest::TestDir();
  std::string text = header;
  for (const Lobe& lobe : lobes) {
    // A stream writes 90.5 as "90.5" and 0 as "0", as a user would type them, where std::to_string
    // would pad both to six decimals.
    std::ostringstream index;
    index << lobe.Index;
    text += clitest::Replaced(lobe.Position, ".", separator) + "\t" +
            clitest::Replaced(index.str(), ".", separator) + "\t" + lobe.Job + "\n";
  }
  // All five example jobs are copied whichever the lobes name, so that a test can pass rows of its
  // own through `header` and still find their jobs.
  for (const char* job : {"engine-lobe.lobe", "lobe-drawn-at-4x.lobe", "circle-radius-1.lobe",
                          "intake-roller.lobe", "exhaust-flat-tappet.lobe"}) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // companion reads it.
    std::ofstream(dir + job) << clitest::Replaced(clitest::ReadFile(Examples + job), ".",
                                                  separator);
  }
  std::ofstream(dir + name) << text;
  return dir + name;
}

TEST(CliCamshaft, TheControllerGrindsEveryLobeAtItsPlaceWithItsNoseAtItsIndex) {
  if (std::ifstream(Interpreter).fail()) {
    GTEST_SKIP() << Interpreter << " is not installed (Debian package linuxcnc-uspace)";
  }
  struct Case {
    std::string name;
    std::vector<Lobe> lobes;
    std::vector<std::string> options;
    std::string locale;
    char axis;
    double turn;       // of the rotation word
    double digit;      // the rotation word's last printed digit
    double clearance;  // as the program's unit
    int turns;         // of each lobe
    double start;      // where the rotation stands before the program
  };
  const std::vector<Lobe> design = {{"0.5", 0, "exhaust-flat-tappet.lobe"},
                                    {"1.5", 110, "intake-roller.lobe"},
                                    {"2.5", 290, "intake-roller.lobe"},
                                    {"3.5", 180, "exhaust-flat-tappet.lobe"}};
  // Between them the cases cover both rotation words, both units and both decimal separators. The
  // starts stand off a whole turn where they can show most: 0.05 is a quarter of a 0.2 in turn,
  // and 725.5 is two turns of 360 and 5.5 degrees. The metric case grinds inch jobs in
  // millimetres, so its factor is 1 / 25.4, its wheel 5.5 x 25.4 = 139.7 and its turn 0.2 x 25.4 =
  // 5.08.
  const Case cases[] = {
      {"station jobs on Z",
       {{"1", 0, "engine-lobe.lobe"},
        {"2", 90.5, "lobe-drawn-at-4x.lobe"},
        {"3", 359.9, "engine-lobe.lobe"}},
       {"--wheel", "5.5"},
       "C",
       'Z',
       0.2,
       0.0001,
       0.1,
       1,
       0.05},
      {"design jobs on A with passes, timing and a decimal comma",
       design,
       {"--axis", "a", "--rough", "2", "--stock", "0,01", "--spark-out", "1", "--rev-time", "20",
        "--clearance", "0,25"},
       "de_DE.UTF-8",
       'A',
       360,
       0.0001,
       0.25,
       4,
       725.5},
      {"millimetres on Z",
       {{"25", 45, "engine-lobe.lobe"}, {"-10.5", 300, "lobe-drawn-at-4x.lobe"}},
       {"--units", "mm", "--scale", "0,03937007874015748", "--wheel", "139,7"},
       "de_DE.UTF-8",
       'Z',
       5.08,
       0.001,
       2.5,
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Lobe>& lobes = c.lobes;
    // The shaft file and the jobs copied with it are written with the locale's own separator, as
    // the options in the same case are.
    const std::string shaft =
        WriteShaft("shaft.txt", lobes, "Position\tIndex\tJob\n", c.locale == "C" ? "." : ",");
    std::vector<std::string> args = {"--camshaft", shaft};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result program = RunCli(clitest::Invocation{args, "", c.locale, "", ""});
    ASSERT_EQ(program.code, 0) << program.err;
    // A comma between two digits would be a decimal comma let through from the locale.
    EXPECT_FALSE(std::regex_search(program.out, std::regex("[0-9],[0-9]"))) << "a full stop";
    std::string output;
    const std::vector<Move> moves = Interpret(program.out, c.axis, c.start, &output);
    // Matches both "Error" and "error".
    ASSERT_EQ(output.find("rror"), std::string::npos) << output.substr(0, 3000);
    ASSERT_NE(output.find("PROGRAM_END"), std::string::npos) << "runs to its end";
    // Keeps the loops below from passing on a program that hardly moves.
    ASSERT_GT(moves.size(), 20u);
    // The rotation only ever forward, from where it stood; X moves only with the wheel lifted.
    double rotation = c.start;
    double y = 0;
    // Starts at the first move's own X, so that the first move does not count as a move of X.
    double x = moves.front().X;
    for (const Move& move : moves) {
      EXPECT_GE(move.Rotation, rotation - 1e-9);
      if (move.X != x) {
        // `y` is where the previous move ended, so both ends of a move along X are held to the
        // clearance.
        EXPECT_GE(y, c.clearance - 1e-9) << "X moves from a wheel below the clearance";
        EXPECT_GE(move.Y, c.clearance - 1e-9) << "X moves with the wheel below the clearance";
      }
      rotation = move.Rotation;
      y = move.Y;
      x = move.X;
    }
    // The fed moves, lobe by lobe in the shaft's order: at its position, each turn's nose at its
    // index angle.
    std::vector<std::string> phased = args;
    // The same arguments with --phasing added, so that the JSON describes the very program just
    // interpreted.
    phased.emplace_back("--phasing");
    const Result phasing = RunCli(clitest::Invocation{phased, "", c.locale, "", ""});
    ASSERT_EQ(phasing.code, 0) << phasing.err;
    const std::regex noseDeg(R"("nose_deg": ([0-9.]+))");
    std::vector<double> phasedNoses;
    for (std::sregex_iterator m(phasing.out.begin(), phasing.out.end(), noseDeg), end; m != end;
         ++m) {
      phasedNoses.push_back(std::stod((*m)[1]));
    }
    // Checked here because the loop below reads phasedNoses by the lobe's number.
    ASSERT_EQ(phasedNoses.size(), lobes.size()) << phasing.out;
    // Not set back between lobes: a lobe ground before its place in the shaft's order would
    // already be passed and not be found.
    std::size_t at = 0;
    for (std::size_t k = 0; k < lobes.size(); ++k) {
      SCOPED_TRACE("lobe " + std::to_string(k + 1));
      const double position = std::stod(lobes[k].Position);
      while (at < moves.size() && (moves[at].Rapid || std::fabs(moves[at].X - position) > 1e-9)) {
        ++at;
      }
      ASSERT_LT(at, moves.size()) << "no fed move at X" << lobes[k].Position;
      std::vector<Move> feeds;
      // The next rapid move ends the lobe, so its passes must follow one another with fed moves
      // alone.
      for (; at < moves.size() && !moves[at].Rapid; ++at) {
        EXPECT_NEAR(moves[at].X, position, 1e-9);
        feeds.push_back(moves[at]);
      }
      // Each turn: its infeed, then a whole turn of the rotation.
      const std::size_t perTurn = feeds.size() / static_cast<std::size_t>(c.turns);
      // The division drops a remainder; multiplying back shows that the turns share the fed moves
      // equally.
      ASSERT_EQ(perTurn * static_cast<std::size_t>(c.turns), feeds.size());
      // From degrees to the rotation word: 90.5 degrees on a turn of 0.2 is 0.05028.
      const double index = lobes[k].Index / 360 * c.turn;
      for (int t = 0; t < c.turns; ++t) {
        const auto from = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(t) * perTurn);
        const std::vector<Move> turn(feeds.begin() + from,
                                     feeds.begin() + from + static_cast<std::ptrdiff_t>(perTurn));
        EXPECT_NEAR(turn.back().Rotation - turn.front().Rotation, c.turn, 1e-9);
        // The nose may miss its index by one printed digit; the factor 1.0001 leaves room for
        // rounding in the doubles.
        EXPECT_LE(Apart(NoseRotation(turn, c.turn), index, c.turn), c.digit * 1.0001)
            << "turn " << t << ": nose at " << NoseRotation(turn, c.turn) << ", index " << index;
      }
      // The same digit in degrees: 0.0001 on a turn of 0.2 is 0.18 degrees.
      EXPECT_LE(Apart(phasedNoses[k], lobes[k].Index, 360), c.digit / c.turn * 360 * 1.0001)
          << phasing.out;
    }
  }
}

TEST(CliCamshaft, PhasingReportsTheLobeSeparationAsGround) {
  const std::string shaft = WriteShaft("shaft.txt", {{"0.5", 0, "exhaust-flat-tappet.lobe"},
                                                     {"1.5", 110, "intake-roller.lobe"},
                                                     {"2.5", 250.25, "exhaust-flat-tappet.lobe"}});
  const Result result = RunCli({"--camshaft", shaft, "--phasing", "--axis", "a"});
  ASSERT_EQ(result.code, 0) << result.err;
  // Groups in order: row, job, index, position, nose, nose in degrees, distance from the previous
  // lobe and distance from the first. The raw string has the delimiter "re" because the pattern
  // itself holds a bracket followed by a quote.
  const std::regex lobe(
      R"re(\{"row": ([0-9]+), "job": "([^"]*)", "index_deg": ([0-9.]+), "position": ([-0-9.]+), "nose": ([0-9.]+), "nose_deg": ([0-9.]+), "from_previous_deg": (null|[0-9.]+), "from_first_deg": ([0-9.]+)\})re");
  std::vector<std::smatch> lobes;
  for (std::sregex_iterator m(result.out.begin(), result.out.end(), lobe), end; m != end; ++m) {
    // A match keeps iterators into result.out, so `result` has to outlive this list.
    lobes.push_back(*m);
  }
  ASSERT_EQ(lobes.size(), 3u) << result.out;
  // Finding the text at position 0 means the output starts with it. The first lobe is row 2
  // because the header is row 1.
  EXPECT_EQ(result.out.rfind(R"({"lobes": [{"row": 2, "job": "exhaust-flat-tappet.lobe")", 0), 0u)
      << result.out;
  // The third separation is 250.25 - 110 = 140.25. The first entry is a placeholder, since the
  // first lobe has no previous one and its field may be null.
  const double separations[] = {0, 110, 140.25};
  const double fromFirst[] = {0, 110, 250.25};
  // Starting from 0 also asks that the first nose come after 0, although its index is 0.
  double nose = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lobes[k][1].str(), std::to_string(k + 2));
    EXPECT_DOUBLE_EQ(std::stod(lobes[k][4].str()), 0.5 + static_cast<double>(k));
    // The rotation only goes forward: every nose later than the one before.
    EXPECT_GT(std::stod(lobes[k][5].str()), nose);
    nose = std::stod(lobes[k][5].str());
    // With the A word the nose is in degrees and keeps growing over the shaft, so whole turns are
    // taken out before it is compared.
    EXPECT_NEAR(std::fmod(nose, 360), std::stod(lobes[k][6].str()), 0.0001);
    if (k > 0) {
      EXPECT_NEAR(std::stod(lobes[k][7].str()), separations[k], 0.0002);
    }
    EXPECT_NEAR(std::stod(lobes[k][8].str()), fromFirst[k], 0.0002);
  }
}

TEST(CliCamshaft, SixteenLobesOfOneJobGrindItsTurnFromOneSubroutine) {
  std::vector<Lobe> lobes;
  lobes.reserve(16);
  // Sixteen steps of 22.5 degrees spread the lobes over one full turn, from 0 to 337.5.
  for (int k = 0; k < 16; ++k) lobes.push_back({std::to_string(k), k * 22.5, "engine-lobe.lobe"});
  const Result result = RunCli({"--camshaft", WriteShaft("shaft.txt", lobes)});
  ASSERT_EQ(result.code, 0) << result.err;
  const auto count = [&](const std::regex& pattern) {
    // The braces make a default sregex_iterator, which is the end of the matches.
    return std::distance(std::sregex_iterator(result.out.begin(), result.out.end(), pattern), {});
  };
  // The shared turn is defined once and called once a lobe; a second definition would mean the
  // same moves written out again.
  EXPECT_EQ(count(std::regex("\\no[0-9]+ sub\\n")), 1);
  EXPECT_EQ(count(std::regex("\\no200 call ")), 16);
}

TEST(CliCamshaft, RefusesAShaftFileNamingTheRowAndWritesNothing) {
  const std::string dir = clitest::TestDir();
  // Writes the file and returns its path. The rows go in behind the header with no lobes given, so
  // that they can hold text a Lobe could not.
  const auto shaft = [&](const std::string& name, const std::string& rows) {
    WriteShaft(name, {}, "Position\tIndex\tJob\n" + rows);
    return dir + name;
  };
  const std::string out = dir + "out.ngc";
  // The engine lobe in millimetres, and turned by the A word.
  const std::string engine = clitest::ReadFile(Examples + "engine-lobe.lobe");
  // Both files are the same engine lobe with one row put before it, so that only the unit or the
  // rotation word sets them apart.
  std::ofstream(dir + "metric.lobe") << "Units\tmm\n" << engine;
  std::ofstream(dir + "a-word.lobe") << "Rotation word\tA\n" << engine;
  // Exit status 1 is for a shaft or job that is refused, 64 for a wrong command line. Rows count
  // from the header as row 1 and blank lines count too, so the bad position after one blank line
  // and one good lobe is row 4. Positions compare as numbers: 1.5 and 1.50 are the same place. The
  // files are written while this table is being built, and the last case reads the missing.txt
  // that the first one wrote.
  const clitest::FailureCase cases[] = {
      {"a missing job file",
       {"--camshaft", shaft("missing.txt", "1\t0\tengine-lobe.lobe\n2\t90\tnone.lobe\n")},
       "",
       1,
       "Error: Row 3 of the shaft file '" + dir +
           "missing.txt': the job file 'none.lobe' does "
           "not exist"},
      {"a position not a number",
       {"--camshaft",
        shaft("position.txt", "\n1\t0\tengine-lobe.lobe\none\t90\tengine-lobe.lobe\n")},
       "",
       1,
       "Error: Row 4 of the shaft file '" + dir + "position.txt': the position must be a number"},
      {"an index not a number",
       {"--camshaft", shaft("index.txt", "1\tninety\tengine-lobe.lobe\n")},
       "",
       1,
       "Error: Row 2 of the shaft file '" + dir +
           "index.txt': the index angle must be a number "
           "of degrees from 0 to less than 360, not 'ninety'"},
      {"an index of a whole turn",
       {"--camshaft", shaft("turn.txt", "1\t360\tengine-lobe.lobe\n")},
       "",
       1,
       "Error: Row 2 of the shaft file '" + dir +
           "turn.txt': the index angle must be a number of "
           "degrees from 0 to less than 360, not '360'"},
      {"a negative index",
       {"--camshaft", shaft("negative.txt", "1\t-10\tengine-lobe.lobe\n")},
       "",
       1,
       "Error: Row 2 of the shaft file '" + dir + "negative.txt': the index angle must be"},
      {"two lobes at one position",
       {"--camshaft", shaft("twice.txt", "1.5\t0\tengine-lobe.lobe\n1.50\t90\tengine-lobe.lobe\n")},
       "",
       1,
       "Error: Row 3 of the shaft file '" + dir +
           "twice.txt': a lobe is at position 1.50 "
           "already, on row 2"},
      {"a row without its job",
       {"--camshaft", shaft("short.txt", "1\t0\n")},
       "",
       1,
       "Error: Row 2 of the shaft file '" + dir +
           "short.txt' needs a position, an index angle "
           "and a job file"},
      {"an empty shaft",
       {"--camshaft", shaft("empty.txt", "\n\n")},
       "",
       1,
       "Error: The shaft file '" + dir + "empty.txt' has no lobe"},
      {"a job the companion refuses",
       {"--camshaft", shaft("wheel.txt", "1\t0\tengine-lobe.lobe\n"), "--wheel", "9"},
       "",
       1,
       "Error: Row 2 of the shaft file '" + dir + "wheel.txt', job 'engine-lobe.lobe': "},
      {"two wheels on one shaft",
       {"--camshaft", shaft("wheels.txt", "1\t0\tengine-lobe.lobe\n2\t0\tlobe-drawn-at-4x.lobe\n")},
       "",
       1,
       "Error: Row 3 of the shaft file '" + dir +
           "wheels.txt', job 'lobe-drawn-at-4x.lobe': its "
           "job's wheel differs from the first lobe's"},
      {"two units on one shaft",
       {"--camshaft", shaft("units.txt", "1\t0\tengine-lobe.lobe\n2\t0\tmetric.lobe\n")},
       "",
       1,
       "Error: Row 3 of the shaft file '" + dir +
           "units.txt', job 'metric.lobe': its job is in mm, the first lobe's in in"},
      {"two rotation words on one shaft",
       {"--camshaft", shaft("axes.txt", "1\t0\tengine-lobe.lobe\n2\t0\ta-word.lobe\n")},
       "",
       1,
       "Error: Row 3 of the shaft file '" + dir +
           "axes.txt': its job turns the cam with A words, the first lobe's with Z"},
      {"a job file as well",
       {"--camshaft", shaft("file.txt", ""), "a.lobe"},
       "",
       64,
       "Error: --camshaft grinds the shaft file's jobs: leave out FILE"},
      {"phasing alone", {"--phasing"}, "", 64, "Error: --phasing goes with --camshaft"},
      {"a missing job file with --output",
       {"--camshaft", dir + "missing.txt", "--output", out},
       "",
       1,
       "Error: Row 3 of the shaft file '" + dir + "missing.txt': the job file 'none.lobe'"},
  };
  clitest::ExpectFailures(cases);
  EXPECT_FALSE(std::filesystem::exists(out)) << "no half-written program";
}

}  // namespace
