#include "Settings.h"

#include <QDir>
#include <QSettings>

#include "Program.h"

namespace ui {
namespace {

const QString RecentKey = QStringLiteral("recentJobs");
const QString FolderKey = QStringLiteral("lastFolder");
const QString FeedKey = QStringLiteral("feed");
const QString WrapKey = QStringLiteral("rs274");

}  // namespace

QStringList RecentJobs() {
  return QSettings().value(RecentKey).toStringList();
}

void RememberJob(const QString& path) {
  QStringList recent = RecentJobs();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > RecentJobCount) recent.removeLast();
  QSettings().setValue(RecentKey, recent);
}

void ForgetJob(const QString& path) {
  QStringList recent = RecentJobs();
  recent.removeAll(path);
  QSettings().setValue(RecentKey, recent);
}

QString LastFolder() {
  return QSettings().value(FolderKey, QDir::homePath()).toString();
}

void RememberFolder(const QString& folder) {
  QSettings().setValue(FolderKey, folder);
}

QString LastFeed() {
  return QSettings().value(FeedKey, QString::fromUtf8(lw::DefaultFeed.data())).toString();
}

void RememberFeed(const QString& feed) {
  QSettings().setValue(FeedKey, feed);
}

bool LastWrap() {
  return QSettings().value(WrapKey, false).toBool();
}

void RememberWrap(bool wrap) {
  QSettings().setValue(WrapKey, wrap);
}

}  // namespace ui
