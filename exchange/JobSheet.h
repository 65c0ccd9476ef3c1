// SPDX-License-Identifier: GPL-3.0-or-later
// What a job sheet holds, Qt-free: the job, its program settings, the check's verdict and figures
// as the companion prints them, the drawings' outlines and the program; the PDF is drawn by
// JobSheetPdf.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Kinematics.h"
#include "engine/Outline.h"
#include "engine/Units.h"
#include "exchange/CamDrawing.h"
#include "listing/ProgramSettings.h"

namespace lw {

enum class Paper { A4, Letter };
// "a4" or "letter"; nothing for any other text.
std::optional<Paper> PaperNamed(std::string_view text);

struct JobSheet {
  std::string Name;  // the job file's name, or what the job came from
  std::string Date;  // as printed
  std::string WheelText;
  std::string FactorText;
  double WheelRadius = 0;  // inches
  std::optional<DesignTexts> Design;
  ProgramSettings Settings;  // its unit is the job's
  CheckReport Check;
  std::string Verdict;  // VerdictLine's words
  CamOutlines Outlines;
  std::optional<KinematicsReport> Kinematics;  // a lift table design's follower
  std::string ProgramKind;                     // "grinder listing", "RS-274 program", ...
  std::string Program;                         // the program's text, as written to its file
};

struct SheetRow {
  std::string Label;
  std::string Value;
};

// The job's rows: wheel, factor, unit, the design and its parameters, the program settings.
std::vector<SheetRow> JobRows(const JobSheet& sheet);
// The check's figures with the follower's after them (a lift table design), each value as the
// companion's JSON writes it, its unit or "deg" after it and its JSON key in the label.
std::vector<SheetRow> FigureRows(const JobSheet& sheet);
// Each concave stretch, with the largest wheel that could follow it.
std::vector<std::string> HollowLines(const JobSheet& sheet);
// The program's first `count` lines, without their line ends.
std::vector<std::string> ProgramHead(const std::string& program, std::size_t count);
// The program's line count.
std::size_t ProgramLineCount(const std::string& program);

// The local date as YYYY-MM-DD.
std::string TodayText();

}  // namespace lw
