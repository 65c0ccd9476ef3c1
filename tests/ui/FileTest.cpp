// SPDX-License-Identifier: GPL-3.0-or-later
// Jobs and programs as files, through the real menus, keys and file dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "UiHarness.h"
#include "engine/NumberText.h"
#include "jobfile/JobFile.h"
#include "ui/LiftTableDialog.h"
#include "ui/ProgramOptionsBox.h"
#include "ui/Settings.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::PlainProgram;
using uitest::Program;
using uitest::ReadBytes;
using uitest::Stations;
using uitest::TestFolder;
using uitest::TypeIntoFileDialog;
using uitest::WriteBytes;

namespace {

// Runs jobs and grinder programs out to disk and back through menus, shortcuts, drops and dialogs,
// then compares the bytes written and the state of the window. File tests work on copies in a test
// folder, so the examples stay as they are. Saving a program nests two AnswerModals calls: the
// outer one handles the results window that Process opens, the inner one the dialog that window's
// save button opens. Folders, feeds and program options are remembered beyond one Program, so
// tests that depend on them set them first.
const QString Examples = QString::fromStdString(lw::test::SourceDir() + "/examples/");

// Wheel diameter, scale factor, then the stations in order, as shown on screen. Comparing two such
// lists shows whether any field changed, down to a trailing zero.
QStringList FieldTexts(const ui::TForm1& form) {
  QStringList texts{Child<ui::TLabeledEdit>(form, "WheelDiameterEdit")->text(),
                    Child<ui::TLabeledEdit>(form, "ScaleDownFactorEdit")->text()};
  for (const ui::TLabeledEdit* edit : Stations(form)) texts << edit->text();
  return texts;
}

// Files may grow to `bytes` at most while it lives; a write beyond fails (as on a full disk).
class FileSizeLimit {
 public:
  // Lowers only the soft limit, which a process may raise again up to the hard one. SIGXFSZ is
  // ignored before the limit is set, because its default action ends the process; ignored, the
  // write returns an error instead.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit saved by the constructor. The limit holds for the whole process, so an
  // object should live only as long as the write it is meant to stop.
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  // Not copyable: a copy's destructor would lift the limit while the first object still needs it.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace

// Private slots run in the order declared here, whatever the order of their definitions below.
// Each _data slot supplies the rows for the slot of the same name.
class FileTest : public QObject {
  Q_OBJECT

 private slots:
  void openTypeSaveThroughKeysAndDialogs();
  void unsavedChangesOnClose_data();
  void unsavedChangesOnClose();
  void refusedFileChangesNothing_data();
  void refusedFileChangesNothing();
  void failedSaveLeavesTheOldFileWhole();
  void newJobAsksFirstAndEmptiesTheFields();
  void droppedJobFileOpens();
  void savesTheProgramAndTheSpreadsheetListing();
  void saveGcodeStartsBesideTheJobAndSaysWhere_data();
  void saveGcodeStartsBesideTheJobAndSaysWhere();
  void saveGcodeSaysWhichOptionsCarryOver_data();
  void saveGcodeSaysWhichOptionsCarryOver();
  void importsALiftTable_data();
  void importsALiftTable();
  void savesATimedProgramInPasses();
  void refusesAProgramOptionBeyondItsBounds_data();
  void refusesAProgramOptionBeyondItsBounds();
  void savesAProgramWithAFullStopInACommaLocale();
};

// Follows one job through open, edit, Save, Save As and the recent list, checking the title and
// the file at each stage. The stages build on each other: the recent list is checked with the two
// paths the earlier ones produced.
void FileTest::openTypeSaveThroughKeysAndDialogs() {
  const QString dir = TestFolder("FileTest");
  const QString path = dir + QStringLiteral("lobe.lobe");
  QVERIFY(QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), path));
  Program p;
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("Marvok Lobewright"));
  ui::RememberFolder(dir);  // the dialog opens where the last file was, as a user's would
  const auto opened =
      AnswerModals([&] { QTest::keyClick(&p.form1, Qt::Key_O, Qt::ControlModifier); },
                   [&](QWidget* modal) { QVERIFY(TypeIntoFileDialog(modal, "lobe.lobe")); });
  // Only the file dialog appeared, so the file was opened without an error box.
  QCOMPARE(opened.size(), std::size_t{1});
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("5.5"));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->text(), QStringLiteral("1"));
  QCOMPARE(p.Field(0)->text(), QStringLiteral("1.0375"));
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("lobe.lobe \u2014 Marvok Lobewright"));
  QVERIFY(!p.form1.Modified());

  p.Field(30)->setFocus();
  // Selected first so the typing replaces the old value. The title must gain its star from typing
  // alone, before anything is saved.
  p.Field(30)->selectAll();
  QTest::keyClicks(p.Field(30), QStringLiteral("0.9000"));
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("lobe.lobe* \u2014 Marvok Lobewright"));
  // The shortcut is sent to the field being edited, not to the window. The job already has a path,
  // so no dialog may open.
  QVERIFY(
      AnswerModals([&] { QTest::keyClick(p.Field(30), Qt::Key_S, Qt::ControlModifier); }).empty());
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("lobe.lobe \u2014 Marvok Lobewright"));
  const QByteArray saved = ReadBytes(path);
  QVERIFY(saved.startsWith("Wheel diameter\t5.5\nScale down factor\t1\n0\t1.0375\n"));
  // The text is saved as typed, with its trailing zeros, not as a number printed afresh.
  QVERIFY(saved.contains("\n30\t0.9000\n"));
  QVERIFY(saved.endsWith("\n358\t1.0368\n"));

  // Save As through its dialog, then the recent jobs know both.
  const QString copy = dir + QStringLiteral("copy");
  AnswerModals(
      [&] { QTest::keyClick(&p.form1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
      [&](QWidget* modal) { QVERIFY(TypeIntoFileDialog(modal, copy)); });
  // Nothing changed between the two saves, so both files must hold the same bytes.
  QCOMPARE(ReadBytes(copy + QStringLiteral(".lobe")), saved);
  QCOMPARE(p.form1.JobPath(), copy + QStringLiteral(".lobe"));
  // At least two and not exactly two, since jobs opened elsewhere may be in the list as well.
  QCOMPARE(Child<QMenu>(p.form1, "RecentMenu")->actions().size() >= 2, true);
  // The newest job stands first, so entry 0 is the copy and entry 1, triggered below, the file
  // opened at the start.
  QCOMPARE(Child<QMenu>(p.form1, "RecentMenu")->actions().front()->text(),
           copy + QStringLiteral(".lobe"));

  // A recent job opens from its menu entry; one that is gone leaves the list with a box.
  Child<QMenu>(p.form1, "RecentMenu")->actions().at(1)->trigger();
  QCOMPARE(p.form1.JobPath(), path);
  // Removed only after the first job is open again, so the missing file is a list entry and not
  // the current job.
  QVERIFY(QFile::remove(copy + QStringLiteral(".lobe")));
  QAction* stale = nullptr;
  // Looked up by its text, because opening the other job may have changed the order of the list.
  for (QAction* action : Child<QMenu>(p.form1, "RecentMenu")->actions()) {
    if (action->text() == copy + QStringLiteral(".lobe")) stale = action;
  }
  QVERIFY(stale != nullptr);
  const auto gone = AnswerModals([&] { stale->trigger(); });
  QCOMPARE(gone.size(), std::size_t{1});
  // Runs the deferred deletes now. An action dropped with deleteLater would otherwise still be
  // among the menu's actions when the loop below looks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const QAction* action : Child<QMenu>(p.form1, "RecentMenu")->actions()) {
    QVERIFY(action->text() != copy + QStringLiteral(".lobe"));
  }
  // The failed opening must leave the current job in place.
  QCOMPARE(p.form1.JobPath(), path);
}

