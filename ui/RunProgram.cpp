// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunProgram.h"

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
    ShowMainWindow(form1, QApplication::arguments());
    TApplication::exec();
  } catch (const std::exception& error) {
    TApplication::ShowException(error);
  }
  return 0;
}

void ShowMainWindow(TForm1& form1, const QStringList& arguments) {
  form1.show();
  form1.activateWindow();
  if (arguments.size() > 1) form1.OpenJob(arguments.at(1));
}

}  // namespace ui
