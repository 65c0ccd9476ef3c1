// SPDX-License-Identifier: GPL-3.0-or-later
// Pasted text: any bytes load row by row; a row names a station only by its exact key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/PastedRows.h"
#include "engine/Stations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : lw::PastedLines(text)) {
    if (line.find('\n') != std::string_view::npos) std::abort();
    try {
      const auto row = lw::ReadPastedRow(line);
      if (!row) continue;
      if (row->DistanceText.size() > 4 * lw::MaxDistanceChars) std::abort();
      if (line.substr(line.find('\t') + 1).substr(0, row->DistanceText.size()) !=
          row->DistanceText) {
        std::abort();
      }
      // A row that names a station has that station's angle, held as a double, before its tab.
      if (const auto station = lw::StationTable::FindKey(row->AngleKey)) {
        const auto angle = lw::ReadNumber(line.substr(0, line.find('\t')));
        if (!angle || lw::StoreDouble(*angle) != lw::StationTable::Angles()[*station]) std::abort();
      }
    } catch (const lw::EOverflow&) {
      return 0;  // the load stops at this row
    }
  }
  return 0;
}
