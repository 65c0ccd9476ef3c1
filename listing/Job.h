// One generate request, the road every caller takes: validate, outline, sweep, listings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Listings.h"
#include "Profile.h"
#include "Stations.h"
#include "Sweep.h"

namespace lw {

// What a caller hears of a request's progress.
struct RequestHooks {
  std::function<void()> SweepStarting;  // the outline is built and the sweep about to start
  SweepProgress Progress;               // before each sweep step
};

// Runs one request. `profile` and `sweep` are held by the caller (the window shares them with
// the results window): the outline is replaced once it is built, the sweep when it starts; once the
// listings are written every step but the diagram's (DiagramStepIndex) has given back its records.
// Throws EJobRefused, with the message the user is shown, for a job the user must change: a
// failed validation or an outline too large to grind; nothing is changed then. Throws what the
// steps and the hooks throw otherwise (EOverflow, EListIndexError, EConvertError); the sinks then
// hold what was written so far.
void RunRequest(const CamJob& job, std::optional<CamProfile>& profile, SweepTable& sweep,
                LineSink& grinder, LineSink& spreadsheet, const RequestHooks& hooks = {});

struct JobListings {
  std::vector<std::string> Grinder;
  std::vector<std::string> Spreadsheet;
};

// Both listings of one job, through RunRequest; throws as RunRequest does.
JobListings RunJob(const CamJob& job);

}  // namespace lw