// The answer is a StandardButton carried as int. Save closes and writes, Discard closes without
// writing, Cancel does neither.
void FileTest::unsavedChangesOnClose_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<bool>("saves");
  QTest::newRow("Save") << static_cast<int>(QMessageBox::Save) << true << true;
  QTest::newRow("Discard") << static_cast<int>(QMessageBox::Discard) << true << false;
  QTest::newRow("Cancel") << static_cast<int>(QMessageBox::Cancel) << false << false;
}

// Changes a job, presses Ctrl+Q and answers the question with the row's button, then checks the
// window and the file separately.
void FileTest::unsavedChangesOnClose() {
  QFETCH(int, answer);
  QFETCH(bool, closes);
  QFETCH(bool, saves);
  const QString path = TestFolder("FileTest") + QStringLiteral("job.lobe");
  QVERIFY(QFile::copy(Examples + QStringLiteral("circle-radius-1.lobe"), path));
  const QByteArray before = ReadBytes(path);
  Program p;
  QVERIFY(p.form1.OpenJob(path));
  p.Field(90)->setFocus();
  // Typed without selecting first, so the 5 joins the 1 already in the field.
  QTest::keyClicks(p.Field(90), QStringLiteral("5"));  // "15"
  QString question;
  QTimer hand;
  // The key press that closes the window waits in the question's own event loop. The timer keeps
  // firing in that loop and clicks the answer from there.
  hand.setInterval(2);
  QObject::connect(&hand, &QTimer::timeout, [&] {
    // The cast also gives null when no modal window is open, so early ticks do nothing.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      question = box->text();
      box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
    }
  });
  hand.start();
  QTest::keyClick(&p.form1, Qt::Key_Q, Qt::ControlModifier);
  hand.stop();
  QCOMPARE(question, QStringLiteral("The job job.lobe has changed. Save the changes?"));
  QCOMPARE(p.form1.isVisible(), !closes);
  // The file may differ from its old bytes only where the answer was Save.
  QCOMPARE(ReadBytes(path) != before, saves);
  if (saves) QVERIFY(ReadBytes(path).contains("\n90\t15\n"));
  // The field keeps the typed value after each of the three answers, also when the window has
  // closed.
  QCOMPARE(p.Field(90)->text(), QStringLiteral("15"));
}

// Each row is something that cannot be opened as a job and a part of the message expected for it.
// The first has headings but no angle row.
void FileTest::refusedFileChangesNothing_data() {
  QTest::addColumn<QByteArray>("bytes");  // empty: the path is a folder
  QTest::addColumn<QString>("reason");
  QTest::newRow("no station row") << QByteArray("Wheel diameter\t5\nAngle\tDistance\n")
                                  << "holds no station row";
  // In UTF-8 the byte E9 starts a three-byte character, and a line feed cannot continue it, so the
  // text is invalid.
  QTest::newRow("not text") << QByteArray("0\t1\n2\t\xE9\n") << "is not UTF-8 or UTF-16 text";
  QTest::newRow("a folder") << QByteArray() << "Is a directory";
}

