// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's RS-274 programs: their numbers, options, timing and --limits.
#include "CliHarness.h"

namespace {

using namespace clitest;

// A turn asked faster than the controller's planner runs it is said on standard error and in the
// program; one it meets is not.
TEST(Cli, SaysWhenTheTurnAskedCannotBeMet) {
  const std::vector<std::string> limits = {"--max-rot-speed", "21600", "--max-rot-accel", "360",
                                           "--max-y-speed",   "60",    "--max-y-accel",   "5"};
  struct Case {
    const char* revTime;
    bool said;
  };
  for (const Case& c : {Case{"5", true}, Case{"90", false}}) {
    for (const char* output : {"--program", "--limits"}) {
      std::vector<std::string> args = {Examples + "engine-lobe.lobe", "--rev-time", c.revTime};
      args.insert(args.end(), limits.begin(), limits.end());
      if (std::string(output) == "--program") {
        args.insert(args.end(), {"--program", "rs274"});
      } else {
        args.emplace_back("--limits");
      }
      const Result result = RunCli(args);
      SCOPED_TRACE(std::string(c.revTime) + " s, " + output);
      EXPECT_EQ(result.code, 0);
      const std::string note =
          "Note: one turn was asked to take " + std::string(c.revTime) + ".000 s";
      EXPECT_EQ(result.err.rfind(note, 0) == 0, c.said) << result.err;
      if (std::string(output) == "--program") {
        EXPECT_EQ(result.out.find("(Note: one turn was asked") != std::string::npos, c.said);
      }
    }
  }
}

// The plain program states the planner's time at its feed when told the machine's limits, in one
// comment line (and its Note) before the very program it writes without them.
TEST(Cli, PlainProgramStatesThePlannersTimeOnlyGivenTheLimits) {
  const std::vector<std::string> plain = {Examples + "engine-lobe.lobe", "--program", "rs274"};
  std::vector<std::string> limited = plain;
  limited.insert(limited.end(), {"--max-rot-speed", "21600", "--max-rot-accel", "360",
                                 "--max-y-speed", "60", "--max-y-accel", "5"});
  const Result without = RunCli(plain);
  const Result with = RunCli(limited);
  ASSERT_EQ(without.code, 0) << without.err;
  ASSERT_EQ(with.code, 0) << with.err;
  EXPECT_EQ(without.out.rfind("G20 G90 G94\n", 0), 0U) << without.out.substr(0, 200);
  const std::string line = "(on the controller's planner at feed 10 per minute G94: one turn ";
  ASSERT_EQ(with.out.rfind(line, 0), 0U) << with.out.substr(0, 400);
  // Corners hold the turn far longer than its 4.362 s of feed: the Note says so.
  const std::size_t body = with.out.find("G20 G90 G94\n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_NE(with.out.substr(0, body).find("(Note: one turn was asked to take 4.362 s"),
            std::string::npos)
      << with.out.substr(0, body);
  EXPECT_EQ(with.out.substr(body), without.out);
  // Its whole time is the one --limits reports.
  limited.emplace_back("--limits");
  const Result json = RunCli(limited);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(json.out, m, std::regex(R"("program_s": ([0-9.]+))")));
  const double seconds = std::stod(m[1].str());
  std::smatch stated;
  const std::string header = with.out.substr(0, body);
  ASSERT_TRUE(std::regex_search(header, stated, std::regex(R"(the whole program ([0-9.]+) s)")))
      << header;
  EXPECT_NEAR(std::stod(stated[1].str()), seconds, 0.0005) << header << json.out;
}

// A program at the feed that states a time the feed cannot meet says so on standard error too,
// in the very words of its header's Note; one that meets it, or states no time, says nothing.
TEST(Cli, ProgramAtTheFeedSaysItsNoteOnStandardError) {
  const std::vector<std::string> limits = {"--max-rot-speed", "21600", "--max-rot-accel", "360",
                                           "--max-y-speed",   "60",    "--max-y-accel",   "5"};
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool limited;
    bool said;
  };
  const Case cases[] = {
      {"plain at feed 10", {}, true, true},
      {"plain at feed 0.2, which the planner meets", {"--feed", "0.2"}, true, false},
      {"plain without the limits", {}, false, false},
      {"passes at feed 10", {"--rough", "2", "--stock", "0.01"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {Examples + "engine-lobe.lobe", "--program", "rs274"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (c.limited) args.insert(args.end(), limits.begin(), limits.end());
    const Result result = RunCli(args);
    ASSERT_EQ(result.code, 0) << result.err;
    const std::size_t open = result.out.find("(Note: ");
    const std::size_t body = result.out.find("G20 G90 G94\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(open < body, c.said) << result.out.substr(0, body);
    if (!c.said) {
      EXPECT_EQ(result.err, "");
      continue;
    }
    const std::size_t close = result.out.find(")\n", open);
    const std::string note = result.out.substr(open + 1, close - open - 1);
    EXPECT_EQ(note.rfind("Note: one turn was asked to take 4.362 s", 0), 0U) << note;
    EXPECT_EQ(result.err, note + "\n");
  }
}

// The Y words of a program's turn, read back from it in order.
std::vector<double> TurnYWords(const std::string& program) {
  std::vector<double> ys;
  const std::regex line(R"(^(?:G1 )?Z\[[-0-9.]+\+#<start>\] Y(-?[0-9.]+)( F.*)?$)");
  std::istringstream lines(program);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) ys.push_back(std::stod(m[1].str()));
  }
  return ys;
}

// The times Y turns back along a turn: where its moves change sign, standing moves skipped.
int YReversals(const std::vector<double>& ys) {
  int reversals = 0;
  double last = 0;
  for (std::size_t i = 1; i < ys.size(); ++i) {
    const double move = ys[i] - ys[i - 1];
    if (move == 0) continue;
    if (last * move < 0) ++reversals;
    last = move;
  }
  return reversals;
}

// The figures of a --check run: max_overcut_in, out_of_tolerance, max_height_in.
std::vector<double> CheckFigures(std::vector<std::string> args) {
  args.emplace_back("--check");
  const Result result = RunCli(args);
  EXPECT_EQ(result.code, 0) << result.err;
  std::smatch m;
  const std::regex fields(
      R"("max_overcut_in": ([0-9.]+).*"out_of_tolerance": ([0-9]+).*"max_height_in": ([0-9.]+))");
  if (!std::regex_search(result.out, m, fields)) {
    ADD_FAILURE() << result.out;
    return {0, 0, 0};
  }
  return {std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str())};
}

// A timed program of a station job written without the chords' ripple: where the chords of the
// 82 stations ripple on the base circle (Y turning back at every station), Y stands, as a circle
// ground by a wheel does, at the base circle's radius plus the wheel's less the largest height,
// within the check's tolerance; the check of that program is no worse than the chords' own.
TEST(Cli, ProgramWithoutTheChordsRippleTurnsYBackOnlyAtTheNose) {
  const std::string job = Examples + "engine-lobe.lobe";
  const std::vector<std::string> timed = {job, "--program", "rs274", "--rev-time", "5"};
  std::vector<std::string> smooth = timed;
  smooth.emplace_back("--no-chord-ripple");
  const Result chords = RunCli(timed);
  const Result without = RunCli(smooth);
  ASSERT_EQ(chords.code, 0) << chords.err;
  ASSERT_EQ(without.code, 0) << without.err;
  EXPECT_GT(YReversals(TurnYWords(chords.out)), 80);
  // Up to the nose and down again: Y turns back only there.
  const std::vector<double> ys = TurnYWords(without.out);
  EXPECT_EQ(YReversals(ys), 1);
  EXPECT_NE(without.out.find("(the program is ground from a smooth curve through the stations on "),
            std::string::npos);
  EXPECT_EQ(chords.out.find("smooth curve"), std::string::npos);
  const std::vector<double> chordsCheck = CheckFigures({job});
  const std::vector<double> smoothCheck = CheckFigures({job, "--no-chord-ripple"});
  EXPECT_LE(smoothCheck[0], chordsCheck[0]);
  EXPECT_LE(smoothCheck[1], chordsCheck[1]);
  // The base circle, radius 0.75 from 65 to 295 degrees: the wheel's centre 0.75 + 2.75 from the
  // cam's, Y that less the largest height; its lines stand there within the tolerance.
  const double circle = 0.75 + 2.75 - smoothCheck[2];
  int onCircle = 0;
  for (const double y : ys) {
    if (std::fabs(y - circle) <= 0.0005) ++onCircle;
  }
  EXPECT_GE(onCircle, 2);
}

// The ripple-free program is a station job's timed or passed program, its figures or its check.
TEST(Cli, RefusesTheChordsRippleLeftOutWhereThereIsNoTimedProgram) {
  const std::string job = Examples + "engine-lobe.lobe";
  const FailureCase failures[] = {
      {"the plain program",
       {job, "--program", "rs274", "--no-chord-ripple"},
       "",
       64,
       "Error: --no-chord-ripple needs --rev-time, --surface-speed, --rough or --spark-out"},
      {"the plain program's figures",
       {job, "--limits", "--no-chord-ripple"},
       "",
       64,
       "Error: --no-chord-ripple needs --rev-time"},
      {"the grinder listing",
       {job, "--no-chord-ripple"},
       "",
       64,
       "Error: --no-chord-ripple goes with a timed or passed --program rs274"},
      {"a design",
       {"--radii", Examples + "lobe-radii.txt", "--wheel", "5.5", "--scale", "1", "--program",
        "rs274", "--rev-time", "5", "--no-chord-ripple"},
       "",
       64,
       "Error: --no-chord-ripple is for a station job"},
  };
  ExpectFailures(failures);
}

TEST(Cli, ReportsTheProgramsTurnAsJson) {
  const std::string job = ReadFile(Examples + "engine-lobe.lobe");
  const std::regex object(
      R"re(\{"timing": "(feed|work-speed)", "turn_s": ([0-9.]+), "program_s": ([0-9.]+), )re"
      R"re("unlimited_turn_s": ([0-9.]+), )re"
      R"re("slowed_blocks": ([0-9]+), "blocks": 240, "max_rot_speed_deg_per_min": ([0-9.]+), )re"
      R"("max_rot_accel_deg_per_s2": [0-9.]+, "max_y_speed_in_per_min": [0-9.]+, )"
      R"("max_y_accel_in_per_s2": [0-9.]+\}\n)");
  struct Case {
    std::vector<std::string> args;
    std::string timing;
    double seconds;   // one turn; 0 where only bounds are known
    double rotation;  // the largest rotation speed, degrees per minute
    double program;   // the whole program's seconds; 0 where not checked
  };
  const Case cases[] = {
      // At 60 s a turn the cam turns 360 degrees a minute, on every block.
      // The infeed from 0.1 in above the nose to the base circle's Y-0.2875 at F10: 2.325 s.
      {{"--limits", "--rev-time", "60"}, "work-speed", 60, 360, 62.325},
      {{"--limits", "--rev-time", "60", "--max-rot-speed", "180"}, "work-speed", 120, 180, 122.325},
      // 0.5 in of infeed at 1/6 in/s reached at 5 in/s2: 3 s + 1/30 s; the lift at 1 in/s:
      // 0.5 s + 0.4 s at half the acceleration, as the last move; the turn is within the Y
      // limits.
      {{"--limits", "--rev-time", "60", "--clearance", "0.2125", "--max-y-speed", "60",
        "--max-y-accel", "5"},
       "work-speed",
       60,
       360,
       63.93333},
      // Feed per minute: the 0.2 in of Z a turn and the Y moves share 10 in/min, so a turn
      // takes at least 0.2 / 10 min, and no block turns faster than 10 / 0.2 x 360 degrees a
      // minute (the speed of a block without a Y move).
      {{"--limits"}, "feed", 0, 18000, 0},
  };
  for (const Case& c : cases) {
    const Result result = RunCli(c.args, job);
    EXPECT_EQ(result.code, 0) << result.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(result.out, m, object)) << result.out;
    EXPECT_EQ(m[1].str(), c.timing);
    if (c.seconds > 0) {
      EXPECT_NEAR(std::stod(m[2]), c.seconds, c.seconds * 0.001) << result.out;
    } else {
      EXPECT_GT(std::stod(m[2]), 0.2 / 10 * 60) << result.out;
    }
    if (c.seconds > 0) {
      EXPECT_NEAR(std::stod(m[6]), c.rotation, c.rotation * 0.002) << result.out;
    } else {
      EXPECT_LE(std::stod(m[6]), c.rotation) << result.out;
      EXPECT_GT(std::stod(m[6]), c.rotation * 0.9) << result.out;
    }
    if (c.program > 0) {
      // The planner's blend arcs cut the corners where Y turns, each at the faster block's
      // speed, and Y turns back at its acceleration limit: the turn differs by at most 3 %.
      EXPECT_NEAR(std::stod(m[3]), c.program, c.seconds * 0.03) << result.out;
    }
  }
  const FailureCase failures[] = {
      {"rev-time alone",
       {"--rev-time", "60"},
       job,
       64,
       "Error: --rev-time, --surface-speed, --rough"},
      {"rev-time 0", {"--program", "rs274", "--rev-time", "0"}, job, 64, "Error: --rev-time takes"},
      {"rough without stock",
       {"--program", "rs274", "--rough", "2"},
       job,
       64,
       "Error: --rough and --stock go together"},
      {"rough 1.5",
       {"--program", "rs274", "--rough", "1.5", "--stock", "0.01"},
       job,
       64,
       "Error: --rough takes a whole number from 1 to 1000, not '1.5'"},
      {"stock too small",
       {"--program", "rs274", "--rough", "1", "--stock", "0.0000001"},
       job,
       64,
       "Error: --stock takes at least"},
      {"spark-out negative",
       {"--program", "rs274", "--spark-out", "-1"},
       job,
       64,
       "Error: --spark-out takes a whole number"},
      {"limit without a program",
       {"--max-y-speed", "2"},
       job,
       64,
       "Error: --rev-time, --surface-speed, --rough, --stock, --spark-out and --max-... go with "
       "--program rs274"},
      {"two timings",
       {"--program", "rs274", "--rev-time", "60", "--surface-speed", "10"},
       job,
       64,
       "Error: --rev-time and --surface-speed exclude each other"},
      {"corner without a rotation speed",
       {"--program", "rs274", "--surface-speed", "30"},
       job,
       1,
       "Error: Line "},
      {"limits and check", {"--limits", "--check"}, job, 64, "Error: --limits excludes"},
      // 0.2 in of Z a turn: slower than 0.1 in/min the controller would hurry the moves.
      {"turn too slow for the controller",
       {"--program", "rs274", "--rev-time", "600"},
       job,
       1,
       "Error: Line 195 of the listing, 'Z0.1617 Y-0.2876', would move at 0.0201 per minute"},
      {"refused job", {"--limits", "--scale", "0"}, job, 1, "Error: The scale down factor"},
  };
  ExpectFailures(failures);
}

}  // namespace
