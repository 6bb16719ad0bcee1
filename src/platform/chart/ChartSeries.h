// The series a chart draws: points kept as parallel lists of values (X, Y and the extra lists some
// kinds have), with a label, a colour and a null flag per point. A series is a component of its
// owner and is drawn by the chart named in its ParentChart.
#pragma once

#include "platform/chart/ChartParts.h"

#include <vector>

class TChart;

KELVAT_ENUM(TVertAxis, aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis)
KELVAT_ENUM(THorizAxis, aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis)

// How the chart draws a series.
enum class TSeriesKind { Line, Point, Area, Bar, Pie, Gantt, Bubble, Arrow, Shape };

class TChartSeries : public TComponent {
  KELVAT_CLASS(TChartSeries)
public:
  explicit TChartSeries(TComponent* AOwner);
  ~TChartSeries() override;

  TChart* ParentChart() const { return FParentChart; }
  // Moves the series to another chart's list (or out of any, for null).
  void SetParentChart(TChart* value);

  // The legend's text: the title, or the series' name while it has none.
  QString Title() const { return FTitle; }
  void SetTitle(const QString& value);
  QString DisplayTitle() const { return FTitle.isEmpty() ? Name() : FTitle; }
  // The default colour takes the next colour of the chart's palette when the series joins one.
  TColor SeriesColor() const { return FSeriesColor; }
  void SetSeriesColor(TColor value);
  bool Active() const { return FActive; }
  void SetActive(bool value);
  bool ShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool value);
  // Each point in its own colour of the palette, where it has none of its own.
  bool ColorEachPoint() const { return FColorEachPoint; }
  void SetColorEachPoint(bool value);
  TVertAxis VertAxis() const { return FVertAxis; }
  void SetVertAxis(TVertAxis value);
  THorizAxis HorizAxis() const { return FHorizAxis; }
  void SetHorizAxis(THorizAxis value);

  TChartValueList* XValues() const { return FXValues; }
  void SetXValues(const TChartValueList* value) { FXValues->Assign(value); }
  TChartValueList* YValues() const { return FYValues; }
  void SetYValues(const TChartValueList* value) { FYValues->Assign(value); }
  // The list Add fills: Y for most kinds, X for the horizontal ones.
  TChartValueList* MandatoryValueList() const { return HorizontalValues() ? FXValues : FYValues; }
  TChartValueList* NotMandatoryValueList() const { return HorizontalValues() ? FYValues : FXValues; }
  // The values run along the horizontal axis (horizontal bars, lines and areas).
  virtual bool HorizontalValues() const { return false; }
  // The points' labels stand on the vertical axis (beside horizontal bars, lines and Gantt rows).
  virtual bool LabelsOnVerticalAxis() const { return HorizontalValues(); }
  virtual TSeriesKind Kind() const = 0;

  // Each adds one point and returns its index. AddX and AddY put the point's index in the other
  // value; a null point keeps its place but is not drawn.
  int AddXY(double x, double y, const QString& label = QString(), TColor color = clTeeColor);
  int AddX(double x, const QString& label = QString(), TColor color = clTeeColor);
  int AddY(double y, const QString& label = QString(), TColor color = clTeeColor);
  int Add(double value, const QString& label = QString(), TColor color = clTeeColor);
  int AddNull(double value);
  int AddNullXY(double x, double y, const QString& label = QString());

  int Count() const { return FXValues->Count(); }
  // Each raises EListError "List index out of bounds (N)" outside 0..Count-1.
  double XValue(int index) const { return FXValues->Value(index); }
  void SetXValue(int index, double value) { FXValues->SetValue(index, value); }
  double YValue(int index) const { return FYValues->Value(index); }
  void SetYValue(int index, double value) { FYValues->SetValue(index, value); }
  QString XLabel(int index) const;
  void SetXLabel(int index, const QString& value);
  TColor ValueColor(int index) const;
  void SetValueColor(int index, TColor value);
  bool IsNull(int index) const;
  // The colour the point is drawn in: its own, else the palette's for its index when each point
  // has its own, else the series'.
  TColor PointColor(int index) const;
  void Delete(int index);
  void Clear();

  // Every value list, X and Y first.
  const std::vector<TChartValueList*>& ValueLists() const { return FLists; }

