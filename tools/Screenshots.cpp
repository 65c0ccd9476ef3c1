// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the README's pictures: the main window with the example job loaded, its results and the
// ground check's window.
// Usage: lobewright_screenshots EXAMPLE_JOB WHEEL FACTOR OUT_DIR (on any Qt platform, offscreen
// too).
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

#include "ui/Platform.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 5) {
    std::fputs("usage: lobewright_screenshots EXAMPLE_JOB WHEEL FACTOR OUT_DIR\n", stderr);
    return 64;
  }
  QFile job(args[1]);
  if (!job.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
    return 2;
  }
  const QDir out(args[4]);
  ui::TForm1 form1;
  ui::TResultForm resultForm(form1);
  form1.AttachResultForm(resultForm);
  form1.show();
  // The controls are the window's own; found by their names as the window tests find them.
  form1.findChild<QPlainTextEdit*>(QStringLiteral("CopyMemo"))
      ->setPlainText(QString::fromUtf8(job.readAll()));
  form1.LoadDistancesButtonClick();
  form1.findChild<QLineEdit*>(QStringLiteral("WheelDiameterEdit"))->setText(args[2]);
  form1.findChild<QLineEdit*>(QStringLiteral("ScaleDownFactorEdit"))->setText(args[3]);
  QCoreApplication::processEvents();
  bool saved = form1.grab().save(out.filePath(QStringLiteral("main-window.png")));

  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!resultForm.isVisible()) return;
    timer.stop();
    resultForm.FormActivate();
    QCoreApplication::processEvents();
    saved = resultForm.grab().save(out.filePath(QStringLiteral("results-window.png"))) && saved;
    auto* check = resultForm.findChild<QDialog*>(QStringLiteral("CheckForm"));
    check->resize(check->sizeHint().expandedTo(QSize(700, 560)));
    check->show();
    QCoreApplication::processEvents();
    saved = check->grab().save(out.filePath(QStringLiteral("check-window.png"))) && saved;
    check->close();
    resultForm.close();
  });
  timer.start(20);
  form1.ProcessButtonClick();
  return saved ? 0 : 1;
}
