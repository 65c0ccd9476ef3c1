// SPDX-License-Identifier: GPL-3.0-or-later
// The small platform layer over Qt 6 Widgets: application, error display, message box, cursor,
// labelled edit field, text box lines and the sorted string list.
#pragma once

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QString>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// The application object: takes the decimal separator from the user's locale at start and again
// whenever Qt announces a locale change, and shows any error that escapes an event handler.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // The caption of the error display: the program file's name without folder and extension.
  static QString Title();
  // Shows the error's message in a modal box with an error icon and one OK button.
  static void ShowException(const std::exception& error);
};

// The decimal separator of the user's locale (or of the default locale a program set).
void FollowLocaleSeparator();

// The error display's text: the message with a period added when its last character comes
// after the period in character order.
QString ErrorDisplayText(const QString& message);

// Runs an event handler so that no error leaves it: an error is shown by the error display and
// the program goes on. Every handler of the windows runs through this.
template <typename Handler>
void RunGuarded(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    TApplication::ShowException(error);
  } catch (...) {
    TApplication::ShowException(std::runtime_error("Unknown error"));
  }
}

// A slot that runs `member` of `object` guarded, for pointer-to-member connects.
template <typename Object>
auto Guarded(Object* object, void (Object::*member)()) {
  return [object, member] { RunGuarded([&] { (object->*member)(); }); };
}

// A modal box with the text, the caption and one OK button, no icon; returns when dismissed.
void MessageBox(QWidget* parent, const QString& text, const QString& caption);

// Dispatches every pending event; handlers may run inside.
void ProcessMessages();

enum class ScreenCursor { Default, Busy };
// The cursor over all of the program's windows; takes effect at once.
void SetScreenCursor(ScreenCursor cursor);
ScreenCursor CurrentScreenCursor();

// The character height of every window's text, the version label's fixed-pitch font included.
inline constexpr int FontPixels = 11;

// The windows' font: FontPixels high and condensed, so that captions laid out for a narrow dialog
// font fit their places.
QFont WindowFont();

// A static text at `geometry`, widened where its text needs more room than the layout gives.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry);

// A single-line edit field with its label on its left: the label's right edge 3 pixels from the
// field, centred on it vertically. It holds at most 999 characters, as a pasted row does.
class TLabeledEdit : public QLineEdit {
 public:
  TLabeledEdit(QWidget* parent, const QString& name, const QString& caption, QRect geometry);
  QLabel* EditLabel() const { return label_; }
  // Another caption, placed and fitted as the first one was.
  void SetCaption(const QString& caption);

 private:
  void PlaceLabel();
  QLabel* label_;
};

// A multi-line plain-text box: Tab moves on to the next control, and text copied out of it ends
// every line with a carriage return and a line feed.
class TMemo : public QPlainTextEdit {
 public:
  TMemo(QWidget* parent, const QString& name, QRect geometry);
  // The lines of the box as typed or pasted; a final empty line after the last break not counted.
  std::string TextUtf8() const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
};

// A push button that Enter and keypad Enter press when it has the focus, as Space does.
class TButton : public QPushButton {
 public:
  TButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Places a window centred on `on`, its frame included, then moves it where needed so that its
// frame's top left corner, and with it the title bar, lies within `usable` (the screen less its
// panels): a window larger than the screen keeps its title bar reachable.
void CentreFrameOn(QWidget& window, QRect on, QRect usable);

// Makes a window (or dialog) no larger than the available area of its screen, its frame
// included, and moves it where needed so that the whole frame lies on that area. TApplication
// does this for every window as it is shown; a window that cannot shrink that far (its minimum
// size) keeps its minimum and its title bar on the screen.
void FitFrameOnScreen(QWidget& window);

// A box that holds a window's content and scrolls it when the window is smaller than the content:
// it asks for the content's whole size, so that the window opens at that size where the screen
// has room, and shrinks to a few lines where it has not. The buttons beside the box stay in view.
class TScrollBody : public QScrollArea {
 public:
  // `content` is laid out in a widget of its own, which the box takes.
  TScrollBody(QWidget* parent, QLayout* content);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // How much higher the box would have to be to show its content whole at its present width.
  int MissingHeight() const;
};

// Makes a window as much higher as its scrolling content grew (a longer note), within the screen,
// so that the content shows whole where the screen has room.
void GrowToContent(QWidget& window);

// The program's icon, the picture the package installs, drawn at the sizes window managers ask
// for; the icon theme's own "lobewright" wins where one is installed.
QIcon ProgramIcon();

// The paste box: what is pasted or dropped into it keeps of each line what a pasted row is read
// with, so that a line of megabytes neither freezes the box nor changes what loads.
class TPasteMemo : public TMemo {
 public:
  using TMemo::TMemo;

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  // A dropped job file goes to the window, which opens it, rather than into the box as text.
  bool canInsertFromMimeData(const QMimeData* source) const override;
};

// Shows `lines` in a text box, one a line. The program's own writing is never an edit that Undo
// takes back; what the user types afterwards is.
void ShowLines(QPlainTextEdit& memo, const std::vector<std::string>& lines);

}  // namespace ui
