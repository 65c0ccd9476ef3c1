// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/LiftTable.h"
#include "engine/Measured.h"
#include "engine/NumberText.h"
#include "engine/PastedRows.h"
#include "exchange/Dxf.h"
#include "exchange/JobSheetPaint.h"
#include "exchange/JobSheetPdf.h"
#include "jobfile/JobFile.h"
#include "jobfile/Measurement.h"
#include "jobfile/ReplaceFile.h"
#include "listing/Job.h"
#include "listing/Program.h"
#include "listing/Words.h"
#include "ui/CamshaftWindow.h"
#include "ui/CompareWindow.h"
#include "ui/FileDialogs.h"
#include "ui/LiftTableDialog.h"
#include "ui/ProgramName.h"
#include "ui/ProgramSettingsDialog.h"
#include "ui/Settings.h"
#include "ui/Unit2.h"

namespace ui {
namespace {

// The client area that the window's 400 x 550 outer size leaves inside an ordinary frame.
constexpr QSize ClientSize{392, 523};
// The station box is 383 pixels wide, so this leaves 23 for its frame and its vertical scroll bar.
// The horizontal bar is switched off, so wider content would be cut off at the right.
constexpr int ScrollContentWidth = 360;
// This and the next two are positions inside a client area of exactly ClientSize. LayOutClient
// works from them, adding the difference between the present size and ClientSize, so a change here
// also moves the layout at the other sizes.
constexpr QRect ScrollBoxGeometry{4, 2, 383, 460};
constexpr QRect ProcessButtonGeometry{105, 472, 160, 25};
constexpr QRect ProgressBarGeometry{4, 504, 381, 16};
// The station fields end at x = 80 + 80 = 160, so a label starting at 176 clears them.
constexpr QRect LoadNoteGeometry{176, 446, 180, 84};    // free space under "Load Distances"
constexpr QRect DesignLabelGeometry{176, 74, 180, 16};  // free space over the paste box's caption
constexpr int FocusMargin = 4;  // pixels kept clear around a field scrolled into view
constexpr int HeaderGap = 2;    // between a design's header and the station box
constexpr int StationLeft = 80;
constexpr int StationTop = 76;
// Station k has its top at 76 + 24k. With fields 21 pixels high that leaves 3 between neighbours;
// the last station, k = 81, starts at 2020 and ends at 2041, which is what makes the content so
// tall.
constexpr int StationPitch = 24;
constexpr QSize FieldSize{80, 21};
// RunShown passes the position reported by the sweep straight to the bar, so this has to be on the
// same scale as those positions.
constexpr int ProgressMax = 360;
// On a screen too low for the first size, the station box gives up height down to this, so that
// Generate and the bar stay in view under it.
constexpr int SmallestStationBoxHeight = 120;

// "Degree<angle>Edit", the name of a station's field, which the window tests find it by.
QString StationFieldName(std::size_t station) {
  return QStringLiteral("Degree%1Edit").arg(lw::StationTable::Angles().at(station));
}

// "<angle> Degrees", the caption of that field.
QString StationCaption(std::size_t station) {
  return QStringLiteral("%1 Degrees").arg(lw::StationTable::Angles().at(station));
}

// The request of the window's fields (`job`), of its design when it holds one, at `settings`,
// the texts read and the lines written with the process-wide separator.
lw::Request RequestOf(const lw::CamJob& job, const lw::Design* design,
                      const lw::ProgramSettings& settings) {
  lw::Request request;
  // A design outranks the station texts. In a design job the fields show just its radius at the
  // stations, and a request made from them would lose the shape between stations.
  if (design != nullptr) {
    request.Source = *design;
  } else {
    request.Source = job.DistanceTexts;
  }
  request.WheelText = job.WheelDiameterText;
  request.FactorText = job.ScaleDownFactorText;
  request.Settings = settings;
  request.Separator = lw::DecimalSeparator();
  return request;
}

// A design job's header: what the design is, its rows and step, the file it came from, and its
// corrections; lengths in the document's unit.
QString DesignHeaderText(const JobDocument& document) {
  // The document must hold a design, since the optional is dereferenced unchecked; NameDesign, the
  // caller, has the same precondition.
  const lw::DesignTexts& texts = *document.Design();
  const QString unit = QString::fromLatin1(lw::UnitName(document.Unit()).data());
  QString text;
  if (texts.Kind == lw::DesignKind::RadiusTable) {
    text = QStringLiteral("Design: a radius table");
  } else {
    // The follower's text is either a bare kind or a kind and a radius joined by a colon.
    // "name:0.5" splits at position 4 into "name" and "0.5", and the radius is followed by the
    // document's unit.
    const std::size_t colon = texts.Follower.find(':');
    const QString follower =
        colon == std::string::npos
            ? QString::fromStdString(texts.Follower) + QStringLiteral(" follower")
            : QStringLiteral("%1 follower of radius %2 %3")
                  .arg(QString::fromStdString(texts.Follower.substr(0, colon)),
                       QString::fromStdString(texts.Follower.substr(colon + 1)), unit);
    text = QStringLiteral(
               "Design: a lift table for a %1; base circle radius %2 %3, shift %4 "
               "degrees")
               .arg(follower, QString::fromStdString(texts.Base), unit,
                    QString::fromStdString(texts.Shift));
  }
  const lw::DesignRows rows = lw::DesignRowsOf(texts);
  // The starting values are the opposite extremes, so the first gap replaces both.
  double fine = lw::DegreesPerTurn;
  double coarse = 0;
  // The gap after the last row runs on to the first row one turn later. Rows at 0, 90, 180 and 270
  // degrees give a last gap of 360 - 270 = 90, so a table that does not close evenly shows up as
  // unevenly spaced.
  for (std::size_t k = 0; k < rows.Angles.size(); ++k) {
    const double next =
        k + 1 < rows.Angles.size() ? rows.Angles[k + 1] : rows.Angles.front() + lw::DegreesPerTurn;
    fine = std::min(fine, next - rows.Angles[k]);
    coarse = std::max(coarse, next - rows.Angles[k]);
  }
  auto degrees = [](double value) { return QString::fromStdString(lw::FormatTrimmed(value, 3)); };
  // Gaps are shown to three decimals, so 0.0005 is half the last digit: gaps closer together than
  // that would print alike and are reported as one spacing. Gaps of 0.5 and 1 read "0.5 to 1
  // degrees apart", and a spacing within 0.0005 of 1 reads "one every degree".
  text +=
      QStringLiteral("; %1 rows, ").arg(rows.Angles.size()) +
      (coarse - fine >= 0.0005
           ? QStringLiteral("%1 to %2 degrees apart").arg(degrees(fine), degrees(coarse))
       : std::fabs(fine - 1) < 0.0005 ? QStringLiteral("one every degree")
                                      : QStringLiteral("one every %1 degrees").arg(degrees(fine)));
  if (!document.DesignSource().isEmpty()) {
    text += QStringLiteral("; from %1").arg(QFileInfo(document.DesignSource()).fileName());
  }
  text += QLatin1Char('.');
  if (const std::optional<lw::CorrectionTexts>& correction = document.Correction()) {
    // The count is kept as text, so the singular is chosen by comparing with "1" and not with a
    // number.
    const bool once = correction->Count == "1";
    text += QStringLiteral(" Corrected %1 %2, last measured error %3 %4.")
                .arg(QString::fromStdString(correction->Count),
                     once ? QStringLiteral("time") : QStringLiteral("times"),
                     QString::fromStdString(correction->LastError), unit);
  }
  return text;
}

// How far the 82-station outline strays from a lift table design between stations: the import's
// sentence (the last of StationRadii's warnings) and the figure in inches; none for a radius
// table.
struct OutlineStray {
  QString Sentence;
  double Inches = 0;
};
std::optional<OutlineStray> StationOutlineStray(const lw::DesignTexts& design,
                                                lw::LengthUnit unit) {
  // Without a value the conversion question gets no extra sentence, and the verdict later gets no
  // note.
  if (design.Kind != lw::DesignKind::LiftTable) return std::nullopt;
  const lw::LiftDesign lift = lw::ReadLiftDesign(design);
  const lw::LiftConversion conversion = lw::StationRadii(lift.Table, lift.Kind, lift.BaseRadius,
                                                         lift.Shift, lw::FollowTolerance, unit);
  // The sign of the gap is dropped, as just its size is reported. It is turned into inches so that
  // the figure stays valid if the job's unit changes after the conversion; OutlineStrayNote turns
  // it back into the unit of the moment.
  return OutlineStray{QString::fromStdString(conversion.Warnings.back()),
                      lw::ToInches(std::fabs(conversion.LargestChordGap), unit)};
}

// The verdict's words on a job converted from a design: how far its stations stray from it.
QString OutlineStrayNote(std::optional<double> inches, lw::LengthUnit unit) {
  // A job with no recorded stray gives an empty string, which ProcessButtonClick passes on as the
  // results window's note.
  if (!inches) return {};
  return QStringLiteral("stations %1 %2 off the design")
      .arg(QString::fromStdString(lw::FormatFixed(lw::FromInches(*inches, unit), lw::RadiusPlaces)),
           QString::fromLatin1(lw::UnitName(unit).data()));
}

}  // namespace

// One generate request from the start of its sweep: the button stays disabled, and however the
// request ends the cursor is restored, the sweep released and a deferred close carried out.
class TForm1::Request {
 public:
  explicit Request(TForm1& form) : form_(form) {
    // closeEvent reads this flag to put off a close, and the generate, export and print handlers
    // read it to refuse a second request.
    form_.requestRunning_ = true;
    // Disabling the focused button would hand the focus to the wheel field, where a second key
    // meant for the button would replace its text: while the button is off, nothing has it.
    if (form_.ProcessButton->hasFocus()) form_.ProcessButton->clearFocus();
    form_.ProcessButton->setEnabled(false);
  }
  // The order counts. The button is enabled before it is given the focus, because a disabled
  // widget cannot take it, and the running flag is cleared before the close is posted, because
  // closeEvent would otherwise put the close off again.
  ~Request() {
    SetScreenCursor(ScreenCursor::Default);
    form_.ProcessButton->setEnabled(true);
    // Back to the button, unless the user has since clicked into a field to type.
    QWidget* focus = form_.focusWidget();
    if (focus == nullptr || focus == form_.ProcessButton) form_.ProcessButton->setFocus();
    form_.requestRunning_ = false;
    if (form_.closePending_) {
      form_.closePending_ = false;
      // The close is queued rather than called, since this destructor runs while the handler that
      // owns the request is still on the stack. The event loop delivers it after that handler has
      // returned.
      QMetaObject::invokeMethod(&form_, &QWidget::close, Qt::QueuedConnection);
    }
  }
  // A copy would end the request twice, enabling the button and clearing the flag while the other
  // copy still ran.
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

