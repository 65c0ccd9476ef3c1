// The desktop program's start: the application, the main window, then the hidden results window.
#pragma once

namespace ui {

// Runs the program until the main window closes, opening the job file named by the first
// argument, if any; shows any error that escapes; returns 0 always.
int RunProgram(int argc, char** argv);

}  // namespace ui
