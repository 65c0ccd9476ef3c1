// SPDX-License-Identifier: GPL-3.0-or-later
// Peak heap use of one sweep, counted by replacing the global allocation functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "TestJobs.h"
#include "engine/Sweep.h"

namespace {

// Keeps a running total of the bytes held through new and delete, and its highest value, to bound
// what SweepWheel needs. The replaced operators all go through Allocate and Release, which share
// these two counters. The test samples them before, during and after the life of one table.
std::size_t g_current = 0;
std::size_t g_peak = 0;

// Each block carries its size in front, so that the frees can be counted too.
constexpr std::size_t Header = alignof(std::max_align_t);

// The header is one full alignment unit long, so the shifted pointer stays as aligned as the one
// from malloc.
void* Allocate(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  g_current += size;
  if (g_current > g_peak) g_peak = g_current;
  return block + Header;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - Header;
  g_current -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}

namespace lw {
namespace {

TEST(SweepWheel, PeakMemoryIsTheStepsAndASmallConstant) {
  const CamProfile profile = test::ProfileOf(test::UniformJob("1"));
  const std::size_t n = profile.Points.size();
  ASSERT_EQ(n, 1293u);
  const std::size_t before = g_current;
  // Drops the peak left by building the profile, so that only the sweep counts.
  g_peak = g_current;
  std::size_t held = 0;
  {
    const SweepTable table = SweepWheel(profile, 2.5, nullptr);
    held = g_current - before;
  }
  const std::size_t records = SweepStepCount * (n + 2) * sizeof(ProfilePoint);
  const std::size_t entries = SweepStepCount * sizeof(SweepEntry);
  const std::size_t smallConstant = 4096;
  EXPECT_GE(held, records);
  // The slack of 4096 bytes is less than one spare copy of the 1293 turned points, so each step
  // must be built in place.
  EXPECT_LE(g_peak - before, records + entries + smallConstant);
  EXPECT_EQ(g_current, before);
}

}  // namespace
}  // namespace lw
