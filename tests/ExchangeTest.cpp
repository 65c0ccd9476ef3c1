// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's DXF drawing read back with a DXF reader, and its job sheet read with poppler's
// tools, as a CAD program and a person at the grinder meet them.
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "engine/Outline.h"
#include "engine/Stations.h"
#include "listing/Job.h"
#include "listing/Program.h"
#include "tests/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Runs the command-line program as a separate process and compares the files it writes with
// figures obtained another way: plain trigonometry, the table's own rows, a check made in this
// process, the program's JSON report and sha256sum. A test first takes an emptied folder from
// TestDir, then calls RunCli, which quotes the arguments and passes the command to Shell for its
// exit code and output. Drawings come back through DL_Dxf's callbacks into Drawing, and sheets
// through ReadPdf. The last two tests cover refused runs, where the exit code, the message and the
// absence of new files matter.
const std::string Examples = lw::test::SourceDir() + "/examples/";

// A file that cannot be opened reads as "", the same as an empty one, so callers check the exit
// code or the content as well.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Wraps an argument in single quotes, inside which the shell expands nothing. A quote within it
// closes the string, adds an escaped quote and opens the string again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The folder is named after the running test, so this works only inside one. Each call empties it,
// which gives every case of a loop a fresh start but also removes the files of the case before.
// The result ends in a slash because callers append file names directly.
std::string TestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(lw::test::TestDir()) / info->test_suite_name() / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string() + "/";
}

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs a command in `dir` with standard output and error captured.
Result Shell(const std::string& dir, const std::string& command) {
  // Both captures stay in `dir` and the next command there overwrites them, so they are read into
  // the result at once. A test that lists its folder has to allow for these two names.
  const std::string out = dir + "out.txt";
  const std::string err = dir + "err.txt";
  const int status = std::system((command + " >" + Quoted(out) + " 2>" + Quoted(err)).c_str());
  // A command ended by a signal has no exit status and gives -1, which no expected code equals.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

// LC_ALL outranks the other locale variables, so the number format under test does not depend on
// the machine's settings. `locale` goes into the command unquoted and must be a plain locale name.
// Input comes from /dev/null, so a run cannot wait for someone to type.
Result RunCli(const std::string& dir, const std::vector<std::string>& args,
              const std::string& locale = "C") {
  // No display: the companion draws the sheet on its own.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=" + locale +
                        " " + Quoted(lw::test::CliPath());
  for (const std::string& arg : args) command += " " + Quoted(arg);
  return Shell(dir, command + " </dev/null");
}

// What a DXF reader finds: the header's variables, the layers, and each polyline with its layer,
// flags and points.
struct Polyline {
  std::string Layer;
  int Flags = 0;
  // The number of vertices the file declares, kept apart from the points actually read so that the
  // two can be compared.
  unsigned Count = 0;
  std::vector<lw::ProfilePoint> Points;
};
// DL_Dxf calls these overrides in the order of the file, so the object is a record of one reading.
// Integer variables are stored as text beside the string ones, which lets a test look up $INSUNITS
// and $ACADVER in the same map.
struct Drawing : DL_CreationAdapter {
  std::map<std::string, std::string> Variables;
  std::vector<std::string> Layers;
  std::vector<Polyline> Polylines;
  std::vector<std::string> Texts;
  int Lines = 0;
  void setVariableInt(const std::string& key, int value, int /*code*/) override {
    Variables[key] = std::to_string(value);
  }
  void setVariableString(const std::string& key, const std::string& value, int /*code*/) override {
    Variables[key] = value;
  }
  void addLayer(const DL_LayerData& data) override { Layers.push_back(data.name); }
  void addPolyline(const DL_PolylineData& data) override {
    // The adapter's attributes describe the entity being read and change with the next one, so the
    // layer name is taken now. The points start empty and arrive through addVertex.
    Polylines.push_back({attributes.getLayer(), data.flags, data.number, {}});
  }
  void addVertex(const DL_VertexData& data) override {
    // A vertex belongs to the polyline added last. The test for empty matters because back() on an
    // empty vector is undefined.
    if (!Polylines.empty()) Polylines.back().Points.push_back({data.x, data.y});
  }
  void addText(const DL_TextData& data) override { Texts.push_back(data.text); }
  void addLine(const DL_LineData& /*data*/) override { ++Lines; }
  // Gives the first polyline on the layer, or nullptr when there is none. The pointer leads into
  // Polylines, so it holds only while the drawing lives and gains no more polylines.
  const Polyline* On(const std::string& layer) const {
    for (const Polyline& line : Polylines) {
      if (line.Layer == layer) return &line;
    }
    return nullptr;
  }
};

// A failed read is recorded against the test but does not stop it; the caller still gets whatever
// was collected.
Drawing ReadDrawing(const std::string& path) {
  Drawing drawing;
  DL_Dxf dxf;
  EXPECT_TRUE(dxf.in(path, &drawing)) << path;
  return drawing;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The point at station angle `degrees` (clockwise from +Y) and `radius`, from first principles.
lw::ProfilePoint Station(double degrees, double radius) {
  // Sine gives x and cosine gives y because the angle starts at +Y: 90 degrees at radius 2 is (2,
  // 0). The engine's own station functions are left out so that an error in them cannot hide
  // itself.
  const double a = degrees * std::numbers::pi / 180;
  return {radius * std::sin(a), radius * std::cos(a)};
}

double Radius(lw::ProfilePoint p) {
  return std::hypot(p.x, p.y);
}

struct CircleCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Locale;
  const char* InsUnits;
  // 0 marks a case that is not a circle; it ends after the checks common to all drawings.
  double Radius;       // of the cam, in the drawing's unit
  double WheelRadius;  // likewise
  double Tolerance;    // of the check, likewise
};

TEST(Dxf, DrawsACircleAsACircleWithItsWheelPathAroundIt) {
  const std::string circle = Examples + "circle-radius-1.lobe";
  // The scale divides the cam but not the wheel: at factor 4 the radius 1 becomes 0.25 while the 5
  // inch wheel keeps its radius of 2.5. In millimetres the 127 wheel has radius 63.5, and the
  // tolerance is 0.0005 * 25.4 = 0.0127.
  const CircleCase cases[] = {
      {"inches", {circle}, "C", "1", 1, 2.5, 0.0005},
      {"decimal comma", {circle}, "de_DE.UTF-8", "1", 1, 2.5, 0.0005},
      {"factor 4", {circle, "--scale", "4"}, "C", "1", 0.25, 2.5, 0.0005},
      {"millimetres", {circle, "--units", "mm", "--wheel", "127"}, "C", "4", 1, 63.5, 0.0127},
      {"design at 0.5 degree steps",
       {"--radii", Examples + "lobe-radii.txt", "--wheel", "5", "--scale", "1", "--step", "0.5"},
       "C",
       "1",
       0,
       2.5,
       0.0005},
  };
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string dir = TestDir();
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--dxf", dir + "cam.dxf"});
    const Result result = RunCli(dir, args, c.Locale);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "");  // only the file
    const std::string text = ReadFile(dir + "cam.dxf");
    // The line breaks on both sides make this match a whole line, so the word inside a longer text
    // does not count.
    EXPECT_EQ(Count(text, "\nLWPOLYLINE\n"), 3u);
    EXPECT_EQ(text.find(','), std::string::npos);  // a full stop in every number
    const Drawing drawing = ReadDrawing(dir + "cam.dxf");
    EXPECT_EQ(drawing.Variables.at("$ACADVER"), "AC1015");
    EXPECT_EQ(drawing.Variables.at("$INSUNITS"), c.InsUnits);
    for (const char* layer : {"DESIGN", "GROUND", "WHEEL_PATH", "MARKS"}) {
      EXPECT_NE(std::find(drawing.Layers.begin(), drawing.Layers.end(), layer),
                drawing.Layers.end())
          << layer;
    }
    ASSERT_EQ(drawing.Polylines.size(), 3u);
    for (const Polyline& line : drawing.Polylines) {
      // Bit 1 of a polyline's flags means closed; the mask ignores the other bits.
      EXPECT_EQ(line.Flags & 1, 1) << line.Layer << " is closed";
      EXPECT_EQ(line.Count, line.Points.size()) << line.Layer;
    }
    EXPECT_EQ(drawing.Texts.size(), 3u);  // centre, 0 deg, nose
    if (c.Radius == 0) continue;          // the radius table is the next test's
    const Polyline& design = *drawing.On("DESIGN");
    ASSERT_EQ(design.Points.size(), lw::StationCount);  // the station outline
    // Station 0 on +Y, then clockwise (station 90 on +X), each at the circle's radius.
    double widestGap = 0;
    for (std::size_t k = 0; k < lw::StationCount; ++k) {
      const double angle = lw::StationTable::Angles()[k];
      const lw::ProfilePoint expected = Station(angle, c.Radius);
      EXPECT_NEAR(design.Points[k].x, expected.x, 1e-9) << angle;
      EXPECT_NEAR(design.Points[k].y, expected.y, 1e-9) << angle;
      // The last station has no successor in the table, so its gap runs on to 360, where station 0
      // comes round again.
      const double next = k + 1 < lw::StationCount ? lw::StationTable::Angles()[k + 1] : 360;
      widestGap = std::max(widestGap, next - angle);
    }
    // The ground cam keeps to the polygon through the stations: between the circle and its
    // widest chord, within the tolerance.
    const double chord = c.Radius * std::cos(widestGap / 2 * std::numbers::pi / 180);
    for (const lw::ProfilePoint& p : drawing.On("GROUND")->Points) {
      EXPECT_LE(Radius(p), c.Radius + c.Tolerance);
      EXPECT_GE(Radius(p), chord - c.Tolerance);
    }
    // The wheel's centre keeps its radius off the polygon all the way round.
    const Polyline& path = *drawing.On("WHEEL_PATH");
    EXPECT_GT(path.Points.size(), 240u);
    for (const lw::ProfilePoint& p : path.Points) {
      EXPECT_LE(Radius(p), c.Radius + c.WheelRadius + c.Tolerance);
      EXPECT_GE(Radius(p), chord + c.WheelRadius - c.Tolerance);
    }
  }
}

