// SPDX-License-Identifier: GPL-3.0-or-later
// A radius table from the fuzzer's bytes, read as a file is (the job file's decoder, line by line,
// through the table reader that keeps its lines), made into the design and its outline at a scale
// down factor the first byte chooses, and small outlines swept at a coarse step. Every run ends in
// an outline within its limits, or in a refusal naming the row, line or value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/LiftTable.h"
#include "engine/Outline.h"
#include "jobfile/JobFile.h"
#include "listing/MakeProgram.h"
#include "listing/ProgramSettings.h"

namespace {

// A fuzzing budget, not a limit of the tool: only outlines this small are swept.
constexpr std::size_t SweptPoints = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Factors from a millionth to a million, both far beyond what a cam is ground at.
  const double factor = std::ldexp(1.0, static_cast<int>(data[0] % 41) - 20);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    lw::TableLinesReader reader(lw::DesignKind::RadiusTable);
    lw::LineDecoder decoder([&reader](std::string_view line) { reader.AddLine(line); });
    if (!decoder.Feed(text) || !decoder.Finish()) return 0;  // not text: refused by the reader
    lw::DesignTexts texts;
    texts.Lines = reader.Finish();
    const lw::RadiusTable table = lw::ReadRadiusTable(texts.Lines);
    if (table.Rows.size() < lw::MinRadiusRows || table.Rows.size() > lw::MaxRadiusRows) {
      std::abort();
    }
    for (std::size_t k = 0; k < table.Rows.size(); ++k) {
      const lw::RadiusRow& row = table.Rows[k];
      if (!(row.Angle >= 0 && row.Angle < 360) || !(row.Radius >= 0)) std::abort();
      if (k > 0 && !(table.Rows[k - 1].Angle < row.Angle)) std::abort();
    }
    const lw::Design design = lw::ReadDesign(texts);
    if (design.Corners.size() != table.Rows.size()) std::abort();
    const lw::CamProfile profile = lw::DesignProfile(design, factor);
    if (profile.Points.size() > lw::MaxProfilePoints || profile.Points.empty()) std::abort();
    if (!(profile.MaxRadius <= lw::MaxCamRadius) || !(profile.MaxRadius > 0)) std::abort();
    for (const lw::ProfilePoint& p : profile.DesignPoints) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    }
    if (profile.Points.size() > SweptPoints) return 0;
    lw::ProgramSettings settings;
    settings.StepDegrees = 7.5;
    const lw::Listing program = lw::MakeProgram(profile, 2.5, settings, '.');
    if (program.Grinder.size() < 2 || program.Grinder.size() > 49) std::abort();
  } catch (const lw::EngineError& refusal) {
    // A bad row or line, too many rows, no cam, an outline too large: each a message.
    if (std::strlen(refusal.what()) == 0) std::abort();
  }
  return 0;
}
