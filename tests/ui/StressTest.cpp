// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile jobs through the real windows: each ends in a result or a clear message, and the
// program keeps working.
#include <QClipboard>
#include <QTest>

#include <malloc.h>

#include <functional>

#include "UiHarness.h"

using uitest::AnswerModals;
using uitest::Child;
using uitest::Program;

// Drives the Process button and the paste box with extreme input and checks how the program
// answers. Each test builds its own Program, so no window state passes between tests, while the
// job cases deliberately share one to show that it survives them in turn. A click on Process
// blocks while a modal window is open, so AnswerModals records and closes that window from a timer
// and the click then returns. The remaining tests cover bulk pasted text, the 999-character limit
// and the memory held after a sweep.
class StressTest : public QObject {
  Q_OBJECT

 private slots:
  void hostileJobsEndInAResultOrAMessage();
  void severalMegabytesOfPastedRows();
  void fieldsStopAtTheirLengthLimit();
  void oneHugePastedLineLoads();
  void largestJobGivesBackItsSweep();
};

void StressTest::hostileJobsEndInAResultOrAMessage() {
  struct Case {
    const char* name;
    std::function<void(Program&)> setup;
    QString message;  // empty: the results window opens
  };
  const Case cases[] = {
      {"field of 100,000 characters",
       [](Program& p) { p.Field(90)->setText("0." + QString(99998, '5')); },
       {}},
      {"field of 100,000 digits, cut to 999, beyond the double range",
       [](Program& p) { p.Field(90)->setText(QString(100000, '9')); }, "Floating point overflow."},
      {"distance 1e6", [](Program& p) { p.Field(90)->setText("1e6"); },
       "The cam outline would have "},
      {"distance 1e308", [](Program& p) { p.Field(90)->setText("1e308"); },
       "The cam outline would have "},
      {"factor 1e-300",
       [](Program& p) {
         // With distances of 1 the quotient is 1e300, which still fits a double, so the point
         // count refuses the job rather than the overflow check.
         Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->setText("1e-300");
       },
       "The cam outline would have too many points to count"},
      {"factor 1e-300 on distances of 1e-300",
       [](Program& p) {
         // Distances as small as the factor bring the quotients back to 1, and to 2 at station 90,
         // so the same tiny factor now gives a result.
         p.FillJob("5", "1e-300", "1e-300");
         p.Field(90)->setText("2e-300");
       },
       {}},
      {"factor 1e400",
       [](Program& p) {
         Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->setText("1e400");
       },
       "Floating point overflow."},
      {"distance 1e300, factor 1e-10",
       [](Program& p) {
         Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->setText("1e-10");
         // 1e300 / 1e-10 is 1e310, past the largest double of about 1.8e308.
         p.Field(30)->setText("1e300");
       },
       "Floating point overflow."},
  };
  Program p;
  for (const Case& c : cases) {
    // Refills the wheel, the factor and all 82 stations, so one case's extremes can't leak into
    // the next.
    p.FillJob("5", "1", "1");
    c.setup(p);
    const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
    QVERIFY2(seen.size() == 1, c.name);
    if (c.message.isEmpty()) {
      QVERIFY2(seen[0].results, c.name);
      // Splitting an empty memo still yields one empty string, so two lines are the least that
      // prove output was written.
      QVERIFY2(p.GrinderLines().size() >= 2, c.name);
    } else {
      // A results window is recorded with empty text, so it fails here too when a message was due.
      QVERIFY2(seen[0].text.startsWith(c.message), qPrintable(seen[0].text));
    }
    // And the program goes on: a sound job right after.
    p.FillJob("5", "1", "1");
    const auto next = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
    QVERIFY2(next.size() == 1 && next[0].results, c.name);
    QVERIFY2(Child<ui::TButton>(p.form1, "ProcessButton")->isEnabled(), c.name);
  }
}

