// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NumberText.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/Errors.h"

namespace lw {
namespace {

// Atomic: a window reads lift tables on a worker thread while a locale change may set it.
std::atomic<char> g_separator{DefaultSeparator};

// An exponent read stops at the digit that brings it to this value or beyond.
constexpr int ExponentStop = 500;
// Decimal magnitudes past which a value surely overflows or underflows the 80-bit range; the
// exact decision between them is left to the correctly rounded conversion.
constexpr long long LargestDecimalExponent = 4933;
constexpr long long SmallestDecimalExponent = -4952;
// Digit strings that fit a 64-bit whole number, and powers of ten exact in an 80-bit mantissa
// (5^27 < 2^64): read without the C library.
constexpr std::size_t FastDigits = 19;
constexpr long long FastScale = 27;
// Digits of the exact double that formatting decides on, and of the general form.
constexpr int DecidingDigits = 18;
constexpr int GeneralDigits = 15;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string ZeroText(int places, char separator) {
  std::string text = "0";
  text += separator;
  text.append(static_cast<std::size_t>(places), '0');
  return text;
}

// Adds one unit in the last place of a digit string; returns true when it carried out of it.
bool IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

std::string GeneralForm(bool negative, const std::string& digits18, int exponent, char separator) {
  std::string digits = digits18.substr(0, GeneralDigits);
  if (digits18[GeneralDigits] >= '5' && IncrementDigits(digits)) {
    digits.pop_back();
    ++exponent;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = negative ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) {
    text += separator;
    text.append(digits, 1);
  }
  return text + "E" + std::to_string(exponent);
}

}  // namespace

char DecimalSeparator() {
  return g_separator.load(std::memory_order_relaxed);
}
void SetDecimalSeparator(char separator) {
  g_separator.store(separator, std::memory_order_relaxed);
}

char SeparatorFromSetting(std::string_view setting) {
  return setting.size() == 1 ? setting[0] : DefaultSeparator;
}

std::optional<long double> ReadNumber(std::string_view text) {
  return ReadNumber(text, DecimalSeparator());
}

std::optional<long double> ReadNumber(std::string_view text, char separator) {
  const std::size_t end = text.size();
  std::size_t i = 0;
  while (i < end && text[i] == ' ') ++i;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Significant digits without leading zeros; trailing zeros are folded into the exponent.
  std::string digits;
  long long scale = 0;
  bool mantissa = false;
  auto takeDigit = [&](char c) {
    if (c != '0' || !digits.empty()) digits += c;
  };
  while (i < end && IsDigit(text[i])) {
    takeDigit(text[i++]);
    mantissa = true;
  }
  if (i < end && text[i] == separator) {
    ++i;
    mantissa = true;
    while (i < end && IsDigit(text[i])) {
      takeDigit(text[i++]);
      --scale;
    }
  }
  if (!mantissa) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    long long exponent = 0;
    while (i < end && IsDigit(text[i])) {
      if (exponent >= ExponentStop) return std::nullopt;
      exponent = exponent * 10 + (text[i++] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  while (i < end && text[i] == ' ') ++i;
  if (i != end) return std::nullopt;

  const long double zero = negative ? -0.0L : 0.0L;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  if (digits.empty()) return zero;
  const long long magnitude = static_cast<long long>(digits.size()) - 1 + scale;
  if (magnitude > LargestDecimalExponent) return std::nullopt;
  if (magnitude < SmallestDecimalExponent) return zero;

  // Few digits and a small exponent: the digits and the power of ten are both exact in 80 bits,
  // so one multiplication or division rounds once, to the value the C library would give.
  if (digits.size() <= FastDigits && scale >= -FastScale && scale <= FastScale) {
    std::uint64_t whole = 0;
    for (const char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    long double power = 1;
    for (long long k = 0; k < (scale < 0 ? -scale : scale); ++k) power *= 10;
    const long double value = scale < 0 ? static_cast<long double>(whole) / power
                                        : static_cast<long double>(whole) * power;
    return negative ? -value : value;
  }
  // Only digits and an exponent reach the C library, so its locale plays no part.
  digits += 'e';
  digits += std::to_string(scale);
  long double value = std::strtold(digits.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return negative ? -value : value;
}

long double ParseNumberOr(std::string_view text, long double fallback) {
  return ReadNumber(text).value_or(fallback);
}

long double ParseNumber(std::string_view text) {
  if (auto value = ReadNumber(text)) return *value;
  throw EConvertError::NotANumber(text);
}

double StoreDouble(long double value) {
  return CheckedDouble(static_cast<double>(value));
}

double CheckedDouble(double value) {
  if (std::isinf(value)) throw EOverflow();
  return value;
}

std::string FormatFixed(double value, int places) {
  return FormatFixed(value, places, DecimalSeparator());
}

std::string FormatFixed(double value, int places, char separator) {
  if (value == 0) return ZeroText(places, separator);
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const bool negative = value < 0;

  // "d.ddddddddddddddddde±x": the exact double correctly rounded to 18 significant digits.
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                     std::chars_format::scientific, DecidingDigits - 1);
  const std::string_view scientific(buffer.data(), written.ptr - buffer.data());
  std::string digits18;
  digits18 += scientific[0];
  digits18.append(scientific.substr(2, DecidingDigits - 1));
  int exponent = 0;
  const std::string_view exponentText = scientific.substr(scientific.find('e') + 1);
  std::from_chars(exponentText.data() + (exponentText[0] == '+' ? 1 : 0),
                  exponentText.data() + exponentText.size(), exponent);

  if (exponent >= DecidingDigits) return GeneralForm(negative, digits18, exponent, separator);

  // The kept digits form a whole number of units of the last decimal place.
  const int kept = exponent + places + 1;
  std::string units;
  if (kept >= DecidingDigits) {
    units = digits18;
    units.append(static_cast<std::size_t>(kept - DecidingDigits), '0');
  } else if (kept > 0) {
    units = digits18.substr(0, static_cast<std::size_t>(kept));
    if (digits18[static_cast<std::size_t>(kept)] >= '5') IncrementDigits(units);
  } else {
    units = (kept == 0 && digits18[0] >= '5') ? "1" : "0";
  }
  if (units.find_first_not_of('0') == std::string::npos) return ZeroText(places, separator);

  if (units.size() <= static_cast<std::size_t>(places)) {
    units.insert(0, static_cast<std::size_t>(places) + 1 - units.size(), '0');
  }
  const std::size_t whole = units.size() - static_cast<std::size_t>(places);
  std::string text = negative ? "-" : "";
  text.append(units, 0, whole);
  text += separator;
  text.append(units, whole);
  return text;
}

std::string FormatFixedPoint(double value, int places) {
  return FormatFixed(value, places, '.');
}

std::string FormatTrimmed(double value, int places) {
  return FormatTrimmed(value, places, DecimalSeparator());
}

std::string FormatTrimmed(double value, int places, char separator) {
  std::string text = FormatFixed(value, places, separator);
  // Only decimals are trimmed: "100" and "1E20" keep their zeros.
  if (text.find(separator) == std::string::npos || text.find('E') != std::string::npos) {
    return text;
  }
  while (text.back() == '0') text.pop_back();
  if (text.back() == separator) text.pop_back();
  return text;
}

std::string WholeToText(std::int32_t n) {
  return std::to_string(n);
}

std::string WholeValueToText(double whole) {
  // Room for the 309 digits of the largest double and a sign.
  std::array<char, 320> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole + 0.0,
                                     std::chars_format::fixed, 0);
  return {buffer.data(), written.ptr};
}

std::int32_t TruncateToWhole(double x) {
  constexpr double Below = -2147483649.0;
  constexpr double Above = 2147483648.0;
  if (!(x > Below && x < Above)) throw EOverflow();
  return static_cast<std::int32_t>(x);
}

}  // namespace lw
