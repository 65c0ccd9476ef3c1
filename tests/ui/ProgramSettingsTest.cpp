// SPDX-License-Identifier: GPL-3.0-or-later
// The Program Settings dialog, reached through the menu by keys: what it shows, what Generate
// then writes, the fit to a tolerance, and the settings kept with the job file.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <filesystem>

#include "UiHarness.h"
#include "ui/CheckWindow.h"
#include "ui/ProgramSettingsDialog.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::PlainProgram;
using uitest::Program;
using uitest::ReadBytes;
using uitest::TestFolder;
using uitest::ToggleMillimetres;
using uitest::WriteBytes;

namespace {

// A station job file: a circle of radius `distance` on a 4-inch wheel, unscaled.
QByteArray CircleJob(const char* distance) {
  QByteArray text = "Wheel diameter\t4\nScale down factor\t1\n";
  for (const int angle : lw::StationTable::Angles()) {
    text += QByteArray::number(angle) + '\t' + distance + '\n';
  }
  return text;
}

// Opens the dialog as a user does: Alt+P opens the Program menu, S its only entry; `inDialog`
// works in it while it is open.
void InSettingsDialog(Program& p,
                      const std::function<void(ui::TProgramSettingsDialog&)>& inDialog) {
  bool opened = false;
  AnswerModals(
      [&] {
        p.form1.activateWindow();
        QTest::keyClick(&p.form1, Qt::Key_P, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY2(popup != nullptr, "Alt+P opened no menu");
        QTest::keyClick(popup, Qt::Key_S);
      },
      [&](QWidget* modal) {
        auto* dialog = dynamic_cast<ui::TProgramSettingsDialog*>(modal);
        if (dialog == nullptr) return;
        opened = true;
        inDialog(*dialog);
        if (dialog->isVisible()) dialog->reject();
      });
  QVERIFY2(opened, "the Program Settings dialog did not open");
}

// Saves the shown listing through Save G-code..., wrapped at `feed` (inches a minute, as its
// caption says), to `path`.
void SaveWrapped(Program& p, const QString& feed, const QString& path) {
  AnswerModals(
      [&] { QTest::keyClick(Child<ui::TButton>(p.resultForm, "SaveGcodeButton"), Qt::Key_Space); },
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return;
        dialog->findChild<QCheckBox*>(QStringLiteral("Rs274Check"))->setChecked(true);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("FeedEdit"));
        edit->selectAll();
        QTest::keyClicks(edit, feed);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
      });
}

// Every control of the dialog is shown whole inside it.
void VerifyAllInside(const ui::TProgramSettingsDialog& dialog) {
  const QWidget* controls[] = {Child<QLineEdit>(dialog, "StepEdit"),
                               Child<QComboBox>(dialog, "WordCombo"),
                               Child<QSpinBox>(dialog, "RotationPlacesSpin"),
                               Child<QSpinBox>(dialog, "YPlacesSpin"),
                               Child<QLineEdit>(dialog, "ToleranceEdit"),
                               Child<QPushButton>(dialog, "FitButton"),
                               Child<QLabel>(dialog, "FitLabel"),
                               Child<QDialogButtonBox>(dialog, "Buttons")};
  for (const QWidget* control : controls) {
    QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
    const QRect at(control->mapTo(&dialog, QPoint(0, 0)), control->size());
    QVERIFY2(dialog.rect().contains(at), qPrintable(control->objectName()));
    if (control->hasHeightForWidth()) {
      QVERIFY2(control->height() >= control->heightForWidth(control->width()),
               qPrintable(control->objectName()));
    }
  }
}

}  // namespace

class ProgramSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void generatesAtTheSettingsTyped();
  void refusesAStepThatDoesNotDivideTheTurn();
  void fitsToATolerance_data();
  void fitsToATolerance();
  void settingsTravelWithTheJobFile();
  void refusesAJobFileWithABadSetting();
  void millimetresFromTheProgramMenu_data();
  void millimetresFromTheProgramMenu();
  void checkWindowSpeaksTheJobsUnit_data();
  void checkWindowSpeaksTheJobsUnit();
};

