// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's --check and --strict: how far the ground cam will be from the design, as JSON.
#include "CliHarness.h"

namespace {

using namespace clitest;

// Runs the companion's command line on example and generated jobs and compares exit statuses,
// JSON, listings, programs and error messages with what the inputs call for. Much of it is done in
// pairs: the same job is run in inches and in millimetres, or with full stops and with decimal
// commas, and the two outputs are held against each other. MetricJob makes the metric half of such
// a pair, while KinematicsRows and YAtEveryStep turn printed output back into numbers. Refusals go
// through tables of cases, and ExpectRefusedUnwritten also checks that no output file appears.
TEST(Cli, ChecksTheGroundProfileAsJson) {
  const std::string job = ReadFile(Examples + "circle-radius-1.lobe");
  const Result result = RunCli({"--check", "--tolerance", "0.001"}, job);
  EXPECT_EQ(result.code, 0) << result.err;
  // The whole output has to match, so this also fixes the order of the keys, the number of
  // decimals of the tolerance and the height, and that nothing but the object is printed.
  const std::regex object(
      R"(\{"max_left_in": [0-9.]+, "max_left_deg": [0-9.]+, "max_overcut_in": [0-9.]+, )"
      R"("max_overcut_deg": [0-9.]+, "out_of_tolerance": 0, "never_ground": 0, )"
      R"("tolerance_in": 0\.001000, "concave": \[\], "phase_deg": -?[0-9.]+, )"
      R"("max_height_in": 3\.[0-9]{8}, "step_deg": 1\.500000, "lines": [0-9]+\}\n)");
  EXPECT_TRUE(std::regex_match(result.out, object)) << result.out;
  // In a comma locale the JSON keeps its full stops; the job is read with commas.
  const Result comma = RunCli(Invocation{{"--check", "--wheel", "5", "--scale", "1"},
                                         "0\t1\n" + Replaced(job, "\t1\n", "\t1,0\n"),
                                         "de_DE.UTF-8",
                                         "",
                                         ""});
  EXPECT_EQ(comma.code, 0) << comma.err;
  // No tolerance is asked for here, so this is the default of 0.0005 in, with six decimals and a
  // full stop although the job was read with commas.
  EXPECT_NE(comma.out.find("\"tolerance_in\": 0.000500"), std::string::npos) << comma.out;
  // A tolerance that six decimals would lose is written as it is.
  const Result tiny = RunCli({"--check", "--tolerance", "1e-300"}, job);
  EXPECT_NE(tiny.out.find("\"tolerance_in\": 1e-300,"), std::string::npos) << tiny.out;
  // Exit status 1 means the job's own figures were refused, 64 that the options were wrong,
  // whatever the job.
  const FailureCase failures[] = {
      {"refused job", {"--check", "--scale", "0"}, job, 1, "Error: The scale down factor"},
      {"tolerance 0", {"--check", "--tolerance", "0"}, job, 64, "Error: --tolerance takes"},
      {"tolerance alone", {"--tolerance", "1"}, job, 64, "Error: --tolerance goes with"},
      {"check and program", {"--check", "--program", "rs274"}, job, 64, "Error: --check and"},
  };
  ExpectFailures(failures);
}

// --strict lets a script stop on a cam out of tolerance: exit 3 with the JSON written all the same.
TEST(Cli, StrictFailsACheckOutOfTolerance) {
  // A complete follower design that is already asked for --kinematics and --strict; the cases add
  // nothing but a tolerance.
  const std::vector<std::string> flat = {"--lift",       Examples + "lift-flat-tappet.txt",
                                         "--base",       "0.75",
                                         "--follower",   "flat",
                                         "--shift",      "285",
                                         "--outline",    "design",
                                         "--wheel",      "5.5",
                                         "--scale",      "1",
                                         "--kinematics", "--strict"};
  // Takes `front` by value, so that `flat` stays as it is for the next case.
  auto with = [](std::vector<std::string> front, const std::vector<std::string>& more) {
    front.insert(front.end(), more.begin(), more.end());
    return front;
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
  };
  // Most inputs stand here twice, with a setting that lets them pass and one that does not, so
  // that the exit status is seen to follow the tolerance. The engine lobe shows what --strict
  // itself does: the same cam gives 3 with it and 0 without it.
  const Case cases[] = {
      {"a circle within", {"--check", "--strict", Examples + "circle-radius-1.lobe"}, 0},
      {"engine-lobe out", {"--check", "--strict", Examples + "engine-lobe.lobe"}, 3},
      {"engine-lobe without --strict", {"--check", Examples + "engine-lobe.lobe"}, 0},
      {"concave flank within an inch",
       {"--check", "--strict", "--tolerance", "1", Examples + "concave-flank.lobe"},
       0},
      {"a radius design within",
       {"--radii", Examples + "lobe-radii.txt", "--wheel", "5.5", "--scale", "1", "--check",
        "--strict"},
       0},
      {"a radius design out at a tenth of a thou",
       {"--radii", Examples + "lobe-radii.txt", "--wheel", "5.5", "--scale", "1", "--check",
        "--strict", "--tolerance", "0.0001"},
       3},
      {"the follower within an inch", with(flat, {"--tolerance", "1"}), 0},
      {"the follower out at a billionth", with(flat, {"--tolerance", "1e-9"}), 3},
  };
  for (const Case& c : cases) {
    const Result result = RunCli(c.args);
    EXPECT_EQ(result.code, c.code) << c.name << ": " << result.err;
    // The JSON starts on standard output for status 3 as well as for 0.
    EXPECT_EQ(result.out.substr(0, 2), "{\"") << c.name;
  }
  // With --kinematics a tolerance has a meaning only through --strict, so giving it without
  // --strict is a wrong command line.
  const FailureCase failures[] = {
      {"strict alone",
       {"--strict", Examples + "circle-radius-1.lobe"},
       "",
       64,
       "Error: --strict goes with --check or --kinematics"},
      {"a tolerance for the follower without --strict",
       {"--lift", Examples + "lift-flat-tappet.txt", "--base", "0.75", "--follower", "flat",
        "--outline", "design", "--wheel", "5.5", "--scale", "1", "--kinematics", "--tolerance",
        "1"},
       "",
       64,
       "Error: --tolerance goes with --check"},
  };
  ExpectFailures(failures);
}

TEST(Cli, RefusesTablesAndDesignsThatGrindNothingOrTooMuch) {
  const std::string dir = TestDir();
  const std::string out = dir + "out.ngc";
  const std::string flat = Examples + "lift-flat-tappet.txt";
  const std::string roller = Examples + "lift-roller.txt";
  // Tables whose row 3 holds a mistyped angle; the heading before the first row is read past.
  const std::string typos[] = {"9O", "45,5", "45 deg", "abc", "nan", "inf"};
  // A letter O for a zero, a decimal comma, a unit after the number, a word, and two spellings
  // that strtod would accept as numbers although they are no angle.
  for (const std::string& typo : typos) {
    // The heading is row 1 and the angle 0 row 2, which puts the mistyped angle on row 3.
    std::ofstream(dir + "radii.txt") << "Angle\tRadius\n0\t1\n" << typo << "\t1\n90\t1\n180\t1\n";
    const Result radii = RunCli({"--radii", dir + "radii.txt", "--wheel", "5", "--scale", "1"});
    EXPECT_EQ(radii.code, 1) << typo;
    EXPECT_EQ(radii.err,
              "Error: Row 3 of the radius table: the angle '" + typo + "' is not a number.\n")
        << typo;
    std::string lifts = ReadFile(flat);
    // Goes in just before the row of angle 3; the 1 steps over the line break that find matched,
    // so that the new row starts a line of its own.
    lifts.insert(lifts.find("\n3\t") + 1, typo + "\t0.001\n");
    std::ofstream(dir + "lifts.txt") << lifts;
    // The table is kept as the design in one run and converted to stations in the other, and both
    // must refuse it in the same words.
    for (const char* outline : {"design", "stations"}) {
      const Result lift = RunCli({"--lift", dir + "lifts.txt", "--base", "0.75", "--follower",
                                  "flat", "--outline", outline, "--wheel", "5", "--scale", "1"});
      EXPECT_EQ(lift.code, 1) << typo << outline;
      EXPECT_EQ(lift.err,
                "Error: Row 5 of the lift table: the angle '" + typo + "' is not a number.\n")
          << typo << outline;
    }
  }
  // 0.0000004 is below half of the 0.000001 in to which radii are told, so this table counts as
  // zeros throughout.
  std::ofstream(dir + "zeros.txt") << "0\t0\n120\t0\n240\t0.0000004\n";
  std::ofstream(dir + "star.txt") << RoundTable(36);
  {
    // The named streams stay open until the end of this block, so the block is what makes sure the
    // files are written out before the companion reads them.
    std::ofstream many(dir + "many.txt");
    // One row more than the 36000 a table may have.
    many << RoundTable(36001);
    std::ofstream blank(dir + "blank.txt");
    // Few rows but more than 72000 lines: blank lines count towards the lines, so the limit on
    // lines is met long before the one on rows.
    blank << RoundTable(8) << std::string(72000, '\n');
    std::ofstream long_(dir + "long.txt");
    // 5000 zeros, a 1, a tab and a 0 make 5003 bytes without the line break. The angle still reads
    // as 1, so the length alone is what is refused.
    long_ << "Angle\tLift\n" << std::string(5000, '0') << "1\t0\n";
  }
  const std::vector<std::string> design = {"--outline", "design", "--wheel", "5", "--scale", "1"};
  // Puts a follower and a base circle to a table kept as the design; the wheel and the factor are
  // the same for all of these cases.
  auto lift = [&design](const std::string& table, const std::string& follower,
                        const std::string& base) {
    std::vector<std::string> args = {"--lift", table, "--base", base, "--follower", follower};
    args.insert(args.end(), design.begin(), design.end());
    return args;
  };
  const std::string noCam = "Error: Every radius of the cam made is 0 (to 0.000001 in): ";
  // The reach in these messages is the largest radius divided by the scale down factor: a radius
  // of 1 in gives 100.0 in at 0.01 and 1000000000000.0 in at 1e-12. The message names where the
  // factor came from, --scale or the job file. Refused contents give exit status 1, a table file
  // that cannot be opened gives 2.
  const FailureCase cases[] = {
      // A follower on no base circle that reaches the cam's centre: refused as the station
      // path refuses it, before the envelope is taken at eighteen thousand angles.
      {"flat face on no base circle", lift(flat, "flat", "0"), "", 1, noCam + "on a base circle"},
      {"roller on no base circle", lift(roller, "roller:0.5", "0"), "", 1, noCam + "on a base"},
      {"roller on a base circle of 1e-9", lift(roller, "roller:0.5", "1e-9"), "", 1, noCam},
      {"radius table of zeros",
       {"--radii", dir + "zeros.txt", "--wheel", "5", "--scale", "1"},
       "",
       1,
       noCam + "the radius table leaves no cam to grind.\n"},
      {"design scaled beyond grinding",
       {"--radii", dir + "star.txt", "--wheel", "5", "--scale", "1e-12"},
       "",
       1,
       "Error: --scale 1e-12 makes the cam reach 1000000000000.0 in from its centre; at most "
       "30.0 in can be ground.\n"},
      {"station job scaled beyond grinding",
       {"--wheel", "5", "--scale", "0.002", Examples + "engine-lobe.lobe"},
       "",
       1,
       "Error: --scale 0.002 makes the cam reach 518.8 in from its centre; at most 30.0 in can "
       "be ground.\n"},
      {"the job file's factor",
       {"--wheel", "5"},
       ReadFile(Examples + "circle-radius-1.lobe") + "Scale down factor\t0.01\n",
       1,
       "Error: The job file's scale down factor makes the cam reach 100.0 in from its centre"},
      {"a lift design scaled beyond grinding",
       {"--lift", flat, "--base", "0.75", "--follower", "flat", "--outline", "design", "--wheel",
        "5", "--scale", "0.01"},
       "",
       1,
       "Error: --scale 0.01 makes the cam reach 100.0 in"},
      {"more rows than a table holds",
       {"--radii", dir + "many.txt", "--wheel", "5", "--scale", "1"},
       "",
       1,
       "Error: The radius table has more than 36000 rows; at most that many can be read.\n"},
      {"more lift rows than a design holds", lift(dir + "many.txt", "knife", "1"), "", 1,
       "Error: The lift table has more than 36000 rows; at most that many can be kept as the "
       "design.\n"},
      {"more lines than a table holds",
       {"--radii", dir + "blank.txt", "--wheel", "5", "--scale", "1"},
       "",
       1,
       "Error: The radius table has more than 72000 lines; at most that many can be read.\n"},
      {"a line longer than a table holds",
       {"--lift", dir + "long.txt", "--base", "0.75", "--follower", "knife", "--wheel", "5",
        "--scale", "1"},
       "",
       1,
       "Error: Line 2 of the lift table holds 5003 bytes; a table's line holds at most 4096.\n"},
      {"a radius table named by its file",
       {"--radii", dir + "none.txt", "--wheel", "5", "--scale", "1"},
       "",
       2,
       "Error: cannot read the radius table '" + dir + "none.txt': No such file or directory\n"},
  };
  for (const FailureCase& c : cases) {
    // An output file that was there before must survive a refusal, so each case starts with one
    // and finds it unchanged at the end.
    std::ofstream(out) << "old\n";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--output", out});
    const Result result = RunCli(args, c.input);
    EXPECT_EQ(result.code, c.code) << c.name;
    // Compared over the length of the expected text, so a case may give just the start of a
    // message.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.name;
    EXPECT_EQ(ReadFile(out), "old\n") << c.name;
  }
  // A lift design's job without its table line is refused naming the row, not ground as a
  // station job of lifts.
  std::vector<std::string> emit = lift(roller, "roller:0.35", "0.75");
  emit.emplace_back("--emit-job");
  std::string job = RunCli(emit).out;
  // Has to hold before the erase below, which would throw if the text were not found.
  ASSERT_NE(job.find("\nLift table\n"), std::string::npos);
  // "Lift table" and its line break are 11 characters. The Follower row stays behind without the
  // table it belongs to.
  job.erase(job.find("Lift table\n"), 11);
  const Result corrupted = RunCli({"--output", out}, job);
  EXPECT_EQ(corrupted.code, 1);
  // The name '-' stands for standard input, from which the job was read.
  EXPECT_EQ(corrupted.err.substr(0, 60),
            "Error: Row 7 of the job file '-': the Follower row goes with");
  // A table's 36,000 rows are read; a cam of 30 in is ground.
  std::ofstream(dir + "most.txt") << RoundTable(36000);
  // The limit itself is allowed: 36000 rows pass where 36001 were refused above.
  EXPECT_EQ(RunCli({"--radii", dir + "most.txt", "--wheel", "5", "--scale", "1"}).code, 0);
  // A radius of 1 in at 0.034 reaches 29.4 in, just inside the 30 in that can be ground.
  EXPECT_EQ(RunCli({"--radii", dir + "star.txt", "--wheel", "5", "--scale", "0.034"}).code, 0);
}

TEST(Cli, PrintsTheFollowersLiftOnTheGroundCam) {
  const std::vector<std::string> flat = {"--lift",     Examples + "lift-flat-tappet.txt",
                                         "--base",     "0.75",
                                         "--follower", "flat",
                                         "--shift",    "285",
                                         "--outline",  "design",
                                         "--wheel",    "5.5",
                                         "--scale",    "1"};
  // Puts the design in front of the options a case adds, leaving `flat` unchanged.
  auto with = [&flat](std::vector<std::string> more) {
    more.insert(more.begin(), flat.begin(), flat.end());
    return more;
  };
  const std::string csv = TestDir() + "kinematics.csv";
  // A file left by an earlier run could otherwise pass for the one this run is to write.
  std::remove(csv.c_str());
  const Result result = RunCli(with({"--kinematics", "--rpm", "1000", "--kinematics-csv", csv}));
  ASSERT_EQ(result.code, 0) << result.err;
  for (const char* field :
       {"{\"max_lift_error_in\": ", ", \"max_lift_error_deg\": ", ", \"max_grind_error_in\": ",
        ", \"max_grind_error_deg\": ", ", \"max_accel_diff\": ", ", \"max_accel_diff_deg\": ",
        ", \"phase_deg\": ", ", \"max_height_in\": ", ", \"rpm\": 1000", ", \"rows\": [[0, 0, "}) {
    EXPECT_NE(result.out.find(field), std::string::npos) << field;
  }
  // One row a degree, ten figures each; the CSV holds the same rows under its header.
  const std::string rows = result.out.substr(result.out.find("\"rows\""));
  // 360 rows and the bracket round them all.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '['), 361);
  // Nine commas inside each of the 360 rows and 359 between the rows, 3599 in all. The text runs
  // from "rows" to the end, so the rows have to be the last member of the object.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), ','), 360 * 9 + 359);
  const std::string table = ReadFile(csv);
  // The first data row starts with the angle 0 and the lift 0.
  EXPECT_EQ(table.rfind("table_angle,lift_table,lift_predicted,error,v_table,v_predicted,"
                        "a_table,a_predicted,j_table,j_predicted\n0,0,",
                        0),
            0u);
  // The header and 360 rows, each ended by a line break.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 361);
  // The largest lift error of the default program, within the check's own reach of the table.
  std::smatch error;
  ASSERT_TRUE(
      std::regex_search(result.out, error, std::regex(R"("max_lift_error_in": ([0-9.]+))")));
  // The lower bound shows that an error is really measured; the upper one is the check's default
  // tolerance.
  EXPECT_GT(std::stod(error[1]), 0.00001);
  EXPECT_LT(std::stod(error[1]), 0.0005);

  std::remove(csv.c_str());
  // Which status is given depends on where the fault shows: 64 when the options alone are enough
  // to tell, 1 when the design that was read has no lift table, 2 when the CSV cannot be written.
  const FailureCase failures[] = {
      {"a station job",
       {"--kinematics", "--wheel", "5.5", "--scale", "1", Examples + "engine-lobe.lobe"},
       "",
       1,
       "Error: --kinematics needs a lift table kept as the design"},
      {"a lift table converted to stations",
       {"--lift", Examples + "lift-flat-tappet.txt", "--base", "0.75", "--follower", "flat",
        "--wheel", "5.5", "--scale", "1", "--kinematics"},
       "",
       64,
       "Error: --kinematics needs the lift table kept as the design"},
      {"a radius table",
       {"--radii", Examples + "lobe-radii.txt", "--wheel", "5.5", "--scale", "1", "--kinematics"},
       "",
       1,
       "Error: --kinematics needs a lift table kept as the design"},
      {"an rpm of nothing", with({"--kinematics", "--rpm", "0"}), "", 64,
       "Error: --rpm takes a number above 0"},
      {"an rpm that is no number", with({"--kinematics", "--rpm", "fast"}), "", 64,
       "Error: --rpm takes a number above 0"},
      {"an rpm without the kinematics", with({"--rpm", "1000"}), "", 64,
       "Error: --rpm and --kinematics-csv go with --kinematics"},
      {"the kinematics and the check", with({"--kinematics", "--check"}), "", 64,
       "Error: --kinematics excludes --check"},
      {"a CSV into a missing folder",
       with({"--kinematics", "--kinematics-csv", TestDir() + "none/k.csv"}), "", 2, "Error: "},
  };
  ExpectFailures(failures);
  EXPECT_FALSE(std::ifstream(csv).good());
}

// A job in millimetres made of an inch job: every number of an angle row or of the wheel row
// times 25.4, the factor and the other rows kept, and "Units<TAB>mm" after them when `row`.
std::string MetricJob(const std::string& inchJob, bool row) {
  std::istringstream lines(inchJob);
  std::string job;
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the carriage return of a line ended the Windows way; it would stop the number
    // test below from reaching the end of the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Without a tab the whole line becomes the name and the text stays empty, so the line is
    // copied as it is.
    const std::size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    char* end = nullptr;
    const std::string text = tab == std::string::npos ? "" : line.substr(tab + 1);
    const double value = std::strtod(text.c_str(), &end);
    // strtod must have used up the whole text: "1x" stops at the x and is no number, and an empty
    // text is ruled out first.
    const bool number = !text.empty() && *end == '\0';
    // An angle row is known by a first column of digits and points alone. The scale down factor is
    // a ratio and keeps its value in either unit, so its row must not match.
    const bool angle = !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
    if (number && (angle || name == "Wheel diameter")) {
      char scaled[64];
      // Ten figures drop the noise of the multiplication: 5.5 x 25.4 is written as 139.7.
      std::snprintf(scaled, sizeof scaled, "%.10g", value * 25.4);
      job += name + '\t' + scaled + '\n';
    } else {
      job += line + '\n';
    }
  }
  // Without the row the caller has to name the unit itself, as the tests that pass --units mm do.
  return row ? job + "Units\tmm\n" : job;
}

