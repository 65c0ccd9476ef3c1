// Lobewright, the desktop program.
#include "Program.h"

int main(int argc, char** argv) {
  return ui::RunProgram(argc, argv);
}