// Opens the bad path over a job already filled in. One error box must give the reason, and the
// fields and title must stay as they were.
void FileTest::refusedFileChangesNothing() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  const QString dir = TestFolder("FileTest");
  QString path = dir + QStringLiteral("bad.lobe");
  if (bytes.isEmpty()) {
    // The folder itself becomes the path, so opening fails in the file system before there is any
    // content to judge.
    path = dir;
  } else {
    WriteBytes(path, bytes);
  }
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0.75"));
  const QStringList before = FieldTexts(p.form1);
  const QString title = p.form1.windowTitle();
  // OpenJob must report the refusal in its return value as well as in the box.
  const auto seen = AnswerModals([&] { QVERIFY(!p.form1.OpenJob(path)); });
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].title, QStringLiteral("Error"));
  QVERIFY2(seen[0].text.contains(reason), qPrintable(seen[0].text));
  QCOMPARE(FieldTexts(p.form1), before);
  QCOMPARE(p.form1.windowTitle(), title);
}

// Saves a changed job while the file size limit makes the write fail. The old file must survive
// byte for byte, and the job must still count as unsaved so the user can try again.
void FileTest::failedSaveLeavesTheOldFileWhole() {
  const QString path = TestFolder("FileTest") + QStringLiteral("job.lobe");
  QVERIFY(QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), path));
  const QByteArray before = ReadBytes(path);
  Program p;
  QVERIFY(p.form1.OpenJob(path));
  p.Field(30)->setText(QStringLiteral("0.95"));
  // Declared outside the block so the limit is gone before the checks run; a test log written to a
  // file would come under the same limit.
  std::vector<uitest::SeenModal> seen;
  {
    const FileSizeLimit full(256);  // the job file is over 1 KB
    seen = AnswerModals([&] { QTest::keyClick(&p.form1, Qt::Key_S, Qt::ControlModifier); });
  }
  QCOMPARE(seen.size(), std::size_t{1});
  // The message has to name the file that could not be written.
  QVERIFY2(seen[0].text.startsWith(QStringLiteral("The job could not be saved to '") + path),
           qPrintable(seen[0].text));
  QCOMPARE(ReadBytes(path), before);
  QVERIFY(p.form1.Modified());
  QVERIFY(p.form1.windowTitle().startsWith(QStringLiteral("job.lobe*")));
  // The job file must be the only file listed in the folder, so no partly written temporary file
  // is left beside it.
  QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
}

// Ctrl+N on a filled job first asks about the changes; once they are discarded, each field is
// empty and the title no longer names a job.
void FileTest::newJobAsksFirstAndEmptiesTheFields() {
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  const auto seen =
      AnswerModals([&] { QTest::keyClick(&p.form1, Qt::Key_N, Qt::ControlModifier); });
  QCOMPARE(seen.size(), std::size_t{1});  // the question, answered Discard
  for (const QString& text : FieldTexts(p.form1)) QCOMPARE(text, QString());
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("Marvok Lobewright"));
}

// Sends the drag and drop events straight to the window, so no real mouse drag is needed. The
// dropped file must open just as if chosen in the dialog.
void FileTest::droppedJobFileOpens() {
  const QString path = TestFolder("FileTest") + QStringLiteral("dropped.lobe");
  QVERIFY(QFile::copy(Examples + QStringLiteral("lobe-drawn-at-4x.lobe"), path));
  Program p;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&p.form1, &enter);
  // Qt delivers a drop only to a widget that accepted the drag on entry, so this acceptance is
  // checked as well as the drop.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&p.form1, &drop);
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("6"));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->text(), QStringLiteral("4"));
  // The field shows the figure as drawn, 3.2800, and not the 0.82 that dividing by the scale
  // factor 4 would give.
  QCOMPARE(p.Field(0)->text(), QStringLiteral("3.2800"));
  QCOMPARE(p.form1.JobPath(), path);
}

