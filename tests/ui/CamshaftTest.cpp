// SPDX-License-Identifier: GPL-3.0-or-later
// A whole camshaft in its own window: File > Open Camshaft by its keys shows the shaft file's lobes
// with their jobs' verdicts and the shaft end-on with the noses at their index angles; Generate
// saves the companion's program; a refused shaft file is told by its row and opens no window; the
// window fits a small screen.
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <numbers>

#include "UiHarness.h"
#include "engine/NumberText.h"
#include "ui/CamshaftWindow.h"
#include "ui/Settings.h"

using uitest::Child;
using uitest::Companion;
using uitest::Program;
using uitest::ReadBytes;
using uitest::TypeIntoFileDialog;
using uitest::WithModals;
using uitest::WriteBytes;

namespace {

const QString Examples = QString::fromStdString(lw::test::SourceDir() + "/examples/");
const QString TwoLobes = Examples + QStringLiteral("two-lobe-shaft.txt");

// What File > Open Camshaft (Alt+F C) showed for the shaft file at `path`: every message box's
// text, and whether the camshaft window opened (handed to `onWindow` first).
struct Opened {
  QStringList Messages;
  bool WindowShown = false;
};

Opened OpenThroughTheMenu(Program& p, const QString& path,
                          const std::function<void(ui::TCamshaftWindow&)>& onWindow = {}) {
  ui::RememberFolder(QFileInfo(path).absolutePath());
  Opened seen;
  WithModals(
      [&] {
        p.form1.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.form1));
        QTest::keyClick(&p.form1, Qt::Key_F, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY2(popup != nullptr, "Alt+F opened no menu");
        QTest::keyClick(popup, Qt::Key_C);
      },
      [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          seen.Messages << box->text();
          return;
        }
        if (auto* window = dynamic_cast<ui::TCamshaftWindow*>(modal)) {
          seen.WindowShown = true;
          if (onWindow) onWindow(*window);
          return;
        }
        QVERIFY(TypeIntoFileDialog(modal, QFileInfo(path).fileName()));
      });
  return seen;
}

// The lobe rows of a shaft file as written: position, index, job.
QList<QStringList> ShaftRows(const QString& path) {
  QList<QStringList> rows;
  const QStringList lines = QString::fromUtf8(ReadBytes(path)).split(QLatin1Char('\n'));
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (!lines[i].trimmed().isEmpty()) rows << lines[i].split(QLatin1Char('\t'));
  }
  return rows;
}

// Whether the verdict shown for a lobe says what the companion's check of its job file found:
// within the tolerance it reports (to the listing's 4 decimals) when no point is out of tolerance
// or never ground, "Out of tolerance" otherwise.
bool VerdictIsTheCompanions(const QString& shown, const QString& job) {
  const QJsonObject check =
      QJsonDocument::fromJson(Companion({job, QStringLiteral("--check")}).toUtf8()).object();
  if (check.isEmpty()) return false;
  const bool within = check[QStringLiteral("out_of_tolerance")].toInt() == 0 &&
                      check[QStringLiteral("never_ground")].toInt() == 0;
  if (!within) return shown.startsWith(QStringLiteral("Out of tolerance"));
  const QString tolerance =
      QString::number(check[QStringLiteral("tolerance_in")].toDouble(), 'f', 4);
  return shown.startsWith(QStringLiteral("Within %1 in").arg(tolerance));
}

// The angle of `to` seen from `from` on the screen, degrees anticlockwise (y grows downwards).
double ScreenAngle(QPointF from, QPointF to) {
  return std::atan2(from.y() - to.y(), to.x() - from.x()) * 180 / std::numbers::pi;
}

}  // namespace

class CamshaftTest : public QObject {
  Q_OBJECT

 private slots:
  void altFCShowsTheLobesAndTheirNoses();
  void aLobeOutOfToleranceSaysSo();
  void generateWritesTheCompanionsProgram();
  void aCommaLocaleReadsCommasAndWritesFullStops();
  void refusedShaftOpensNoWindow_data();
  void refusedShaftOpensNoWindow();
  void windowFitsASmallScreen();
};

