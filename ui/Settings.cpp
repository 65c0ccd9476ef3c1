// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <array>

#include "listing/Program.h"

namespace ui {
namespace {

// These strings are the names the values carry in lobewright.conf. Renaming one orphans what
// earlier runs stored under it, and the reading function then returns its default.
const QString RecentKey = QStringLiteral("recentJobs");
const QString FolderKey = QStringLiteral("lastFolder");
const QString ProgramFolderKey = QStringLiteral("lastProgramFolder");
const QString FeedKey = QStringLiteral("feed");
const QString WrapKey = QStringLiteral("rs274");

// A function-local static, so it exists at its first use whatever the order of static
// initialisers. It is empty until KeepSettingsIn fills it, so that call has to come before the
// functions below that go through SettingsFile.
QString& SettingsFolder() {
  static QString folder;
  return folder;
}

// The program's own file; Qt's defaults would put it in the same place, but the user scope's
// folder is moved to ours so that Qt's file dialog writes its state beside it.
QString SettingsFile() {
  return SettingsFolder() + QStringLiteral("/lobewright.conf");
}

}  // namespace

void KeepSettingsIn(const QString& configFolder) {
  SettingsFolder() = configFolder + QStringLiteral("/Lobewright");
  // QSettings keeps one path for each pair of format and scope, so both formats have to be moved.
  // The call does not affect QSettings objects that already exist, hence it belongs early in the
  // program.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, SettingsFolder());
}

QStringList RecentJobs() {
  return QSettings(SettingsFile(), QSettings::IniFormat).value(RecentKey).toStringList();
}

void RememberJob(const QString& path) {
  // Removing the path before prepending it keeps it in the list once. Paths are compared as text,
  // so two spellings of one file make two entries.
  QStringList recent = RecentJobs();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > RecentJobCount) recent.removeLast();
  // The QSettings here is a temporary, and its destructor at the end of the statement writes the
  // change out.
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(RecentKey, recent);
}

void ForgetJob(const QString& path) {
  QStringList recent = RecentJobs();
  recent.removeAll(path);
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(RecentKey, recent);
}

QString ExamplesFolder() {
  const QFileInfo folder(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/lobewright/examples"));
  // The canonical path resolves the ".." and any link, so a file dialog shows the real folder.
  return folder.isDir() ? folder.canonicalFilePath() : QString();
}

QString OpenFolder() {
  const QString examples = ExamplesFolder();
  return QSettings(SettingsFile(), QSettings::IniFormat)
      .value(FolderKey, examples.isEmpty() ? QDir::homePath() : examples)
      .toString();
}

QString SaveFolder() {
  // Reads the same key as OpenFolder, so opening and saving share one folder; they differ just in
  // what they fall back to before the first RememberFolder.
  return QSettings(SettingsFile(), QSettings::IniFormat)
      .value(FolderKey, QDir::homePath())
      .toString();
}

void RememberFolder(const QString& folder) {
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(FolderKey, folder);
}

QString LastProgramFolder() {
  return QSettings(SettingsFile(), QSettings::IniFormat).value(ProgramFolderKey).toString();
}

void RememberProgramFolder(const QString& folder) {
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(ProgramFolderKey, folder);
}

QString LastFeed() {
  return QSettings(SettingsFile(), QSettings::IniFormat)
      .value(FeedKey, QString::fromUtf8(lw::DefaultFeed.data()))
      .toString();
}

void RememberFeed(const QString& feed) {
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(FeedKey, feed);
}

namespace {

// The keys of the program options, in the order of their fields.
const QString OptionKeys[] = {
    QStringLiteral("program/turnSeconds"),      QStringLiteral("program/surfaceSpeed"),
    QStringLiteral("program/roughPasses"),      QStringLiteral("program/stock"),
    QStringLiteral("program/sparkOutTurns"),    QStringLiteral("program/maxRotationSpeed"),
    QStringLiteral("program/maxRotationAccel"), QStringLiteral("program/maxYSpeed"),
    QStringLiteral("program/maxYAccel"),        QStringLiteral("program/clearance"),
};
const QString TimingKey = QStringLiteral("program/timing");

// Field i is stored under OptionKeys[i], so the two lists must keep the same order and length:
// index 3, for example, is Stock in both. A new option needs an entry in each list and a larger
// array size.
std::array<QString*, 10> OptionFields(ProgramOptionTexts& texts) {
  return {&texts.TurnSeconds,
          &texts.SurfaceSpeed,
          &texts.RoughPasses,
          &texts.Stock,
          &texts.SparkOutTurns,
          &texts.MaxRotationSpeed,
          &texts.MaxRotationAcceleration,
          &texts.MaxYSpeed,
          &texts.MaxYAcceleration,
          &texts.Clearance};
}

}  // namespace

ProgramOptionTexts LastProgramOptions() {
  const QSettings settings(SettingsFile(), QSettings::IniFormat);
  ProgramOptionTexts texts;
  texts.Timing = settings.value(TimingKey, 0).toInt();
  const auto fields = OptionFields(texts);
  // Each field serves as its own default, so a key absent from the file leaves the struct's
  // initial text, such as "60" for TurnSeconds.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    *fields[i] = settings.value(OptionKeys[i], *fields[i]).toString();
  }
  return texts;
}

void RememberProgramOptions(const ProgramOptionTexts& texts) {
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  settings.setValue(TimingKey, texts.Timing);
  // OptionFields hands out writable pointers, so it is given a copy and the caller's const texts
  // stay untouched.
  ProgramOptionTexts copy = texts;
  const auto fields = OptionFields(copy);
  for (std::size_t i = 0; i < fields.size(); ++i) settings.setValue(OptionKeys[i], *fields[i]);
}

bool LastWrap() {
  return QSettings(SettingsFile(), QSettings::IniFormat).value(WrapKey, false).toBool();
}

void RememberWrap(bool wrap) {
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(WrapKey, wrap);
}

}  // namespace ui
