// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/UnitText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace lw {
namespace {

// A GNU extension (g++ and clang), said so for -Wpedantic.
__extension__ using Wide = unsigned __int128;

// Digits beyond these would overflow the 128-bit work: such texts go through a double.
constexpr int MaxDigits = 34;
// The floor on decimals for a rounded inch value, so a coarse millimetre text such as "100" still
// keeps six; twice this many are asked for on the path through a double.
constexpr int MinInchPlaces = 6;
// Two places suffice for the way back: the rounding error is at most half of the last inch
// decimal, and 25.4 times that is 0.127 of the millimetres' last decimal, under the half that
// would change it. One place would allow 1.27.
constexpr int ExtraInchPlaces = 2;

// A decimal M x 10^-Scale, its sign apart.
struct Decimal {
  // "-5.5" is held as Negative, Digits 55, Scale 1.
  bool Negative = false;
  Wide Digits = 0;
  int Scale = 0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A plain decimal text (blanks, a sign, digits with one separator, an exponent); nothing for any
// other form or one too long for the 128-bit work.
std::optional<Decimal> ReadDecimal(std::string_view text, char separator) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  Decimal value;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    value.Negative = text[at] == '-';
    ++at;
  }
  int digits = 0;
  bool any = false;
  bool fraction = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == separator && !fraction) {
      fraction = true;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
    any = true;
    // Leading zeros do not count towards MaxDigits, but those after the separator still move the
    // scale: "0.05" gives Digits 5, Scale 2.
    if (value.Digits == 0 && c == '0') {
      if (fraction) ++value.Scale;
      continue;
    }
    if (++digits > MaxDigits) return std::nullopt;
    value.Digits = value.Digits * 10 + static_cast<Wide>(c - '0');
    if (fraction) ++value.Scale;
  }
  // A lone sign or separator has no digit and is no number.
  if (!any) return std::nullopt;
  if (at < text.size()) {
    if (text[at] != 'e' && text[at] != 'E') return std::nullopt;
    const std::string exponent(text.substr(at + 1));
    // Four characters at most, sign included, keep the shift between -999 and 9999, so the cast to
    // int cannot overflow.
    if (exponent.empty() || exponent.size() > 4) return std::nullopt;
    char* end = nullptr;
    const long shift = std::strtol(exponent.c_str(), &end, 10);
    if (end != exponent.c_str() + exponent.size()) return std::nullopt;
    value.Scale -= static_cast<int>(shift);
  }
  // A negative scale is paid off in real zeros, because the writing and the division expect Scale
  // >= 0: "1.5e2" arrives as 15 with Scale -1 and leaves as 150 with Scale 0. The zeros count as
  // digits, so "1e40" is refused here.
  for (; value.Scale < 0; ++value.Scale) {
    if (++digits > MaxDigits) return std::nullopt;
    value.Digits *= 10;
  }
  return value;
}

// Digits come out lowest first and are reversed at the end. Before that, zeros are added until
// there is one more digit than Scale, which puts a 0 ahead of the separator: Digits 5, Scale 2
// becomes "005", then "0.05". Zero yields no digits from the division and gets its single "0" the
// same way.
std::string WriteDecimal(Decimal value, char separator) {
  while (value.Scale > 0 && value.Digits % 10 == 0) {
    value.Digits /= 10;
    --value.Scale;
  }
  std::string digits;
  for (Wide rest = value.Digits; rest > 0; rest /= 10) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
  }
  while (static_cast<int>(digits.size()) <= value.Scale) digits.push_back('0');
  std::reverse(digits.begin(), digits.end());
  if (value.Scale > 0) {
    digits.insert(digits.end() - value.Scale, separator);
  }
  return (value.Negative && value.Digits != 0 ? "-" : "") + digits;
}

Wide Power10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// value / 25.4 = value x 10 / 254: exact when the quotient ends, else rounded to `places`.
std::optional<Decimal> ToInchesDecimal(Decimal value) {
  constexpr Wide TenthsPerInch = 254;
  // 254 is 2 x 127 and the factor 10 supplies the 2, so this division comes out even exactly when
  // the decimal quotient ends: 139.7 is 1397 at Scale 1, and 13970 / 254 = 55 gives 5.5.
  if ((value.Digits * 10) % TenthsPerInch == 0) {
    value.Digits = value.Digits * 10 / TenthsPerInch;
    return value;
  }
  const int places = std::max(value.Scale + ExtraInchPlaces, MinInchPlaces);
  const int more = places - value.Scale;
  // Keeps scaled at or below 10^34, well inside 128 bits; more lies between 2 and 6, so the power
  // asked for is never negative.
  if (value.Digits > Power10(MaxDigits - more - 1)) return std::nullopt;
  const Wide scaled = value.Digits * Power10(more) * 10;
  Wide quotient = scaled / TenthsPerInch;
  // The sign is held apart, so rounding the magnitude up at a half rounds away from zero. For
  // "100", 10^9 / 254 leaves 3937007 and remainder 222, so the result is 3937008 at Scale 6.
  if ((scaled % TenthsPerInch) * 2 >= TenthsPerInch) ++quotient;
  return Decimal{value.Negative, quotient, places};
}

}  // namespace

// ReadNumber alone decides whether the text is a number, even when the units are equal.
// ReadDecimal giving nothing afterwards means only that the exact route is closed, and the double
// takes over.
std::optional<std::string> LengthTextInUnit(std::string_view text, LengthUnit from, LengthUnit to,
                                            char separator) {
  const std::optional<long double> number = ReadNumber(text, separator);
  if (!number) return std::nullopt;
  if (from == to) return std::string(text);
  std::optional<Decimal> value = ReadDecimal(text, separator);
  if (value) {
    if (to == LengthUnit::Millimetre) {
      // Leaves room for the three digits that 254 can add.
      if (value->Digits <= Power10(MaxDigits - 3)) {
        value->Digits *= 254;  // x 25.4 = x 254 / 10
        ++value->Scale;
      } else {
        value.reset();
      }
    } else {
      value = ToInchesDecimal(*value);
    }
  }
  if (value) return WriteDecimal(*value, separator);
  // Beyond the exact work: the nearest double, to as many decimals as a double holds.
  const long double converted =
      to == LengthUnit::Millimetre ? *number * MillimetresPerInch : *number / MillimetresPerInch;
  return FormatTrimmed(static_cast<double>(converted), MinInchPlaces * 2, separator);
}

std::string TableLineInUnit(std::string_view line, LengthUnit from, LengthUnit to, char separator) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return std::string(line);
  const std::string_view rest = line.substr(tab + 1);
  // With no second tab this is npos, and the length then runs to the end of the line.
  const std::size_t end = rest.find('\t');
  const std::string_view length = rest.substr(0, end);
  const std::optional<std::string> converted = LengthTextInUnit(length, from, to, separator);
  if (!converted) return std::string(line);
  std::string out(line.substr(0, tab + 1));
  out += *converted;
  if (end != std::string_view::npos) out += rest.substr(end);
  return out;
}

}  // namespace lw
