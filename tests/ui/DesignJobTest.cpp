// SPDX-License-Identifier: GPL-3.0-or-later
// Design jobs in the main window: a job file holding a radius table or a lift table opened through
// the File menu, its radius at the stations read-only under the line naming it, Generate writing
// the design's program, Save writing the design back, and Convert to Station Job after a question.
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <numbers>

#include "UiHarness.h"
#include "ui/Settings.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Program;
using uitest::ReadBytes;
using uitest::Station;
using uitest::Stations;
using uitest::WithModals;
using uitest::WriteBytes;

namespace {

constexpr double Pi = std::numbers::pi;

QString TestFolder() {
  return uitest::TestFolder("DesignJobTest");
}

// A design job file as the program writes one: wheel, factor, the settings, then the table.
QByteArray DesignJob(const QByteArray& settings, const QByteArray& table) {
  return "Wheel diameter\t4\nScale down factor\t1\n" + settings + table;
}

const QByteArray DefaultSettings =
    "Step\t1.5\nRotation word\tZ\nRotation decimals\t4\nY decimals\t4\n";

// A circle of radius 1 as a polygon with a corner every 2 degrees from 0.
QByteArray PolygonTable() {
  QByteArray text = "Radius table\nAngle\tRadius\n";
  for (int angle = 0; angle < 360; angle += 2) text += QByteArray::number(angle) + "\t1\n";
  return text;
}

// The polygon's radius at a station angle: 1 at a corner, cos(1 degree) at a chord's middle.
double PolygonRadius(int angle) {
  // Every odd station angle (25, 35, ...) is the middle of a chord.
  return angle % 2 == 0 ? 1 : std::cos(Pi / 180);
}

// A knife follower's lift table with a row every degree: the design's radius at each station is
// the base circle plus the lift there, the station angle being the table's (shift 0).
constexpr double KnifeBase = 0.75;
double KnifeLift(int angle) {
  return 0.1 * (1 - std::cos(angle * Pi / 180));
}
QByteArray KnifeTable() {
  QByteArray text = "Follower\tknife\nBase circle radius\t0.75\nShift\t0\nLift table\n";
  for (int angle = 0; angle < 360; ++angle) {
    text += QByteArray::number(angle) + '\t' + QByteArray::number(KnifeLift(angle), 'f', 9) + '\n';
  }
  return text;
}

// Opens `path` as a user does: Ctrl+O, the name typed into the file dialog; the modal windows
// seen, the message boxes closed by their OK button.
std::vector<uitest::SeenModal> OpenThroughTheMenu(Program& p, const QString& path) {
  ui::RememberFolder(QFileInfo(path).absolutePath());
  bool typed = false;
  std::vector<uitest::SeenModal> seen =
      AnswerModals([&] { QTest::keyClick(&p.form1, Qt::Key_O, Qt::ControlModifier); },
                   [&](QWidget* modal) {
                     auto* dialog = qobject_cast<QFileDialog*>(modal);
                     if (dialog == nullptr) return;
                     auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                     QVERIFY(name != nullptr && QTest::qWaitForWindowActive(dialog));
                     name->setFocus();
                     QTest::keyClicks(name, QFileInfo(path).fileName());
                     QTest::keyClick(name, Qt::Key_Return);
                     typed = true;
                   });
  if (!typed) QTest::qFail("the file dialog did not open", __FILE__, __LINE__);
  return seen;
}

QRect InContent(const QWidget* widget, const ui::TForm1& form) {
  return {widget->mapTo(Child<QScrollArea>(form, "ScrollBox")->widget(), QPoint(0, 0)),
          widget->size()};
}

// The lines the companion writes for the job file: the design's program by another road.
QStringList CompanionLines(const QString& path) {
  QProcess cli;
  cli.start(QString::fromStdString(lw::test::CliPath()), {path});
  if (!cli.waitForFinished(120000) || cli.exitCode() != 0) return {};
  QString out = QString::fromUtf8(cli.readAllStandardOutput());
  if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
  return out.split(QLatin1Char('\n'));
}

// Runs `action`; answers the question box that opens with the button whose text is `answer`.
QString AnswerQuestion(const std::function<void()>& action, const QString& answer) {
  QString asked;
  QTimer timer;
  timer.setInterval(2);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    asked = box->text();
    for (QAbstractButton* button : box->buttons()) {
      if (button->text().remove(QLatin1Char('&')) == answer) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
    box->reject();
  });
  timer.start();
  action();
  timer.stop();
  return asked;
}

}  // namespace

