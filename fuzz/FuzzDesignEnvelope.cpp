// SPDX-License-Identifier: GPL-3.0-or-later
// A lift table kept as the design, from the fuzzer's bytes: the follower, base circle and shift
// from the first bytes, the table read as a file is (through the table reader that keeps its
// lines), its warnings, and the enveloped surface made into the design's outline. Every run ends
// in a design of finite radii that leaves a cam, or in a refusal naming the row or value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Followers.h"
#include "engine/LiftTable.h"
#include "engine/NumberText.h"
#include "engine/Outline.h"
#include "jobfile/JobFile.h"

namespace {

constexpr std::size_t SettingBytes = 4;
// A fuzzing budget, not a limit of the tool: only tables this small are enveloped.
constexpr std::size_t EnvelopedRows = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < SettingBytes) return 0;
  const auto rules = lw::FollowerRules();
  const lw::FollowerRule& rule = rules[data[0] % rules.size()];
  lw::DesignTexts texts;
  texts.Kind = lw::DesignKind::LiftTable;
  texts.Follower = rule.Parameter == lw::FollowerParameter::None
                       ? std::string(rule.Name)
                       : std::string(rule.Name) + ":" + lw::FormatFixed(data[1] / 128.0, 6);
  // Base circles from 0 (a follower reaching the centre) up, shifts of both signs.
  texts.Base = lw::FormatFixed(data[2] / 64.0, 6);
  texts.Shift = lw::FormatFixed((data[3] & 1 ? -1 : 1) * (data[3] >> 1) * 7.25, 2);
  const std::string_view text(reinterpret_cast<const char*>(data) + SettingBytes,
                              size - SettingBytes);
  try {
    lw::TableLinesReader reader(lw::DesignKind::LiftTable);
    lw::LineDecoder decoder([&reader](std::string_view line) { reader.AddLine(line); });
    if (!decoder.Feed(text) || !decoder.Finish()) return 0;  // not text: refused by the reader
    texts.Lines = reader.Finish();
    const lw::LiftDesign lift = lw::ReadLiftDesign(texts);
    if (lift.Table.Rows.size() < lw::MinLiftRows || lift.Table.Rows.size() > lw::MaxTableRows) {
      std::abort();
    }
    if (lift.Table.Rows.size() > EnvelopedRows) return 0;
    for (const std::string& warning : lw::DesignWarnings(texts, lw::LengthUnit::Inch)) {
      if (warning.empty()) std::abort();
    }
    const lw::Design design = lw::ReadDesign(texts);
    std::vector<double> radii;
    for (const lw::ProfilePoint& p : design.Corners) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
      radii.push_back(std::hypot(p.x, p.y));
    }
    // A design whose every radius is 0 is refused, never made.
    if (radii.empty() || lw::LeavesNoCam(radii)) std::abort();
    if (design.CheckPoints.size() != design.Corners.size()) std::abort();
    const lw::CamProfile profile = lw::DesignProfile(design, 1);
    if (profile.Points.size() > lw::MaxProfilePoints) std::abort();
  } catch (const lw::EngineError& refusal) {
    if (std::strlen(refusal.what()) == 0) std::abort();
  }
  return 0;
}
