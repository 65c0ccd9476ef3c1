// SPDX-License-Identifier: GPL-3.0-or-later
// Length texts turned from one unit into the other by exactly 25.4, for a job that changes unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Units.h"

namespace lw {

// `text`, a length in `from`, as a text in `to` with `separator`: inches to millimetres exactly
// (d decimals give at most d + 1, "5.5" -> "139.7"); millimetres to inches exactly where the
// decimal quotient ends ("139.7" -> "5.5"), otherwise rounded half away from zero to the
// millimetres' decimals + 2 and at least 6 ("100" -> "3.937008"), which turns back to the same
// millimetres at their decimals. No trailing zeros; blanks, a plus sign and an exponent are
// dropped; "-" only for a value below zero. Nothing when `text` is not a number (ReadNumber's
// grammar); the text itself when `from` is `to`. Never throws.
std::optional<std::string> LengthTextInUnit(std::string_view text, LengthUnit from, LengthUnit to,
                                            char separator);

// A table line (an angle, a tab and a length, then anything) with that length in `to` as
// LengthTextInUnit writes it; a line without a tab, or whose length is not a number (a heading, a
// blank line), unchanged.
std::string TableLineInUnit(std::string_view line, LengthUnit from, LengthUnit to, char separator);

}  // namespace lw
