// SPDX-License-Identifier: GPL-3.0-or-later
// The output of a shell command, for the tests that run LinuxCNC's interpreter and controller.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace lw::test {

// What `command` (run by /bin/sh) writes to its standard output, whole; "" when it cannot start.
inline std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
  return output;
}

}  // namespace lw::test
