// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Undo and Redo as the user reaches them (the menu's keys), taking back whole steps of the
// job byte for byte; actions that replace the job asking about unsaved work before they begin.
#include <QAccessible>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <functional>

#include "UiHarness.h"
#include "ui/Settings.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Program;
using uitest::ReadBytes;
using uitest::Stations;
using uitest::WithModals;
using uitest::WriteBytes;

namespace {

// Drives the main window with real key presses and clicks, and takes the job's text before and
// after each action as the measure of what changed. Each test builds its own Program, puts a job
// in it, performs the action and compares Document().JobText() with the copy taken earlier.
// Actions that open a modal window run inside WithModals or AnswerModals, whose second argument
// deals with that window while the action is still waiting for it. The helpers below press menu
// letters, click message box buttons and fill in file dialogs for the tests.
QString TestFolder() {
  return uitest::TestFolder("EditTest");
}

// A circle of radius 1 given every 2 degrees: a table at other angles than the stations'.
QByteArray CircleTable() {
  // The loop gives 180 rows, 0 to 358, each with radius 1, so a station that lies between two rows
  // must also come out as 1.
  QByteArray text = "Angle\tRadius\n";
  for (int angle = 0; angle < 360; angle += 2) text += QByteArray::number(angle) + "\t1\n";
  return text;
}

// Alt+<menu> then <item>: a menu entry reached by its mnemonics.
void MenuKeys(Program& p, Qt::Key menu, Qt::Key item) {
  // Menu letters reach only an active window, so the window is activated and waited for before Alt
  // is pressed.
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(&p.form1, menu, Qt::AltModifier);
  // An open menu takes the keyboard, so the item's letter goes to the popup and not to the window.
  // Callers that expect a dialog wrap this call in WithModals.
  QWidget* popup = QApplication::activePopupWidget();
  QVERIFY2(popup != nullptr, "the menu did not open");
  QTest::keyClick(popup, item);
}

// Clicks the button of a message box whose text (without its mnemonic) is `text`.
void ClickButton(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons()) {
    // text() returns a copy, so removing the '&' leaves the button itself alone: "&Cancel" is
    // found as "Cancel".
    if (button->text().remove(QLatin1Char('&')) == text) {
      QTest::mouseClick(button, Qt::LeftButton);
      // Leaves before the QFAIL below, which is reached only when no button carried the text.
      return;
    }
  }
  QFAIL(qPrintable(QStringLiteral("no button %1 in '%2'").arg(text, box.text())));
}

// Answers a file dialog with `name` in its folder.
void ChooseFile(QWidget* modal, const QString& name) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  QVERIFY(dialog != nullptr);
  // This is the object name of the name field inside Qt's own file dialog; a native dialog would
  // have no such child.
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit != nullptr && QTest::qWaitForWindowActive(dialog));
  edit->setFocus();
  // The name carries no folder, so the dialog must already stand in the right one; the undo test
  // sees to that with RememberFolder.
  QTest::keyClicks(edit, name);
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the rows for
// the slot of the same name, which then runs once per row.
class EditTest : public QObject {
  Q_OBJECT

 private slots:
  void editMenuHasItsOwnLetterAndKeys();
  void undoTakesBackAWholeStep_data();
  void undoTakesBackAWholeStep();
  void replacingTheJobAsksFirst_data();
  void replacingTheJobAsksFirst();
  void pastedTableIsOfferedToTheImportBeforeAnyFieldChanges();
  void millimetresTurnTheJobAndWriteTheSameCam();
  void boxesListingsAndDiagramHaveNames();
};

