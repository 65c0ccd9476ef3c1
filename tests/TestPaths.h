// SPDX-License-Identifier: GPL-3.0-or-later
// Where the tests and benchmarks find the sources, the companion and their scratch folders. The
// paths of this build live in one source (TestPaths.cpp), so that no other test source carries
// them and a clone at another path compiles every other one to the same object.
#pragma once

#include <string>

namespace lw::test {

// The project's source folder, absolute, without a trailing slash.
const std::string& SourceDir();

// The companion's executable in this build, absolute.
const std::string& CliPath();

// The tests' scratch folder in this build, absolute; the tests make what they need under it.
const std::string& TestDir();

// The benchmarks' scratch folder in this build, absolute.
const std::string& BenchDir();

}  // namespace lw::test
