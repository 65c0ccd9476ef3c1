// Pasted rows of an angle, a tab and a distance: which station a row names, and with what text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

inline constexpr std::size_t MaxDistanceChars = 999;

// What one row says: the key of the station it names (whole angles written as WholeToText
// writes them; a fractional angle keeps its own text) and its distance text.
struct PastedRow {
  std::string AngleKey;
  std::string DistanceText;
};

// The lines of pasted text, as pasted: split at line feeds, a carriage return before a line feed
// dropped, and a final empty line after the last break not counted.
std::vector<std::string_view> PastedLines(std::string_view text);

// Reads one line (UTF-8): nothing for a line without a tab or whose angle is not a number of 0 or
// more; otherwise the key and the first 999 characters after the first tab, unchanged.
// Throws EOverflow for an angle beyond the double range.
std::optional<PastedRow> ReadPastedRow(std::string_view line);

}  // namespace lw
