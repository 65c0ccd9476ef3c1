// One generate request, the road every caller takes: validate, outline, sweep, listings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GroundCheck.h"
#include "Listings.h"
#include "Profile.h"
#include "Stations.h"
#include "Sweep.h"

namespace lw {

// What a caller hears of a request's progress.
struct RequestHooks {
  std::function<void()> SweepStarting;  // the outline is built and the sweep about to start
  SweepProgress Progress;               // before each sweep step
  // Once the listings are written, while every sweep step still holds its records.
  std::function<void(const CamProfile&, const SweepTable&)> ListingsWritten = nullptr;
};

// The message of a sweep of `steps` steps in which the wheel reached no point at
// `stepsWithoutContact` of them.
std::string NoContactMessage(int stepsWithoutContact, int steps = SweepStepCount);

// Runs one request. `profile` and `sweep` are held by the caller (the window shares them with
// the results window): the outline is replaced once it is built, the sweep once the wheel has
// reached the outline at every step; once the
// listings are written every step but the diagram's (DiagramStepIndex) has given back its records.
// Throws EJobRefused, with the message the user is shown, for a job the user must change: a
// failed validation, an outline too large to grind (nothing is changed then), or a wheel that
// cannot reach the outline at some step (only the outline has been replaced then). Throws what the
// steps and the hooks throw otherwise (EOverflow, EListIndexError, EConvertError); the sinks then
// hold what was written so far.
// The outline is in inches whatever the job's unit; the listings are the station listing's, in
// inches (a job in millimetres prints its words through MakeProgram).
// Returns the job's values.
JobValues RunRequest(const CamJob& job, std::optional<CamProfile>& profile, SweepTable& sweep,
                     LineSink& grinder, LineSink& spreadsheet, const RequestHooks& hooks = {});

struct JobListings {
  std::vector<std::string> Grinder;
  std::vector<std::string> Spreadsheet;
  std::vector<ProfilePoint> Contacts;  // where the wheel touched the cam at each step (its frame)
};

// Both listings of one job, through RunRequest, and its contact points; throws as RunRequest
// does.
JobListings RunJob(const CamJob& job);

// The ground-profile check of one job's grinder listing, with the verdict line; throws as
// RunRequest does.
struct JobCheck {
  CheckReport Report;
  std::string Verdict;
};
JobCheck RunCheck(const CamJob& job, double tolerance = DefaultTolerance);

}  // namespace lw
