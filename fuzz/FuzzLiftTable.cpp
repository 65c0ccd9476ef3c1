// SPDX-License-Identifier: GPL-3.0-or-later
// A lift table from the fuzzer's bytes, read as a file is (the job file's decoder, line by line)
// and turned into station radii for a follower, base circle and shift the first bytes choose.
// Every run ends in radii and warnings as promised, or in a refusal naming the row or value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Followers.h"
#include "engine/LiftTable.h"
#include "jobfile/JobFile.h"

namespace {

constexpr std::size_t SettingBytes = 4;

// A fuzzing budget, not a limit of the tool: larger tables are read and checked as usual, but
// only tables this small are converted, so the fuzzer keeps its pace.
constexpr std::size_t ConvertedRows = 400;

bool StartsWith(const std::string& text, std::string_view start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < SettingBytes) return 0;
  const auto rules = lw::FollowerRules();
  const lw::FollowerRule& rule = rules[data[0] % rules.size()];
  const lw::Follower follower{rule.Kind, data[1] / 128.0};
  const double base = data[2] / 64.0;
  // Shifts from small to huge, both signs.
  const double shift = (data[3] & 1 ? -1 : 1) * std::ldexp(data[3] >> 1, (data[3] >> 1) * 8 - 64);
  const std::string_view text(reinterpret_cast<const char*>(data) + SettingBytes,
                              size - SettingBytes);
  try {
    lw::LiftTableReader reader;
    lw::LineDecoder decoder([&reader](std::string_view line) { reader.AddLine(line); });
    if (!decoder.Feed(text) || !decoder.Finish()) return 0;  // not text: refused by the reader
    const lw::LiftTable table = reader.Finish();
    if (table.Rows.size() < lw::MinLiftRows) std::abort();
    if (table.Rows.size() > ConvertedRows) return 0;
    const lw::LiftConversion conversion = lw::StationRadii(table, follower, base, shift);
    for (std::size_t k = 0; k < lw::StationCount; ++k) {
      if (!std::isfinite(conversion.Radii[k]) || conversion.DistanceTexts[k].empty()) std::abort();
    }
    // The warnings: at most the follow warning (never for a follower the cam does not envelop),
    // then always the chords'.
    const auto& warnings = conversion.Warnings;
    if (warnings.empty() || warnings.size() > 2) std::abort();
    if (!StartsWith(warnings.back(), "Between stations the 82-station outline strays up to ")) {
      std::abort();
    }
    if (warnings.size() == 2 && (!rule.Envelops || !StartsWith(warnings.front(), "The "))) {
      std::abort();
    }
  } catch (const lw::ELiftTableError& refusal) {
    if (std::strlen(refusal.what()) == 0) std::abort();
  } catch (const lw::EOverflow&) {
    // A number beyond the double range: refused with its message.
  }
  return 0;
}
