// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts: the one grammar, the fixed-decimal formats and the shared decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

inline constexpr int ListingPlaces = 4;  // pattern "0.0000", the Z and Y words
inline constexpr int KeyPlaces = 8;      // pattern "0.00000000", the sweep keys
inline constexpr char DefaultSeparator = '.';

// The process-wide decimal separator, "." until set: what the conversions below without a
// separator of their own read and write. Only the programs' edges (the window, the companion)
// should read it and hand it on.
char DecimalSeparator();
// Replaces the separator; takes effect at the next conversion.
void SetDecimalSeparator(char separator);
// The separator a locale setting names: its only character, or "." when it has none or several.
char SeparatorFromSetting(std::string_view setting);

// The value of a number text in 80-bit precision, or nothing when the text is not a number
// (bad grammar, an exponent read past its stop, or a value beyond the 80-bit range).
// Never throws and never hangs, whatever the bytes.
std::optional<long double> ReadNumber(std::string_view text);
// ReadNumber with `separator` for the decimal separator.
std::optional<long double> ReadNumber(std::string_view text, char separator);
// ReadNumber, with the fallback for a text that is not a number.
long double ParseNumberOr(std::string_view text, long double fallback);
// ReadNumber; throws EConvertError "'<text>' is not a valid floating point value" for a non-number.
long double ParseNumber(std::string_view text);
// Stores an 80-bit value as a double; throws EOverflow when it lies beyond the double range.
// Values too small become zero or subnormal without error.
double StoreDouble(long double value);
// Throws EOverflow when a double result has run out of range (is infinite); returns it otherwise.
double CheckedDouble(double value);

// The value with exactly `places` decimals: decided on 18 significant digits of the exact double,
// rounded half away from zero, no minus sign when it rounds to zero; from 10^18 on, the general
// form of at most 15 digits ("1E18", "-2.5E20"). Never throws.
std::string FormatFixed(double value, int places);
// FormatFixed with `separator` for the decimal separator.
std::string FormatFixed(double value, int places, char separator);
// FormatFixed with a full stop for the separator whatever the locale, for text that programs
// read (JSON).
std::string FormatFixedPoint(double value, int places);
// FormatFixed without the trailing zeros of its decimals nor a separator left bare ("12.5", "30",
// "0.00254"); a value FormatFixed writes in the general form ("1E18") as it writes it. Never
// throws.
std::string FormatTrimmed(double value, int places);
std::string FormatTrimmed(double value, int places, char separator);
// n in decimal: "-" when negative, no leading zeros, "0" for zero.
std::string WholeToText(std::int32_t n);
// A whole-valued double of any size written as WholeToText writes whole numbers ("0" for -0).
std::string WholeValueToText(double whole);
// x without its fractional part, toward zero. Throws EOverflow when that is no 32-bit whole number.
std::int32_t TruncateToWhole(double x);

}  // namespace lw
