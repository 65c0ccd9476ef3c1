// SPDX-License-Identifier: GPL-3.0-or-later
// A checker's table from the fuzzer's bytes, read, laid over an eccentric's lift and smoothed
// within a tolerance the first byte chooses. Every run ends in a report and a smoothed table as
// promised, or in a refusal with its message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Measured.h"

namespace {

// A fuzzing budget, not a limit of the tool: larger tables are read as usual, but only tables this
// small are aligned and smoothed, so the fuzzer keeps its pace.
constexpr std::size_t ComparedRows = 400;

// An eccentric of 0.25 in throw every 5 degrees: lift 0.25 (1 - cos a).
lw::DesignRows Eccentric() {
  lw::DesignRows rows;
  for (int k = 0; k < 72; ++k) {
    const double degrees = 5.0 * k;
    rows.Angles.push_back(degrees);
    rows.Values.push_back(0.25 * (1 - std::cos(degrees * M_PI / 180)));
    rows.Order.push_back(static_cast<std::size_t>(k));
  }
  return rows;
}

std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const double tolerance = std::ldexp(1.0 + data[0], -16);  // 0.000015 to 0.0039 in
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const lw::DesignRows design = Eccentric();
  try {
    const lw::MeasuredTable table = lw::ReadMeasuredTable(LinesOf(text), "lift");
    if (table.Rows.size() < lw::MinMeasuredRows) std::abort();
    if (table.Rows.size() > ComparedRows) return 0;
    std::vector<double> angles;
    std::vector<double> values;
    for (std::size_t i = 0; i < table.Rows.size(); ++i) {
      const lw::MeasuredRow& row = table.Rows[i];
      if (!std::isfinite(row.Angle) || !std::isfinite(row.Value)) std::abort();
      if (i > 0 && !(row.Angle > table.Rows[i - 1].Angle)) std::abort();
      angles.push_back(row.Angle);
      values.push_back(row.Value);
    }
    const lw::SmoothedTable smoothed = lw::SmoothWithin(angles, values, tolerance, 8);
    if (smoothed.Values.size() != values.size()) std::abort();
    // Within the tolerance at every row, or the rows kept as they are (to their 8 decimals).
    if (smoothed.CutoffDegrees > 0 && !(smoothed.MaxDeviation <= tolerance)) std::abort();
    const lw::MeasuredReport report = lw::CompareMeasured(table, design);
    if (report.Rows.size() != design.Angles.size()) std::abort();
    if (!(report.MaxError <= lw::MaxMeasuredError) || !std::isfinite(report.RmsError)) {
      std::abort();
    }
    if (!(report.Aligned.ZeroDegrees >= 0 && report.Aligned.ZeroDegrees < 360)) std::abort();
  } catch (const lw::EJobRefused& refusal) {
    if (std::strlen(refusal.what()) == 0) std::abort();
  } catch (const lw::EOverflow&) {
    // A number beyond the double range: refused with its message.
  }
  return 0;
}
