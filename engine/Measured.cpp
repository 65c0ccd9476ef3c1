// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Measured.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>

#include "engine/Errors.h"
#include "engine/Geometry.h"
#include "engine/LiftTable.h"
#include "engine/NumberText.h"
#include "engine/Stations.h"

namespace lw {
namespace {

std::string RowText(std::size_t row) {
  return WholeValueToText(static_cast<double>(row));
}

std::string Degrees(double degrees) {
  return FormatTrimmed(degrees, 6);
}

// A length of the job's unit as messages write it: "0.010000 in".
std::string Length(double value, LengthUnit unit) {
  return FormatFixed(value, 6) + " " + std::string(UnitName(unit));
}

// Turns a length in inches into the job's unit.
double Slack(double inches, LengthUnit unit) {
  return FromInches(inches, unit);
}

// The value at `x` of the line through (x0, y0) and (x1, y1).
double Through(double x0, double y0, double x1, double y1, double x) {
  // Works outside the two points too, which is how CheckTurn foresees a row from the two before
  // it. The two angles must differ, and the strictly rising rows of a measured table see to that.
  return y1 + (y1 - y0) * (x - x1) / (x1 - x0);
}

// The table's rows checked as one closed turn; the last row dropped when it repeats the first a
// turn on.
void CheckTurn(MeasuredTable& table, std::string_view what, LengthUnit unit) {
  std::vector<MeasuredRow>& rows = table.Rows;
  // Both rows are copied, so the messages can still name the last row after it is popped below.
  // front() and back() need a row, and ReadMeasuredTable checks the count before it calls.
  const MeasuredRow first = rows.front();
  const MeasuredRow last = rows.back();
  const double span = last.Angle - first.Angle;
  // Builds the refusal and leaves the throw to the caller; `why` is set right after the distance
  // between the two rows.
  auto notClosed = [&](const std::string& why) {
    return EJobRefused("The measured " + std::string(what) +
                       " is not one closed turn: its last row (row " + RowText(last.Row) + ", " +
                       Degrees(last.Angle) + " degrees, " + Length(last.Value, unit) +
                       ") and its first (row " + RowText(first.Row) + ", " + Degrees(first.Angle) +
                       " degrees, " + Length(first.Value, unit) + ") are " +
                       Length(std::fabs(last.Value - first.Value), unit) + " apart" + why + ".");
  };
  // The 1e-9 absorbs rounding in the subtraction, so that a table from 0.1 to 360.1 still counts
  // as one turn.
  if (span > DegreesPerTurn + 1e-9) {
    throw EJobRefused("The measured table runs from " + Degrees(first.Angle) + " to " +
                      Degrees(last.Angle) + " degrees (rows " + RowText(first.Row) + " to " +
                      RowText(last.Row) + "), more than one turn.");
  }
  if (span > DegreesPerTurn - 1e-9) {
    if (std::fabs(last.Value - first.Value) > Slack(ClosedTurnSlack, unit)) {
      throw notClosed(", though a turn apart they are one point");
    }
    // Rows at 0 and 360 are one point of the cam. Kept twice, they would leave a gap of 0 at the
    // wrap, by which PeriodicCurve would divide.
    rows.pop_back();
  }
  const std::size_t n = rows.size();
  // Counted again because the pop may have taken a table that just met the minimum below it.
  if (n < MinMeasuredRows) {
    throw EJobRefused("The measured table has " + RowText(n) + " rows in its turn; at least " +
                      RowText(MinMeasuredRows) + " are needed (one every " +
                      Degrees(MaxMeasuredGapDegrees) + " degrees).");
  }
  auto angle = [&rows, n](std::size_t i) {  // unwrapped past the end
    return rows[i % n].Angle + (i >= n ? DegreesPerTurn : 0);
  };
  // The last pass measures across the wrap: with rows from 0 to 355, angle(n) is 360 and the gap
  // is 5.
  for (std::size_t i = 0; i < n; ++i) {
    const double gap = angle(i + 1) - angle(i);
    if (gap > MaxMeasuredGapDegrees) {
      throw EJobRefused("The measured table leaves a gap of " + Degrees(gap) +
                        " degrees between row " + RowText(rows[i].Row) + " and row " +
                        RowText(rows[(i + 1) % n].Row) + "; at most " +
                        Degrees(MaxMeasuredGapDegrees) + " are allowed.");
    }
  }
  // Each row foreseen from the two before it: round the turn the miss must look like the others.
  auto miss = [&](std::size_t i) {  // i >= 2, unwrapped
    // With values 0, 1 and 3 at angles 0, 1 and 2, the line foresees 2 for the third row, so its
    // miss is 1. An index below 2 would wrap round in the unsigned subtraction.
    return std::fabs(rows[i % n].Value - Through(angle(i - 2), rows[(i - 2) % n].Value,
                                                 angle(i - 1), rows[(i - 1) % n].Value, angle(i)));
  };
  double inside = 0;
  for (std::size_t i = 2; i < n; ++i) inside = std::max(inside, miss(i));
  // These two predictions straddle the seam: the first row foreseen from the last two, and the
  // second from the last and the first. A checker that drifted during the turn shows its step
  // here.
  const double wrap = std::max(miss(n), miss(n + 1));
  // The seam is judged against the table's own worst miss, so that a cam with sharp corners is not
  // refused for its shape. If the worst miss inside is 0.002, a miss of up to 0.006 passes, or up
  // to the slack where that is larger.
  if (wrap > std::max(Slack(ClosedTurnSlack, unit), 3 * inside)) {
    throw notClosed(", far more than neighbouring rows are");
  }
}

// Turn shares: half the gaps either side of each point, around the turn.
std::vector<double> Shares(const std::vector<double>& x) {
  // The shares weight a row by the stretch of turn it stands for, so that closely spaced rows do
  // not outvote sparse ones. Angles 0, 10 and 30 get 170, 15 and 175, which sum to 360.
  const std::size_t n = x.size();
  std::vector<double> w(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double next = i + 1 < n ? x[i + 1] : x[0] + DegreesPerTurn;
    const double before = i > 0 ? x[i - 1] : x[n - 1] - DegreesPerTurn;
    w[i] = (next - before) / 2;
  }
  return w;
}

// The penalised system of SmoothPeriodic for `lambda`, factorised once per pattern.
class Smoother {
 public:
  // Everything that depends on the angles alone is made here, so that one Smoother can solve for
  // many cutoffs. The angles must rise within one turn; two equal ones would make a weight's
  // divisor 0.
  explicit Smoother(const std::vector<double>& x) : x_(x), w_(Shares(x)) {
    const std::size_t n = x.size();
    // Each window of four neighbouring rows: the third divided difference's weights, times 6.
    for (std::size_t i = 0; i < n; ++i) {
      std::array<double, 4> t{};
      std::array<int, 4> index{};
      for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t j = i + k;
        index[k] = static_cast<int>(j % n);
        // Rows past the end are the first ones a turn on, so the last three windows cross the wrap
        // and the smoothed curve closes without a seam.
        t[k] = x[j % n] + (j >= n ? DegreesPerTurn : 0);
      }
      // The share is the mean of the window's three gaps. Each gap falls in three windows, so the
      // shares of all windows sum to one turn.
      Window window{index, {}, (t[3] - t[0]) / 3};
      for (std::size_t k = 0; k < 4; ++k) {
        double product = 1;
        for (std::size_t m = 0; m < 4; ++m) {
          if (m != k) product *= t[k] - t[m];
        }
        // The 6 is 3!, which turns the divided difference into an estimate of the third
        // derivative. Rows one degree apart get the weights -1, 3, -3 and 1, which give 0 for any
        // parabola, so such a shape costs no penalty.
        window.Weights[k] = 6 / product;
      }
      windows_.push_back(window);
    }
  }

