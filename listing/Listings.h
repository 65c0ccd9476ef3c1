// SPDX-License-Identifier: GPL-3.0-or-later
// The grinder listing ("Z… Y…") and the spreadsheet listing: written from a sweep with runs of
// equal height compacted, and read back. The one home of the listing line's grammar.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Profile.h"
#include "engine/Sweep.h"
#include "engine/Units.h"

namespace lw {

// Both listings of a sweep, line for line, and the values each grinder line's words stand for.
struct ListingTexts {
  std::vector<std::string> Grinder;      // "Z<z> Y<y>"
  std::vector<std::string> Spreadsheet;  // "Z<z>\tY<y>"
  std::vector<PrintedLine> Printed;      // Axis 'Z'; the values as a reader of the line takes them
};

// The value a word printed with `separator` stands for, as a reader of the listing takes it.
// Throws EConvertError naming the word when it is not a number.
double PrintedValue(const std::string& word, char separator);

// One line per sweep step (Z 0 to 0.2 per turn, Y the step's height less `maxContactHeight`),
// numbers written with `separator`, keeping only the first and last line of every run of equal Y
// texts. Throws EListIndexError when the table has fewer than 241 steps.
ListingTexts WriteListings(const SweepTable& table, double maxContactHeight, char separator);

// One line of a listing as the controller reads it: the rotation word (Z, a linear axis turning
// the cam 0.2 in (5.08 mm) per turn, or A, degrees) and the Y word, their values and their texts
// as printed.
struct ListingBlock : PrintedLine {
  std::string RotationText;  // after the letter
  std::string YText;
};

// A line read back: "<Z|A><number> Y<number>", one blank or tab between the words, numbers in
// the process-wide decimal separator. Nothing when the line is not such a line. Never throws.
std::optional<ListingBlock> ReadListingLine(std::string_view line);

// Every line read back by ReadListingLine. Throws EConvertError "'<line>' is not a line of the
// grinder listing" for the first line that is not one.
std::vector<PrintedLine> ReadPrintedLines(const std::vector<std::string>& lines);

// CheckGround of a listing's text (an edited one): its lines read by ReadPrintedLines, Z and Y in
// `unit`. Throws as ReadPrintedLines does.
CheckReport CheckListing(const CamProfile& profile, double wheelRadius, double maxContactHeight,
                         const std::vector<std::string>& lines, double tolerance = DefaultTolerance,
                         LengthUnit unit = LengthUnit::Inch);

}  // namespace lw
