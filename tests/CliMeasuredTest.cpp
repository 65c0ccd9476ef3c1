// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's measured cams: a checker's table laid over the design (--measured), the job
// corrected by it (--correct, --gain) and a measured table smoothed to copy a cam (--smooth).
#include "CliHarness.h"

namespace {

using namespace clitest;

const std::string RollerTable = Examples + "lift-roller.txt";
const std::vector<std::string> RollerDesign = {
    "--lift", RollerTable, "--base", "0.75",    "--follower", "roller:0.35", "--shift",
    "285",    "--outline", "design", "--wheel", "5.5",        "--scale",     "1"};

// The example roller table's rows (its lift is linear between them), times `scale`.
std::vector<double> RollerLifts(double scale = 1) {
  std::istringstream in(ReadFile(RollerTable));
  std::string line;
  std::getline(in, line);  // the heading
  std::vector<double> lifts;
  while (std::getline(in, line))
    lifts.push_back(std::stod(line.substr(line.find('\t') + 1)) * scale);
  return lifts;
}

// The lift between the rows at table angle `a`, as the design joins them.
double RollerAt(const std::vector<double>& lifts, double a) {
  a = std::fmod(std::fmod(a, 360) + 360, 360);
  const auto i = static_cast<std::size_t>(a);
  const double f = a - static_cast<double>(i);
  return lifts[i % 360] * (1 - f) + lifts[(i + 1) % 360] * f;
}

// A checker's table of the roller design every half degree, its angle 0 at table angle `zero`,
// read `offset` high, with `error(table angle)` added; numbers with `places` decimals.
template <typename Error>
std::string Checker(const std::vector<double>& lifts, double zero, double offset, Error error,
                    int places = 7) {
  std::string text = "Checker angle\tLift\n";
  char line[64];
  for (int k = 0; k < 720; ++k) {
    const double t = k * 0.5 + zero;
    std::snprintf(line, sizeof line, "%.1f\t%.*f\n", k * 0.5, places,
                  RollerAt(lifts, t) + offset + error(t));
    text += line;
  }
  return text;
}

std::string Written(const std::string& name, const std::string& text) {
  std::string path = TestDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The number after `"key": ` in a JSON object.
double Field(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return NAN;
  return std::stod(json.substr(at + key.size() + 4));
}

// The rows of a table's text (an angle, a tab and a number), headings and other lines left out.
std::vector<std::pair<double, double>> Rows(const std::string& text,
                                            const std::string& after = "") {
  std::istringstream in(after.empty() ? text : text.substr(text.find(after) + after.size()));
  std::vector<std::pair<double, double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || line.find_first_not_of("-0123456789.") < tab) {
      if (!rows.empty()) break;
      continue;
    }
    rows.emplace_back(std::stod(line.substr(0, tab)), std::stod(line.substr(tab + 1)));
  }
  return rows;
}

TEST(CliMeasured, LaysTheCheckersTableOverTheDesignInItsUnit) {
  struct Case {
    const char* Name;
    double Scale;       // of every length
    std::string Units;  // --units, or none
    std::string Key;    // a length's key ends in the job's unit
  };
  const Case cases[] = {{"inches", 1, "", "_in"}, {"millimetres", 25.4, "mm", "_mm"}};
  for (const Case& c : cases) {
    // The design itself, every half degree from table angle 30, read 0.02 in high: no error.
    const std::vector<double> lifts = RollerLifts(c.Scale);
    std::string table = "Angle\tLift\n";
    for (std::size_t k = 0; k < lifts.size(); ++k) {
      table += std::to_string(k) + "\t" + std::to_string(lifts[k]) + "\n";
    }
    std::vector<std::string> design = {"--lift",     Written("table.txt", table),
                                       "--base",     std::to_string(0.75 * c.Scale),
                                       "--follower", "roller:" + std::to_string(0.35 * c.Scale),
                                       "--shift",    "285",
                                       "--outline",  "design",
                                       "--wheel",    std::to_string(5.5 * c.Scale),
                                       "--scale",    "1"};
    if (!c.Units.empty()) design = With(design, {"--units", c.Units});
    const std::string measured =
        Written("measured.txt", Checker(lifts, 30, 0.02 * c.Scale, [](double) { return 0.0; }));
    const Result result = RunCli(With(design, {"--measured", measured}));
    ASSERT_EQ(result.code, 0) << c.Name << result.err;
    EXPECT_EQ(result.out.back(), '\n');
    EXPECT_NEAR(Field(result.out, "zero_deg"), 30, 0.001) << c.Name;
    EXPECT_NEAR(Field(result.out, "lift_offset" + c.Key), 0.02 * c.Scale, 2e-6 * c.Scale) << c.Name;
    EXPECT_LE(Field(result.out, "max_error" + c.Key), 2e-6 * c.Scale) << c.Name;
    EXPECT_NE(result.out.find("\"smoothing\": {\"method\": \"periodic penalised least squares of "
                              "the third difference\", \"cutoff_deg\": 12.000}"),
              std::string::npos);
    // A row per design row: [table_angle, design_lift, measured_aligned, error, error_smoothed].
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '['), 361) << c.Name;
    EXPECT_NE(result.out.find("\"rows\": [[0.000, 0.00000000, "), std::string::npos) << c.Name;
  }
}

