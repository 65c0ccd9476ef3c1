#include "Unit1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "Errors.h"
#include "Job.h"
#include "NumberText.h"
#include "PastedRows.h"
#include "Unit2.h"

namespace ui {
namespace {

// The client area that the window's 400 x 550 outer size leaves inside an ordinary frame.
constexpr QSize ClientSize{392, 523};
constexpr int ScrollContentWidth = 360;
constexpr QRect LoadNoteGeometry{176, 446, 180, 28};  // free space under "Load Distances"
constexpr int FocusMargin = 4;  // pixels kept clear around a field scrolled into view
constexpr int StationLeft = 80;
constexpr int StationTop = 76;
constexpr int StationPitch = 24;
constexpr QSize FieldSize{80, 21};
constexpr int ProgressMax = 360;

}  // namespace

// One generate request from the start of its sweep: the button stays disabled, and however the
// request ends the cursor is restored, the sweep released and a deferred close carried out.
class TForm1::Request {
 public:
  explicit Request(TForm1& form) : form_(form) {
    form_.requestRunning_ = true;
    // Disabling the focused button would hand the focus to the wheel field, where a second key
    // meant for the button would replace its text: while the button is off, nothing has it.
    if (form_.ProcessButton->hasFocus()) form_.ProcessButton->clearFocus();
    form_.ProcessButton->setEnabled(false);
  }
  ~Request() {
    SetScreenCursor(ScreenCursor::Default);
    form_.SweepTable = {};
    form_.ProcessButton->setEnabled(true);
    // Back to the button, unless the user has since clicked into a field to type.
    QWidget* focus = form_.focusWidget();
    if (focus == nullptr || focus == form_.ProcessButton) form_.ProcessButton->setFocus();
    form_.requestRunning_ = false;
    if (form_.closePending_) {
      form_.closePending_ = false;
      QMetaObject::invokeMethod(&form_, &QWidget::close, Qt::QueuedConnection);
    }
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

 private:
  TForm1& form_;
};

TForm1::TForm1() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Marvok Lobewright"));
  setFont(WindowFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(ClientSize);

  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setGeometry(4, 2, 383, 460);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ScrollBox->setFocusPolicy(Qt::NoFocus);
  auto* content = new QWidget(this);  // a child from the start, so that it has the window's font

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
    StationEdits[k] =
        new TLabeledEdit(content, QString::fromStdString(lw::StationTable::FieldName(k)),
                         QString::fromStdString(lw::StationTable::Caption(k)), geometry);
  }
  Label1 = MakeLabel(content, QStringLiteral("Label1"),
                     QStringLiteral("Copy tab delimited angle and distance"), {176, 92, 179, 13});
  CopyMemo = new TPasteMemo(content, QStringLiteral("CopyMemo"), {188, 108, 150, 300});
  CopyMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CopyMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wrapping one pasted line of megabytes takes the box tens of seconds; rows are read as pasted.
  CopyMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  LoadDistancesButton = new TButton(QStringLiteral("Load Distances"), content);
  LoadDistancesButton->setObjectName(QStringLiteral("LoadDistancesButton"));
  LoadDistancesButton->setGeometry(213, 416, 100, 25);
  VersionLabel = MakeLabel(content, QStringLiteral("VersionLabel"), QStringLiteral("v100705"),
                           {307, 2025, 49, 14});
  VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LoadNoteLabel = MakeLabel(content, QStringLiteral("LoadNoteLabel"), QString(), LoadNoteGeometry);
  LoadNoteLabel->setWordWrap(true);
  QFont versionFont(QStringLiteral("Courier New"));
  versionFont.setStyleHint(QFont::Monospace);
  versionFont.setPixelSize(FontPixels);
  VersionLabel->setFont(versionFont);
  // The content reaches down to the version label and the last field, far below the box: the
  // box scrolls, and shows the last field whole.
  content->resize(ScrollContentWidth, content->childrenRect().bottom() + 1);
  ScrollBox->setWidget(content);

  ProcessButton = new TButton(QStringLiteral("Generate Cam Grinder G-Code"), this);
  ProcessButton->setObjectName(QStringLiteral("ProcessButton"));
  ProcessButton->setGeometry(105, 472, 160, 25);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(4, 504, 381, 16);
  ProgressBar->setRange(0, ProgressMax);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);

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

  connect(LoadDistancesButton, &QPushButton::clicked, this,
          Guarded(this, &TForm1::LoadDistancesButtonClick));
  connect(ProcessButton, &QPushButton::clicked, this, Guarded(this, &TForm1::ProcessButtonClick));

