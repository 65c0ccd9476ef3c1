// SPDX-License-Identifier: GPL-3.0-or-later
// The program's first minutes: started as scripts/run starts it, the first Open dialog, and the
// files the file dialogs leave behind.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>

#include "UiHarness.h"
#include "ui/RunProgram.h"
#include "ui/Settings.h"

using uitest::AnswerModals;
using uitest::Child;

namespace {

const QString SourceDir = QString::fromStdString(lw::test::SourceDir());

// The arguments scripts/run starts the program with, read from its `exec` line.
QStringList ScriptsRunArguments() {
  QFile script(SourceDir + QStringLiteral("/scripts/run"));
  if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("exec ")))
      return line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return {};
}

// The text of a job file's row `name<TAB>text`, read here as a person reads the file.
QString JobRow(const QString& path, const QString& name) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.startsWith(name + QLatin1Char('\t'))) return line.mid(name.size() + 1).trimmed();
  }
  return {};
}

// The settings in a fresh folder of the running test's own while it lives, then the tests' own
// settings folder again.
class FreshSettings {
 public:
  FreshSettings() {
    folder_ = QString::fromStdString(lw::test::TestDir() + "/StartTest/") +
              QString::fromLatin1(QTest::currentTestFunction());
    std::filesystem::remove_all(folder_.toStdString());
    std::filesystem::create_directories(folder_.toStdString());
    ui::KeepSettingsIn(folder_);
  }
  ~FreshSettings() { ui::KeepSettingsIn(uitest::TestSettingsFolder()); }
  FreshSettings(const FreshSettings&) = delete;
  FreshSettings& operator=(const FreshSettings&) = delete;
  const QString& Folder() const { return folder_; }

 private:
  QString folder_;
};

// Opens the Open dialog by its key; the folder it started in; the dialog is answered with `path`
// chosen and Enter in its name field, or cancelled when `path` is empty.
QString OpenDialogFolder(ui::TForm1& form, const QString& path) {
  QString started;
  // Back to the main window after the last dialog, as a user's click would bring it.
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) return started;
  AnswerModals([&] { QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier); },
               [&](QWidget* modal) {
                 auto* dialog = qobject_cast<QFileDialog*>(modal);
                 if (dialog == nullptr) return;
                 started = dialog->directory().canonicalPath();
                 if (path.isEmpty() || !QTest::qWaitForWindowActive(dialog)) return;
                 auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                 dialog->selectFile(path);
                 name->setFocus();
                 QTest::keyClick(name, Qt::Key_Return);
               });
  return started;
}

}  // namespace

class StartTest : public QObject {
  Q_OBJECT

 private slots:
  void scriptsRunOpensTheExampleJob();
  void openDialogStartsInTheExamplesUntilAnotherFolderIsPicked();
};

void StartTest::scriptsRunOpensTheExampleJob() {
  const QStringList arguments = ScriptsRunArguments();
  QVERIFY2(arguments.size() == 2, "scripts/run starts the program with one job file");
  QCOMPARE(arguments.front(), QStringLiteral("./build/app/lobewright"));
  const QString job = SourceDir + QLatin1Char('/') + arguments.back();
  const QString wheel = JobRow(job, QStringLiteral("Wheel diameter"));
  QVERIFY2(!wheel.isEmpty(), "the example job names its wheel");

  // scripts/run starts the program from the top of the sources.
  const QString saved = QDir::currentPath();
  QDir::setCurrent(SourceDir);
  ui::TForm1 form1;
  ui::TResultForm resultForm(form1);
  form1.AttachResultForm(resultForm);
  ui::ShowMainWindow(form1, arguments);
  QDir::setCurrent(saved);
  QVERIFY(QTest::qWaitForWindowExposed(&form1));

  QCOMPARE(Child<ui::TLabeledEdit>(form1, "WheelDiameterEdit")->text(), wheel);
  QVERIFY(Child<ui::TLabeledEdit>(form1, "WheelDiameterEdit")->isVisible());
  QVERIFY(!Child<ui::TLabeledEdit>(form1, "WheelDiameterEdit")->visibleRegion().isEmpty());
  QCOMPARE(Child<ui::TLabeledEdit>(form1, "ScaleDownFactorEdit")->text(),
           JobRow(job, QStringLiteral("Scale down factor")));
  QVERIFY(form1.windowTitle().startsWith(QStringLiteral("engine-lobe.lobe \u2014 ")));
  QVERIFY(!form1.Modified());
}

void StartTest::openDialogStartsInTheExamplesUntilAnotherFolderIsPicked() {
  const FreshSettings settings;
  const QString examples = QDir(SourceDir + QStringLiteral("/examples")).canonicalPath();
  uitest::Program p;
  QCOMPARE(ui::ExamplesFolder(), examples);
  QCOMPARE(OpenDialogFolder(p.form1, {}), examples);
  // Still there after a cancelled dialog; a job opened from another folder moves it there.
  QCOMPARE(OpenDialogFolder(p.form1, {}), examples);
  const QString other = settings.Folder() + QStringLiteral("/jobs");
  QVERIFY(QDir().mkpath(other));
  QVERIFY(QFile::copy(examples + QStringLiteral("/circle-radius-1.lobe"),
                      other + QStringLiteral("/circle.lobe")));
  OpenDialogFolder(p.form1, other + QStringLiteral("/circle.lobe"));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("5"));
  QCOMPARE(OpenDialogFolder(p.form1, {}), QDir(other).canonicalPath());

  // Qt's file dialog kept its state beside the program's settings, not in the folder above.
  QVERIFY(QFile::exists(settings.Folder() + QStringLiteral("/Lobewright/QtProject.conf")));
  QVERIFY(QFile::exists(settings.Folder() + QStringLiteral("/Lobewright/lobewright.conf")));
  QVERIFY(!QFile::exists(settings.Folder() + QStringLiteral("/QtProject.conf")));
}

int RunStartTest(int argc, char** argv) {
  StartTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "StartTest.moc"
