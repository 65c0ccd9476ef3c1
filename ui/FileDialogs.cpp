#include "FileDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSaveFile>

#include "Platform.h"
#include "Program.h"
#include "Settings.h"

namespace ui {
namespace {

// Runs a file dialog; the chosen file, its folder remembered for the next dialog.
std::optional<QString> ChosenFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().constFirst();
  RememberFolder(QFileInfo(path).absolutePath());
  return path;
}

}  // namespace

std::optional<QString> AskOpenJob(QWidget* parent) {
  return AskOpenPath(parent, QStringLiteral("Open Job"), QString::fromLatin1(JobFilter));
}

std::optional<QString> AskOpenPath(QWidget* parent, const QString& caption, const QString& filter) {
  QFileDialog dialog(parent, caption, LastFolder(), filter);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return ChosenFile(dialog);
}

std::optional<QString> AskSavePath(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& suffix, const QString& proposed) {
  QFileDialog dialog(parent, caption, LastFolder(), filter);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  return ChosenFile(dialog);
}

SaveChoice AskSaveChanges(QWidget* parent, const QString& jobName) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Marvok Lobewright"),
                  QStringLiteral("The job %1 has changed. Save the changes?").arg(jobName),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  // Keys for each answer: Alt+S saves, Alt+D discards, Escape cancels.
  box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChoice::Save;
    case QMessageBox::Discard:
      return SaveChoice::Discard;
    default:
      return SaveChoice::Cancel;
  }
}

std::optional<ProgramSave> AskSaveProgram(QWidget* parent, const QString& proposed) {
  // Qt's own dialog, so that the controller option can sit in it.
  QFileDialog dialog(parent, QStringLiteral("Save G-code"), LastFolder(),
                     QString::fromLatin1(GcodeFilter));
  dialog.setObjectName(QStringLiteral("SaveProgramDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("ngc"));
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  auto* wrap = new QCheckBox(
      QStringLiteral("&Wrap for an RS-274 controller (G20 G90 G94, G1 F<feed> before, M2 after)"),
      &dialog);
  wrap->setObjectName(QStringLiteral("Rs274Check"));
  wrap->setChecked(LastWrap());
  auto* feedLabel = new QLabel(QStringLiteral("F&eed (inches per minute):"), &dialog);
  feedLabel->setObjectName(QStringLiteral("FeedLabel"));
  auto* feed = new QLineEdit(LastFeed(), &dialog);
  feed->setObjectName(QStringLiteral("FeedEdit"));
  feedLabel->setBuddy(feed);
  // The feed is written only into a wrapped program.
  const auto follow = [feedLabel, feed](bool wrapped) {
    feedLabel->setEnabled(wrapped);
    feed->setEnabled(wrapped);
  };
  follow(wrap->isChecked());
  QObject::connect(wrap, &QCheckBox::toggled, &dialog, follow);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(wrap, row, 0, 1, -1);
    grid->addWidget(feedLabel, row + 1, 0);
    grid->addWidget(feed, row + 1, 1);
  }
  for (;;) {
    const std::optional<QString> path = ChosenFile(dialog);
    if (!path) return std::nullopt;
    if (!wrap->isChecked()) {
      RememberWrap(false);
      return ProgramSave{*path, false, {}};
    }
    if (lw::IsFeed(feed->text().toStdString())) {
      RememberWrap(true);
      RememberFeed(feed->text().trimmed());
      return ProgramSave{*path, true, feed->text().trimmed()};
    }
    MessageBox(&dialog, QStringLiteral("The feed must be a number above 0."),
               QStringLiteral("Error"));
    feed->setFocus();
    feed->selectAll();
  }
}

QString ProposedName(const QString& jobPath, const QString& suffix) {
  const QString base =
      jobPath.isEmpty() ? QStringLiteral("untitled") : QFileInfo(jobPath).completeBaseName();
  return base + QLatin1Char('.') + suffix;
}

std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered, so that a short write (a full disk, a size limit) shows here and not as a
  // flush that commit would pass over, renaming a cut file over the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
    const QString reason = file.error() != QFileDevice::NoError
                               ? file.errorString()
                               : QStringLiteral("only part of the file could be written");
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace ui
