// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the job's fields, the pasted-distance loader and the generate command.
#pragma once

#include <QWidget>

#include <array>
#include <optional>
#include <string>

#include "engine/Errors.h"
#include "engine/Outline.h"
#include "engine/PastedRows.h"
#include "engine/Profile.h"
#include "engine/Stations.h"
#include "engine/Sweep.h"
#include "exchange/CamDrawing.h"
#include "exchange/JobSheet.h"
#include "jobfile/JobFile.h"
#include "listing/Job.h"
#include "listing/ProgramSettings.h"
#include "ui/JobDocument.h"
#include "ui/Platform.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QScrollArea;

namespace ui {

class TLiftTableDialog;
class TResultForm;

class TForm1 : public QWidget {
 public:
  TForm1();
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  // The results window the generate command fills and shows; it must outlive this window's use.
  void AttachResultForm(TResultForm& resultForm) { resultForm_ = &resultForm; }

  // What the generate command and the results window share.
  std::optional<lw::CamProfile> CamProfile;  // the outline of the last request shown

  // Event handlers; the window runs each of them guarded.
  void FormClose();
  void LoadDistancesButtonClick();
  void ProcessButtonClick();
  void FileNewClick();
  void FileOpenClick();
  void FileSaveClick();
  void FileSaveAsClick();
  // Keeps a lift table as the job's design, or fills the 82 station fields from it, as the user
  // chooses in the dialog; the wheel and factor stay as they are, and the job becomes a new,
  // unsaved one (Save asks for a name rather than overwrite the old file).
  void ImportLiftTableClick();
  // Asks for a radius table and whether to keep it as the design (the default) or fill the 82
  // station fields with its radii; a table that cannot be read is refused in a box naming it.
  void ImportRadiusTableClick();
  // After a question, makes a design job an ordinary station job with the design's radii at the
  // stations as editable texts; the job becomes a new, unsaved one.
  void ConvertToStationJobClick();
  // File > Compare Measured Lift: on a design job, asks for a checker's table and shows it laid
  // over the design (lw::MeasureFile) in the compare window, whose Correct corrects the job; a
  // table that cannot be read or laid over is refused in a box naming it, and nothing changes. On
  // a station job (the item is disabled then) a box says what it needs.
  void CompareMeasuredClick();
  // File > Open Camshaft: a shaft file's lobes in a window of their own; a shaft file refused is
  // told in a box naming its row, and no window opens. The job is not touched.
  void OpenCamshaftClick();
  // Shows the Program Settings dialog; the settings it is accepted with are the job's.
  void ProgramSettingsClick();
  // Program > Millimetres: the job's lengths and its program in millimetres, or inches.
  void MillimetresClick();
  void HelpAboutClick();
  // Each asks where to (or, printing, for the printer), runs the job's request as Generate does
  // and writes what it made: the cam's outlines as DXF, or the job sheet (the program in it is the
  // generated listing as Save G-code writes it with its last choices). A refused job is shown
  // as Generate shows it; a file that cannot be written is named with the reason, and left as it
  // was.
  void ExportDxfClick();
  void PrintJobSheetClick();
  void ExportPdfClick();

  // Opens a job file into the two parameter fields and the 82 station fields (a station without
  // a row becomes empty); a design job's fields show the design's radius at each station,
  // read-only. A file that cannot be read, is not text or holds no station row is
  // refused in a box with the reason, and nothing changes; false then.
  bool OpenJob(const QString& path);
  // The job the fields show and edit.
  const JobDocument& Document() const { return document_; }
  // The job file the fields come from or were last saved to; empty for a new job.
  const QString& JobPath() const { return document_.Path(); }
  // Whether the 84 texts or the program settings differ from those last opened, saved or cleared.
  bool Modified() const { return document_.Modified(); }
  // The design the job grinds, when it is a design job (a radius table or a lift table).
  const std::optional<lw::DesignTexts>& Design() const { return document_.Design(); }
  // The step, rotation word and decimals Generate writes the program with; saved with the job.
  const lw::ProgramSettings& ProgramSettings() const { return document_.Settings(); }

  // Sizes the window to fit `usable` (the screen less its panels; the client area scrolls when it
  // is shorter than the window) and centres it there, its title bar inside. Done at the first
  // showing on the window's screen.
  void PlaceOn(QRect usable);