class DesignJobTest : public QObject {
  Q_OBJECT

 private slots:
  void opensADesignJobReadOnly_data();
  void opensADesignJobReadOnly();
  void generatesTheDesignAndSavesItBack();
  void generatesALiftDesignWithTheFollowersLift();
  void convertsToAStationJobAfterTheQuestion_data();
  void convertsToAStationJobAfterTheQuestion();
  void importsARadiusTable_data();
  void importsARadiusTable();
  void opensALiftDesignSayingWhatItsFollowerCannotFollow_data();
  void opensALiftDesignSayingWhatItsFollowerCannotFollow();
};

void DesignJobTest::opensADesignJobReadOnly_data() {
  QTest::addColumn<QByteArray>("table");
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("knife");
  QTest::newRow("radius table") << PolygonTable() << QStringLiteral("Design: radius table")
                                << false;
  QTest::newRow("lift table") << KnifeTable() << QStringLiteral("Design: lift table, knife")
                              << true;
}

void DesignJobTest::opensADesignJobReadOnly() {
  QFETCH(QByteArray, table);
  QFETCH(QString, line);
  QFETCH(bool, knife);
  const QString path = TestFolder() + QStringLiteral("design.lobe");
  WriteBytes(path, DesignJob(DefaultSettings, table));
  Program p;
  OpenThroughTheMenu(p, path);
  QVERIFY(p.form1.Design().has_value());
  QVERIFY(!p.form1.Modified());
  QCOMPARE(p.form1.windowTitle(), QStringLiteral("design.lobe \u2014 Marvok Lobewright"));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("4"));
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    const int angle = lw::StationTable::Angles()[k];
    const double expected = knife ? KnifeBase + KnifeLift(angle) : PolygonRadius(angle);
    ui::TLabeledEdit* field = Station(p.form1, k);
    QVERIFY2(std::fabs(field->text().toDouble() - expected) <= 0.0000015,
             qPrintable(QStringLiteral("%1 degrees: %2, not %3")
                            .arg(angle)
                            .arg(field->text())
                            .arg(expected, 0, 'f', 7)));
    QVERIFY(field->isReadOnly());
    // The fixed column stays where it always was.
    QCOMPARE(field->geometry(), QRect(80, 76 + 24 * static_cast<int>(k), 80, 21));
  }
  // A key typed into a design's field changes nothing.
  ui::TLabeledEdit* first = Station(p.form1, 0);
  const QString before = first->text();
  first->setFocus();
  QTest::keyClicks(first, QStringLiteral("9"));
  QCOMPARE(first->text(), before);
  QVERIFY(!p.form1.Modified());

  // The line naming the table: shown, whole, in free space above the first stations.
  const ui::TForm1& form = p.form1;
  QVERIFY(Child<QLabel>(form, "DesignLabel")->isVisible());
  QCOMPARE(Child<QLabel>(form, "DesignLabel")->text(), line);
  QVERIFY(Child<QLabel>(form, "DesignLabel")->fontMetrics().horizontalAdvance(line) <=
          Child<QLabel>(form, "DesignLabel")->width());
  const QRect at = InContent(Child<QLabel>(form, "DesignLabel"), form);
  QVERIFY(at.top() < InContent(Station(form, 1), form).top());
  Child<QScrollArea>(form, "ScrollBox")->verticalScrollBar()->setValue(0);
  QVERIFY(
      QRect(QPoint(0, 0), Child<QScrollArea>(form, "ScrollBox")->viewport()->size()).contains(at));
  for (const QObject* child : Child<QScrollArea>(form, "ScrollBox")->widget()->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget == nullptr || widget == Child<QLabel>(form, "DesignLabel") || widget->isHidden())
      continue;
    QVERIFY2(!InContent(widget, form).intersects(at), qPrintable(widget->objectName()));
  }
  QVERIFY(!Child<ui::TButton>(form, "LoadDistancesButton")->isEnabled());
  QVERIFY(Child<QAction>(form, "ConvertAction")->isEnabled());
}