void CamshaftTest::altFCShowsTheLobesAndTheirNoses() {
  Program p;
  const std::string before = p.form1.Document().JobText();
  const QList<QStringList> rows = ShaftRows(TwoLobes);
  QCOMPARE(rows.size(), 2);
  const Opened seen = OpenThroughTheMenu(p, TwoLobes, [&](ui::TCamshaftWindow& w) {
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Marvok Lobewright Camshaft")));
    QTableWidget* table = w.LobeTable;
    QCOMPARE(table->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
      const auto cell = [&](int column) { return table->item(r, column)->text(); };
      QCOMPARE(cell(0), rows[r][0]);
      QCOMPARE(cell(1), rows[r][1]);
      QCOMPARE(cell(2), rows[r][2]);
      QVERIFY2(VerdictIsTheCompanions(cell(3), Examples + rows[r][2]), qPrintable(cell(3)));
    }
    // The drawing shows, and its nose lines stand the file's indices apart.
    ui::TShaftDrawing* drawing = w.Drawing;
    QVERIFY(drawing->isVisible());
    QVERIFY(drawing->width() > 0 && drawing->height() > 0);
    const double first = ScreenAngle(drawing->Centre(), drawing->NoseEnd(0));
    const double second = ScreenAngle(drawing->Centre(), drawing->NoseEnd(1));
    const double apart = std::fmod(second - first + 720, 360);
    QVERIFY2(std::fabs(apart - (rows[1][1].toDouble() - rows[0][1].toDouble())) < 0.01,
             qPrintable(QString::number(apart)));
    QVERIFY(std::fabs(apart - 110) < 0.01);
    // Each line is painted: the pixels two thirds out along it are not the background.
    const QImage image = drawing->grab().toImage();
    const QColor background = drawing->palette().base().color();
    for (std::size_t lobe = 0; lobe < 2; ++lobe) {
      const QPointF at = drawing->Centre() + (drawing->NoseEnd(lobe) - drawing->Centre()) * 2 / 3;
      const qreal dpr = image.devicePixelRatio();
      QVERIFY2(image.pixelColor((at * dpr).toPoint()) != background,
               qPrintable(QStringLiteral("lobe %1").arg(lobe + 1)));
    }
  });
  QVERIFY(seen.Messages.isEmpty());
  QVERIFY(seen.WindowShown);
  QCOMPARE(p.form1.Document().JobText(), before);
}

void CamshaftTest::aLobeOutOfToleranceSaysSo() {
  // The intake lobe ground at a 6-degree step leaves metal beyond the tolerance; the exhaust
  // lobe's own job stays within it. Each row shows its own job's verdict.
  const QString dir = uitest::TestFolder("CamshaftTest");
  QFile::remove(dir + QStringLiteral("exhaust.lobe"));
  QVERIFY(QFile::copy(Examples + QStringLiteral("exhaust-flat-tappet.lobe"),
                      dir + QStringLiteral("exhaust.lobe")));
  QString coarse = QString::fromUtf8(ReadBytes(Examples + QStringLiteral("intake-roller.lobe")));
  QVERIFY(coarse.contains(QStringLiteral("Step\t1.5\n")));
  coarse.replace(QStringLiteral("Step\t1.5\n"), QStringLiteral("Step\t6\n"));
  WriteBytes(dir + QStringLiteral("coarse.lobe"), coarse.toUtf8());
  const QString shaft = dir + QStringLiteral("coarse-shaft.txt");
  WriteBytes(shaft,
             "Position (in)\tIndex (deg)\tJob\n0.5\t0\texhaust.lobe\n1.5\t110\tcoarse.lobe\n"
             "2.5\t220\texhaust.lobe\n");
  Program p;
  const Opened seen = OpenThroughTheMenu(p, shaft, [&](ui::TCamshaftWindow& w) {
    QCOMPARE(w.LobeTable->rowCount(), 3);
    const QStringList jobs{QStringLiteral("exhaust.lobe"), QStringLiteral("coarse.lobe"),
                           QStringLiteral("exhaust.lobe")};
    for (int r = 0; r < 3; ++r) {
      const QString shown = w.LobeTable->item(r, 3)->text();
      QVERIFY2(VerdictIsTheCompanions(shown, dir + jobs[r]), qPrintable(shown));
    }
    QVERIFY(w.LobeTable->item(1, 3)->text().startsWith(QStringLiteral("Out of tolerance")));
  });
  QVERIFY(seen.Messages.isEmpty());
  QVERIFY(seen.WindowShown);
}

void CamshaftTest::generateWritesTheCompanionsProgram() {
  const QString dir = uitest::TestFolder("CamshaftTest");
  const QString saved = dir + QStringLiteral("shaft.ngc");
  Program p;
  const Opened seen = OpenThroughTheMenu(p, TwoLobes, [&](ui::TCamshaftWindow& w) {
    WithModals([&] { QTest::mouseClick(w.GenerateButton, Qt::LeftButton); },
               [&](QWidget* modal) { QVERIFY(TypeIntoFileDialog(modal, saved)); });
  });
  QVERIFY(seen.WindowShown);
  QVERIFY(seen.Messages.isEmpty());
  const QByteArray expected = Companion({QStringLiteral("--camshaft"), TwoLobes}).toUtf8();
  QVERIFY(!expected.isEmpty());
  QCOMPARE(ReadBytes(saved), expected);
}

