// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's start: the application, the main window, then the hidden results window.
#pragma once

#include <QStringList>

namespace ui {

class TForm1;

// Runs the program until the main window closes, opening the job file named by the first
// argument, if any; shows any error that escapes; returns 0 always.
int RunProgram(int argc, char** argv);

// Shows the main window and opens the job file named by `arguments` after the program's own name
// (`lobewright FILE`, as the file manager and scripts/run start it); the fields stay empty
// without one.
void ShowMainWindow(TForm1& form1, const QStringList& arguments);

}  // namespace ui
