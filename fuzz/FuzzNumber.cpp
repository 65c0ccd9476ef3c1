// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts: any bytes parse or fall back, never crash; what parses reads the same both ways.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Errors.h"
#include "engine/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  lw::SetDecimalSeparator(data[0] % 2 == 0 ? '.' : ',');
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto value = lw::ReadNumber(text);
  if (lw::ParseNumberOr(text, 42) != value.value_or(42)) std::abort();
  try {
    if (lw::ParseNumber(text) != *value) std::abort();
  } catch (const lw::EConvertError&) {
    if (value) std::abort();
  }
  if (value) {
    try {
      const double stored = lw::StoreDouble(*value);
      const std::string key = lw::FormatFixed(stored, lw::KeyPlaces);
      if (!lw::ReadNumber(key)) std::abort();
    } catch (const lw::EOverflow&) {
      // A value beyond the double range: the one error storing it may raise.
    }
  }
  return 0;
}