TEST(CliMeasured, CorrectsTheJobThroughTheDesignsOwnProgramPath) {
  const std::vector<double> lifts = RollerLifts();
  // A grinder that leaves a slow wave of 0.0003 in on the cam, the checker's zero at 30.
  const std::string measured = Written("measured.txt", Checker(lifts, 30, 0.02, [](double t) {
                                         return 0.0003 * std::sin(t * 3.14159265 / 60);
                                       }));
  const Result job = RunCli(With(RollerDesign, {"--correct", measured, "--emit-job"}));
  ASSERT_EQ(job.code, 0) << job.err;
  EXPECT_EQ(job.err.rfind("Note: The measured table's angle 0 lies at 30.", 0), 0u) << job.err;
  EXPECT_NE(job.err.find("its error before this correction is 0.0003"), std::string::npos)
      << job.err;
  EXPECT_NE(job.out.find("Shift\t285\nCorrections\t1\nLast measured error\t0.0003"),
            std::string::npos)
      << job.out.substr(0, 300);
  const std::vector<std::pair<double, double>> correction = Rows(job.out, "Correction table\n");
  ASSERT_EQ(correction.size(), 360u);
  double largest = 0;
  for (const auto& [angle, amount] : correction) largest = std::max(largest, std::fabs(amount));
  EXPECT_GT(largest, 0.0002);
  EXPECT_LT(largest, 0.0004);

  // The corrected job's program is the program of the design less its correction, made by hand.
  std::string lessened = "Angle\tLift\n";
  for (std::size_t k = 0; k < 360; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, "%zu\t%.8f\n", k, lifts[k] - correction[k].second);
    lessened += line;
  }
  std::vector<std::string> byHand = RollerDesign;
  byHand[1] = Written("lessened.txt", lessened);
  const Result expected = RunCli(With(byHand, {"--step", "0.5", "--places", "5,6"}));
  ASSERT_EQ(expected.code, 0) << expected.err;
  const std::string corrected = Written("corrected.lobe", job.out);
  const Result program = RunCli({corrected, "--step", "0.5", "--places", "5,6"});
  ASSERT_EQ(program.code, 0) << program.err;
  EXPECT_EQ(program.out, expected.out) << ShortDiff(expected.out, program.out);
  EXPECT_NE(program.out, RunCli(With(RollerDesign, {"--step", "0.5", "--places", "5,6"})).out);
  // --correct without --emit-job writes that program at once.
  const Result direct =
      RunCli(With(RollerDesign, {"--correct", measured, "--step", "0.5", "--places", "5,6"}));
  EXPECT_EQ(direct.out, expected.out);

  // A second measurement adds to the correction, by its gain; the design stays as it was.
  const Result again = RunCli({corrected, "--correct", measured, "--gain", "0.5", "--emit-job"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("Corrections\t2\n"), std::string::npos);
  EXPECT_NE(again.err.find("corrections: 2."), std::string::npos) << again.err;
  const std::vector<std::pair<double, double>> twice = Rows(again.out, "Correction table\n");
  ASSERT_EQ(twice.size(), 360u);
  for (std::size_t k = 0; k < 360; ++k) {
    EXPECT_NEAR(twice[k].second, 1.5 * correction[k].second, 1.5e-8) << k;
  }
  EXPECT_EQ(again.out.substr(again.out.find("Lift table\n")),
            job.out.substr(job.out.find("Lift table\n")));
}

