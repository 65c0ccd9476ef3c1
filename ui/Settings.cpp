#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "Program.h"

namespace ui {
namespace {

const QString RecentKey = QStringLiteral("recentJobs");
const QString FolderKey = QStringLiteral("lastFolder");
const QString FeedKey = QStringLiteral("feed");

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
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, SettingsFolder());
}

QStringList RecentJobs() {
  return QSettings(SettingsFile(), QSettings::IniFormat).value(RecentKey).toStringList();
}

void RememberJob(const QString& path) {
  QStringList recent = RecentJobs();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > RecentJobCount) recent.removeLast();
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
  return folder.isDir() ? folder.canonicalFilePath() : QString();
}

QString OpenFolder() {
  const QString examples = ExamplesFolder();
  return QSettings(SettingsFile(), QSettings::IniFormat)
      .value(FolderKey, examples.isEmpty() ? QDir::homePath() : examples)
      .toString();
}

QString SaveFolder() {
  return QSettings(SettingsFile(), QSettings::IniFormat)
      .value(FolderKey, QDir::homePath())
      .toString();
}

void RememberFolder(const QString& folder) {
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(FolderKey, folder);
}

QString LastFeed() {
  return QSettings(SettingsFile(), QSettings::IniFormat)
      .value(FeedKey, QString::fromUtf8(lw::DefaultFeed.data()))
      .toString();
}

void RememberFeed(const QString& feed) {
  QSettings(SettingsFile(), QSettings::IniFormat).setValue(FeedKey, feed);
}

}  // namespace ui
