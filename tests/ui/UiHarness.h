// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: the two windows of a running program, and a hand that answers
// every modal window while an action runs.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <array>
#include <typeinfo>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Stations.h"
#include "tests/TestPaths.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace uitest {

// A modal window as it was seen when it opened.
struct SeenModal {
  QString title;
  QString text;  // a message box's text; empty for the results window
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool results = false;
};

// The child of `window` whose objectName is `name`, as a T; the test run stops, naming it, when
// there is none.
template <class T>
T* Child(const QObject& window, const QString& name) {
  auto* child = dynamic_cast<T*>(window.findChild<QObject*>(name));
  if (child == nullptr) {
    qFatal("%s has no %s named %s", qPrintable(window.objectName()), typeid(T).name(),
           qPrintable(name));
  }
  return child;
}

// The main window's field of a station, by its place in station order (objectName
// "Degree<angle>Edit").
inline ui::TLabeledEdit* Station(const QObject& window, std::size_t station) {
  return Child<ui::TLabeledEdit>(
      window, QStringLiteral("Degree%1Edit").arg(lw::StationTable::Angles().at(station)));
}

// The 82 station fields in station order.
inline std::array<ui::TLabeledEdit*, lw::StationCount> Stations(const QObject& window) {
  std::array<ui::TLabeledEdit*, lw::StationCount> fields{};
  for (std::size_t k = 0; k < lw::StationCount; ++k) fields[k] = Station(window, k);
  return fields;
}

// The windows as the program creates them: the main window first, then the hidden results window.
struct Program {
  ui::TForm1 form1;
  ui::TResultForm resultForm{form1};
  Program() {
    form1.AttachResultForm(resultForm);
    form1.show();
    form1.activateWindow();
    // The first real activation builds the station index; the tests never call it themselves.
    activated = QTest::qWaitForWindowActive(&form1);
  }
  bool activated = false;
  ui::TLabeledEdit* Field(int angle) {
    return Station(form1, lw::StationTable::FindKey(std::to_string(angle)).value());
  }
  void FillJob(const QString& wheel, const QString& factor, const QString& distance) {
    Child<ui::TLabeledEdit>(form1, "WheelDiameterEdit")->setText(wheel);
    Child<ui::TLabeledEdit>(form1, "ScaleDownFactorEdit")->setText(factor);
    for (ui::TLabeledEdit* edit : Stations(form1)) edit->setText(distance);
  }
  QStringList GrinderLines() const {
    return Child<ui::TMemo>(resultForm, "GrinderOutputMemo")->toPlainText().split('\n');
  }
  QStringList ExcelLines() const {
    return Child<ui::TMemo>(resultForm, "ExcelOutputMemo")->toPlainText().split('\n');
  }
};

// Runs `onEvents` from the event queue each time events are processed, until it returns true:
// only code that really lets events run (the sweep's progress, a modal window) lets it in.
class FromEventQueue {
 public:
  explicit FromEventQueue(std::function<bool()> onEvents) : onEvents_(std::move(onEvents)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onEvents_()) timer_.stop();
    });
    timer_.start();
  }

 private:
  std::function<bool()> onEvents_;
  QTimer timer_;
};

// Runs `action`; every modal window that opens meanwhile is recorded and closed (a message box
// by its OK button). `onResults` looks at the results window before it is closed.
inline std::vector<SeenModal> AnswerModals(const std::function<void()>& action,
                                           const std::function<void(QWidget*)>& onResults = {}) {
  std::vector<SeenModal> seen;
  QTimer timer;
  timer.setInterval(2);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.push_back({box->windowTitle(), box->text(), box->icon(), false});
      // A question about unsaved changes, which a test not about saving never keeps.
      QAbstractButton* answer = box->button(QMessageBox::Ok);
      if (answer == nullptr) answer = box->button(QMessageBox::Discard);
      // The question before an edited listing is saved: the test saving it means to.
      if (answer == nullptr) answer = box->button(QMessageBox::Save);
      answer->click();
    } else {
      seen.push_back({modal->windowTitle(), {}, QMessageBox::NoIcon, true});
      if (onResults) onResults(modal);
      modal->close();
    }
  });
  timer.start();
  action();
  timer.stop();
  return seen;
}

