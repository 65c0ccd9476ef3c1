#include "Settings.h"

#include <QDir>
#include <QSettings>
#include <array>

#include "Program.h"

namespace ui {
namespace {

const QString RecentKey = QStringLiteral("recentJobs");
const QString FolderKey = QStringLiteral("lastFolder");
const QString FeedKey = QStringLiteral("feed");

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

namespace {

// The keys of the program options, in the order of their fields.
const QString OptionKeys[] = {
    QStringLiteral("program/turnSeconds"),      QStringLiteral("program/surfaceSpeed"),
    QStringLiteral("program/roughPasses"),      QStringLiteral("program/stock"),
    QStringLiteral("program/sparkOutTurns"),    QStringLiteral("program/maxRotationSpeed"),
    QStringLiteral("program/maxRotationAccel"), QStringLiteral("program/maxYSpeed"),
    QStringLiteral("program/maxYAccel"),
};
const QString TimingKey = QStringLiteral("program/timing");

std::array<QString*, 9> OptionFields(ProgramOptionTexts& texts) {
  return {&texts.TurnSeconds,
          &texts.SurfaceSpeed,
          &texts.RoughPasses,
          &texts.Stock,
          &texts.SparkOutTurns,
          &texts.MaxRotationSpeed,
          &texts.MaxRotationAcceleration,
          &texts.MaxYSpeed,
          &texts.MaxYAcceleration};
}

}  // namespace

ProgramOptionTexts LastProgramOptions() {
  const QSettings settings;
  ProgramOptionTexts texts;
  texts.Timing = settings.value(TimingKey, 0).toInt();
  const auto fields = OptionFields(texts);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    *fields[i] = settings.value(OptionKeys[i], *fields[i]).toString();
  }
  return texts;
}

void RememberProgramOptions(const ProgramOptionTexts& texts) {
  QSettings settings;
  settings.setValue(TimingKey, texts.Timing);
  ProgramOptionTexts copy = texts;
  const auto fields = OptionFields(copy);
  for (std::size_t i = 0; i < fields.size(); ++i) settings.setValue(OptionKeys[i], *fields[i]);
}

}  // namespace ui