void CamshaftTest::aCommaLocaleReadsCommasAndWritesFullStops() {
  // The example shaft and its jobs written with decimal commas, as a comma locale writes them.
  const QString dir = uitest::TestFolder("CamshaftTest") + QStringLiteral("comma/");
  QVERIFY(QDir().mkpath(dir));
  for (const QString& name :
       {QStringLiteral("exhaust-flat-tappet.lobe"), QStringLiteral("intake-roller.lobe")}) {
    QByteArray text = ReadBytes(Examples + name);
    QVERIFY(!text.isEmpty());
    WriteBytes(dir + name, text.replace('.', ','));
  }
  QByteArray shaft = ReadBytes(TwoLobes);
  shaft.replace("0.5\t", "0,5\t").replace("1.5\t", "1,5\t");
  WriteBytes(dir + QStringLiteral("shaft.txt"), shaft);
  const QString saved = dir + QStringLiteral("comma.ngc");
  lw::SetDecimalSeparator(',');
  Program p;
  QStringList positions;
  const Opened seen =
      OpenThroughTheMenu(p, dir + QStringLiteral("shaft.txt"), [&](ui::TCamshaftWindow& w) {
        for (int r = 0; r < w.LobeTable->rowCount(); ++r)
          positions << w.LobeTable->item(r, 0)->text();
        WithModals([&] { QTest::mouseClick(w.GenerateButton, Qt::LeftButton); },
                   [&](QWidget* modal) { QVERIFY(TypeIntoFileDialog(modal, saved)); });
      });
  lw::SetDecimalSeparator('.');
  QVERIFY2(seen.Messages.isEmpty(), qPrintable(seen.Messages.join(QLatin1Char('\n'))));
  QCOMPARE(positions, QStringList({QStringLiteral("0,5"), QStringLiteral("1,5")}));
  // The program reads in any locale: the one the companion writes for the full-stop files.
  QCOMPARE(ReadBytes(saved), Companion({QStringLiteral("--camshaft"), TwoLobes}).toUtf8());
}

void CamshaftTest::refusedShaftOpensNoWindow_data() {
  QTest::addColumn<QString>("row3");
  QTest::addColumn<QString>("said");  // besides the row
  QTest::newRow("index not a number")
      << QStringLiteral("1.5\tten\tintake-roller.lobe") << QStringLiteral("index");
  QTest::newRow("index a full turn")
      << QStringLiteral("1.5\t360\tintake-roller.lobe") << QStringLiteral("360");
  QTest::newRow("two lobes at one place")
      << QStringLiteral("0.5\t110\tintake-roller.lobe") << QStringLiteral("position");
  QTest::newRow("missing job") << QStringLiteral("1.5\t110\tno-such.lobe")
                               << QStringLiteral("no-such.lobe");
}

void CamshaftTest::refusedShaftOpensNoWindow() {
  QFETCH(QString, row3);
  QFETCH(QString, said);
  const QString dir = uitest::TestFolder("CamshaftTest");
  for (const char* job : {"exhaust-flat-tappet.lobe", "intake-roller.lobe"}) {
    QFile::remove(dir + QLatin1String(job));
    QVERIFY(QFile::copy(Examples + QLatin1String(job), dir + QLatin1String(job)));
  }
  const QString shaft = dir + QStringLiteral("bad-shaft.txt");
  const QByteArray text =
      "Position (in)\tIndex (deg)\tJob\n0.5\t0\texhaust-flat-tappet.lobe\n" + row3.toUtf8() + "\n";
  WriteBytes(shaft, text);
  Program p;
  const std::string before = p.form1.Document().JobText();
  const Opened seen = OpenThroughTheMenu(p, shaft);
  QVERIFY(!seen.WindowShown);
  QCOMPARE(seen.Messages.size(), 1);
  QVERIFY2(seen.Messages[0].contains(QStringLiteral("Row 3")), qPrintable(seen.Messages[0]));
  QVERIFY2(seen.Messages[0].contains(said, Qt::CaseInsensitive), qPrintable(seen.Messages[0]));
  QCOMPARE(p.form1.Document().JobText(), before);
  QCOMPARE(ReadBytes(shaft), text);
}

void CamshaftTest::windowFitsASmallScreen() {
  // 1024x600 at a scale of 1.25, a panel above.
  const QRect usable(0, 27, 819, 453);
  Program p;
  const Opened seen = OpenThroughTheMenu(p, TwoLobes, [&](ui::TCamshaftWindow& w) {
    w.PlaceOn(usable);
    QVERIFY2(usable.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                .arg(w.frameGeometry().width())
                                                                .arg(w.frameGeometry().height())
                                                                .arg(w.frameGeometry().left())
                                                                .arg(w.frameGeometry().top())));
    for (QWidget* button :
         {static_cast<QWidget*>(w.GenerateButton), static_cast<QWidget*>(w.CloseButton)}) {
      QVERIFY(button->isVisible());
      QVERIFY(w.rect().contains(QRect(button->mapTo(&w, QPoint(0, 0)), button->size())));
    }
    QVERIFY(w.Drawing->width() > 0 && w.Drawing->height() > 0);
  });
  QVERIFY(seen.WindowShown);
}

int RunCamshaftTest(int argc, char** argv) {
  CamshaftTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "CamshaftTest.moc"
