// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel's whole life as the companion gives it: the bands of --wheel-range, each band's
// program re-simulated with the wheels at its ends, and the one program that LinuxCNC's
// interpreter runs for the wheel its tool table holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CliHarness.h"
#include "CommandOutput.h"
#include "engine/GroundCheck.h"
#include "engine/NumberText.h"
#include "jobfile/JobFile.h"
#include "listing/Job.h"
#include "listing/Listings.h"

namespace {

using clitest::Examples;
using clitest::Result;
using clitest::RunCli;

// Checks that a range of wheel diameters is split into bands and that each band's program suits
// its wheels. ReadBands turns the JSON of --wheel-bands into Band records, which run from the
// larger, newer diameter to the smaller, worn one. One test regrinds each band's listing with the
// wheels at its ends, taking the touch-off height from RestingHeight instead of the engine.
// Another runs the single program for the whole range through LinuxCNC's interpreter, with a tool
// table for each wheel, and compares its moves with those of the band's own program. That test is
// skipped where the interpreter is not installed.
struct Band {
  double From = 0;
  double To = 0;
  // Kept as the printed text, so that it can be handed back as --wheel exactly as the companion
  // wrote it.
  std::string Diameter;
  // In the unit that the JSON key names, worst_in or worst_mm; the unit itself is not kept.
  double Worst = 0;
};

// Collects the band objects in the order they are printed. Text that does not match is passed over
// without an error, so a changed key order or spacing gives an empty list; callers therefore check
// the list before they use it.
std::vector<Band> ReadBands(const std::string& json) {
  const std::regex band(
      R"re(\{"from": ([0-9.]+), "to": ([0-9.]+), "diameter": "([0-9.]+)", "worst_(in|mm)": ([0-9.]+)\})re");
  std::vector<Band> bands;
  for (std::sregex_iterator m(json.begin(), json.end(), band), end; m != end; ++m) {
    // Group 4 is the unit in the key, so the worst figure is group 5.
    bands.push_back({std::stod((*m)[1]), std::stod((*m)[2]), (*m)[3], std::stod((*m)[5])});
  }
  return bands;
}

// Splits at newlines and drops them; a newline at the end of the text adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The height of the centre of a wheel of radius r resting on the outline turned by `rotation`,
// from first principles: over every point within reach, its height plus the wheel's half chord.
double RestingHeight(const std::vector<lw::ProfilePoint>& points, double r, double rotation) {
  // Lower than any real height; it comes back unchanged when no point lies within the wheel's
  // reach.
  double best = -1e9;
  for (const lw::ProfilePoint& p : points) {
    const double x = p.x * std::cos(rotation) - p.y * std::sin(rotation);
    const double y = p.x * std::sin(rotation) + p.y * std::cos(rotation);
    // Points farther to the side than the radius cannot touch the wheel, and leaving them out
    // keeps the root's argument from going negative. With r 2.5, a point at x 1.5 and y 1 puts the
    // centre at 1 + 2 = 3.
    if (std::fabs(x) <= r) best = std::max(best, y + std::sqrt(r * r - x * x));
  }
  return best;
}

TEST(CliWheelLife, BandsCoverTheRangeAndHoldAtTheirEnds) {
  const std::string radii = Examples + "lobe-radii.txt";
  struct Case {
    std::string name;
    std::string range;
    std::vector<std::string> settings;
    std::string tolerance;  // inches
  };
  const Case cases[] = {
      {"6 to 4 in", "6:4", {}, "0.0005"},
      {"a finer tolerance", "5.5:5", {}, "0.0003"},
      {"five decimals", "6:5", {"--places", "5,5"}, "0.0002"},
  };
  // The same design and factor as the command line below, run in process to get the profile. Only
  // the wheel's text changes from band to band.
  lw::Request request;
  lw::DesignTexts design;
  design.Lines = lw::ReadTableLines(radii, lw::DesignKind::RadiusTable);
  request.Source = design;
  request.FactorText = "1";
  request.Checked = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--wheel-bands", "--wheel-range", c.range, "--radii",
                                     radii,           "--scale",       "1",     "--tolerance",
                                     c.tolerance};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    const double tolerance = std::stod(c.tolerance);
    const Result result = RunCli(args);
    ASSERT_EQ(result.code, 0) << result.err;
    const std::vector<Band> bands = ReadBands(result.out);
    ASSERT_FALSE(bands.empty()) << result.out;
    // The bands tile the range in order of wear, each program made for a wheel within its band.
    EXPECT_DOUBLE_EQ(bands.front().From, std::stod(c.range.substr(0, c.range.find(':'))));
    // The text after the colon is the worn end: "5.5:5" gives 5.
    EXPECT_DOUBLE_EQ(bands.back().To, std::stod(c.range.substr(c.range.find(':') + 1)));
    for (std::size_t k = 0; k < bands.size(); ++k) {
      SCOPED_TRACE("band " + bands[k].Diameter);
      const Band& band = bands[k];
      if (k > 0) {
        // Each band starts exactly where the one before it ended, so no diameter between the two
        // ends of the range is left without a program.
        EXPECT_DOUBLE_EQ(band.From, bands[k - 1].To);
      }
      EXPECT_GT(band.From, band.To);
      EXPECT_LE(std::stod(band.Diameter), band.From);
      EXPECT_GE(std::stod(band.Diameter), band.To);
      EXPECT_LE(band.Worst, tolerance);
      // The band's program, as --wheel with its diameter writes it, ground with the wheels at the
      // band's ends, each touched off on the nose.
      std::vector<std::string> single = {"--wheel", band.Diameter, "--radii",
                                         radii,     "--scale",     "1"};
      single.insert(single.end(), c.settings.begin(), c.settings.end());
      const Result listing = RunCli(single);
      ASSERT_EQ(listing.code, 0) << listing.err;
      const std::vector<std::string> lines = Lines(listing.out);
      // The in-process run supplies only the profile and its phase offset. The lines to be checked
      // come from the command's own output, with the case's settings such as --places applied.
      lw::Request at = request;
      at.WheelText = band.Diameter;
      const lw::RequestResult made = lw::Run(at);
      const std::vector<lw::PrintedLine> printed = lw::ReadPrintedLines(lines);
      // The nose is the printed line with the largest Y, the first of them if several are equal.
      const auto nose = std::max_element(
          printed.begin(), printed.end(),
          [](const lw::PrintedLine& a, const lw::PrintedLine& b) { return a.Y < b.Y; });
      // The printed rotation is turned back into the profile's own angle, which RestingHeight
      // needs to set the outline as it stands when the nose is under the wheel.
      const double noseRotation = lw::RotationOfZ(nose->Rotation, made.Profile.PhaseOffset);
      for (const double wheel : {band.From, band.To}) {
        SCOPED_TRACE("wheel " + std::to_string(wheel));
        const double r = wheel / 2;
        // The height is taken with the wheel actually mounted, not the one the program was made
        // for. The two then agree at the nose, and what the check measures is the error that the
        // other radius causes around the rest of the cam.
        const double touchOff = RestingHeight(made.Profile.Points, r, noseRotation);
        const lw::CheckReport report =
            lw::CheckListing(made.Profile, r, touchOff, lines, tolerance);
        EXPECT_EQ(report.OutOfTolerance, 0);
        EXPECT_EQ(report.NeverGround, 0);
      }
    }
  }
}

