// SPDX-License-Identifier: GPL-3.0-or-later
// Lift tables from files: 64 MiB of blank lines, and a million-row roller table read and turned
// into the 82 station radii; time per run and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/LiftTable.h"
#include "engine/NumberText.h"
#include "engine/Profile.h"
#include "jobfile/JobFile.h"
#include "tests/TestPaths.h"

namespace {

std::filesystem::path BenchFile(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(lw::test::BenchDir());
  std::filesystem::create_directories(dir);
  return dir / name;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

// Registered first: the peak it reports is the blank lines' alone.
void BM_BlankLinesLiftTable(benchmark::State& state) {
  const std::filesystem::path path = BenchFile("blank-lines.txt");
  {
    // Written a mebibyte at a time, so that the peak is the reader's and not the writer's.
    std::ofstream out(path, std::ios::binary);
    const std::string mebibyte(std::size_t{1} << 20, '\n');
    for (int i = 0; i < 63; ++i) out << mebibyte;
    out << mebibyte.substr(1);
  }
  for (auto _ : state) {
    try {
      lw::LiftTable table = lw::ReadLiftTableFile(path.string());
      benchmark::DoNotOptimize(table);
    } catch (const lw::ELiftTableError&) {
      // "The lift table has 0 rows; ...": the answer this file should get.
    }
  }
  state.counters["peak_MB"] = PeakMegabytes();
  std::filesystem::remove(path);
}
BENCHMARK(BM_BlankLinesLiftTable)->Unit(benchmark::kMillisecond);

// A smooth lobe of 0.3 in over 120 degrees in `rows` rows, base 0.75, roller 0.35.
void BM_RollerLiftTableFile(benchmark::State& state) {
  const auto rows = state.range(0);
  const std::filesystem::path path = BenchFile("roller-" + std::to_string(rows) + ".txt");
  {
    std::ofstream out(path, std::ios::binary);
    std::string piece;
    char line[64];
    for (std::int64_t i = 0; i < rows; ++i) {
      const double a = 360.0 * static_cast<double>(i) / static_cast<double>(rows);
      const double d = a - 180;
      const double lift = std::fabs(d) >= 60 ? 0 : 0.15 * (1 + std::cos(d * 3 * lw::Pi / 180));
      std::snprintf(line, sizeof line, "%.6f\t%.6f\n", a, lift);
      piece += line;
      if (piece.size() > (1 << 16)) {
        out << piece;
        piece.clear();
      }
    }
    out << piece;
  }
  for (auto _ : state) {
    const lw::LiftTable table = lw::ReadLiftTableFile(path.string());
    lw::LiftConversion conversion =
        lw::StationRadii(table, {lw::FollowerKind::Roller, 0.35}, 0.75, 0);
    benchmark::DoNotOptimize(conversion);
  }
  state.counters["peak_MB"] = PeakMegabytes();
  std::filesystem::remove(path);
}
BENCHMARK(BM_RollerLiftTableFile)->Arg(3600)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
