// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Platform.h"

#include <QCursor>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "engine/Errors.h"
#include "engine/NumberText.h"
#include "engine/PastedRows.h"
#include "ui/Settings.h"

namespace ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The settings store's name; the error display takes its caption from the program file.
  setOrganizationName(QStringLiteral("Lobewright"));
  setApplicationName(QStringLiteral("lobewright"));
  KeepSettingsIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  setWindowIcon(ProgramIcon());
  FollowLocaleSeparator();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::LocaleChange) FollowLocaleSeparator();
  // The last line of defence: a handler that let an error through still does not end the program.
  try {
    const bool handled = QApplication::notify(receiver, event);
    // After the window's own placing: no window opens larger than the screen or off it.
    if (event->type() == QEvent::Show && receiver->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(receiver);
      const Qt::WindowType type = widget->windowType();
      if (type == Qt::Window || type == Qt::Dialog) FitFrameOnScreen(*widget);
    }
    return handled;
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
  return false;
}

QString TApplication::Title() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void TApplication::ShowException(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, Title(), ErrorDisplayText(QString::fromUtf8(error.what())),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void FollowLocaleSeparator() {
  lw::SetDecimalSeparator(lw::SeparatorFromSetting(QLocale().decimalPoint().toStdString()));
}

QString ErrorDisplayText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void MessageBox(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

void ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetScreenCursor(ScreenCursor cursor) {
  if (cursor == ScreenCursor::Busy) {
    if (QApplication::overrideCursor() == nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

ScreenCursor CurrentScreenCursor() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor ? ScreenCursor::Busy
                                                                : ScreenCursor::Default;
}

QFont WindowFont() {
  QFont font = QApplication::font();
  font.setPixelSize(FontPixels);
  font.setStretch(QFont::Condensed);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  const int needed = label->sizeHint().width();
  if (needed > geometry.width()) label->resize(needed, geometry.height());
  return label;
}

TLabeledEdit::TLabeledEdit(QWidget* parent, const QString& name, const QString& caption,
                           QRect geometry)
    : QLineEdit(parent), label_(new QLabel(caption, parent)) {
  setObjectName(name);
  setGeometry(geometry);
  // As much as a pasted row can bring: longer texts only slow the field down.
  setMaxLength(static_cast<int>(lw::MaxDistanceChars));
  label_->setBuddy(this);
  PlaceLabel();
}

void TLabeledEdit::SetCaption(const QString& caption) {
  if (label_->text() == caption) return;
  label_->setFont(font());
  label_->setText(caption);
  PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
  constexpr int LabelSpacing = 3;
  const QRect field = geometry();
  // A caption wider than the room left of its field is set smaller, a pixel at a time, to fit.
  constexpr int SmallestPixels = 9;
  QFont labelFont = label_->font();
  labelFont.setPixelSize(QFontInfo(labelFont).pixelSize());
  while (label_->sizeHint().width() > field.left() - LabelSpacing &&
         labelFont.pixelSize() > SmallestPixels) {
    labelFont.setPixelSize(labelFont.pixelSize() - 1);
    label_->setFont(labelFont);
  }
  label_->adjustSize();
  label_->move(field.left() - LabelSpacing - label_->width(),
               field.top() + (field.height() - label_->height()) / 2);
}

TMemo::TMemo(QWidget* parent, const QString& name, QRect geometry) : QPlainTextEdit(parent) {
  setObjectName(name);
  setGeometry(geometry);
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

std::string TMemo::TextUtf8() const {
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text.toStdString();
}

QMimeData* TMemo::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  const bool whole =
      cursor.selectionStart() == 0 && cursor.selectionEnd() == document()->characterCount() - 1;
  if (whole && !text.isEmpty()) text += QStringLiteral("\r\n");
  auto* data = new QMimeData;  // the caller takes ownership
  data->setText(text);
  return data;
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    QPushButton::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!event->isAutoRepeat() && isEnabled()) click();
}

void CentreFrameOn(QWidget& window, QRect on, QRect usable) {
  QRect frame = window.frameGeometry();
  frame.moveCenter(on.center());
  // Right and bottom first, so that a frame wider or taller than `usable` ends at its top left.
  if (frame.right() > usable.right()) frame.moveRight(usable.right());
  if (frame.bottom() > usable.bottom()) frame.moveBottom(usable.bottom());
  if (frame.left() < usable.left()) frame.moveLeft(usable.left());
  if (frame.top() < usable.top()) frame.moveTop(usable.top());
  window.move(frame.topLeft());  // a window's position is that of its frame
}

namespace {

// The frame the window manager puts round `window`; before it has framed the window, the usual
// title bar and borders, so that a window about to open leaves room for them.
QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(),
                       frame.right() - inner.right(), frame.bottom() - inner.bottom());
  if (!known.isNull()) return known;
  constexpr int Border = 4;
  const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return {Border, title + Border, Border, Border};
}

}  // namespace

void FitFrameOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect usable = screen->availableGeometry();
  const QMargins frame = FrameMargins(window);
  const QSize room = usable.marginsRemoved(frame).size();
  const QSize fitted = window.size().boundedTo(room).expandedTo(window.minimumSize());
  if (fitted != window.size()) window.resize(fitted);
  // A window's position is that of its frame; right and bottom first, so that a frame larger
  // than the screen keeps its title bar on it.
  QRect at(window.pos(), QRect(QPoint(), fitted).marginsAdded(frame).size());
  if (at.right() > usable.right()) at.moveRight(usable.right());
  if (at.bottom() > usable.bottom()) at.moveBottom(usable.bottom());
  if (at.left() < usable.left()) at.moveLeft(usable.left());
  if (at.top() < usable.top()) at.moveTop(usable.top());
  if (at.topLeft() != window.pos()) window.move(at.topLeft());
}