  // Finds the s that minimises the share-weighted squares of s - y plus `lambda` times the
  // share-weighted squares of the third derivative. Setting the gradient to zero gives the linear
  // system built here. `y` must hold one value for each angle given to the constructor.
  std::vector<double> Solve(const std::vector<double>& y, double lambda) {
    const auto n = static_cast<Eigen::Index>(x_.size());
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(windows_.size() * 16 + x_.size());
    for (std::size_t i = 0; i < x_.size(); ++i) {
      // The positive shares on the diagonal keep the matrix positive definite, which the LDLT
      // factorisation relies on; the penalty alone would leave a constant undetermined.
      entries.emplace_back(static_cast<int>(i), static_cast<int>(i), w_[i]);
    }
    for (const Window& window : windows_) {
      for (std::size_t a = 0; a < 4; ++a) {
        for (std::size_t b = 0; b < 4; ++b) {
          // A window adds its weights' products to 16 places. Neighbouring windows hit the same
          // places, and setFromTriplets sums such duplicates.
          entries.emplace_back(window.Index[a], window.Index[b],
                               lambda * window.Share * window.Weights[a] * window.Weights[b]);
        }
      }
    }
    Eigen::SparseMatrix<double> matrix(n, n);
    matrix.setFromTriplets(entries.begin(), entries.end());
    Eigen::VectorXd right(n);
    for (Eigen::Index i = 0; i < n; ++i) {
      right[i] = w_[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
    }
    // Which places are filled depends on the windows and not on `lambda`, so the ordering found on
    // the first call serves the later ones; only the numbers are factorised again.
    if (!analysed_) {
      solver_.analyzePattern(matrix);
      analysed_ = true;
    }
    solver_.factorize(matrix);
    const Eigen::VectorXd s = solver_.solve(right);
    return {s.data(), s.data() + n};
  }

 private:
  struct Window {
    // Row numbers already wrapped into the table, so they can index the matrix directly.
    std::array<int, 4> Index;
    std::array<double, 4> Weights;
    double Share;
  };
  std::vector<double> x_;
  std::vector<double> w_;
  std::vector<Window> windows_;
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver_;
  bool analysed_ = false;
};

double LambdaOf(double cutoffDegrees) {
  // A wave of period P has a squared third derivative in proportion to (2 Pi / P)^6, so smoothing
  // scales it by about 1 / (1 + (cutoff / P)^6). A wave at the cutoff is halved, one twice as long
  // keeps 64/65, and one half as long keeps 1/65.
  return std::pow(cutoffDegrees / (2 * Pi), 6);
}

}  // namespace

// Splits each line, keeps the rows and then has CheckTurn prove them one closed turn. `what` names
// the measured value in the messages. The rows returned rise strictly in angle, which
// PeriodicCurve's search and divisions need.
MeasuredTable ReadMeasuredTable(const std::vector<std::string>& lines, std::string_view what,
                                LengthUnit unit) {
  MeasuredTable table;
  std::size_t line = 0;
  for (const std::string& text : lines) {
    // Counted before any line is skipped, so the messages give the line's place in the file and
    // not its place among the rows.
    ++line;
    const std::string row = "Row " + RowText(line) + " of the measured table: ";
    if (std::optional<std::string> message = LongLineMessage("measured table", line, text.size())) {
      throw EJobRefused(*message);
    }
    const TableLine split = SplitTableLine(text);
    if (split.Is == TableLine::Kind::Unread && !table.Rows.empty()) {
      throw EJobRefused(row + "the angle '" + std::string(split.AngleText) + "' is not a number.");
    }
    // An unread angle that gets this far stands before the first row, so it is a heading and is
    // passed over like a blank line.
    if (split.Is != TableLine::Kind::Row) continue;
    const std::optional<long double> value = DistanceNumber(split.ValueText);
    if (!value) {
      throw EJobRefused(row + "the " + std::string(what) + " '" + std::string(split.ValueText) +
                        "' is not a number.");
    }
    const double angle = StoreDouble(split.Angle);
    // Compared as stored doubles, so two texts that round to one number count as a repeat. The
    // negated form also refuses an angle that does not compare at all.
    if (!table.Rows.empty() && !(angle > table.Rows.back().Angle)) {
      throw EJobRefused(row + "its angle " + Degrees(angle) +
                        " is not past the row before's (row " + RowText(table.Rows.back().Row) +
                        ", " + Degrees(table.Rows.back().Angle) +
                        " degrees); a checker's rows run in increasing angle.");
    }
    table.Rows.push_back({angle, StoreDouble(*value), line});
  }
  // Must come before CheckTurn, which takes the first and last rows without asking whether there
  // are any.
  if (table.Rows.size() < MinMeasuredRows) {
    throw EJobRefused("The measured table has " + RowText(table.Rows.size()) + " rows; at least " +
                      RowText(MinMeasuredRows) + " are needed (one every " +
                      Degrees(MaxMeasuredGapDegrees) + " degrees).");
  }
  CheckTurn(table, what, unit);
  return table;
}

// Takes rising angles that span less than one turn, without the closing point, and appends that
// point itself. At can then treat the stretch across the wrap like any other.
PeriodicCurve::PeriodicCurve(std::vector<double> angles, std::vector<double> values)
    : x_(std::move(angles)), y_(std::move(values)) {
  const std::size_t n = x_.size();
  x_.push_back(x_.front() + DegreesPerTurn);
  y_.push_back(y_.front());
  slope_.resize(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    // For the first row the neighbour before it is the last row, and the gap to it is measured at
    // the appended end of the turn.
    const double h0 = i > 0 ? x_[i] - x_[i - 1] : x_[n] - x_[n - 1];
    const double y0 = i > 0 ? y_[i - 1] : y_[n - 1];
    const double h1 = x_[i + 1] - x_[i];
    const double d0 = y_[i] - y0;
    const double d1 = y_[i + 1] - y_[i];
    // The slope at the middle point of the parabola through a row and its two neighbours, allowing
    // for uneven gaps. Values 0, 1 and 4 at angles 0, 1 and 2 give (1 * 3 + 1 * 1) / 2 = 2.
    slope_[i] = (h0 * h0 * d1 + h1 * h1 * d0) / (h0 * h1 * (h0 + h1));
  }
  // The same slope at both ends lets the curve cross the wrap without a kink.
  slope_[n] = slope_[0];
}

double PeriodicCurve::At(double degrees) const {
  // Moves the angle into the turn that begins at the first row. With a first row at 5, an angle of
  // 2 becomes 362 and falls in the stretch that ends at 365.
  const double t = x_.front() + WrapDegrees(degrees - x_.front());
  const auto after = std::upper_bound(x_.begin(), x_.end(), t);
  // The clamps keep i + 1 inside the arrays even when rounding puts t on or past the closing
  // point.
  const std::size_t i =
      after == x_.begin() ? 0 : std::min<std::size_t>(after - x_.begin() - 1, x_.size() - 2);
  const double h = x_[i + 1] - x_[i];
  const double u = (t - x_[i]) / h;
  const double u2 = u * u;
  const double u3 = u2 * u;
  // A cubic Hermite piece: u = 0 gives the row's own value and u = 1 the next one's, so the curve
  // passes through the rows. The slopes are per degree, and the factor h scales them to the
  // stretch.
  return (2 * u3 - 3 * u2 + 1) * y_[i] + (u3 - 2 * u2 + u) * h * slope_[i] +
         (-2 * u3 + 3 * u2) * y_[i + 1] + (u3 - u2) * h * slope_[i + 1];
}

// Brings either kind of design to one form, sorted by angle, for the comparison and the smoothing.
// Order[k] is the place in the written table of the k-th sorted row, which CorrectedDesign needs
// to find its way back.
DesignRows DesignRowsOf(const DesignTexts& texts) {
  DesignRows rows;
  std::vector<std::pair<double, double>> values;  // wrapped angle, value
  if (texts.Kind == DesignKind::RadiusTable) {
    for (const RadiusRow& row : ReadRadiusTable(texts.Lines).Rows) {
      values.emplace_back(row.Angle, row.Radius);
    }
  } else {
    for (const LiftRow& row : ReadLiftDesign(texts).Table.Rows) {
      values.emplace_back(WrapDegrees(row.Angle), row.Lift);
    }
  }
  rows.Order.resize(values.size());
  std::iota(rows.Order.begin(), rows.Order.end(), std::size_t{0});
  // Rows written at 350, 0 and 10 give the Order 1, 2, 0 and the Angles 0, 10, 350.
  std::stable_sort(rows.Order.begin(), rows.Order.end(), [&values](std::size_t a, std::size_t b) {
    return values[a].first < values[b].first;
  });
  for (const std::size_t k : rows.Order) {
    rows.Angles.push_back(values[k].first);
    rows.Values.push_back(values[k].second);
  }
  return rows;
}

namespace {
// The measured lift read at any angle, between the checker's rows.
PeriodicCurve MeasuredCurve(const MeasuredTable& measured) {
  std::vector<double> angles;
  std::vector<double> values;
  for (const MeasuredRow& row : measured.Rows) {
    angles.push_back(row.Angle);
    values.push_back(row.Value);
  }
  return {std::move(angles), std::move(values)};
}
}  // namespace

// Finds the turn and the constant offset that bring the measured curve closest to the design in
// least squares. A design angle A is read at the checker's angle A - z.
Alignment AlignMeasured(const MeasuredTable& measured, const DesignRows& design) {
  const PeriodicCurve curve = MeasuredCurve(measured);
  const std::size_t n = design.Angles.size();
  // The sum of squares at zero `z` with its best offset, and that offset.
  auto fit = [&](double z, double* offset) {
    double sum = 0;
    std::vector<double> differences(n);
    for (std::size_t i = 0; i < n; ++i) {
      differences[i] = curve.At(design.Angles[i] - z) - design.Values[i];
      sum += differences[i];
    }
    // For a fixed z the mean difference is the best offset, so only z has to be searched.
    // Differences of 1, 2 and 3 give an offset of 2 and squares of 2.
    const double mean = sum / static_cast<double>(n);
    double squares = 0;
    for (const double d : differences) squares += (d - mean) * (d - mean);
    if (offset != nullptr) *offset = mean;
    return squares;
  };
  double best = 0;
  double bestSquares = fit(0, nullptr);
  // A whole-turn scan comes first because a cam with several lobes can have several local minima,
  // and the fine search would settle in whichever was nearest. On a tie the smaller degree stays.
  for (int degree = 1; degree < 360; ++degree) {
    const double squares = fit(degree, nullptr);
    if (squares < bestSquares) bestSquares = squares, best = degree;
  }
  // Golden sections about the best degree, keeping the least point visited.
  double lo = best - 1;
  double hi = best + 1;
  constexpr double Ratio = 0.6180339887498949;
  double x1 = hi - Ratio * (hi - lo);
  double x2 = lo + Ratio * (hi - lo);
  double f1 = fit(x1, nullptr);
  double f2 = fit(x2, nullptr);
  // Each pass cuts the bracket to 0.618 of its width and reuses one of the two inner points, so it
  // costs a single new fit. The first pass takes it from 2 degrees to 1.236.
  while (hi - lo > AlignmentDegrees / 10) {
    if (f1 <= f2) {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - Ratio * (hi - lo);
      f1 = fit(x1, nullptr);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + Ratio * (hi - lo);
      f2 = fit(x2, nullptr);
    }
  }
  const double z = f1 <= f2 ? x1 : x2;
  Alignment alignment;
  // Run once more for its offset, which the search did not keep.
  fit(z, &alignment.Offset);
  alignment.ZeroDegrees = WrapDegrees(z);
  return alignment;
}

// Aligns the table, takes the error at each design row, refuses a table too far off, and then
// smooths the errors. The report's rows stand in the order of the design's sorted angles, and
// AddMeasurement relies on that.
MeasuredReport CompareMeasured(const MeasuredTable& measured, const DesignRows& design,
                               LengthUnit unit) {
  MeasuredReport report;
  report.Unit = unit;
  report.Aligned = AlignMeasured(measured, design);
  const PeriodicCurve curve = MeasuredCurve(measured);
  const std::size_t n = design.Angles.size();
  std::vector<double> errors(n);
  double squares = 0;
  for (std::size_t i = 0; i < n; ++i) {
    MeasuredErrorRow row;
    row.TableAngle = design.Angles[i];
    row.Design = design.Values[i];
    row.Aligned = curve.At(row.TableAngle - report.Aligned.ZeroDegrees) - report.Aligned.Offset;
    // Positive where the cam measures high. A reading of 0.102 with an offset of 0.001 against a
    // design of 0.100 is an error of 0.001, which is why CorrectedDesign subtracts.
    row.Error = row.Aligned - row.Design;
    errors[i] = row.Error;
    squares += row.Error * row.Error;
    if (std::fabs(row.Error) > report.MaxError) {
      report.MaxError = std::fabs(row.Error);
      report.MaxErrorDegrees = row.TableAngle;
    }
    report.Rows.push_back(row);
  }
  report.RmsError = std::sqrt(squares / static_cast<double>(n));
  // Judged on the raw errors and before smoothing, so that a single row far off is enough to
  // refuse the table.
  if (report.MaxError > Slack(MaxMeasuredError, unit)) {
    throw EJobRefused("The measured table lies " + Length(report.MaxError, unit) +
                      " from the design at " + Degrees(report.MaxErrorDegrees) +
                      " degrees once aligned, more than " +
                      Length(Slack(MaxMeasuredError, unit), unit) +
                      ": it is of another cam, or of another follower than the design's.");
  }
  // AddMeasurement uses these smoothed errors and not the raw ones, so that ripple shorter than
  // the cutoff is mostly kept out of the correction.
  const std::vector<double> smoothed = SmoothPeriodic(design.Angles, errors, report.CutoffDegrees);
  for (std::size_t i = 0; i < n; ++i) report.Rows[i].Smoothed = smoothed[i];
  return report;
}

std::vector<double> SmoothPeriodic(const std::vector<double>& angles,
                                   const std::vector<double>& values, double cutoffDegrees) {
  Smoother smoother(angles);
  return smoother.Solve(values, LambdaOf(cutoffDegrees));
}

SmoothedTable SmoothWithin(const std::vector<double>& angles, const std::vector<double>& values,
                           double tolerance, int places) {
  Smoother smoother(angles);
  // Rounded to the places and measured against the rows.
  auto made = [&](double cutoff) {
    SmoothedTable table;
    table.CutoffDegrees = cutoff;
    table.Values = cutoff > 0 ? smoother.Solve(values, LambdaOf(cutoff)) : values;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Goes through the text form so that the value is the one a reader of the written table
      // gets; the deviation then includes the rounding.
      table.Values[i] = StoreDouble(ParseNumber(FormatFixedPoint(table.Values[i], places)));
      table.MaxDeviation = std::max(table.MaxDeviation, std::fabs(table.Values[i] - values[i]));
    }
    return table;
  };
  // The deviation grows with the cutoff: the longest cutoff within the tolerance, by halving its
  // logarithm between a hundredth of a degree and a turn.
  double lo = 0.01;
  double hi = DegreesPerTurn;
  SmoothedTable best = made(lo);
  // Even the shortest cutoff moves a row too far, so the values are only rounded. The cutoff of 0
  // tells SmoothNote that nothing was smoothed.
  if (best.MaxDeviation > tolerance) return made(0);
  SmoothedTable widest = made(hi);
  if (widest.MaxDeviation <= tolerance) return widest;
  // `lo` stays within the tolerance and `hi` beyond it, and `best` is the table made at `lo`. The
  // first middle is sqrt(0.01 * 360), about 1.9 degrees; 11 halvings bring the two within 1
  // percent.
  while (hi / lo > 1.01) {
    const double middle = std::sqrt(lo * hi);
    SmoothedTable trial = made(middle);
    if (trial.MaxDeviation <= tolerance) {
      lo = middle;
      best = std::move(trial);
    } else {
      hi = middle;
    }
  }
  return best;
}