// The rows of a radius table file: (angle, radius).
std::vector<std::pair<double, double>> TableRows(const std::string& path) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    double angle = 0;
    double radius = 0;
    // Lines that do not begin with two numbers, such as blank ones or headings, are skipped, and
    // anything after the second number is ignored.
    if (words >> angle >> radius) rows.emplace_back(angle, radius);
  }
  return rows;
}

TEST(Dxf, DrawsTheRadiusTablesRowsAndTheGroundRadiusTheCheckFinds) {
  const std::string dir = TestDir();
  const std::string table = Examples + "lobe-radii.txt";
  // Has to agree with the "--scale" argument below and with FactorText in the request.
  constexpr double Factor = 2;
  const Result result =
      RunCli(dir, {"--radii", table, "--wheel", "5", "--scale", "2", "--dxf", dir + "lobe.dxf"});
  ASSERT_EQ(result.code, 0) << result.err;
  const Drawing drawing = ReadDrawing(dir + "lobe.dxf");
  const std::vector<std::pair<double, double>> rows = TableRows(table);
  const Polyline& design = *drawing.On("DESIGN");
  // One point for each row, in the table's order, is what allows the comparison by index below.
  ASSERT_EQ(design.Points.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const lw::ProfilePoint expected = Station(rows[i].first, rows[i].second / Factor);
    EXPECT_NEAR(design.Points[i].x, expected.x, 1e-6) << "row " << i;
    EXPECT_NEAR(design.Points[i].y, expected.y, 1e-6) << "row " << i;
  }
  // The check of the same program, made here: its ground radius at each point's angle.
  lw::DesignTexts texts;
  // The lines go in whole, headings included, because the program does its own parsing here;
  // TableRows keeps only the numbers. They must be in place before the request takes `texts`.
  texts.Lines = [&] {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(table));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }();
  lw::Request request;
  request.Source = texts;
  request.WheelText = "5";
  request.FactorText = "2";
  const lw::RequestResult made = lw::Run(request);
  // Points without a ground radius are not drawn, so leaving them out here keeps both lists in
  // step. The pointers lead into `made`, which has to outlive them.
  std::vector<const lw::PointDeviation*> ground;
  for (const lw::PointDeviation& point : made.Check.Points) {
    if (point.Ground) ground.push_back(&point);
  }
  const Polyline& drawn = *drawing.On("GROUND");
  ASSERT_EQ(drawn.Points.size(), ground.size());
  for (std::size_t i = 0; i < ground.size(); ++i) {
    const lw::ProfilePoint expected = Station(ground[i]->StationDegrees, ground[i]->GroundRadius);
    // Stops at the first mismatch, since one shifted point would otherwise report a failure for
    // each point after it.
    ASSERT_NEAR(drawn.Points[i].x, expected.x, 1e-6) << "point " << i;
    ASSERT_NEAR(drawn.Points[i].y, expected.y, 1e-6) << "point " << i;
  }
}