// Edits the listing by hand in the results window, saves it as a program and saves the spreadsheet
// listing beside it. Both files are compared with the text that was on screen.
void FileTest::savesTheProgramAndTheSpreadsheetListing() {
  const QString dir = TestFolder("FileTest");
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  QString edited;
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* modal) {
        // Other modal windows belong to the inner calls, so this handler leaves them alone.
        if (modal != &p.resultForm) return;
        // The user's edit stays in what is saved: a last Y word made finer.
        auto* memo = Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo");
        // Ctrl+End puts the cursor after the last Y word, so the typed 5 becomes one more decimal
        // of it.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("5"));
        edited = memo->toPlainText();
        // A second AnswerModals inside the handler, because the save windows open while the
        // results window is itself still waiting for its answer.
        const auto asked = AnswerModals(
            [&] {
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "SaveGcodeButton"), Qt::Key_Space);
            },
            [&](QWidget* dialog) {
              dialog->findChild<QCheckBox*>(QStringLiteral("Rs274Check"))->setChecked(true);
              auto* feed = dialog->findChild<QLineEdit*>(QStringLiteral("FeedEdit"));
              // The field may hold a remembered feed, which the typing has to replace.
              feed->selectAll();
              QTest::keyClicks(feed, QStringLiteral("12.5"));
              QVERIFY(TypeIntoFileDialog(dialog, dir + QStringLiteral("cam")));
            });
        // An edited listing is saved only once the user has said so.
        QVERIFY(!asked.empty() && asked.front().text.contains(QStringLiteral("edited by hand")));
        AnswerModals(
            [&] {
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "SaveSpreadsheetButton"),
                              Qt::Key_Space);
            },
            [&](QWidget* dialog) {
              QVERIFY(TypeIntoFileDialog(dialog, dir + QStringLiteral("cam")));
            });
      });
  // Makes sure the edit really arrived; otherwise the comparison below would hold for an unedited
  // listing too.
  QVERIFY(edited.endsWith(QStringLiteral("5")));
  // Typed as "cam" and found as cam.ngc, so the dialog adds the extension. The expected bytes are
  // built from the edited lines and the feed typed.
  QCOMPARE(ReadBytes(dir + QStringLiteral("cam.ngc")),
           PlainProgram(edited.split(QLatin1Char('\n')), QStringLiteral("12.5"), false));
  // The file is the memo's text in UTF-8 with one line feed after the last line.
  QCOMPARE(ReadBytes(dir + QStringLiteral("cam.tsv")),
           (Child<ui::TMemo>(p.resultForm, "ExcelOutputMemo")->toPlainText() + QLatin1Char('\n'))
               .toUtf8());
  QCOMPARE(ui::LastFeed(), QStringLiteral("12.5"));
}

// The first row also has an earlier folder remembered, which shows that the job's own folder wins
// when it can be written to.
void FileTest::saveGcodeStartsBesideTheJobAndSaysWhere_data() {
  QTest::addColumn<bool>("jobWritable");  // the job's folder
  QTest::addColumn<bool>("savedBefore");  // a program saved to another folder before
  QTest::newRow("beside the job") << true << true;
  QTest::newRow("read-only job folder, the last folder saved to") << false << true;
  QTest::newRow("read-only job folder, nothing saved yet: home") << false << false;
}

// Saves a program under a bare name and checks where the dialog started, where the file landed,
// what the window said and which folder is remembered.
void FileTest::saveGcodeStartsBesideTheJobAndSaysWhere() {
  QFETCH(bool, jobWritable);
  QFETCH(bool, savedBefore);
  // Permission bits do not stop root from writing, so the read-only rows would prove nothing
  // there.
  if (!jobWritable && geteuid() == 0) QSKIP("every folder is writable to root");
  const QString dir = TestFolder("FileTest");
  const QString jobFolder = dir + QStringLiteral("job/");
  const QString lastFolder = dir + QStringLiteral("last/");
  QDir().mkpath(jobFolder);
  QDir().mkpath(lastFolder);
  QVERIFY(QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"),
                      jobFolder + QStringLiteral("engine-lobe.lobe")));
  if (!jobWritable) {
    // Read and execute allow the job to be opened but no file to be created. This has to follow
    // the copy above, which needs to write.
    QFile::setPermissions(jobFolder, QFile::ReadOwner | QFile::ExeOwner);
  }
  // Set in each row, so a folder remembered from an earlier save cannot decide the result.
  ui::RememberProgramFolder(savedBefore ? lastFolder : QString());
  Program p;
  QVERIFY(p.form1.OpenJob(jobFolder + QStringLiteral("engine-lobe.lobe")));
  QString startedIn;
  QString said;
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* modal) {
        if (modal != &p.resultForm) return;
        AnswerModals(
            [&] {
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "SaveGcodeButton"), Qt::Key_Space);
            },
            [&](QWidget* dialog) {
              auto* files = qobject_cast<QFileDialog*>(dialog);
              QVERIFY(files != nullptr);
              // Read before the name is typed, while the dialog still stands where the program put
              // it.
              startedIn = files->directory().absolutePath();
              files->findChild<QCheckBox*>(QStringLiteral("Rs274Check"))->setChecked(false);
              // The name alone: the program lands in the folder the dialog started in.
              QVERIFY(TypeIntoFileDialog(dialog, QStringLiteral("cam")));
            });
        // Read once the inner call has returned, so the save is done while the results window is
        // still open.
        said = Child<QLabel>(p.resultForm, "SavedLabel")->text();
      });
  // Gives the write permission back ahead of the checks, so a failing check cannot leave a folder
  // behind that is hard to remove.
  QFile::setPermissions(jobFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString expected =
      jobWritable ? jobFolder : (savedBefore ? lastFolder : QDir::homePath() + QLatin1Char('/'));
  // absolutePath() has no trailing slash, while the expected folders do.
  QCOMPARE(startedIn + QLatin1Char('/'), expected);
  QVERIFY(QFile::exists(expected + QStringLiteral("cam.ngc")));
  QCOMPARE(said, QStringLiteral("Saved the grinder listing to cam.ngc"));
  QCOMPARE(ui::LastProgramFolder() + QLatin1Char('/'), expected);
}

// Options equal to the defaults need no remark; one that differs, here two roughing turns, must be
// pointed out.
void FileTest::saveGcodeSaysWhichOptionsCarryOver_data() {
  QTest::addColumn<QString>("roughPasses");  // remembered from the last program saved
  QTest::addColumn<bool>("said");
  QTest::newRow("the defaults") << QStringLiteral("0") << false;
  QTest::newRow("two roughing turns from the last job") << QStringLiteral("2") << true;
}

