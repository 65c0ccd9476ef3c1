// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramOptionsBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <optional>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "listing/ProgramLimits.h"
#include "listing/Words.h"

namespace ui {
namespace {

// The fields are in inches whatever the listing's unit: the options are turned into it after.
std::optional<double> InRange(const QString& text, lw::ProgramField field) {
  return lw::FieldValue(field, text.toStdString(), lw::LengthUnit::Inch);
}

QString Refusal(lw::ProgramField field, lw::LengthUnit unit = lw::LengthUnit::Inch) {
  return QString::fromStdString(lw::FieldRefusal(field, unit));
}

std::optional<int> Whole(const QString& text) {
  // TurnsRefusal passes the same 0 to TurnsText; change both together, or the message no longer
  // describes what is accepted here.
  return lw::TurnsValue(text.toStdString(), 0);
}

QString TurnsRefusal(const char* name) {
  return QStringLiteral("The %1 must be %2.")
      .arg(QString::fromLatin1(name), QString::fromStdString(lw::TurnsText(0)));
}

// The edit is made a child of the box, which is how the constructor's findChildren finds it to
// connect its changes to Refresh.
QLineEdit* Field(QFormLayout* form, const QString& caption, const QString& name, QWidget* box) {
  auto* edit = new QLineEdit(box);
  edit->setObjectName(name);
  form->addRow(caption, edit);
  return edit;
}

}  // namespace

// Fields are read in a fixed order and the first one refused ends the reading, so the user sees
// one message at a time. The feed is only trimmed here; ProgramOptionsFor checks it once the
// options are in the listing's unit.
std::variant<lw::ProgramOptions, QString> ReadProgramOptions(const ProgramOptionTexts& texts,
                                                             const QString& feed) {
  lw::ProgramOptions options;
  options.Feed = feed.trimmed().toStdString();
  // The numbers are the row indices of TimingCombo. Any value but 1 and 2 leaves the default
  // timing of ProgramOptions, and the text of a timing not chosen is not read, so a bad entry
  // there cannot get in the way.
  if (texts.Timing == 1) {
    const auto seconds = InRange(texts.TurnSeconds, lw::ProgramField::TurnSeconds);
    if (!seconds) return Refusal(lw::ProgramField::TurnSeconds);
    options.Timing = lw::TimingKind::WorkSpeed;
    options.TurnSeconds = *seconds;
  } else if (texts.Timing == 2) {
    const auto speed = InRange(texts.SurfaceSpeed, lw::ProgramField::SurfaceSpeed);
    if (!speed) return Refusal(lw::ProgramField::SurfaceSpeed);
    options.Timing = lw::TimingKind::SurfaceSpeed;
    options.SurfaceSpeed = *speed;
  }
  const auto rough = Whole(texts.RoughPasses);
  if (!rough) return TurnsRefusal("roughing turns");
  options.RoughPasses = *rough;
  // Stock matters only with roughing turns: with 0 turns its text is not looked at and the default
  // stock stays.
  if (*rough > 0) {
    const auto stock = InRange(texts.Stock, lw::ProgramField::Stock);
    if (!stock) return Refusal(lw::ProgramField::Stock);
    options.Stock = *stock;
  }
  const auto spark = Whole(texts.SparkOutTurns);
  if (!spark) return TurnsRefusal("spark-out turns");
  options.SparkOutTurns = *spark;
  // Each row ties a text to the number it fills and to the field that gives its range and its
  // message, so the four limits share one loop. The pointers reach into the local options and the
  // caller's texts, which both outlive the table.
  struct Limit {
    const QString* text;
    double* value;
    lw::ProgramField field;
  };
  const Limit limits[] = {
      {&texts.MaxRotationSpeed, &options.Limits.RotationSpeed, lw::ProgramField::RotationSpeed},
      {&texts.MaxRotationAcceleration, &options.Limits.RotationAcceleration,
       lw::ProgramField::RotationAcceleration},
      {&texts.MaxYSpeed, &options.Limits.YSpeed, lw::ProgramField::YSpeed},
      {&texts.MaxYAcceleration, &options.Limits.YAcceleration, lw::ProgramField::YAcceleration},
  };
  for (const Limit& limit : limits) {
    // A blank limit is no error: the default of ProgramOptions stays. The limits are read under
    // every timing, also under 0, where the box has their fields disabled.
    if (limit.text->trimmed().isEmpty()) continue;
    const auto value = InRange(*limit.text, limit.field);
    if (!value) return Refusal(limit.field);
    *limit.value = *value;
  }
  // As with the limits, blank means the default clearance, which the field's placeholder shows.
  if (!texts.Clearance.trimmed().isEmpty()) {
    const auto clearance = InRange(texts.Clearance, lw::ProgramField::Clearance);
    if (!clearance) return Refusal(lw::ProgramField::Clearance);
    options.Clearance = *clearance;
  }
  return options;
}

ProgramOptionsBox::ProgramOptionsBox(std::vector<std::string> lines,
                                     std::vector<lw::ProfilePoint> contacts,
                                     std::function<QString()> feed, QWidget* parent,
                                     lw::LengthUnit unit)
    : QGroupBox(QStringLiteral("Timing, passes and the machine's limits"), parent),
      lines_(std::move(lines)),
      contacts_(std::move(contacts)),
      feed_(std::move(feed)),
      unit_(unit) {
  setObjectName(QStringLiteral("ProgramOptionsBox"));
  auto* form = new QFormLayout(this);
  TimingCombo = new QComboBox(this);
  TimingCombo->setObjectName(QStringLiteral("TimingCombo"));
  TimingCombo->addItems({QStringLiteral("Feed per minute (G94)"),
                         QStringLiteral("A turn's time (inverse time, G93)"),
                         QStringLiteral("Surface speed (inverse time, G93)")});
  form->addRow(QStringLiteral("&Timing:"), TimingCombo);
  TurnSecondsEdit =
      Field(form, QStringLiteral("Turn time (s):"), QStringLiteral("TurnSecondsEdit"), this);
  SurfaceSpeedEdit = Field(form, QStringLiteral("Surface speed (in/min):"),
                           QStringLiteral("SurfaceSpeedEdit"), this);
  RoughPassesEdit =
      Field(form, QStringLiteral("Roughing turns:"), QStringLiteral("RoughPassesEdit"), this);
  StockEdit = Field(form, QStringLiteral("Stock (in):"), QStringLiteral("StockEdit"), this);
  SparkOutEdit =
      Field(form, QStringLiteral("Spark-out turns:"), QStringLiteral("SparkOutEdit"), this);
  MaxRotationSpeedEdit = Field(form, QStringLiteral("Largest rotation speed (deg/min):"),
                               QStringLiteral("MaxRotationSpeedEdit"), this);
  MaxRotationAccelerationEdit =
      Field(form, QStringLiteral("Largest rotation acceleration (deg/s²):"),
            QStringLiteral("MaxRotationAccelerationEdit"), this);
  MaxYSpeedEdit = Field(form, QStringLiteral("Largest Y speed (in/min):"),
                        QStringLiteral("MaxYSpeedEdit"), this);
  MaxYAccelerationEdit = Field(form, QStringLiteral("Largest Y acceleration (in/s²):"),
                               QStringLiteral("MaxYAccelerationEdit"), this);
  ClearanceEdit =
      Field(form, QStringLiteral("Clearance (in):"), QStringLiteral("ClearanceEdit"), this);
  ClearanceEdit->setPlaceholderText(unit_ == lw::LengthUnit::Millimetre
                                        ? QStringLiteral("2.5 mm (default)")
                                        : QStringLiteral("0.1 (default)"));
  ClearanceEdit->setToolTip(
      QStringLiteral("The height above the nose the wheel is lifted to, Y alone, before the cam "
                     "turns forward to the start and after the last line."));
  FiguresLabel = new QLabel(this);
  FiguresLabel->setObjectName(QStringLiteral("FiguresLabel"));
  FiguresLabel->setWordWrap(true);
  form->addRow(FiguresLabel);
  // Row 2 must stay the surface speed row, as the enabling below and ReadProgramOptions go by the
  // same index.
  if (auto* model = qobject_cast<QStandardItemModel*>(TimingCombo->model());
      model != nullptr && contacts_.empty()) {
    // Surface speed needs the sweep's contact points, which only a generated listing has.
    model->item(2)->setEnabled(false);
  }
  // Only the field belonging to the chosen timing can be typed in, and the machine limits only
  // with the two inverse time choices, 1 and 2. The other texts are kept, so switching back brings
  // them up again.
  const auto follow = [this](int timing) {
    TurnSecondsEdit->setEnabled(timing == 1);
    SurfaceSpeedEdit->setEnabled(timing == 2);
    for (QLineEdit* limit :
         {MaxRotationSpeedEdit, MaxRotationAccelerationEdit, MaxYSpeedEdit, MaxYAccelerationEdit}) {
      limit->setEnabled(timing != 0);
    }
  };
  connect(TimingCombo, &QComboBox::currentIndexChanged, this, follow);
  connect(TimingCombo, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  // Has to come after the last Field call, since an edit added later would not be found and its
  // changes would not reach the figures.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textChanged, this, [this] { Refresh(); });
  }
  // Comes last because it relies on the connections above: setting the timing runs both the
  // enabling and Refresh, which gives the box its first consistent state and its first figures.
  SetTexts({});
}

ProgramOptionTexts ProgramOptionsBox::Texts() const {
  // The values are matched to the members by position. Nearly all are strings, so two in the wrong
  // order would still compile and swap their fields without notice.
  return {TimingCombo->currentIndex(),
          TurnSecondsEdit->text(),
          SurfaceSpeedEdit->text(),
          RoughPassesEdit->text(),
          StockEdit->text(),
          SparkOutEdit->text(),
          MaxRotationSpeedEdit->text(),
          MaxRotationAccelerationEdit->text(),
          MaxYSpeedEdit->text(),
          MaxYAccelerationEdit->text(),
          ClearanceEdit->text()};
}

void ProgramOptionsBox::SetTexts(const ProgramOptionTexts& texts) {
  // A combo box signals only a change of index. Going through -1 makes sure that the next call is
  // a change, even to the row already chosen, so that the fields are enabled or disabled and the
  // figures refreshed.
  TimingCombo->setCurrentIndex(-1);
  // A remembered timing outside the list, such as 7 with three rows, falls back to row 0.
  TimingCombo->setCurrentIndex(
      texts.Timing >= 0 && texts.Timing < TimingCombo->count() ? texts.Timing : 0);
  // Each text that differs from the one in its field triggers a Refresh, so the figures pass
  // through mixed states here; the one after the last change is right.
  TurnSecondsEdit->setText(texts.TurnSeconds);
  SurfaceSpeedEdit->setText(texts.SurfaceSpeed);
  RoughPassesEdit->setText(texts.RoughPasses);
  StockEdit->setText(texts.Stock);
  SparkOutEdit->setText(texts.SparkOutTurns);
  MaxRotationSpeedEdit->setText(texts.MaxRotationSpeed);
  MaxRotationAccelerationEdit->setText(texts.MaxRotationAcceleration);
  MaxYSpeedEdit->setText(texts.MaxYSpeed);
  MaxYAccelerationEdit->setText(texts.MaxYAcceleration);
  ClearanceEdit->setText(texts.Clearance);
}

std::variant<lw::ProgramOptions, QString> ProgramOptionsFor(
    const ProgramOptionTexts& texts, const QString& feed, const std::vector<std::string>& lines,
    const std::vector<lw::ProfilePoint>& contacts, lw::LengthUnit unit) {
  // The options pointer reaches into this variant, so every change made through it below is part
  // of what is returned, and it is null when the reading ended in a message.
  auto read = ReadProgramOptions(texts, feed);
  auto* options = std::get_if<lw::ProgramOptions>(&read);
  // The conversion has to come before the feed check and the timing, which both work in the
  // listing's unit, while the fields were read in inches.
  if (options != nullptr) *options = lw::OptionsInUnit(std::move(*options), unit);
  // The program's feed, in its unit, is what the bounds hold for.
  if (options != nullptr && !lw::IsFeed(options->Feed)) {
    return Refusal(lw::ProgramField::Feed, unit);
  }
  if (options == nullptr) return read;
  try {
    // From here on the listing itself can be refused. The engine reports that with an EngineError,
    // which the catch below turns into the returned message.
    const std::vector<lw::ListingBlock> blocks = lw::ReadListingBlocks(lines);
    // The plain program needs the lines read too: its rotation words are moved to the start.
    if (lw::IsPlain(*options)) {
      // The program made here is dropped: the call is a trial, so that a listing it refuses gives
      // a message now. Plain options need no timing and return at once.
      lw::Rs274Program(lines, *options);
      return read;
    }
    if (options->Timing == lw::TimingKind::SurfaceSpeed) {
      if (contacts.empty()) {
        return QStringLiteral("Surface speed needs the contact points of a generated listing.");
      }
      // Must be filled before TimeTurn, which gets its contact data through the options. The other
      // timings leave it as it was.
      options->ContactPath = lw::ContactPaths(blocks, contacts, unit);
    }
    // Nothing is taken from the return value; the call finds out whether the listing can be timed
    // with these options.
    lw::TimeTurn(blocks, *options);
  } catch (const lw::EngineError& refusal) {
    return QString::fromStdString(refusal.what());
  }
  return read;
}

// A box made without a feed function uses the default feed, so the other options can still be
// checked and timed.
std::variant<lw::ProgramOptions, QString> ProgramOptionsBox::Options() const {
  return ProgramOptionsFor(
      Texts(),
      feed_ ? feed_()
            : QString::fromLatin1(lw::DefaultFeed.data(), static_cast<int>(lw::DefaultFeed.size())),
      lines_, contacts_, unit_);
}

// Runs on every keystroke, so half-typed entries are normal: what is in the way goes into the
// label instead of a message box. The timing is caught as well, since this runs as a slot and an
// error must not escape into Qt's event handling.
void ProgramOptionsBox::Refresh() {
  const auto options = Options();
  if (const auto* message = std::get_if<QString>(&options)) {
    FiguresLabel->setText(*message);
    return;
  }
  try {
    const lw::TurnTiming timing = lw::ProgramTiming(lines_, std::get<lw::ProgramOptions>(options));
    // One turn's figures, and beside them what the passes make of it.
    const std::string cycle = lw::CycleSummary(timing);
    // The space belongs to the cycle text, so a single turn's summary stands without a trailing
    // blank when there is no cycle to tell of.
    FiguresLabel->setText(QString::fromStdString(lw::TurnSummary(timing, unit_) +
                                                 (cycle.empty() ? "" : " " + cycle)));
  } catch (const lw::EngineError& refusal) {
    FiguresLabel->setText(QString::fromStdString(refusal.what()));
  }
}

ProgramOptionsBox* AddProgramOptions(QGridLayout& grid, QWidget& dialog, QCheckBox& wrap,
                                     QLineEdit& feed, std::vector<std::string> lines,
                                     std::vector<lw::ProfilePoint> contacts, lw::LengthUnit unit) {
  // The feed edit is captured by reference and read at each Refresh, so it must live as long as
  // the box can refresh. The dialog is the box's parent and deletes it.
  auto* box = new ProgramOptionsBox(
      std::move(lines), std::move(contacts), [&feed] { return feed.text(); }, &dialog, unit);
  const ProgramOptionTexts last = LastProgramOptions();
  // This replaces the defaults set by the constructor and refreshes the figures, now with the feed
  // typed beside.
  box->SetTexts(last);
  // Options typed for another job are not taken unawares: said when they are not the defaults.
  if (last != ProgramOptionTexts{}) {
    auto* carried = new QLabel(
        QStringLiteral("These options carry over from the last program saved; check them for "
                       "this job."),
        &dialog);
    carried->setObjectName(QStringLiteral("CarriedOverLabel"));
    carried->setWordWrap(true);
    // The row count is the next free row, and the span of -1 reaches to the last column. It is
    // asked for again for the box, which therefore lands under this line when it is shown and
    // takes its row when it is not.
    grid.addWidget(carried, grid.rowCount(), 0, 1, -1);
  }
  grid.addWidget(box, grid.rowCount(), 0, 1, -1);
  // The signal connected next comes only with a change, so the state at opening has to be set by
  // hand.
  box->setEnabled(wrap.isChecked());
  QObject::connect(&wrap, &QCheckBox::toggled, box, &QWidget::setEnabled);
  // The box does not watch the feed itself, as the edit lies outside it and findChildren does not
  // reach it. Naming the box as context ends the connection when the box is deleted.
  QObject::connect(&feed, &QLineEdit::textChanged, box, [box] { box->Refresh(); });
  return box;
}

}  // namespace ui