// The rows of a --kinematics JSON object, ten figures each.
std::vector<std::vector<double>> KinematicsRows(const std::string& json) {
  // One figure and nine more, so a row of another length is not matched and shows up as a wrong
  // count. The bracket that opens the whole list is followed by another bracket, not a figure, and
  // does not match either.
  const std::regex row(R"(\[(-?[0-9.e+-]+(?:, -?[0-9.e+-]+){9})\])");
  std::vector<std::vector<double>> rows;
  // Kept in a variable because the iterators below point into it for as long as the loop runs.
  const std::string list = json.substr(json.find("\"rows\""));
  for (auto it = std::sregex_iterator(list.begin(), list.end(), row); it != std::sregex_iterator();
       ++it) {
    std::istringstream figures((*it)[1].str());
    std::vector<double> one;
    // The blank left after each comma does no harm, since stod skips leading blanks.
    for (std::string figure; std::getline(figures, figure, ',');) one.push_back(std::stod(figure));
    rows.push_back(one);
  }
  return rows;
}

// A lift table drawn in millimetres: the follower's lift comes out as the inch table's times 25.4,
// its keys in mm.
TEST(Cli, PrintsAMetricLiftTablesFollowerInMillimetres) {
  const std::string liftMm = TestDir() + "lift-flat-mm.txt";
  // In a lift table the first column is the angle, so the lifts alone are multiplied.
  std::ofstream(liftMm) << MetricJob(ReadFile(Examples + "lift-flat-tappet.txt"), false);
  const Result inch =
      RunCli({"--lift", Examples + "lift-flat-tappet.txt", "--base", "0.75", "--follower", "flat",
              "--shift", "285", "--outline", "design", "--wheel", "5.5", "--scale", "1", "--places",
              "6,7", "--kinematics", "--rpm", "1000"});
  // The same design with its lengths in millimetres: the base circle 0.75 x 25.4 = 19.05 and the
  // wheel 5.5 x 25.4 = 139.7. The shift is an angle and the scale a ratio, so both stay. One
  // decimal fewer in each word still prints finer than the inch program, since 0.000001 mm is less
  // than 0.0000001 in x 25.4.
  const Result mm =
      RunCli({"--lift",  liftMm,      "--base",   "19.05",   "--follower",   "flat",    "--shift",
              "285",     "--outline", "design",   "--wheel", "139.7",        "--scale", "1",
              "--units", "mm",        "--places", "5,6",     "--kinematics", "--rpm",   "1000"});
  ASSERT_EQ(inch.code, 0) << inch.err;
  ASSERT_EQ(mm.code, 0) << mm.err;
  for (const char* key : {"{\"max_lift_error_mm\": ", ", \"max_grind_error_mm\": ",
                          ", \"max_height_mm\": ", ", \"rpm\": 1000"}) {
    EXPECT_NE(mm.out.find(key), std::string::npos) << key;
  }
  // The closing quote ties the search to the end of a key, so that a key in inches left among the
  // metric ones is caught.
  EXPECT_EQ(mm.out.find("_in\""), std::string::npos) << mm.out.substr(0, 300);
  const std::vector<std::vector<double>> inches = KinematicsRows(inch.out);
  const std::vector<std::vector<double>> millimetres = KinematicsRows(mm.out);
  ASSERT_EQ(inches.size(), 360u);
  // The loop below reads both lists with one index.
  ASSERT_EQ(millimetres.size(), inches.size());
  // [angle, lift table, lift predicted, error, v table, ...]: the table's own figures to the
  // double, the ground cam's within both checks' reach (0.000002 in each) and the programs' last
  // decimals (0.0000001 in, 0.000001 mm).
  struct Figure {
    std::size_t column;
    double within;  // in inches (per degree to the power of the derivative, at 1000 rpm)
  };
  // Columns 4 and 6 are the table's own speed and acceleration. The ones predicted from the ground
  // cam beside them are not compared.
  const Figure figures[] = {{1, 1e-12}, {2, 6e-6}, {3, 6e-6}, {4, 1e-9}, {6, 1e-9}};
  for (std::size_t i = 0; i < inches.size(); ++i) {
    // Angles do not depend on the unit and must be equal to the last bit.
    EXPECT_EQ(millimetres[i][0], inches[i][0]);
    for (const Figure& f : figures) {
      // The allowance grows with the figure once that is above 1, so large accelerations are held
      // to a relative error and small figures to an absolute one.
      EXPECT_NEAR(millimetres[i][f.column] / 25.4, inches[i][f.column],
                  f.within * std::max(1.0, std::fabs(inches[i][f.column])))
          << "row " << i << ", figure " << f.column;
    }
  }
  // A lift past the cam's centre is refused in the table's unit, kept as the design or not.
  const std::string sunk = TestDir() + "lift-sunk-mm.txt";
  {
    // A table without a heading in steps of 5 degrees, so the angle 90 is row 90 / 5 + 1 = 19. Its
    // lift of -30 on a base circle of 19.05 would put the follower 10.95 mm beyond the centre.
    std::ofstream out(sunk);
    for (int angle = 0; angle < 360; angle += 5)
      out << angle << '\t' << (angle == 90 ? -30 : 0) << '\n';
  }
  const std::vector<std::string> sunkArgs = {"--lift",     sunk,    "--base",  "19.05",
                                             "--follower", "knife", "--wheel", "139.7",
                                             "--scale",    "1",     "--units", "mm"};
  auto with = [&sunkArgs](std::vector<std::string> more) {
    more.insert(more.begin(), sunkArgs.begin(), sunkArgs.end());
    return more;
  };
  const std::string refusal =
      "Error: Row 19 of the lift table: its lift of -30 mm on a base circle radius of 19.05 mm "
      "puts the follower past the cam's centre";
  const FailureCase failures[] = {
      {"a design past the centre", with({"--outline", "design"}), "", 1, refusal},
      {"stations past the centre", with({}), "", 1, refusal},
  };
  ExpectFailures(failures);
}

