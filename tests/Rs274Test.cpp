// The programs the companion saves for an RS-274 controller, run through LinuxCNC's standalone
// G-code interpreter: every listing line must become one straight feed to exactly its Z and Y.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* Interpreter = "/usr/bin/rs274";

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Saves the example's program with the companion, as a user would, and runs it.
std::string SaveAndInterpret(const std::string& name) {
  // A folder of the test's own under the build tree, so that two users never share a file.
  const std::filesystem::path dir = std::filesystem::path(LOBEWRIGHT_TEST_DIR) / "rs274";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".ngc")).string();
  const std::string save = std::string("LC_ALL=C '") + LOBEWRIGHT_CLI +
                           "' --program rs274 --output '" + path + "' '" +
                           LOBEWRIGHT_SOURCE_DIR "/examples/" + name + ".lobe'";
  if (std::system(save.c_str()) != 0) return "the companion could not save " + path;
  const std::string command = std::string(Interpreter) + " -g '" + path + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
  return output;
}

TEST(Rs274, AcceptsEveryExampleListingMoveForMove) {
  if (std::ifstream(Interpreter).fail()) {
    GTEST_SKIP() << Interpreter << " is not installed (Debian package linuxcnc-uspace)";
  }
  const std::regex feed(R"(STRAIGHT_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  const std::regex word(R"(Z(-?[0-9.]+) Y(-?[0-9.]+))");
  for (const char* name : {"circle-radius-1", "engine-lobe", "lobe-drawn-at-4x"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> listing =
        ReadLines(std::string(LOBEWRIGHT_SOURCE_DIR "/tests/data/") + name + ".grinder.expected");
    ASSERT_GE(listing.size(), 2u);
    const std::string output = SaveAndInterpret(name);

    std::istringstream lines(output);
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);) kept.push_back(line);
    std::vector<std::pair<std::string, std::string>> feeds;  // (y, z)
    for (const std::string& line : kept) {
      std::smatch m;
      if (std::regex_search(line, m, feed)) {
        EXPECT_EQ(m[1].str(), "0.0000") << line;
        feeds.emplace_back(m[2].str(), m[3].str());
      }
    }
    EXPECT_NE(output.find("PROGRAM_END()"), std::string::npos) << output;
    EXPECT_NE(output.find("USE_LENGTH_UNITS(CANON_UNITS_INCHES)"), std::string::npos);
    // The preamble's G1 itself feeds once, to where the tool stands.
    ASSERT_EQ(feeds.size(), listing.size() + 1) << output;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(listing[i], m, word)) << listing[i];
      EXPECT_EQ(feeds[i + 1].second, m[1].str()) << "Z of line " << i << ": " << listing[i];
      EXPECT_EQ(feeds[i + 1].first, m[2].str()) << "Y of line " << i << ": " << listing[i];
    }
  }
}

}  // namespace
