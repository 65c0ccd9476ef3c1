// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LiftTableDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/Followers.h"
#include "engine/Geometry.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"
#include "engine/Ticks.h"
#include "jobfile/JobFile.h"
#include "ui/CheckWindow.h"
#include "ui/FileDialogs.h"
#include "ui/Platform.h"

namespace ui {
namespace {

constexpr QSize PlotSize{520, 220};
constexpr int Margin = 8;
// The axis title and the figures share this room, the title at its left end and the figures
// against the frame.
constexpr int AxisRoom = 40;     // left of the lift plot, for its figures
constexpr int CaptionRoom = 28;  // under both plots, for the figures and the captions
constexpr int PollMilliseconds = 20;

// One conversion's inputs, every number already read on the window's thread.
struct LiftRequest {
  // The dialog's request number, carried through to the outcome so that a late answer can be told
  // from the current one.
  unsigned long long Generation = 0;
  std::string Path;  // in the file system's encoding
  QString ShownPath;
  lw::Follower Follower;
  double Base = 0;
  double Shift = 0;
  lw::LengthUnit Unit = lw::LengthUnit::Inch;
};

// Conversion is set on success only; when it is empty, Error says why.
struct LiftOutcome {
  unsigned long long Generation = 0;
  std::optional<lw::LiftConversion> Conversion;
  std::vector<std::pair<double, double>> Lift;  // (station degrees, lift), by angle
  QString Error;
};

// Runs on the worker thread and touches no widget. Failures come back as text, because an
// exception leaving a detached thread would end the program.
LiftOutcome RunConversion(const LiftRequest& request) {
  LiftOutcome outcome;
  outcome.Generation = request.Generation;
  try {
    // A FIFO or a device would block the reader or never end: only regular files are opened.
    std::error_code error;
    const auto status = std::filesystem::status(request.Path, error);
    // A path that does not exist or whose status cannot be read is let through, and reading the
    // table deals with it.
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      outcome.Error = QStringLiteral("'%1' is not a regular file.").arg(request.ShownPath);
      return outcome;
    }
    const lw::LiftTable table = lw::ReadLiftTableFile(request.Path);
    outcome.Conversion = lw::StationRadii(table, request.Follower, request.Base, request.Shift,
                                          lw::FollowTolerance, request.Unit);
    for (const lw::LiftRow& row : table.Rows) {
      outcome.Lift.emplace_back(lw::StationAngleOfRow(row.Angle, request.Shift), row.Lift);
    }
    // The shift can move rows out of angle order, and the plot joins them as one line from left to
    // right.
    std::sort(outcome.Lift.begin(), outcome.Lift.end());
  } catch (const std::exception& failure) {
    // The conversion may already be set when a later row throws, and TakeOutcome takes a set
    // conversion as success.
    outcome.Conversion.reset();
    outcome.Error = QString::fromUtf8(failure.what());
  }
  return outcome;
}

// A length in the job's unit, as the plot's figures give it.
QString Figure(double value, int places) {
  return QString::fromStdString(lw::FormatFixed(value, places));
}

}  // namespace

// At most one thread converts; a request made meanwhile waits in `pending`, replacing any
// request that waited before it, so that the last request wins and typing never queues work.
// The thread holds this state, so a dialog closed during a conversion leaves it to finish alone.
class LiftWork {
 public:
  // Static, with the shared pointer passed in, so that the thread's lambda can hold its own
  // reference to the state.
  static void Submit(const std::shared_ptr<LiftWork>& work, LiftRequest request) {
    const std::lock_guard lock(work->mutex_);
    work->pending_ = std::move(request);
    // Checked under the same lock that RunPending holds when it clears running_. Either the
    // running thread still picks this request up, or it has given up and a new one starts; no
    // request is left lying.
    if (work->running_) return;
    work->running_ = true;
    std::thread([work] { work->RunPending(); }).detach();
  }
  // The outcome of the latest request finished since the last call, if any.
  std::optional<LiftOutcome> TakeDone() {
    const std::lock_guard lock(mutex_);
    // Moving from an optional leaves it engaged, so the reset is needed for the next call to
    // report nothing.
    std::optional<LiftOutcome> done = std::move(done_);
    done_.reset();
    return done;
  }