void DesignJobTest::generatesTheDesignAndSavesItBack() {
  const QString path = TestFolder() + QStringLiteral("design.lobe");
  const QByteArray original = DesignJob(
      "Step\t0.5\nRotation word\tA\nRotation decimals\t5\nY decimals\t5\n", PolygonTable());
  WriteBytes(path, original);
  Program p;
  OpenThroughTheMenu(p, path);
  QVERIFY(p.form1.Design().has_value());
  QCOMPARE(p.form1.ProgramSettings().StepDegrees, 0.5);

  QString verdict;
  bool diagramDrawn = false;
  int barAtResults = 0;
  const auto seen = AnswerModals(
      [&] { QTest::mouseClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::LeftButton); },
      [&](QWidget* modal) {
        verdict = Child<QLabel>(p.resultForm, "CheckVerdictLabel")->text();
        barAtResults = Child<QProgressBar>(p.form1, "ProgressBar")->value();
        // The diagram is drawn as the window becomes active: the turned
        // design.
        QVERIFY(QTest::qWaitForWindowActive(modal));
        const QImage& canvas = p.resultForm.Canvas();
        for (int y = 0; y < canvas.height() && !diagramDrawn; ++y) {
          for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) == qRgb(0, 0, 0)) diagramDrawn = true;
          }
        }
      });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen.front().results);
  QVERIFY(diagramDrawn);
  // The design's program at the job's settings, as the companion writes it from the same file.
  const QStringList companion = CompanionLines(path);
  QVERIFY(companion.size() > 2);
  QCOMPARE(p.GrinderLines(), companion);
  QVERIFY2(companion.front().startsWith(QStringLiteral("A0.00000 Y")), qPrintable(companion[0]));
  // Full while the results show; empty again after Back.
  QCOMPARE(barAtResults, 360);
  QCOMPARE(Child<QProgressBar>(p.form1, "ProgressBar")->value(), 0);
  // Checked against the polygon itself: within the tolerance at the design's own points.
  QVERIFY2(verdict.contains(QStringLiteral("ithin 0.0005 in")), qPrintable(verdict));
  QVERIFY(Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled());

  // Saved unchanged: the same bytes. Changed and saved: reopens as it was left.
  WriteBytes(path, "overwritten meanwhile\n");
  p.form1.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&p.form1));
  QTest::keyClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(ReadBytes(path), original);
  Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->setFocus();
  Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->selectAll();
  QTest::keyClicks(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit"), QStringLiteral("5"));
  QVERIFY(p.form1.Modified());
  QTest::keyClick(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit"), Qt::Key_S,
                  Qt::ControlModifier);
  QVERIFY(!p.form1.Modified());
  const lw::DesignTexts design = *p.form1.Design();
  QStringList fields;
  for (const ui::TLabeledEdit* edit : Stations(p.form1)) fields << edit->text();
  Program again;
  QVERIFY(again.form1.OpenJob(path));
  QCOMPARE(Child<ui::TLabeledEdit>(again.form1, "WheelDiameterEdit")->text(), QStringLiteral("5"));
  QVERIFY(again.form1.Design() == design);
  QVERIFY(again.form1.ProgramSettings() == p.form1.ProgramSettings());
  QStringList reopened;
  for (const ui::TLabeledEdit* edit : Stations(again.form1)) reopened << edit->text();
  QCOMPARE(reopened, fields);
}

void DesignJobTest::generatesALiftDesignWithTheFollowersLift() {
  const QString path = TestFolder() + QStringLiteral("knife.lobe");
  WriteBytes(path, DesignJob(DefaultSettings, KnifeTable()));
  Program p;
  OpenThroughTheMenu(p, path);
  QVERIFY(p.form1.Design().has_value());
  QString verdict;
  bool followerShown = false;
  const auto seen = AnswerModals(
      [&] { QTest::mouseClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::LeftButton); },
      [&](QWidget*) {
        verdict = Child<QLabel>(p.resultForm, "CheckVerdictLabel")->toolTip();
        Child<ui::TCheckForm>(p.resultForm, "CheckForm")->show();
        followerShown = Child<ui::TFollowerPlot>(*Child<ui::TCheckForm>(p.resultForm, "CheckForm"),
                                                 "FollowerPlot")
                            ->isVisible();
        Child<ui::TCheckForm>(p.resultForm, "CheckForm")->close();
      });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen.front().results);
  QCOMPARE(p.GrinderLines(), CompanionLines(path));
  QVERIFY2(verdict.contains(QStringLiteral("lift error")), qPrintable(verdict));
  QVERIFY(followerShown);
}

