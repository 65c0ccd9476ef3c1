// SPDX-License-Identifier: GPL-3.0-or-later
// Every window on a small screen, where the user meets it: its frame within the screen's available
// area, the buttons in view and inside the window, Escape or Enter answering it. ctest runs this
// class on a 1024x600 screen at scale 1.25 and a 1920x1080 screen at scale 2, each less a panel.
#include <QDialogButtonBox>
#include <QPointer>
#include <QScreen>

#include <cmath>
#include <functional>
#include <vector>

#include "UiHarness.h"
#include "ui/CheckWindow.h"
#include "ui/Settings.h"

using uitest::Child;
using uitest::Program;

namespace {

QString TestFolder() {
  return uitest::TestFolder("FitTest");
}

// What does not fit in `window`: its frame beyond the available area of its screen, a button
// outside the parts made to scroll that is hidden by its window or lies outside it.
QStringList Misfits(QWidget& window) {
  QStringList misfits;
  const QRect usable = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  const QString name = window.windowTitle();
  if (!usable.contains(frame)) {
    misfits << QStringLiteral("%1: frame %2,%3 %4x%5 beyond the screen's %6,%7 %8x%9")
                   .arg(name)
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(usable.x())
                   .arg(usable.y())
                   .arg(usable.width())
                   .arg(usable.height());
  }
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(&window)) continue;
    bool scrolls = false;  // a button in a part made to scroll is reached by scrolling
    for (QWidget* up = button->parentWidget(); up != &window && up != nullptr;
         up = up->parentWidget()) {
      if (up->objectName() == QStringLiteral("ScrollBody") ||
          up->objectName() == QStringLiteral("ScrollBox")) {
        scrolls = true;
      }
    }
    if (scrolls) continue;
    const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
    if (button->visibleRegion().isEmpty() || !window.rect().contains(at)) {
      misfits << QStringLiteral("%1: button \"%2\" out of view").arg(name, button->text());
    }
  }
  return misfits;
}

// Runs `action`; each modal window that opens meanwhile takes the next of `answers` (a window
// opened again after another closed counts as a new one); any beyond them is closed.
void AnswerEach(const std::function<void()>& action,
                std::vector<std::function<void(QWidget&)>> answers) {
  std::size_t next = 0;
  QPointer<QWidget> last;
  bool busy = false;
  QTimer timer;
  timer.setInterval(2);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (busy || modal == nullptr || !modal->isVisible() || modal == last) return;
    busy = true;
    last = modal;
    if (next < answers.size()) {
      answers[next++](*modal);
    } else {
      modal->close();
    }
    busy = false;
  });
  timer.start();
  action();
  timer.stop();
  QCOMPARE(next, answers.size());
}

// A knife follower's lift table design, a row every degree, as a job file.
QString LiftDesignJob() {
  QByteArray text =
      "Wheel diameter\t4\nScale down factor\t1\nStep\t1.5\nRotation word\tZ\n"
      "Rotation decimals\t4\nY decimals\t4\nFollower\tknife\nBase circle radius\t0.75\n"
      "Shift\t285\nLift table\n";
  for (int angle = 0; angle < 360; ++angle) {
    const double lift = 0.1 * (1 - std::cos(angle * 3.14159265358979 / 180));
    text += QByteArray::number(angle) + '\t' + QByteArray::number(lift, 'f', 9) + '\n';
  }
  QString path = TestFolder() + QStringLiteral("lift.lobe");
  uitest::WriteBytes(path, text);
  return path;
}

}  // namespace

class FitTest : public QObject {
  Q_OBJECT

 private slots:
  void screenIsTheOneAskedFor();
  void everyWindowFitsTheScreen_data();
  void everyWindowFitsTheScreen();
};

void FitTest::screenIsTheOneAskedFor() {
  // ctest names the available area it gives (a screen less its panel, at its scale), so that the
  // test is known to be about that small screen and not the platform's default one.
  const QString asked = qEnvironmentVariable("LOBEWRIGHT_FIT_SCREEN");
  if (asked.isEmpty()) QSKIP("no screen asked for: the windows are checked on the default one");
  const QSize usable = QGuiApplication::primaryScreen()->availableGeometry().size();
  QCOMPARE(QStringLiteral("%1x%2").arg(usable.width()).arg(usable.height()), asked);
}

