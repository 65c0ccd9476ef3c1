// The file dialogs and questions of job files and saved programs, and the one way files are
// written: whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace ui {

inline constexpr const char* JobFilter =
    "Lobewright jobs (*.lobe);;Text files (*.txt);;All files (*)";
inline constexpr const char* GcodeFilter = "G-code programs (*.ngc);;All files (*)";
inline constexpr const char* SpreadsheetFilter = "Tab-separated values (*.tsv);;All files (*)";

inline constexpr const char* LiftFilter = "Lift tables (*.txt *.tsv *.csv);;All files (*)";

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
// feed in inches per minute (checked in the dialog, which takes it only with the wrapper; the
// choice and the feed are remembered). `proposed` is the file name offered.
struct ProgramSave {
  QString Path;
  bool Rs274 = false;
  QString Feed;
};
std::optional<ProgramSave> AskSaveProgram(QWidget* parent, const QString& proposed);

// The name offered for a file saved from the job at `jobPath`: its base name with `suffix`
// ("untitled" for a job never saved).
QString ProposedName(const QString& jobPath, const QString& suffix);

// Writes `bytes` to `path` through a temporary file in the same folder that replaces the target
// only once complete; the reason when it could not, the old file then left whole.
std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes);

}  // namespace ui