// The text pdftotext finds in a PDF, and its page count and size.
struct PdfText {
  std::string Text;
  int Pages = 0;
  std::string PageSize;
};
PdfText ReadPdf(const std::string& dir, const std::string& path) {
  PdfText pdf;
  // The final "-" sends the text to standard output, where Shell captures it, and -layout keeps
  // words of one printed row on one line.
  const Result text = Shell(dir, "pdftotext -layout " + Quoted(path) + " -");
  EXPECT_EQ(text.code, 0) << text.err;
  pdf.Text = text.out;
  const Result info = Shell(dir, "pdfinfo " + Quoted(path));
  std::smatch match;
  // Without a match Pages stays 0, which fails the caller's check for at least one page.
  if (std::regex_search(info.out, match, std::regex("Pages: +([0-9]+)"))) {
    pdf.Pages = std::stoi(match[1]);
  }
  if (std::regex_search(info.out, match, std::regex("Page size: +([^\n]*)"))) {
    pdf.PageSize = match[1];
  }
  return pdf;
}

// The values of a flat JSON object's number fields.
std::map<std::string, std::string> JsonNumbers(const std::string& json) {
  std::map<std::string, std::string> numbers;
  // A value must start with a digit or a minus sign, so a list such as "concave": [] is passed
  // over. Values stay text because the sheet has to print the same digits: 0.000500 is looked for
  // as it stands, not as 0.0005.
  const std::regex field("\"([a-z_]+)\": (-?[0-9][0-9.e+-]*)");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), field);
       it != std::sregex_iterator(); ++it) {
    numbers[(*it)[1]] = (*it)[2];
  }
  return numbers;
}

