// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/MakeProgram.h"

#include <algorithm>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "listing/Listings.h"

namespace lw {

std::string NoContactMessage(int stepsWithoutContact, int steps) {
  return "The wheel cannot reach the outline at " + WholeToText(stepsWithoutContact) + " of " +
         WholeToText(steps) + " steps; check the distances and the scale down factor.";
}

// The first loop must finish before the words are printed, because each Y is measured from the
// greatest height of the whole sweep. Contacts and CamContacts keep one entry per step, while the
// listing lines may be fewer once runs are compacted.
Listing MakeProgram(const CamProfile& profile, double wheelRadius, const ProgramSettings& settings,
                    char separator, const SweepProgress& progress) {
  CheckRotationPlaces(settings);
  const int count = settings.StepCount();
  Listing program;
  program.Contacts = SweepContacts(profile, wheelRadius, settings.StepDegrees, count, progress);
  int missed = 0;
  for (const Contact& contact : program.Contacts) {
    // A step without contact would send the wheel to NoContact, a million inches away.
    if (!(contact.Height > NoContact)) ++missed;
    program.MaxHeight = std::max(program.MaxHeight, contact.Height);
  }
  // Refused only after the loop, so that the message can give the full number of missed steps.
  if (missed > 0) throw EJobRefused(NoContactMessage(missed, count));
  program.CamContacts.reserve(program.Contacts.size());
  for (int k = 0; k < count; ++k) {
    // The step's angle in radians plus the profile's phase; turning the touching point by its
    // negative undoes the cam's rotation.
    const double rotation =
        SweepAngleOf(k, settings.StepDegrees) * Pi * OneOver180 + profile.PhaseOffset;
    program.CamContacts.push_back(
        RotatePoint(program.Contacts[static_cast<std::size_t>(k)].Touching, -rotation));
  }
  const LengthUnit unit = settings.Unit;
  std::vector<StepWords> steps(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const double a = settings.StepDegrees * static_cast<double>(k);
    const double h = KeyHeight(program.Contacts[static_cast<std::size_t>(k)].Height);
    // At 90 degrees a Z word is 90 x 0.2 / 360 = 0.05 in, or 1.27 mm; an A word stays 90 in either
    // unit.
    const double word = settings.Word == RotationAxis::Z ? FromInches(RotationWord(a), unit) : a;
    StepWords& words = steps[static_cast<std::size_t>(k)];
    words.Rotation = FormatFixed(word, settings.RotationPlaces, separator);
    // With MaxHeight 1.5, a step at height 1.25 prints Y as -0.25 in, or -6.35 mm.
    words.Y = FormatFixed(FromInches(h - program.MaxHeight, unit), settings.YPlaces, separator);
  }
  ListingTexts listings =
      ListingLines(settings.Word == RotationAxis::Z ? 'Z' : 'A', steps, separator);
  program.Grinder = std::move(listings.Grinder);
  program.Spreadsheet = std::move(listings.Spreadsheet);
  // The corners come from the printed values, rounding included, not from the sweep's exact
  // heights.
  program.Corners = ListingCorners(profile, program.MaxHeight, listings.Printed, unit);
  return program;
}

}  // namespace lw
