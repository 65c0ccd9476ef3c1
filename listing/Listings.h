// SPDX-License-Identifier: GPL-3.0-or-later
// The grinder listing ("Z… Y…") and the spreadsheet listing: written from a sweep's words with
// runs of equal height compacted, and read back. The one home of the listing line's grammar.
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
  std::vector<std::string> Grinder;      // "<letter><rotation> Y<y>"
  std::vector<std::string> Spreadsheet;  // "<letter><rotation>\tY<y>"
  std::vector<PrintedLine> Printed;      // the values as a reader of the line takes them
};

// The words of one sweep step as printed: the rotation word's number and the Y word's.
struct StepWords {
  std::string Rotation;
  std::string Y;
};

// The value a word printed with `separator` stands for, as a reader of the listing takes it.
// Throws EConvertError naming the word when it is not a number.
double PrintedValue(const std::string& word, char separator);

// One line per step, its rotation word `letter` ('Z' or 'A'), keeping only the first and last
// line of every run of equal Y texts; the printed values read with `separator`, in which the
// words are written. Throws EConvertError naming a kept word that is not a number.
ListingTexts ListingLines(char letter, const std::vector<StepWords>& steps, char separator);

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