// A listing's Y at every step of a turn of `steps`, the runs the listing compacts filled in:
// between two lines more than a step apart Y stands still. `turn` is the rotation word's turn.
std::vector<double> YAtEveryStep(const std::string& listing, double turn, int steps = 240) {
  // Axis letter, rotation and Y. It is matched against the whole line, so a line with anything
  // more on it is skipped.
  const std::regex word(R"(([ZA])(-?[0-9.]+)[ \t]Y(-?[0-9.]+))");
  // One place more than there are steps, because the start and the end of the turn are both
  // listed. A step that no line reaches stays not-a-number, and a comparison with it fails instead
  // of passing unnoticed.
  std::vector<double> ys(static_cast<std::size_t>(steps) + 1, std::nan(""));
  std::istringstream lines(listing);
  // One before the first step, so that step 0 is filled by its own line.
  long previous = -1;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, word)) continue;
    // On a turn of 0.2 the word 0.05 is a quarter, step 60 of 240. Rounding takes out what the
    // printed decimals lost.
    const long step = std::lround(std::stod(m[2]) / turn * steps);
    const double y = std::stod(m[3]);
    // The steps skipped since the last line take this line's Y. at() throws if a rotation lies
    // past the turn or before its start.
    for (long k = previous + 1; k <= step; ++k) ys.at(static_cast<std::size_t>(k)) = y;
    previous = step;
  }
  return ys;
}