  connect(qApp, &QApplication::focusChanged, this, &TForm1::FocusChanged);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  if (const QScreen* screen = this->screen()) CentreFrameOn(*this, screen->availableGeometry());
}

void TForm1::FocusChanged(QWidget* /*old*/, QWidget* now) {
  // The scroll box's own ensureWidgetVisible only brings a field's text cursor into view.
  if (now == nullptr || !ScrollBox->widget()->isAncestorOf(now)) return;
  const QRect at(now->mapTo(ScrollBox->widget(), QPoint(0, 0)), now->size());
  QScrollBar* bar = ScrollBox->verticalScrollBar();
  const int shown = ScrollBox->viewport()->height();
  if (at.top() - FocusMargin < bar->value()) {
    bar->setValue(at.top() - FocusMargin);
  } else if (at.bottom() + 1 + FocusMargin > bar->value() + shown) {
    bar->setValue(at.bottom() + 1 + FocusMargin - shown);
  }
}

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RunGuarded([this] { FormActivate(); });
  return QWidget::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The outline must not be released under a running sweep: the close waits for the request.
  if (requestRunning_) {
    closePending_ = true;
    event->ignore();
    return;
  }
  RunGuarded([this] { FormClose(); });
  event->accept();
}

void TForm1::FormActivate() {
  if (ActivatedOnce) return;
  ActivatedOnce = true;
  StationIndex.emplace();
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    StationIndex->AddObject(QString::fromStdString(lw::WholeToText(lw::StationTable::Angles()[k])),
                            StationEdits[k]);
  }
}

void TForm1::FormClose() {
  CamProfile.reset();
}

void TForm1::LoadDistancesButtonClick() {
  FormActivate();  // the index exists from the first activation on; this only makes sure
  lw::DistanceLoader loader(StationIndex->Count(), [this](std::string_view key) {
    return StationIndex->Find(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
  });
  loader.AddText(CopyMemo->TextUtf8());
  // A press with nothing to load (an empty box, a stray Space) must not wipe 82 typed fields.
  LoadNoteLabel->setText(loader.AnyNamed()
                             ? QString()
                             : QStringLiteral("No row names a station; nothing was loaded."));
  if (loader.AnyNamed()) {
    // Each field is set once, with the last row that names it; rows before a failing row count.
    for (std::size_t i = 0; i < StationIndex->Count(); ++i) {
      const std::optional<std::string>& text = loader.Texts()[i];
      StationIndex->Objects(i)->setText(text ? QString::fromStdString(*text) : QString());
    }
  }
  if (loader.Failure()) std::rethrow_exception(loader.Failure());
}

lw::CamJob TForm1::CollectJob() const {
  lw::CamJob job;
  job.WheelDiameterText = WheelDiameterEdit->text().toStdString();
  job.ScaleDownFactorText = ScaleDownFactorEdit->text().toStdString();
  for (std::size_t k = 0; k < lw::StationCount; ++k) {
    job.DistanceTexts[k] = StationEdits[k]->text().toStdString();
  }
  return job;
}

void TForm1::ProcessButtonClick() {
  if (requestRunning_ || resultForm_ == nullptr) return;
  const lw::CamJob job = CollectJob();
  TResultForm& results = *resultForm_;
  MemoLines grinder(*results.GrinderOutputMemo);
  MemoLines spreadsheet(*results.ExcelOutputMemo);
  std::optional<Request> request;
  const lw::RequestHooks hooks{[&] {
                                 request.emplace(*this);
                                 SetScreenCursor(ScreenCursor::Busy);
                                 ProgressBar->setValue(0);
                                 DiagramStep = lw::DiagramStepIndex;
                               },
                               [this](double /*angle*/, int position) {
                                 ProgressBar->setValue(position);
                                 ProcessMessages();
                                 if (closePending_) throw RequestAbandoned{};
                               }};
  try {
    lw::RunRequest(job, CamProfile, SweepTable, grinder, spreadsheet, hooks);
  } catch (const lw::EJobRefused& refusal) {
    request.reset();
    MessageBox(this, QString::fromUtf8(refusal.what()), QStringLiteral("Error"));
    return;
  } catch (const RequestAbandoned&) {
    return;  // the window closes as soon as the request has cleaned up
  }
  results.GrinderOutputRadioButton->setChecked(true);
  results.GrinderOutputRadioButtonClick();
  SetScreenCursor(ScreenCursor::Default);
  results.exec();
}

}  // namespace ui
