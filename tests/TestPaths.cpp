// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TestPaths.h"

namespace lw::test {

// Turns path macros into strings, each built on the first call and kept until the program exits,
// so callers may hold on to the returned references.
const std::string& SourceDir() {
  static const std::string dir = LOBEWRIGHT_SOURCE_DIR;
  return dir;
}

const std::string& CliPath() {
  static const std::string path = LOBEWRIGHT_CLI;
  return path;
}

const std::string& TestDir() {
  static const std::string dir = LOBEWRIGHT_TEST_DIR;
  return dir;
}

const std::string& BenchDir() {
  static const std::string dir = LOBEWRIGHT_BENCH_DIR;
  return dir;
}

}  // namespace lw::test