// What a user sees of a job drawn in millimetres: the inch job's program, every length times
// 25.4, within what both print (half a unit of the last decimal of each).
TEST(Cli, WritesAMetricJobAsTheInchJobScaledBy25_4) {
  const std::string radiiMm = TestDir() + "radii-mm.txt";
  // No unit row is added to the table; its case passes --units mm instead.
  std::ofstream(radiiMm) << MetricJob(ReadFile(Examples + "lobe-radii.txt"), false);
  struct Case {
    std::string name;
    std::vector<std::string> inchArgs;
    std::string inchJob;
    std::vector<std::string> metricArgs;
    std::string metricJob;
    char axis;
    // Half of the last decimal that Y is printed to: 5e-5 for 4 decimals, 5e-7 for 6.
    double inchHalfUnit;    // of Y
    double metricHalfUnit;  // of Y
  };
  const std::string lobe = ReadFile(Examples + "engine-lobe.lobe");
  const std::string drawn = ReadFile(Examples + "lobe-drawn-at-4x.lobe");
  // The metric runs print one decimal fewer than the inch ones, by default and where --places asks
  // for more, since a millimetre is the smaller unit. The unit comes from the job's row in some
  // cases and from the option in others, and both ways must give the same program.
  const Case cases[] = {
      {"a station job with its Units row", {}, lobe, {}, MetricJob(lobe, true), 'Z', 5e-5, 5e-4},
      {"--units mm", {}, lobe, {"--units", "mm"}, MetricJob(lobe, false), 'Z', 5e-5, 5e-4},
      {"the A word, degrees either way",
       {"--axis", "a"},
       lobe,
       {"--axis", "a"},
       MetricJob(lobe, true),
       'A',
       5e-5,
       5e-4},
      {"a job drawn at 4x", {}, drawn, {}, MetricJob(drawn, true), 'Z', 5e-5, 5e-4},
      {"more decimals",
       {"--places", "4,6"},
       lobe,
       {"--places", "3,5"},
       MetricJob(lobe, true),
       'Z',
       5e-7,
       5e-6},
      {"a radius table",
       {"--radii", Examples + "lobe-radii.txt", "--wheel", "5.5", "--scale", "1"},
       "",
       {"--radii", radiiMm, "--wheel", "139.7", "--scale", "1", "--units", "mm"},
       "",
       'Z',
       5e-5,
       5e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result inch = RunCli(c.inchArgs, c.inchJob);
    const Result metric = RunCli(c.metricArgs, c.metricJob);
    ASSERT_EQ(inch.code, 0) << inch.err;
    ASSERT_EQ(metric.code, 0) << metric.err;
    // The first character of the listing is its rotation word.
    EXPECT_EQ(metric.out.substr(0, 1), std::string(1, c.axis)) << metric.out.substr(0, 40);
    const double turn = c.axis == 'A' ? 360 : 0.2;
    const std::vector<double> inches = YAtEveryStep(inch.out, turn);
    const std::vector<double> millimetres =
        YAtEveryStep(metric.out, c.axis == 'A' ? 360 : 0.2 * 25.4);
    // Both roundings add up, the inch one multiplied with its value: 0.0005 + 25.4 x 0.00005 =
    // 0.00177 mm with the default decimals.
    const double within = c.metricHalfUnit + 25.4 * c.inchHalfUnit + 1e-9;
    for (std::size_t k = 0; k < inches.size(); ++k) {
      // Both lists have 241 places, so one index serves for both. Steps that a listing never
      // reached are not-a-number and fail here.
      ASSERT_LE(std::fabs(millimetres[k] - 25.4 * inches[k]), within) << "step " << k;
    }
    // Z to 3 decimals of a millimetre, 5.08 a turn: every line's word is its step's.
    std::istringstream lines(metric.out);
    // The A word is in degrees in both units, so its listing is not looked at here.
    for (std::string line; std::getline(lines, line) && c.axis == 'Z';) {
      const double z = std::stod(line.substr(1));
      // For Z1.270 the step is 1.27 / 5.08 x 240 = 60.
      const double step = std::round(z / 5.08 * 240);
      EXPECT_LE(std::fabs(z - step * 5.08 / 240), 0.0005 + 1e-12) << line;
      // The blank stands four places after the point, that is, after exactly three decimals.
      EXPECT_EQ(line.find('.') + 4, line.find(' ')) << line;
    }
  }
}

// The figures a metric job reports are its inch job's times 25.4; the messages name millimetres
// and never inches the user did not type; an inch job's stay as they were.
TEST(Cli, ReportsAMetricJobInMillimetres) {
  const std::string lobe = ReadFile(Examples + "engine-lobe.lobe");
  const std::string metric = MetricJob(lobe, true);
  // Takes members whose value is a plain number; an empty list such as that of the concave flanks
  // is passed over.
  const std::regex figure(R"re("([a-z_]+)": (-?[0-9.]+))re");
  auto figures = [&figure](const std::string& json) {
    std::map<std::string, double> found;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), figure);
         it != std::sregex_iterator(); ++it) {
      // Keyed by name, so that the order of the members does not matter.
      found[(*it)[1]] = std::stod((*it)[2]);
    }
    return found;
  };
  struct Case {
    std::string name;
    std::vector<std::string> inchArgs;
    std::vector<std::string> metricArgs;
    // The two programs name one figure differently, by the unit in the key, so each case gives
    // both names.
    std::string inchKey;
    std::string metricKey;
    double within;  // of the metric figure over 25.4, in inches
  };
  // Enough decimals that neither program's rounding shows in the figures.
  const Case cases[] = {
      {"the wheel's highest point",
       {"--check"},
       {"--check"},
       "max_height_in",
       "max_height_mm",
       1e-8},
      {"the tolerance asked",
       {"--check", "--tolerance", "0.0005"},
       {"--check", "--tolerance", "0.0127"},
       "tolerance_in",
       "tolerance_mm",
       1e-9},
      {"the metal left",
       {"--check", "--places", "4,7"},
       {"--check", "--places", "3,6"},
       "max_left_in",
       "max_left_mm",
       2e-6},
      {"the largest Y speed",
       {"--limits", "--places", "6,7", "--rev-time", "60"},
       {"--limits", "--places", "5,6", "--rev-time", "60"},
       "max_y_speed_in_per_min",
       "max_y_speed_mm_per_min",
       0.003},  // a block's time from its Z word as printed: 0.1 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result inch = RunCli(c.inchArgs, lobe);
    const Result mm = RunCli(c.metricArgs, metric);
    ASSERT_EQ(inch.code, 0) << inch.err;
    ASSERT_EQ(mm.code, 0) << mm.err;
    // Finds a unit inside a key as well as at its end, as in max_y_speed_in_per_min; "per_min"
    // itself does not match, having an m before the "in".
    EXPECT_EQ(mm.out.find("_in"), std::string::npos) << mm.out;
    const auto inchFigures = figures(inch.out);
    const auto mmFigures = figures(mm.out);
    // at() below would throw on a key that was not printed; this fails with the output shown
    // instead.
    ASSERT_TRUE(inchFigures.count(c.inchKey) && mmFigures.count(c.metricKey)) << mm.out;
    EXPECT_NEAR(mmFigures.at(c.metricKey) / 25.4, inchFigures.at(c.inchKey), c.within);
  }
  // The program says G21 and its header millimetres.
  const Result program = RunCli(
      {"--program", "rs274", "--rev-time", "60", "--rough", "2", "--stock", "0.254"}, metric);
  ASSERT_EQ(program.code, 0) << program.err;
  // G21 sets millimetres where an inch program says G20.
  EXPECT_NE(program.out.find("\nG21 G90 G94\n"), std::string::npos) << program.out.substr(0, 600);
  EXPECT_NE(program.out.find("mm/min, acceleration"), std::string::npos);
  EXPECT_NE(program.out.find("from 0.254000 mm of stock"), std::string::npos);
  // The length of a turn in millimetres, 0.2 x 25.4, has to be in the formula for the passes too,
  // not just in the listed words.
  EXPECT_NE(program.out.find("#<along> = [#3 + #2 * 5.080]"), std::string::npos);
  // With the blanks and the slash these find the unit and not the letters inside a word, so the
  // program's own comments must do without the word "in" as well.
  for (const char* inches : {" in/", " in "}) {
    EXPECT_EQ(program.out.find(inches), std::string::npos) << program.out.substr(0, 600);
  }
  const Result plain = RunCli({"--program", "rs274"}, metric);
  // The program starts at a whole turn at or ahead of where the rotation stands. #5422 is the
  // interpreter's current Z and FUP rounds up: from Z7 it is 7 / 5.08 = 1.378, so 2 turns and a
  // start at 10.16. Taking off 0.000001 keeps a rotation that already stands on a whole turn, but
  // for rounding, from being sent on another one.
  EXPECT_EQ(
      plain.out.rfind(
          "G21 G90 G94\nG64 P0.0005 Q0.0005\nG0 Y2.500\n#<start> = [FUP[[#5422 - 0.000] / 5.080 - "
          "0.000001] * 5.080]\nG0 Z[0.000+#<start>]\nG1 Z[0.000+#<start>] Y-",
          0),
      0u)
      << plain.out.substr(0, 200);
  // The wheel is lifted to the clearance again before the program ends.
  EXPECT_NE(plain.out.find("\nG0 Y2.500\nM2\n"), std::string::npos);
  const Result lifted = RunCli({"--program", "rs274", "--clearance", "3.25"}, metric);
  EXPECT_EQ(lifted.out.rfind("G21 G90 G94\nG64 P0.0005 Q0.0005\nG0 Y3.250\n", 0), 0u)
      << lifted.out.substr(0, 60);
  // The limit of 10 in is 254 mm, and this is a tenth of a millimetre above it.
  const Result far = RunCli({"--program", "rs274", "--clearance", "254.1"}, metric);
  EXPECT_EQ(far.code, 64);
  EXPECT_EQ(far.err.rfind("Error: --clearance takes a number above 0 and at most 254 mm", 0), 0u)
      << far.err;

  // The metric limits are the inch ones times 25.4: wheels of 4 and 6 in are 101.6 and 152.4 mm,
  // and stock of at most 1 in is 25.4 mm. The wheels of 101.59 and 152.41 lie one hundredth
  // outside. The inch jobs among them show that their messages name no unit for the wheel and keep
  // their own wording for the stock.
  const FailureCase failures[] = {
      {"a wheel too small",
       {"--wheel", "101.59"},
       metric,
       1,
       "Error: The wheel diameter must be between 101.6 and 152.4 mm.\n"},
      {"a wheel too large",
       {"--wheel", "152.41"},
       metric,
       1,
       "Error: The wheel diameter must be between 101.6 and 152.4 mm.\n"},
      {"an inch wheel in a metric job",
       {"--wheel", "5.5"},
       metric,
       1,
       "Error: The wheel diameter must be between 101.6 and 152.4 mm.\n"},
      {"an inch job's wheel, as ever",
       {"--wheel", "7"},
       lobe,
       1,
       "Error: The wheel diameter must be between 4 and 6.\n"},
      {"a metric wheel in an inch job",
       {"--wheel", "139.7"},
       lobe,
       1,
       "Error: The wheel diameter must be between 4 and 6.\n"},
      {"a unit row of another unit",
       {},
       lobe + "Units\tcm\n",
       1,
       "Error: The units must be in or mm, not 'cm'.\n"},
      {"--units of another unit",
       {"--units", "cm"},
       lobe,
       64,
       "Error: --units takes in or mm, not 'cm'\n"},
      {"stock beyond an inch",
       {"--program", "rs274", "--rough", "1", "--stock", "25.5"},
       metric,
       64,
       "Error: --stock takes a number from 0.0000254 to 25.4 mm, not '25.5'\n"},
      {"an inch job's stock, as ever",
       {"--program", "rs274", "--rough", "1", "--stock", "2"},
       lobe,
       64,
       "Error: --stock takes a number above 0 and at most 1, not '2'\n"},
  };
  ExpectFailures(failures);
  // The edges of the wheel's range pass, and give the inch job's listing times 25.4.
  for (const char* wheel : {"101.6", "152.4"}) {
    EXPECT_EQ(RunCli({"--wheel", wheel}, metric).code, 0) << wheel;
  }
  // --units in wins over the row: the same numbers read as inches.
  const Result asInches = RunCli({"--units", "in", "--wheel", "5.5"}, metric);
  // 7.3025 is 0.2875 x 25.4: the job's metric figures are now taken for inches, so the cam comes
  // out 25.4 times as large.
  EXPECT_EQ(asInches.out.rfind("Z0.0000 Y-7.3025\n", 0), 0u) << asInches.err;
}

