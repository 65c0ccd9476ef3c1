// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs and questions of job files and saved programs, and the one way files are
// written: whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "listing/Program.h"

class QWidget;

namespace ui {

inline constexpr const char* JobFilter =
    "Lobewright jobs (*.lobe);;Text files (*.txt);;All files (*)";
inline constexpr const char* GcodeFilter = "G-code programs (*.ngc);;All files (*)";
inline constexpr const char* SpreadsheetFilter = "Tab-separated values (*.tsv);;All files (*)";
inline constexpr const char* DxfFilter = "DXF drawings (*.dxf);;All files (*)";
inline constexpr const char* PdfFilter = "PDF documents (*.pdf);;All files (*)";

inline constexpr const char* LiftFilter = "Lift tables (*.txt *.tsv *.csv);;All files (*)";
inline constexpr const char* RadiusFilter = "Radius tables (*.txt *.tsv *.csv);;All files (*)";

// A file to open, or nothing when the user cancels.
std::optional<QString> AskOpenPath(QWidget* parent, const QString& caption, const QString& filter);
// A job file to open.
std::optional<QString> AskOpenJob(QWidget* parent);
// A file to save to, or nothing when the user cancels; `suffix` is added to a name without one.
std::optional<QString> AskSavePath(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& suffix, const QString& proposed);

// What to do with changed input before it is replaced or the window closes.
enum class SaveChoice { Save, Discard, Cancel };
SaveChoice AskSaveChanges(QWidget* parent, const QString& jobName);

// The G-code save: where to, and whether to wrap the listing for an RS-274 controller with a
// feed in inches per minute (taken only with the wrapper), timing, passes and the machine's
// limits (checked in the dialog against `lines`, the listing to save, with the turn's figures
// shown; `contacts` are the sweep's, for surface speed; the choice, the feed and the options are
// remembered). `proposed` is the file name offered, in ProgramSaveFolder(jobPath); `unit` is that
// of the listing's words, into which the feed and options, typed in inches, are turned (a listing
// in millimetres gets G21).
struct ProgramSave {
  QString Path;
  bool Rs274 = false;
  QString Feed;
  lw::ProgramOptions Options;  // the feed included
};
std::optional<ProgramSave> AskSaveProgram(QWidget* parent, const std::vector<std::string>& lines,
                                          const std::vector<lw::ProfilePoint>& contacts,
                                          const QString& proposed,
                                          lw::LengthUnit unit = lw::LengthUnit::Inch,
                                          const QString& jobPath = {});

// The line the results window shows after Save G-code wrote `path`: "Saved the grinder listing
// to cam.ngc" or "Saved the RS-274 program to cam.ngc", the file's name without its folder.
QString SavedNote(const QString& path, bool rs274);

// The folder Save G-code starts in: beside the job at `jobPath`, else the last folder a program
// was saved to, else the home folder; the first of them that exists and can be written to, so
// that it never starts in a read-only folder (the installed examples).
QString ProgramSaveFolder(const QString& jobPath);

// The program Save G-code writes of `lines` with the choices it last remembered: wrapped for an
// RS-274 controller with the last feed and options, or the listing as it stands (also when the
// remembered options no longer fit the listing); `Kind` names which, and why.
struct SavedProgram {
  std::string Kind;
  std::string Text;
};
SavedProgram LastSavedProgram(const std::vector<std::string>& lines,
                              const std::vector<lw::ProfilePoint>& contacts,
                              lw::LengthUnit unit = lw::LengthUnit::Inch);

// The name offered for a file saved from the job at `jobPath`: its base name with `suffix`
// ("untitled" for a job never saved).
QString ProposedName(const QString& jobPath, const QString& suffix);

// Writes `bytes` to `path` as lw::ReplaceFile does (only a regular file is replaced, only once
// complete, with its permissions); the reason when it could not, the old file then left whole.
std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes);

}  // namespace ui
