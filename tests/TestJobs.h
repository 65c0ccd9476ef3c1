// SPDX-License-Identifier: GPL-3.0-or-later
// Small jobs shared by the tests.
#pragma once

#include <string>
#include <vector>

#include "engine/NumberText.h"
#include "engine/Profile.h"
#include "engine/Stations.h"

namespace lw::test {

// Every station at the same distance text.
inline CamJob UniformJob(const std::string& distance, const std::string& wheel = "5",
                         const std::string& factor = "1") {
  CamJob job;
  job.WheelDiameterText = wheel;
  job.ScaleDownFactorText = factor;
  job.DistanceTexts.fill(distance);
  return job;
}

inline std::size_t StationOf(int angle) {
  return *StationTable::FindKey(std::to_string(angle));
}

inline CamProfile ProfileOf(const CamJob& job) {
  return BuildProfile(ValidateJob(job).Values.value());
}

// Restores the decimal separator when a test that changed it ends, however it ends.
class SeparatorScope {
 public:
  explicit SeparatorScope(char separator) : saved_(DecimalSeparator()) {
    SetDecimalSeparator(separator);
  }
  ~SeparatorScope() { SetDecimalSeparator(saved_); }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;

 private:
  char saved_;
};

}  // namespace lw::test