// Stores options as if from an earlier save, opens the Save G-code dialog and reads its label and
// the roughing field. The dialog is then rejected, as only its opening state matters.
void FileTest::saveGcodeSaysWhichOptionsCarryOver() {
  QFETCH(QString, roughPasses);
  QFETCH(bool, said);
  ui::ProgramOptionTexts last;
  last.RoughPasses = roughPasses;
  ui::RememberProgramOptions(last);
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  bool shown = false;
  QString shownPasses;
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* modal) {
        if (modal != &p.resultForm) return;
        AnswerModals(
            [&] {
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "SaveGcodeButton"), Qt::Key_Space);
            },
            [&](QWidget* dialog) {
              const auto* label = dialog->findChild<QLabel*>(QStringLiteral("CarriedOverLabel"));
              // A label that exists but is hidden counts as not shown, so the dialog may create it
              // in either case.
              shown = label != nullptr && label->isVisible() &&
                      label->text().contains(QStringLiteral("carry over"));
              shownPasses =
                  dialog->findChild<QLineEdit*>(QStringLiteral("RoughPassesEdit"))->text();
              qobject_cast<QDialog*>(dialog)->reject();
            });
      });
  QCOMPARE(shown, said);
  // The field must hold the remembered value in both rows, whether or not the label speaks of it.
  QCOMPARE(shownPasses, roughPasses);
}

// Cancel needs only one row, because the choice between design and stations has no effect once the
// dialog is refused.
void FileTest::importsALiftTable_data() {
  QTest::addColumn<bool>("accept");
  QTest::addColumn<bool>("design");  // kept as the design, the default; else the 82 radii
  QTest::newRow("OK, stations") << true << false;
  QTest::newRow("OK, design") << true << true;
  QTest::newRow("Cancel") << false << false;
}

// Fills in the lift table dialog by keyboard, waits for its calculation and ends it with the row's
// answer. The job must then hold the design, the station radii or its old values.
void FileTest::importsALiftTable() {
  QFETCH(bool, accept);
  QFETCH(bool, design);
  Program p;
  p.FillJob(QStringLiteral("5.5"), QStringLiteral("1"), QStringLiteral("0.8"));
  QAction* import = nullptr;
  // Found by its full text across the menus, so the test does not depend on which menu holds it.
  for (QAction* menu : Child<QMenuBar>(p.form1, "MenuBar")->actions()) {
    for (QAction* action : menu->menu()->actions()) {
      if (action->text() == QStringLiteral("&Import Lift Table...")) import = action;
    }
  }
  QVERIFY(import != nullptr);
  QString warnings;
  bool okEnabled = false;
  AnswerModals(
      [&] { import->trigger(); },
      [&](QWidget* modal) {
        auto* dialog = dynamic_cast<ui::TLiftTableDialog*>(modal);
        if (dialog == nullptr) QFAIL("the lift table dialog did not open");
        // With nothing filled in there is nothing to import, so OK must start disabled.
        QVERIFY(!Child<QDialogButtonBox>(*dialog, "Buttons")
                     ->button(QDialogButtonBox::Ok)
                     ->isEnabled());
        QTest::keyClicks(Child<QLineEdit>(*dialog, "FileEdit"),
                         Examples + QStringLiteral("lift-roller.txt"));
        QTest::keyClicks(Child<QLineEdit>(*dialog, "BaseEdit"), QStringLiteral("0.75"));
        Child<QComboBox>(*dialog, "FollowerCombo")->setFocus();
        // One step down from the first entry selects the roller, which needs the radius typed
        // next.
        QTest::keyClick(Child<QComboBox>(*dialog, "FollowerCombo"), Qt::Key_Down);  // roller
        QTest::keyClicks(Child<QLineEdit>(*dialog, "RollerEdit"), QStringLiteral("0.35"));
        Child<QLineEdit>(*dialog, "ShiftEdit")->selectAll();
        QTest::keyClicks(Child<QLineEdit>(*dialog, "ShiftEdit"), QStringLiteral("285"));
        // The dialog is busy for a while after the input changes. This keeps events running until
        // it has finished, for 20 seconds at most, because the warnings and the OK button are read
        // below.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Busy(), 20000);
        QVERIFY(Child<QRadioButton>(*dialog, "DesignRadio")->isVisible() &&
                Child<QRadioButton>(*dialog, "DesignRadio")->isChecked());
        if (!design) {  // a click on its round button
          auto* stations = Child<QRadioButton>(*dialog, "StationsRadio");
          // Half the height in from the left edge is the middle of the round button; the centre of
          // the whole widget might miss the clickable part.
          QTest::mouseClick(stations, Qt::LeftButton, {},
                            QPoint(stations->height() / 2, stations->height() / 2));
          QVERIFY(stations->isChecked());
        }
        QCOMPARE(Child<QRadioButton>(*dialog, "StationsRadio")->isChecked(), !design);
        // Read after the choice between design and stations, since the text depends on it.
        warnings = Child<QPlainTextEdit>(*dialog, "WarningsMemo")->toPlainText();
        QPushButton* ok = Child<QDialogButtonBox>(*dialog, "Buttons")->button(QDialogButtonBox::Ok);
        // Noted before the click, which ends the dialog.
        okEnabled = ok->isEnabled();
        QTest::mouseClick(
            accept ? ok
                   : Child<QDialogButtonBox>(*dialog, "Buttons")->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
      });
  QVERIFY(okEnabled);
  // How far the 82-station outline strays is said only while the stations are chosen: a design
  // grinds the enveloped surface itself.
  QCOMPARE(warnings.startsWith(QStringLiteral("Between stations the 82-station outline strays")),
           !design);
  // The import brings only the cam's shape, so the wheel and the scale factor must stay as filled
  // in.
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("5.5"));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->text(), QStringLiteral("1"));
  QCOMPARE(p.form1.Design().has_value(), accept && design);
  // While a design is kept the station fields only display it, so they cannot be typed in.
  QCOMPARE(p.Field(30)->isReadOnly(), accept && design);
  if (accept && design) {
    // The table itself, with its follower, kept; the fields show the envelope at the stations,
    // within the 0.000001 in both conversions are exact to of the stations' own figures.
    const lw::DesignTexts& kept = *p.form1.Design();
    // The inputs are kept as the texts typed, follower with its radius included, not as computed
    // numbers.
    QCOMPARE(kept.Kind, lw::DesignKind::LiftTable);
    QCOMPARE(kept.Follower, std::string("roller:0.35"));
    QCOMPARE(kept.Base, std::string("0.75"));
    QCOMPARE(kept.Shift, std::string("285"));
    QCOMPARE(kept.Lines.size(), std::size_t{361});
    QVERIFY(std::fabs(p.Field(0)->text().toDouble() - 0.999995) <= 0.0000025);
    QVERIFY(std::fabs(p.Field(180)->text().toDouble() - 0.75) <= 0.0000025);
    QVERIFY(Child<QLabel>(p.form1, "DesignLabel")->isVisible());
    // The imported design is a new job without a file, so it has no path and counts as unsaved.
    QVERIFY(p.form1.JobPath().isEmpty() && p.form1.Modified());
    return;
  }
  // Station radii are written with six decimals and can be compared as text; after Cancel the 0.8
  // filled in at the start is still there.
  QCOMPARE(p.Field(0)->text(), accept ? QStringLiteral("0.999995") : QStringLiteral("0.8"));
  QCOMPARE(p.Field(180)->text(), accept ? QStringLiteral("0.750000") : QStringLiteral("0.8"));
}

