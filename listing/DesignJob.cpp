// SPDX-License-Identifier: GPL-3.0-or-later
#include "listing/DesignJob.h"

#include "engine/Errors.h"

namespace lw {

JobValues ReadDesignValues(const std::string& wheelText, const std::string& factorText,
                           LengthUnit unit, char separator) {
  // The distances pass, so that only the wheel and the factor can fail.
  CamJob probe;
  probe.Unit = unit;
  probe.WheelDiameterText = wheelText;
  probe.ScaleDownFactorText = factorText;
  probe.DistanceTexts.fill("0");
  const Validation validation = ValidateJob(probe, separator);
  if (!validation.Values) {
    throw EJobRefused(validation.Message, validation.Field, 0, SeparatorNote(probe, separator));
  }
  return *validation.Values;
}

}  // namespace lw
