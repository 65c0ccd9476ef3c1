// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/JobDocument.h"

#include <QByteArray>
#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

#include <utility>

#include "engine/Measured.h"
#include "engine/NumberText.h"
#include "engine/UnitText.h"
#include "jobfile/JobFile.h"
#include "listing/Words.h"
#include "ui/FileDialogs.h"

namespace ui {
namespace {

// A design as the job grinds it: read, less its correction when it has one. Throws as
// ReadDesign, ReadCorrection and CorrectedDesign do.
lw::Design Read(const lw::DesignTexts& design, const std::optional<lw::CorrectionTexts>& correction,
                lw::LengthUnit unit) {
  // A design without a correction is drawn just as its table gives it; with one, the correction's
  // rows are read against this design's own rows first.
  if (!correction) return lw::ReadDesign(design, unit);
  const lw::Correction amounts =
      lw::ReadCorrection(correction->Lines, correction->Count, lw::DesignRowsOf(design));
  return lw::CorrectedDesign(design, amounts, unit);
}

lw::SettingsTexts TextsOf(const lw::ProgramSettings& settings) {
  const bool metric = settings.Unit == lw::LengthUnit::Millimetre;
  // The values go in the order SettingsTexts declares its fields. An inch job's unit text stays
  // empty; only a metric job names its unit.
  return {lw::StepText(settings.StepDegrees), lw::WordText(settings.Word),
          lw::WholeToText(settings.RotationPlaces), lw::WholeToText(settings.YPlaces),
          metric ? std::string(lw::UnitName(settings.Unit)) : std::string()};
}

// A field's edits merge by its id: the wheel, the factor, then the stations in order.
constexpr int WheelStepId = 0;
constexpr int FactorStepId = 1;
// Station 0 gets id 2 and station 81 id 83, so no two fields share an id, and -1 is left for the
// steps that must not merge.
constexpr int FirstStationStepId = 2;

}  // namespace

// One step: the job before and after it, put back whole.
class JobStep : public QUndoCommand {
 public:
  JobStep(JobDocument& document, const QString& name, int mergeId, JobDocument::Snapshot before,
          JobDocument::Snapshot after)
      : QUndoCommand(name),
        document_(document),
        mergeId_(mergeId),
        before_(std::move(before)),
        after_(std::move(after)) {}
  // Restore writes the whole job back, so undo needs no knowledge of what the step did.
  void undo() override { document_.Restore(before_, FileChanged()); }
  // QUndoStack::push calls redo at once, while the document already holds the after state; done_
  // swallows that one call, and later calls restore for real.
  void redo() override {
    // Pushed once the change is made: the first redo has nothing to do.
    if (done_) {
      done_ = false;
      return;
    }
    document_.Restore(after_, FileChanged());
  }
  // QUndoStack tries mergeWith only for steps with the same id, and never for -1.
  int id() const override { return mergeId_; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* step = dynamic_cast<const JobStep*>(other);
    // A step that changed the file stays apart, since merging it would hide the file change inside
    // a run of typing.
    if (step == nullptr || step->mergeId_ != mergeId_ || step->FileChanged()) return false;
    // Only the end state moves on and before_ stays. Typing "1", "1." and "1.5" into an empty
    // field thus leaves one step, from "" to "1.5".
    after_ = step->after_;
    return true;
  }

 private:
  // A step that opened, cleared or detached the job puts its file back too; any other keeps the
  // file the job has been saved to since.
  bool FileChanged() const {
    // The path alone would not do: clearing a job that has no file leaves the path empty, but can
    // still change the saved text.
    return before_.Path != after_.Path || before_.SavedText != after_.SavedText;
  }

