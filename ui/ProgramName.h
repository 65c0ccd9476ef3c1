// SPDX-License-Identifier: GPL-3.0-or-later
// The program's name and version as every window shows them.
#pragma once

#include <QString>

namespace ui {

// The main window's title; the other windows' titles begin with it.
inline QString ProgramTitle() {
  return QStringLiteral("Marvok Lobewright");
}

// The version under the title, and in the About box.
inline QString ProgramVersion() {
  return QStringLiteral("v100705");
}

}  // namespace ui
