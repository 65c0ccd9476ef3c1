// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "jobfile/ReplaceFile.h"
#include "listing/Program.h"
#include "listing/ProgramLimits.h"
#include "ui/Platform.h"
#include "ui/ProgramName.h"
#include "ui/ProgramOptionsBox.h"
#include "ui/Settings.h"

namespace ui {
namespace {

// Runs a file dialog; the chosen file, its folder remembered for the next dialog.
std::optional<QString> ChosenFile(QFileDialog& dialog) {
  // Both tests are needed: constFirst() on an empty list is undefined.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().constFirst();
  // The folder is kept only once a file is chosen, so a cancelled dialog changes nothing. For
  // /jobs/cam.lobe it is /jobs.
  RememberFolder(QFileInfo(path).absolutePath());
  return path;
}

}  // namespace

std::optional<QString> AskOpenJob(QWidget* parent) {
  return AskOpenPath(parent, QStringLiteral("Open Job"), QString::fromLatin1(JobFilter));
}

std::optional<QString> AskOpenPath(QWidget* parent, const QString& caption, const QString& filter) {
  QFileDialog dialog(parent, caption, OpenFolder(), filter);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Only the name of one file that exists is accepted, so a mistyped name is stopped in the
  // dialog.
  dialog.setFileMode(QFileDialog::ExistingFile);
  return ChosenFile(dialog);
}

std::optional<QString> AskSavePath(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& suffix, const QString& proposed) {
  QFileDialog dialog(parent, caption, SaveFolder(), filter);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // With the suffix "tsv", a typed "cam" is returned as "cam.tsv"; callers get the finished name.
  dialog.setDefaultSuffix(suffix);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  return ChosenFile(dialog);
}

SaveChoice AskSaveChanges(QWidget* parent, const QString& jobName) {
  QMessageBox box(QMessageBox::Warning, ProgramTitle(),
                  QStringLiteral("The job %1 has changed. Save the changes?").arg(jobName),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  // Enter saves, so the answer given by habit is the one that loses no work.
  box.setDefaultButton(QMessageBox::Save);
  // Keys for each answer: Alt+S saves, Alt+D discards, Escape cancels.
  box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChoice::Save;
    case QMessageBox::Discard:
      return SaveChoice::Discard;
    // Escape and closing the box end here as well, so the job is dropped only on an explicit
    // Discard.
    default:
      return SaveChoice::Cancel;
  }
}

QString SavedNote(const QString& path, bool rs274) {
  return QStringLiteral("Saved the %1 to %2")
      .arg(rs274 ? QStringLiteral("RS-274 program") : QStringLiteral("grinder listing"),
           QFileInfo(path).fileName());
}

QString ProgramSaveFolder(const QString& jobPath) {
  const QString job = jobPath.isEmpty() ? QString() : QFileInfo(jobPath).absolutePath();
  for (const QString& folder : {job, LastProgramFolder(), QDir::homePath()}) {
    const QFileInfo info(folder);
    // A job never saved gives an empty folder, and a remembered one may since have been removed or
    // made read-only; both are passed over for the next in line.
    if (!folder.isEmpty() && info.isDir() && info.isWritable()) return info.absoluteFilePath();
  }
  // Reached when the home folder failed the test too; it is still returned, so the dialog has a
  // folder to start in.
  return QDir::homePath();
}

std::optional<ProgramSave> AskSaveProgram(QWidget* parent, const std::vector<std::string>& lines,
                                          const std::vector<lw::ProfilePoint>& contacts,
                                          const QString& proposed, lw::LengthUnit unit,
                                          const QString& jobPath) {
  // Qt's own dialog, so that the controller option can sit in it.
  QFileDialog dialog(parent, QStringLiteral("Save G-code"), ProgramSaveFolder(jobPath),
                     QString::fromLatin1(GcodeFilter));
  dialog.setObjectName(QStringLiteral("SaveProgramDialog"));
  // This must be set before the layout is asked for below: the platform's native dialog has no Qt
  // grid to add the controller's options to.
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
  // toggled is sent only on a change, so the state remembered from last time has to be applied
  // once by hand.
  follow(wrap->isChecked());
  QObject::connect(wrap, &QCheckBox::toggled, &dialog, follow);
  // The controller's part scrolls on a screen too low for it; the dialog's buttons stay in view.
  auto* extras = new QGridLayout;
  extras->addWidget(wrap, 0, 0, 1, -1);
  extras->addWidget(feedLabel, 1, 0);
  extras->addWidget(feed, 1, 1);
  ProgramOptionsBox* options =
      AddProgramOptions(*extras, dialog, *wrap, *feed, lines, contacts, unit);
  // Qt's own file dialog lays its parts out in a grid. The options take a new row after its last
  // one, across all columns.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(new TScrollBody(&dialog, extras), grid->rowCount(), 0, 1, -1);
  }
  // Each round runs the same dialog again, so after a refusal the file name, the feed and the
  // options are still as typed. The loop ends with a cancel or with input that passes.
  for (;;) {
    const std::optional<QString> path = ChosenFile(dialog);
    if (!path) return std::nullopt;
    // This folder is kept apart from the one ChosenFile remembers. It is stored before the checks,
    // so it stays even if the feed is then refused.
    RememberProgramFolder(QFileInfo(*path).absolutePath());
    if (!wrap->isChecked()) {
      // A plain listing uses neither feed nor options, so they are not checked, and the ones last
      // accepted stay remembered for the next wrapped save.
      RememberWrap(false);
      return ProgramSave{*path, false, {}, {}};
    }
    // The feed is checked before the options, so a bad one gets a message with its range and the
    // cursor goes to its field.
    if (!lw::IsFeed(feed->text().toStdString())) {
      MessageBox(&dialog,
                 QStringLiteral("The feed must be a number %1.")
                     .arg(QString::fromStdString(lw::RangeText(lw::FeedRange))),
                 QStringLiteral("Error"));
      feed->setFocus();
      feed->selectAll();
      continue;
    }
    const auto chosen = options->Options();
    // Options() gives either a message saying what is wrong or the finished options. Past this
    // block it must be the options, which std::get below relies on.
    if (const auto* message = std::get_if<QString>(&chosen)) {
      MessageBox(&dialog, *message, QStringLiteral("Error"));
      continue;
    }
    // Nothing of the wrapped choice is stored until feed and options have both passed, so
    // LastSavedProgram starts from choices accepted once before.
    RememberWrap(true);
    RememberFeed(feed->text().trimmed());
    RememberProgramOptions(options->Texts());
    return ProgramSave{*path, true, feed->text().trimmed(), std::get<lw::ProgramOptions>(chosen)};
  }
}

