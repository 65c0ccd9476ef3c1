// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/ContactPaths.h"

#include <algorithm>
#include <cmath>

namespace lw {

// Maps each block's rotation to an index into the contacts and sums the straight distances between
// neighbouring contacts over each move, converting to the requested unit last.
std::vector<double> ContactPaths(const std::vector<ListingBlock>& blocks,
                                 const std::vector<ProfilePoint>& contacts, LengthUnit unit) {
  std::vector<double> paths(blocks.size(), 0.0);
  if (contacts.size() < 2 || blocks.size() < 2) return paths;
  const double first = blocks.front().Rotation;
  const double span = blocks.back().Rotation - first;
  const auto last = static_cast<double>(contacts.size() - 1);
  auto stepOf = [&](double rotation) {
    // With 5 contacts over a span of 360, a rotation 90 past the first gives 90 / 360 * 4 = 1. A
    // falling rotation works too, as both differences are then negative.
    const double step = std::round((rotation - first) / span * last);
    return static_cast<std::size_t>(std::clamp(step, 0.0, last));
  };
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const std::size_t from = stepOf(blocks[i - 1].Rotation);
    const std::size_t to = stepOf(blocks[i].Rotation);
    // Starting after `from` keeps a chord out of two moves; lines that share a step get 0.
    for (std::size_t k = from + 1; k <= to; ++k) {
      paths[i] += std::hypot(contacts[k].x - contacts[k - 1].x, contacts[k].y - contacts[k - 1].y);
    }
    paths[i] = FromInches(paths[i], unit);
  }
  return paths;
}

}  // namespace lw
