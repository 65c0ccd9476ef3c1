// SPDX-License-Identifier: GPL-3.0-or-later
// The cam leaves the window: File > Export DXF..., Print Job Sheet... and Export Job Sheet PDF...
// reached by their keys, each writing its file.
#include <QComboBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include "UiHarness.h"
#include "ui/Settings.h"

using uitest::AnswerModals;
using uitest::Program;
using uitest::ReadBytes;
using uitest::TestFolder;
using uitest::TypeIntoFileDialog;

namespace {

const QString Examples = QString::fromStdString(lw::test::SourceDir() + "/examples/");

// Answers the print dialog: the sheet printed to a PDF file, as a printer-less desktop offers.
bool PrintToFile(QWidget* modal, const QString& path) {
  auto* dialog = qobject_cast<QPrintDialog*>(modal);
  if (dialog == nullptr) return false;
  // The dialog puts its own choices into the printer when accepted: the choices made in it.
  auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  if (printers == nullptr || name == nullptr) return false;
  const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
  if (toFile < 0) return false;
  printers->setCurrentIndex(toFile);
  name->setText(path);
  dialog->accept();
  return true;
}

// The output of a program run to its end.
QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class ExchangeTest : public QObject {
  Q_OBJECT

 private slots:
  void writesThroughTheFileMenu_data();
  void writesThroughTheFileMenu();
};

void ExchangeTest::writesThroughTheFileMenu_data() {
  QTest::addColumn<int>("key");  // after Alt+F; 0 for Ctrl+P
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("wrap");  // Save G-code last wrapped its program, at a feed of 12
  // Names that complete no file in the folder: the dialog's completer would take the Enter.
  QTest::newRow("ExportDxf") << int(Qt::Key_E) << QStringLiteral("cam.dxf") << false;
  QTest::newRow("ExportJobSheetPdf") << int(Qt::Key_D) << QStringLiteral("cam.pdf") << false;
  QTest::newRow("ExportJobSheetPdfWrapped") << int(Qt::Key_D) << QStringLiteral("cam.pdf") << true;
  QTest::newRow("PrintJobSheet") << 0 << QStringLiteral("printed.pdf") << false;
}

void ExchangeTest::writesThroughTheFileMenu() {
  QFETCH(int, key);
  QFETCH(QString, file);
  QFETCH(bool, wrap);
  ui::RememberWrap(wrap);
  ui::RememberFeed(QStringLiteral("12"));
  const QString dir = TestFolder("ExchangeTest");
  const QString job = dir + QStringLiteral("lobe.lobe");
  QVERIFY(QFile::copy(Examples + QStringLiteral("engine-lobe.lobe"), job));
  Program p;
  QVERIFY(p.form1.OpenJob(job));
  const QString path = dir + file;
  ui::RememberFolder(dir);  // the dialog opens where the job is, as a user's would
  bool answered = false;
  const auto seen = AnswerModals(
      [&] {
        p.form1.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.form1));
        if (key == 0) {
          QTest::keyClick(&p.form1, Qt::Key_P, Qt::ControlModifier);
          return;
        }
        QTest::keyClick(&p.form1, Qt::Key_F, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY2(popup != nullptr, "Alt+F opened no menu");
        QTest::keyClick(popup, static_cast<Qt::Key>(key));
      },
      [&](QWidget* modal) {
        answered = key == 0 ? PrintToFile(modal, path) : TypeIntoFileDialog(modal, file);
      });
  QVERIFY2(answered, "no file or print dialog opened");
  QCOMPARE(seen.size(), std::size_t{1});  // the dialog alone: no error
  const QByteArray bytes = ReadBytes(path);
  if (file.endsWith(QStringLiteral(".dxf"))) {
    QVERIFY(bytes.contains("\nAC1015\n"));
    QVERIFY(bytes.contains("\n$INSUNITS\n 70\n1\n"));
    QCOMPARE(bytes.count("\nLWPOLYLINE\n"), 3);
    return;
  }
  QVERIFY2(bytes.startsWith("%PDF"), bytes.left(20).constData());
  const QString info = Output(QStringLiteral("pdfinfo"), {path});
  QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +2\n"))), qPrintable(info));
  // The sheet names the job and the checksum of the program Save G-code would write, as the
  // companion writes it of the same file.
  const QString text = Output(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  QVERIFY(text.contains(QStringLiteral("lobe.lobe")));
  const QByteArray listing = [&] {
    QProcess cli;
    QStringList arguments{job};
    if (wrap)
      arguments << QStringLiteral("--program") << QStringLiteral("rs274")
                << QStringLiteral("--feed") << QStringLiteral("12");
    cli.start(QString::fromStdString(lw::test::CliPath()), arguments);
    cli.waitForFinished(60000);
    return cli.readAllStandardOutput();
  }();
  ui::RememberWrap(false);
  QVERIFY(listing.startsWith(wrap ? "G20" : "Z0.0000 Y"));
  const QString sum =
      QString::fromLatin1(QCryptographicHash::hash(listing, QCryptographicHash::Sha256).toHex());
  QVERIFY2(text.contains(sum), qPrintable(sum));
}

int RunExchangeTest(int argc, char** argv) {
  ExchangeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ExchangeTest.moc"