std::string SmoothNote(const SmoothedTable& table, double tolerance, LengthUnit unit) {
  if (table.CutoffDegrees <= 0) {
    return "No smoothing keeps every row within " + Length(tolerance, unit) +
           ": the rows are written as they are.";
  }
  // Gives the deviation actually reached beside the one asked for, since the search stops somewhat
  // short of the tolerance.
  return "The table smoothed with a cutoff of " + FormatFixed(table.CutoffDegrees, 3) +
         " degrees: every row within " + Length(table.MaxDeviation, unit) + " of its own (" +
         Length(tolerance, unit) + " asked).";
}

std::string CorrectionNote(const MeasuredReport& report, const Correction& after,
                           std::string_view what) {
  // The errors and the alignment come from the measurement before the correction; only the count
  // is taken from `after`. A negative offset means that the table reads below the design.
  return "The measured table's angle 0 lies at " + FormatFixed(report.Aligned.ZeroDegrees, 3) +
         " degrees of the design's table and its " + std::string(what) + " reads " +
         Length(report.Aligned.Offset, report.Unit) + " above the design's; its error before " +
         "this correction is " + Length(report.MaxError, report.Unit) + " at " +
         FormatFixed(report.MaxErrorDegrees, 3) + " degrees (rms " +
         Length(report.RmsError, report.Unit) + "); corrections: " + WholeToText(after.Count) + ".";
}

