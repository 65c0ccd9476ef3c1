// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a job file of a million rows: time per read, and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Stations.h"
#include "jobfile/JobFile.h"
#include "tests/TestPaths.h"

namespace {

// A job file of `rows` station rows (about 12 bytes each), written piece by piece.
std::string WriteJobFile(std::int64_t rows) {
  const std::filesystem::path dir = std::filesystem::path(lw::test::BenchDir());
  std::filesystem::create_directories(dir);
  std::string path = (dir / ("rows-" + std::to_string(rows) + ".lobe")).string();
  std::ofstream out(path, std::ios::binary);
  std::string piece;
  for (std::int64_t i = 0; i < rows; ++i) {
    const auto station = static_cast<std::size_t>(i % static_cast<std::int64_t>(lw::StationCount));
    piece += std::to_string(lw::StationTable::Angles()[station]) + "\t1." +
             std::to_string(100000 + i % 900000) + "\n";
    if (piece.size() > (1 << 16)) {
      out << piece;
      piece.clear();
    }
  }
  out << piece;
  return path;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

void BM_ReadJobFile(benchmark::State& state) {
  const std::string path = WriteJobFile(state.range(0));
  const auto bytes = static_cast<double>(std::filesystem::file_size(path));
  for (auto _ : state) {
    lw::JobFile job = lw::ReadJobFile(path);
    benchmark::DoNotOptimize(job);
  }
  state.counters["MB"] = bytes / (1 << 20);
  state.counters["peak_MB"] = PeakMegabytes();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadJobFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