 private:
  TForm1& form_;
};

// Builds the window by hand at fixed pixel positions, then wires it to document_, which holds the
// job. Text typed in a field goes to the document, and the document's signals bring changes made
// elsewhere, such as an undo or an import, back to the controls. The widgets have Qt parents that
// delete them, so the raw pointers are not released here.
TForm1::TForm1() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ProgramTitle());
  setFont(WindowFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setAcceptDrops(true);

  // The menu sits above the client area, and the window grows by the menu's height, so that
  // nothing below it moves. An empty menu bar is 0 pixels high: it is measured once it is full.
  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));
  BuildMenus();
  // The height is measured once and kept. The first size, PlaceOn and resizeEvent all reckon with
  // this same figure.
  menuHeight_ = MenuBar->sizeHint().height();
  ClientBox = new QScrollArea(this);
  ClientBox->setObjectName(QStringLiteral("ClientBox"));
  ClientBox->setFrameShape(QFrame::NoFrame);
  ClientBox->setFocusPolicy(Qt::NoFocus);
  ClientBox->setBackgroundRole(QPalette::Button);
  ClientBox->viewport()->setBackgroundRole(QPalette::Button);
  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  ClientArea->resize(ClientSize);
  ClientArea->setBackgroundRole(QPalette::Button);
  // The window is still hidden, so Qt holds the resize event back until it is shown. resizeEvent
  // calls LayOutClient, which needs the station box, the button and the bar created further down.
  resize(ClientSize.width(), ClientSize.height() + menuHeight_);

  ScrollBox = new QScrollArea(ClientArea);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setGeometry(ScrollBoxGeometry);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ScrollBox->setFocusPolicy(Qt::NoFocus);
  auto* content = new QWidget(ClientArea);  // a child from the start: it has the window's font
  DesignHeader = new QLabel(ClientArea);
  DesignHeader->setObjectName(QStringLiteral("DesignHeader"));
  DesignHeader->setWordWrap(true);
  DesignHeader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  DesignHeader->setFrameShape(QFrame::StyledPanel);
  DesignHeader->setMargin(2);
  DesignHeader->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // ShowDesign and NameDesign bring the header in; LayOutClient gives it room whenever the
  // document holds a design.
  DesignHeader->setVisible(false);

  WheelDiameterEdit =
      new TLabeledEdit(content, QStringLiteral("WheelDiameterEdit"),
                       QStringLiteral("Grinding Wheel Diameter (Inches)"), {164, 4, 80, 21});
  ScaleDownFactorEdit = new TLabeledEdit(content, QStringLiteral("ScaleDownFactorEdit"),
                                         QStringLiteral("Scale Down Factor"), {164, 28, 80, 21});
  DegreeInstructionLabel = MakeLabel(
      content, QStringLiteral("DegreeInstructionLabel"),
      QStringLiteral("Distance from the cam's center (Inches) for each angle (start at TDC):"),
      {8, 60, 327, 13});
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    const QRect geometry{QPoint{StationLeft, StationTop + StationPitch * static_cast<int>(k)},
                         FieldSize};
    StationEdits[k] = new TLabeledEdit(content, StationFieldName(k), StationCaption(k), geometry);
  }
  PasteCaptionLabel =
      MakeLabel(content, QStringLiteral("Label1"),
                QStringLiteral("Copy tab delimited angle and distance"), {176, 92, 179, 13});
  CopyMemo = new TPasteMemo(content, QStringLiteral("CopyMemo"), {188, 108, 150, 300});
  // Its caption is a plain label beside it: the box names itself for a screen reader.
  CopyMemo->setAccessibleName(QStringLiteral("Copy tab delimited angle and distance"));
  CopyMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CopyMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wrapping one pasted line of megabytes takes the box tens of seconds; rows are read as pasted.
  CopyMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  LoadDistancesButton = new TButton(QStringLiteral("Load Distances"), content);
  LoadDistancesButton->setObjectName(QStringLiteral("LoadDistancesButton"));
  LoadDistancesButton->setGeometry(213, 416, 100, 25);
  // At a top of 2025 the label stands beside the last station's field, which starts at 2020, so it
  // is seen after scrolling to the end.
  VersionLabel =
      MakeLabel(content, QStringLiteral("VersionLabel"), ProgramVersion(), {307, 2025, 49, 14});
  VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LoadNoteLabel = MakeLabel(content, QStringLiteral("LoadNoteLabel"), QString(), LoadNoteGeometry);
  LoadNoteLabel->setWordWrap(true);
  LoadNoteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // right under the button
  DesignLabel = MakeLabel(content, QStringLiteral("DesignLabel"), QString(), DesignLabelGeometry);
  DesignLabel->setVisible(false);
  QFont versionFont(QStringLiteral("Courier New"));
  versionFont.setStyleHint(QFont::Monospace);
  versionFont.setPixelSize(FontPixels);
  VersionLabel->setFont(versionFont);
  // The content reaches down to the version label and the last field, far below the box: the
  // box scrolls, and shows the last field whole.
  content->resize(ScrollContentWidth, content->childrenRect().bottom() + 1);
  ScrollBox->setWidget(content);

  ProcessButton = new TButton(QStringLiteral("Generate Cam Grinder G-Code"), ClientArea);
  ProcessButton->setObjectName(QStringLiteral("ProcessButton"));
  ProcessButton->setGeometry(ProcessButtonGeometry);
  ProgressBar = new QProgressBar(ClientArea);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(ProgressBarGeometry);
  ProgressBar->setRange(0, ProgressMax);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);

  // The lambda captures `previous` by reference, so each call links one more widget to the last
  // one. The widgets were created in another order, and without this Tab would follow that: the
  // paste box was made before its Load button, for instance, yet comes after it here.
  QWidget* previous = WheelDiameterEdit;
  auto chain = [&previous](QWidget* next) {
    QWidget::setTabOrder(previous, next);
    previous = next;
  };
  chain(ScaleDownFactorEdit);
  for (TLabeledEdit* edit : StationEdits) chain(edit);
  chain(LoadDistancesButton);
  chain(CopyMemo);
  chain(ProcessButton);
  chain(ProgressBar);
  // Set into its box once complete: the box keeps its widget's size.
  ClientBox->setWidget(ClientArea);

  // Qt tells the main Return key from the Enter key of the number pad, so Ctrl needs both
  // spellings to work with either.
  GenerateAction = new QAction(QStringLiteral("Generate"), this);
  GenerateAction->setObjectName(QStringLiteral("GenerateAction"));
  GenerateAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_G),
                                QKeySequence(Qt::CTRL | Qt::Key_Return),
                                QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  // The action is in no menu. Adding it to the window is what makes its shortcuts work.
  addAction(GenerateAction);
  // Through the button, so that a disabled button (a request running) takes no second request.
  connect(GenerateAction, &QAction::triggered, ProcessButton, &QAbstractButton::click);
  ProcessButton->setToolTip(QStringLiteral("Ctrl+G or Ctrl+Return"));

  connect(LoadDistancesButton, &QPushButton::clicked, this,
          Guarded(this, &TForm1::LoadDistancesButtonClick));
  connect(ProcessButton, &QPushButton::clicked, this, Guarded(this, &TForm1::ProcessButtonClick));

  // The signal reports focus changes in the whole application, so ScrollIntoView has to sort out
  // the widgets that concern it. qApp must exist by now, which is why RunProgram creates the
  // application before this window. The connection is kept because the destructor has to cut it
  // early.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TForm1::FocusChanged);
  // textChanged also fires when the program itself sets the text. The echo goes no further than
  // the document, because ShowTexts does not set a field that already shows its text.
  connect(WheelDiameterEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { document_.SetWheelText(text.toStdString()); });
  connect(ScaleDownFactorEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { document_.SetFactorText(text.toStdString()); });
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    // `k` is captured by value: the loop variable is gone by the time a field changes.
    connect(StationEdits[k], &QLineEdit::textChanged, this,
            [this, k](const QString& text) { document_.SetStationText(k, text.toStdString()); });
  }
  // A dropped job file opens; the fields take typed text.
  WheelDiameterEdit->setAcceptDrops(false);
  ScaleDownFactorEdit->setAcceptDrops(false);
  for (TLabeledEdit* edit : StationEdits) edit->setAcceptDrops(false);
  // The filter is eventFilter below. It takes the undo and redo keys away from the fields, so that
  // they reach the document's undo stack instead of the private history of a single field.
  WheelDiameterEdit->installEventFilter(this);
  ScaleDownFactorEdit->installEventFilter(this);
  for (TLabeledEdit* edit : StationEdits) edit->installEventFilter(this);
  connect(&document_, &JobDocument::CaptionChanged, this, &TForm1::UpdateCaption);
  connect(&document_, &JobDocument::TextsChanged, this, &TForm1::ShowTexts);
  connect(&document_, &JobDocument::DesignChanged, this, &TForm1::ShowDesign);
  connect(&document_, &JobDocument::UnitChanged, this, &TForm1::ShowUnit);
  // Nothing has changed in the document yet, so no signal has set the caption. The other captions
  // were created to suit an inch job without a design and need no such call.
  UpdateCaption();
}

