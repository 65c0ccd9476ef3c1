// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's designs: lift tables (--lift) and radius tables (--radii), their program
// settings, the follower's lift (--kinematics) and metric jobs.
#include "CliHarness.h"

namespace {

using namespace clitest;

// A lift table is turned into station distances, and the test ties three forms of the result
// together: the emitted job, the listing ground from that job, and the listing ground straight
// from the table. The later parts cover the shift, a roller of radius 0, and the refusals.
TEST(Cli, TakesTheDistancesFromALiftTable) {
  const std::string lifts = Examples + "lift-roller.txt";
  // The order matters: the shift tests below cut elements 6 and 7 out of lists that start with
  // this one.
  const std::vector<std::string> roller = {"--lift",     lifts,         "--base",  "0.75",
                                           "--follower", "roller:0.35", "--shift", "285"};
  std::vector<std::string> emit = roller;
  emit.insert(emit.end(), {"--wheel", "5.5", "--emit-job"});
  const Result job = RunCli(emit);
  EXPECT_EQ(job.code, 0) << job.err;
  // The prefix comparison pins the wheel line, the distance at 0 degrees and the next station at
  // 2. No scale line follows the wheel, because the run gave no --scale.
  EXPECT_EQ(job.out.rfind("Wheel diameter\t5.5\n0\t0.999995\n2\t", 0), 0u) << job.out.substr(0, 60);
  // One wheel line and 82 stations make 83 line ends.
  EXPECT_EQ(std::count(job.out.begin(), job.out.end(), '\n'), 83);
  EXPECT_EQ(job.err.rfind("Warning: Between stations the 82-station outline strays up to ", 0), 0u)
      << job.err;
  // The emitted job is a job file: ground from it, it gives what the table gives.
  std::vector<std::string> listing = roller;
  // The scale is given here and again when the emitted job is ground, since the job carries the
  // wheel but no factor.
  listing.insert(listing.end(), {"--wheel", "5.5", "--scale", "1"});
  const Result fromTable = RunCli(listing);
  EXPECT_EQ(fromTable.code, 0) << fromTable.err;
  EXPECT_EQ(RunCli({"--scale", "1"}, job.out).out, fromTable.out);

  // Any finite shift acts as its remainder of a turn.
  std::vector<std::string> huge = listing;
  // The new --shift goes at the end, so positions 6 and 7 still hold the first one when it is
  // erased below. Each list is then left with a single --shift, and the two runs differ in its
  // value alone.
  huge.insert(huge.end(), {"--shift", "1e300"});
  std::vector<std::string> none = listing;
  none.insert(none.end(), {"--shift", "0"});
  huge.erase(huge.begin() + 6, huge.begin() + 8);  // the first --shift 285
  none.erase(none.begin() + 6, none.begin() + 8);
  const Result hugeShift = RunCli(huge);
  EXPECT_EQ(hugeShift.code, 0) << hugeShift.err;
  EXPECT_EQ(hugeShift.out, RunCli(none).out);

  // A roller of radius 0 on a zero base is a knife, whose cam passes through the centre.
  const std::vector<std::string> onZero = {"--lift", lifts,     "--base", "0",         "--wheel",
                                           "5",      "--scale", "1",      "--follower"};
  // The shared list ends in a bare --follower, so the element appended next becomes its value.
  std::vector<std::string> point = onZero;
  point.emplace_back("roller:0");
  std::vector<std::string> knife = onZero;
  knife.emplace_back("knife");
  const Result fromPoint = RunCli(point);
  EXPECT_EQ(fromPoint.code, 0) << fromPoint.err;
  EXPECT_EQ(fromPoint.out, RunCli(knife).out);
  // Two empty outputs would also be equal; the line count shows that a real listing was compared.
  EXPECT_GT(std::count(fromPoint.out.begin(), fromPoint.out.end(), '\n'), 100);

  // There is no heading here, so 0 degrees is row 1 and 90 degrees is row 10, the number one of
  // the messages below names.
  std::string zeros;  // a row every 10 degrees
  for (int a = 0; a < 360; a += 10) zeros += std::to_string(a) + "\t0\n";
  std::string sunk = zeros;
  // The leading line end keeps the search from matching the tail of the row at 190. The sunk row
  // gives 0.2 - 0.25 = -0.05 in, past the centre, while the remaining rows stay at 0.2.
  sunk.replace(sunk.find("\n90\t0\n"), 6, "\n90\t-0.25\n");

  // Status 1 goes with a value or a table that is refused, 64 with a command line that does not
  // fit together. Messages are compared from their start, so an entry without a final line end
  // checks just the opening words. The wheel and factor entries show that --emit-job still checks
  // what it would write into the job.
  const FailureCase failures[] = {
      {"a wheel the window refuses",
       {"--lift", lifts, "--base", "1", "--follower", "knife", "--emit-job", "--wheel", "7"},
       "",
       1,
       "Error: The wheel diameter must be between 4 and 6.\n"},
      {"a factor the window refuses",
       {"--lift", lifts, "--base", "1", "--follower", "knife", "--emit-job", "--scale", "x"},
       "",
       1,
       "Error: The scale down factor must be greater than 0.\n"},
      {"a wheel of two lines",
       {"--lift", lifts, "--base", "1", "--follower", "knife", "--emit-job", "--wheel", "5\n6"},
       "",
       64,
       "Error: --wheel takes one line of text"},
      {"a shift that is not a number",
       {"--lift", lifts, "--base", "1", "--follower", "knife", "--shift", "inf"},
       "",
       1,
       "Error: The shift 'inf' is not a number.\n"},
      {"a bad row",
       {"--lift", "-", "--base", "1", "--follower", "knife", "--emit-job"},
       "0\t0\n10\tx\n",
       1,
       "Error: Row 2 of the lift table: the lift 'x' is not a number.\n"},
      {"a follower that never leaves the centre",
       {"--lift", "-", "--base", "0", "--follower", "roller:0", "--wheel", "5", "--scale", "1"},
       zeros,
       1,
       "Error: The base circle radius plus the lift is 0 at every row of the lift table: the "
       "follower never leaves the cam's centre, so there is no cam.\n"},
      {"a lift past the centre",
       {"--lift", "-", "--base", "0.2", "--follower", "roller:0.3", "--emit-job"},
       sunk,
       1,
       "Error: Row 10 of the lift table: its lift of -0.25 in on a base circle radius of 0.2 in "
       "puts the follower past the cam's centre; the base circle radius plus every lift must be 0 "
       "or more.\n"},
      {"a negative base",
       {"--lift", lifts, "--base", "-1", "--follower", "flat", "--emit-job"},
       "",
       1,
       "Error: The base circle radius must not be negative.\n"},
      {"a bad follower",
       {"--lift", lifts, "--base", "1", "--follower", "cup", "--emit-job"},
       "",
       1,
       "Error: The follower must be knife, roller:RADIUS or flat, not 'cup'.\n"},
      {"no follower", {"--lift", lifts, "--base", "1"}, "", 64, "Error: --lift needs"},
      {"base without a table", {"--base", "1"}, "", 64, "Error: --base, --follower"},
      {"a job file too",
       {"--lift", lifts, "--base", "1", "--follower", "knife", "job.lobe"},
       "",
       64,
       "Error: a job FILE and --lift"},
  };
  ExpectFailures(failures);
}

// A roller too large for a pointed nose: the design grinds what the roller envelops, and says so
// as the stations do, whether the table is given or kept in a job; a followed table says nothing.
TEST(Cli, WarnsOfALiftDesignTheFollowerCannotFollow) {
  const std::string spike = TestDir() + "spike.txt";
  {
    // The inner block closes the stream, so the whole table is on disk before the companion reads
    // it.
    std::ofstream table(spike);
    table << "Angle\tLift\n";
    // The lift peaks at 0.3 in at 180 degrees and falls by 0.03 a degree, reaching 0 at 170 and
    // 190. The rows above 0 are therefore 171 to 189, the range the warning must name.
    for (int a = 0; a < 360; ++a)
      table << a << '\t' << std::max(0.0, 0.3 - 0.03 * std::abs(a - 180)) << '\n';
  }
  const std::string warning = "Warning: The roller cannot follow the table at 171 to 189 degrees";
  // The outline is the one thing that varies between the runs on the spike, so stations and design
  // are judged with the same roller, base and wheel.
  const auto lift = [](const std::string& table, const char* outline) {
    return std::vector<std::string>{"--lift",     table,        "--base",    "0.75",
                                    "--follower", "roller:0.3", "--outline", outline,
                                    "--wheel",    "5",          "--scale",   "1"};
  };
  std::vector<std::string> emit = lift(spike, "design");
  emit.emplace_back("--emit-job");
  const Result job = RunCli(emit);
  // A fatal check, because this job is the input of a case below.
  ASSERT_EQ(job.code, 0) << job.err;
  // The runs take place while the array is filled; the loop afterwards just compares them. A
  // warning leaves the exit status at 0.
  const struct Case {
    const char* Name;
    Result Run;
    bool Warned;
  } cases[] = {
      {"stations", RunCli(lift(spike, "stations")), true},
      {"design", RunCli(lift(spike, "design")), true},
      {"design emitted", job, true},
      {"design job", RunCli({}, job.out), true},
      {"followed design", RunCli(lift(Examples + "lift-roller.txt", "design")), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Run.code, 0) << c.Name << ": " << c.Run.err;
    EXPECT_EQ(c.Run.err.find(warning) != std::string::npos, c.Warned)
        << c.Name << ": " << c.Run.err;
    // The row numbers count the heading line, so a row is its angle plus 2: 171 degrees is row 173
    // and 189 degrees is row 191.
    EXPECT_EQ(c.Run.err.find("(rows 173 to 191, up to 0.25") != std::string::npos, c.Warned)
        << c.Name;
  }
}

TEST(Cli, GrindsDesignsWithTheProgramSettings) {
  const std::string circle = TestDir() + "circle.txt";
  // The temporary stream is destroyed at the end of the statement, which writes the file out
  // before the run below.
  std::ofstream(circle) << CircleTable(false);
  // With --places 3,6 the angle has three decimals and Y six, and --step 0.25 puts the second line
  // at A0.250. The listing must also close the turn with a line at 360.
  const Result fine = RunCli({"--radii", circle, "--wheel", "5", "--scale", "1", "--step", "0.25",
                              "--axis", "a", "--places", "3,6"});
  EXPECT_EQ(fine.code, 0) << fine.err;
  EXPECT_EQ(fine.out.rfind("A0.000 Y0.000000\nA0.250 Y", 0), 0u) << fine.out.substr(0, 40);
  EXPECT_NE(fine.out.find("\nA360.000 Y"), std::string::npos);
  // Station jobs at the settings' defaults, given or not: the golden listing.
  EXPECT_EQ(RunCli({"--wheel", "5.5", "--scale", "1", "--step", "1.5", "--axis", "z", "--places",
                    "4,4", Examples + "engine-lobe.lobe"})
                .out,
            ReadFile(Data + "engine-lobe.grinder.expected"));

  // A lift table's design fitted to a ten-thousandth: the choice told, the check within it.
  const std::vector<std::string> roller = {"--lift",     Examples + "lift-roller.txt",
                                           "--base",     "0.75",
                                           "--follower", "roller:0.35",
                                           "--shift",    "285",
                                           "--outline",  "design",
                                           "--wheel",    "5.5",
                                           "--scale",    "1",
                                           "--fit",      "0.0001"};
  // The check goes into a copy, because the same options are used again below to emit the job and
  // to print the program.
  std::vector<std::string> check = roller;
  check.emplace_back("--check");
  const Result fitted = RunCli(check);
  EXPECT_EQ(fitted.code, 0) << fitted.err;
  EXPECT_EQ(fitted.err.rfind("Note: fitted to 0.000100 in: step ", 0), 0u) << fitted.err;
  std::smatch left;
  // The match keeps iterators into fitted.out, which must outlive it. The assertion is fatal
  // because converting an empty capture to a number would throw.
  ASSERT_TRUE(std::regex_search(fitted.out, left, std::regex(R"("max_overcut_in": ([0-9.]+))")));
  EXPECT_LE(std::stod(left[1]), 0.0001);

  // The emitted design job gives the same program when run.
  std::vector<std::string> emit = roller;
  // Unlike the job of station distances, this one keeps the follower and the lift table. The run
  // from it gets no options at all, so its wheel, factor and fitted settings must come from the
  // job, and its standard error must be empty, without a second fitting note.
  emit.emplace_back("--emit-job");
  const Result job = RunCli(emit);
  EXPECT_EQ(job.code, 0) << job.err;
  EXPECT_NE(job.out.find("\nFollower\troller:0.35\n"), std::string::npos) << job.out.substr(0, 200);
  EXPECT_NE(job.out.find("\nLift table\n"), std::string::npos);
  const Result direct = RunCli(roller);
  EXPECT_EQ(direct.code, 0) << direct.err;
  const Result fromJob = RunCli({}, job.out);
  EXPECT_EQ(fromJob.code, 0) << fromJob.err;
  EXPECT_EQ(fromJob.out, direct.out);
  EXPECT_EQ(fromJob.err, "");

  // The hollow is deepest at 35 degrees, where the radius is 0.9 in, and rises evenly to 1 in at
  // 30 and 40.
  const std::string hollow = TestDir() + "hollow.txt";
  std::ofstream(hollow) << CircleTable(true);
  const std::vector<std::string> radii = {"--radii", circle, "--wheel", "5", "--scale", "1"};
  // The shared options are put in front of the ones under test. On their own they describe a round
  // cam with a valid wheel and factor, so the added option is what causes the failure.
  auto with = [&radii](std::vector<std::string> more) {
    more.insert(more.begin(), radii.begin(), radii.end());
    return more;
  };
  // A turn of 360 / 0.7 is about 514.3 steps, not a whole number. In the repeated angle, 370 is 10
  // degrees after a full turn, so rows 1 and 3 collide though their texts differ. The hollow gets
  // --fit, whose search ends at 0.05 degrees without reaching the tolerance.
  const FailureCase failures[] = {
      {"a step that does not divide the turn", with({"--step", "0.7"}), "", 1,
       "Error: The step '0.7' must divide 360 degrees"},
      {"too many decimals", with({"--places", "4,10"}), "", 1, "Error: The decimals of Y must"},
      {"a repeated angle",
       {"--radii", "-", "--wheel", "5", "--scale", "1"},
       "10\t1\n100\t1\n370\t1\n200\t1\n",
       1,
       "Error: Rows 1 and 3 of the radius table are both at 10 degrees.\n"},
      {"a hollow narrower than the wheel",
       {"--radii", hollow, "--wheel", "5", "--scale", "1", "--fit", "0.0001"},
       "",
       1,
       "Error: No step reaches 0.000100 in: at 0.05 degrees"},
      {"a bad axis", with({"--axis", "b"}), "", 64, "Error: --axis takes z or a"},
      {"places without a comma", with({"--places", "4"}), "", 64, "Error: --places"},
      {"a fit of nothing", with({"--fit", "0"}), "", 64, "Error: --fit takes"},
      {"a fit and a step", with({"--fit", "0.001", "--step", "1"}), "", 64,
       "Error: --fit chooses the step"},
      {"a table and a job file", with({"job.lobe"}), "", 64, "Error: a job FILE and --radii"},
      {"an outline without a lift table", with({"--outline", "design"}), "", 64,
       "Error: --base, --follower"},
  };
  ExpectFailures(failures);
}

}  // namespace