// A star outline of `points` corners, alternately 1 and 2.2 in from the centre.
std::string StarTable(int points) {
  std::string table;
  // Give an even number of points: with an odd one the last and the first corner would both be at
  // 1 and the star would not close evenly.
  for (int i = 0; i < points; ++i) {
    char row[64];
    // Forty points stand 9 degrees apart, the even ones at 1 and the odd ones at 2.2.
    std::snprintf(row, sizeof row, "%.6f\t%s\n", 360.0 * i / points, i % 2 == 0 ? "1" : "2.2");
    table += row;
  }
  return table;
}

// A refusal without an input of its own: all cases of a table are run on the one job handed to
// ExpectRefusedUnwritten.
struct RefusalCase {
  std::string name;
  std::vector<std::string> args;  // with the job's wheel and factor; --output OUT added
  int code;
  std::string err;  // the first line of standard error
};

// Each case is refused with its message on the first line of standard error, which quotes no
// more than a short excerpt, and leaves its --output file unwritten.
template <std::size_t N>
void ExpectRefusedUnwritten(const RefusalCase (&cases)[N], const std::string& job) {
  const std::string dir = TestDir();
  for (const RefusalCase& c : cases) {
    // The distance from the start of the array is the case's number, which gives each case its own
    // file.
    const std::string out = dir + "refused-" + std::to_string(&c - cases) + ".ngc";
    // Cleared beforehand, so that a file found afterwards can only come from this run.
    std::filesystem::remove(out);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--output", out});
    const Result result = RunCli(args, job);
    EXPECT_EQ(result.code, c.code) << c.name << ": " << result.err.substr(0, 300);
    const std::string first = result.err.substr(0, result.err.find('\n'));
    // The whole first line is compared, so a message that says more than expected fails as well.
    EXPECT_EQ(first, c.err) << c.name;
    // Catches a message that quotes a very long argument in full.
    EXPECT_LE(first.size(), 300u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
}

TEST(Cli, RefusesProgramOptionsBeyondWhatAGrinderCanDo) {
  const std::string job = ReadFile(Examples + "engine-lobe.lobe");
  const std::string metric = MetricJob(job, true);
  // 100001 bytes. It is a valid number and far out of range, so the message has to shorten it and
  // tell its length.
  const std::string longNumber = "1" + std::string(100000, '0');
  // The first cases lie outside an option's range and give 64. The last four are refused with 1,
  // since they depend on the job's turn: a digit of Z turns the cam by 360 / 0.2 = 1800 degrees
  // for each inch it is worth, so 180 at one decimal and 0.18 at four. A step of 1.5 needs four
  // decimals because three still give 1.8.
  const RefusalCase cases[] = {
      {"a turn in a nanosecond",
       {"--program", "rs274", "--rev-time", "1e-9"},
       64,
       "Error: --rev-time takes a number from 0.1 to 86400 s, not '1e-9'"},
      {"a turn over a day",
       {"--program", "rs274", "--rev-time", "86400.5"},
       64,
       "Error: --rev-time takes a number from 0.1 to 86400 s, not '86400.5'"},
      {"a feed of 1e-5",
       {"--program", "rs274", "--feed", "1e-5"},
       64,
       "Error: --feed takes a number from 0.001 to 10000 units a minute, not '1e-5'"},
      {"a feed of 1e15",
       {"--program", "rs274", "--feed", "1e15"},
       64,
       "Error: --feed takes a number from 0.001 to 10000 units a minute, not '1e15'"},
      {"a feed of a hundred thousand digits",
       {"--program", "rs274", "--feed", longNumber},
       64,
       "Error: --feed takes a number from 0.001 to 10000 units a minute, not "
       "'10000000000000000000000000000000... (100001 bytes)'"},
      {"a surface speed beyond the range",
       {"--program", "rs274", "--surface-speed", "100001", "--max-rot-speed", "720"},
       64,
       "Error: --surface-speed takes a number above 0 and at most 100000 in/min, not "
       "'100001'"},
      {"a rotation speed beyond 1000 rpm",
       {"--program", "rs274", "--rev-time", "60", "--max-rot-speed", "360001"},
       64,
       "Error: --max-rot-speed takes a number above 0 and at most 360000 deg/min, not "
       "'360001'"},
      {"a rotation acceleration beyond the range",
       {"--program", "rs274", "--rev-time", "60", "--max-rot-accel", "1e9"},
       64,
       "Error: --max-rot-accel takes a number above 0 and at most 360000 deg/s2, not "
       "'1e9'"},
      {"a Y speed beyond the range",
       {"--program", "rs274", "--rev-time", "60", "--max-y-speed", "10001"},
       64,
       "Error: --max-y-speed takes a number above 0 and at most 10000 in/min, not "
       "'10001'"},
      {"a Y acceleration beyond the range",
       {"--limits", "--rev-time", "60", "--max-y-accel", "1001"},
       64,
       "Error: --max-y-accel takes a number above 0 and at most 1000 in/s2, not '1001'"},
      {"a rotation word of no decimals",
       {"--program", "rs274", "--places", "0,4"},
       1,
       "Error: Z to 0 decimals turns the cam 1800 degrees a digit, more than the step of 1.5 "
       "degrees, so that steps would print alike: the step needs Z to at least 4 decimals."},
      {"a rotation word of one decimal",
       {"--places", "1,4"},
       1,
       "Error: Z to 1 decimal turns the cam 180 degrees a digit, more than the step of 1.5 "
       "degrees, so that steps would print alike: the step needs Z to at least 4 decimals."},
      {"a step finer than the rotation word's digit",
       {"--program", "rs274", "--step", "0.01"},
       1,
       "Error: Z to 4 decimals turns the cam 0.18 degrees a digit, more than the step of 0.01 "
       "degrees, so that steps would print alike: the step needs Z to at least 6 decimals."},
      {"an A word too coarse for its step",
       {"--axis", "a", "--places", "0,4", "--step", "0.5", "--check"},
       1,
       "Error: A to 0 decimals turns the cam 1 degrees a digit, more than the step of 0.5 "
       "degrees, so that steps would print alike: the step needs A to at least 1 decimal."},
  };
  ExpectRefusedUnwritten(cases, job);
  // In millimetres the length bounds are the inch ones times 25.4.
  const RefusalCase metricCases[] = {
      {"a metric surface speed beyond the range",
       {"--program", "rs274", "--surface-speed", "2540001", "--max-rot-speed", "720"},
       64,
       "Error: --surface-speed takes a number above 0 and at most 2540000 mm/min, not "
       "'2540001'"},
      {"a metric Z word too coarse for its step",
       {"--program", "rs274", "--step", "0.05"},
       1,
       "Error: Z to 3 decimals turns the cam 0.070866142 degrees a digit, more than the step of "
       "0.05 degrees, so that steps would print alike: the step needs Z to at least 4 decimals."},
  };
  ExpectRefusedUnwritten(metricCases, metric);
  // The edges of the ranges pass.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--program", "rs274", "--rev-time", "0.1"},
           {"--program", "rs274", "--feed", "0.001"},
           {"--program", "rs274", "--feed", "10000"},
           {"--program", "rs274", "--surface-speed", "100000", "--max-rot-speed", "360000"},
           {"--program", "rs274", "--step", "0.18"}}) {
    // The step of 0.18 equals what the last digit of Z turns the cam, so a step as fine as the
    // digit is still allowed and just a finer one is refused.
    const Result result = RunCli(args, job);
    EXPECT_EQ(result.code, 0) << args[2] << " " << args[3] << ": " << result.err;
  }
}

