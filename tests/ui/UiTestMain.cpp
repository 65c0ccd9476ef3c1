// The window tests run on the offscreen platform, in the C locale, in one application.
#include <QLocale>

#include "Platform.h"

int RunMainWindowTest(int argc, char** argv);
int RunGenerateTest(int argc, char** argv);
int RunStressTest(int argc, char** argv);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale::c());
  ui::TApplication application(argc, argv);
  int failed = RunMainWindowTest(argc, argv);
  failed += RunGenerateTest(argc, argv);
  failed += RunStressTest(argc, argv);
  return failed == 0 ? 0 : 1;
}