TEST(CliWheelLife, ACircleNeedsOneBandForEveryWheel) {
  // A wheel resting on a circle about the cam's centre stands the radii's sum above it at every
  // turn: one program grinds it with any wheel touched off on it.
  const std::string table = clitest::TestDir() + "circle.txt";
  std::ofstream(table) << clitest::RoundTable(720);
  const Result result = RunCli(
      {"--wheel-bands", "--wheel-range", "6:4", "--radii", table, "--scale", "1", "--step", "0.5"});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::vector<Band> bands = ReadBands(result.out);
  ASSERT_EQ(bands.size(), 1u) << result.out;
  // The middle of the range, (6 + 4) / 2, printed with three decimals.
  EXPECT_EQ(bands[0].Diameter, "5.000");
}

// The metric run describes the same cam and wheels as the inch run: 139.7 / 25.4 = 5.5 and 127 /
// 25.4 = 5. The factor is 1 / 25.4, so a radius typed as 1 and read as 1 mm becomes 25.4 mm, which
// is 1 in again.
TEST(CliWheelLife, AMetricJobReadsItsRangeInMillimetresWithADecimalComma) {
  const std::string radii = Examples + "lobe-radii.txt";
  // The same lobe typed where a comma is the decimal separator, its radii read in millimetres
  // and divided by the factor into the same cam.
  const std::string comma = clitest::TestDir() + "lobe-radii-comma.txt";
  std::ofstream(comma) << clitest::Replaced(clitest::ReadFile(radii), ".", ",");
  const Result inches =
      RunCli({"--wheel-bands", "--wheel-range", "5.5:5", "--radii", radii, "--scale", "1"});
  const Result metric =
      RunCli(clitest::Invocation{{"--wheel-bands", "--units", "mm", "--wheel-range", "139,7:127",
                                  "--radii", comma, "--scale", "0,03937007874015748"},
                                 "",
                                 "de_DE.UTF-8",
                                 "",
                                 ""});
  ASSERT_EQ(inches.code, 0) << inches.err;
  ASSERT_EQ(metric.code, 0) << metric.err;
  EXPECT_NE(metric.out.find("\"worst_mm\": "), std::string::npos) << metric.out;
  // A comma between two digits can only be a decimal comma here, because the commas that separate
  // JSON fields are followed by a space.
  EXPECT_FALSE(std::regex_search(metric.out, std::regex("[0-9],[0-9]"))) << "a full stop";
  const std::vector<Band> bands = ReadBands(metric.out);
  ASSERT_FALSE(bands.empty());
  EXPECT_DOUBLE_EQ(bands.front().From, 139.7);
  EXPECT_DOUBLE_EQ(bands.back().To, 127);
  // The same cam over the same range must split into as many bands whichever unit it is given in.
  EXPECT_EQ(bands.size(), ReadBands(inches.out).size());
}