TEST(Cli, WritesEveryNumberOfAProgramAsAPlainDecimalWithAFullStop) {
  const std::string job = ReadFile(Examples + "engine-lobe.lobe");
  struct Case {
    std::vector<std::string> args;
    std::string feedEnd;  // how the program's first G1 line, the infeed at the feed, ends
  };
  // However the feed is typed, it is printed as a plain decimal: exponents are written out,
  // trailing zeros go, and more than six decimals are rounded, as 0.0012345678 to 0.001235.
  const Case cases[] = {
      {{"--program", "rs274", "--feed", "1e2"}, " F100\n"},
      {{"--program", "rs274", "--feed", "1E1"}, " F10\n"},
      {{"--program", "rs274", "--feed", "2.50"}, " F2.5\n"},
      {{"--program", "rs274", "--feed", "0.0012345678"}, " F0.001235\n"},
      {{"--program", "rs274", "--feed", "1e-3", "--rev-time", "60"}, " F0.001\n"},
  };
  for (const Case& c : cases) {
    const Result result = RunCli(c.args, job);
    EXPECT_EQ(result.code, 0) << result.err;
    const std::size_t at = result.out.find("\nG1 ");
    ASSERT_NE(at, std::string::npos) << c.args[3];
    // The length takes in the line break, which the expected endings contain, so nothing may
    // follow the feed on its line.
    const std::string line = result.out.substr(at + 1, result.out.find('\n', at + 1) - at);
    EXPECT_TRUE(line.ends_with(c.feedEnd)) << c.args[3] << ": " << line;
    // A digit with an e behind it would be a number in exponent form.
    EXPECT_FALSE(std::regex_search(result.out, std::regex("[0-9][eE]"))) << c.args[3];
  }
  // In a decimal-comma locale the listing keeps the locale's comma, and every program, timed or
  // in passes, is the C locale's byte for byte.
  const std::string commas = Replaced(job, ".", ",");
  const Result listing =
      RunCli(Invocation{{"--wheel", "5,5", "--scale", "1"}, commas, "de_DE.UTF-8", "", ""});
  // The run fails as well where the system lacks the locale, so the message asks for that first.
  ASSERT_EQ(listing.code, 0) << "is the de_DE.UTF-8 locale installed? " << listing.err;
  EXPECT_EQ(listing.out.rfind("Z0,0000 Y-0,2875\n", 0), 0u) << listing.out.substr(0, 40);
  // Between them these use the feed, the timing, the passes, the limits, the A word and the metric
  // unit, since each prints numbers of its own that the locale could reach.
  const std::vector<std::vector<std::string>> programs = {
      {"--program", "rs274"},
      {"--program", "rs274", "--feed", "2.5", "--rev-time", "60"},
      {"--program", "rs274", "--rev-time", "60", "--rough", "2", "--stock", "0.01", "--spark-out",
       "1", "--max-y-accel", "0.5"},
      {"--program", "rs274", "--surface-speed", "30.5", "--max-rot-speed", "720"},
      {"--program", "rs274", "--axis", "a", "--step", "0.5", "--places", "3,5", "--rough", "1",
       "--stock", "0.002"},
      {"--program", "rs274", "--units", "mm", "--wheel", "139.7", "--feed", "250.5", "--rough", "1",
       "--stock", "0.05"},
  };
  for (const std::vector<std::string>& args : programs) {
    const Result point = RunCli(args, job);
    ASSERT_EQ(point.code, 0) << point.err;
    std::vector<std::string> withCommas;
    withCommas.reserve(args.size());
    // The options are typed with commas too. A pair such as "3,5" for --places has no point in it
    // and is passed on unchanged.
    for (const std::string& arg : args) withCommas.push_back(Replaced(arg, ".", ","));
    const Result comma = RunCli(Invocation{withCommas, commas, "de_DE.UTF-8", "", ""});
    EXPECT_EQ(comma.code, 0) << comma.err;
    // Byte for byte the same program, so a controller cannot tell in which locale it was written.
    EXPECT_EQ(comma.out, point.out) << args.back() << "\n" << ShortDiff(point.out, comma.out);
  }
}

