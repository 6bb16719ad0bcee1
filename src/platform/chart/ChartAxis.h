// The chart's four axes. An automatic axis takes its range from the values of the series drawn
// against it each time the chart is drawn (or when AdjustMaxMin asks); a fixed one keeps its
// Minimum and Maximum. An axis labels its values as dates when the series on it hold dates.
#pragma once

#include "platform/chart/ChartParts.h"

class TChart;

KELVAT_ENUM(TAxisLabelStyle, talAuto, talNone, talValue, talMark, talText)

class TChartAxis : public TChartPart {
  KELVAT_CLASS(TChartAxis)
public:
  TChartAxis(TChart* chart, bool horizontal, bool otherSide);
  ~TChartAxis() override;

  TChart* ParentChart() const { return FChart; }
  bool Horizontal() const { return FHorizontal; }
  // The top axis of the horizontal pair, the right one of the vertical pair.
  bool OtherSide() const { return FOtherSide; }

  bool Automatic() const { return FAutomatic; }
  void SetAutomatic(bool value);
  bool AutomaticMinimum() const { return FAutomaticMinimum; }
  void SetAutomaticMinimum(bool value);
  bool AutomaticMaximum() const { return FAutomaticMaximum; }
  void SetAutomaticMaximum(bool value);
  double Minimum() const { return FMinimum; }
  void SetMinimum(double value);
  double Maximum() const { return FMaximum; }
  void SetMaximum(double value);
  // A fixed range: both ends, no longer automatic.
  void SetMinMax(double minimum, double maximum);
  // The distance between labels; 0 lets the axis choose.
  double Increment() const { return FIncrement; }
  void SetIncrement(double value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Inverted() const { return FInverted; }
  void SetInverted(bool value);
  // The date pattern of the labels when the axis shows dates; empty: the short date format.
  QString DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const QString& value);
  TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TAxisLabelStyle value);

  TChartTitle* Title() const { return FTitle; }
  TAxisGridPen* Grid() const { return FGrid; }
  TTicks* Ticks() const { return FTicks; }
  void SetTicks(const TTicks* value) { FTicks->Assign(value); }

  // Whether the first series drawn against the axis holds dates in the values the axis shows.
  bool IsDateTime() const;
  // Sets the automatic ends to the range of the values of the series on the axis.
  void AdjustMaxMin();
  // Whether any visible series is drawn against the axis.
  bool InUse() const;

private:
  TChart* FChart;
  bool FHorizontal, FOtherSide;
  bool FAutomatic = true, FAutomaticMinimum = true, FAutomaticMaximum = true;
  double FMinimum = 0, FMaximum = 0, FIncrement = 0;
  bool FVisible = true, FInverted = false;
  QString FDateTimeFormat;
  TAxisLabelStyle FLabelStyle = talAuto;
  TChartTitle* FTitle;
  TAxisGridPen* FGrid;
  TTicks* FTicks;
};

// The chart's axes as one object, for scripts that reach them through Axes.
class TChartAxes : public TChartPart {
  KELVAT_CLASS(TChartAxes)
public:
  explicit TChartAxes(TChart* chart) : FChart(chart) {}
  TChartAxis* Bottom() const;
  TChartAxis* Left() const;
  TChartAxis* Top() const;
  TChartAxis* Right() const;
  int Count() const { return 4; }

private:
  TChart* FChart;
};
