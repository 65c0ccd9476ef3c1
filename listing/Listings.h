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

// "Line <n> of the listing, '<line>',": how a message names the listing's line at `index`
// (0-based).
std::string ListingLineName(std::size_t index, const std::string& line);

// The value of a number printed with a full stop (a program's word, a figure): a double, read
// whatever the process-wide separator; 0 when the text is no number. Never throws.
double PointedValue(std::string_view text);

// The decimals of a word's number as printed ("0.1250": 4).
int PrintedPlaces(std::string_view number);

// The listing's lines read back: "<Z|A><number> Y<number>" (a blank or a tab between the words),
// numbers in the current decimal separator. Throws EJobRefused naming the line when a line
// is not a listing line, when the lines mix rotation words, when there are fewer than two lines,
// or when the rotation does not increase from line to line.
std::vector<ListingBlock> ReadListingBlocks(const std::vector<std::string>& lines);

// The rotation from the listing's first line to its last, in its words' units. Throws
// EJobRefused when the listing does not turn the cam.
double ListingSpan(const std::vector<ListingBlock>& blocks);

// CheckGround of a listing's text (an edited one): its lines read by ReadPrintedLines, Z and Y in
// `unit`. Throws as ReadPrintedLines does.
CheckReport CheckListing(const CamProfile& profile, double wheelRadius, double maxContactHeight,
                         const std::vector<std::string>& lines, double tolerance = DefaultTolerance,
                         LengthUnit unit = LengthUnit::Inch);

}  // namespace lw
