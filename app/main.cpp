// SPDX-License-Identifier: GPL-3.0-or-later
// Lobewright, the desktop program.
#include "ui/RunProgram.h"

int main(int argc, char** argv) {
  return ui::RunProgram(argc, argv);
}