 private:
  void RunPending() {
    for (;;) {
      LiftRequest request;
      {
        const std::lock_guard lock(mutex_);
        // Finding no request and clearing running_ happen under one lock; split in two, a Submit
        // in between would see a running thread that is about to end.
        if (!pending_) {
          running_ = false;
          return;
        }
        request = std::move(*pending_);
        pending_.reset();
      }
      // Converts with the mutex free, so that the window's thread never waits for a conversion
      // when it submits or polls.
      LiftOutcome outcome = RunConversion(request);
      const std::lock_guard lock(mutex_);
      // Replaces an outcome nobody has taken yet; it answers an older request and would be dropped
      // anyway.
      done_ = std::move(outcome);
    }
  }

  std::mutex mutex_;
  std::optional<LiftRequest> pending_;
  std::optional<LiftOutcome> done_;
  bool running_ = false;
};

TLiftPlot::TLiftPlot(QWidget* parent, lw::LengthUnit unit) : QWidget(parent), unit_(unit) {
  setObjectName(QStringLiteral("LiftPlot"));
  setMinimumSize(PlotSize);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

// Takes the curves by value and moves them in. Two empty vectors clear the plot down to its axes.
void TLiftPlot::SetCurves(std::vector<std::pair<double, double>> lift, std::vector<double> radii) {
  lift_ = std::move(lift);
  radii_ = std::move(radii);
  update();
}

QString TLiftPlot::UnitCaption() const {
  return QStringLiteral("(%1)").arg(QString::fromLatin1(lw::UnitName(unit_)));
}

QString TLiftPlot::OutlineCaption() const {
  if (radii_.empty()) return {};
  const double largest = *std::max_element(radii_.begin(), radii_.end());
  // Without a positive radius there is no outline to scale, and paintEvent tests the same before
  // it asks for this caption.
  if (largest <= 0) return {};
  return QStringLiteral("outline, largest radius %1 %2")
      .arg(Figure(largest, 3), QString::fromLatin1(lw::UnitName(unit_)));
}

void TLiftPlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(font());
  // Left: the lift against the station angle; right: the outline, TDC up.
  const QRect whole = rect().adjusted(Margin, Margin, -Margin, -Margin - CaptionRoom);
  // The outline gets a square as high as the plot, so a circle stays round, and the lift plot
  // takes the width left over. At the smallest size, 520 by 220, the space is 504 by 176: the
  // square is 176 wide and the lift frame 272.
  const QRect right(QPoint(whole.right() - whole.height(), whole.top()),
                    QSize(whole.height(), whole.height()));
  const QRect left(QPoint(whole.left() + AxisRoom, whole.top()),
                   QPoint(right.left() - 2 * Margin, whole.bottom()));
  painter.setPen(Qt::gray);
  painter.drawRect(left);
  painter.drawRect(right);

  // The lift axes: station angle across at round numbers, lift up from 0.
  double top = 0;
  for (const auto& [angle, lift] : lift_) top = std::max(top, std::fabs(lift));
  // With no curve, or one without lift, any height above zero will do; zero would be a division by
  // zero in y().
  if (top == 0) top = 1;
  // A largest lift of 0.3 gives a top of 0.33, so the nose reaches ten elevenths of the frame's
  // height.
  top *= 1.1;  // headroom above the nose
  // 0 degrees falls on the frame's left edge and 360 at its full width; in a frame 272 wide, 90
  // degrees lies 68 to the right.
  auto x = [&](double degrees) {
    return left.left() + degrees / lw::DegreesPerTurn * left.width();
  };
  // Subtracted from the bottom because widget coordinates grow downwards.
  auto y = [&](double lift) { return left.bottom() - lift / top * left.height(); };
  // Round station angles, as the Check window's plots have them.
  const std::vector<double> angles = AngleTicks(left.width(), metrics);
  // The grid lines are drawn first, so that the curve later runs over them.
  painter.setPen(QColor(200, 200, 200));
  for (const double degrees : angles) {
    painter.drawLine(QPointF(x(degrees), left.top()), QPointF(x(degrees), left.bottom()));
  }
  painter.setPen(palette().color(QPalette::Text));
  const int textHeight = metrics.height();
  for (const double degrees : angles) {
    const QString text = QString::number(degrees);
    painter.drawText(
        QPointF(x(degrees) - metrics.horizontalAdvance(text) / 2.0, left.bottom() + textHeight),
        text);
  }
  const QString across = QStringLiteral("station angle (degrees)");
  painter.drawText(QPointF(left.center().x() - metrics.horizontalAdvance(across) / 2.0,
                           left.bottom() + 2 * textHeight),
                   across);
  // The lift figures at round numbers, as many as fit two lines apart, each with a grid line.
  const lw::AxisTicks ticks =
      lw::RoundTicks(0, top, std::max(2, static_cast<int>(left.height() / (2 * textHeight))));
  for (const double value : ticks.Values) {
    const QString figure = value == 0 ? QStringLiteral("0") : Figure(value, ticks.Places);
    painter.drawText(QPointF(left.left() - metrics.horizontalAdvance(figure) - 3,
                             std::min<double>(y(value) + metrics.ascent() / 2.0, left.bottom())),
                     figure);
    // The line for 0 would fall on the frame's bottom edge.
    if (value == 0) continue;
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(QPointF(left.left(), y(value)), QPointF(left.right(), y(value)));
    // Back to the text colour for the next figure, and for the axis title after the loop.
    painter.setPen(palette().color(QPalette::Text));
  }
  // The axis title up the far left, across the middle: clear of the figures at the top.
  const QString title = QStringLiteral("lift ") + UnitCaption();
  // The move and the turn apply to all later drawing, so they are undone by the restore right
  // after the title.
  painter.save();
  painter.translate(left.left() - AxisRoom + metrics.ascent(), left.center().y());
  // After the quarter turn the text's own x axis runs up the widget, so starting at minus half its
  // width centres it on the frame's height.
  painter.rotate(-90);
  painter.drawText(QPointF(-metrics.horizontalAdvance(title) / 2.0, 0), title);
  painter.restore();
  if (!lift_.empty()) {
    QPolygonF curve;
    for (const auto& [angle, lift] : lift_) curve << QPointF(x(angle), y(lift));
    painter.setPen(QPen(Qt::darkBlue, 1.5));
    painter.drawPolyline(curve);
  }

  // The outline: axes through the cam's centre, TDC (0 degrees) up and 90 degrees right.
  painter.setPen(QColor(200, 200, 200));
  painter.drawLine(QPointF(right.center().x(), right.top()),
                   QPointF(right.center().x(), right.bottom()));
  painter.drawLine(QPointF(right.left(), right.center().y()),
                   QPointF(right.right(), right.center().y()));
  painter.setPen(palette().color(QPalette::Text));
  // In the frame's corner, clear of the nose that a lift table puts at the top.
  painter.drawText(QPointF(right.left() + 3, right.top() + metrics.ascent()),
                   QStringLiteral("0 (TDC)"));
  painter.drawText(QPointF(right.right() - metrics.horizontalAdvance(QStringLiteral("90")) - 2,
                           right.center().y() - 3),
                   QStringLiteral("90"));
  if (!radii_.empty()) {
    const double largest = *std::max_element(radii_.begin(), radii_.end());
    if (largest > 0) {
      // The largest radius ends 2 pixels inside the square: with a width of 176 and a largest
      // radius of 1 the scale is 86 pixels a unit.
      const double scale = (right.width() / 2.0 - 2) / largest;
      QPolygonF outline;
      for (std::size_t k = 0; k < radii_.size(); ++k) {
        // radii_[k] belongs to station k of the table, so the vector must hold the radii in
        // station order and no more of them than there are angles.
        const lw::ProfilePoint p = lw::StationPoint(lw::StationTable::Angles()[k], radii_[k]);
        // p.y is subtracted so that TDC points up on a widget whose y grows downwards.
        outline << QPointF(right.center().x() + p.x * scale, right.center().y() - p.y * scale);
      }
      painter.setPen(QPen(Qt::black, 1.5));
      painter.drawPolygon(outline);
      painter.setPen(palette().color(QPalette::Text));
      const QString caption = OutlineCaption();
      painter.drawText(QPointF(right.center().x() - metrics.horizontalAdvance(caption) / 2.0,
                               right.bottom() + textHeight),
                       caption);
    }
  }
}

