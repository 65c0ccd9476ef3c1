// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Listings.h"

#include "engine/Errors.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

// Has one decimal, so it equals no Y text and the first line always opens a run.
constexpr std::string_view NoPreviousY = "999999.9";

std::string ListingLine(char letter, const std::string& rotation, char gap, const std::string& y) {
  std::string line(1, letter);
  line += rotation;
  line += gap;
  line += 'Y';
  line += y;
  return line;
}

// The text up to the first blank or tab; `rest` keeps what follows that one character.
std::string_view NextWord(std::string_view& rest) {
  const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  if (!rest.empty()) rest.remove_prefix(1);
  return word;
}

}  // namespace

double PrintedValue(const std::string& word, char separator) {
  const std::optional<long double> value = ReadNumber(word, separator);
  if (!value) throw EConvertError::NotANumber(word);
  return StoreDouble(*value);
}

ListingTexts ListingLines(char letter, const std::vector<StepWords>& steps, char separator) {
  // The steps whose lines stay: a line inside a run replaces the one before it.
  std::vector<std::size_t> kept;
  std::string_view previousY = NoPreviousY;
  bool inRun = false;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const bool sameY = steps[k].Y == previousY;
    if (sameY && inRun) kept.pop_back();
    inRun = sameY;
    previousY = steps[k].Y;
    kept.push_back(k);
  }
  ListingTexts listings;
  listings.Grinder.reserve(kept.size());
  listings.Spreadsheet.reserve(kept.size());
  listings.Printed.reserve(kept.size());
  for (const std::size_t k : kept) {
    const StepWords& words = steps[k];
    listings.Grinder.push_back(ListingLine(letter, words.Rotation, ' ', words.Y));
    listings.Spreadsheet.push_back(ListingLine(letter, words.Rotation, '\t', words.Y));
    listings.Printed.push_back(
        {letter, PrintedValue(words.Rotation, separator), PrintedValue(words.Y, separator)});
  }
  return listings;
}

std::optional<ListingBlock> ReadListingLine(std::string_view line) {
  std::string_view rest = line;
  const std::string_view rotation = NextWord(rest);
  const std::string_view y = NextWord(rest);
  if (!(rotation.size() > 1 && (rotation[0] == 'Z' || rotation[0] == 'A') && y.size() > 1 &&
        y[0] == 'Y' && rest.empty())) {
    return std::nullopt;
  }
  ListingBlock block;
  block.Axis = rotation[0];
  block.RotationText = std::string(rotation.substr(1));
  block.YText = std::string(y.substr(1));
  const std::optional<long double> rotationValue = ReadNumber(block.RotationText);
  const std::optional<long double> yValue = ReadNumber(block.YText);
  if (!rotationValue || !yValue) return std::nullopt;
  try {
    block.Rotation = StoreDouble(*rotationValue);
    block.Y = StoreDouble(*yValue);
  } catch (const EOverflow&) {
    return std::nullopt;  // no machine moves beyond the double range
  }
  return block;
}

std::vector<PrintedLine> ReadPrintedLines(const std::vector<std::string>& lines) {
  std::vector<PrintedLine> printed;
  printed.reserve(lines.size());
  for (const std::string& line : lines) {
    const std::optional<ListingBlock> block = ReadListingLine(line);
    if (!block) throw EConvertError("'" + line + "' is not a line of the grinder listing");
    printed.push_back(*block);
  }
  return printed;
}

CheckReport CheckListing(const CamProfile& profile, double wheelRadius, double maxContactHeight,
                         const std::vector<std::string>& lines, double tolerance, LengthUnit unit) {
  return CheckGround(profile, wheelRadius, maxContactHeight, ReadPrintedLines(lines), tolerance,
                     unit);
}

}  // namespace lw