void ProgramSettingsTest::generatesAtTheSettingsTyped() {
  Program p;
  QVERIFY(!p.form1.Modified());
  InSettingsDialog(p, [](ui::TProgramSettingsDialog& dialog) {
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    VerifyAllInside(dialog);
    QCOMPARE(Child<QLineEdit>(dialog, "StepEdit")->text(), QStringLiteral("1.5"));
    QCOMPARE(Child<QComboBox>(dialog, "WordCombo")->currentIndex(), 0);
    QCOMPARE(Child<QSpinBox>(dialog, "RotationPlacesSpin")->value(), 4);
    QCOMPARE(Child<QSpinBox>(dialog, "YPlacesSpin")->value(), 4);
    Child<QLineEdit>(dialog, "StepEdit")->setFocus();
    Child<QLineEdit>(dialog, "StepEdit")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(dialog, "StepEdit"), QStringLiteral("0.25"));
    QTest::keyClick(Child<QLineEdit>(dialog, "StepEdit"), Qt::Key_Tab);
    QVERIFY(Child<QComboBox>(dialog, "WordCombo")->hasFocus());
    QTest::keyClick(Child<QComboBox>(dialog, "WordCombo"), Qt::Key_Down);
    QTest::keyClick(Child<QComboBox>(dialog, "WordCombo"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // rotation decimals 5
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // Y decimals 5
    QTest::mouseClick(Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  const lw::ProgramSettings settings = p.form1.ProgramSettings();
  QCOMPARE(settings.StepDegrees, 0.25);
  QCOMPARE(settings.Word, lw::RotationAxis::A);
  QCOMPARE(settings.RotationPlaces, 5);
  QCOMPARE(settings.YPlaces, 5);
  QVERIFY(p.form1.Modified());
  QVERIFY2(p.form1.windowTitle().startsWith(QStringLiteral("Untitled*")),
           qPrintable(p.form1.windowTitle()));
  p.FillJob(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1"));
  // A circle about the centre: the wheel stands at one height all round, so the program is its
  // first and last step, the A word running from 0 to 360 degrees.
  QString verdict;
  AnswerModals(
      [&] { QTest::mouseClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::LeftButton); },
      [&](QWidget*) { verdict = Child<QLabel>(p.resultForm, "CheckVerdictLabel")->text(); });
  QVERIFY2(verdict.contains(QStringLiteral("ithin 0.0005 in")), qPrintable(verdict));
  // Every line an A word on the 0.25-degree grid from 0 to 360, rising, and Y to 5 decimals
  // measured down from the highest wheel position; the spreadsheet the same words.
  const QStringList grinder = p.GrinderLines();
  const QStringList excel = p.ExcelLines();
  QCOMPARE(excel.size(), grinder.size());
  QVERIFY(grinder.size() >= 2);
  QVERIFY2(grinder.front().startsWith(QStringLiteral("A0.00000 Y")), qPrintable(grinder.front()));
  QVERIFY2(grinder.back().startsWith(QStringLiteral("A360.00000 Y")), qPrintable(grinder.back()));
  double last = -1;
  for (qsizetype i = 0; i < grinder.size(); ++i) {
    const QStringList words = grinder[i].split(QLatin1Char(' '));
    QCOMPARE(words.size(), 2);
    QCOMPARE(excel[i], words[0] + QLatin1Char('\t') + words[1]);
    const double a = words[0].mid(1).toDouble();
    QVERIFY2(a > last && std::fabs(a * 4 - std::round(a * 4)) < 1e-9, qPrintable(grinder[i]));
    last = a;
    QCOMPARE(words[0].size() - words[0].indexOf(QLatin1Char('.')) - 1, 5);
    QCOMPARE(words[1].size() - words[1].indexOf(QLatin1Char('.')) - 1, 5);
    QVERIFY2(words[1].mid(1).toDouble() <= 0, qPrintable(grinder[i]));
  }
}

void ProgramSettingsTest::refusesAStepThatDoesNotDivideTheTurn() {
  Program p;
  bool stillOpen = false;
  QString focused;
  InSettingsDialog(p, [&](ui::TProgramSettingsDialog& dialog) {
    Child<QLineEdit>(dialog, "StepEdit")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(dialog, "StepEdit"), QStringLiteral("7"));
    std::vector<uitest::SeenModal> boxes = AnswerModals([&] {
      QTest::mouseClick(Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok),
                        Qt::LeftButton);
    });
    QCOMPARE(boxes.size(), std::size_t{1});
    QVERIFY2(boxes.front().text.contains(QStringLiteral("The step '7'")),
             qPrintable(boxes.front().text));
    stillOpen = dialog.isVisible();
    focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
  });
  QVERIFY(stillOpen);
  QCOMPARE(focused, QStringLiteral("StepEdit"));
  QVERIFY(p.form1.ProgramSettings().IsDefault());
}

void ProgramSettingsTest::fitsToATolerance_data() {
  QTest::addColumn<QString>("tolerance");
  QTest::addColumn<bool>("spike");  // a spike at 90 degrees, far tighter than the wheel
  QTest::addColumn<QString>("label");
  QTest::newRow("fitted") << QStringLiteral("0.0001") << false
                          << QStringLiteral("Fitted: fitted to 0.000100 in: step ");
  QTest::newRow("no step reaches it")
      << QStringLiteral("0.0001") << true << QStringLiteral("No step reaches 0.000100 in");
  QTest::newRow("not a number") << QStringLiteral("1/10") << false
                                << QStringLiteral(
                                       "The tolerance must be a number of inches "
                                       "above 0, not '1/10'.");
  QTest::newRow("zero") << QStringLiteral("0") << false
                        << QStringLiteral(
                               "The tolerance must be a number of inches above 0, "
                               "not '0'.");
}

void ProgramSettingsTest::fitsToATolerance() {
  QFETCH(QString, tolerance);
  QFETCH(bool, spike);
  QFETCH(QString, label);
  Program p;
  p.FillJob(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1"));
  if (spike) p.Field(90)->setText(QStringLiteral("1.2"));
  QString shown;
  QString step;
  int yPlaces = 0;
  InSettingsDialog(p, [&](ui::TProgramSettingsDialog& dialog) {
    Child<QLineEdit>(dialog, "ToleranceEdit")->setFocus();
    Child<QLineEdit>(dialog, "ToleranceEdit")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(dialog, "ToleranceEdit"), tolerance);
    QTest::keyClick(Child<QLineEdit>(dialog, "ToleranceEdit"),
                    Qt::Key_Return);  // fits; the dialog stays
    QVERIFY(dialog.isVisible());
    QApplication::processEvents();
    VerifyAllInside(dialog);
    shown = Child<QLabel>(dialog, "FitLabel")->text();
    step = Child<QLineEdit>(dialog, "StepEdit")->text();
    yPlaces = Child<QSpinBox>(dialog, "YPlacesSpin")->value();
    QTest::mouseClick(Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  QVERIFY2(shown.startsWith(label), qPrintable(shown));
  if (label.startsWith(QStringLiteral("Fitted"))) {
    // The settings the fit chose are what OK keeps: Y to at least 5 decimals.
    QVERIFY2(shown.contains(QStringLiteral("step ") + step + QStringLiteral(" degrees")),
             qPrintable(shown));
    QVERIFY(yPlaces >= 5);
    QCOMPARE(p.form1.ProgramSettings().YPlaces, yPlaces);
  } else {
    QVERIFY(p.form1.ProgramSettings().IsDefault());
  }
}

void ProgramSettingsTest::settingsTravelWithTheJobFile() {
  const QString dir = TestFolder("ProgramSettingsTest");
  const QString path = dir + QStringLiteral("fine.lobe");
  const QByteArray text =
      CircleJob("1") + "Step\t0.5\nRotation word\tA\nRotation decimals\t3\nY decimals\t6\n";
  WriteBytes(path, text);
  Program p;
  QVERIFY(p.form1.OpenJob(path));
  QCOMPARE(p.form1.ProgramSettings().StepDegrees, 0.5);
  QCOMPARE(p.form1.ProgramSettings().Word, lw::RotationAxis::A);
  QVERIFY(!p.form1.Modified());
  // Saved again unchanged, the file is as it was; back to the defaults, the rows go.
  QFile::remove(path);
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(&p.form1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(path), text);
  InSettingsDialog(p, [](ui::TProgramSettingsDialog& dialog) {
    QCOMPARE(Child<QLineEdit>(dialog, "StepEdit")->text(), QStringLiteral("0.5"));
    QCOMPARE(Child<QSpinBox>(dialog, "YPlacesSpin")->value(), 6);
    QTest::mouseClick(Child<QPushButton>(dialog, "DefaultsButton"), Qt::LeftButton);
    QTest::mouseClick(Child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  QVERIFY(p.form1.Modified());
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(&p.form1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(path), CircleJob("1"));
  QVERIFY(!p.form1.Modified());
}

void ProgramSettingsTest::refusesAJobFileWithABadSetting() {
  const QString dir = TestFolder("ProgramSettingsTest");
  const QString path = dir + QStringLiteral("bad.lobe");
  WriteBytes(path, CircleJob("1") + "Step\t7\n");
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("0.9"));
  bool opened = true;
  const std::vector<uitest::SeenModal> boxes =
      AnswerModals([&] { opened = p.form1.OpenJob(path); });
  QVERIFY(!opened);
  QCOMPARE(boxes.size(), std::size_t{1});
  QVERIFY2(boxes.front().text.contains(path) && boxes.front().text.contains(QStringLiteral("'7'")),
           qPrintable(boxes.front().text));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("5"));
  QCOMPARE(p.Field(90)->text(), QStringLiteral("0.9"));
}

void ProgramSettingsTest::millimetresFromTheProgramMenu_data() {
  QTest::addColumn<QString>("wheel");
  QTest::addColumn<QString>("radius");
  QTest::addColumn<QString>("refusal");  // empty: the job generates
  QTest::newRow("a job drawn in millimetres")
      << QStringLiteral("127") << QStringLiteral("25.4") << QString();
  QTest::newRow("an inch wheel in a millimetre job")
      << QStringLiteral("5") << QStringLiteral("25.4")
      << QStringLiteral("The wheel diameter must be between 101.6 and 152.4 mm.");
  QTest::newRow("a wheel beyond 152.4 mm")
      << QStringLiteral("152.41") << QStringLiteral("25.4")
      << QStringLiteral("The wheel diameter must be between 101.6 and 152.4 mm.");
}

// Program > Millimetres, by keys: the job's wheel and distances in millimetres, its program in
// G21 with its words in millimetres (about a circle of 25.4 mm round the centre Z runs 5.08 mm a
// turn and Y ends where it began), the verdict in millimetres, the setting kept in the job
// file; unchecked again, the job is the inch job it was.
void ProgramSettingsTest::millimetresFromTheProgramMenu() {
  QFETCH(QString, wheel);
  QFETCH(QString, radius);
  QFETCH(QString, refusal);
  const QString dir = TestFolder("ProgramSettingsTest");
  Program p;
  QVERIFY(!Child<QAction>(p.form1, "MillimetresAction")->isChecked());
  // Ticked first: the texts are then typed in millimetres (ticked after, it turns them).
  ToggleMillimetres(p);
  p.FillJob(wheel, QStringLiteral("1"), radius);
  QVERIFY(Child<QAction>(p.form1, "MillimetresAction")->isChecked());
  QCOMPARE(p.form1.ProgramSettings().Unit, lw::LengthUnit::Millimetre);
  QCOMPARE(p.form1.ProgramSettings().YPlaces, lw::MetricPlaces);
  QVERIFY(p.form1.Modified());
  QString verdict;
  const QString program = dir + QStringLiteral("metric.ngc");
  QFile::remove(program);
  const std::vector<uitest::SeenModal> boxes = AnswerModals(
      [&] { QTest::mouseClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::LeftButton); },
      [&](QWidget* modal) {
        if (modal != &p.resultForm) return;
        verdict = Child<QLabel>(p.resultForm, "CheckVerdictLabel")->text();
        // The program says G21; the feed typed in inches a minute is written in
        // millimetres.
        SaveWrapped(p, QStringLiteral("10"), program);
      });
  if (!refusal.isEmpty()) {
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes.front().text, refusal);
    QVERIFY(p.GrinderLines().join(QString()).isEmpty());
    return;
  }
  QVERIFY2(verdict.contains(QStringLiteral("ithin 0.0127 mm")), qPrintable(verdict));
  const QStringList grinder = p.GrinderLines();
  QCOMPARE(grinder.front(), QStringLiteral("Z0.000 Y0.000"));
  QCOMPARE(grinder.back(), QStringLiteral("Z5.080 Y0.000"));
  QCOMPARE(ReadBytes(program), PlainProgram(grinder, QStringLiteral("254"), true));
  // The job file holds the setting: opened, the item is checked; saved, the file is as it was.
  const QString path = dir + QStringLiteral("metric.lobe");
  const QByteArray text = CircleJob("25.4").replace("\t4\n", "\t127\n") +
                          "Step\t1.5\nRotation word\tZ\nRotation decimals\t3\nY decimals\t3\n"
                          "Units\tmm\n";
  WriteBytes(path, text);
  QVERIFY(p.form1.OpenJob(path));
  QVERIFY(Child<QAction>(p.form1, "MillimetresAction")->isChecked());
  QCOMPARE(p.form1.ProgramSettings().Unit, lw::LengthUnit::Millimetre);
  QVERIFY(!p.form1.Modified());
  QFile::remove(path);
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(&p.form1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(path), text);
  // Unchecked, the job is an inch job at the default settings again, its lengths turned back
  // (127 mm is a 5 in wheel, 25.4 mm a radius of 1 in): no setting row is saved.
  ToggleMillimetres(p);
  QVERIFY(!Child<QAction>(p.form1, "MillimetresAction")->isChecked());
  QVERIFY(p.form1.ProgramSettings().IsDefault());
  QVERIFY(p.form1.Modified());
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(&p.form1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(path), CircleJob("1").replace("\t4\n", "\t5\n"));
}

void ProgramSettingsTest::checkWindowSpeaksTheJobsUnit_data() {
  QTest::addColumn<bool>("metric");
  QTest::addColumn<QString>("wheel");
  QTest::addColumn<QString>("radius");
  QTest::addColumn<QString>("hollow");    // at 40 to 55 degrees; empty: a circle
  QTest::addColumn<QStringList>("said");  // in the report, the first at its start
  QTest::addColumn<QString>("caption");   // the deviation axis's
  QTest::addColumn<QString>("band");
  QTest::addColumn<QString>("json");  // a key of Copy JSON
  QTest::newRow("an inch circle") << false << "5"
                                  << "1.5" << QString()
                                  << QStringList{QStringLiteral("Within 0.0005 in: the program")}
                                  << "deviation (in)" << QStringLiteral("tolerance \u00b10.0005 in")
                                  << "\"tolerance_in\": ";
  QTest::newRow("a millimetre circle")
      << true << "127"
      << "38.1" << QString() << QStringList{QStringLiteral("Within 0.0127 mm: the program")}
      << "deviation (mm)" << QStringLiteral("tolerance \u00b10.0127 mm") << "\"tolerance_mm\": ";
  QTest::newRow("an inch hollow") << false << "5"
                                  << "1.5"
                                  << "1.2"
                                  << QStringList{QStringLiteral("Out of tolerance (0.0005 in)."),
                                                 QStringLiteral("wheel radius 2.500 in \u2014 "),
                                                 QStringLiteral("(4 to 6 in)")}
                                  << "deviation (in)" << QStringLiteral("tolerance \u00b10.0005 in")
                                  << "\"max_left_in\": ";
  QTest::newRow("a millimetre hollow")
      << true << "127"
      << "38.1"
      << "30.48"
      << QStringList{QStringLiteral("Out of tolerance (0.0127 mm)."),
                     QStringLiteral("wheel radius 63.500 mm \u2014 "),
                     QStringLiteral("(101.6 to 152.4 mm)")}
      << "deviation (mm)" << QStringLiteral("tolerance \u00b10.0127 mm") << "\"max_left_mm\": ";
}

// Generate, then the Check window by its button: its report, axis and key speak the job's unit,
// an inch job's as they always have.
void ProgramSettingsTest::checkWindowSpeaksTheJobsUnit() {
  QFETCH(bool, metric);
  QFETCH(QString, wheel);
  QFETCH(QString, radius);
  QFETCH(QString, hollow);
  QFETCH(QStringList, said);
  QFETCH(QString, caption);
  QFETCH(QString, band);
  QFETCH(QString, json);
  Program p;
  // Ticked first: the texts are then typed in millimetres (ticked after, it turns them).
  if (metric) ToggleMillimetres(p);
  p.FillJob(wheel, QStringLiteral("1"), radius);
  if (!hollow.isEmpty()) {
    for (const int angle : {40, 45, 50, 55}) p.Field(angle)->setText(hollow);
  }
  QCOMPARE(Child<QAction>(p.form1, "MillimetresAction")->isChecked(), metric);
  QString report;
  QString shownCaption;
  QString shownBand;
  QStringList figures;
  QString copied;
  AnswerModals(
      [&] { QTest::mouseClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::LeftButton); },
      [&](QWidget* modal) {
        if (modal != &p.resultForm) return;
        Child<ui::TButton>(p.resultForm, "CheckButton")->setFocus();
        AnswerModals(
            [&] {
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "CheckButton"), Qt::Key_Space);
            },
            [&](QWidget* shown) {
              auto* check = Child<ui::TCheckForm>(p.resultForm, "CheckForm");
              if (shown != check) return;
              report = Child<QPlainTextEdit>(*check, "ReportMemo")->toPlainText();
              shownCaption = Child<ui::TDeviationPlot>(*check, "DeviationPlot")->DeviationCaption();
              shownBand = Child<ui::TDeviationPlot>(*check, "DeviationPlot")->BandCaption();
              figures = Child<ui::TDeviationPlot>(*check, "DeviationPlot")->DeviationFigures();
              QTest::mouseClick(Child<QPushButton>(*check, "CopyJsonButton"), Qt::LeftButton);
              copied = QApplication::clipboard()->text();
            });
      });
  QVERIFY2(report.startsWith(said.front()), qPrintable(report));
  for (const QString& text : said) QVERIFY2(report.contains(text), qPrintable(text));
  QCOMPARE(shownCaption, caption);
  QCOMPARE(shownBand, band);
  QVERIFY2(copied.contains(json), qPrintable(copied));
  // The axis: the band's edges at the tolerance, zero between; nothing of the other unit.
  const QString tolerance =
      band.mid(band.indexOf(QChar(0x00b1)) + 1).section(QLatin1Char(' '), 0, 0);
  QCOMPARE(figures.size(), 5);
  QCOMPARE(figures[1], QStringLiteral("+") + tolerance);
  QCOMPARE(figures[2], QStringLiteral("0.0000"));
  QCOMPARE(figures[3], QStringLiteral("-") + tolerance);
  const QRegularExpression other(metric ? QStringLiteral("[0-9] in\\b")
                                        : QStringLiteral("[0-9] mm\\b"));
  QVERIFY2(!report.contains(other), qPrintable(report));
}

int RunProgramSettingsTest(int argc, char** argv) {
  ProgramSettingsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ProgramSettingsTest.moc"
