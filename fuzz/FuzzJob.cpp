// SPDX-License-Identifier: GPL-3.0-or-later
// One whole job from the fuzzer's bytes: wheel, factor and 82 distance texts, one per line,
// through validation, the outline (with its size limit), the sweep and the listings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Profile.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "listing/MakeProgram.h"
#include "listing/ProgramSettings.h"

namespace {

// A fuzzing budget, not a limit of the tool: larger outlines are built and refused or accepted
// as usual, but only outlines this small are swept, so the fuzzer keeps its pace.
constexpr std::size_t SweptPoints = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  auto next = [&rest]() {
    const std::size_t end = rest.find('\n');
    const std::string_view text = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return std::string(text);
  };
  lw::CamJob job;
  job.WheelDiameterText = next();
  job.ScaleDownFactorText = next();
  for (std::string& distance : job.DistanceTexts) distance = next();
  try {
    const lw::Validation validation = lw::ValidateJob(job, '.');
    if (!validation.Values) {
      if (validation.Message.empty()) std::abort();
      return 0;
    }
    const lw::CamProfile profile = lw::BuildProfile(*validation.Values);
    if (profile.Points.size() > lw::MaxProfilePoints || profile.Points.size() < 165) std::abort();
    if (profile.Points.size() > SweptPoints) return 0;
    const lw::Listing program = lw::MakeProgram(profile, validation.Values->WheelRadius, {}, '.');
    if (program.Contacts.size() != lw::SweepStepCount || program.MaxHeight < 0) std::abort();
    const std::vector<std::string>& grinder = program.Grinder;
    if (grinder.size() < 2 || grinder.size() > 241) std::abort();
    if (grinder.size() != program.Spreadsheet.size()) std::abort();
    if (grinder.size() != program.Corners.size()) std::abort();
    if (grinder.front().rfind("Z0.0000 Y", 0) != 0) std::abort();
    if (grinder.back().rfind("Z0.2000 Y", 0) != 0) std::abort();
  } catch (const lw::EngineError&) {
    // Overflow, a blank distance, a refused outline: each a message for the user.
  }
  return 0;
}