TEST(Cli, NamesTheFitToleranceAndQuotesLittleOfItsFailure) {
  const std::string circle = TestDir() + "circle.txt";
  std::ofstream(circle) << CircleTable(false);
  const std::vector<std::string> radii = {"--radii", circle, "--wheel", "5", "--scale", "1"};
  auto with = [&radii](std::vector<std::string> more) {
    more.insert(more.begin(), radii.begin(), radii.end());
    return more;
  };
  // The last number is 0, a point, 100000 zeros and a 1, which makes 100003 bytes. It gets the
  // message for a number not above 0 and not the one for the range, because a double cannot hold
  // anything so small.
  const RefusalCase cases[] = {
      {"a fit finer than a millionth", with({"--fit", "1e-12"}), 64,
       "Error: --fit takes a number from 0.000001 to 1 in, not '1e-12'"},
      {"a fit of 1e300", with({"--fit", "1e300"}), 64,
       "Error: --fit takes a number from 0.000001 to 1 in, not '1e300'"},
      // So small it reads as 0.
      {"a fit of a hundred thousand digits", with({"--fit", "0." + std::string(100000, '0') + "1"}),
       64,
       "Error: --fit takes a number above 0, not "
       "'0.000000000000000000000000000000... (100003 bytes)'"},
  };
  ExpectRefusedUnwritten(cases, "");
  // A star's many concave corners: the refusal names a few and counts the rest.
  const std::string star = TestDir() + "star.txt";
  // Of 40 corners the 20 at radius 1 point inwards and are the concave ones.
  std::ofstream(star) << StarTable(40);
  const Result refused =
      RunCli({"--radii", star, "--wheel", "5", "--scale", "1", "--fit", "0.001"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind("Error: No step reaches 0.001000 in: at 0.05 degrees", 0), 0u)
      << refused.err.substr(0, 300);
  // Three of the 20 are named and the other 17 are counted.
  EXPECT_NE(refused.err.find("; and 17 more concave flanks.\n"), std::string::npos) << refused.err;
  // Bounds the whole message, so that it cannot grow with the number of corners.
  EXPECT_LE(refused.err.size(), 700u);
}

TEST(Cli, NamesTheTableAndTheRowOfAnUnreadableRadius) {
  const std::string dir = TestDir();
  const std::string huge = dir + "huge.txt";
  // Well formed as a number but beyond the largest double, so it is called too large and not
  // unreadable.
  std::ofstream(huge) << "0\t1\n120\t1e4000\n240\t1\n";
  const std::string blanks = dir + "blanks.txt";
  // The blanks are left out of the quotation: the message shows '1x' and not 500 blanks with it.
  std::ofstream(blanks) << "0\t1\n120\t" + std::string(500, ' ') + "1x" + "\n240\t1\n";
  const std::string digits = dir + "digits.txt";
  // 900 digits and an x are 901 bytes, which the message has to shorten. The x makes it no number
  // at all, so that is said and not that it is too large.
  std::ofstream(digits) << "0\t1\n120\t" + std::string(900, '9') + "x\n240\t1\n";
  // These tables have no heading, so the bad radius in the second line is on row 2. A file that
  // cannot be opened gives 2, one with unusable contents 1.
  const RefusalCase cases[] = {
      {"a radius table that cannot be read",
       {"--radii", dir + "missing.txt", "--wheel", "5", "--scale", "1"},
       2,
       "Error: cannot read the radius table '" + dir + "missing.txt': No such file or directory"},
      {"a lift table that cannot be read",
       {"--lift", dir + "missing.txt", "--base", "1", "--follower", "flat", "--outline", "design",
        "--wheel", "5", "--scale", "1"},
       2,
       "Error: cannot read the lift table '" + dir + "missing.txt': No such file or directory"},
      {"a radius beyond the double range",
       {"--radii", huge, "--wheel", "5", "--scale", "1"},
       1,
       "Error: Row 2 of the radius table: the radius '1e4000' is too large."},
      {"a radius after 500 blanks",
       {"--radii", blanks, "--wheel", "5", "--scale", "1"},
       1,
       "Error: Row 2 of the radius table: the radius '1x' is not a number."},
      {"a radius of 900 digits",
       {"--radii", digits, "--wheel", "5", "--scale", "1"},
       1,
       "Error: Row 2 of the radius table: the radius '99999999999999999999999999999999... (901 "
       "bytes)' is not a number."},
  };
  ExpectRefusedUnwritten(cases, "");
}

TEST(Cli, HelpPrintsTheUsage) {
  const Result result = RunCli({"--help"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out.rfind("Usage: lobewright-cli [--wheel TEXT] [--scale TEXT]", 0), 0u);
  // The blanks on both sides keep a status from being found inside another number.
  for (const char* status : {"  0 ", "  1 ", "  2 ", "  64 "}) {
    EXPECT_NE(result.out.find(status), std::string::npos) << "exit status" << status;
  }
  // The bounds of the program options, what a grinder can do.
  for (const char* bound : {"in units per minute,\n                         0.001 to 10000",
                            "SECONDS from 0.1 to 86400", "at most 100000 in/min",
                            "degrees per minute (at most\n                         360000)",
                            "(TOL from 0.000001 to 1 inch)"}) {
    EXPECT_NE(result.out.find(bound), std::string::npos) << bound;
  }
}

// A wrong command line says what is wrong and where the options are told, not the whole usage.
TEST(Cli, AWrongCommandLineSaysWhatAndPointsToTheHelp) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  // An option cut short is refused and not completed, and a value that starts with a minus is
  // taken as the value, so that its range is what is complained of and not an unknown option. The
  // rule of a group names all the options of the group, not just the one that was given.
  const Case cases[] = {
      {"an unknown option", {"--colour", "red"}, "unknown option --colour"},
      {"an unknown option in the first letters", {"--whee", "5"}, "unknown option --whee"},
      {"a value missing at the end", {"--wheel", "5", "--scale"}, "--scale needs a value"},
      {"two files", {"a.lobe", "b.lobe"}, "more than one FILE given"},
      {"a rule", {"--paper", "a4"}, "--paper goes with --sheet"},
      {"a rule of a group",
       {"--spark-out", "2"},
       "--rev-time, --surface-speed, --rough, --stock, "
       "--spark-out and --max-... go with --program rs274 or --limits"},
      {"a range",
       {"--program", "rs274", "--rev-time", "0"},
       "--rev-time takes a number from 0.1 to 86400 s, not '0'"},
      {"a negative value taken as the value",
       {"--program", "rs274", "--clearance", "-1"},
       "--clearance takes a number above 0 and at most 10 in, not '-1'"},
  };
  const std::string circle = ReadFile(Examples + "circle-radius-1.lobe");
  for (const Case& c : cases) {
    // A wheel and a factor that are accepted come first, so that what is refused is what the case
    // adds.
    std::vector<std::string> args{"--wheel", "5", "--scale", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = RunCli(args, circle);
    EXPECT_EQ(result.code, 64) << c.name;
    // Standard output stays empty, so a script that redirects it gets no usage text for a program.
    EXPECT_EQ(result.out, "") << c.name;
    // Standard error is compared in full: the message and one line that points to the help,
    // nothing else.
    EXPECT_EQ(result.err,
              "Error: " + c.message + "\nRun 'lobewright-cli --help' for the options.\n")
        << c.name;
  }
  // The last of a repeated option counts: a spreadsheet asked for and taken back.
  const Result program = RunCli({"--wheel", "5", "--scale", "1", "--format", "spreadsheet",
                                 "--format", "grinder", "--program", "rs274"},
                                circle);
  EXPECT_EQ(program.code, 0) << program.err;
  EXPECT_EQ(program.out.rfind("G20 G90 G94\n", 0), 0u) << program.out.substr(0, 40);
}

}  // namespace