  JobDocument& document_;
  int mergeId_;
  JobDocument::Snapshot before_;
  JobDocument::Snapshot after_;
  bool done_ = true;
};

JobDocument::JobDocument(QObject* parent) : QObject(parent), undo_(new QUndoStack(this)) {
  savedText_ = JobText();
}

// The values are listed in the order Snapshot declares its members, so a member added there has to
// be added here in the same place and in Restore.
JobDocument::Snapshot JobDocument::Take() const {
  return {path_,       savedText_, texts_,        settings_,    design_,
          correction_, drawn_,     designSource_, outlineStray_};
}

void JobDocument::Restore(const Snapshot& state, bool withFile) {
  // A slot that answers the signals below by calling a setter then changes the job without pushing
  // a new step in the middle of an undo or redo.
  ++stepDepth_;
  texts_ = state.Texts;
  design_ = state.Design;
  correction_ = state.Correction;
  drawn_ = state.Drawn;
  designSource_ = state.DesignSource;
  outlineStray_ = state.OutlineStray;
  // Called once texts and design are in place, because it may emit UnitChanged and its listeners
  // should find the job already in the new unit.
  SetUnitSettings(state.Settings);
  bool fileChanged = false;
  // After typing, saving and undoing, the path and saved text of the save stay. Touch then
  // compares the older texts with them and the job shows as modified.
  if (withFile) {
    fileChanged = path_ != state.Path;
    path_ = state.Path;
    savedText_ = state.SavedText;
  }
  emit TextsChanged();
  emit DesignChanged();
  Touch(fileChanged);
  --stepDepth_;
}

// The id -1 keeps the group from merging with its neighbours on the stack.
void JobDocument::Step(const QString& name, const std::function<void()>& change) {
  Record(name, -1, change);
}

// Works by comparison: it takes the job before and after `change` and pushes a step only if the
// two differ. The setters can therefore return early without leaving an empty step.
void JobDocument::Record(const QString& name, int mergeId, const std::function<void()>& change) {
  // Inside another step or a Restore the change runs bare, and the outermost Record covers it with
  // its own snapshots.
  if (stepDepth_ > 0) {
    change();
    return;
  }
  Snapshot before = Take();
  auto push = [&] {
    Snapshot after = Take();
    // Drawn needs no comparing, as it follows from the design, the correction and the unit.
    const auto same = [](const Snapshot& a, const Snapshot& b) {
      return a.Path == b.Path && a.SavedText == b.SavedText &&
             a.Texts.WheelDiameterText == b.Texts.WheelDiameterText &&
             a.Texts.ScaleDownFactorText == b.Texts.ScaleDownFactorText &&
             a.Texts.DistanceTexts == b.Texts.DistanceTexts && a.Texts.Unit == b.Texts.Unit &&
             a.Settings == b.Settings && a.Design == b.Design && a.Correction == b.Correction;
    };
    if (same(before, after)) return;
    undo_->push(new JobStep(*this, name, mergeId, std::move(before), std::move(after)));
  };
  ++stepDepth_;
  try {
    change();
  } catch (...) {
    // The depth goes down before the push, on this path as on the normal one; left raised, it
    // would stop every later edit from being recorded.
    --stepDepth_;
    push();
    throw;
  }
  --stepDepth_;
  push();
}

QString JobDocument::Name() const {
  return path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
}

std::string JobDocument::JobText() const {
  if (design_) {
    // An empty text becomes no row at all, where a station job's texts are passed on as they are.
    auto row = [](const std::string& text) {
      return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    return lw::DesignJobFileText(row(texts_.WheelDiameterText), row(texts_.ScaleDownFactorText),
                                 TextsOf(settings_), *design_, correction_);
  }
  if (settings_.IsDefault()) return lw::JobFileText(texts_);
  return lw::JobFileText(texts_, TextsOf(settings_));
}

void JobDocument::Touch(bool pathChanged) {
  // Comparing whole texts means that typing a change and then typing it back makes the job
  // unmodified again, with no help from the undo stack.
  const bool modified = JobText() != savedText_;
  if (modified == modified_ && !pathChanged) return;
  modified_ = modified;
  emit CaptionChanged();
}

void JobDocument::SetWheelText(const std::string& text) {
  Record(QStringLiteral("Typing"), WheelStepId, [&] {
    if (text == texts_.WheelDiameterText) return;
    texts_.WheelDiameterText = text;
    Touch();
  });
}

void JobDocument::SetFactorText(const std::string& text) {
  Record(QStringLiteral("Typing"), FactorStepId, [&] {
    if (text == texts_.ScaleDownFactorText) return;
    texts_.ScaleDownFactorText = text;
    Touch();
  });
}

void JobDocument::SetStationText(std::size_t station, const std::string& text) {
  Record(QStringLiteral("Typing"), FirstStationStepId + static_cast<int>(station), [&] {
    // at() throws std::out_of_range for a station outside the table, so the plain index on the
    // next line is within range.
    if (text == texts_.DistanceTexts.at(station)) return;
    texts_.DistanceTexts[station] = text;
    Touch();
  });
}

void JobDocument::SetStationTexts(const std::array<std::string, lw::StationCount>& texts) {
  Record(QStringLiteral("Load Distances"), -1, [&] {
    if (texts == texts_.DistanceTexts) return;
    texts_.DistanceTexts = texts;
    outlineStray_.reset();  // other stations than the design's
    emit TextsChanged();
    Touch();
  });
}

// The unit is held in both settings_ and texts_; setting them together here keeps the two equal.
// Emits nothing but UnitChanged, so callers follow with Touch.
void JobDocument::SetUnitSettings(const lw::ProgramSettings& settings) {
  const bool unitChanged = settings.Unit != settings_.Unit;
  settings_ = settings;
  texts_.Unit = settings.Unit;
  if (unitChanged) emit UnitChanged();
}

void JobDocument::SetSettings(const lw::ProgramSettings& settings) {
  Record(QStringLiteral("Program Settings"), -1, [&] {
    SetUnitSettings(settings);
    Touch();
  });
}

void JobDocument::SetUnit(lw::LengthUnit unit) {
  if (unit == settings_.Unit) return;
  const QString name =
      unit == lw::LengthUnit::Millimetre ? QStringLiteral("Millimetres") : QStringLiteral("Inches");
  Record(name, -1, [&] {
    // Straight back after a switch with nothing edited: the texts as they were, "0.7500" and not
    // "0.75".
    if (lastSwitch_ && lastSwitch_->From == unit &&
        lastSwitch_->After.DistanceTexts == texts_.DistanceTexts &&
        lastSwitch_->After.WheelDiameterText == texts_.WheelDiameterText &&
        lastSwitch_->DesignAfter == design_) {
      // Moved out before the reset, since the reset destroys what lastSwitch_ holds. A switch can
      // be taken back this way once; the next one converts afresh.
      UnitSwitch back = std::move(*lastSwitch_);
      lastSwitch_.reset();
      texts_.WheelDiameterText = back.Before.WheelDiameterText;
      texts_.DistanceTexts = back.Before.DistanceTexts;
      if (back.DesignBefore) drawn_ = Read(*back.DesignBefore, back.CorrectionBefore, unit);
      design_ = std::move(back.DesignBefore);
      correction_ = std::move(back.CorrectionBefore);
      SetUnitSettings(lw::InUnit(settings_, unit));
      emit TextsChanged();
      if (design_) emit DesignChanged();
      Touch();
      return;
    }
    const lw::LengthUnit from = settings_.Unit;
    // Before is filled now from the untouched texts; After and DesignAfter follow once the
    // conversion has succeeded.
    UnitSwitch made{from, texts_, design_, correction_, {}, {}};
    const char separator = lw::DecimalSeparator();
    // A text that is no number stays as typed: Generate names its field.
    auto turn = [&](std::string& text) {
      if (auto turned = lw::LengthTextInUnit(text, from, unit, separator)) text = *turned;
    };
    // All turning is done on copies, because Read below may throw; the members are assigned only
    // after it. The scale down factor is not turned.
    lw::CamJob texts = texts_;
    turn(texts.WheelDiameterText);
    std::optional<lw::DesignTexts> design = design_;
    std::optional<lw::CorrectionTexts> correction = correction_;
    lw::Design drawn;
    if (design) {
      for (std::string& line : design->Lines)
        line = lw::TableLineInUnit(line, from, unit, separator);
      turn(design->Base);
      // A roller's radius after its name ("roller:0.35").
      const std::size_t colon = design->Follower.find(':');
      // In "roller:0.35" the colon is at 6, so the radius is the text from 7 on; inches to
      // millimetres multiplies it by 25.4, giving 8.89 behind the same "roller:".
      if (colon != std::string::npos) {
        std::string radius = design->Follower.substr(colon + 1);
        turn(radius);
        design->Follower = design->Follower.substr(0, colon + 1) + radius;
      }
      if (correction) {
        for (std::string& line : correction->Lines)
          line = lw::TableLineInUnit(line, from, unit, separator);
        turn(correction->LastError);
      }
      drawn = Read(*design, correction, unit);
      // A design's stations are computed again from the turned design instead of being turned one
      // by one, so they agree with drawn.
      texts.DistanceTexts = lw::DesignStationTexts(drawn);
    } else {
      for (std::string& distance : texts.DistanceTexts) turn(distance);
    }
    texts_ = std::move(texts);
    design_ = std::move(design);
    correction_ = std::move(correction);
    drawn_ = std::move(drawn);
    made.After = texts_;
    made.DesignAfter = design_;
    // Remembered only after a full conversion, so a refused one leaves the earlier record alone.
    lastSwitch_ = std::move(made);
    SetUnitSettings(lw::InUnit(settings_, unit));
    emit TextsChanged();
    if (design_) emit DesignChanged();
    Touch();
  });
}

void JobDocument::HoldDesign(const lw::DesignTexts& texts, const QString& source) {
  Record(QStringLiteral("Import"), -1, [&] {
    // Read before any member changes: if it throws, both snapshots are equal and Record pushes
    // nothing.
    lw::Design drawn = lw::ReadDesign(texts, settings_.Unit);
    texts_.DistanceTexts = lw::DesignStationTexts(drawn);
    design_ = texts;
    designSource_ = source;
    outlineStray_.reset();
    correction_.reset();
    drawn_ = std::move(drawn);
    emit TextsChanged();
    emit DesignChanged();
    Touch();
  });
}

void JobDocument::DropDesign(std::optional<double> outlineStray) {
  Record(QStringLiteral("Convert to Station Job"), -1, [&] {
    if (!design_) return;
    outlineStray_ = outlineStray;
    design_.reset();
    correction_.reset();
    drawn_ = {};
    designSource_.clear();
    emit DesignChanged();
    Touch();
  });
}

void JobDocument::Correct(const lw::CorrectionTexts& correction) {
  // Without a design there is nothing to correct, and Read below needs one.
  if (!design_) return;
  Record(QStringLiteral("Correct"), -1, [&] {
    // The new correction is applied to the design as imported, not to drawn_, so corrections
    // replace each other and do not add up.
    lw::Design drawn = Read(*design_, correction, settings_.Unit);
    texts_.DistanceTexts = lw::DesignStationTexts(drawn);
    correction_ = correction;
    drawn_ = std::move(drawn);
    emit TextsChanged();
    emit DesignChanged();
    Touch();
  });
}

void JobDocument::Clear() {
  Record(QStringLiteral("New"), -1, [&] {
    // Noted before the path is cleared, because Touch sees only the new state.
    const bool pathChanged = !path_.isEmpty();
    const bool hadDesign = design_.has_value();
    design_.reset();
    correction_.reset();
    drawn_ = {};
    designSource_.clear();
    outlineStray_.reset();
    texts_ = {};
    SetUnitSettings({});
    path_.clear();
    // Taken last, when texts, settings and design are all reset, so that Touch finds the job
    // unmodified.
    savedText_ = JobText();
    emit TextsChanged();
    if (hadDesign) emit DesignChanged();
    Touch(pathChanged);
  });
}

void JobDocument::Open(const QString& path, const lw::CamJob& texts,
                       const lw::ProgramSettings& settings,
                       const std::optional<lw::DesignTexts>& design,
                       const std::optional<lw::CorrectionTexts>& correction) {
  Record(QStringLiteral("Open"), -1, [&] {
    std::optional<lw::Design> drawn;
    // May throw, so it comes before the first assignment; the unit is the opened job's, not the
    // one the document still has.
    if (design) drawn = Read(*design, correction, settings.Unit);
    const bool hadDesign = design_.has_value();
    texts_ = texts;
    if (drawn) {
      // A design job's stations come from its design, whatever distances `texts` brought along.
      texts_.DistanceTexts = lw::DesignStationTexts(*drawn);
      drawn_ = std::move(*drawn);
    } else {
      drawn_ = {};
    }
    design_ = design;
    // A correction has no meaning without its design and is dropped.
    correction_ = design ? correction : std::nullopt;
    designSource_ = design ? QFileInfo(path).absoluteFilePath() : QString();
    outlineStray_.reset();
    SetUnitSettings(settings);
    path_ = QFileInfo(path).absoluteFilePath();
    // This is the text the document would write, not the file's own bytes, so a file laid out
    // differently still opens unmodified.
    savedText_ = JobText();
    emit TextsChanged();
    if (hadDesign || design_) emit DesignChanged();
    Touch(true);
  });
}

std::optional<QString> JobDocument::Save(const QString& path) {
  // A failed write returns before path and saved text change, so the job stays modified and tied
  // to its old file.
  if (auto reason = WriteFileWhole(path, QByteArray::fromStdString(JobText()))) return reason;
  path_ = QFileInfo(path).absoluteFilePath();
  savedText_ = JobText();
  Touch(true);
  return std::nullopt;
}

// Makes no step of its own. Called within Step it is undone with the rest, because the two
// snapshots then differ in path or saved text.
void JobDocument::Detach() {
  const bool pathChanged = !path_.isEmpty();
  path_.clear();
  savedText_.clear();  // no job file's text: modified until saved
  Touch(pathChanged);
}

}  // namespace ui