TEST(CliMeasured, TheCorrectedProgramIsReadByRs274InEitherLocale) {
  constexpr const char* Interpreter = "/usr/bin/rs274";
  if (std::ifstream(Interpreter).fail()) {
    GTEST_SKIP() << Interpreter << " is not installed (Debian package linuxcnc-uspace)";
  }
  const std::string measured = Examples + "lift-roller-measured.txt";
  struct Case {
    std::string Locale;
    char Separator;
  };
  for (const Case& c : {Case{"C", '.'}, Case{"de_DE.UTF-8", ','}}) {
    // Every number the job reads is written with the locale's separator.
    auto local = [&c](const std::string& text) {
      return Replaced(text, ".", std::string(1, c.Separator));
    };
    const std::string table = Written("table.txt", local(ReadFile(RollerTable)));
    const std::string checker = Written("checker.txt", local(ReadFile(measured)));
    const std::string program = TestDir() + "corrected.ngc";
    const Result saved = RunCli(Invocation{
        {"--lift",   table,  "--base",    local("0.75"), "--follower", local("roller:0.35"),
         "--shift",  "285",  "--outline", "design",      "--wheel",    local("5.5"),
         "--scale",  "1",    "--correct", checker,       "--program",  "rs274",
         "--output", program},
        "",
        c.Locale,
        "",
        ""});
    ASSERT_EQ(saved.code, 0) << c.Locale << ": " << saved.err;
    const std::string text = ReadFile(program);
    EXPECT_EQ(text.find(','), std::string::npos) << c.Locale;
    const std::string home = TestDir() + "home-" + c.Locale;
    std::filesystem::create_directories(home);
    const std::string canonPath = home + "/canon.txt";
    std::string command = "HOME=" + Quoted(home);
    for (const std::string& part : {std::string(" ") + Interpreter + " -g ", Quoted(program),
                                    std::string(" > "), Quoted(canonPath), std::string(" 2>&1")}) {
      command += part;
    }
    ASSERT_EQ(std::system(command.c_str()), 0) << c.Locale;
    const std::string canon = ReadFile(canonPath);
    EXPECT_NE(canon.find("PROGRAM_END()"), std::string::npos) << canon.substr(0, 400);
    // One straight feed for every line of the turn, which lies between the lift and the end.
    std::size_t feeds = 0;
    for (std::size_t at = 0; (at = canon.find("STRAIGHT_FEED(", at)) != std::string::npos; ++at) {
      ++feeds;
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(feeds, lines - 7) << c.Locale;
  }
}

TEST(CliMeasured, SmoothsANoisyTableWithinItsToleranceAndOutOfItsAcceleration) {
  // A measured cam every half degree: a lobe of 0.3 in over 150 degrees whose acceleration is
  // continuous (the square of a cosine rise and fall), with noise of up to 0.00005 in (a fixed
  // sequence).
  auto lobe = [](double t) {
    const double d = t - 180;
    const double c = (1 + std::cos(d * 3.14159265358979 / 75)) / 2;
    return std::fabs(d) >= 75 ? 0 : 0.3 * c * c;
  };
  unsigned state = 12345;
  std::string text = "Angle\tLift\n";
  for (int k = 0; k < 720; ++k) {
    state = state * 1103515245u + 12345u;
    const double noise = ((state >> 8) % 100001 / 100000.0 - 0.5) * 0.0001;
    char line[64];
    std::snprintf(line, sizeof line, "%.1f\t%.7f\n", k * 0.5, lobe(k * 0.5) + noise);
    text += line;
  }
  const std::string path = Written("noisy.txt", text);
  const std::vector<std::string> smooth = {"--lift",     path,          "--base",   "0.75",
                                           "--follower", "roller:0.35", "--smooth", "0.0001"};
  const Result result = RunCli(smooth);
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err.rfind("Note: The table smoothed with a cutoff of ", 0), 0u) << result.err;
  const std::vector<std::pair<double, double>> raw = Rows(text);
  const std::vector<std::pair<double, double>> made = Rows(result.out);
  ASSERT_EQ(made.size(), raw.size());
  // The acceleration's ripple: its largest departure from the clean cam's, over the rows.
  auto ripple = [&lobe](const std::vector<std::pair<double, double>>& rows) {
    double most = 0;
    const std::size_t n = rows.size();
    for (std::size_t k = 0; k < n; ++k) {
      const double a = rows[(k + 1) % n].second - 2 * rows[k].second + rows[(k + n - 1) % n].second;
      const double t = rows[k].first;
      const double clean = lobe(t + 0.5) - 2 * lobe(t) + lobe(t - 0.5);
      most = std::max(most, std::fabs(a - clean) / 0.25);
    }
    return most;
  };
  for (std::size_t k = 0; k < raw.size(); ++k) {
    EXPECT_EQ(made[k].first, raw[k].first);
    EXPECT_LE(std::fabs(made[k].second - raw[k].second), 0.0001) << made[k].first;
  }
  const std::string firstRow = result.out.substr(0, result.out.find('\n'));
  EXPECT_EQ(firstRow.size() - firstRow.find('.') - 1, 8u) << firstRow;
  EXPECT_LE(ripple(made), ripple(raw) / 5) << ripple(raw) << " to " << ripple(made);

  // As a design job it grinds.
  const Result job = RunCli(With(smooth, {"--shift", "285", "--wheel", "5.5", "--emit-job"}));
  ASSERT_EQ(job.code, 0) << job.err;
  EXPECT_EQ(job.out.substr(job.out.find("Lift table\n") + 11), result.out);
  EXPECT_EQ(RunCli({Written("copy.lobe", job.out), "--scale", "1"}).code, 0);
}