void TForm1::BuildMenus() {
  QMenu* file = MenuBar->addMenu(QStringLiteral("&File"));
  // Every entry made through this helper runs its handler inside Guarded. Quit, Undo and Redo are
  // connected differently and so are made without it.
  auto add = [this](QMenu* menu, const QString& text, const QKeySequence& keys,
                    void (TForm1::*handler)()) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, Guarded(this, handler));
    return action;
  };
  add(file, QStringLiteral("&New"), QKeySequence::New, &TForm1::FileNewClick);
  add(file, QStringLiteral("&Open..."), QKeySequence::Open, &TForm1::FileOpenClick);
  add(file, QStringLiteral("&Save"), QKeySequence::Save, &TForm1::FileSaveClick);
  add(file, QStringLiteral("Save &As..."), QKeySequence(QStringLiteral("Ctrl+Shift+S")),
      &TForm1::FileSaveAsClick);
  file->addSeparator();
  add(file, QStringLiteral("&Import Lift Table..."), {}, &TForm1::ImportLiftTableClick);
  add(file, QStringLiteral("Import Radius &Table..."), {}, &TForm1::ImportRadiusTableClick);
  CompareAction =
      add(file, QStringLiteral("Compare &Measured Lift..."), {}, &TForm1::CompareMeasuredClick);
  CompareAction->setObjectName(QStringLiteral("CompareAction"));
  // Enabled by ShowDesign while the document holds a design, like ConvertAction below.
  CompareAction->setEnabled(false);
  add(file, QStringLiteral("Open &Camshaft..."), {}, &TForm1::OpenCamshaftClick)
      ->setObjectName(QStringLiteral("CamshaftAction"));
  file->addSeparator();
  ExportDxfAction = add(file, QStringLiteral("&Export DXF..."), {}, &TForm1::ExportDxfClick);
  ExportDxfAction->setObjectName(QStringLiteral("ExportDxfAction"));
  PrintSheetAction = add(file, QStringLiteral("&Print Job Sheet..."), QKeySequence::Print,
                         &TForm1::PrintJobSheetClick);
  PrintSheetAction->setObjectName(QStringLiteral("PrintSheetAction"));
  ExportPdfAction =
      add(file, QStringLiteral("Export Job Sheet P&DF..."), {}, &TForm1::ExportPdfClick);
  ExportPdfAction->setObjectName(QStringLiteral("ExportPdfAction"));
  file->addSeparator();
  RecentMenu = file->addMenu(QStringLiteral("Open &Recent"));
  RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("&Quit"));
  quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  QMenu* edit = MenuBar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  // Whole steps of the job: a load, an import, a conversion, the unit, a field's typing.
  UndoAction = document_.UndoStack().createUndoAction(this, QStringLiteral("&Undo"));
  UndoAction->setObjectName(QStringLiteral("UndoAction"));
  UndoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  edit->addAction(UndoAction);
  RedoAction = document_.UndoStack().createRedoAction(this, QStringLiteral("&Redo"));
  RedoAction->setObjectName(QStringLiteral("RedoAction"));
  RedoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  edit->addAction(RedoAction);
  QMenu* program = MenuBar->addMenu(QStringLiteral("&Program"));
  add(program, QStringLiteral("Program &Settings..."), {}, &TForm1::ProgramSettingsClick);
  ConvertAction = add(program, QStringLiteral("&Convert to Station Job..."), {},
                      &TForm1::ConvertToStationJobClick);
  ConvertAction->setObjectName(QStringLiteral("ConvertAction"));
  ConvertAction->setEnabled(false);
  MillimetresAction = add(program, QStringLiteral("&Millimetres"), {}, &TForm1::MillimetresClick);
  MillimetresAction->setObjectName(QStringLiteral("MillimetresAction"));
  MillimetresAction->setCheckable(true);
  QMenu* help = MenuBar->addMenu(QStringLiteral("&Help"));
  add(help, QStringLiteral("&About Lobewright"), {}, &TForm1::HelpAboutClick);
  // Reads the recent jobs from the settings file, so KeepSettingsIn has to have run before a
  // TForm1 is made.
  RebuildRecentMenu();
}

void TForm1::RebuildRecentMenu() {
  // The action that asked for this may be one of these: it goes once its signal is done.
  for (QAction* action : RecentMenu->actions()) {
    // actions() returned a list of its own, so taking entries out of the menu does not disturb the
    // loop.
    RecentMenu->removeAction(action);
    action->deleteLater();
  }
  for (const QString& path : RecentJobs()) {
    // The menu shows the path with the platform's separators, while the handler keeps the path as
    // stored. ForgetJob compares texts, so it needs that stored spelling.
    QAction* action = RecentMenu->addAction(QDir::toNativeSeparators(path));
    connect(action, &QAction::triggered, this, [this, path] {
      // If the user cancels in MaybeSave, the condition stops before OpenJob, and a job that was
      // not even tried keeps its place in the list.
      RunGuarded([&] {
        // A job that can no longer be opened leaves the list.
        if (MaybeSave() && !OpenJob(path)) {
          ForgetJob(path);
          RebuildRecentMenu();
        }
      });
    });
  }
  RecentMenu->setEnabled(!RecentMenu->isEmpty());
}

void TForm1::UpdateCaption() {
  QString caption = ProgramTitle();
  // The desktop's convention: the document first, its unsaved mark, then the program.
  if (!document_.Path().isEmpty() || document_.Modified()) {
    // An untouched new job shows the program's title alone. A changed job whose name is "cam"
    // reads "cam*", then a dash and the title.
    caption = document_.Name() + (document_.Modified() ? QStringLiteral("*") : QString()) +
              QStringLiteral(" \u2014 ") + caption;
  }
  setWindowTitle(caption);
}

