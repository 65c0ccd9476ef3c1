// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunProgram.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "ui/Platform.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace ui {

namespace {

// Whether Qt has a display to show windows on: a platform named (QT_QPA_PLATFORM, -platform),
// or an X or Wayland display. Without one Qt would abort with advice about reinstalling.
bool HasDisplay(int argc, char** argv) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0) return true;
  }
  return false;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  if (!HasDisplay(argc, argv)) {
    std::cerr << "lobewright: no display to show its windows on: start it in a desktop session "
                 "(QT_QPA_PLATFORM=offscreen starts it without one, for a check)\n";
    return 1;
  }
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
