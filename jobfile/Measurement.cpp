// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobfile/Measurement.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/LiftTable.h"
#include "engine/NumberText.h"

namespace lw {

// Lays a checker's table over a design and folds the outcome into the design's stored correction.
// MeasureFile makes the report that CorrectJob takes next, and ReadGain vets the typed gain that
// scales it. The arithmetic is left to the engine; the code here picks the value's name from the
// design's kind and passes the texts on.
MeasuredReport MeasureFile(const std::string& path, const DesignTexts& design, LengthUnit unit) {
  std::vector<std::string> lines;
  ReadJobLines(
      path,
      [&lines](std::string_view line) {
        if (lines.size() > 2 * MaxTableRows) {
          throw EJobRefused("The measured table has more than " +
                            WholeToText(static_cast<std::int32_t>(2 * MaxTableRows)) +
                            " lines; at most that many can be read.");
        }
        lines.emplace_back(line);
      },
      "measured table");
  const bool lift = design.Kind == DesignKind::LiftTable;
  return CompareMeasured(ReadMeasuredTable(lines, lift ? "lift" : "radius", unit),
                         DesignRowsOf(design), unit);
}

CorrectedJob CorrectJob(const DesignTexts& design, const std::optional<CorrectionTexts>& before,
                        const MeasuredReport& report, double gain) {
  const DesignRows rows = DesignRowsOf(design);
  // A design without an earlier correction starts from a default Correction, so its first
  // measurement takes the same path as later ones.
  const Correction held =
      before ? ReadCorrection(before->Lines, before->Count, rows) : Correction{};
  const Correction after = AddMeasurement(held, report, gain);
  const std::string_view what = design.Kind == DesignKind::LiftTable ? "lift" : "radius";
  return {{WholeToText(after.Count), FormatFixed(after.LastError, 6), CorrectionLines(after, rows)},
          CorrectionNote(report, after, what)};
}

double ReadGain(const std::string& text, char separator) {
  const std::optional<long double> gain = ReadNumber(text, separator);
  // The negated test also refuses a NaN, for which any ordering comparison is false. 1 itself
  // passes, 0 does not.
  if (!gain || !(*gain > 0) || *gain > 1) {
    throw EJobRefused("The gain must be a number above 0 and at most 1; '" + text + "' is not.");
  }
  return static_cast<double>(*gain);
}

}  // namespace lw