SavedProgram LastSavedProgram(const std::vector<std::string>& lines,
                              const std::vector<lw::ProfilePoint>& contacts, lw::LengthUnit unit) {
  if (!LastWrap()) return {"grinder listing", lw::ListingText(lines)};
  // Accepted options are worked out again for these lines and contacts, because what suited one
  // listing may not suit another. No dialog is shown; a refusal only changes the text and its
  // Kind.
  const auto chosen = ProgramOptionsFor(LastProgramOptions(), LastFeed(), lines, contacts, unit);
  if (const auto* message = std::get_if<QString>(&chosen)) {
    return {
        "grinder listing (the last RS-274 options do not fit it: " + message->toStdString() + ")",
        lw::ListingText(lines)};
  }
  return {"RS-274 program, as Save G-code last wrapped one",
          lw::Rs274Program(lines, std::get<lw::ProgramOptions>(chosen))};
}

QString ProposedName(const QString& jobPath, const QString& suffix) {
  // completeBaseName() cuts at the last dot only: "cam.v2.lobe" with the suffix "ngc" becomes
  // "cam.v2.ngc".
  const QString base =
      jobPath.isEmpty() ? QStringLiteral("untitled") : QFileInfo(jobPath).completeBaseName();
  return base + QLatin1Char('.') + suffix;
}

std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes) {
  try {
    // The name is turned into the encoding the system uses for file names. The bytes go with their
    // length, so zero bytes, as a PDF can hold, do not end the file early.
    lw::ReplaceFile(QFile::encodeName(path).toStdString(),
                    {bytes.constData(), static_cast<std::size_t>(bytes.size())});
  } catch (const lw::FileWriteError& error) {
    // Only a write error becomes a returned reason; other exceptions pass to the caller. An empty
    // result means the file was written.
    return QString::fromLocal8Bit(error.Reason());
  }
  return std::nullopt;
}

}  // namespace ui
