// SPDX-License-Identifier: GPL-3.0-or-later
// What the program keeps between runs, in a folder of its own under the user's configuration
// folder: the recent jobs, the last folder, the wrapper option, the feed and the options of a
// saved program in lobewright.conf, and the state Qt's file dialog saves of itself (its history,
// sidebar and view) in QtProject.conf; nothing else.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

inline constexpr int RecentJobCount = 8;

// Keeps both settings files in `configFolder`/Lobewright from now on (the program passes the
// user's configuration folder, ~/.config); Qt's file dialog writes nowhere else.
void KeepSettingsIn(const QString& configFolder);

// Most recent first.
QStringList RecentJobs();
// Puts `path` first in the recent jobs, once, keeping at most RecentJobCount.
void RememberJob(const QString& path);
// Takes `path` off the recent jobs (it could not be opened).
void ForgetJob(const QString& path);

// The example jobs beside the program: <program folder>/../share/lobewright/examples (the build
// tree links it to the sources' examples); empty when there is no such folder.
QString ExamplesFolder();

// Where a file dialog starts: the folder the last file was opened from or saved to; until then
// the examples folder for opening (the home folder when there is none) and the home folder for
// saving.
QString OpenFolder();
QString SaveFolder();
void RememberFolder(const QString& folder);
// The folder the last program was saved to by Save G-code; empty until one was.
QString LastProgramFolder();
void RememberProgramFolder(const QString& folder);

// The feed of the last program saved for an RS-274 controller; "10" at first.
QString LastFeed();
void RememberFeed(const QString& feed);

// The timing, passes and limits of the last program saved for an RS-274 controller, as typed
// (numbers in the locale's decimal separator; an empty limit is no limit).
struct ProgramOptionTexts {
  int Timing = 0;  // 0 feed per minute (G94), 1 a turn's time, 2 a surface speed (both G93)
  QString TurnSeconds = QStringLiteral("60");
  QString SurfaceSpeed = QStringLiteral("30");
  QString RoughPasses = QStringLiteral("0");
  QString Stock = QStringLiteral("0.01");
  QString SparkOutTurns = QStringLiteral("0");
  QString MaxRotationSpeed;
  QString MaxRotationAcceleration;
  QString MaxYSpeed;
  QString MaxYAcceleration;
  QString Clearance;  // inches; empty for the unit's default (0.1 in, 2.5 mm)
  friend bool operator==(const ProgramOptionTexts&, const ProgramOptionTexts&) = default;
};
ProgramOptionTexts LastProgramOptions();
void RememberProgramOptions(const ProgramOptionTexts& texts);

// Whether the last program was saved wrapped for an RS-274 controller; false at first.
bool LastWrap();
void RememberWrap(bool wrap);

}  // namespace ui