void DesignJobTest::convertsToAStationJobAfterTheQuestion_data() {
  QTest::addColumn<QString>("answer");
  QTest::newRow("cancelled") << QStringLiteral("Cancel");
  QTest::newRow("converted") << QStringLiteral("Convert");
}

void DesignJobTest::convertsToAStationJobAfterTheQuestion() {
  QFETCH(QString, answer);
  const bool convert = answer == QStringLiteral("Convert");
  const QString path = TestFolder() + QStringLiteral("design.lobe");
  WriteBytes(path, DesignJob(DefaultSettings, PolygonTable()));
  Program p;
  QVERIFY(p.form1.OpenJob(path));
  QStringList fields;
  for (const ui::TLabeledEdit* edit : Stations(p.form1)) fields << edit->text();
  // Alt+P opens the Program menu, C its Convert entry.
  const QString asked = AnswerQuestion(
      [&] {
        p.form1.activateWindow();
        QTest::keyClick(&p.form1, Qt::Key_P, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY2(popup != nullptr, "Alt+P opened no menu");
        QTest::keyClick(popup, Qt::Key_C);
      },
      answer);
  QVERIFY2(asked.contains(QStringLiteral("station job")), qPrintable(asked));
  QCOMPARE(p.form1.Design().has_value(), !convert);
  QCOMPARE(Child<QLabel>(p.form1, "DesignLabel")->isVisible(), !convert);
  QCOMPARE(Child<QAction>(p.form1, "ConvertAction")->isEnabled(), !convert);
  QCOMPARE(Child<ui::TButton>(p.form1, "LoadDistancesButton")->isEnabled(), convert);
  QStringList after;
  for (const ui::TLabeledEdit* edit : Stations(p.form1)) after << edit->text();
  QCOMPARE(after, fields);  // the same 82 radii, as texts
  if (!convert) {
    QCOMPARE(p.form1.JobPath(), QFileInfo(path).absoluteFilePath());
    return;
  }
  // An ordinary station job, new and unsaved: its fields take typed text.
  QVERIFY(p.form1.JobPath().isEmpty());
  QVERIFY2(p.form1.windowTitle().startsWith(QStringLiteral("Untitled*")),
           qPrintable(p.form1.windowTitle()));
  ui::TLabeledEdit* field = p.Field(30);
  QVERIFY(!field->isReadOnly());
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("0.99"));
  QCOMPARE(field->text(), QStringLiteral("0.99"));
  const auto seen = AnswerModals(
      [&] { QTest::mouseClick(Child<ui::TButton>(p.form1, "ProcessButton"), Qt::LeftButton); });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen.front().results);
  QCOMPARE(p.GrinderLines().size() > 1, true);
}

void DesignJobTest::importsARadiusTable_data() {
  QTest::addColumn<QString>("answer");
  QTest::newRow("kept as the design") << QStringLiteral("Keep as Design");
  QTest::newRow("station radii") << QStringLiteral("Station Radii");
  QTest::newRow("cancelled") << QStringLiteral("Cancel");
}

void DesignJobTest::importsARadiusTable() {
  QFETCH(QString, answer);
  const QString path = TestFolder() + QStringLiteral("polygon.txt");
  WriteBytes(path, PolygonTable().mid(static_cast<qsizetype>(sizeof("Radius table"))));
  ui::RememberFolder(QFileInfo(path).absolutePath());
  Program p;
  p.FillJob(QStringLiteral("4"), QStringLiteral("1"), QString());
  QString asked;
  QString defaultButton;
  // Alt+F opens the File menu, T its Import Radius Table entry.
  WithModals(
      [&] {
        p.form1.activateWindow();
        QTest::keyClick(&p.form1, Qt::Key_F, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY2(popup != nullptr, "Alt+F opened no menu");
        QTest::keyClick(popup, Qt::Key_T);
      },
      [&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
          auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          QVERIFY(name != nullptr && QTest::qWaitForWindowActive(dialog));
          name->setFocus();
          QTest::keyClicks(name, QStringLiteral("polygon.txt"));
          QTest::keyClick(name, Qt::Key_Return);
          return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        asked = box->text();
        defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        for (QAbstractButton* button : box->buttons()) {
          if (button->text().remove(QLatin1Char('&')) == answer) {
            QTest::mouseClick(button, Qt::LeftButton);
          }
        }
      });
  QVERIFY2(asked.contains(QStringLiteral("polygon.txt")), qPrintable(asked));
  QCOMPARE(defaultButton, QStringLiteral("Keep as Design"));
  const bool design = answer == QStringLiteral("Keep as Design");
  const bool cancelled = answer == QStringLiteral("Cancel");
  QCOMPARE(p.form1.Design().has_value(), design);
  QCOMPARE(Child<QLabel>(p.form1, "DesignLabel")->isVisible(), design);
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    ui::TLabeledEdit* field = Station(p.form1, k);
    QCOMPARE(field->isReadOnly(), design);
    if (cancelled) {
      QVERIFY(field->text().isEmpty());
    } else {
      QVERIFY(std::fabs(field->text().toDouble() - PolygonRadius(lw::StationTable::Angles()[k])) <=
              0.0000005);
    }
  }
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->text(), QStringLiteral("4"));
}

