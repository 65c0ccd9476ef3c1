// The command-line companion run as a user runs it, checked against golden listings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the companion through the shell and compares its exit code, standard output and standard
// error with what a user should see. RunCli writes the input to a file, redirects the three
// streams to files named after the running test, and reads the two outputs back into a Result. The
// listing tests compare whole outputs byte for byte with files under tests/data, so binary reading
// matters: line ends are part of the result. The failure table compares exit codes and the start
// of the message, and wants standard output empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What one run left behind. The code stays -1 when the command did not exit normally, which no
// expected code in these tests equals.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of any argument: within single quotes the shell expands nothing, so spaces,
// tabs and dollar signs pass unchanged. A single quote closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the companion in the C locale with the given arguments and standard input.
Result RunCli(const std::vector<std::string>& args, const std::string& input = "") {
  // ctest runs the cases side by side: each keeps its own files.
  const std::string dir =
      ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
  const std::string in = dir + "cli-in.txt";
  const std::string out = dir + "cli-out.txt";
  const std::string err = dir + "cli-err.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command starts to read it.
  std::ofstream(in, std::ios::binary) << input;
  std::string command = "LC_ALL=C " + Quoted(LOBEWRIGHT_CLI);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " <" + Quoted(in) + " >" + Quoted(out) + " 2>" + Quoted(err);
  const int status = std::system(command.c_str());
  // std::system returns a wait status rather than the exit code, so the 64 of a usage error only
  // appears after WEXITSTATUS.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

// Joined by the compiler from adjacent literals, so the build must define LOBEWRIGHT_SOURCE_DIR as
// a quoted string.
const std::string Examples = LOBEWRIGHT_SOURCE_DIR "/examples/";
const std::string Data = LOBEWRIGHT_SOURCE_DIR "/tests/data/";

struct GoldenCase {
  std::vector<std::string> args;
  std::string expected;  // file under tests/data
};

TEST(Cli, PrintsTheGoldenListings) {
  const GoldenCase cases[] = {
      {{"--wheel", "5", "--scale", "1", Examples + "circle-radius-1.txt"},
       "circle-radius-1.grinder.expected"},
      {{"--wheel", "5.5", "--scale", "1", Examples + "engine-lobe.txt"},
       "engine-lobe.grinder.expected"},
      {{"--wheel", "5.5", "--scale", "1", "--format", "spreadsheet", Examples + "engine-lobe.txt"},
       "engine-lobe.spreadsheet.expected"},
      {{"--wheel", "6", "--scale", "4", Examples + "lobe-drawn-at-4x.txt"},
       "lobe-drawn-at-4x.grinder.expected"},
  };
  for (const GoldenCase& c : cases) {
    const Result result = RunCli(c.args);
    EXPECT_EQ(result.code, 0) << c.expected << ": " << result.err;
    EXPECT_EQ(result.err, "") << c.expected;
    EXPECT_EQ(result.out, ReadFile(Data + c.expected)) << c.expected;
    // The second run overwrites the first one's files, which does no harm because the Result holds
    // its own copies of the text.
    EXPECT_EQ(RunCli(c.args).out, result.out) << c.expected << " differs between two runs";
  }
}

// A job on standard input must give the same listing with no file named and with "-" in its place.
// The expected CRLF text is made from the golden file by putting a carriage return before each
// newline, so nothing but the line ends may differ.
TEST(Cli, ReadsStandardInputAndEndsLinesAsAsked) {
  const std::string job = ReadFile(Examples + "engine-lobe.txt");
  const std::string expected = ReadFile(Data + "engine-lobe.grinder.expected");
  EXPECT_EQ(RunCli({"--wheel", "5.5", "--scale", "1"}, job).out, expected);
  EXPECT_EQ(RunCli({"--wheel", "5.5", "--scale", "1", "-"}, job).out, expected);
  std::string crlf;
  for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(RunCli({"--crlf", "--wheel", "5.5", "--scale", "1"}, job).out, crlf);
}

TEST(Cli, LoadsRowsAsTheMainWindowDoes) {
  // Junk, duplicates and the other spellings of an angle: only whole station angles count,
  // later rows win.
  std::string job = "junk line\nAngle\tDistance\n30.0\t9\n+30\t9\n3E1\t9\n";
  job += ReadFile(Examples + "circle-radius-1.txt");
  // These rows follow the real table, where a row that counted would win. Each distance of 5 would
  // therefore change the listing if its angle were accepted; 030 carries the circle's own distance
  // of 1.
  job += "360\t5\n18\t5\n2.5\t5\n-2\t5\n\t5\n030\t1\n";
  EXPECT_EQ(RunCli({"--wheel", "5", "--scale", "1"}, job).out,
            ReadFile(Data + "circle-radius-1.grinder.expected"));
}

struct FailureCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  int code;
  std::string err;  // the start of standard error
};

TEST(Cli, ReportsFailuresOnStandardErrorOnly) {
  // Cases that append a row for 90 to this table rely on later rows winning: the appended distance
  // replaces the good one.
  const std::string circle = ReadFile(Examples + "circle-radius-1.txt");
  const FailureCase cases[] = {
      {"bad wheel",
       {"--wheel", "7", "--scale", "1"},
       circle,
       1,
       "Error: The wheel diameter must be between 4 and 6.\n"},
      {"bad factor",
       {"--wheel", "5", "--scale", "0"},
       circle,
       1,
       "Error: The scale down factor must be greater than 0.\n"},
      {"missing station",
       {"--wheel", "5", "--scale", "1"},
       "0\t1\n",
       1,
       "Error: One of the distances is missing.\n"},
      {"factor overflow",
       {"--wheel", "5", "--scale", "1e400"},
       circle,
       2,
       "Error: Floating point overflow\n"},
      {"blank distance",
       {"--wheel", "5", "--scale", "1"},
       circle + "90\t \n",
       2,
       "Error: List index out of bounds (1)\n"},
      {"too large",
       {"--wheel", "5", "--scale", "1"},
       circle + "90\t1e6\n",
       1,
       "Error: The cam outline would have "},
      {"unreadable file",
       {"--wheel", "5", "--scale", "1", "/nonexistent/job.txt"},
       "",
       2,
       "Error: cannot read the job file '/nonexistent/job.txt'"},
      {"no wheel", {"--scale", "1"}, circle, 64, "lobewright-cli: --wheel and --scale"},
      {"bad format",
       {"--wheel", "5", "--scale", "1", "--format", "csv"},
       circle,
       64,
       "lobewright-cli: --format takes"},
  };
  // In this table 64 goes with wrong options, 1 with a job that is refused for its values, and 2
  // with an unreadable file or a value that fails while it is converted or looked up.
  for (const FailureCase& c : cases) {
    const Result result = RunCli(c.args, c.input);
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    // Cutting the output to the expected length compares the start only. Output shorter than that
    // still fails, since substr then returns all of it.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.name;
  }
}

TEST(Cli, HelpPrintsTheUsage) {
  const Result result = RunCli({"--help"});
  EXPECT_EQ(result.code, 0);
  // With position 0 as its limit, rfind tries the very start only, so 0 means that the output
  // begins with this text.
  EXPECT_EQ(result.out.rfind("Usage: lobewright-cli --wheel TEXT --scale TEXT", 0), 0u);
}

}  // namespace