// Compares the whole list of menu titles, so an added, renamed or moved menu fails here, as does a
// changed mnemonic letter. Undo must also start disabled in a fresh window.
void EditTest::editMenuHasItsOwnLetterAndKeys() {
  Program p;
  QStringList menus;
  for (QAction* action : Child<QMenuBar>(p.form1, "MenuBar")->actions()) menus << action->text();
  QCOMPARE(menus, QStringList({"&File", "&Edit", "&Program", "&Help"}));
  QCOMPARE(Child<QAction>(p.form1, "UndoAction")->shortcut(),
           QKeySequence(QStringLiteral("Ctrl+Z")));
  QCOMPARE(Child<QAction>(p.form1, "RedoAction")->shortcut(),
           QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  QVERIFY(!Child<QAction>(p.form1, "UndoAction")->isEnabled());  // nothing done yet
}

// The column holds the word that undoTakesBackAWholeStep branches on; the row name is only a
// label. A word it does not know would run the typing branch, which is the final else.
void EditTest::undoTakesBackAWholeStep_data() {
  QTest::addColumn<QString>("step");
  QTest::newRow("Load Distances") << QStringLiteral("load");
  QTest::newRow("Import Radius Table, kept as the design") << QStringLiteral("design");
  QTest::newRow("Import Radius Table, station radii") << QStringLiteral("radii");
  QTest::newRow("Program > Millimetres") << QStringLiteral("unit");
  QTest::newRow("typing in a field") << QStringLiteral("typing");
}

// Takes the job text before and after one action, then expects a single Ctrl+Z to give exactly the
// first text and a single Ctrl+Shift+Z exactly the second.
void EditTest::undoTakesBackAWholeStep() {
  QFETCH(QString, step);
  const QString folder = TestFolder();
  WriteBytes(folder + QStringLiteral("circle.txt"), CircleTable());
  // Makes the file dialog open in the test folder, so that typing "circle.txt" alone finds the
  // table.
  ui::RememberFolder(QFileInfo(folder + QStringLiteral("circle.txt")).absolutePath());
  const QString jobPath = folder + QStringLiteral("job.lobe");
  QByteArray job = "Wheel diameter\t5.5\nScale down factor\t1\n";
  // Every station starts at 0.9, a value none of the steps writes to station 30, so finding 0.9
  // there again after the undo means something.
  for (const int angle : lw::StationTable::Angles()) job += QByteArray::number(angle) + "\t0.9\n";
  WriteBytes(jobPath, job);
  Program p;
  // Opened from a file rather than filled in, so the job starts unmodified with a path and a title
  // that the undo can be checked against.
  QVERIFY(p.form1.OpenJob(jobPath));
  const std::string before = p.form1.Document().JobText();
  const QString title = p.form1.windowTitle();
  if (step == QStringLiteral("load")) {
    Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(QStringLiteral("30\t1.1\n40\t1.2"));
    AnswerModals([&] { Child<ui::TButton>(p.form1, "LoadDistancesButton")->click(); });
    QCOMPARE(p.Field(0)->text(), QString());  // the load emptied the other 80
  } else if (step == QStringLiteral("design") || step == QStringLiteral("radii")) {
    // Alt+F, T brings up both a file dialog and a message box. The handler tells them apart by
    // type, so it does not depend on which comes first.
    WithModals([&] { MenuKeys(p, Qt::Key_F, Qt::Key_T); },
               [&](QWidget* modal) {
                 if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                   ClickButton(*box, step == QStringLiteral("design")
                                         ? QStringLiteral("Keep as Design")
                                         : QStringLiteral("Station Radii"));
                 } else {
                   ChooseFile(modal, QStringLiteral("circle.txt"));
                 }
               });
    QCOMPARE(p.form1.Design().has_value(), step == QStringLiteral("design"));
    // Compared as a number, so the count of decimals the import writes does not matter.
    QCOMPARE(p.Field(30)->text().toDouble(), 1.0);
  } else if (step == QStringLiteral("unit")) {
    uitest::ToggleMillimetres(p);
    QVERIFY(p.form1.ProgramSettings().Unit == lw::LengthUnit::Millimetre);
  } else {
    ui::TLabeledEdit* field = p.Field(30);
    field->setFocus();
    // Without the selection the keys would be added to the 0.9 already there. The four characters
    // typed must later go with one undo.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1.25"));
    QCOMPARE(field->text(), QStringLiteral("1.25"));
  }
  const std::string after = p.form1.Document().JobText();
  // Guards the checks below: a step that changed nothing would make the undo look right without
  // doing anything.
  QVERIFY(after != before);
  QVERIFY(Child<QAction>(p.form1, "UndoAction")->isEnabled());
  // The keys reach Undo wherever the focus is, a field's own typing included.
  QWidget* focus = step == QStringLiteral("typing") ? static_cast<QWidget*>(p.Field(30))
                                                    : Child<ui::TButton>(p.form1, "ProcessButton");
  // The dialogs of some steps took the activation, and shortcuts work only in the active window.
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  focus->setFocus();
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(p.form1.Document().JobText(), before);
  // The document text was compared above; this checks that the field on screen followed it.
  QCOMPARE(p.Field(30)->text(), QStringLiteral("0.9"));
  QVERIFY(!p.form1.Design().has_value());
  // Undoing back to the opened state must also clear the modified mark, and the title goes back
  // with it.
  QVERIFY(!p.form1.Modified());
  QCOMPARE(p.form1.windowTitle(), title);
  QCOMPARE(p.form1.JobPath(), QFileInfo(jobPath).absoluteFilePath());
  // Redo must restore the same text byte for byte, and the job counts as changed again.
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(p.form1.Document().JobText(), after);
  QVERIFY(p.form1.Modified());
}

