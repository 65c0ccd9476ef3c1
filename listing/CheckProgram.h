// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a program: its printed lines, as the wheel meets them, against the outline's design.
#pragma once

#include <optional>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Profile.h"
#include "listing/MakeProgram.h"
#include "listing/ProgramSettings.h"

namespace lw {

// The check of a program against the outline's design (its points, or a design's DesignPoints),
// with the report's program figures filled in. `concave`: a design's stretches (DesignStretches),
// ignored for a station outline; `stopBeyond` as CheckPath takes it.
CheckReport CheckProgram(const CamProfile& profile, double wheelRadius, const Listing& program,
                         const ProgramSettings& settings, double tolerance,
                         const std::vector<ConcaveStretch>& concave,
                         std::optional<double> stopBeyond = std::nullopt);

}  // namespace lw
