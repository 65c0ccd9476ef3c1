// SPDX-License-Identifier: GPL-3.0-or-later
// FormatFixed: every text of a finite double reads back, to the same text where the double holds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/Errors.h"
#include "engine/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double) + 1) return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  const int places = data[sizeof value] % 2 == 0 ? lw::ListingPlaces : lw::KeyPlaces;
  lw::SetDecimalSeparator(data[sizeof value] & 2 ? ',' : '.');
  const std::string text = lw::FormatFixed(value, places);
  if (!std::isfinite(value)) return 0;
  const auto back = lw::ReadNumber(text);
  if (!back) std::abort();
  // Near the top of the double range the 15-digit general form may round past it.
  if (std::fabs(value) < 1e300) {
    if (lw::FormatFixed(lw::StoreDouble(*back), places) != text) std::abort();
    const long double unit = std::pow(10.0L, -places);
    const long double error = std::fabs(*back - static_cast<long double>(value));
    if (std::fabs(value) < 1e10 && error > unit / 2 + std::fabs(value) * 1e-17L) std::abort();
  }
  return 0;
}