TLiftTableDialog::TLiftTableDialog(QWidget* parent, lw::LengthUnit unit)
    : QDialog(parent), work_(std::make_shared<LiftWork>()), unit_(unit) {
  setObjectName(QStringLiteral("LiftTableDialog"));
  setWindowTitle(QStringLiteral("Import Lift Table"));
  setFont(WindowFont());
  FileEdit = new QLineEdit(this);
  FileEdit->setObjectName(QStringLiteral("FileEdit"));
  BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  // Otherwise Enter in one of the fields could press Browse, as a dialog's push buttons are
  // auto-default.
  BrowseButton->setAutoDefault(false);
  BaseEdit = new QLineEdit(this);
  BaseEdit->setObjectName(QStringLiteral("BaseEdit"));
  FollowerCombo = new QComboBox(this);
  FollowerCombo->setObjectName(QStringLiteral("FollowerCombo"));
  for (const lw::FollowerRule& rule : lw::FollowerRules()) {
    FollowerCombo->addItem(
        QString::fromUtf8(rule.Caption.data(), static_cast<qsizetype>(rule.Caption.size())),
        static_cast<int>(rule.Kind));
  }
  RollerEdit = new QLineEdit(this);
  RollerEdit->setObjectName(QStringLiteral("RollerEdit"));
  ShiftEdit = new QLineEdit(QStringLiteral("0"), this);
  ShiftEdit->setObjectName(QStringLiteral("ShiftEdit"));
  BusyLabel = new QLabel(QStringLiteral("Converting the table..."), this);
  BusyLabel->setObjectName(QStringLiteral("BusyLabel"));
  BusyLabel->setVisible(false);
  Plot = new TLiftPlot(this, unit);
  WarningsMemo = new QPlainTextEdit(this);
  // Names a screen reader and a window test find each by, with its role.
  Plot->setAccessibleName(QStringLiteral("Lift and outline plot"));
  WarningsMemo->setAccessibleName(QStringLiteral("Warnings"));
  WarningsMemo->setObjectName(QStringLiteral("WarningsMemo"));
  WarningsMemo->setReadOnly(true);
  WarningsMemo->setMaximumHeight(90);
  auto* choice = new QGroupBox(QStringLiteral("Import as"), this);
  DesignRadio = new QRadioButton(
      QStringLiteral("&Design: the job grinds the surface the follower envelops"), choice);
  DesignRadio->setObjectName(QStringLiteral("DesignRadio"));
  // Set before the signals are connected, so it triggers nothing; the same goes for the combo's
  // first entry.
  DesignRadio->setChecked(true);
  StationsRadio =
      new QRadioButton(QStringLiteral("82 stati&on radii, filled into the fields to edit"), choice);
  StationsRadio->setObjectName(QStringLiteral("StationsRadio"));
  auto* choices = new QVBoxLayout(choice);
  choices->addWidget(DesignRadio);
  choices->addWidget(StationsRadio);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName(QStringLiteral("Buttons"));
  poll_ = new QTimer(this);
  poll_->setInterval(PollMilliseconds);

  auto* file = new QHBoxLayout;
  file->addWidget(FileEdit, 1);
  file->addWidget(BrowseButton);
  auto* form = new QFormLayout;
  // An inch job's captions say "inches", as they always have; a metric job's "mm".
  const QString lengths =
      unit == lw::LengthUnit::Millimetre ? QStringLiteral("mm") : QStringLiteral("inches");
  // A row of two controls: its label names the edit as its buddy, so that Alt+T reaches it and
  // no "&" shows.
  auto* fileLabel =
      new QLabel(QStringLiteral("Lift &table (angle, tab, lift in %1):").arg(lengths), this);
  fileLabel->setObjectName(QStringLiteral("FileLabel"));
  fileLabel->setBuddy(FileEdit);
  form->addRow(fileLabel, file);
  form->addRow(QStringLiteral("B&ase circle radius (%1):").arg(lengths), BaseEdit);
  form->addRow(QStringLiteral("&Follower:"), FollowerCombo);
  form->addRow(QStringLiteral("&Roller radius (%1):").arg(lengths), RollerEdit);
  form->addRow(QStringLiteral("&Shift (degrees added to the table's angles):"), ShiftEdit);
  // All but OK and Cancel scrolls on a screen too low for it.
  auto* body = new QVBoxLayout;
  body->addLayout(form);
  body->addWidget(Plot, 1);
  body->addWidget(BusyLabel);
  body->addWidget(WarningsMemo);
  body->addWidget(choice);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new TScrollBody(this, body), 1);
  layout->addWidget(Buttons);

  // Each keystroke starts a conversion over again. That stays cheap because LiftWork keeps only
  // the newest waiting request.
  for (QLineEdit* edit : {FileEdit, BaseEdit, RollerEdit, ShiftEdit}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { Convert(); }); });
  }
  connect(FollowerCombo, &QComboBox::currentIndexChanged, this,
          [this] { RunGuarded([this] { Convert(); }); });
  connect(BrowseButton, &QPushButton::clicked, this, Guarded(this, &TLiftTableDialog::Browse));
  // The two buttons exclude each other, so this one toggles whichever of them is clicked.
  connect(StationsRadio, &QRadioButton::toggled, this, [this] { ShowWarnings(); });
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(poll_, &QTimer::timeout, this, Guarded(this, &TLiftTableDialog::TakeOutcome));
  // Puts the dialog into its starting state: the hint shown, OK disabled and the roller field
  // enabled only if the first follower needs it.
  Convert();
}