void TForm1::ShowTexts() {
  // A field already showing its text keeps its cursor and its undo history.
  auto show = [](TLabeledEdit* edit, const std::string& text) {
    // Compared as QString, the form the field holds. Calling setText on an equal text would still
    // move the cursor to the end and clear the field's own history.
    const QString shown = QString::fromStdString(text);
    if (edit->text() != shown) edit->setText(shown);
  };
  const lw::CamJob& job = document_.Texts();
  show(WheelDiameterEdit, job.WheelDiameterText);
  show(ScaleDownFactorEdit, job.ScaleDownFactorText);
  for (std::size_t k = 0; k < lw::StationCount; ++k) show(StationEdits[k], job.DistanceTexts[k]);
}

// Returns whether the caller may replace or close the present job: true when nothing is unsaved,
// when it was saved just now, or when the user gave it up. Callers must stop on false.
bool TForm1::MaybeSave() {
  if (!Modified()) return true;
  switch (AskSaveChanges(this, document_.Name())) {
    case SaveChoice::Save:
      if (document_.Path().isEmpty()) {
        FileSaveAsClick();
      } else {
        SaveJobTo(document_.Path());
      }
      // FileSaveAsClick returns nothing, so the outcome is read from the document: if it still
      // counts as modified, the save did not happen and the job must stay.
      return !Modified();  // saved, or the save failed or was cancelled
    case SaveChoice::Discard:
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

// Reads the file, its unit and its settings in full before the document is touched, so a refusal
// at those steps leaves the present job as it was. A refusal is shown here and reported as false.
// Unsaved work is not asked about here: callers that may replace a job call MaybeSave first.
bool TForm1::OpenJob(const QString& path) {
  lw::JobFile file;
  try {
    file = lw::ReadJobFile(QFile::encodeName(path).toStdString());
  } catch (const std::exception& error) {
    MessageBox(this, QString::fromUtf8(error.what()), QStringLiteral("Error"));
    return false;
  }
  // A design job needs no station row, since its outline comes from its table. A file with neither
  // has nothing to grind and is refused.
  if (!file.AnyStation && !file.Design) {
    MessageBox(this,
               QStringLiteral("The job file '%1' holds no station row (an angle, a tab and a "
                              "distance); nothing was opened.")
                   .arg(path),
               QStringLiteral("Error"));
    return false;
  }
  lw::ProgramSettings settings;
  try {
    // A file that names no unit is an inch job. The unit is settled before the settings, because
    // reading them depends on it.
    const lw::LengthUnit unit =
        file.UnitsText ? lw::ReadUnits(*file.UnitsText) : lw::LengthUnit::Inch;
    settings = lw::ReadSettings(file.StepText, file.WordText, file.RotationPlacesText,
                                file.YPlacesText, unit);
  } catch (const lw::EJobRefused& refusal) {
    MessageBox(this,
               QStringLiteral("The job file '%1' was not opened: %2")
                   .arg(path, QString::fromUtf8(refusal.what())),
               QStringLiteral("Error"));
    return false;
  }
  lw::CamJob job;
  // What the file leaves out becomes an empty text, so nothing of the previous job survives in the
  // fields.
  job.WheelDiameterText = file.WheelDiameterText.value_or("");
  job.ScaleDownFactorText = file.ScaleDownFactorText.value_or("");
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    job.DistanceTexts[k] = file.DistanceTexts[k].value_or("");
  }
  try {
    document_.Open(path, job, settings, file.Design, file.Correction);
  } catch (const std::exception& refusal) {
    MessageBox(this,
               QStringLiteral("The job file '%1' was not opened: %2")
                   .arg(path, QString::fromUtf8(refusal.what())),
               QStringLiteral("Error"));
    return false;
  }
  // Reached after a successful open, so a refused file does not enter the recent jobs. The path is
  // taken from the document, as SaveJobTo does, so both record the same form.
  RememberJob(document_.Path());
  RebuildRecentMenu();
  // The job is open by now. The messages from here on inform the user and do not change the
  // result, which stays true.
  if (file.SkippedRows > 0 && !file.Design) {
    const QString note = QString::fromStdString(lw::SkippedRowsNote(
        file.SkippedRows, file.LooksLikeOtherAngles, QFileInfo(path).fileName().toStdString(),
        "if it is a follower's lift table, use File > Import Lift Table, which turns lifts into "
        "the cam's radii."));
    MessageBox(this, note, ProgramTitle());
  }
  if (file.Design) {
    // As the import showed them: what the design grinds that its table did not ask for.
    const std::vector<std::string> warnings = lw::DesignWarnings(*file.Design, settings.Unit);
    if (!warnings.empty()) {
      QString text = QStringLiteral("'%1':").arg(QFileInfo(path).fileName());
      for (const std::string& warning : warnings)
        text += QLatin1Char(' ') + QString::fromStdString(warning);
      MessageBox(this, text, QStringLiteral("Warning"));
    }
  }
  return true;
}

// Save returns the reason for a failure and no value on success, so a filled optional is the error
// case. The path joins the recent jobs after a successful save alone.
bool TForm1::SaveJobTo(const QString& path) {
  if (const auto reason = document_.Save(path)) {
    MessageBox(this, QStringLiteral("The job could not be saved to '%1': %2").arg(path, *reason),
               QStringLiteral("Error"));
    return false;
  }
  RememberJob(document_.Path());
  RebuildRecentMenu();
  return true;
}

void TForm1::FileNewClick() {
  if (!MaybeSave()) return;
  document_.Clear();
}

void TForm1::FileOpenClick() {
  if (!MaybeSave()) return;
  if (const auto path = AskOpenJob(this)) OpenJob(*path);
}

void TForm1::FileSaveClick() {
  if (document_.Path().isEmpty()) {
    FileSaveAsClick();
  } else {
    SaveJobTo(document_.Path());
  }
}

void TForm1::FileSaveAsClick() {
  const QString proposed =
      document_.Path().isEmpty() ? QStringLiteral("untitled.lobe") : document_.Path();
  // On cancel there is no path and nothing happens. MaybeSave notices this because the document
  // still counts as modified.
  if (const auto path =
          AskSavePath(this, QStringLiteral("Save Job As"), QString::fromLatin1(JobFilter),
                      QStringLiteral("lobe"), proposed)) {
    SaveJobTo(*path);
  }
}

void TForm1::ImportLiftTableClick() {
  // Asks about unsaved work just when there are stations or a design to lose. A job with a wheel
  // and a factor but no stations goes straight to the dialog.
  if (HoldsStations() && !MaybeSave()) return;
  TLiftTableDialog dialog(this, document_.Unit());
  if (dialog.exec() != QDialog::Accepted || !dialog.Distances()) return;
  // Everything TakeLiftTable changes becomes one step, so a single Undo takes the import back.
  document_.Step(QStringLiteral("Import Lift Table"), [&] { TakeLiftTable(dialog); });
}

// Takes the table over in one of two ways: as a design the job grinds itself, or as plain
// distances in the station fields. Both ways end by detaching the document from its file, so the
// next save asks for a name.
void TForm1::TakeLiftTable(const TLiftTableDialog& dialog) {
  if (dialog.KeepDesign()) {
    const QString path = dialog.FilePath();
    lw::DesignTexts texts = dialog.DesignTexts();
    try {
      // The lines are read from the file at this point and put into the dialog's texts. If the
      // file has become unreadable since the dialog opened it, the import ends here with the
      // document still unchanged.
      texts.Lines =
          lw::ReadTableLines(QFile::encodeName(path).toStdString(), lw::DesignKind::LiftTable);
    } catch (const std::exception& error) {
      MessageBox(this, QString::fromUtf8(error.what()), QStringLiteral("Error"));
      return;
    }
    try {
      document_.HoldDesign(texts, path);
    } catch (const std::exception& refusal) {
      MessageBox(this,
                 QStringLiteral("The lift table '%1' was not imported: %2")
                     .arg(path, QString::fromUtf8(refusal.what())),
                 QStringLiteral("Error"));
      return;
    }
    document_.Detach();
    return;
  }
  // Dropping a design leaves its radii in the stations, so the dialog's distances are set
  // afterwards and replace them.
  document_.DropDesign();
  document_.SetStationTexts(*dialog.Distances());
  // Another cam: a Ctrl+S must not put it over the file the fields came from.
  document_.Detach();
}

// Switches the window between its two states. Without a design the stations can be edited and
// pasted into; with one they are shaded and read-only, and converting and comparing become
// possible. It runs on each DesignChanged, including one caused by Undo, so each branch has to set
// everything the other one changed.
void TForm1::ShowDesign() {
  if (!document_.Design()) {
    for (TLabeledEdit* edit : StationEdits) {
      edit->setReadOnly(false);
      // A default palette has nothing set of its own, so the field goes back to inheriting the
      // window's colours.
      edit->setPalette(QPalette());
    }
    DesignLabel->setVisible(false);
    DesignLabel->clear();
    for (TLabeledEdit* edit : StationEdits) edit->setToolTip(QString());
    DesignHeader->setVisible(false);
    DesignHeader->clear();
    ShowHeading();
    // With the design gone the header needs no room, and the station box gets its full height
    // back.
    LayOutClient();
    LoadDistancesButton->setEnabled(true);
    ConvertAction->setEnabled(false);
    CompareAction->setEnabled(false);
    return;
  }
  QPalette shaded = palette();
  // Read-only fields get the window's colour as their background to look locked. They are not
  // disabled, so their figures can still be selected and copied.
  shaded.setColor(QPalette::Base, palette().color(QPalette::Window));
  for (TLabeledEdit* edit : StationEdits) {
    edit->setReadOnly(true);
    edit->setPalette(shaded);
  }
  NameDesign();
  LoadDistancesButton->setEnabled(false);  // the stations are the design's
  ConvertAction->setEnabled(true);
  CompareAction->setEnabled(true);
}

void TForm1::ShowUnit() {
  const bool metric = document_.Unit() == lw::LengthUnit::Millimetre;
  // setChecked does not emit triggered, so this does not call MillimetresClick and turn the job
  // again.
  MillimetresAction->setChecked(metric);
  // An inch job's captions as they always were; a millimetre job's name its unit.
  const QString unit = metric ? QStringLiteral("mm") : QStringLiteral("Inches");
  WheelDiameterEdit->SetCaption(QStringLiteral("Grinding Wheel Diameter (%1)").arg(unit));
  ShowHeading();
  // The design's tip and header name lengths with their unit, so they have to be written anew.
  if (document_.Design()) NameDesign();
}

void TForm1::ShowHeading() {
  const QString unit = document_.Unit() == lw::LengthUnit::Millimetre ? QStringLiteral("mm")
                                                                      : QStringLiteral("Inches");
  if (!document_.Design()) {
    DegreeInstructionLabel->setText(
        QStringLiteral("Distance from the cam's center (%1) for each angle (start at TDC):")
            .arg(unit));
    return;
  }
  DegreeInstructionLabel->setText(
      QStringLiteral("The design's radius (%1) at each station, read-only:").arg(unit));
}

// Writes the design's short label, the tips and the header. The document must hold a design:
// ShowDesign and ShowUnit check that before calling.
void TForm1::NameDesign() {
  const lw::DesignTexts& texts = *document_.Design();
  const lw::LengthUnit unit = document_.Unit();
  QString name;
  QString tip;
  if (texts.Kind == lw::DesignKind::RadiusTable) {
    name = QStringLiteral("Design: radius table");
    tip = QStringLiteral("The job grinds a radius table of %1 lines.").arg(texts.Lines.size());
  } else {
    // The colon between kind and radius becomes a space here, so "name:0.5" shows as "name 0.5".
    name = QStringLiteral("Design: lift table, %1")
               .arg(QString::fromStdString(texts.Follower).replace(QLatin1Char(':'), ' '));
    tip = QStringLiteral(
              "The job grinds the surface a %1 follower envelops on a lift table of %2 "
              "lines, base circle radius %3 %4, shift %5 degrees.")
              .arg(QString::fromStdString(texts.Follower))
              .arg(texts.Lines.size())
              .arg(QString::fromStdString(texts.Base), QString::fromLatin1(lw::UnitName(unit)),
                   QString::fromStdString(texts.Shift));
  }
  tip += QStringLiteral(
      " The fields show its radius at each station, read-only; Program > "
      "Convert to Station Job makes them editable.");
  // The label is 180 pixels wide and a longer name is cut with an ellipsis; the tip carries the
  // full description.
  DesignLabel->setText(
      DesignLabel->fontMetrics().elidedText(name, Qt::ElideRight, DesignLabel->width()));
  DesignLabel->setToolTip(tip);
  DesignLabel->setVisible(true);
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    StationEdits[k]->setToolTip(
        QStringLiteral("The design's radius at %1 degrees, read-only: the job grinds the design "
                       "itself, not these 82 figures. Program > Convert to Station Job makes "
                       "them an ordinary station job you can edit.")
            .arg(lw::StationTable::Angles()[k]));
  }
  DesignHeader->setText(DesignHeaderText(document_));
  DesignHeader->setToolTip(document_.DesignSource());
  DesignHeader->setVisible(true);
  ShowHeading();
  // Has to come after the header's text is set, because the header's height depends on how that
  // text wraps.
  LayOutClient();
}