Correction AddMeasurement(const Correction& correction, const MeasuredReport& report, double gain) {
  Correction next = correction;
  // The first measurement starts from an empty correction, which is filled with zeros here; later
  // ones add to what is there.
  next.Values.resize(report.Rows.size(), 0);
  for (std::size_t i = 0; i < report.Rows.size(); ++i) {
    // With a gain of 0.5, a smoothed error of 0.004 on top of an earlier 0.001 makes 0.003. Values
    // are matched by place, so the report must come from the same design as the correction.
    next.Values[i] += gain * report.Rows[i].Smoothed;
  }
  next.Count = correction.Count + 1;
  next.LastError = report.MaxError;
  return next;
}

Correction ReadCorrection(const std::vector<std::string>& lines, const std::string& count,
                          const DesignRows& design) {
  Correction correction;
  const std::optional<long double> measurements = DistanceNumber(count);
  // The upper bound keeps the cast to int in range, and the comparison with floor refuses a count
  // such as 2.5.
  if (!measurements || *measurements < 1 || *measurements > 1e6 ||
      *measurements != std::floor(*measurements)) {
    throw EJobRefused("The job's count of corrections '" + Excerpt(count) +
                      "' is not a whole number from 1.");
  }
  correction.Count = static_cast<int>(*measurements);
  std::size_t line = 0;
  for (const std::string& text : lines) {
    ++line;
    const std::string row = "Row " + RowText(line) + " of the correction table: ";
    const TableLine split = SplitTableLine(text);
    // Stricter than the measured table: a heading or a blank line is refused too, since
    // CorrectionLines writes nothing but rows.
    const std::optional<long double> value =
        split.Is == TableLine::Kind::Row ? DistanceNumber(split.ValueText) : std::nullopt;
    if (!value) {
      throw EJobRefused(row + "'" + Excerpt(text) + "' is not an angle, a tab and a number.");
    }
    const std::size_t k = correction.Values.size();
    if (k < design.Angles.size() &&
        std::fabs(StoreDouble(split.Angle) - design.Angles[k]) > 0.0000005) {
      throw EJobRefused(row + "its angle " + std::string(split.AngleText) +
                        " is not the design's row at " + Degrees(design.Angles[k]) +
                        " degrees: the correction was made for another design.");
    }
    correction.Values.push_back(StoreDouble(*value));
  }
  // Catches a table that is too short as well as one too long, whose extra rows skipped the angle
  // check above.
  if (correction.Values.size() != design.Angles.size()) {
    throw EJobRefused("The correction table holds " + RowText(correction.Values.size()) +
                      " rows, but the design has " + RowText(design.Angles.size()) +
                      ": it was made for another design.");
  }
  return correction;
}

