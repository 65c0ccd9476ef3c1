// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/JobSheet.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "engine/NumberText.h"
#include "listing/MakeProgram.h"
#include "listing/ReportJson.h"

namespace lw {
namespace {

// What a figure's key stands for, and what follows its value.
struct FigureName {
  const char* Key;  // without the unit's ending
  const char* Label;
  // True for a figure that is a length: its key then ends in the unit's name and the unit follows
  // its value, and After is not used.
  bool Length;
  const char* After;
};
// Only the names and wording come from this table; the rows keep the order of the fields handed to
// AddFigures. A field whose key matches no entry here gets no row.
constexpr std::array CheckNames{
    FigureName{"max_left", "Metal left, at most", true, ""},
    FigureName{"max_left_deg", "  at station", false, " deg"},
    FigureName{"max_overcut", "Overcut, at most", true, ""},
    FigureName{"max_overcut_deg", "  at station", false, " deg"},
    FigureName{"out_of_tolerance", "Points beyond the tolerance", false, ""},
    FigureName{"never_ground", "Points never ground", false, ""},
    FigureName{"tolerance", "Tolerance", true, ""},
    FigureName{"phase_deg", "Phase", false, " deg"},
    FigureName{"max_height", "Largest wheel-centre height", true, ""},
    FigureName{"step_deg", "Program step", false, " deg"},
    FigureName{"lines", "Listing lines checked", false, ""},
    FigureName{"max_lift_error", "Lift error, at most", true, ""},
    FigureName{"max_lift_error_deg", "  at table angle", false, " deg"},
    FigureName{"max_grind_error", "Grinding's part of it", true, ""},
    FigureName{"max_grind_error_deg", "  at table angle", false, " deg"},
    FigureName{"max_accel_diff", "Acceleration difference", false, ""},
    FigureName{"max_accel_diff_deg", "  at table angle", false, " deg"},
};

// Appends one row for each field that CheckNames knows and that `rows` does not show yet, so a
// later call adds only what the earlier one lacked.
void AddFigures(std::vector<SheetRow>& rows, const std::vector<JsonField>& fields,
                LengthUnit unit) {
  const std::string ending = "_" + std::string(UnitName(unit));
  for (const JsonField& field : fields) {
    // The follower's report repeats the check's phase and height.
    const bool shown = std::any_of(rows.begin(), rows.end(), [&field](const SheetRow& row) {
      // The brackets make this a match on the whole key. Without the closing one, "max_accel_diff"
      // would count as shown once "max_accel_diff_deg" was.
      return row.Label.find("(" + field.Key + ")") != std::string::npos;
    });
    if (shown) continue;
    for (const FigureName& name : CheckNames) {
      // With a unit named "mm", "max_left" is compared as "max_left_mm", while "max_left_deg" is
      // compared as it stands.
      const std::string key = std::string(name.Key) + (name.Length ? ending : "");
      if (field.Key != key) continue;
      const std::string after =
          name.Length ? " " + std::string(UnitName(unit)) : std::string(name.After);
      // The key in brackets is also what the duplicate test above searches for, so the two must
      // keep the same form.
      rows.push_back({std::string(name.Label) + " (" + key + ")", field.Value + after});
    }
  }
}

}  // namespace

// The match is exact, case included: "A4" gives nothing.
std::optional<Paper> PaperNamed(std::string_view text) {
  if (text == "a4") return Paper::A4;
  if (text == "letter") return Paper::Letter;
  return std::nullopt;
}

std::vector<SheetRow> JobRows(const JobSheet& sheet) {
  const LengthUnit unit = sheet.Settings.Unit;
  const std::string unitName(UnitName(unit));
  // The wheel and factor are printed from their texts, not formatted again from WheelRadius.
  std::vector<SheetRow> rows{{"Wheel diameter", sheet.WheelText + " " + unitName},
                             {"Scale down factor", sheet.FactorText},
                             {"Unit", unit == LengthUnit::Millimetre ? "millimetres" : "inches"}};
  if (!sheet.Design) {
    rows.push_back({"Design", "82 stations"});
  } else if (sheet.Design->Kind == DesignKind::RadiusTable) {
    rows.push_back(
        {"Design", "radius table, " +
                       WholeToText(static_cast<std::int32_t>(sheet.Design->Lines.size())) +
                       " lines"});
  } else {
    rows.push_back(
        {"Design", "lift table, " +
                       WholeToText(static_cast<std::int32_t>(sheet.Design->Lines.size())) +
                       " lines"});
    rows.push_back({"Follower", sheet.Design->Follower});
    rows.push_back({"Base circle radius", sheet.Design->Base + " " + unitName});
    rows.push_back({"Shift", sheet.Design->Shift + " deg"});
  }
  rows.push_back({"Program step", StepText(sheet.Settings.StepDegrees) + " deg"});
  // ZPerTurn is held in inches, so it is converted to the job's unit before it is printed beside
  // that unit's name.
  rows.push_back({"Rotation word", sheet.Settings.Word == RotationAxis::A
                                       ? "A, degrees"
                                       : "Z, " + FormatFixedPoint(FromInches(ZPerTurn, unit), 2) +
                                             " " + unitName + " per turn"});
  rows.push_back({"Decimals (rotation, Y)", WholeToText(sheet.Settings.RotationPlaces) + ", " +
                                                WholeToText(sheet.Settings.YPlaces)});
  rows.push_back(
      {"Program", sheet.ProgramKind + ", " +
                      WholeToText(static_cast<std::int32_t>(ProgramLineCount(sheet.Program))) +
                      " lines"});
  return rows;
}

std::vector<SheetRow> FigureRows(const JobSheet& sheet) {
  std::vector<SheetRow> rows;
  // The check goes first, so where both reports hold the same key its value is the one kept.
  AddFigures(rows, CheckJsonFields(sheet.Check, sheet.Settings.Unit), sheet.Settings.Unit);
  if (sheet.Kinematics) {
    // The follower's report carries its own unit, and the key endings have to be built from that
    // one to match its fields.
    AddFigures(rows, KinematicsJsonFields(*sheet.Kinematics, sheet.Check), sheet.Kinematics->Unit);
  }
  return rows;
}

std::vector<std::string> HollowLines(const JobSheet& sheet) {
  std::vector<std::string> lines;
  const LengthUnit unit = sheet.Settings.Unit;
  for (const ConcaveStretch& hollow : sheet.Check.Concave) {
    // A wheel fits a hollow when its radius is no larger than the hollow's smallest, hence the
    // doubling: a smallest radius of 1.5 gives a wheel 3 across. This job's wheel is doubled from
    // its radius in the same way, so both figures are diameters.
    lines.push_back("Hollow from " + StationAngleText(hollow.FromDegrees, 1, FormatFixed) + " to " +
                    StationAngleText(hollow.ToDegrees, 1, FormatFixed) + " deg, radius " +
                    LengthText(hollow.SmallestRadius, unit, 4) + ": a wheel of at most " +
                    LengthText(2 * hollow.SmallestRadius, unit, 3) +
                    " across can follow it (this job's is " +
                    LengthText(2 * sheet.WheelRadius, unit, 3) + ")");
  }
  return lines;
}

// For "G0\r\nG1" and a count of 5, the first break is at 3, the line loses its '\r' and becomes
// "G0", the next search starts at 4, and the missing last break is taken as the end of the text,
// giving "G1". A program shorter than `count` gives fewer lines, and an empty one none.
std::vector<std::string> ProgramHead(const std::string& program, std::size_t count) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < count && start < program.size()) {
    std::size_t end = program.find('\n', start);
    if (end == std::string::npos) end = program.size();
    std::string line = program.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::size_t ProgramLineCount(const std::string& program) {
  const auto breaks = static_cast<std::size_t>(std::count(program.begin(), program.end(), '\n'));
  // A last line without a break still counts: "a\nb" and "a\nb\n" both give 2, and an empty
  // program gives 0. This agrees with how ProgramHead splits the text.
  return breaks + (!program.empty() && program.back() != '\n' ? 1 : 0);
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 16> text{};
  const std::size_t size = std::strftime(text.data(), text.size(), "%Y-%m-%d", &local);
  // strftime returns the length without the closing null, so the string holds just the ten
  // characters of the date.
  return {text.data(), size};
}

}  // namespace lw
