// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit2.h"

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

#include "engine/Diagram.h"
#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/Outline.h"
#include "listing/Program.h"
#include "listing/Words.h"
#include "ui/FileDialogs.h"
#include "ui/ProgramName.h"
#include "ui/Unit1.h"

namespace ui {
namespace {

// The client area the fixed geometries below are laid out for. resizeEvent works from these first
// positions each time, so a change to one of them moves the control at every window size.
constexpr QSize ClientSize{542, 523};
// Shared by both listing boxes, which lie on top of each other. Its bottom edge is 24 + 494 = 518,
// five pixels above the bottom of the 523-pixel client area.
constexpr QRect MemoGeometry{4, 24, 200, 494};
constexpr QRect SaveGcodeGeometry{224, 446, 96, 25};  // free space under the diagram
constexpr QRect SaveSpreadsheetGeometry{324, 446, 136, 25};
constexpr QRect CheckGeometry{464, 446, 64, 25};
constexpr QRect VerdictGeometry{224, 478, 304, 16};  // one line
constexpr QRect EditedGeometry{224, 497, 96, 20};
constexpr QRect RevertGeometry{324, 495, 136, 23};
// Its right edge is 224 + 304 = 528, a margin of 14 pixels in the 542-pixel client area, and
// resizeEvent keeps that margin as the window widens.
constexpr QRect DiagramBoxGeometry{224, 132, 304, 304};
constexpr QRect SavedGeometry{224, 94, 304, 16};  // free space between the format and the diagram
// On a screen too low for the first size, the diagram's box gives up height down to this, the
// diagram scrolling in it, so that the buttons and the verdict stay in view.
constexpr int SmallestDiagramBoxHeight = 104;
constexpr int RecheckMilliseconds = 300;  // after the last key, the edited listing checked again

// The lines of a text box as it shows them.
std::vector<std::string> ShownLines(const TMemo& memo) {
  std::vector<std::string> lines;
  const QString text = memo.toPlainText();
  // Splitting an empty text would give one empty line, so an empty box is answered with no lines
  // at all. A text ending in a newline does give an empty last line.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

// Switching between two radio buttons fires toggled on both, once with false and once with true;
// only the button that becomes checked runs its handler. The form is the connection's context, so
// the connection ends with the form.
void Toggle(QRadioButton* button, TResultForm* form, void (TResultForm::*handler)()) {
  // A selection that changes runs the handler, whether the user or the program made it.
  QObject::connect(button, &QRadioButton::toggled, form, [form, handler](bool checked) {
    if (checked) RunGuarded([&] { (form->*handler)(); });
  });
}

}  // namespace

// Keeps a reference to the main window, which must outlive this one: showing the window and
// proposing file names both read from it. The signals are connected last, so setting up the
// controls, such as checking the grinder button, runs no handler.
TResultForm::TResultForm(const TForm1& form1) : form1_(form1) {
  setObjectName(QStringLiteral("ResultForm"));
  setWindowTitle(ProgramTitle() + QStringLiteral(" Results"));
  setFont(WindowFont());
  resize(ClientSize);
  // The least height is 523 - 304 + 104 = 323: everything but the diagram's box keeps its place in
  // the sum, and resizeEvent takes the missing height from the listings and that box.
  setMinimumSize(ClientSize.width(),
                 ClientSize.height() - DiagramBoxGeometry.height() + SmallestDiagramBoxHeight);

  ListingCaptionLabel = MakeLabel(this, QStringLiteral("Label1"),
                                  QStringLiteral("G-code for the cam grinder:"), {8, 8, 129, 13});
  DiagramCaptionLabel =
      MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Cam diagram:"), {232, 116, 64, 13});
  // Created first, so the grinder listing lies on top of it.
  ExcelOutputMemo = new TMemo(this, QStringLiteral("ExcelOutputMemo"), MemoGeometry);
  GrinderOutputMemo = new TMemo(this, QStringLiteral("GrinderOutputMemo"), MemoGeometry);
  // Names a screen reader and a window test find each by, with its role.
  ExcelOutputMemo->setAccessibleName(QStringLiteral("Spreadsheet listing"));
  GrinderOutputMemo->setAccessibleName(QStringLiteral("Grinder listing"));
  for (TMemo* memo : {ExcelOutputMemo, GrinderOutputMemo}) {
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  BackButton = new TButton(QStringLiteral("Back"), this);
  BackButton->setObjectName(QStringLiteral("BackButton"));
  BackButton->setGeometry(428, 42, 75, 25);
  BackButton->setAutoDefault(false);

  SaveGcodeButton = new TButton(QStringLiteral("Save &G-code..."), this);
  SaveGcodeButton->setObjectName(QStringLiteral("SaveGcodeButton"));
  SaveGcodeButton->setGeometry(SaveGcodeGeometry);
  SaveGcodeButton->setAutoDefault(false);
  SaveSpreadsheetButton = new TButton(QStringLiteral("Save for the &spreadsheet..."), this);
  SaveSpreadsheetButton->setObjectName(QStringLiteral("SaveSpreadsheetButton"));
  SaveSpreadsheetButton->setGeometry(SaveSpreadsheetGeometry);
  SaveSpreadsheetButton->setAutoDefault(false);

  CheckButton = new TButton(QStringLiteral("&Check..."), this);
  CheckButton->setObjectName(QStringLiteral("CheckButton"));
  CheckButton->setGeometry(CheckGeometry);
  CheckButton->setAutoDefault(false);
  CheckVerdictLabel = new QLabel(this);
  CheckVerdictLabel->setObjectName(QStringLiteral("CheckVerdictLabel"));
  CheckVerdictLabel->setGeometry(VerdictGeometry);
  CheckVerdictLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  CheckVerdictLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  CheckForm = new TCheckForm(this);
  EditedLabel = MakeLabel(this, QStringLiteral("EditedLabel"), QStringLiteral("Edited by hand"),
                          EditedGeometry);
  EditedLabel->setVisible(false);
  RevertButton = new TButton(QStringLiteral("&Revert to Generated"), this);
  RevertButton->setObjectName(QStringLiteral("RevertButton"));
  RevertButton->setGeometry(RevertGeometry);
  RevertButton->setAutoDefault(false);
  RevertButton->setVisible(false);
  SavedLabel = new QLabel(this);
  SavedLabel->setObjectName(QStringLiteral("SavedLabel"));
  SavedLabel->setGeometry(SavedGeometry);
  SavedLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  recheck_ = new QTimer(this);
  // Single shot, so that each start begins the wait anew: typing without a pause of 300 ms runs
  // one check at the end, not one for every key.
  recheck_->setSingleShot(true);
  recheck_->setInterval(RecheckMilliseconds);

  CamShapeScrollBox = new QScrollArea(this);
  CamShapeScrollBox->setObjectName(QStringLiteral("CamShapeScrollBox"));
  CamShapeScrollBox->setGeometry(DiagramBoxGeometry);
  CamShapeScrollBox->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  CamShapeScrollBox->setFocusPolicy(Qt::NoFocus);
  CamShapeScrollBox->setBackgroundRole(QPalette::Base);
  CamShapeScrollBox->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
  // Made without a parent because setWidget below hands it to the scroll area, which then owns it.
  DiagramImage = new QLabel;
  DiagramImage->setAccessibleName(QStringLiteral("Cam diagram"));
  DiagramImage->setObjectName(QStringLiteral("Image1"));
  // The fixed size is also the size of the canvas DrawCamDiagram paints, so a smaller box scrolls
  // the diagram and a larger one does not stretch it.
  DiagramImage->setFixedSize(lw::DiagramSize, lw::DiagramSize);
  DiagramImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  CamShapeScrollBox->setWidget(DiagramImage);

  FormatGroupBox = new QGroupBox(QStringLiteral(" Output Format "), this);
  FormatGroupBox->setObjectName(QStringLiteral("GroupBox1"));
  FormatGroupBox->setGeometry(224, 20, 113, 65);
  GrinderOutputRadioButton = new QRadioButton(QStringLiteral("Grinder Output"), FormatGroupBox);
  GrinderOutputRadioButton->setObjectName(QStringLiteral("GrinderOutputRadioButton"));
  GrinderOutputRadioButton->setGeometry(12, 20, 93, 17);
  // Checked before Toggle connects the buttons, so the handler does not run here and neither
  // listing is hidden yet; the grinder listing is seen because it lies on top.
  GrinderOutputRadioButton->setChecked(true);
  ExcelOutputRadioButton = new QRadioButton(QStringLiteral("Excel Output"), FormatGroupBox);
  ExcelOutputRadioButton->setObjectName(QStringLiteral("ExcelOutputRadioButton"));
  ExcelOutputRadioButton->setGeometry(12, 40, 93, 17);

  // Each call places the second control right after the first, so the calls form one chain and
  // have to stay in this order.
  QWidget::setTabOrder(GrinderOutputMemo, BackButton);
  QWidget::setTabOrder(BackButton, CamShapeScrollBox);
  QWidget::setTabOrder(CamShapeScrollBox, GrinderOutputRadioButton);
  QWidget::setTabOrder(GrinderOutputRadioButton, ExcelOutputRadioButton);
  QWidget::setTabOrder(ExcelOutputRadioButton, ExcelOutputMemo);
  QWidget::setTabOrder(ExcelOutputMemo, SaveGcodeButton);
  QWidget::setTabOrder(SaveGcodeButton, SaveSpreadsheetButton);
  QWidget::setTabOrder(SaveSpreadsheetButton, CheckButton);
  QWidget::setTabOrder(CheckButton, RevertButton);

  connect(BackButton, &QPushButton::clicked, this, Guarded(this, &TResultForm::BackButtonClick));
  connect(SaveGcodeButton, &QPushButton::clicked, this,
          Guarded(this, &TResultForm::SaveGcodeButtonClick));
  connect(SaveSpreadsheetButton, &QPushButton::clicked, this,
          Guarded(this, &TResultForm::SaveSpreadsheetButtonClick));
  connect(CheckButton, &QPushButton::clicked, this, Guarded(this, &TResultForm::CheckButtonClick));
  connect(RevertButton, &QPushButton::clicked, this,
          Guarded(this, &TResultForm::RevertButtonClick));
  // Fires for every change of the text, by the program as well as by the user; ListingChanged
  // sorts out which ones count.
  connect(GrinderOutputMemo, &QPlainTextEdit::textChanged, this,
          Guarded(this, &TResultForm::ListingChanged));
  connect(recheck_, &QTimer::timeout, this, Guarded(this, &TResultForm::CheckEdited));
  Toggle(GrinderOutputRadioButton, this, &TResultForm::GrinderOutputRadioButtonClick);
  Toggle(ExcelOutputRadioButton, this, &TResultForm::ExcelOutputRadioButtonClick);
}

// Draws the diagram whenever the window becomes the active one, then passes the event on so that
// the dialog's own handling still takes place.
bool TResultForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RunGuarded([this] { FormActivate(); });
  return QDialog::event(event);
}

// Centres the window over the main window, within the free area of the main window's screen; when
// no screen is known, the main window's own frame serves as the bounds.
void TResultForm::showEvent(QShowEvent* event) {
  const QScreen* screen = form1_.screen();
  CentreFrameOn(*this, form1_.frameGeometry(),
                screen != nullptr ? screen->availableGeometry() : form1_.frameGeometry());
  QDialog::showEvent(event);
  // The listing shown takes the focus, so that Ctrl+A, Ctrl+C copies the program at once.
  (ExcelOutputMemo->isHidden() ? GrinderOutputMemo : ExcelOutputMemo)->setFocus();
}

// Lays the controls out from their first geometries, not from where they are now, so repeated
// resizing adds up no rounding. At a width of 842, `wider` is 300 and `memoWider` 100: the
// listings become 300 wide, the diagram's box moves right by 100 and grows to 504, and its right
// edge at 828 keeps the margin of 14.
void TResultForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int wider = std::max(0, width() - ClientSize.width());
  // Negative on a low screen: the listing and the diagram's box give up the height.
  const int taller = std::max(SmallestDiagramBoxHeight - DiagramBoxGeometry.height(),
                              height() - ClientSize.height());
  // The listing takes a third of the added width, the diagram the rest.
  const int memoWider = wider / 3;
  for (TMemo* memo : {ExcelOutputMemo, GrinderOutputMemo}) {
    memo->setGeometry(MemoGeometry.adjusted(0, 0, memoWider, taller));
  }
  const QPoint moved(memoWider, 0);
  DiagramCaptionLabel->move(QPoint(232, 116) + moved);
  FormatGroupBox->move(QPoint(224, 20) + moved);
  SavedLabel->setGeometry(SavedGeometry.translated(moved).adjusted(0, 0, wider - memoWider, 0));
  // Follows the right edge by the whole added width, unlike the format box, which moves only as
  // far as the listing grows.
  BackButton->move(QPoint(428, 42) + QPoint(wider, 0));
  CamShapeScrollBox->setGeometry(
      DiagramBoxGeometry.translated(moved).adjusted(0, 0, wider - memoWider, taller));
  // What stands under the diagram moves right with it and down, or up on a low screen, by the
  // change in height; the buttons keep their size and only the verdict line widens.
  const QPoint below = moved + QPoint(0, taller);
  SaveGcodeButton->setGeometry(SaveGcodeGeometry.translated(below));
  SaveSpreadsheetButton->setGeometry(SaveSpreadsheetGeometry.translated(below));
  CheckButton->setGeometry(CheckGeometry.translated(below));
  CheckVerdictLabel->setGeometry(
      VerdictGeometry.translated(below).adjusted(0, 0, wider - memoWider, 0));
  EditedLabel->setGeometry(EditedGeometry.translated(below));
  RevertButton->setGeometry(RevertGeometry.translated(below));
}

void TResultForm::FormActivate() {
  // Points into diagram_ itself, so it is taken afresh at each activation; without a diagram it is
  // null, and DrawCamDiagram leaves the canvas white.
  ShownStep = diagram_ ? &*diagram_ : nullptr;
  DrawCamDiagram();
}

void TResultForm::DrawCamDiagram() {
  // Made once and reused, as DiagramImage has a fixed size. The fill that follows wipes the
  // previous drawing, without which the outlines of successive runs would pile up.
  if (canvas_.isNull()) canvas_ = QImage(DiagramImage->size(), QImage::Format_RGB32);
  canvas_.fill(Qt::white);
  if (ShownStep != nullptr) {
    // The plot is asked for at the canvas's own size, so its columns and rows can be used as pixel
    // positions directly.
    const lw::DiagramPlot plot = lw::PlotDiagram(*ShownStep, canvas_.width(), canvas_.height());
    XScale = plot.XScale;
    YScale = plot.YScale;
    for (const lw::DiagramPixel& pixel : plot.Pixels) {
      canvas_.setPixel(pixel.Column, pixel.Row, qRgb(0, 0, 0));
    }
  }
  DiagramImage->setPixmap(QPixmap::fromImage(canvas_));
}

void TResultForm::BackButtonClick() {
  close();
}

// The order matters: SetGenerated reads the text back from the grinder box, so the boxes are
// filled first; it also drops the old follower, so the new one is set after it; and ShowCheck
// comes last because it uses both the follower and Unit.
void TResultForm::ShowResult(lw::RequestResult result, std::optional<FollowerSource> follower) {
  SavedLabel->clear();  // a new listing, not yet saved
  ShowLines(*GrinderOutputMemo, result.Grinder);
  ShowLines(*ExcelOutputMemo, result.Spreadsheet);
  Contacts = std::move(result.Contacts);
  Unit = result.Unit;
  diagram_ = std::move(result.Diagram);
  SetGenerated(result.Profile, result.Values.WheelRadius, result.MaxContactHeight);
  if (follower) SetFollower(std::move(*follower));
  ShowCheck(result.Check, result.Values.WheelRadius);
}

// Makes the listing now in the grinder box the one that edits are measured against, with the
// values CheckEdited needs to check it again, and clears what belonged to the previous listing.
void TResultForm::SetGenerated(const lw::CamProfile& profile, double wheelRadius,
                               double maxContactHeight) {
  // Read back from the box instead of taken from the result, so that Edited compares two texts
  // that went through the same box and an untouched listing compares equal.
  generated_ = GrinderOutputMemo->toPlainText();
  profile_ = profile;
  wheelRadius_ = wheelRadius;
  maxContactHeight_ = maxContactHeight;
  // The question about saving an edited listing is put again for each generated listing.
  editSaveAsked_ = false;
  // Otherwise a result without a follower would be given the lift error of the design shown before
  // it.
  follower_.reset();
  // A check still waiting from an edit of the previous listing is dropped; ShowResult shows the
  // new verdict itself.
  recheck_->stop();
  EditedLabel->setVisible(false);
  RevertButton->setVisible(false);
}

// Draws nothing by itself: the next ShowCheck uses the source. It has to follow SetGenerated,
// which clears it.
void TResultForm::SetFollower(FollowerSource source) {
  follower_ = std::move(source);
}

// Compares the texts instead of remembering that a key was pressed, so an edit that is undone or
// typed back counts as none. Before the first result there is no profile and the answer is false.
bool TResultForm::Edited() const {
  return profile_ && GrinderOutputMemo->toPlainText() != generated_;
}

void TResultForm::ListingChanged() {
  // The generate command fills the box while the window is hidden; only the user edits it shown.
  if (!isVisible() || !profile_) return;
  const bool edited = Edited();
  EditedLabel->setVisible(edited);
  RevertButton->setVisible(edited);
  recheck_->start();  // the verdict follows the text, the generated one's included
}

// Checks the text in the box against the kept profile, wheel radius and contact height, so that
// the text is all that differs from the check made at generation. ShowCheck then renews both the
// verdict line and the Check window's report.
void TResultForm::CheckEdited() {
  if (!profile_) return;
  try {
    ShowCheck(lw::CheckListing(*profile_, wheelRadius_, maxContactHeight_,
                               ShownLines(*GrinderOutputMemo), lw::DefaultTolerance, Unit),
              wheelRadius_);
  } catch (const lw::EConvertError& error) {
    // The line is named; the Check window keeps the last report that could be made.
    const QString text = QStringLiteral("Not a listing: ") + QString::fromUtf8(error.what());
    // Shortened with an ellipsis to the label's present width; the tooltip holds the full message.
    CheckVerdictLabel->setText(CheckVerdictLabel->fontMetrics().elidedText(
        text, Qt::ElideRight, CheckVerdictLabel->width()));
    CheckVerdictLabel->setToolTip(text);
    QPalette palette = CheckVerdictLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
    CheckVerdictLabel->setPalette(palette);
  }
}

// The change of text runs ListingChanged, which hides the edited mark and this button and starts
// the check of the restored listing, so none of that is done here.
void TResultForm::RevertButtonClick() {
  // One edit of the box, so that Undo takes the revert back.
  QTextCursor cursor(GrinderOutputMemo->document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(generated_);
  GrinderOutputMemo->setFocus();
}

// Saves what the grinder box shows, hand edits included. An edited listing is asked about first,
// and a cancelled question, a cancelled file dialog or a failed write leaves the saved note as it
// was.
void TResultForm::SaveGcodeButtonClick() {
  if (Edited() && !editSaveAsked_) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Save G-code"),
                    QStringLiteral("The listing was edited by hand and differs from the generated "
                                   "one; the verdict is of the edited text. Save the edited "
                                   "listing?"),
                    QMessageBox::Save | QMessageBox::Cancel, this);
    // Pressing Enter without reading the question therefore saves nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Save) return;
    // Set only on consent: after a Cancel the next press asks again, while after a Save further
    // edits of this listing are saved without the question.
    editSaveAsked_ = true;
  }
  const std::vector<std::string> lines = ShownLines(*GrinderOutputMemo);
  const std::optional<ProgramSave> save =
      AskSaveProgram(this, lines, Contacts, ProposedName(form1_.JobPath(), QStringLiteral("ngc")),
                     Unit, form1_.JobPath());
  if (!save) return;
  // With Rs274 chosen, the lines are made into a program with the dialog's options; otherwise they
  // are written as the plain listing.
  const std::string text =
      save->Rs274 ? lw::Rs274Program(lines, save->Options) : lw::ListingText(lines);
  // A value returned is the reason the write failed; an empty one means that the file was written.
  if (const auto reason = WriteFileWhole(save->Path, QByteArray::fromStdString(text))) {
    MessageBox(this,
               QStringLiteral("The G-code could not be saved to '%1': %2").arg(save->Path, *reason),
               QStringLiteral("Error"));
    return;
  }
  SavedLabel->setText(SavedNote(save->Path, save->Rs274));
  SavedLabel->setToolTip(save->Path);
}