// Each row is a menu letter and an item letter, carried as int and cast back to Qt::Key when
// pressed.
void EditTest::replacingTheJobAsksFirst_data() {
  QTest::addColumn<int>("menu");
  QTest::addColumn<int>("item");
  QTest::newRow("File > Import Lift Table") << int{Qt::Key_F} << int{Qt::Key_I};
  QTest::newRow("File > Import Radius Table") << int{Qt::Key_F} << int{Qt::Key_T};
  QTest::newRow("File > New") << int{Qt::Key_F} << int{Qt::Key_N};
  QTest::newRow("File > Open") << int{Qt::Key_F} << int{Qt::Key_O};
}

void EditTest::replacingTheJobAsksFirst() {
  QFETCH(int, menu);
  QFETCH(int, item);
  Program p;
  // Filled in and never saved, so the job is modified and has no file; the question calls it
  // Untitled.
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0.9"));
  const std::string before = p.form1.Document().JobText();
  QStringList seen;
  // The first window is the question about the unsaved job; cancelled, nothing else opens.
  WithModals([&] { MenuKeys(p, static_cast<Qt::Key>(menu), static_cast<Qt::Key>(item)); },
             [&](QWidget* modal) {
               // Records each window's class, and a box's text as well. A second window after
               // Cancel would lengthen the list and fail the comparison.
               seen << modal->metaObject()->className();
               if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                 seen << box->text();
                 ClickButton(*box, QStringLiteral("Cancel"));
               } else {
                 // A window other than the question is closed so the run can go on; its class name
                 // stays in the list and fails the test.
                 modal->close();
               }
             });
  QCOMPARE(seen, QStringList({"QMessageBox", "The job Untitled has changed. Save the changes?"}));
  QCOMPARE(p.form1.Document().JobText(), before);
  QVERIFY(p.form1.Modified());
}

// Pastes a lift table where angle and distance pairs are expected and presses Load Distances. The
// program must ask about it first, and Cancel must leave the job as it was.
void EditTest::pastedTableIsOfferedToTheImportBeforeAnyFieldChanges() {
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0.9"));
  const std::string before = p.form1.Document().JobText();
  const QString lifts = QString::fromUtf8(
      ReadBytes(QString::fromStdString(lw::test::SourceDir() + "/examples/lift-roller.txt")));
  // An example file that could not be read would leave nothing to paste, so this fails early with
  // the real cause.
  QVERIFY(!lifts.isEmpty());
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(lifts);
  QString asked;
  QStringList fieldsWhenAsked;
  WithModals([&] { Child<ui::TButton>(p.form1, "LoadDistancesButton")->click(); },
             [&](QWidget* modal) {
               auto* box = qobject_cast<QMessageBox*>(modal);
               QVERIFY(box != nullptr);
               asked = box->text();
               // Read while the box is still open: a look after Cancel could not tell untouched
               // fields from fields changed and then put back.
               for (const ui::TLabeledEdit* edit : Stations(p.form1))
                 fieldsWhenAsked << edit->text();
               ClickButton(*box, QStringLiteral("Cancel"));
             });
  QVERIFY2(asked.contains(QStringLiteral("lift table")), qPrintable(asked));
  QCOMPARE(fieldsWhenAsked, QStringList(82, QStringLiteral("0.9")));
  QCOMPARE(p.form1.Document().JobText(), before);
}

// The Y of each line of a listing ("Z0.2000 Y-0.0012"), scaled.
QList<double> Heights(const QStringList& lines, double scale) {
  QList<double> heights;
  for (const QString& line : lines) {
    // The leading space is part of the match. In "Z0.2000 Y-0.0012" it is found at 7, so the
    // number starts at 9 and reaches the end of the line. Lines without a Y add no height.
    const qsizetype y = line.indexOf(QStringLiteral(" Y"));
    if (y >= 0) heights << line.mid(y + 2).toDouble() * scale;
  }
  return heights;
}