enum class Opened {
  Main,
  Results,
  StationCheck,
  LiftCheck,
  SaveGcode,
  ImportLiftTable,
  ImportRadiusTable,
  ProgramSettings,
  UnsavedQuestion
};

void FitTest::everyWindowFitsTheScreen_data() {
  QTest::addColumn<int>("openedRow");
  QTest::addColumn<int>("key");  // the key that answers the window, which it closes
  QTest::newRow("main window") << int(Opened::Main) << 0;
  QTest::newRow("results") << int(Opened::Results) << int(Qt::Key_Escape);
  QTest::newRow("check of a station job") << int(Opened::StationCheck) << int(Qt::Key_Return);
  QTest::newRow("check of a lift design") << int(Opened::LiftCheck) << int(Qt::Key_Escape);
  QTest::newRow("save g-code") << int(Opened::SaveGcode) << int(Qt::Key_Escape);
  QTest::newRow("import lift table") << int(Opened::ImportLiftTable) << int(Qt::Key_Escape);
  QTest::newRow("import radius table") << int(Opened::ImportRadiusTable) << int(Qt::Key_Escape);
  QTest::newRow("program settings") << int(Opened::ProgramSettings) << int(Qt::Key_Escape);
  QTest::newRow("unsaved changes question") << int(Opened::UnsavedQuestion) << int(Qt::Key_Escape);
}

void FitTest::everyWindowFitsTheScreen() {
  QFETCH(int, openedRow);
  const auto opened = static_cast<Opened>(openedRow);
  QFETCH(int, key);
  Program p;
  QVERIFY(p.activated);
  QStringList misfits = Misfits(p.form1);
  if (opened == Opened::Main) {
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
    return;
  }
  if (opened == Opened::LiftCheck) {
    QVERIFY(p.form1.OpenJob(LiftDesignJob()));
  } else {
    p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  }
  bool answered = false;
  // The window under test: looked at, then answered by its key, which must close it.
  const auto lookAndAnswer = [&](QWidget& window) {
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    misfits << Misfits(window);
    QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window,
                    static_cast<Qt::Key>(key));
    answered = !window.isVisible();
  };
  // Presses `name` once the modal loop runs, so that the window it opens is answered in turn.
  const auto press = [](const char* name) {
    return [name](QWidget& window) {
      QTimer::singleShot(0, Child<QPushButton>(window, QString::fromLatin1(name)),
                         &QPushButton::click);
    };
  };
  // The question before the filled job is replaced, answered Discard.
  const auto discard = [](QWidget& window) {
    auto* box = qobject_cast<QMessageBox*>(&window);
    QVERIFY(box != nullptr);
    box->button(QMessageBox::Discard)->click();
  };
  const auto generate = [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); };
  switch (opened) {
    case Opened::Main:
      break;
    case Opened::Results:
      AnswerEach(generate, {lookAndAnswer});
      break;
    case Opened::StationCheck:
    case Opened::LiftCheck:
      AnswerEach(generate, {press("CheckButton"), lookAndAnswer});
      break;
    case Opened::SaveGcode:
      ui::RememberFolder(TestFolder());
      AnswerEach(generate, {press("SaveGcodeButton"), lookAndAnswer});
      break;
    case Opened::ImportLiftTable:
      AnswerEach([&] { p.form1.ImportLiftTableClick(); }, {discard, lookAndAnswer});
      break;
    case Opened::ImportRadiusTable: {
      ui::RememberFolder(QString::fromStdString(lw::test::SourceDir() + "/examples"));
      const auto typeName = [&](QWidget& window) {
        misfits << Misfits(window);
        QVERIFY(uitest::TypeIntoFileDialog(&window, QStringLiteral("lobe-radii.txt")));
      };
      AnswerEach([&] { p.form1.ImportRadiusTableClick(); }, {discard, typeName, lookAndAnswer});
      break;
    }
    case Opened::ProgramSettings:
      AnswerEach([&] { p.form1.ProgramSettingsClick(); }, {lookAndAnswer});
      break;
    case Opened::UnsavedQuestion:
      AnswerEach([&] { p.form1.FileNewClick(); }, {lookAndAnswer});
      break;
  }
  QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
  QVERIFY(answered);
}

int RunFitTest(int argc, char** argv) {
  FitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "FitTest.moc"