TScrollBody::TScrollBody(QWidget* parent, QLayout* content) : QScrollArea(parent) {
  setObjectName(QStringLiteral("ScrollBody"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setFocusPolicy(Qt::NoFocus);
  auto* body = new QWidget(this);
  body->setLayout(content);
  content->setContentsMargins(0, 0, 0, 0);
  setWidget(body);
}

QSize TScrollBody::sizeHint() const {
  // QScrollArea caps its hint at a few dozen lines; the content's whole size is asked for here,
  // with room for the vertical bar a low screen brings, so that no horizontal one comes with it.
  const int frame = 2 * frameWidth();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return widget()->sizeHint() + QSize(frame + bar, frame);
}

QSize TScrollBody::minimumSizeHint() const {
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return {4 * bar, 4 * bar};
}

int TScrollBody::MissingHeight() const {
  const QWidget* content = widget();
  const int wanted = content->hasHeightForWidth() ? content->heightForWidth(viewport()->width())
                                                  : content->sizeHint().height();
  return std::max(0, wanted - viewport()->height());
}

void GrowToContent(QWidget& window) {
  int missing = 0;
  for (const TScrollBody* body : window.findChildren<TScrollBody*>()) {
    missing = std::max(missing, body->MissingHeight());
  }
  if (missing > 0) window.resize(window.width(), window.height() + missing);
  FitFrameOnScreen(window);
}

QIcon ProgramIcon() {
  // The installed SVG, drawn by hand: the program needs no SVG module for its own picture.
  constexpr int Design = 64;
  QIcon drawn;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(static_cast<double>(size) / Design, static_cast<double>(size) / Design);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xee, 0xf1, 0xf4));
    painter.drawRoundedRect(QRectF(0, 0, Design, Design), 10, 10);
    painter.setPen(QPen(QColor(0x7a, 0x62, 0x12), 2));
    painter.setBrush(QColor(0xc9, 0xa2, 0x27));
    painter.drawEllipse(QPointF(32, 11), 9, 9);  // the wheel
    QPainterPath lobe(QPointF(32, 20));
    lobe.cubicTo(38, 20, 43, 28, 45, 35);
    lobe.cubicTo(48, 47, 42, 60, 32, 60);
    lobe.cubicTo(22, 60, 16, 47, 19, 35);
    lobe.cubicTo(21, 28, 26, 20, 32, 20);
    painter.setPen(QPen(QColor(0x2b, 0x36, 0x40), 2));
    painter.setBrush(QColor(0x5b, 0x6b, 0x7a));
    painter.drawPath(lobe);
    painter.setBrush(QColor(0xee, 0xf1, 0xf4));
    painter.drawEllipse(QPointF(32, 44), 4, 4);  // the bore
    painter.end();
    drawn.addPixmap(pixmap);
  }
  return QIcon::fromTheme(QStringLiteral("lobewright"), drawn);
}

void TPasteMemo::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  insertPlainText(QString::fromStdString(lw::CutToReadRows(source->text().toStdString())));
}

bool TPasteMemo::canInsertFromMimeData(const QMimeData* source) const {
  if (source->hasUrls() && !source->urls().isEmpty() && source->urls().front().isLocalFile()) {
    return false;
  }
  return TMemo::canInsertFromMimeData(source);
}

namespace {

// While it lives, changes to the box's text are not recorded for Undo; the history the user's
// edits built is dropped with them, since it no longer fits the text.
class UndoPause {
 public:
  explicit UndoPause(QPlainTextEdit& memo) : document_(*memo.document()) {
    document_.setUndoRedoEnabled(false);
  }
  ~UndoPause() { document_.setUndoRedoEnabled(true); }
  UndoPause(const UndoPause&) = delete;
  UndoPause& operator=(const UndoPause&) = delete;

 private:
  QTextDocument& document_;
};

}  // namespace

void ShowLines(QPlainTextEdit& memo, const std::vector<std::string>& lines) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) texts << QString::fromStdString(line);
  const UndoPause pause(memo);
  memo.setPlainText(texts.join(QLatin1Char('\n')));
}

}  // namespace ui