#include "FileTest.moc"

// Most rows go just past one limit, such as 86401 against 86400, and give the full message
// expected. Where a field needs another one first, such as a turn time of 45, that one is typed
// with a valid value so only the field under test is wrong.
void FileTest::refusesAProgramOptionBeyondItsBounds_data() {
  QTest::addColumn<int>("timing");
  QTest::addColumn<QString>("feed");
  // Names and values alternate in one flat list. It is empty for the feed row, where the feed
  // alone is out of range.
  QTest::addColumn<QStringList>("typed");  // a field's name, then what is typed into it
  QTest::addColumn<QString>("message");
  // The shared ending of the messages for limits that may be left empty.
  const QString none = QStringLiteral(", or empty for none.");
  QTest::newRow("feed") << 0 << QStringLiteral("0") << QStringList{}
                        << QStringLiteral(
                               "The feed must be a number from 0.001 to 10000 in a "
                               "minute in the program.");
  QTest::newRow("turn time") << 1 << QStringLiteral("10")
                             << QStringList{QStringLiteral("TurnSecondsEdit"),
                                            QStringLiteral("86401")}
                             << QStringLiteral(
                                    "The turn time must be a number from 0.1 to 86400, in "
                                    "seconds.");
  QTest::newRow("surface speed")
      << 2 << QStringLiteral("10")
      << QStringList{QStringLiteral("SurfaceSpeedEdit"), QStringLiteral("100001")}
      << QStringLiteral(
             "The surface speed must be a number above 0 and at most 100000, in in/min.");
  QTest::newRow("roughing turns")
      << 0 << QStringLiteral("10")
      << QStringList{QStringLiteral("RoughPassesEdit"), QStringLiteral("1.5")}
      << QStringLiteral("The roughing turns must be a whole number from 0 to 1000.");
  // The two roughing turns come first, so the stock is in use when it is judged.
  QTest::newRow("stock") << 0 << QStringLiteral("10")
                         << QStringList{QStringLiteral("RoughPassesEdit"), QStringLiteral("2"),
                                        QStringLiteral("StockEdit"), QStringLiteral("1.5")}
                         << QStringLiteral(
                                "The stock must be a number from 0.000001 to 1, in inches.");
  QTest::newRow("spark-out turns")
      << 0 << QStringLiteral("10")
      << QStringList{QStringLiteral("SparkOutEdit"), QStringLiteral("1001")}
      << QStringLiteral("The spark-out turns must be a whole number from 0 to 1000.");
  QTest::newRow("rotation speed")
      << 1 << QStringLiteral("10")
      << QStringList{QStringLiteral("TurnSecondsEdit"), QStringLiteral("45"),
                     QStringLiteral("MaxRotationSpeedEdit"), QStringLiteral("0")}
      << QStringLiteral("The largest rotation speed must be a number above 0 and at most 360000") +
             none;
  QTest::newRow("Y acceleration")
      << 1 << QStringLiteral("10")
      << QStringList{QStringLiteral("TurnSecondsEdit"), QStringLiteral("45"),
                     QStringLiteral("MaxYAccelerationEdit"), QStringLiteral("1000.5")}
      << QStringLiteral("The largest Y acceleration must be a number above 0 and at most 1000") +
             none;
}

