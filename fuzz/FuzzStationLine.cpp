// SPDX-License-Identifier: GPL-3.0-or-later
// Comma lists and station lines: any bytes split and read, or fail with the failure that fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Errors.h"
#include "Stations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto items = lw::SplitCommaList(line);
  std::size_t itemBytes = 0;
  for (const auto& item : items) itemBytes += item.size();
  if (itemBytes > size) std::abort();
  try {
    lw::ReadStationLine(line);
    if (items.size() < 2) std::abort();
  } catch (const lw::EListIndexError&) {
    if (items.size() >= 2) std::abort();
  } catch (const lw::EConvertError&) {
    // Only a distance that is not a number, never a missing one.
    if (items.size() < 2 || lw::DistanceNumber(line.substr(line.find(',') + 1))) std::abort();
  } catch (const lw::EOverflow&) {
    if (items.empty()) std::abort();
  }
  return 0;
}
