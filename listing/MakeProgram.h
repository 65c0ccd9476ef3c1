// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a program's lines: the sweep of an outline at the program settings, the listing it makes
// (grinder and spreadsheet lines), where each line puts the wheel and where the wheel touched.
#pragma once

#include <string>
#include <vector>

#include "engine/GroundCheck.h"
#include "engine/Profile.h"
#include "engine/Sweep.h"
#include "engine/SweepContacts.h"
#include "listing/ProgramSettings.h"

namespace lw {

// The message of a sweep of `steps` steps in which the wheel reached no point at
// `stepsWithoutContact` of them.
std::string NoContactMessage(int stepsWithoutContact, int steps = SweepStepCount);

// The listing a sweep of an outline makes under settings (its grinder and spreadsheet lines), with
// where each line puts the wheel and where the wheel touched the cam; the RS-274 program wraps it.
struct Listing {
  std::vector<std::string> Grinder;       // "Z<r> Y<y>" or "A<r> Y<y>"
  std::vector<std::string> Spreadsheet;   // the same words with a tab between them
  std::vector<WheelCorner> Corners;       // each grinder line as printed, as the wheel meets it
  std::vector<Contact> Contacts;          // per sweep step
  std::vector<ProfilePoint> CamContacts;  // per step, the touching point turned back to the cam
  double MaxHeight = 0;  // the largest wheel-centre height over the steps, never below 0
};

// The sweep at the settings' step (skipping the points that cannot touch) and its lines: the
// rotation word of step k from its angle S x k (Z = that x 0.2 / 360, A = that), Y the step's
// height to 8 decimals less MaxHeight, each to its decimals (Z and Y times 25.4 in millimetres),
// written by ListingLines with `separator`. The corners, contacts and MaxHeight stay in inches.
// At the default settings the lines are the station listing.
// Throws EJobRefused as CheckRotationPlaces does before sweeping, (NoContactMessage) when the
// wheel reaches no point at some step, and what `progress` throws.
Listing MakeProgram(const CamProfile& profile, double wheelRadius, const ProgramSettings& settings,
                    char separator, const SweepProgress& progress = nullptr);

}  // namespace lw