// Each field of the Save G-code dialog's options, beyond the bounds the companion holds too,
// names itself and its range under the fields.
void FileTest::refusesAProgramOptionBeyondItsBounds() {
  QFETCH(int, timing);
  QFETCH(QString, feed);
  QFETCH(QStringList, typed);
  QFETCH(QString, message);
  // The options box is built on its own, with a two-line listing and a function that returns the
  // row's feed. That function holds a reference to feed, which is declared earlier and so outlives
  // the box.
  ui::ProgramOptionsBox box(
      {"Z0.0000 Y0.0000", "Z0.1000 Y0.0100"}, {}, [&feed] { return feed; }, nullptr);
  // The timing is chosen before anything is typed, so the fields are judged under the mode they
  // belong to.
  box.TimingCombo->setCurrentIndex(timing);
  // Steps through the list two at a time; the bound k + 1 keeps an unpaired last entry, or an
  // empty list, from being read past its end.
  for (qsizetype k = 0; k + 1 < typed.size(); k += 2) {
    auto* edit = box.findChild<QLineEdit*>(typed[k]);
    QVERIFY2(edit != nullptr, qPrintable(typed[k]));
    QTest::keyClicks(edit, typed[k + 1]);
  }
  QCOMPARE(box.FiguresLabel->text(), message);
}

// Fills in the options of a timed program with roughing, finish and spark-out turns. It checks the
// messages and figures shown on the way, the program written and the options remembered.
void FileTest::savesATimedProgramInPasses() {
  const QString dir = TestFolder("FileTest");
  // Starts from the default options, so nothing kept from an earlier save gets into the figures.
  ui::RememberProgramOptions({});
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  QString figures;
  QString refused;
  // Starts as true, the wrong answer, so the check fails if the handler never runs.
  bool boxEnabledUnwrapped = true;
  QString clearanceRefused;
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* modal) {
        if (modal != &p.resultForm) return;
        AnswerModals(
            [&] {
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "SaveGcodeButton"), Qt::Key_Space);
            },
            [&](QWidget* dialog) {
              auto* box = dialog->findChild<QGroupBox*>(QStringLiteral("ProgramOptionsBox"));
              QVERIFY(box != nullptr);
              auto* wrap = dialog->findChild<QCheckBox*>(QStringLiteral("Rs274Check"));
              // Switched off and on again: the options apply only to a wrapped program, so their
              // box must be disabled in between.
              wrap->setChecked(false);
              boxEnabledUnwrapped = box->isEnabled();
              wrap->setChecked(true);
              auto* timing = box->findChild<QComboBox*>(QStringLiteral("TimingCombo"));
              timing->setFocus();
              QTest::keyClick(timing, Qt::Key_Down);  // a turn's time
              // Replaces a field's text by typing, as a user would, so the label follows each
              // change. It looks only inside the options box, which is why the feed, a field of
              // the dialog, is typed separately.
              auto type = [box](const char* name, const QString& text) {
                auto* edit = box->findChild<QLineEdit*>(QString::fromLatin1(name));
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, text);
              };
              auto* label = box->findChild<QLabel*>(QStringLiteral("FiguresLabel"));
              auto* feed = dialog->findChild<QLineEdit*>(QStringLiteral("FeedEdit"));
              feed->setFocus();
              feed->selectAll();
              QTest::keyClicks(feed, QStringLiteral("8"));
              // Not a number, so the label must show the refusal at once; it is read before the
              // field is put right.
              type("TurnSecondsEdit", QStringLiteral("4x"));
              refused = label->text();
              type("TurnSecondsEdit", QStringLiteral("45"));
              type("RoughPassesEdit", QStringLiteral("2"));
              type("StockEdit", QStringLiteral("0.004"));
              type("SparkOutEdit", QStringLiteral("1"));
              // This limit sets the pace: 45 s a turn would need 480 degrees a minute, but at 400
              // a turn takes 360 / 400 = 0.9 minutes, which is 54 s.
              type("MaxRotationSpeedEdit", QStringLiteral("400"));
              // Zero lies just outside the allowed range, which must be above 0; 0.25 then
              // replaces it.
              type("ClearanceEdit", QStringLiteral("0"));
              clearanceRefused = label->text();
              type("ClearanceEdit", QStringLiteral("0.25"));
              // Taken last, when each field holds a valid value and the label shows times in place
              // of a refusal.
              figures = label->text();
              QVERIFY(TypeIntoFileDialog(dialog, dir + QStringLiteral("timed")));
            });
      });
  QVERIFY(!boxEnabledUnwrapped);
  QCOMPARE(refused,
           QStringLiteral("The turn time must be a number from 0.1 to 86400, in seconds."));
  QCOMPARE(clearanceRefused,
           QStringLiteral("The clearance must be a number above 0 and at most 10, in inches, or "
                          "empty for 0.1 in (2.5 mm in a millimetre job)."));
  // 400 degrees a minute is slower than 45 s a turn: the turn takes 54 s.
  QVERIFY2(figures.startsWith(QStringLiteral("One turn: 54.000 s; rotation up to 400.0 deg/min")),
           qPrintable(figures));
  // Beside it the whole program: two rough passes, the finish and a spark-out turn take four
  // turns of 54 s at least, the infeeds and the lift on top.
  const qsizetype whole = figures.indexOf(QStringLiteral("The whole program, every pass: "));
  // The position must be above 0, since the text about one turn comes first; -1 would mean the
  // total is missing.
  QVERIFY2(whole > 0, qPrintable(figures));
  // The searched phrase is 31 characters long, its final space included, so this takes the number
  // up to the next space.
  const double cycle = figures.mid(whole + 31).section(QLatin1Char(' '), 0, 0).toDouble();
  // Four turns of 54 s are 216 s, so the total has to lie from 216 to just under 276 s.
  QVERIFY2(cycle >= 4 * 54.0 && cycle < 4 * 54.0 + 60, qPrintable(figures));
  const QString program = QString::fromUtf8(ReadBytes(dir + QStringLiteral("timed.ngc")));
  QVERIFY2(program.startsWith(
               QStringLiteral("(one turn: 54.000 s, inverse time G93, constant work speed)\n")),
           qPrintable(program.left(300)));
  QVERIFY(program.contains(QStringLiteral("\no100 call [#<offset>] [#<turn>] [#<start>]\n")));
  // The roughing count is written as a whole number and the stock with six decimals, so the 0.004
  // typed appears as 0.004000.
  QVERIFY(program.contains(QStringLiteral("\n#<rough> = 2\n#<stock> = 0.004000\n")));
  // Each turn's infeed and the end at the feed typed.
  QVERIFY(program.contains(QStringLiteral("\nG94 G1 Z[0.0000+#<along>] Y[")));
  // Y alone lifted to the clearance typed first and last.
  QVERIFY2(program.contains(
               QStringLiteral("\nG20 G90 G94\nG64 P0.00005 Q0.00005\nG0 Y0.2500\n#<start> = ")),
           qPrintable(program.left(600)));
  // The program ends by going back to the plain feed per minute, lifting Y to the clearance and
  // stopping with M2.
  QVERIFY2(program.endsWith(QStringLiteral("G94 F8\nG0 Y0.2500\nM2\n")),
           qPrintable(program.right(60)));
  // The options are remembered as typed, and the timing as its place in the list: one step down is
  // 1.
  const ui::ProgramOptionTexts remembered = ui::LastProgramOptions();
  QCOMPARE(remembered.Timing, 1);
  QCOMPARE(remembered.TurnSeconds, QStringLiteral("45"));
  QCOMPARE(remembered.MaxRotationSpeed, QStringLiteral("400"));
  QCOMPARE(remembered.Clearance, QStringLiteral("0.25"));
  ui::RememberProgramOptions({});  // the next save starts from the plain program again
}

