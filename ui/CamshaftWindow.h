// SPDX-License-Identifier: GPL-3.0-or-later
// The camshaft window: a shaft file's lobes in a table (position, index angle, job, the check's
// verdict on its job), the shaft drawn end-on with each lobe's nose at its index angle, and
// Generate, which saves the shaft's program. The main window's job is not touched.
#pragma once

#include <QDialog>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

#include "engine/Units.h"
#include "listing/Camshaft.h"

class QTableWidget;
class QShowEvent;

namespace ui {

class TButton;

inline constexpr const char* ShaftFilter = "Shaft files (*.txt *.tsv);;All files (*)";

// A shaft file read, each distinct job run and checked at the default tolerance.
struct OpenedShaft {
  std::string Path;
  lw::Shaft Shaft;
  std::vector<lw::ShaftJob> Jobs;  // as lw::RunShaftJobs gives them, in the shaft's job order
  lw::LengthUnit Unit = lw::LengthUnit::Inch;
};

// The shaft file at `path` read (lw::ReadShaft) and each of its jobs (a station or design job
// file, ground at its own rows: wheel, factor, program settings, correction) run as the companion
// runs it, and checked at the default tolerance, at the default program options. Throws
// EJobRefused naming the row as lw::ReadShaft and lw::RunShaftJobs do; lw::JobFileError naming
// the file when the shaft file or a job file cannot be read.
OpenedShaft OpenShaft(const std::string& path);

// The program of the shaft at the default program options: the bytes `lobewright-cli --camshaft
// <path>` writes. Throws as lw::CamshaftProgram does.
std::string ShaftProgram(const OpenedShaft& shaft);

// The shaft seen end-on: a circle, a line from the centre to each lobe's nose at its index angle
// (0 degrees to the right, the angles running anticlockwise, as the arrow shows), each labelled
// with its row of the table.
class TShaftDrawing : public QWidget {
 public:
  explicit TShaftDrawing(QWidget* parent);
  // The index angles, degrees, in the table's order.
  void SetIndices(std::vector<double> indices);
  // Where the drawing puts the centre and the end of lobe `lobe`'s nose line, in its own pixels.
  QPointF Centre() const;
  QPointF NoseEnd(std::size_t lobe) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double Radius() const;
  std::vector<double> indices_;
};

class TCamshaftWindow : public QDialog {
 public:
  // The window of the shaft `shaft` (OpenShaft's).
  TCamshaftWindow(QWidget* parent, OpenedShaft shaft);

  // Sizes the window to fit `usable` (the screen less its panels), no larger than it opens, and
  // centres it there. Done at the first showing on the window's screen.
  void PlaceOn(QRect usable);

  // Asks where to save the shaft's program and writes it whole; a failure is told, no file
  // half-written.
  void GenerateClick();

  QTableWidget* LobeTable;
  TShaftDrawing* Drawing;
  TButton* GenerateButton;
  TButton* CloseButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  OpenedShaft shaft_;
  bool placed_ = false;
};

}  // namespace ui