std::vector<std::string> CorrectionLines(const Correction& correction, const DesignRows& design) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < correction.Values.size() && k < design.Angles.size(); ++k) {
    // Rows go out in the sorted order that ReadCorrection checks against. The values get eight
    // decimals so that rounding adds little when corrections are saved and added to again.
    lines.push_back(FormatTrimmed(design.Angles[k], 6) + '\t' +
                    FormatFixed(correction.Values[k], 8));
  }
  return lines;
}

Design CorrectedDesign(const DesignTexts& texts, const Correction& correction, LengthUnit unit) {
  if (correction.Empty()) return ReadDesign(texts, unit);
  const DesignRows rows = DesignRowsOf(texts);
  // Must hold before the loops below, which use one index for both the correction and Order.
  if (correction.Values.size() != rows.Order.size()) {
    throw EJobRefused("The correction holds " + RowText(correction.Values.size()) +
                      " rows, but the design has " + RowText(rows.Order.size()) +
                      ": it was made for another design.");
  }
  if (texts.Kind == DesignKind::RadiusTable) {
    RadiusTable table = ReadRadiusTable(texts.Lines);
    for (std::size_t k = 0; k < rows.Order.size(); ++k) {
      // The k-th correction belongs to the k-th sorted row, and Order leads to that row as
      // written. A row that measured 0.001 high is made 0.001 lower.
      table.Rows[rows.Order[k]].Radius -= correction.Values[k];
    }
    return RadiusTableDesign(table);
  }
  LiftDesign lift = ReadLiftDesign(texts);
  for (std::size_t k = 0; k < rows.Order.size(); ++k) {
    lift.Table.Rows[rows.Order[k]].Lift -= correction.Values[k];
  }
  // Only the lifts change; the follower kind, base radius and shift pass through as they were
  // read.
  return LiftTableDesign(lift.Table, lift.Kind, lift.BaseRadius, lift.Shift, unit);
}

}  // namespace lw