struct SheetCase {
  const char* Name;
  std::vector<std::string> Job;      // the job's options
  // Kept apart from the job's options because the check run goes without them, while the program
  // run and the sheet run both need them.
  std::vector<std::string> Program;  // what writes the program
  std::vector<std::string> Paper;
  const char* JobName;
  const char* PageSize;  // as pdfinfo names it
  // Whether the sheet must carry the follower's lift error.
  bool Lift;
};

TEST(Sheet, HoldsTheJobTheChecksFiguresAndTheProgramsChecksum) {
  const SheetCase cases[] = {
      {"station job, RS-274 program",
       {Examples + "engine-lobe.lobe"},
       {"--program", "rs274", "--feed", "12"},
       {},
       "engine-lobe.lobe",
       "(A4)",
       false},
      {"concave design on Letter paper",
       {Examples + "concave-flank.lobe"},
       {},
       {"--paper", "letter"},
       "concave-flank.lobe",
       "(letter)",
       false},
      {"lift design in millimetres",
       {"--lift", Examples + "lift-roller.txt", "--base", "25.4", "--follower", "roller:12.7",
        "--outline", "design", "--wheel", "127", "--scale", "1", "--units", "mm"},
       {},
       {},
       "lift-roller.txt",
       "(A4)",
       true},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string dir = TestDir();
    // Puts the case's job options before those of one run, so that all three runs describe the
    // same job.
    auto with = [&c](std::vector<std::string> more) {
      std::vector<std::string> args = c.Job;
      args.insert(args.end(), more.begin(), more.end());
      return args;
    };
    std::vector<std::string> program = c.Program;
    program.insert(program.end(), {"--output", dir + "cam.ngc"});
    ASSERT_EQ(RunCli(dir, with(program)).code, 0);
    const Result check = RunCli(dir, with({"--check"}));
    ASSERT_EQ(check.code, 0) << check.err;
    // The sheet prints the checksum of a program, so it needs the options that program was written
    // with; another feed, for one, would give other bytes and another sum.
    std::vector<std::string> sheet = c.Program;
    sheet.insert(sheet.end(), {"--sheet", dir + "sheet.pdf"});
    sheet.insert(sheet.end(), c.Paper.begin(), c.Paper.end());
    const Result written = RunCli(dir, with(sheet));
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_FALSE(fs::exists(dir + "out.ngc"));
    const PdfText pdf = ReadPdf(dir, dir + "sheet.pdf");
    EXPECT_GE(pdf.Pages, 1);
    EXPECT_LE(pdf.Pages, 2);
    EXPECT_NE(pdf.PageSize.find(c.PageSize), std::string::npos) << pdf.PageSize;
    EXPECT_NE(pdf.Text.find(c.JobName), std::string::npos);
    for (const auto& [key, value] : JsonNumbers(check.out)) {
      EXPECT_NE(pdf.Text.find(value), std::string::npos) << key << " " << value;
    }
    const Result sum = Shell(dir, "sha256sum " + Quoted(dir + "cam.ngc"));
    ASSERT_EQ(sum.code, 0);
    // sha256sum prints 64 hexadecimal digits and then the file name; only the digits can appear on
    // the sheet.
    EXPECT_NE(pdf.Text.find(sum.out.substr(0, 64)), std::string::npos) << sum.out;
    EXPECT_NE(pdf.Text.find("Scale "), std::string::npos);
    // Compares two truths, so the line must be present for a lift design and absent for the
    // others.
    EXPECT_EQ(pdf.Text.find("Follower's lift error") != std::string::npos, c.Lift);
  }
}