void TForm1::ConvertToStationJobClick() {
  // Asks about unsaved work while the design is still there, so Save stores the design job under
  // its own file before the conversion leaves the table out.
  if (!document_.Design() || !MaybeSave()) return;
  QString question = QStringLiteral(
      "Make this an ordinary station job? The design's radius at each of the 82 stations "
      "becomes the job, editable; the table itself is left out, and the job is saved under a new "
      "name.");
  // Worked out before the conversion, since it needs the table. The user sees the sentence before
  // deciding, and the figure goes along with DropDesign.
  const std::optional<OutlineStray> stray =
      StationOutlineStray(*document_.Design(), document_.Unit());
  if (stray) question += QStringLiteral("\n\n") + stray->Sentence;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Convert to Station Job"), question,
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("ConvertBox"));
  box.button(QMessageBox::Ok)->setText(QStringLiteral("&Convert"));
  // Cancel is the default, so a stray Return does not convert the job.
  box.setDefaultButton(QMessageBox::Cancel);
  if (box.exec() != QMessageBox::Ok) return;
  document_.Step(QStringLiteral("Convert to Station Job"), [&] {
    // The document keeps the figure. ProcessButtonClick later reads it back through
    // StationOutlineStray and shows it with the results.
    document_.DropDesign(stray ? std::optional<double>(stray->Inches) : std::nullopt);
    // Another job: a Ctrl+S must not put the stations over the design's file.
    document_.Detach();
  });
}

void TForm1::CompareMeasuredClick() {
  // The menu entry is off without a design, but the handler dereferences the design further down
  // and so checks for itself.
  if (!document_.Design()) {
    MessageBox(this,
               QStringLiteral("Compare Measured Lift needs a design job: a lift table kept as the "
                              "design (File > Import Lift Table) or a radius table (File > Import "
                              "Radius Table > Keep as Design). A station job has no design to "
                              "lay a measurement over."),
               QStringLiteral("Compare Measured Lift"));
    return;
  }
  const std::optional<QString> path =
      AskOpenPath(this, QStringLiteral("Open Measured Table"), QString::fromLatin1(MeasuredFilter));
  if (!path) return;
  lw::MeasuredReport report;
  try {
    report = lw::MeasureFile(QFile::encodeName(*path).toStdString(), *document_.Design(),
                             document_.Unit());
  } catch (const std::exception& refusal) {
    MessageBox(this,
               QStringLiteral("The measured table '%1' was not compared: %2")
                   .arg(*path, QString::fromUtf8(refusal.what())),
               QStringLiteral("Error"));
    return;
  }
  // The report is moved into the window, which is modal: exec() returns when the user closes it,
  // so the document outlives the window's use of it.
  TCompareWindow window(this, document_, std::move(report), QFileInfo(*path).fileName());
  window.exec();
}

void TForm1::OpenCamshaftClick() {
  const std::optional<QString> path =
      AskOpenPath(this, QStringLiteral("Open Camshaft"), QString::fromLatin1(ShaftFilter));
  if (!path) return;
  OpenedShaft shaft;
  SetScreenCursor(ScreenCursor::Busy);  // every lobe's job is ground and checked first
  try {
    shaft = OpenShaft(QFile::encodeName(*path).toStdString());
    // No Request object looks after the cursor here, so both paths put it back themselves, and do
    // so before a message or the camshaft window appears.
    SetScreenCursor(ScreenCursor::Default);
  } catch (const std::exception& refusal) {
    SetScreenCursor(ScreenCursor::Default);
    // The refusal names the shaft file and its row.
    MessageBox(this, QString::fromUtf8(refusal.what()), QStringLiteral("Open Camshaft"));
    return;
  }
  TCamshaftWindow window(this, std::move(shaft));
  window.exec();
}