TEST(CliWheelLife, RefusesAWrongRangeNamingTheOption) {
  const std::string lobe = Examples + "engine-lobe.lobe";
  const clitest::FailureCase cases[] = {
      {"no colon", {"--wheel-range", "6", lobe}, "", 64, "Error: --wheel-range takes NEW:WORN"},
      {"three parts",
       {"--wheel-range", "6:5:4", lobe},
       "",
       64,
       "Error: --wheel-range takes NEW:WORN"},
      {"a new wheel too large",
       {"--wheel-range", "6.5:4", lobe},
       "",
       64,
       "Error: --wheel-range: the new wheel's diameter must be between 4 and 6 in, not '6.5'"},
      {"a worn wheel too small",
       {"--wheel-range", "6:3.9", lobe},
       "",
       64,
       "Error: --wheel-range: the worn wheel's diameter must be between 4 and 6 in, not '3.9'"},
      {"not a number",
       {"--wheel-range", "6:four", lobe},
       "",
       64,
       "Error: --wheel-range: the worn wheel's diameter must be between 4 and 6 in, not 'four'"},
      {"in millimetres, inches",
       {"--units", "mm", "--scale", "0.03937", "--wheel-range", "6:4", lobe},
       "",
       64,
       "Error: --wheel-range: the new wheel's diameter must be between 101.6 and 152.4 mm"},
      {"worn above new",
       {"--wheel-range", "4:6", lobe},
       "",
       64,
       "Error: --wheel-range takes NEW:WORN, the new wheel larger than the worn one"},
      {"too many decimals",
       {"--wheel-range", "6:4.0005", lobe},
       "",
       64,
       "Error: --wheel-range: the worn wheel's diameter takes at most 3 decimals"},
      {"with --wheel",
       {"--wheel", "5", "--wheel-range", "6:4", lobe},
       "",
       64,
       "Error: --wheel-range chooses the wheels and writes a program: leave out --wheel"},
      {"with --check",
       {"--check", "--wheel-range", "6:4", lobe},
       "",
       64,
       "Error: --wheel-range chooses"},
      {"bands alone",
       {"--wheel-bands", lobe},
       "",
       64,
       "Error: --wheel-bands goes with --wheel-range"},
      {"bands with a program option",
       {"--wheel-bands", "--wheel-range", "6:4", "--rev-time", "10", lobe},
       "",
       64,
       "Error: --wheel-bands prints the bands, not a program"},
      {"a program out of tolerance at its own wheel",
       {"--wheel-range", "6:4", "--tolerance", "0.00001", lobe},
       "",
       1,
       "Error: --wheel-range: no program keeps even the wheels from 6.000 to 5.999 in"},
  };
  clitest::ExpectFailures(cases);
}