protected:
  // A further value list; points added before it take 0.
  TChartValueList* AddValueList(const QString& name);
  // Appends a point; lists beyond X and Y take the extras in order, missing ones 0.
  int AddPoint(double x, double y, const QString& label, TColor color, bool null,
               std::initializer_list<double> extras = {});
  void Changed();

private:
  friend class TChart;
  void CheckIndex(int index) const;
  TChart* FParentChart = nullptr;
  QString FTitle;
  TColor FSeriesColor = clTeeColor;
  bool FActive = true, FShowInLegend = true, FColorEachPoint = false;
  TVertAxis FVertAxis = aLeftAxis;
  THorizAxis FHorizAxis = aBottomAxis;
  TChartValueList* FXValues;
  TChartValueList* FYValues;
  std::vector<TChartValueList*> FLists;
  QStringList FLabels;
  QList<TColor> FColors;
  QList<bool> FNulls;
};

// The colour of the chart palette at index (it repeats).
TColor ChartPaletteColor(int index);

// Series drawn with a line and point markers.
class TCustomSeries : public TChartSeries {
  KELVAT_CLASS(TCustomSeries)
public:
  explicit TCustomSeries(TComponent* AOwner);
  ~TCustomSeries() override;
  TSeriesPointer* Pointer() const { return FPointer; }
  TChartPen* LinePen() const { return FLinePen; }

private:
  TSeriesPointer* FPointer;
  TChartPen* FLinePen;
};

class TLineSeries : public TCustomSeries {
  KELVAT_CLASS(TLineSeries)
public:
  explicit TLineSeries(TComponent* AOwner) : TCustomSeries(AOwner) {}
  TSeriesKind Kind() const override { return TSeriesKind::Line; }
};

// A line whose values run along the horizontal axis, its points ordered up the vertical one.
class THorizLineSeries : public TLineSeries {
  KELVAT_CLASS(THorizLineSeries)
public:
  explicit THorizLineSeries(TComponent* AOwner) : TLineSeries(AOwner) {}
  bool HorizontalValues() const override { return true; }
};

class TFastLineSeries : public TChartSeries {
  KELVAT_CLASS(TFastLineSeries)
public:
  explicit TFastLineSeries(TComponent* AOwner) : TChartSeries(AOwner) {}
  TSeriesKind Kind() const override { return TSeriesKind::Line; }
};

class TPointSeries : public TCustomSeries {
  KELVAT_CLASS(TPointSeries)
public:
  explicit TPointSeries(TComponent* AOwner);
  TSeriesKind Kind() const override { return TSeriesKind::Point; }
};

// The area between the line and the value axis' zero, filled.
class TAreaSeries : public TCustomSeries {
  KELVAT_CLASS(TAreaSeries)
public:
  explicit TAreaSeries(TComponent* AOwner) : TCustomSeries(AOwner) {}
  TSeriesKind Kind() const override { return TSeriesKind::Area; }
};

class THorizAreaSeries : public TAreaSeries {
  KELVAT_CLASS(THorizAreaSeries)
public:
  explicit THorizAreaSeries(TComponent* AOwner) : TAreaSeries(AOwner) {}
  bool HorizontalValues() const override { return true; }
};

// Bars from zero to each value; the bar series of one chart stand side by side.
class TBarSeries : public TChartSeries {
  KELVAT_CLASS(TBarSeries)
public:
  explicit TBarSeries(TComponent* AOwner) : TChartSeries(AOwner) {}
  TSeriesKind Kind() const override { return TSeriesKind::Bar; }
  // The share of the space between two points that a bar takes (1..100).
  int BarWidthPercent() const { return FBarWidthPercent; }
  void SetBarWidthPercent(int value);

private:
  int FBarWidthPercent = 70;
};