void TForm1::ImportRadiusTableClick() {
  if (HoldsStations() && !MaybeSave()) return;
  const std::optional<QString> path =
      AskOpenPath(this, QStringLiteral("Open Radius Table"), QString::fromLatin1(RadiusFilter));
  if (!path) return;
  lw::DesignTexts texts;
  texts.Kind = lw::DesignKind::RadiusTable;
  try {
    // Read before the question is put, so the user is not asked what to do with a file that cannot
    // be read.
    texts.Lines =
        lw::ReadTableLines(QFile::encodeName(*path).toStdString(), lw::DesignKind::RadiusTable);
  } catch (const std::exception& error) {
    MessageBox(this, QString::fromUtf8(error.what()), QStringLiteral("Error"));
    return;
  }
  QMessageBox box(QMessageBox::Question, QStringLiteral("Import Radius Table"),
                  QStringLiteral("Grind the radius table '%1' itself, or fill the 82 station "
                                 "fields with its radius at each station?")
                      .arg(QFileInfo(*path).fileName()),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Keep as &Design"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&Station Radii"));
  box.setDefaultButton(QMessageBox::Yes);
  const int choice = box.exec();
  // Closing the box counts as Cancel and leaves the document as it was.
  if (choice != QMessageBox::Yes && choice != QMessageBox::No) return;
  try {
    document_.Step(QStringLiteral("Import Radius Table"), [&] {
      // Both choices first hold the table as a design, which is what gives the radius at each
      // station. For station radii the design is then dropped again and its figures remain as
      // ordinary texts. HoldDesign may refuse the table, and the exception passes through Step to
      // the handler below.
      document_.HoldDesign(texts, *path);
      if (choice == QMessageBox::No) document_.DropDesign();  // the radii stay, editable
      // Another cam: a Ctrl+S must not put it over the file the fields came from.
      document_.Detach();
    });
  } catch (const std::exception& refusal) {
    MessageBox(this,
               QStringLiteral("The radius table '%1' was not imported: %2")
                   .arg(*path, QString::fromUtf8(refusal.what())),
               QStringLiteral("Error"));
  }
}

void TForm1::ProgramSettingsClick() {
  // The dialog knows nothing of the job: it calls this function to fit the program to a tolerance.
  // The run uses the settings shown in the dialog as `start`, not the document's, and the document
  // changes just when the dialog is accepted.
  TProgramSettingsDialog dialog(
      this, document_.Settings(), [this](double tolerance, const lw::ProgramSettings& start) {
        lw::Request request =
            RequestOf(CollectJob(), document_.Design() ? &document_.Drawn() : nullptr, start);
        request.Tolerance = tolerance;
        request.FitTolerance = tolerance;
        // Run has to fill Fitted when FitTolerance is set, as the result is dereferenced directly.
        // The fit is returned by value, since the rest of the result ends with this statement.
        return *lw::Run(request).Fitted;
      });
  if (dialog.exec() != QDialog::Accepted) return;
  document_.SetSettings(dialog.Settings());
}

void TForm1::MillimetresClick() {
  // Qt flips the check mark before it emits triggered, so the mark already tells the unit asked
  // for. In an inch job a click gives a checked mark, so `unit` becomes millimetres; the mark is
  // then cleared to match the document, and ShowUnit sets it again once the unit has really
  // changed.
  const lw::LengthUnit unit =
      MillimetresAction->isChecked() ? lw::LengthUnit::Millimetre : lw::LengthUnit::Inch;
  // The item shows the job's unit, also when the job could not be turned.
  MillimetresAction->setChecked(document_.Unit() == lw::LengthUnit::Millimetre);
  document_.SetUnit(unit);
}

void TForm1::HelpAboutClick() {
  QMessageBox::about(
      this, QStringLiteral("About Lobewright"),
      QStringLiteral("Lobewright ") + ProgramVersion() +
          QStringLiteral("\n\nWrites the G-code for grinding a disc cam from its "
                         "radius at 82 angles, the grinding wheel's diameter and a "
                         "scale-down factor.\n\nFree software under the GNU General Public "
                         "License, version 3 or (at your option) any later "
                         "version; it comes with no warranty."));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Accepts exactly one local file. Its kind is not looked at during the drag: OpenJob reads it
  // after the drop and shows the reason if it is no job.
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.front().toLocalFile();
  RunGuarded([&] {
    if (MaybeSave()) OpenJob(path);
  });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A focused line edit claims its undo keys through ShortcutOverride. Swallowing that event
  // without accepting it lets the menu's shortcut have the key. The KeyPress is swallowed too,
  // because with nothing to undo the menu entry is disabled and the key would otherwise reach the
  // field after all.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Ctrl+Shift+Z is tested by itself, because Redo is bound to it here while the platform's
    // standard Redo key may be another.
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z)) {
      // Not the field's: the shortcut of Edit > Undo or Redo takes it.
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TForm1::~TForm1() {
  // The application announces focus changes while QWidget's destructor hides this window, when
  // it is no TForm1 any more.
  disconnect(focusWatch_);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Just the first showing places the window. Later ones keep the position and size the user gave
  // it.
  if (placed_) return;
  placed_ = true;
  if (const QScreen* screen = this->screen()) PlaceOn(screen->availableGeometry());
}

void TForm1::PlaceOn(QRect usable) {
  // The height of the title bar and borders, which the window's own height leaves out but the
  // screen has to hold.
  const int frameHeight = frameGeometry().height() - height();
  const int fullHeight = menuHeight_ + ClientSize.height();
  // Takes the full height if it fits and what the screen leaves otherwise, but not less than the
  // menu. With a menu of 22 the full height is 545; on 500 usable pixels with a frame of 30 the
  // window becomes 470 high, and 448 remain under the menu.
  resize(width(), std::max(menuHeight_, std::min(fullHeight, usable.height() - frameHeight)));
  CentreFrameOn(*this, usable, usable);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The menu keeps its height and the client box gets the rest. Both are placed by hand because
  // the window uses no layout.
  MenuBar->setGeometry(0, 0, width(), menuHeight_);
  ClientBox->setGeometry(0, menuHeight_, width(), height() - menuHeight_);
  LayOutClient();
}

void TForm1::LayOutClient() {
  // Lower than its first size the station box gives up height, then the client area scrolls;
  // narrower, the client area scrolls; larger, it takes the room: the station box grows, the
  // button and the progress bar stay at its foot.
  int roomWidth = ClientBox->width();
  int roomHeight = ClientBox->height();
  const int bar = ClientBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ClientBox);
  // The least height at which everything still fits: 523 - 460 + 120 = 183. Below that the station
  // box shrinks no further and the client area scrolls.
  const int lowest = ClientSize.height() - ScrollBoxGeometry.height() + SmallestStationBoxHeight;
  // A scroll bar along one edge takes room from the other direction. A horizontal bar may in turn
  // call for a vertical one, but that needs no second pass: the room is then already narrower than
  // ClientSize, and the area's width stays at that minimum.
  if (roomHeight < lowest) roomWidth -= bar;
  if (roomWidth < ClientSize.width()) roomHeight -= bar;
  const QSize area(std::max(roomWidth, ClientSize.width()), std::max(roomHeight, lowest));
  ClientArea->resize(area);
  // Both may be compared with the first size; `taller` turns negative when the window is low. With
  // 448 pixels of room it is -75, so the station box becomes 385 high, the button moves up from
  // 472 to 397 and the progress bar from 504 to 429.
  const int wider = area.width() - ClientSize.width();
  const int taller = area.height() - ClientSize.height();
  // A design's header takes the top of the station box's room.
  int header = 0;
  if (document_.Design()) {
    const int headerWidth = ScrollBoxGeometry.width() + wider;
    // The header's text wraps, so its height follows from the width it is given and is asked for
    // anew at each layout.
    header = DesignHeader->heightForWidth(headerWidth);
    DesignHeader->setGeometry(ScrollBoxGeometry.left(), ScrollBoxGeometry.top(), headerWidth,
                              header);
    header += HeaderGap;
  }
  // The header moves the top edge alone. The bottom edge stays put, so the station box pays for
  // the header and the button and the bar do not move.
  ScrollBox->setGeometry(ScrollBoxGeometry.adjusted(0, header, wider, taller));
  // Moving by half the extra width keeps the button's place relative to the middle, while the bar
  // stretches by the whole of it.
  ProcessButton->setGeometry(ProcessButtonGeometry.translated(wider / 2, taller));
  ProgressBar->setGeometry(ProgressBarGeometry.adjusted(0, taller, wider, taller));
}

void TForm1::FocusChanged(QWidget* /*old*/, QWidget* now) {
  ScrollIntoView(now);
}