struct RefusalCase {
  const char* Name;
  std::string Target;  // under the test's folder
  std::string Option;
  int Code;
  const char* Says;
};

TEST(Exchange, AFileThatCannotBeWrittenLeavesNothingAndSaysWhy) {
  const std::string job = Examples + "engine-lobe.lobe";
  // Exit code 2 stands for a file that could not be written, unlike the 64 expected for refused
  // options in the next test. The message has to name the target or say what is wrong with it.
  const RefusalCase cases[] = {
      {"DXF in a missing folder", "missing/cam.dxf", "--dxf", 2, "missing/cam.dxf"},
      {"sheet in a missing folder", "missing/cam.pdf", "--sheet", 2, "missing/cam.pdf"},
      {"DXF over a folder", "folder", "--dxf", 2, "not a regular file"},
      {"sheet in a folder without write permission", "locked/cam.pdf", "--sheet", 2,
       "locked/cam.pdf"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string dir = TestDir();
    fs::create_directories(dir + "folder");
    fs::create_directories(dir + "locked");
    // Read and execute without write lets the program enter the folder but not create a file in
    // it.
    fs::permissions(dir + "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const Result result = RunCli(dir, {job, c.Option, dir + c.Target});
    // Restored before any check or skip, so that no way out of this case leaves the folder locked.
    fs::permissions(dir + "locked", fs::perms::owner_all);
    if (::geteuid() == 0 && c.Target.rfind("locked", 0) == 0) continue;  // root writes anyway
    EXPECT_EQ(result.code, c.Code);
    EXPECT_NE(result.err.find(c.Says), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(dir + "locked"));
    EXPECT_TRUE(fs::is_directory(dir + "folder"));
    EXPECT_TRUE(fs::is_empty(dir + "folder"));
    // Looks for anything left behind under another name, such as a partly written temporary file.
    // The two text files are Shell's captures.
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "folder" || name == "locked" || name == "out.txt" || name == "err.txt")
          << name;
    }
  }
}

TEST(Exchange, RefusesToWriteOverTheJobAndOptionsThatWouldWriteMore) {
  const std::string dir = TestDir();
  fs::copy_file(Examples + "engine-lobe.lobe", dir + "job.lobe");
  const std::string before = ReadFile(dir + "job.lobe");
  // The third run spells one file in two ways, so comparing the paths as text would miss the
  // clash. The others ask for a second kind of output, give a paper size without a sheet, or name
  // a paper that is not accepted.
  const std::vector<std::string> runs[] = {
      {dir + "job.lobe", "--dxf", dir + "job.lobe"},
      {dir + "job.lobe", "--sheet", dir + "job.lobe"},
      {dir + "job.lobe", "--dxf", dir + "a.out", "--sheet", dir + "./a.out"},
      {dir + "job.lobe", "--dxf", dir + "a.dxf", "--check"},
      {dir + "job.lobe", "--sheet", dir + "a.pdf", "--output", dir + "a.ngc"},
      {dir + "job.lobe", "--dxf", dir + "a.dxf", "--paper", "a4"},
      {dir + "job.lobe", "--sheet", dir + "a.pdf", "--paper", "a3"},
  };
  for (const std::vector<std::string>& args : runs) {
    const Result result = RunCli(dir, args);
    EXPECT_EQ(result.code, 64) << args[1] << " " << args.back();
    EXPECT_EQ(ReadFile(dir + "job.lobe"), before);
    // All runs share one folder, so a file written by one of them also fails every run after it.
    EXPECT_FALSE(fs::exists(dir + "a.dxf") || fs::exists(dir + "a.pdf") ||
                 fs::exists(dir + "a.ngc") || fs::exists(dir + "a.out"));
  }
}

}  // namespace
