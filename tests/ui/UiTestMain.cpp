// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests run on the offscreen platform, in the C locale, in one application:
// `ui_tests CLASS [Qt Test arguments]` runs one test class, `ui_tests` all of them.
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "UiHarness.h"
#include "tests/TestPaths.h"
#include "ui/Platform.h"
#include "ui/Settings.h"

int RunMainWindowTest(int argc, char** argv);
int RunGenerateTest(int argc, char** argv);
int RunStressTest(int argc, char** argv);
int RunKeyboardTest(int argc, char** argv);
int RunFileTest(int argc, char** argv);
int RunStartTest(int argc, char** argv);
int RunWindowTest(int argc, char** argv);
int RunProgramSettingsTest(int argc, char** argv);
int RunFollowerTest(int argc, char** argv);
int RunDesignJobTest(int argc, char** argv);
int RunExchangeTest(int argc, char** argv);
int RunEditTest(int argc, char** argv);
int RunCompareTest(int argc, char** argv);
int RunFitTest(int argc, char** argv);
int RunCamshaftTest(int argc, char** argv);

namespace {

struct TestClass {
  const char* name;
  int (*run)(int, char**);
};

constexpr TestClass Classes[] = {
    {"MainWindowTest", RunMainWindowTest},
    {"GenerateTest", RunGenerateTest},
    {"StressTest", RunStressTest},
    {"KeyboardTest", RunKeyboardTest},
    {"FileTest", RunFileTest},
    {"StartTest", RunStartTest},
    {"WindowTest", RunWindowTest},
    {"ProgramSettingsTest", RunProgramSettingsTest},
    {"FollowerTest", RunFollowerTest},
    {"DesignJobTest", RunDesignJobTest},
    {"ExchangeTest", RunExchangeTest},
    {"EditTest", RunEditTest},
    {"CompareTest", RunCompareTest},
    {"FitTest", RunFitTest},
    {"CamshaftTest", RunCamshaftTest},
};

}  // namespace

int main(int argc, char** argv) {
  // Offscreen, with the screens ctest may give it ("offscreen:configfile=...").
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen"))) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QLocale::setDefault(QLocale::c());
  ui::TApplication application(argc, argv);
  const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
  if (only != nullptr &&
      std::none_of(std::begin(Classes), std::end(Classes),
                   [only](const TestClass& c) { return std::strcmp(only, c.name) == 0; })) {
    std::fprintf(stderr, "ui_tests: no test class '%s'\n", only);
    return 1;
  }
  // The settings the windows keep go to a folder of these classes' own, empty at every run.
  uitest::TestSettingsFolder() = QString::fromStdString(lw::test::TestDir() + "/ui-settings/") +
                                 QString::fromLatin1(only != nullptr ? only : "all");
  QDir(uitest::TestSettingsFolder()).removeRecursively();
  ui::KeepSettingsIn(uitest::TestSettingsFolder());
  std::vector<char*> args(argv, argv + argc);
  if (only != nullptr) args.erase(args.begin() + 1);
  int failed = 0;
  for (const TestClass& test : Classes) {
    if (only != nullptr && std::strcmp(only, test.name) != 0) continue;
    failed += test.run(static_cast<int>(args.size()), args.data());
  }
  return failed == 0 ? 0 : 1;
}
