// What the program keeps between runs, in the platform's settings store: the recent jobs, the
// last folder, and the wrapper option and feed of a saved program; nothing else.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

inline constexpr int RecentJobCount = 8;

// Most recent first.
QStringList RecentJobs();
// Puts `path` first in the recent jobs, once, keeping at most RecentJobCount.
void RememberJob(const QString& path);
// Takes `path` off the recent jobs (it could not be opened).
void ForgetJob(const QString& path);

// The folder the last file was opened from or saved to; the home folder at first.
QString LastFolder();
void RememberFolder(const QString& folder);

// The feed of the last program saved for an RS-274 controller; "10" at first.
QString LastFeed();
void RememberFeed(const QString& feed);

// Whether the last program was saved wrapped for an RS-274 controller; false at first.
bool LastWrap();
void RememberWrap(bool wrap);

}  // namespace ui