TEST(CliMeasured, RefusesWhatItCannotMeasureNamingTheOptionRowOrFigure) {
  const std::vector<double> lifts = RollerLifts();
  const std::string good = Checker(lifts, 0, 0, [](double) { return 0.0; });
  std::string rows35 = "Angle\tLift\n";
  for (int k = 0; k < 35; ++k) rows35 += std::to_string(k * 10) + "\t0.1\n";
  std::string word = good;
  word.replace(word.find("\n20.0\t") + 6, 9, "0.0O1");
  const std::string dir = TestDir();
  const std::string measured = Written("good.txt", good);
  const std::string short35 = Written("short.txt", rows35);
  const std::string wordy = Written("word.txt", word);
  // A checker that drifts 0.01 in over the turn: its lift does not close.
  const std::string drifting =
      Written("drift.txt", Checker(lifts, 0, 0, [](double t) { return 0.01 * t / 359.5; }));
  // A cam twice as tall is no measurement of this one.
  const std::string other =
      Written("other.txt", Checker(lifts, 0, 0, [&lifts](double t) { return RollerAt(lifts, t); }));
  const FailureCase failures[] = {
      {"a gain of 0", With(RollerDesign, {"--correct", measured, "--gain", "0"}), "", 64,
       "Error: --gain takes a number above 0 and at most 1, not '0'\n"},
      {"a gain above 1", With(RollerDesign, {"--correct", measured, "--gain", "1.5"}), "", 64,
       "Error: --gain takes a number above 0 and at most 1, not '1.5'\n"},
      {"a gain alone", With(RollerDesign, {"--gain", "0.5"}), "", 64,
       "Error: --gain goes with --correct\n"},
      {"both", With(RollerDesign, {"--measured", measured, "--correct", measured}), "", 64,
       "Error: --measured and --correct exclude each other\n"},
      {"measured with check", With(RollerDesign, {"--measured", measured, "--check"}), "", 64,
       "Error: --measured prints the measurement, not a listing"},
      {"a lift table of stations",
       {"--lift", RollerTable, "--base", "0.75", "--follower", "flat", "--measured", measured},
       "",
       64,
       "Error: --measured and --correct need the lift table kept as the design: add --outline "
       "design\n"},
      {"a station job",
       {Examples + "engine-lobe.lobe", "--measured", measured},
       "",
       1,
       "Error: --measured needs a design job"},
      {"35 rows", With(RollerDesign, {"--measured", short35}), "", 1,
       "Error: The measured table has 35 rows; at least 36 are needed (one every 10 degrees).\n"},
      {"a lift that is no number", With(RollerDesign, {"--measured", wordy}), "", 1,
       "Error: Row 42 of the measured table: the lift '0.0O1"},
      {"a lift that does not close its turn", With(RollerDesign, {"--measured", drifting}), "", 1,
       "Error: The measured lift is not one closed turn: its last row (row 721, 359.5 degrees, "},
      {"another cam", With(RollerDesign, {"--correct", other}), "", 1,
       "Error: The measured table lies 0.1"},
      {"no such table", With(RollerDesign, {"--measured", dir + "none.txt"}), "", 2,
       "Error: cannot read the measured table '" + dir + "none.txt': No such file"},
      {"a smoothing of 0",
       {"--radii", measured, "--smooth", "0"},
       "",
       64,
       "Error: --smooth takes a number above 0, not '0'\n"},
      {"a smoothing too coarse",
       {"--radii", measured, "--smooth", "2"},
       "",
       64,
       "Error: --smooth takes a number from 0.000001 to 1 in, not '2'\n"},
      {"a smoothing of no table",
       {Examples + "engine-lobe.lobe", "--smooth", "0.001"},
       "",
       64,
       "Error: --smooth goes with --lift or --radii, the table it smooths\n"},
  };
  ExpectFailures(failures);
}

}  // namespace