// The interpreter's output for the program run with a tool table whose tool 1, loaded before the
// program as an operator would, has `diameter`; "" for no tool loaded.
std::string Interpret(const std::string& program, const std::string& diameter) {
  const std::string dir = clitest::TestDir();
  // A HOME of its own for each diameter keeps the settings of whoever runs the tests from
  // affecting the interpreter.
  const std::string home = dir + "home-" + diameter;
  std::filesystem::create_directories(home);
  const std::string path = dir + "run-" + diameter + ".ngc";
  // Without a diameter the loading line is left out, so the program starts with no tool in the
  // spindle. The file is closed at the end of the statement, before the interpreter opens it.
  std::ofstream(path) << (diameter.empty() ? std::string() : "T1 M6\n") << program;
  // Even with no tool loaded the table lists a 5 in wheel, which is inside the tested range. A
  // refusal then comes from the missing tool change, not from a bad diameter in the table.
  std::ofstream(dir + "tool-" + diameter + ".tbl")
      << "T1 P1 D" << (diameter.empty() ? "5" : diameter) << "\n";
  // Standard error is joined to the output, so that callers can search one text for both moves and
  // error messages.
  const std::string command = "HOME='" + home + "' /usr/bin/rs274 -t '" + dir + "tool-" + diameter +
                              ".tbl' -g '" + path + "' 2>&1";
  return lw::test::CommandOutput(command);
}

// The interpreter's moves, rapid or fed, as text from their ends.
std::vector<std::string> Moves(const std::string& output) {
  // Matching from the call's name to its closing parenthesis leaves out whatever the interpreter
  // prints around it, so moves from programs of different length can be compared as text. Other
  // calls, such as those that set the feed, are not compared.
  const std::regex move(R"((STRAIGHT_TRAVERSE|STRAIGHT_FEED)\([^)]*\))");
  std::vector<std::string> moves;
  for (std::sregex_iterator m(output.begin(), output.end(), move), end; m != end; ++m) {
    moves.push_back(m->str());
  }
  return moves;
}

