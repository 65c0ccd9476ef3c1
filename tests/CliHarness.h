// SPDX-License-Identifier: GPL-3.0-or-later
// The companion run as a user runs it: its process, its files, and the tables its tests share.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestPaths.h"

namespace clitest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The directory of the running test, under the build tree: ctest runs the cases side by side,
// and two users or two checkouts must not meet in one folder.
inline std::string TestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir =
      std::filesystem::path(lw::test::TestDir()) / info->test_suite_name() / info->name();
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

struct Invocation {
  std::vector<std::string> args;
  std::string input;
  std::string locale = "C";
  std::string stdoutTo;  // a redirection of standard output in place of the capture file
  std::string before;    // shell commands run first, in the companion's shell ("ulimit -f 1;")
};

// Runs the companion with the given arguments, standard input and locale.
inline Result RunCli(const Invocation& run) {
  const std::string dir = TestDir();
  const std::string in = dir + "cli-in.txt";
  const std::string out = dir + "cli-out.txt";
  const std::string err = dir + "cli-err.txt";
  std::ofstream(in, std::ios::binary) << run.input;
  std::ofstream(out, std::ios::trunc).close();
  std::string command = run.before + " LC_ALL=" + run.locale + " " + Quoted(lw::test::CliPath());
  for (const std::string& arg : run.args) command += " " + Quoted(arg);
  command += " <" + Quoted(in) + " " + (run.stdoutTo.empty() ? ">" + Quoted(out) : run.stdoutTo) +
             " 2>" + Quoted(err);
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

inline Result RunCli(const std::vector<std::string>& args, const std::string& input = "") {
  return RunCli(Invocation{args, input, "C", "", ""});
}

inline const std::string Examples = lw::test::SourceDir() + "/examples/";

inline const std::string Data = lw::test::SourceDir() + "/tests/data/";

// The first few lines where two listings differ, for a message.
inline std::string ShortDiff(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected);
  std::istringstream b(actual);
  std::string diff;
  int shown = 0;
  for (int n = 1; shown < 5 && (a || b); ++n) {
    std::string x;
    std::string y;
    std::getline(a, x);
    std::getline(b, y);
    if (x == y) continue;
    diff += "  line " + std::to_string(n);
    diff += ": expected '" + x;
    diff += "', got '" + y;
    diff += "'\n";
    ++shown;
  }
  return diff;
}

struct FailureCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  int code;
  std::string err;  // the start of standard error
};

// Each case fails with its exit status and its message, and writes nothing on standard output.
template <std::size_t N>
void ExpectFailures(const FailureCase (&cases)[N]) {
  for (const FailureCase& c : cases) {
    const Result result = RunCli(c.args, c.input);
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.name;
  }
}

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A radius table of `rows` rows on a circle of radius `radius`, after a heading line.
inline std::string RoundTable(int rows, const std::string& radius = "1") {
  std::string text = "Angle\tRadius\n";
  for (int k = 0; k < rows; ++k) text += std::to_string(k * 360.0 / rows) + "\t" + radius + "\n";
  return text;
}

// Rows of a radius table: a circle of one inch, with a hollow 0.1 in deep between 30 and 40
// degrees when asked.
inline std::string CircleTable(bool hollow) {
  std::string table = "Angle\tRadius\n";
  for (int i = 0; i < 720; ++i) {
    const double a = i * 0.5;
    const double depth = hollow && a > 30 && a < 40 ? 0.1 * (1 - std::abs(a - 35) / 5) : 0;
    table += std::to_string(a) + "\t" + std::to_string(1 - depth) + "\n";
  }
  return table;
}

}  // namespace clitest
