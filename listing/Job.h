// One whole job without a window: job texts in, both listings out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Stations.h"

namespace lw {

struct JobListings {
  std::vector<std::string> Grinder;
  std::vector<std::string> Spreadsheet;
};

// The listings of a valid job, or the validation message of an invalid one.
struct JobOutcome {
  std::optional<JobListings> Listings;
  std::string Message;  // set when validation failed
};

// Validates, builds the outline, sweeps and writes the listings. Throws what those steps throw
// (EOverflow, EListIndexError, EJobRefused, EConvertError).
JobOutcome RunJob(const CamJob& job);

}  // namespace lw
