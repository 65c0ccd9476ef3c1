// SPDX-License-Identifier: GPL-3.0-or-later
// The README's examples: every shell block of companion commands that is followed by an output
// block prints that output today. A line "…" in an output block stands for lines left out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestPaths.h"

namespace {

const std::string Source = lw::test::SourceDir();
const std::string Ellipsis = "\u2026";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Example {
  int line = 0;  // of the README, where the commands start
  std::string commands;
  std::vector<std::string> output;
};

// The shell blocks that run the companion and are followed, after blank lines only, by a plain
// fenced block: what the commands print.
std::vector<Example> Examples(const std::vector<std::string>& readme) {
  std::vector<Example> examples;
  for (std::size_t i = 0; i < readme.size(); ++i) {
    if (readme[i] != "```sh") continue;
    Example example{static_cast<int>(i + 2), "", {}};
    std::size_t k = i + 1;
    for (; k < readme.size() && readme[k] != "```"; ++k) example.commands += readme[k] + "\n";
    if (example.commands.find("./build/cli/lobewright-cli") == std::string::npos) continue;
    std::size_t next = k + 1;
    while (next < readme.size() && readme[next].empty()) ++next;
    if (next >= readme.size() || readme[next] != "```") continue;
    for (k = next + 1; k < readme.size() && readme[k] != "```"; ++k) {
      example.output.push_back(readme[k]);
    }
    examples.push_back(example);
    i = k;
  }
  return examples;
}

struct Ran {
  int status = 0;
  std::string out;  // standard output; standard error is kept apart
};

// Runs the commands in a folder of their own that holds the examples and the built companion
// where the README finds them.
Ran RunCommands(const std::string& commands) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(lw::test::TestDir()) / "readme";
  fs::remove_all(dir);
  fs::create_directories(dir / "build" / "cli");
  fs::create_directory_symlink(Source + "/examples", dir / "examples");
  fs::create_symlink(lw::test::CliPath(), dir / "build" / "cli" / "lobewright-cli");
  std::ofstream(dir / "commands.sh") << "set -e\n" << commands;
  const std::string command =
      "cd '" + dir.string() + "' && LC_ALL=C sh commands.sh >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile((dir / "out.txt").string())};
}

// Whether `actual` is `expected` with each "…" line standing for any lines, none included.
bool Matches(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::size_t at = 0;
  bool skipping = false;
  for (const std::string& line : expected) {
    if (line == Ellipsis) {
      skipping = true;
      continue;
    }
    if (skipping) {
      while (at < actual.size() && actual[at] != line) ++at;
      skipping = false;
    }
    if (at >= actual.size() || actual[at] != line) return false;
    ++at;
  }
  return skipping || at == actual.size();
}

TEST(Readme, EveryExampleOutputIsWhatTheCompanionPrints) {
  const std::vector<Example> examples = Examples(Lines(ReadFile(Source + "/README.md")));
  // The listing, the check, a passed program, at least.
  EXPECT_GE(examples.size(), 3U);
  for (const Example& example : examples) {
    const Ran ran = RunCommands(example.commands);
    EXPECT_EQ(ran.status, 0) << "README line " << example.line << ":\n" << example.commands;
    EXPECT_TRUE(Matches(example.output, Lines(ran.out))) << "README line " << example.line << ":\n"
                                                         << example.commands << "prints\n"
                                                         << ran.out.substr(0, 4000);
  }
}

TEST(Readme, ALeftOutLineStandsForAnyLinesButNoOther) {
  struct Case {
    std::vector<std::string> expected;
    std::vector<std::string> actual;
    bool matches;
  };
  const Case cases[] = {
      {{"a", "b"}, {"a", "b"}, true},
      {{"a", "b"}, {"a", "b", "c"}, false},
      {{"a", "b"}, {"a", "c"}, false},
      {{"a", Ellipsis}, {"a", "b", "c"}, true},
      {{"a", Ellipsis}, {"b"}, false},
      {{"a", Ellipsis, "z"}, {"a", "b", "z"}, true},
      {{"a", Ellipsis, "z"}, {"a", "b", "y"}, false},
      {{"a", Ellipsis, "m", Ellipsis}, {"a", "m", "x"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Matches(c.expected, c.actual), c.matches);
}

}  // namespace