class THorizBarSeries : public TBarSeries {
  KELVAT_CLASS(THorizBarSeries)
public:
  explicit THorizBarSeries(TComponent* AOwner) : TBarSeries(AOwner) {}
  bool HorizontalValues() const override { return true; }
};

class TPieSeries : public TChartSeries {
  KELVAT_CLASS(TPieSeries)
public:
  explicit TPieSeries(TComponent* AOwner);
  TSeriesKind Kind() const override { return TSeriesKind::Pie; }
  TChartValueList* PieValues() const { return YValues(); }
};

// Bars from a start to an end at a height: X holds the starts, EndValues the ends.
class TGanttSeries : public TPointSeries {
  KELVAT_CLASS(TGanttSeries)
public:
  explicit TGanttSeries(TComponent* AOwner);
  TSeriesKind Kind() const override { return TSeriesKind::Gantt; }
  bool LabelsOnVerticalAxis() const override { return true; }
  TChartValueList* StartValues() const { return XValues(); }
  TChartValueList* EndValues() const { return FEndValues; }
  // A point added through the plain series methods is a bar of no length.
  int AddGantt(double start, double end, double y, const QString& label = QString());

private:
  TChartValueList* FEndValues;
};

// Circles at the points, each with its radius in the vertical axis' units.
class TBubbleSeries : public TPointSeries {
  KELVAT_CLASS(TBubbleSeries)
public:
  explicit TBubbleSeries(TComponent* AOwner);
  TSeriesKind Kind() const override { return TSeriesKind::Bubble; }
  TChartValueList* RadiusValues() const { return FRadiusValues; }
  int AddBubble(double x, double y, double radius, const QString& label = QString(), TColor color = clTeeColor);

private:
  TChartValueList* FRadiusValues;
};

// Arrows from each point (X, Y) to its end (EndXValues, EndYValues).
class TArrowSeries : public TPointSeries {
  KELVAT_CLASS(TArrowSeries)
public:
  explicit TArrowSeries(TComponent* AOwner);
  TSeriesKind Kind() const override { return TSeriesKind::Arrow; }
  TChartValueList* StartXValues() const { return XValues(); }
  TChartValueList* StartYValues() const { return YValues(); }
  TChartValueList* EndXValues() const { return FEndXValues; }
  TChartValueList* EndYValues() const { return FEndYValues; }
  int AddArrow(double x0, double y0, double x1, double y1, const QString& label = QString(), TColor color = clTeeColor);

private:
  TChartValueList* FEndXValues;
  TChartValueList* FEndYValues;
};

KELVAT_ENUM(TChartShapeStyle, chasRectangle, chasCircle, chasVertLine, chasHorizLine, chasTriangle, chasInvertTriangle,
            chasLine, chasDiamond)

// One shape between the corners (X0, Y0) and (X1, Y1), kept as the series' two points.
class TChartShape : public TChartSeries {
  KELVAT_CLASS(TChartShape)
public:
  explicit TChartShape(TComponent* AOwner);
  TSeriesKind Kind() const override { return TSeriesKind::Shape; }
  TChartShapeStyle Style() const { return FStyle; }
  void SetStyle(TChartShapeStyle value);
  double X0() const { return XValue(0); }
  void SetX0(double value) { SetXValue(0, value); }
  double Y0() const { return YValue(0); }
  void SetY0(double value) { SetYValue(0, value); }
  double X1() const { return XValue(1); }
  void SetX1(double value) { SetXValue(1, value); }
  double Y1() const { return YValue(1); }
  void SetY1(double value) { SetYValue(1, value); }

private:
  TChartShapeStyle FStyle = chasRectangle;
};
