// SPDX-License-Identifier: GPL-3.0-or-later
// Where the wheel touches the cam from line to line: the path the contact point runs along the
// cam, which a program timed at a surface speed divides by that speed.
#pragma once

#include <vector>

#include "engine/Profile.h"
#include "engine/Units.h"
#include "listing/Listings.h"

namespace lw {

// The length of the contact point's path along the cam over the move to each line (the first's
// 0): the distances between the contact points of the steps the move spans, summed, in `unit`
// (the contact points are in inches). A line
// stands at the step its rotation's share of the turn names, rounded; `contacts` holds one point
// per step, the first at the listing's first line and the last at its last.
std::vector<double> ContactPaths(const std::vector<ListingBlock>& blocks,
                                 const std::vector<ProfilePoint>& contacts,
                                 LengthUnit unit = LengthUnit::Inch);

}  // namespace lw