// Processes the same job in inches and in millimetres and compares the two listings height by
// height, then switches back and expects the inch job to the last character.
void EditTest::millimetresTurnTheJobAndWriteTheSameCam() {
  Program p;
  QVERIFY(p.form1.OpenJob(
      QString::fromStdString(lw::test::SourceDir() + "/examples/engine-lobe.lobe")));
  auto* wheel = Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit");
  const QString firstInches = p.Field(0)->text();
  QCOMPARE(wheel->text(), QStringLiteral("5.5"));
  QCOMPARE(firstInches, QStringLiteral("1.0375"));
  QStringList inchLines;
  // The handler runs while the results window is open, which is when the listing is read.
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) { inchLines = p.GrinderLines(); });
  const std::string inchJob = p.form1.Document().JobText();

  uitest::ToggleMillimetres(p);  // Alt+P M
  QVERIFY(Child<QAction>(p.form1, "MillimetresAction")->isChecked());
  // 5.5 x 25.4 = 139.7. The scale factor checked below is a ratio, not a length, so it stays 1.
  QCOMPARE(wheel->text(), QStringLiteral("139.7"));
  QCOMPARE(p.Field(0)->text(), QStringLiteral("26.3525"));  // 1.0375 x 25.4, every digit kept
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->text(), QStringLiteral("1"));
  QCOMPARE(wheel->EditLabel()->text(), QStringLiteral("Grinding Wheel Diameter (mm)"));
  QVERIFY(
      Child<QLabel>(p.form1, "DegreeInstructionLabel")->text().contains(QStringLiteral("(mm)")));
  // The label's text has changed with the unit; it must still end left of the field it names.
  QVERIFY(wheel->EditLabel()->geometry().right() < wheel->geometry().left());
  QStringList mmLines;
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                                 [&](QWidget*) { mmLines = p.GrinderLines(); });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen.front().results);  // not refused: the wheel is 139.7 mm
  // The same cam: each height in millimetres is the inch height x 25.4 within the decimals
  // printed (4 in inches, 3 in millimetres).
  const QList<double> inches = Heights(inchLines, 25.4);
  const QList<double> mm = Heights(mmLines, 1);
  QCOMPARE(mm.size(), inches.size());
  // Two empty lists would also be equal in size, and the loop would then compare nothing.
  QVERIFY(!mm.isEmpty());
  for (qsizetype i = 0; i < mm.size(); ++i) {
    // Half of the last printed decimal on each side: 0.0005 mm, and 0.00005 in x 25.4 = 0.00127
    // mm, about 0.00177 mm together. The 1e-9 covers rounding in the doubles.
    QVERIFY2(
        std::abs(mm[i] - inches[i]) <= 0.0005 + 0.00005 * 25.4 + 1e-9,
        qPrintable(QStringLiteral("line %1: %2 mm, %3 in").arg(i).arg(mmLines[i], inchLines[i])));
  }

  uitest::ToggleMillimetres(p);  // and back: exactly the inch job
  QCOMPARE(wheel->text(), QStringLiteral("5.5"));
  QCOMPARE(p.Field(0)->text(), firstInches);
  QCOMPARE(p.form1.Document().JobText(), inchJob);
  QCOMPARE(wheel->EditLabel()->text(), QStringLiteral("Grinding Wheel Diameter (Inches)"));
  QVERIFY(!p.form1.Modified());
  // Each switch was one step.
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  // One undo takes back only the second switch, so the job is in millimetres again; the two
  // switches do not cancel out in the history.
  QTest::keyClick(&p.form1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(wheel->text(), QStringLiteral("139.7"));
  QVERIFY(Child<QAction>(p.form1, "MillimetresAction")->isChecked());
}

// The names and roles a screen reader finds among the widgets of `window`.
QStringList NamedControls(const QWidget& window) {
  QStringList found;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // The null test comes first because a widget may have no accessible interface; widgets without
    // a name are left out.
    if (face == nullptr || face->text(QAccessible::Name).isEmpty()) continue;
    found << QStringLiteral("%1/%2").arg(face->text(QAccessible::Name)).arg(face->role());
  }
  return found;
}

void EditTest::boxesListingsAndDiagramHaveNames() {
  Program p;
  // The role as the same decimal text NamedControls puts after the slash, so the expected entries
  // can be joined from name and role.
  const QString editable = QString::number(QAccessible::EditableText);
  QVERIFY2(NamedControls(p.form1).contains(
               QStringLiteral("Copy tab delimited angle and distance/") + editable),
           qPrintable(NamedControls(p.form1).join(QLatin1Char(','))));
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  QStringList results;
  // The names are collected inside the handler, while the results window is on screen.
  AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
               [&](QWidget*) { results = NamedControls(p.resultForm); });
  for (const QString& name : {QStringLiteral("Grinder listing/") + editable,
                              QStringLiteral("Spreadsheet listing/") + editable}) {
    QVERIFY2(results.contains(name), qPrintable(results.join(QLatin1Char(','))));
  }
  // Matches the name with any role, but exactly once, so a diagram exposed twice fails too.
  QVERIFY2(results.filter(QStringLiteral("Cam diagram/")).size() == 1,
           qPrintable(results.join(QLatin1Char(','))));
}

// Hands the command line on to Qt Test; the result is 0 when every check passed.
int RunEditTest(int argc, char** argv) {
  EditTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "EditTest.moc"