  // True from the start of a sweep until its results window has closed.
  bool RequestRunning() const { return requestRunning_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Ctrl+Z and Ctrl+Shift+Z in a job field take whole steps of the job, not the field's typing.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Request;
  struct RequestAbandoned {};

  lw::CamJob CollectJob() const { return document_.Texts(); }
  void BuildMenus();
  // The document's design shown: its station radii read-only under the line naming it, or the
  // fields editable again with their texts.
  void ShowDesign();
  // The line naming the held design and its tooltip, its lengths in the document's unit.
  void NameDesign();
  // The document's unit in the Millimetres item and the design's line.
  void ShowUnit();
  // The heading over the stations: the distances a station job's fields take, or a design's
  // radius at the stations, read-only.
  void ShowHeading();
  // The document's texts in the 84 fields.
  void ShowTexts();
  // Runs the job's request as Generate does, its progress shown, `request` started with its
  // sweep: for a design job its program at the settings, checked against the design. Nothing
  // when the job is refused (the refusal shown) or the window closed meanwhile.
  std::optional<lw::RequestResult> RunShown(std::optional<Request>& request);
  // The job sheet of a request's result.
  lw::JobSheet SheetOf(const lw::RequestResult& made) const;
  lw::CamOutlines OutlinesOf(const lw::RequestResult& made) const;
  bool SaveJobTo(const QString& path);
  // Asks to save changed input before it is replaced; false when the user cancels.
  bool MaybeSave();
  void UpdateCaption();
  void RebuildRecentMenu();
  // Scrolls a station or parameter field that takes the focus fully into view.
  void FocusChanged(QWidget* old, QWidget* now);
  void ScrollIntoView(QWidget* field);
  // The client area at the window's size: its first size, or larger with the window.
  void LayOutClient();

  // Fills the job from the accepted Import Lift Table dialog: its design, or its radii.
  void TakeLiftTable(const TLiftTableDialog& dialog);
  // Whether pasted rows read as a table at other angles: most of them at no station's angle.
  static bool LooksLikeTable(const lw::DistanceLoader& loader);
  // Whether the job has station texts or a design that an import would replace: an import into
  // empty stations loses nothing (it keeps the wheel, the factor and the settings).
  bool HoldsStations() const;
  // Whether loading what `reader` read would replace a filled field with another text.
  bool LoadOverwrites(const lw::JobReader& reader) const;
  enum class PastedTableChoice { LiftTable, RadiusTable, LoadStations, Cancel };
  // Asks what to do with a pasted table: import one, load the station rows only, or nothing.
  PastedTableChoice AskPastedTable(const lw::DistanceLoader& loader);
  // What a press of "Load Distances" loaded and skipped, in a few words.
  static QString LoadNote(const lw::DistanceLoader& loader, bool wheel, bool factor);
  // Puts the focus in the field a refusal names, selected, so that the user can type the fix.
  void FocusRefusedField(const lw::EJobRefused& refusal);
  // A refused job's message (and its note) in the "Error" box, then the focus on its field.
  void ShowRefusal(const lw::EJobRefused& refusal);

  // Controls, owned by the window; tests find them by their objectNames.
  QMenuBar* MenuBar;           // File, Program and Help, above the client area
  QScrollArea* ClientBox;      // scrolls the client area on a screen shorter than the window
  QWidget* ClientArea;         // everything below the menu, laid out as the window always was
  QAction* GenerateAction;     // Ctrl+G and Ctrl+Return press "Generate Cam Grinder G-Code"
  QMenu* RecentMenu;           // the recent jobs, in the File menu
  QAction* MillimetresAction;  // Program > Millimetres: checked, the job is in millimetres
  QAction* ExportDxfAction;    // File > Export DXF...
  QAction* PrintSheetAction;   // File > Print Job Sheet... (Ctrl+P)
  QAction* ExportPdfAction;    // File > Export Job Sheet PDF...
  QAction* UndoAction;         // Edit > Undo (Ctrl+Z): the job's last step taken back
  QAction* RedoAction;         // Edit > Redo (Ctrl+Shift+Z)
  QScrollArea* ScrollBox;
  TLabeledEdit* WheelDiameterEdit;
  TLabeledEdit* ScaleDownFactorEdit;
  QLabel* DegreeInstructionLabel;
  std::array<TLabeledEdit*, lw::StationCount> StationEdits{};  // Degree0Edit … Degree358Edit
  // "Copy tab delimited angle and distance", the caption over the paste box; its objectName
  // stays "Label1".
  QLabel* PasteCaptionLabel;
  TPasteMemo* CopyMemo;
  TButton* LoadDistancesButton;
  QLabel* VersionLabel;
  QLabel* LoadNoteLabel;  // under "Load Distances": what a press loaded and what it skipped
  QLabel* DesignLabel;    // beside the first stations: the design table a design job grinds
  // Over the station box on a design job, hidden on a station job: the design's kind, follower,
  // base circle, shift, rows, step, file, and its corrections.
  QLabel* DesignHeader;
  QAction* ConvertAction;  // "Convert to Station Job...", only while a design is held
  QAction* CompareAction;  // File > Compare Measured Lift..., only while a design is held
  TButton* ProcessButton;
  QProgressBar* ProgressBar;

  TResultForm* resultForm_ = nullptr;
  int menuHeight_ = 0;
  bool requestRunning_ = false;
  bool closePending_ = false;
  bool placed_ = false;
  QMetaObject::Connection focusWatch_;
  JobDocument document_;
};

}  // namespace ui
