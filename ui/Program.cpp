/*
 * Builds the application before any window, joins the two forms, runs the event loop and returns 0
 * even after an error was shown.
 */
#include "Program.h"

#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"

namespace ui {

int RunProgram(int argc, char** argv) {
  TApplication application(argc, argv);
  try {
    TForm1 form1;
    TResultForm resultForm(form1);
    form1.AttachResultForm(resultForm);
    form1.show();
    form1.activateWindow();
    TApplication::exec();
  } catch (const std::exception& error) {
    TApplication::ShowException(error);
  }
  return 0;
}

}  // namespace ui