// Writes the text of the spreadsheet box. Edits in the grinder box do not reach it, so there is no
// question about them here, and the saved note, which speaks of the G-code, is left alone.
void TResultForm::SaveSpreadsheetButtonClick() {
  const std::optional<QString> path = AskSavePath(
      this, QStringLiteral("Save for the Spreadsheet"), QString::fromLatin1(SpreadsheetFilter),
      QStringLiteral("tsv"), ProposedName(form1_.JobPath(), QStringLiteral("tsv")));
  if (!path) return;
  const std::string text = lw::ListingText(ShownLines(*ExcelOutputMemo));
  if (const auto reason = WriteFileWhole(*path, QByteArray::fromStdString(text))) {
    MessageBox(this,
               QStringLiteral("The listing could not be saved to '%1': %2").arg(*path, *reason),
               QStringLiteral("Error"));
  }
}

// Shows a report in the Check window and as one coloured line here. It serves both a fresh result
// and the check after an edit, so the lift error is worked out again from the report each time.
void TResultForm::ShowCheck(const lw::CheckReport& report, double wheelRadius) {
  const bool within = lw::WithinTolerance(report);
  CheckForm->SetReport(report, wheelRadius, Unit);
  QString liftError;
  // Only with a follower is there a design lift to compare with. If the kinematics cannot be
  // worked out, the reason goes to the Check window, the lift error stays out of the verdict line,
  // and the check's own verdict is still shown.
  if (follower_) {
    try {
      const lw::KinematicsReport kinematics =
          lw::DesignKinematics(follower_->Texts, follower_->DesignPoints, report,
                               follower_->ScaleDownFactor, std::nullopt, Unit);
      CheckForm->SetFollower(kinematics, lw::ReadLiftDesign(follower_->Texts).Shift);
      // The report is in the job's unit already.
      liftError = QStringLiteral("lift error %1 %2")
                      .arg(QString::fromStdString(lw::FormatFixed(kinematics.MaxLiftError, 5)),
                           QString::fromLatin1(lw::UnitName(kinematics.Unit).data()));
    } catch (const lw::EngineError& error) {
      CheckForm->SetFollowerFailure(QString::fromUtf8(error.what()));
    }
  }
  // The note stands alone when there is no lift error, and otherwise follows it after a semicolon.
  if (!outlineNote_.isEmpty()) {
    liftError =
        liftError.isEmpty() ? outlineNote_ : liftError + QStringLiteral("; ") + outlineNote_;
  }
  // The longest wording that fits the line; the whole story is in the Check window.
  QStringList wordings;
  for (const std::string& wording : lw::VerdictWordings(report, Unit, liftError.toStdString())) {
    wordings << QString::fromStdString(wording);
  }
  const QFontMetrics metrics(CheckVerdictLabel->font());
  // The last wording is the fallback when none fits, and the loop takes the first that does. The
  // list must hold at least one wording, as both its front and its back are read.
  QString verdict = wordings.back();
  for (const QString& wording : wordings) {
    if (metrics.horizontalAdvance(wording) <= CheckVerdictLabel->width()) {
      verdict = wording;
      break;
    }
  }
  CheckVerdictLabel->setText(verdict);
  CheckVerdictLabel->setToolTip(wordings.front());
  // Through the palette: a style sheet set on every run would re-polish the label and lose the
  // window's font from the second run on.
  QPalette palette = CheckVerdictLabel->palette();
  // Green or red follows the tolerance check alone; the lift error and the outline note change the
  // wording but not the colour.
  palette.setColor(QPalette::WindowText, within ? QColor(0, 100, 0) : QColor(160, 0, 0));
  CheckVerdictLabel->setPalette(palette);
}

void TResultForm::CheckButtonClick() {
  // Modal: the listing cannot be edited until the Check window closes. It shows the last report it
  // was given.
  CheckForm->exec();
}

// Shows one listing and hides the other; which of them is hidden also tells showEvent where to put
// the focus.
void TResultForm::GrinderOutputRadioButtonClick() {
  GrinderOutputMemo->setVisible(true);
  ExcelOutputMemo->setVisible(false);
}

void TResultForm::ShowGrinderListing() {
  GrinderOutputRadioButton->setChecked(true);
  // Called directly because setChecked emits no signal when the button is checked already, as it
  // is from the constructor on. When the selection does change, the handler runs twice, which is
  // harmless as it only sets visibility.
  GrinderOutputRadioButtonClick();
}

void TResultForm::ExcelOutputRadioButtonClick() {
  ExcelOutputMemo->setVisible(true);
  GrinderOutputMemo->setVisible(false);
}

}  // namespace ui