// A roller too large for a pointed nose, kept as the design in either unit and opened from a
// window in inches: a box says what the roller cannot follow, in the job's unit, and the line
// naming the design gives its lengths in the job's unit until Program > Millimetres changes it.
void DesignJobTest::opensALiftDesignSayingWhatItsFollowerCannotFollow_data() {
  QTest::addColumn<double>("perInch");
  QTest::addColumn<QByteArray>("header");
  QTest::addColumn<QString>("unit");
  QTest::addColumn<QString>("other");
  QTest::newRow("inches") << 1.0 << QByteArray("Wheel diameter\t5\n") << QStringLiteral("in")
                          << QStringLiteral("mm");
  QTest::newRow("millimetres") << 25.4 << QByteArray("Wheel diameter\t127\nUnits\tmm\n")
                               << QStringLiteral("mm") << QStringLiteral("in");
}

void DesignJobTest::opensALiftDesignSayingWhatItsFollowerCannotFollow() {
  QFETCH(double, perInch);
  QFETCH(QByteArray, header);
  QFETCH(QString, unit);
  QFETCH(QString, other);
  QByteArray job =
      header + "Scale down factor\t1\nFollower\troller:" + QByteArray::number(0.3 * perInch) +
      "\nBase circle radius\t" + QByteArray::number(0.75 * perInch) + "\nShift\t0\nLift table\n";
  for (int a = 0; a < 360; ++a) {
    const double lift = std::max(0.0, 0.3 - 0.03 * std::abs(a - 180)) * perInch;
    job += QByteArray::number(a) + '\t' + QByteArray::number(lift, 'f', 6) + '\n';
  }
  const QString path = TestFolder() + QStringLiteral("spike.lobe");
  WriteBytes(path, job);
  Program p;
  QVERIFY(!Child<QAction>(p.form1, "MillimetresAction")->isChecked());
  std::vector<uitest::SeenModal> seen = OpenThroughTheMenu(p, path);
  std::erase_if(seen,
                [](const uitest::SeenModal& modal) { return modal.results; });  // the file dialog
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].title, QStringLiteral("Warning"));
  QVERIFY2(seen[0].text.startsWith(QStringLiteral(
               "'spike.lobe': The roller cannot follow the table at 171 to 189 degrees")),
           qPrintable(seen[0].text));
  QVERIFY2(seen[0].text.contains(QStringLiteral(" %1 short at 180 degrees").arg(unit)),
           qPrintable(seen[0].text));
  QVERIFY(p.form1.Design().has_value());
  QVERIFY(!p.form1.Modified());
  QCOMPARE(Child<QAction>(p.form1, "MillimetresAction")->isChecked(), unit == QStringLiteral("mm"));
  const QString radius = QStringLiteral("base circle radius %1 ").arg(0.75 * perInch);
  QVERIFY2(Child<QLabel>(p.form1, "DesignLabel")->toolTip().contains(radius + unit),
           qPrintable(Child<QLabel>(p.form1, "DesignLabel")->toolTip()));
  // The other unit turns the design's lengths by 25.4: the same cam, named in that unit.
  uitest::ToggleMillimetres(p);
  const QString turned =
      QStringLiteral("base circle radius %1 ")
          .arg(other == QStringLiteral("mm") ? QStringLiteral("19.05") : QStringLiteral("0.75"));
  QVERIFY2(Child<QLabel>(p.form1, "DesignLabel")->toolTip().contains(turned + other),
           qPrintable(Child<QLabel>(p.form1, "DesignLabel")->toolTip()));
}

int RunDesignJobTest(int argc, char** argv) {
  DesignJobTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DesignJobTest.moc"
