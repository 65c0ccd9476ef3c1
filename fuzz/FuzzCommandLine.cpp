// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's command line from the fuzzer's bytes: arguments split at NUL bytes, run through
// the companion's own main. Nothing may be written: --output, --kinematics-csv, --dxf and --sheet
// are dropped with their values, every path (an argument holding '/' or "-") is one of the
// examples, and standard input and output are /dev/null. Every run ends in one of the documented
// exit statuses.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int LobewrightCliMain(int argc, char** argv);

namespace {

constexpr std::size_t MostArguments = 24;  // a fuzzing budget
constexpr std::array<const char*, 5> Examples = {
    LOBEWRIGHT_SOURCE_DIR "/examples/circle-radius-1.lobe",
    LOBEWRIGHT_SOURCE_DIR "/examples/engine-lobe.lobe",
    LOBEWRIGHT_SOURCE_DIR "/examples/lobe-radii.txt",
    LOBEWRIGHT_SOURCE_DIR "/examples/lift-roller.txt",
    LOBEWRIGHT_SOURCE_DIR "/examples/lift-flat-tappet.txt",
};

bool Quiet() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) std::abort();
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
  std::cerr.rdbuf(nullptr);  // the companion's messages; libFuzzer writes past std::cerr
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = Quiet();
  (void)quiet;
  std::vector<std::string> args{"lobewright-cli"};
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && args.size() <= MostArguments) {
    const std::size_t end = rest.find('\0');
    std::string arg(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (arg == "--output" || arg == "--kinematics-csv" || arg == "--dxf" || arg == "--sheet") {
      const std::size_t skip = rest.find('\0');
      rest = skip == std::string_view::npos ? std::string_view() : rest.substr(skip + 1);
      continue;
    }
    if (arg == "-" || arg.find('/') != std::string::npos) {
      arg = Examples[static_cast<unsigned char>(arg.back()) % Examples.size()];
    }
    args.push_back(arg);
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int status = LobewrightCliMain(static_cast<int>(args.size()), argv.data());
  if (status != 0 && status != 1 && status != 2 && status != 3 && status != 64) std::abort();
  return 0;
}
