// SPDX-License-Identifier: GPL-3.0-or-later
// An example job turned into millimetres, for the tests that run the companion's programs.
#pragma once

#include <fstream>
#include <string>

#include "tests/TestPaths.h"

namespace lw::test {

// examples/`name` as a job in millimetres, written to `path`: each row's value times 25.4 but the
// scale-down factor's, then a Units row. Returns `path`.
inline std::string WriteMetricExample(const std::string& name, const std::string& path) {
  std::ifstream inches(lw::test::SourceDir() + "/examples/" + name);
  std::ofstream job(path);
  job.precision(10);
  for (std::string line; std::getline(inches, line);) {
    const std::size_t tab = line.find('\t');
    const std::string row = line.substr(0, tab);
    if (row == "Scale down factor") {
      job << line << '\n';
    } else {
      job << row << '\t' << std::stod(line.substr(tab + 1)) * 25.4 << '\n';
    }
  }
  job << "Units\tmm\n";
  return path;
}

}  // namespace lw::test
