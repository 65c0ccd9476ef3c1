// Lobewright, the desktop program.
#include "RunProgram.h"

int main(int argc, char** argv) {
  return ui::RunProgram(argc, argv);
}
