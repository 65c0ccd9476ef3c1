// SPDX-License-Identifier: GPL-3.0-or-later
// The examples shipped with the program, read as the tests need them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jobfile/JobFile.h"
#include "tests/TestPaths.h"

namespace lw::test {

// The lines of examples/`name`, as the job reader splits them.
inline std::vector<std::string> ExampleLines(const std::string& name) {
  std::vector<std::string> lines;
  ReadJobLines(lw::test::SourceDir() + "/examples/" + name,
               [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace lw::test
