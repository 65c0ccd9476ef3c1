// SPDX-License-Identifier: GPL-3.0-or-later
// The job sheet drawn on any of Qt's paged devices (a printer, a PDF writer): for the windows,
// which print it; the companion writes it through JobSheetPdf.h.
#pragma once

#include <QPagedPaintDevice>

#include "exchange/JobSheet.h"

namespace lw {

// The sheet's two pages on `device`, whose page layout (paper, full page from its corner) the
// caller has set; the layout adapts to the paper's size. Throws std::runtime_error when the
// device cannot be painted on.
void PaintJobSheet(QPagedPaintDevice& device, const JobSheet& sheet);

}  // namespace lw