TLiftTableDialog::~TLiftTableDialog() = default;

QString TLiftTableDialog::FilePath() const {
  return FileEdit->text();
}

lw::FollowerKind TLiftTableDialog::SelectedFollower() const {
  return static_cast<lw::FollowerKind>(FollowerCombo->currentData().toInt());
}

bool TLiftTableDialog::KeepDesign() const {
  return DesignRadio->isChecked();
}

// Gives the fields as typed, not the numbers read from them. Lines is not filled here, so the
// table's rows have to come from elsewhere.
lw::DesignTexts TLiftTableDialog::DesignTexts() const {
  lw::DesignTexts texts;
  texts.Kind = lw::DesignKind::LiftTable;
  texts.Follower = lw::FollowerText(SelectedFollower(), RollerEdit->text().toStdString());
  texts.Base = BaseEdit->text().toStdString();
  texts.Shift = ShiftEdit->text().toStdString();
  return texts;
}

void TLiftTableDialog::Browse() {
  if (const auto path =
          AskOpenPath(this, QStringLiteral("Open Lift Table"), QString::fromLatin1(LiftFilter))) {
    // setText emits textChanged when the path differs, and that starts the conversion; nothing
    // more is needed here.
    FileEdit->setText(*path);
  }
}

void TLiftTableDialog::Convert() {
  const lw::FollowerRule& rule = lw::RuleOf(SelectedFollower());
  const bool parameter = rule.Parameter != lw::FollowerParameter::None;
  RollerEdit->setEnabled(parameter);
  // The old result goes before anything else is decided. On each early return below OK then stays
  // disabled and no distances from former inputs remain.
  distances_.reset();
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
  // With requests 1, 2 and 3 typed quickly, the thread may be busy with 1 while 3 replaces 2.
  // Outcome 1 is then dropped for its number and 3 is shown.
  ++generation_;  // whatever runs now answers an older request
  busy_ = false;
  BusyLabel->setVisible(false);
  // The early returns below leave nothing to wait for; the timer starts again only after a Submit.
  poll_->stop();
  auto hint = [this](const QString& text) {
    WarningsMemo->setPlainText(text);
    // The curves belong to inputs that no longer stand, so they go whenever a hint or an error
    // takes the memo.
    Plot->SetCurves({}, {});
  };
  if (FileEdit->text().isEmpty() || BaseEdit->text().isEmpty()) {
    hint(QStringLiteral("Choose a lift table and give the base circle."));
    return;
  }
  // Asked only for a follower that has a parameter; for the others the disabled field's text is
  // ignored.
  if (parameter && RollerEdit->text().isEmpty()) {
    hint(QStringLiteral("Give the %1.")
             .arg(QString::fromUtf8(rule.ParameterName.data(),
                                    static_cast<qsizetype>(rule.ParameterName.size()))));
    return;
  }
  LiftRequest request;
  request.Generation = generation_;
  request.Path = QFile::encodeName(FileEdit->text()).toStdString();
  request.ShownPath = FileEdit->text();
  request.Unit = unit_;
  // The numbers are read here so that a mistyped one is reported at once, and so that the worker
  // never has to look at a widget.
  try {
    request.Base = lw::ReadLiftValue(BaseEdit->text().toStdString(), "base circle radius", false);
    request.Shift = lw::ReadLiftValue(ShiftEdit->text().toStdString(), "shift", true);
    // The radius stays 0 for a follower without a parameter.
    request.Follower = {rule.Kind, 0};
    if (parameter) {
      request.Follower.RollerRadius =
          lw::ReadLiftValue(RollerEdit->text().toStdString(), rule.ParameterName, false);
    }
  } catch (const std::exception& error) {
    hint(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
    return;
  }
  // The request is moved away here, so nothing below may read it.
  LiftWork::Submit(work_, std::move(request));
  busy_ = true;
  BusyLabel->setVisible(true);
  poll_->start();
}

void TLiftTableDialog::ShowWarnings() {
  // Works on a copy, so the station warning can come and go with the choice while warnings_ stays
  // as the conversion gave it.
  QStringList shown = warnings_;
  if (StationsRadio->isChecked() && !stationWarning_.isEmpty()) shown << stationWarning_;
  WarningsMemo->setPlainText(shown.join(QLatin1Char('\n')));
}

// Called by the timer on the window's thread, which is why it may touch the widgets directly.
void TLiftTableDialog::TakeOutcome() {
  std::optional<LiftOutcome> outcome = work_->TakeDone();
  // On an early return the timer keeps running, because the outcome of the current request is
  // still to come.
  if (!outcome || outcome->Generation != generation_) return;  // an older request's
  poll_->stop();
  busy_ = false;
  BusyLabel->setVisible(false);
  if (!outcome->Conversion) {
    WarningsMemo->setPlainText(QStringLiteral("Error: ") + outcome->Error);
    Plot->SetCurves({}, {});
    return;
  }
  const lw::LiftConversion& conversion = *outcome->Conversion;
  // Only Lift is moved out; `conversion` refers to another member of the outcome and stays valid
  // for the lines below.
  Plot->SetCurves(std::move(outcome->Lift),
                  std::vector<double>(conversion.Radii.begin(), conversion.Radii.end()));
  warnings_.clear();
  for (const std::string& warning : conversion.Warnings) {
    warnings_ << QString::fromStdString(warning);
  }
  // The conversion says last how far the station outline strays from the enveloped surface.
  stationWarning_ = warnings_.isEmpty() ? QString() : warnings_.takeLast();
  ShowWarnings();
  distances_ = conversion.DistanceTexts;
  // The only place that enables OK, so the dialog can be accepted through it only with distances
  // that match the fields.
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

}  // namespace ui
