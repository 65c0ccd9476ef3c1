// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PastedRows.h"

#include <algorithm>
#include <cmath>

#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace lw {
namespace {

// Any negative value would do: ReadPastedRow rejects it by the same test that rejects a written
// negative angle.
constexpr long double NotAnAngle = -1;

// The byte length of the first `count` characters of UTF-8 text; continuation bytes belong to
// the character they continue.
std::size_t PrefixBytes(std::string_view text, std::size_t count) {
  // Stops at the first byte of the character after the last one wanted, so no character is split.
  // With "é5" and a count of 1, both bytes of "é" are passed and the result is 2.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && characters++ == count) return i;
  }
  return text.size();
}

}  // namespace

// The lines are views into the text, which must outlive them. "a\n\nb" gives three lines, the
// middle one empty, and "a\n" gives one.
std::vector<std::string_view> PastedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

std::optional<PastedRow> ReadPastedRow(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const std::string_view angleText = line.substr(0, tab);
  const double angle = StoreDouble(ParseNumberOr(angleText, NotAnAngle));
  // Negated so that a NaN is turned away too.
  if (!(angle >= 0)) return std::nullopt;
  PastedRow row;
  // A whole angle is rewritten, so "30.0" and "30" both give the key "30"; "12.50" stays as typed.
  row.AngleKey = std::floor(angle) == angle ? WholeValueToText(angle) : std::string(angleText);
  const std::string_view distance = line.substr(tab + 1);
  row.DistanceText = distance.substr(0, PrefixBytes(distance, MaxDistanceChars));
  return row;
}

std::string CutToReadRows(std::string_view text) {
  std::string cut;
  cut.reserve(text.size());
  while (!text.empty()) {
    // The min turns npos into the text's end when no break is left.
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = text.substr(0, end);
    const std::size_t tab = line.find('\t');
    const std::size_t keptFrom = tab == std::string_view::npos ? 0 : tab + 1;
    const std::string_view rest = line.substr(keptFrom);
    cut.append(line.substr(0, keptFrom));
    cut.append(rest.substr(0, PrefixBytes(rest, MaxDistanceChars)));
    // Takes the whole run of break characters at once, so "\r\n" and blank lines are copied
    // unchanged. Each pass removes at least one byte, which ends the loop.
    const std::size_t next = std::min(text.find_first_not_of("\r\n", end), text.size());
    cut.append(text.substr(end, next - end));
    text.remove_prefix(next);
  }
  return cut;
}

DistanceLoader::DistanceLoader() : DistanceLoader(StationCount, &StationTable::FindKey) {}

DistanceLoader::DistanceLoader(std::size_t slots, SlotFinder find)
    : texts_(slots), find_(std::move(find)) {}

void DistanceLoader::AddLine(std::string_view line) {
  std::optional<PastedRow> row = ReadPastedRow(line);
  if (!row) return;
  const std::optional<std::size_t> slot = find_(row->AngleKey);
  // The bound is checked as well because the finder is supplied by the caller and its result
  // indexes texts_.
  if (!slot || *slot >= texts_.size()) {
    ++skipped_;
    return;
  }
  // A later row for the same slot replaces the earlier text.
  texts_[*slot] = std::move(row->DistanceText);
  named_ = true;
}

std::size_t DistanceLoader::NamedSlots() const {
  return static_cast<std::size_t>(
      std::count_if(texts_.begin(), texts_.end(),
                    [](const std::optional<std::string>& t) { return t.has_value(); }));
}

void DistanceLoader::AddText(std::string_view text) {
  try {
    for (std::string_view line : PastedLines(text)) AddLine(line);
  } catch (...) {
    // Kept instead of thrown, so the caller has to ask Failure; texts from the lines before the
    // error remain.
    failure_ = std::current_exception();
  }
}

}  // namespace lw