TEST(CliWheelLife, TheControllerRunsExactlyTheBandOfItsWheel) {
  if (std::ifstream("/usr/bin/rs274").fail()) {
    GTEST_SKIP() << "/usr/bin/rs274 is not installed (Debian package linuxcnc-uspace)";
  }
  struct Case {
    std::string name;
    std::vector<std::string> settings;  // of the bands and of every program
    std::vector<std::string> options;   // of the programs alone
  };
  const std::vector<std::string> lobe = {"--radii", Examples + "lobe-radii.txt", "--scale", "1"};
  const Case cases[] = {
      {"feed", {}, {}},
      {"passes and timing",
       {},
       {"--rev-time", "12", "--rough", "2", "--stock", "0.01", "--spark-out", "1"}},
      {"an A word and a clearance", {"--axis", "a"}, {"--clearance", "0.2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--wheel-range", "6:4"};
    args.insert(args.end(), lobe.begin(), lobe.end());
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    // Copied before the program options are added, because --wheel-bands refuses options that
    // belong to a program, such as --rev-time.
    std::vector<std::string> asked = args;
    asked.insert(asked.begin(), "--wheel-bands");
    const std::vector<Band> bands = ReadBands(RunCli(asked).out);
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result program = RunCli(args);
    ASSERT_EQ(program.code, 0) << program.err;
    EXPECT_FALSE(std::regex_search(program.out, std::regex("[0-9],[0-9]"))) << "a full stop";
    // With a single band the controller would have nothing to choose between, and the comparison
    // below would prove little.
    ASSERT_GE(bands.size(), 2u);
    for (const Band& band : bands) {
      EXPECT_NE(program.out.find("(band "), std::string::npos);
      EXPECT_NE(program.out.find("program for " + band.Diameter + " in"), std::string::npos)
          << "the header lists the band";
      std::vector<std::string> single = {"--program", "rs274", "--wheel", band.Diameter};
      single.insert(single.end(), lobe.begin(), lobe.end());
      single.insert(single.end(), c.settings.begin(), c.settings.end());
      single.insert(single.end(), c.options.begin(), c.options.end());
      const Result alone = RunCli(single);
      ASSERT_EQ(alone.code, 0) << alone.err;
      // A program made for one wheel is run with no tool loaded; its moves are the reference for
      // every wheel in the band.
      const std::vector<std::string> expected = Moves(Interpret(alone.out, ""));
      // Guards the comparison below: if the interpreter failed on both programs, two empty lists
      // would count as equal.
      ASSERT_GT(expected.size(), 10u);
      // Wheels inside the band, at its ends and at its program's own diameter.
      // A wheel on the boundary between two bands runs the newer band's program.
      const double newest = &band == &bands.front() ? band.From : band.From - 0.0001;
      // The loop variable refers to the vector's own element, so comparing addresses finds the
      // first band. That band has no newer neighbour and is tried at its full From; the others are
      // tried one ten-thousandth below theirs.
      const double inside[] = {newest, band.To, std::stod(band.Diameter),
                               (band.From + band.To) / 2};
      for (const double wheel : inside) {
        // Four decimals are needed both for the step below a boundary, such as 5.4999, and for a
        // midpoint that falls on half a thousandth, such as 5.7495.
        const std::string diameter = lw::FormatFixedPoint(wheel, 4);
        SCOPED_TRACE("wheel " + diameter);
        const std::string output = Interpret(program.out, diameter);
        // Leaving out the first letter finds both "Error" and "error".
        EXPECT_EQ(output.find("rror"), std::string::npos) << output.substr(0, 2000);
        EXPECT_EQ(Moves(output), expected);
      }
    }
    // The first two miss the range by the smallest step that four decimals can show, the next two
    // by a wide margin, and the empty one stands for no tool loaded.
    for (const std::string outside : {"6.0001", "3.9999", "7", "0.5", ""}) {
      SCOPED_TRACE("wheel outside: '" + outside + "'");
      const std::string output = Interpret(program.out, outside);
      // The program must abort before its first move, rapid moves included, so a wheel outside the
      // range never approaches the cam.
      EXPECT_TRUE(Moves(output).empty()) << output.substr(0, 2000);
      EXPECT_NE(output.find("abort, the wheel's diameter in the tool table"), std::string::npos)
          << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    }
  }
}

}  // namespace