void StressTest::severalMegabytesOfPastedRows() {
  Program p;
  QString pasted;
  for (int i = 0; i < 250000; ++i) {
    // Angles repeat every 82 rows, and the distance depends on the same remainder, so repeated
    // rows for a station always agree.
    const int angle = lw::StationTable::Angles()[static_cast<std::size_t>(i % 82)];
    pasted +=
        QStringLiteral("%1\t%2                       \n").arg(angle).arg(1.0 + (i % 82) * 1e-3);
  }
  QVERIFY(pasted.size() > 6'000'000);
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setPlainText(pasted);
  Child<ui::TButton>(p.form1, "LoadDistancesButton")->click();
  // FillJob would overwrite the distances just loaded, so only the other two fields are set.
  Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->setText("5");
  Child<ui::TLabeledEdit>(p.form1, "ScaleDownFactorEdit")->setText("1");
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen[0].results);
}

void StressTest::fieldsStopAtTheirLengthLimit() {
  Program p;
  ui::TLabeledEdit* field = p.Field(30);
  field->setText(QString(998, '1'));
  field->setFocus();
  // Typing must append: after 998 characters the 2 fits as the 999th, and the 3 and 4 are dropped.
  field->end(false);
  QTest::keyClicks(field, QStringLiteral("234"));
  QCOMPARE(field->text(), QString(998, '1') + QLatin1Char('2'));
  QCOMPARE(Child<ui::TLabeledEdit>(p.form1, "WheelDiameterEdit")->maxLength(), 999);
}

void StressTest::oneHugePastedLineLoads() {
  Program p;
  const QString line = QStringLiteral("30\t") + QString(5 << 20, QLatin1Char('7'));
  QApplication::clipboard()->setText(line);
  Child<ui::TPasteMemo>(p.form1, "CopyMemo")->setFocus();
  QTest::keySequence(Child<ui::TPasteMemo>(p.form1, "CopyMemo"), QKeySequence::Paste);
  QApplication::processEvents();
  // The three characters of "30" and its tab come on top of the limit, so 1002 remain and the
  // station still receives 999 digits.
  QCOMPARE(Child<ui::TPasteMemo>(p.form1, "CopyMemo")->toPlainText(), line.left(3 + 999));
  QTest::mouseClick(Child<ui::TButton>(p.form1, "LoadDistancesButton"), Qt::LeftButton);
  QCOMPARE(p.Field(30)->text(), QString(999, QLatin1Char('7')));
}

void StressTest::largestJobGivesBackItsSweep() {
#if defined(__SANITIZE_ADDRESS__)
  QSKIP("a sweep of a quarter of a million points is too large for the sanitizers' bookkeeping");
#endif
  auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped outside the heap arenas and counted only in hblkhd, so both figures
    // are needed; the sum is in units of 2^20 bytes.
    return static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
  };
  Program p;
  // A circle of nearly the largest outline accepted (points go by the unscaled outline), ground
  // at a factor that keeps it within the largest cam.
  p.FillJob("5", "7", "198");
  const double atStart = inUse();
  // Both values are filled in while the results window is open; if it never opened, points would
  // stay 0 and the size check below would fail.
  double atResults = 0;
  std::size_t points = 0;
  const auto seen = AnswerModals([&] { Child<ui::TButton>(p.form1, "ProcessButton")->click(); },
                                 [&](QWidget*) {
                                   atResults = inUse();
                                   points = p.form1.CamProfile->Points.size();
                                 });
  QCOMPARE(seen.size(), std::size_t{1});
  QVERIFY(seen[0].results);
  // A small outline would meet the memory bounds whatever was kept, so the job must first prove
  // large.
  QVERIFY2(points > 245000, qPrintable(QString::number(points)));
  const double afterClose = inUse();
  // The sweep held 241 turned outlines (about 0.9 GB); the results window needs one of them.
  QVERIFY2(atResults < atStart + 64,
           qPrintable(QStringLiteral("%1 -> %2 MB").arg(atStart).arg(atResults)));
  QVERIFY2(afterClose < atStart + 20,
           qPrintable(QStringLiteral("%1 -> %2 MB").arg(atStart).arg(afterClose)));
}

#include "StressTest.moc"

int RunStressTest(int argc, char** argv) {
  StressTest test;
  return QTest::qExec(&test, argc, argv);
}
