// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/Listings.h"

#include <charconv>

#include "engine/Errors.h"
#include "engine/NumberText.h"

namespace lw {
namespace {

// Has one decimal, so it equals no Y text and the first line always opens a run.
constexpr std::string_view NoPreviousY = "999999.9";

// Both listings get their lines here and only `gap` differs, so a grinder line and its spreadsheet
// twin carry identical words.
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
  // Without a blank or tab the search gives npos, which the minimum turns into the text's length,
  // so the last word is taken whole.
  const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  // Just one separator goes. With two blanks after "Z1", the next call meets the second blank at
  // once and returns an empty word, which ReadListingLine refuses.
  if (!rest.empty()) rest.remove_prefix(1);
  return word;
}

}  // namespace

double PrintedValue(const std::string& word, char separator) {
  const std::optional<long double> value = ReadNumber(word, separator);
  if (!value) throw EConvertError::NotANumber(word);
  return StoreDouble(*value);
}

// Heights are compared as printed text, not as numbers, so steps that differ only beyond the
// printed decimals fall into one run. The views in `previousY` point into `steps`, which must stay
// unchanged during the loop.
ListingTexts ListingLines(char letter, const std::vector<StepWords>& steps, char separator) {
  // The steps whose lines stay: a line inside a run replaces the one before it.
  std::vector<std::size_t> kept;
  std::string_view previousY = NoPreviousY;
  bool inRun = false;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const bool sameY = steps[k].Y == previousY;
    // `inRun` says that the last kept line already repeats the Y before it, so it is not the run's
    // first and may go. For Y texts 5, 5, 5, 7 the kept steps grow as 0; 0 1; 0 2; 0 2 3.
    if (sameY && inRun) kept.pop_back();
    inRun = sameY;
    previousY = steps[k].Y;
    kept.push_back(k);
  }
  ListingTexts listings;
  listings.Grinder.reserve(kept.size());
  listings.Spreadsheet.reserve(kept.size());
  listings.Printed.reserve(kept.size());
  // One pass fills all three vectors, so an index means the same line in each. The printed values
  // are read back from the words and so carry their rounding.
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
  // The sizes are tested before the letters are indexed, and a lone letter without a number fails.
  // Text left after the second word also refuses the line.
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

// The push copies only the PrintedLine part of each block; the rotation and Y texts are dropped.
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

std::string ListingLineName(std::size_t index, const std::string& line) {
  return "Line " + WholeToText(static_cast<std::int32_t>(index + 1)) + " of the listing, '" + line +
         "',";
}

double PointedValue(std::string_view text) {
  // from_chars ignores the locale and leaves `value` alone when it fails, so this 0 is what
  // unreadable text returns.
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int PrintedPlaces(std::string_view number) {
  // The first character that is neither a digit nor a minus counts as the decimal separator, so a
  // comma works like a full stop: "0,125" has 5 characters, the separator at 1, hence 3 places.
  const std::size_t point = number.find_first_not_of("-0123456789");
  return point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

double ListingSpan(const std::vector<ListingBlock>& blocks) {
  // `blocks` must not be empty, since front and back are read unchecked; a list from
  // ReadListingBlocks has at least two.
  const double span = blocks.back().Rotation - blocks.front().Rotation;
  if (!(span > 0)) {
    throw EJobRefused("The listing does not turn the cam: its rotation runs from " +
                      blocks.front().RotationText + " to " + blocks.back().RotationText + ".");
  }
  return span;
}

std::vector<ListingBlock> ReadListingBlocks(const std::vector<std::string>& lines) {
  std::vector<ListingBlock> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<ListingBlock> block = ReadListingLine(lines[i]);
    if (!block) {
      throw EJobRefused(ListingLineName(i, lines[i]) +
                        " is not a listing line (a Z or A word, then Y).");
    }
    // The first line sets the rotation letter that the later ones must share.
    if (!blocks.empty() && block->Axis != blocks.front().Axis) {
      throw EJobRefused(ListingLineName(i, lines[i]) +
                        " turns the cam by another word than line 1.");
    }
    blocks.push_back(std::move(*block));
  }
  // An empty listing skips the loop and is refused here, with a count of 0.
  if (blocks.size() < 2) {
    throw EJobRefused("A program needs a listing of at least two lines; this one has " +
                      WholeToText(static_cast<std::int32_t>(blocks.size())) + ".");
  }
  return blocks;
}

}  // namespace lw