// Passes the command line through to Qt Test and returns its result, 0 when nothing failed.
int RunFileTest(int argc, char** argv) {
  FileTest test;
  return QTest::qExec(&test, argc, argv);
}

// In a decimal-comma locale the window shows the listing with commas, and the program it saves
// for a controller holds full stops, the feed typed with a comma among them.
void FileTest::savesAProgramWithAFullStopInACommaLocale() {
  const QString dir = TestFolder("FileTest");
  ui::RememberProgramOptions({});
  // The separator is shared by the whole process, so it is set before the window is built and put
  // back once the save is done.
  lw::SetDecimalSeparator(',');
  Program p;
  p.FillJob(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1"));
  QString shown;
  AnswerModals(
      [&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
      [&](QWidget* modal) {
        if (modal != &p.resultForm) return;
        // The listing as displayed, commas included; the expected file is worked out from this
        // text.
        shown = Child<ui::TMemo>(p.resultForm, "GrinderOutputMemo")->toPlainText();
        AnswerModals(
            [&] {
              QTest::keyClick(Child<ui::TButton>(p.resultForm, "SaveGcodeButton"), Qt::Key_Space);
            },
            [&](QWidget* dialog) {
              dialog->findChild<QCheckBox*>(QStringLiteral("Rs274Check"))->setChecked(true);
              auto* feed = dialog->findChild<QLineEdit*>(QStringLiteral("FeedEdit"));
              feed->selectAll();
              // The feed uses the comma as well, so the program has to convert the typed number
              // and not just the listing.
              QTest::keyClicks(feed, QStringLiteral("12,5"));
              QVERIFY(TypeIntoFileDialog(dialog, dir + QStringLiteral("comma")));
            });
      });
  // Restored ahead of the checks below, because a failing check leaves the function and later
  // tests would then run with commas.
  lw::SetDecimalSeparator('.');
  QVERIFY2(shown.startsWith(QStringLiteral("Z0,0000 Y")), qPrintable(shown.left(40)));
  QString pointed = shown;
  // Turns the displayed text into what the controller must get: "Z0,0000" becomes "Z0.0000", and
  // the feed is expected as 12.5.
  pointed.replace(QLatin1Char(','), QLatin1Char('.'));
  QCOMPARE(ReadBytes(dir + QStringLiteral("comma.ngc")),
           PlainProgram(pointed.split(QLatin1Char('\n')), QStringLiteral("12.5"), false));
}