void TForm1::ScrollIntoView(QWidget* now) {
  // The scroll box's own ensureWidgetVisible only brings a field's text cursor into view.
  if (now == nullptr || !ScrollBox->widget()->isAncestorOf(now)) return;
  // The field's place within the scrolled content, so it can be compared directly with the scroll
  // bar's value.
  const QRect at(now->mapTo(ScrollBox->widget(), QPoint(0, 0)), now->size());
  QScrollBar* bar = ScrollBox->verticalScrollBar();
  const int shown = ScrollBox->viewport()->height();
  // A field above the view is brought to its top, one below it to its bottom, and one in view is
  // left alone. With 456 pixels shown from 0, station 20 ends at pixel 576, and 576 + 1 + 4 - 456
  // scrolls to 125. The bar limits the value to its range, so the ends need no special case.
  if (at.top() - FocusMargin < bar->value()) {
    bar->setValue(at.top() - FocusMargin);
  } else if (at.bottom() + 1 + FocusMargin > bar->value() + shown) {
    bar->setValue(at.bottom() + 1 + FocusMargin - shown);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The outline must not be released under a running sweep: the close waits for the request.
  if (requestRunning_) {
    // The sweep's progress hook sees this flag at its next call and abandons the run. ~Request
    // then posts the close again, and that second close event takes the path below.
    closePending_ = true;
    event->ignore();
    return;
  }
  // Starts as false so that the window stays open if MaybeSave ends in an error instead of an
  // answer.
  bool goOn = false;
  RunGuarded([&] { goOn = MaybeSave(); });
  if (!goOn) {
    event->ignore();
    return;
  }
  RunGuarded([this] { FormClose(); });
  event->accept();
}

// Lets go of the outline ProcessButtonClick kept from the last run. closeEvent calls it when no
// request is running.
void TForm1::FormClose() {
  CamProfile.reset();
}

void TForm1::LoadDistancesButtonClick() {
  // A failing row does not stop the load. The reader keeps the failure, the good rows before it
  // are put in the fields and counted in the note, and the exception is rethrown as the very last
  // step.
  lw::JobReader reader;  // rows name the stations by their angles' whole-number texts
  reader.AddText(CopyMemo->TextUtf8());
  const lw::DistanceLoader& loader = reader.Distances();
  // A table at other angles fills no field with lifts before the user has chosen.
  if (LooksLikeTable(loader)) {
    // The import choices open the import in place of loading, and it asks for the table's file;
    // the pasted text is not passed on. LoadStations alone goes on with the paste.
    switch (AskPastedTable(loader)) {
      case PastedTableChoice::LiftTable:
        ImportLiftTableClick();
        return;
      case PastedTableChoice::RadiusTable:
        ImportRadiusTableClick();
        return;
      case PastedTableChoice::Cancel:
        return;
      case PastedTableChoice::LoadStations:
        break;
    }
  }
  // Asks just when the paste would change or clear a filled field. Loading the same figures again
  // raises no question.
  if (LoadOverwrites(reader) && !MaybeSave()) return;
  document_.Step(QStringLiteral("Load Distances"), [&] {
    // A press with nothing to load (an empty box, a stray Space) must not wipe 82 typed fields.
    if (loader.AnyNamed()) {
      // Each field is set once, with the last row that names it; rows before a failing row count.
      std::array<std::string, lw::StationCount> texts;
      for (std::size_t k = 0; k < lw::StationCount; ++k) {
        // A station that no row names gets an empty text rather than keeping its old one, so a
        // paste naming 10 stations leaves the other 72 blank.
        texts[k] = loader.Texts()[k].value_or(std::string());
      }
      document_.SetStationTexts(texts);
    }
    // A pasted job file brings its wheel and factor.
    if (reader.WheelDiameterText()) {
      // Set through the field, whose textChanged passes the text on to the document while the step
      // is still open, so Undo takes it back along with the distances.
      WheelDiameterEdit->setText(QString::fromStdString(*reader.WheelDiameterText()));
    }
    if (reader.ScaleDownFactorText()) {
      ScaleDownFactorEdit->setText(QString::fromStdString(*reader.ScaleDownFactorText()));
    }
  });
  LoadNoteLabel->setText(LoadNote(loader, reader.WheelDiameterText().has_value(),
                                  reader.ScaleDownFactorText().has_value()));
  if (reader.Failure()) std::rethrow_exception(reader.Failure());
}

bool TForm1::LooksLikeTable(const lw::DistanceLoader& loader) {
  // Stray rows at other angles do not make a table by themselves: they must outnumber the stations
  // named. With 82 stations named, 40 skipped rows still load as stations, while 278 bring up the
  // question.
  return loader.LooksLikeOtherAngles() && loader.Skipped() > loader.NamedSlots();
}

// Tells the imports whether they would replace something. A design counts even before its station
// texts are looked at.
bool TForm1::HoldsStations() const {
  const auto& texts = document_.Texts().DistanceTexts;
  return document_.Design() ||
         std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
}

bool TForm1::LoadOverwrites(const lw::JobReader& reader) const {
  const lw::CamJob& job = document_.Texts();
  bool stations = false;
  // If no row names a station, the load leaves the stations alone, so none can be lost.
  if (reader.Distances().AnyNamed()) {
    for (std::size_t k = 0; k < lw::StationCount; ++k) {
      const std::string& now = job.DistanceTexts[k];
      // An empty field has nothing to lose. A field holding "1.25" is lost to a row that gives
      // "1.3", and also to a paste without a row for that station, because the load would clear
      // it.
      stations = stations ||
                 (!now.empty() && now != reader.Distances().Texts()[k].value_or(std::string()));
    }
  }
  const bool wheel = reader.WheelDiameterText() && !job.WheelDiameterText.empty() &&
                     *reader.WheelDiameterText() != job.WheelDiameterText;
  const bool factor = reader.ScaleDownFactorText() && !job.ScaleDownFactorText.empty() &&
                      *reader.ScaleDownFactorText() != job.ScaleDownFactorText;
  return stations || wheel || factor;
}

TForm1::PastedTableChoice TForm1::AskPastedTable(const lw::DistanceLoader& loader) {
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Load Distances"),
      QStringLiteral("%1 of the pasted rows name no station's angle: this looks like a follower's "
                     "lift table or a finer radius table, not distances at the 82 stations. "
                     "Import it (from its file) instead, or load only the rows at station "
                     "angles?")
          .arg(loader.Skipped()),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("PastedTableBox"));
  // The standard buttons are relabelled, so the results Yes, No and Ok stand for the three
  // actions. Escape or closing the box gives Cancel and ends in the default case.
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Import &Lift Table..."));
  box.button(QMessageBox::No)->setText(QStringLiteral("Import &Radius Table..."));
  box.button(QMessageBox::Ok)->setText(QStringLiteral("Load &Stations Only"));
  box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return PastedTableChoice::LiftTable;
    case QMessageBox::No:
      return PastedTableChoice::RadiusTable;
    case QMessageBox::Ok:
      return PastedTableChoice::LoadStations;
    default:
      return PastedTableChoice::Cancel;
  }
}

QString TForm1::LoadNote(const lw::DistanceLoader& loader, bool wheel, bool factor) {
  QString note;
  // Three stations and a wheel give "Loaded 3 of 82 stations, the wheel." The count is of stations
  // and not of rows, so a station named twice counts once.
  if (loader.AnyNamed()) {
    note = QStringLiteral("Loaded %1 of 82 stations").arg(loader.NamedSlots());
  } else {
    note = QStringLiteral("No row names a station; nothing was loaded");
  }
  if (wheel || factor) {
    note += QStringLiteral(", ") + (wheel && factor ? QStringLiteral("the wheel and the factor")
                                    : wheel         ? QStringLiteral("the wheel")
                                                    : QStringLiteral("the factor"));
  }
  note += QLatin1Char('.');
  if (loader.Skipped() > 0) {
    note += QLatin1Char(' ') + QString::fromStdString(lw::SkippedRowsNote(
                                   loader.Skipped(), loader.LooksLikeOtherAngles(), {},
                                   "use File > Import Lift Table."));
  }
  return note;
}

// The message comes before the focus: while the box is open it holds the focus itself, and the
// field is to have it once the box has gone.
void TForm1::ShowRefusal(const lw::EJobRefused& refusal) {
  QString text = QString::fromUtf8(refusal.what());
  if (!refusal.Note.empty()) text += QLatin1Char('\n') + QString::fromStdString(refusal.Note);
  MessageBox(this, text, QStringLiteral("Error"));
  FocusRefusedField(refusal);
}

void TForm1::FocusRefusedField(const lw::EJobRefused& refusal) {
  QLineEdit* field = nullptr;
  switch (refusal.Field()) {
    case lw::JobField::Wheel:
      field = WheelDiameterEdit;
      break;
    case lw::JobField::Factor:
      field = ScaleDownFactorEdit;
      break;
    case lw::JobField::Station:
      // The station's number comes from the refusal, so it is checked against the array before it
      // is used as an index.
      if (refusal.Station() < StationEdits.size()) field = StationEdits[refusal.Station()];
      break;
    case lw::JobField::None:
      break;
  }
  if (field == nullptr) return;
  // The window may become active again only after this: the focus is set, and the field scrolled
  // to, now.
  field->setFocus(Qt::OtherFocusReason);
  // With the whole text selected, the next key typed replaces the refused value.
  field->selectAll();
  ScrollIntoView(field);
}

