// SPDX-License-Identifier: GPL-3.0-or-later
// The job sheet of a build without Qt's GUI library: it says so.
#include <stdexcept>

#include "exchange/JobSheetPdf.h"

namespace lw {

std::string JobSheetPdf(const JobSheet& /*sheet*/, Paper /*paper*/) {
  throw std::runtime_error(
      "this build has no job sheet: it was made without Qt (LOBEWRIGHT_SHEET off)");
}

std::string ProgramSha256(const std::string& /*program*/) {
  throw std::runtime_error(
      "this build has no job sheet: it was made without Qt (LOBEWRIGHT_SHEET off)");
}

}  // namespace lw
