// SPDX-License-Identifier: GPL-3.0-or-later
// A design job's wheel and factor, read by the station job's rules.
#pragma once

#include <string>

#include "engine/Stations.h"

namespace lw {

// The wheel and factor texts of a design job, read by the station job's rules and messages (the
// wheel in `unit`, numbers with `separator`).
// Throws EJobRefused naming the field (JobField::Wheel or Factor), EOverflow beyond the double
// range.
JobValues ReadDesignValues(const std::string& wheelText, const std::string& factorText,
                           LengthUnit unit, char separator);

}  // namespace lw
