// SPDX-License-Identifier: GPL-3.0-or-later
// One generate request, the road every caller takes: validate, outline, sweep, listings, check.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Profile.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "engine/Units.h"
#include "listing/Listings.h"
#include "listing/ProgramSettings.h"

namespace lw {

// What a caller hears of a request's progress.
struct RequestHooks {
  std::function<void()> SweepStarting;  // the outline is built and the sweep about to start
  SweepProgress Progress;               // before each sweep step
};

// The message of a sweep of `steps` steps in which the wheel reached no point at
// `stepsWithoutContact` of them.
std::string NoContactMessage(int stepsWithoutContact, int steps = SweepStepCount);

// What one request yields, for the window and the companion to show.
struct RequestResult {
  JobValues Values;
  CamProfile Profile;                  // in inches whatever the job's unit
  SweepStep Diagram;                   // the step the results window draws, with its records
  double MaxContactHeight = 0;         // inches; Y is measured down from it
  LengthUnit Unit = LengthUnit::Inch;  // of the listings' Z and Y words
  std::vector<std::string> Grinder;
  std::vector<std::string> Spreadsheet;
  std::vector<ProfilePoint> Contacts;  // where the wheel touched the cam at each sweep step
  CheckReport Check;                   // of the grinder listing as printed
};

// Runs one request: the job's numbers read with `separator`, the outline, the 1.5-degree sweep
// (its step DiagramStepIndex kept for the diagram), then the listings (at `settings` unless they
// are the default ones, written with `separator`) and the check of the printed listing.
// Throws EJobRefused, with the message the user is shown, for a job the user must change: a
// failed validation, an outline too large to grind, or a wheel that cannot reach the outline at
// some step. Throws what the steps and the hooks throw otherwise (EOverflow, EListIndexError).
RequestResult RunRequest(const CamJob& job, char separator, const ProgramSettings& settings = {},
                         const RequestHooks& hooks = {});

struct JobListings {
  std::vector<std::string> Grinder;
  std::vector<std::string> Spreadsheet;
  std::vector<ProfilePoint> Contacts;  // where the wheel touched the cam at each step (its frame)
};

// Both station listings of one job at the default settings and its contact points, without the
// check; throws as RunRequest does.
JobListings RunJob(const CamJob& job, char separator);

// The ground-profile check of one job's station listing; throws as RunRequest does.
struct JobCheck {
  CheckReport Report;
};
JobCheck RunCheck(const CamJob& job, char separator, double tolerance = DefaultTolerance);

}  // namespace lw