// Alt+P opens the main window's Program menu, M toggles its Millimetres item.
inline void ToggleMillimetres(Program& p) {
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(&p.form1, Qt::Key_P, Qt::AltModifier);
  QWidget* popup = QApplication::activePopupWidget();
  QVERIFY2(popup != nullptr, "Alt+P opened no menu");
  QTest::keyClick(popup, Qt::Key_M);
}

// The settings folder of the classes this process runs (`ui_tests CLASS` runs one, and ctest runs
// classes side by side, so each keeps its own feeds and folders); set once by main.
inline QString& TestSettingsFolder() {
  static QString folder;
  return folder;
}

// A folder of the running test function's own (and its data row's) under the build tree, for the
// test class `testClass`, emptied; with a trailing slash.
inline QString TestFolder(const char* testClass) {
  const QString dir = QString::fromStdString(lw::test::TestDir() + "/") +
                      QString::fromLatin1(testClass) + QLatin1Char('/') +
                      QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-') +
                      QString::fromLatin1(QTest::currentDataTag());
  std::filesystem::remove_all(dir.toStdString());
  std::filesystem::create_directories(dir.toStdString());
  return dir + QLatin1Char('/');
}

// A file's bytes; empty when it cannot be read.
// Answers a file dialog as a user does: the path typed into its name field, then Enter.
inline bool TypeIntoFileDialog(QWidget* modal, const QString& path) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  if (dialog == nullptr) return false;
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name == nullptr || !QTest::qWaitForWindowActive(dialog)) return false;
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, path);
  QTest::keyClick(name, Qt::Key_Return);
  return true;
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The plain program of a listing of Z words at `feed`, as a controller is to read it: Y alone
// lifted to the clearance (0.1 in, 2.5 mm), the cam turned forward to its next whole turn, the
// first line fed in, the listing moved by that many turns, Y lifted again.
inline QByteArray PlainProgram(const QStringList& lines, const QString& feed, bool metric) {
  const QString turn = metric ? QStringLiteral("5.080") : QStringLiteral("0.2000");
  const QString zero = metric ? QStringLiteral("0.000") : QStringLiteral("0.0000");
  const QString lift = metric ? QStringLiteral("G0 Y2.500\n") : QStringLiteral("G0 Y0.1000\n");
  QString text =
      (metric ? QStringLiteral("G21") : QStringLiteral("G20")) + QStringLiteral(" G90 G94\n") +
      (metric ? QStringLiteral("G64 P0.0005 Q0.0005\n")
              : QStringLiteral("G64 P0.00005 Q0.00005\n")) +
      lift +
      QStringLiteral("#<start> = [FUP[[#5422 - %1] / %2 - 0.000001] * %2]\n").arg(zero, turn) +
      QStringLiteral("G0 Z[%1+#<start>]\n").arg(zero);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const qsizetype blank = lines[i].indexOf(QLatin1Char(' '));
    text += (i == 0 ? QStringLiteral("G1 ") : QString()) + QStringLiteral("Z[") +
            lines[i].mid(1, blank - 1) + QStringLiteral("+#<start>]") + lines[i].mid(blank) +
            (i == 0 ? QStringLiteral(" F") + feed : QString()) + QLatin1Char('\n');
  }
  return (text + lift + QStringLiteral("M2\n")).toUtf8();
}

// Runs `action`, handing each modal window that opens to `answer` once; a modal window the
// answer left open is closed (a file dialog closes itself).
inline void WithModals(const std::function<void()>& action,
                       const std::function<void(QWidget*)>& answer) {
  QList<QWidget*> answered;
  QTimer timer;
  timer.setInterval(2);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || answered.contains(modal)) return;
    answered << modal;
    answer(modal);
    if (modal->isVisible() && qobject_cast<QFileDialog*>(modal) == nullptr) modal->close();
    answered.removeAll(modal);  // a later window may take its address
  });
  timer.start();
  action();
  timer.stop();
}

// What the companion prints to standard output for `arguments`, run from the source folder, or
// "" when it fails.
inline QString Companion(const QStringList& arguments) {
  QProcess cli;
  cli.setWorkingDirectory(QString::fromStdString(lw::test::SourceDir()));
  cli.start(QString::fromStdString(lw::test::CliPath()), arguments);
  if (!cli.waitForFinished(300000) || cli.exitStatus() != QProcess::NormalExit ||
      cli.exitCode() != 0) {
    return {};
  }
  return QString::fromUtf8(cli.readAllStandardOutput());
}

}  // namespace uitest
