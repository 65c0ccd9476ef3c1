// SPDX-License-Identifier: GPL-3.0-or-later
// The job the main window edits, apart from its widgets: its file, the texts last opened or
// saved, the field texts or the design, the program settings and the unit, with signals for each;
// and its undo stack, each step the whole job before and after.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/Outline.h"
#include "engine/Stations.h"
#include "jobfile/JobFile.h"
#include "listing/ProgramSettings.h"

class QUndoStack;

namespace ui {

class JobStep;

class JobDocument : public QObject {
  Q_OBJECT

 public:
  // A new job: every text empty, default settings (inches), no file; not modified.
  explicit JobDocument(QObject* parent = nullptr);

  // The job file it comes from or was last saved to, absolute; empty for a new job.
  const QString& Path() const { return path_; }
  // The file's name without its folder, or "Untitled" for a new job.
  QString Name() const;
  // Whether the job file text differs from the one last opened, saved or cleared.
  bool Modified() const { return modified_; }
  // The job file text of the texts, the design and the settings (settings rows only when not
  // default; a design job's empty wheel or factor row left out, so that it saves back as it was).
  std::string JobText() const;

  // The texts as typed, in the document's unit; for a design job the stations hold its radii.
  const lw::CamJob& Texts() const { return texts_; }
  // The step, rotation word and decimals the program is written with, and the job's unit.
  const lw::ProgramSettings& Settings() const { return settings_; }
  lw::LengthUnit Unit() const { return settings_.Unit; }
  // The design the job grinds, when it is a design job (a radius table or a lift table), and
  // that design read in the document's unit.
  const std::optional<lw::DesignTexts>& Design() const { return design_; }
  // A corrected design job's correction as its file holds it (Drawn is the design less it).
  const std::optional<lw::CorrectionTexts>& Correction() const { return correction_; }
  const lw::Design& Drawn() const { return drawn_; }
  // The file the design came from: the table imported, or the job file it was opened from; empty
  // for a station job.
  const QString& DesignSource() const { return designSource_; }
  // After Convert to Station Job from a lift table design: how far the 82-station outline strays
  // from that design between stations (inches); none otherwise, and after New, Open or an import.
  std::optional<double> StationOutlineStray() const { return outlineStray_; }

  // The steps that Edit > Undo takes back and Redo makes again: every change below is one step
  // (a field's consecutive edits merge into one), and Step groups several into one.
  QUndoStack& UndoStack() const { return *undo_; }
  // Runs `change` (calls of this document's setters) as one undoable step named `name`; what it
  // changed before it threw is still one step, and the exception passes through.
  void Step(const QString& name, const std::function<void()>& change);

  // One field as typed. Nothing happens for a text equal to the one held.
  void SetWheelText(const std::string& text);
  void SetFactorText(const std::string& text);
  void SetStationText(std::size_t station, const std::string& text);
  // The 82 station texts at once (a paste or an imported table).
  void SetStationTexts(const std::array<std::string, lw::StationCount>& texts);

  // Accepted program settings; the unit goes with them.
  void SetSettings(const lw::ProgramSettings& settings);
  // The job in `unit`, one step: the wheel, the distances, a design's table, base circle and
  // roller turned by 25.4 (lw::LengthTextInUnit; a text that is no number stays), the program
  // settings as lw::InUnit gives them; straight back after a switch with no text edited since,
  // the texts as they were before it. ReadDesign's refusal of the turned design passes through,
  // and nothing changes then.
  void SetUnit(lw::LengthUnit unit);

  // A design job: `texts` read in the document's unit (ReadDesign's refusals pass through, and
  // nothing changes then), the stations then showing its radii; `source` is the file it came from.
  void HoldDesign(const lw::DesignTexts& texts, const QString& source = {});
  // An ordinary station job again, the stations' texts left as they are; `outlineStray` (inches)
  // is how far their outline strays from the design dropped, when that is known.
  void DropDesign(std::optional<double> outlineStray = std::nullopt);
  // A design job's correction replaced by `correction` (one step, "Correct"): the design ground
  // less it, the stations showing its radii. ReadCorrection's and CorrectedDesign's refusals pass
  // through, and nothing changes then; nothing happens for a station job.
  void Correct(const lw::CorrectionTexts& correction);

  // File > New: the new job above.
  void Clear();
  // A job read from the file at `path`: its texts, settings, design and the design's correction
  // (read in the settings' unit; a refusal passes through and nothing changes). Not modified
  // afterwards.
  void Open(const QString& path, const lw::CamJob& texts, const lw::ProgramSettings& settings,
            const std::optional<lw::DesignTexts>& design,
            const std::optional<lw::CorrectionTexts>& correction = std::nullopt);
  // Writes the job file text to `path` whole (the old file left as it was on failure); then the
  // document is that file's, not modified. The reason it could not be written otherwise.
  std::optional<QString> Save(const QString& path);
  // Another cam (an import or a conversion): no file, so that a Save asks for a name rather than
  // overwrite the old one, and modified until saved.
  void Detach();

 signals:
  // The path or the modified state changed: the window's caption.
  void CaptionChanged();
  // Texts changed by the document itself (open, new, import, a design's radii), not by a field.
  void TextsChanged();
  void DesignChanged();
  void UnitChanged();

 private:
  friend class JobStep;
  // Everything a step takes back: the job, and its file where the step changed that.
  struct Snapshot {
    QString Path;
    std::string SavedText;
    lw::CamJob Texts;
    lw::ProgramSettings Settings;
    std::optional<lw::DesignTexts> Design;
    std::optional<lw::CorrectionTexts> Correction;
    lw::Design Drawn;
    QString DesignSource;
    std::optional<double> OutlineStray;
  };
  Snapshot Take() const;
  // The job of `state`, its file too when `withFile`, shown through the signals.
  void Restore(const Snapshot& state, bool withFile);
  // Step for a setter: `mergeId` >= 0 merges with the step before of the same id.
  void Record(const QString& name, int mergeId, const std::function<void()>& change);

  // Records whether the job differs from savedText_ and says so when that or the path changed.
  void Touch(bool pathChanged = false);
  void SetUnitSettings(const lw::ProgramSettings& settings);

  QString path_;
  std::string savedText_;  // the job file text last opened, saved or cleared
  bool modified_ = false;
  lw::CamJob texts_;
  lw::ProgramSettings settings_;
  std::optional<lw::DesignTexts> design_;
  // Kept with the design it corrects and written back with it; an import or New drops it.
  std::optional<lw::CorrectionTexts> correction_;
  lw::Design drawn_;  // design_ read, less correction_
  QString designSource_;
  std::optional<double> outlineStray_;
  // The last unit switch, for a switch straight back to give back the texts as typed.
  struct UnitSwitch {
    lw::LengthUnit From;
    lw::CamJob Before;
    std::optional<lw::DesignTexts> DesignBefore;
    std::optional<lw::CorrectionTexts> CorrectionBefore;
    lw::CamJob After;
    std::optional<lw::DesignTexts> DesignAfter;
  };
  std::optional<UnitSwitch> lastSwitch_;
  QUndoStack* undo_;
  int stepDepth_ = 0;  // inside Step: the setters make no steps of their own
};

}  // namespace ui
