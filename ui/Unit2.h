// SPDX-License-Identifier: GPL-3.0-or-later
// The results window: either listing at the user's choice, and the diagram of the cam.
#pragma once

#include <QDialog>
#include <QImage>

#include <optional>

#include "engine/GroundCheck.h"
#include "engine/Kinematics.h"
#include "engine/Profile.h"
#include "engine/Sweep.h"
#include "listing/Job.h"
#include "ui/CheckWindow.h"
#include "ui/Platform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QTimer;

namespace ui {

class TForm1;

// A lift table design's follower, for the lift it will see on the ground cam: the design job's
// texts, its design points (unscaled) and the factor the outline was scaled down by.
struct FollowerSource {
  lw::DesignTexts Texts;
  std::vector<lw::ProfilePoint> DesignPoints;
  double ScaleDownFactor = 1;
};

class TResultForm : public QDialog {
 public:
  // Centred on `form1`, whose job's path names the files it proposes.
  explicit TResultForm(const TForm1& form1);

  // Where the wheel touched the cam at each step of the sweep of the listing shown.
  std::vector<lw::ProfilePoint> Contacts;
  lw::LengthUnit Unit = lw::LengthUnit::Inch;  // of the listing's words and the verdict

  const lw::SweepStep* ShownStep = nullptr;  // the step drawn, the result's diagram
  double XScale = 0;
  double YScale = 0;

  // Event handlers; the window runs each of them guarded.
  void FormActivate();
  void BackButtonClick();
  void GrinderOutputRadioButtonClick();
  void ExcelOutputRadioButtonClick();
  // Save the listing as shown, the user's edits kept, each line ending in "\n": the grinder
  // listing to a .ngc file (wrapped for an RS-274 controller when asked), the spreadsheet one
  // to a .tsv file. A failed save says why and leaves the old file whole.
  void SaveGcodeButtonClick();
  void SaveSpreadsheetButtonClick();
  void CheckButtonClick();
  // Takes a request's result: its listings shown, its diagram drawn at the next activation, its
  // check shown (with what `follower`, for a lift table design, will see).
  void ShowResult(lw::RequestResult result, std::optional<FollowerSource> follower = {});
  // The request whose listings the window now holds, as generated: an edit of the grinder listing
  // is marked and checked again against this outline, wheel and highest contact height.
  void SetGenerated(const lw::CamProfile& profile, double wheelRadius, double maxContactHeight);
  // For a lift table design job, after SetGenerated (which forgets it): each check also works out
  // what the follower will see, shown in the Check window and named in the verdict.
  void SetFollower(FollowerSource source);
  // The grinder listing chosen and shown, as after Generate.
  void ShowGrinderListing();
  // Words each verdict adds from now on (empty for none): for a job converted from a design, how
  // far its stations stray from it.
  void SetOutlineNote(const QString& note) { outlineNote_ = note; }
  // Whether the grinder listing differs from the one generated.
  bool Edited() const;
  void RevertButtonClick();
  // The ground-profile check of the request whose listings the window shows: its verdict in one
  // line under the save buttons, the whole report in the Check window.
  void ShowCheck(const lw::CheckReport& report, double wheelRadius);
  // Draws ShownStep: a white image with one black pixel per turned outline point.
  void DrawCamDiagram();

  // The diagram's bitmap, kept for the window's life once drawn.
  const QImage& Canvas() const { return canvas_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Larger than its first size, the listings and the diagram's box take the room; the controls
  // under the diagram stay under it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Controls, owned by the window; tests find them by their objectNames, which the generic ones
  // keep ("Label1", "Label2", "Image1", "GroupBox1").
  TMemo* GrinderOutputMemo;
  TButton* BackButton;
  QLabel* ListingCaptionLabel;  // "G-code for the cam grinder:", the caption over the listings
  QScrollArea* CamShapeScrollBox;
  QLabel* DiagramImage;         // the cam diagram, 300 x 300 pixels
  QLabel* DiagramCaptionLabel;  // "Cam diagram:", the caption over the diagram
  QGroupBox* FormatGroupBox;    // " Output Format ", the frame around the two format choices
  QRadioButton* GrinderOutputRadioButton;
  QRadioButton* ExcelOutputRadioButton;
  TMemo* ExcelOutputMemo;
  TButton* SaveGcodeButton;        // in the free space under the diagram
  TButton* SaveSpreadsheetButton;  // beside it
  TButton* CheckButton;            // opens the ground-profile check, beside them
  QLabel* CheckVerdictLabel;       // the check's verdict in one line, under them
  QLabel* EditedLabel;             // "Edited by hand", under the verdict, while the listing differs
  TButton* RevertButton;           // "Revert to Generated", beside it
  QLabel* SavedLabel;              // after Save G-code, the file it wrote, over the diagram
  TCheckForm* CheckForm;           // the check's own window, objectName "CheckForm"

  void ListingChanged();
  void CheckEdited();

  const TForm1& form1_;
  QImage canvas_;
  QString generated_;  // the grinder listing as generated
  std::optional<lw::CamProfile> profile_;
  std::optional<lw::SweepStep> diagram_;
  double wheelRadius_ = 0;
  double maxContactHeight_ = 0;
  QTimer* recheck_;
  bool editSaveAsked_ = false;  // the question at Save G-code, asked once per listing
  std::optional<FollowerSource> follower_;
  QString outlineNote_;
};

}  // namespace ui
