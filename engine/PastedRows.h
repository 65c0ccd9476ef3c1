// SPDX-License-Identifier: GPL-3.0-or-later
// Pasted rows of an angle, a tab and a distance: which station a row names, and with what text.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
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

// Pasted text with each line cut to what ReadPastedRow reads of it: the text up to the first tab
// and at most MaxDistanceChars characters after it (a line without a tab, which names nothing,
// keeps MaxDistanceChars characters). Line breaks stay as they are.
std::string CutToReadRows(std::string_view text);

// At least this many rows at angles that name no station read as a table at other angles (a lift
// table, a finer table of radii) rather than as a few stray rows.
inline constexpr std::size_t TableHintRows = 8;

// Where a row's angle key lands: a slot below the loader's slot count, or nothing.
using SlotFinder = std::function<std::optional<std::size_t>(std::string_view key)>;

// "Rows -> station texts": reads rows one at a time and keeps, for each slot, the distance text of
// the last row that names it. Holds no more than one text per slot, whatever the row count.
class DistanceLoader {
 public:
  // Slots are the stations in station order, found by StationTable::FindKey.
  DistanceLoader();
  DistanceLoader(std::size_t slots, SlotFinder find);
  // Reads one line. Throws EOverflow for an angle beyond the double range; the rows read before
  // it keep their texts.
  void AddLine(std::string_view line);
  // Reads every line of pasted text; an error stops the reading and is kept (see Failure).
  void AddText(std::string_view text);
  // The texts by slot; nothing where no row named the slot.
  const std::vector<std::optional<std::string>>& Texts() const { return texts_; }
  // Whether some row named a slot.
  bool AnyNamed() const { return named_; }
  // How many slots a row named.
  std::size_t NamedSlots() const;
  // How many rows (a tab after a number of 0 or more) named no slot and were skipped.
  std::size_t Skipped() const { return skipped_; }
  // Whether the skipped rows look like a table at other angles (TableHintRows or more).
  bool LooksLikeOtherAngles() const { return skipped_ >= TableHintRows; }
  // The error that stopped AddText, if any.
  std::exception_ptr Failure() const { return failure_; }

 private:
  std::vector<std::optional<std::string>> texts_;
  SlotFinder find_;
  bool named_ = false;
  std::size_t skipped_ = 0;
  std::exception_ptr failure_;
};

}  // namespace lw