// Runs the job in the window and shows a refusal, giving no result if it was refused or abandoned.
// The Request lives in the caller's optional, so after a success it goes on until the caller is
// done with the result. Other exceptions pass through, and the caller's optional cleans up as it
// goes out of scope.
std::optional<lw::RequestResult> TForm1::RunShown(std::optional<Request>& request) {
  auto start = [&] {
    // The values passed and the outline is built: from here on the request runs.
    request.emplace(*this);
    SetScreenCursor(ScreenCursor::Busy);
    ProgressBar->setValue(0);
  };
  auto progress = [this](double /*angle*/, int position) {
    ProgressBar->setValue(position);
    // Keeps the window alive during the sweep: it repaints the bar and delivers a click on the
    // close button. closeEvent notes such a close in closePending_, and the throw on the next line
    // takes the run down through lw::Run.
    ProcessMessages();
    if (closePending_) throw RequestAbandoned{};
  };
  try {
    return lw::Run(RequestOf(CollectJob(), document_.Design() ? &document_.Drawn() : nullptr,
                             document_.Settings()),
                   lw::RequestHooks{start, progress});
  } catch (const lw::EJobRefused& refusal) {
    // Ends the request before the message, so that the normal cursor is back and the button
    // enabled while the box is open. It may also hand the focus to the button, which ShowRefusal
    // then moves to the refused field. If the refusal came before `start`, the optional is empty
    // and nothing happens.
    request.reset();
    ShowRefusal(refusal);
  } catch (const RequestAbandoned&) {
    // The window closes as soon as the request has cleaned up.
  }
  return std::nullopt;
}

void TForm1::ProcessButtonClick() {
  // ProcessMessages can deliver events in the middle of a sweep, so a running request is checked
  // for here as well. The results window is missing until AttachResultForm has been called.
  if (requestRunning_ || resultForm_ == nullptr) return;
  TResultForm& results = *resultForm_;
  // Lives until this handler returns, and so through the whole time the results window is open.
  // Until then the button stays disabled and a close of the main window is put off.
  std::optional<Request> request;
  std::optional<lw::RequestResult> made = RunShown(request);
  if (!made) return;
  // The outline and the follower's figures are taken out of the result before it is moved into the
  // results window further down.
  CamProfile = made->Profile;
  std::optional<FollowerSource> follower;
  const std::optional<lw::DesignTexts>& design = document_.Design();
  // Just a lift table has a follower whose motion can be checked. For a radius table or a station
  // job the results window gets no value.
  if (design && design->Kind == lw::DesignKind::LiftTable) {
    follower = FollowerSource{*design, document_.Drawn().CheckPoints, made->Values.ScaleDownFactor};
  }
  results.SetOutlineNote(OutlineStrayNote(document_.StationOutlineStray(), document_.Unit()));
  results.ShowResult(std::move(*made), std::move(follower));
  results.ShowGrinderListing();
  // The request is still alive at this point, so the cursor is put back by hand before the user
  // works in the results window.
  SetScreenCursor(ScreenCursor::Default);
  results.exec();
  // Back from the results: a full bar would say a request is still done or running.
  ProgressBar->setValue(0);
}

// Gathers what the drawings need from a finished run. Corners come from a held design; a station
// job passes an empty list.
lw::CamOutlines TForm1::OutlinesOf(const lw::RequestResult& made) const {
  return lw::CamOutlinesOf(
      made.Profile,
      document_.Design() ? document_.Drawn().Corners : std::vector<lw::ProfilePoint>{},
      made.Values.ScaleDownFactor, made.Check, made.Grinder, made.MaxContactHeight,
      document_.Unit());
}

// Combines the run's figures with the window's present texts and settings. It has to be called
// straight after the run, as the export and print handlers do, so that the two describe the same
// job.
lw::JobSheet TForm1::SheetOf(const lw::RequestResult& made) const {
  const lw::LengthUnit unit = document_.Unit();
  const std::optional<lw::DesignTexts>& design = document_.Design();
  lw::JobSheet sheet;
  sheet.Name = document_.Name().toStdString();
  sheet.Date = lw::TodayText();
  sheet.WheelText = WheelDiameterEdit->text().toStdString();
  sheet.FactorText = ScaleDownFactorEdit->text().toStdString();
  sheet.WheelRadius = made.Values.WheelRadius;
  sheet.Design = design;
  sheet.Settings = document_.Settings();
  sheet.Check = made.Check;
  sheet.Verdict = lw::VerdictLine(made.Check, unit);
  sheet.Outlines = OutlinesOf(made);
  if (design && design->Kind == lw::DesignKind::LiftTable) {
    try {
      sheet.Kinematics = lw::DesignKinematics(*design, document_.Drawn().CheckPoints, made.Check,
                                              made.Values.ScaleDownFactor, std::nullopt, unit);
    } catch (const lw::EngineError&) {
      // The Check window says why; the sheet goes without the follower's plots.
    }
  }
  // Uses the run's own listing and contacts, and its texts are moved into the sheet, so `program`
  // is spent afterwards.
  SavedProgram program = LastSavedProgram(made.Grinder, made.Contacts, made.Unit);
  sheet.ProgramKind = std::move(program.Kind);
  sheet.Program = std::move(program.Text);
  return sheet;
}

void TForm1::ExportDxfClick() {
  if (requestRunning_) return;
  // The path is asked for first, so a cancel costs no sweep. The request starts afterwards and
  // lasts until the file has been written.
  const std::optional<QString> path =
      AskSavePath(this, QStringLiteral("Export DXF"), QString::fromLatin1(DxfFilter),
                  QStringLiteral("dxf"), ProposedName(document_.Path(), QStringLiteral("dxf")));
  if (!path) return;
  std::optional<Request> request;
  const std::optional<lw::RequestResult> made = RunShown(request);
  if (!made) return;
  // A failure can arrive in two ways, as a returned reason or as a thrown FileWriteError. Both end
  // in this one variable, so there is a single message.
  std::optional<QString> reason;
  try {
    reason = WriteFileWhole(*path, QByteArray::fromStdString(lw::DxfText(OutlinesOf(*made))));
  } catch (const lw::FileWriteError& error) {
    reason = QString::fromUtf8(error.what());
  }
  if (reason) {
    MessageBox(this, QStringLiteral("The DXF could not be written to '%1': %2").arg(*path, *reason),
               QStringLiteral("Error"));
  }
}

void TForm1::ExportPdfClick() {
  if (requestRunning_) return;
  const std::optional<QString> path =
      AskSavePath(this, QStringLiteral("Export Job Sheet PDF"), QString::fromLatin1(PdfFilter),
                  QStringLiteral("pdf"), ProposedName(document_.Path(), QStringLiteral("pdf")));
  if (!path) return;
  std::optional<Request> request;
  const std::optional<lw::RequestResult> made = RunShown(request);
  if (!made) return;
  // Letter where the locale measures in inches, A4 elsewhere.
  const lw::Paper paper = QLocale().measurementSystem() == QLocale::ImperialUSSystem
                              ? lw::Paper::Letter
                              : lw::Paper::A4;
  // The whole document is made in memory before the file is touched, so an error while composing
  // the sheet leaves an existing file as it was.
  const std::string pdf = lw::JobSheetPdf(SheetOf(*made), paper);
  if (const auto reason = WriteFileWhole(*path, QByteArray::fromStdString(pdf))) {
    MessageBox(this,
               QStringLiteral("The job sheet could not be written to '%1': %2").arg(*path, *reason),
               QStringLiteral("Error"));
  }
}

void TForm1::PrintJobSheetClick() {
  if (requestRunning_) return;
  QPrinter printer(QPrinter::HighResolution);
  // Puts the painter's origin at the corner of the paper instead of the printable area, so the
  // sheet's positions are measured from the paper's edge.
  printer.setFullPage(true);
  printer.setDocName(QStringLiteral("Job sheet"));
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  dialog.setWindowTitle(QStringLiteral("Print Job Sheet"));
  // The printer is chosen before the run, so cancelling the dialog costs no sweep.
  if (dialog.exec() != QDialog::Accepted) return;
  std::optional<Request> request;
  const std::optional<lw::RequestResult> made = RunShown(request);
  if (!made) return;
  try {
    lw::PaintJobSheet(printer, SheetOf(*made));
  } catch (const std::runtime_error& error) {
    MessageBox(this,
               QStringLiteral("The job sheet could not be printed: %1")
                   .arg(QString::fromUtf8(error.what())),
               QStringLiteral("Error"));
  }
}

}  // namespace ui
