// The chart's model drawn with Qt Charts. Axes are value axes, or category axes that place the
// points' labels or dates at their values; every series kind becomes Qt Charts series on them:
// lines and points as XY series (per-point colours and sizes as point configurations), areas,
// bars and shapes as filled area series, Gantt bars and arrows as line segments, pies as pies.
// A series that takes several Qt series shows once in the legend.
#include "platform/chart/ChartRender.h"

#include "platform/chart/Chart.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/WidgetBridge.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Turns a chart's model into Qt Charts objects and draws them to a painter, a bitmap or SVG.
// BuildChart empties the target, makes a Qt axis for each model axis in use, then passes every
// active series to one TSeriesBuilder, which attaches its Qt series to those axes; the axes must
// therefore exist first. ChartImage and ChartSvg both go through PaintChart, which builds a
// temporary scene from the model, lays it out and renders it scaled. Nothing of the drawing is
// kept between calls to PaintChart, so each output reflects the model as it is then.
Qt::PenStyle ToQtPenStyle(TPenStyle style) {
  switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// A hidden pen becomes Qt::NoPen, whatever its colour, width and style, so callers can pass the
// result on without testing visibility themselves.
QPen ToQPen(const TChartPen& pen) {
  if (!pen.Visible()) return QPen(Qt::NoPen);
  return QPen(QBrush(ToQColor(pen.Color())), pen.Width(), ToQtPenStyle(pen.Style()));
}

struct TAxes {
  QAbstractAxis* Bottom = nullptr;
  QAbstractAxis* Left = nullptr;
  QAbstractAxis* Top = nullptr;
  QAbstractAxis* Right = nullptr;
};

// The values a point shows along the axis' direction (the category values, where labels go).
bool CategoryDirection(const TChartSeries& s, const TChartAxis& axis) {
  // True when exactly one of the two flags holds. With labels on the vertical axis, a horizontal
  // axis gives true != true, so false, and a vertical one gives false != true, so true; without
  // them the answers swap.
  return axis.Horizontal() != s.LabelsOnVerticalAxis();
}

// Tells whether the model axis carries this series. Inactive series and pies are on no axis.
// OtherSide picks top instead of bottom, or right instead of left, and a series set to both axes
// of a direction matches either side.
bool SeriesOn(const TChartSeries& s, const TChartAxis& axis) {
  if (!s.Active() || s.Kind() == TSeriesKind::Pie) return false;
  if (axis.Horizontal())
    return s.HorizAxis() == aBothHorizAxis ||
           (axis.OtherSide() ? s.HorizAxis() == aTopAxis : s.HorizAxis() == aBottomAxis);
  return s.VertAxis() == aBothVertAxis || (axis.OtherSide() ? s.VertAxis() == aRightAxis : s.VertAxis() == aLeftAxis);
}

// Category labels must be unique and rise; a repeated text gets invisible padding.
void AppendCategory(QCategoryAxis& axis, QString label, double value, double& last) {
  // Dropping values that do not rise keeps the order QCategoryAxis needs. It also ends the repeats
  // when the caller's step is zero.
  if (value <= last) return;
  while (axis.categoriesLabels().contains(label)) label += QChar(0x200B);
  axis.append(label, value);
  last = value;
}

// Builds the Qt axis for one model axis. Point labels take precedence over dates, and dates over
// plain numbers; the range, visibility, title and pens are then set the same way for all three.
// The caller adds the result to the chart, which takes ownership of it.
QAbstractAxis* MakeAxis(TChart& chart, TChartAxis& model) {
  const double lo = model.Minimum(), hi = model.Maximum();
  QAbstractAxis* axis = nullptr;
  // The points' labels, when the axis shows them.
  std::map<double, QString> labels;
  if (model.LabelStyle() == talAuto || model.LabelStyle() == talText || model.LabelStyle() == talMark)
    for (const TChartSeries* s : chart.SeriesList()) {
      // Only a series that lies on this axis and has its categories along it may contribute
      // labels; otherwise the texts would be placed at the other coordinate.
      if (!SeriesOn(*s, model) || !CategoryDirection(*s, model)) continue;
      const TChartValueList* values = model.Horizontal() ? s->XValues() : s->YValues();
      // The map sorts the labels by value, as AppendCategory needs, and emplace keeps the first
      // text for a value. If two series both label x = 3, the one earlier in the chart's list
      // wins.
      for (int i = 0; i < s->Count(); ++i)
        if (!s->XLabel(i).isEmpty()) labels.emplace(values->Values()[i], s->XLabel(i));
    }
  if (!labels.empty() || model.IsDateTime()) {
    auto* category = new QCategoryAxis;
    category->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    category->setStartValue(lo);
    // Starting below every finite number lets the first label through, even when it sits at a
    // negative value.
    double last = -std::numeric_limits<double>::infinity();
    if (!labels.empty()) {
      for (const auto& [value, text] : labels)
        if (value >= lo && value <= hi) AppendCategory(*category, text, value, last);
    } else {
      QString format = model.DateTimeFormat();
      // Date values count in days, so a range of 1 or more gets a date format and a shorter one a
      // time format, unless the model names its own.
      if (format.isEmpty()) format = hi - lo >= 1 ? QStringLiteral("ddddd") : QStringLiteral("t");
      // Without an increment the range is cut in five: from 0 to 10 the step is 2, with labels at
      // 0, 2, 4, 6, 8 and 10.
      const double step = model.Increment() > 0 ? model.Increment() : (hi - lo) / 5;
      // The index limit stops a tiny increment from producing endless labels. The small tolerance
      // keeps the last label when rounding puts it just above hi. Each position is computed from
      // lo, not by repeated adding, so errors do not build up. When lo equals hi the step may be
      // 0, and AppendCategory then keeps a single label.
      for (int i = 0; i <= 200 && lo + i * step <= hi + step * 1e-9; ++i)
        AppendCategory(*category, FormatDateTime(format, lo + i * step), lo + i * step, last);
    }
    axis = category;
  } else {
    auto* value = new QValueAxis;
    value->setLabelFormat(QStringLiteral("%g"));
    // With an increment the ticks count from the minimum, so a range from 1 to 10 with increment 3
    // has ticks at 1, 4, 7 and 10. Without one, Qt's own tick division stays in place.
    if (model.Increment() > 0) {
      value->setTickType(QValueAxis::TicksDynamic);
      value->setTickAnchor(lo);
      value->setTickInterval(model.Increment());
    }
    axis = value;
  }
  axis->setRange(lo, hi);
  axis->setReverse(model.Inverted());
  axis->setVisible(model.Visible());
  axis->setLabelsVisible(model.LabelStyle() != talNone);
  if (model.Title()->Visible()) axis->setTitleText(model.Title()->Caption());
  axis->setGridLineVisible(model.Grid()->Visible());
  axis->setGridLinePen(ToQPen(*model.Grid()));
  axis->setLinePen(ToQPen(*model.Ticks()));
  return axis;
}

// Converts one model series at a time. Build sets FSeries and FFirst, and the private methods read
// them instead of taking the series as a parameter, so they may run only from within Build. FAxes
// is a reference: the axes must outlive the builder and be filled in before Build is called.
class TSeriesBuilder {
public:
  TSeriesBuilder(TChart& chart, QChart& target, const TAxes& axes, QSizeF size)
      : FChart(chart), FTarget(target), FAxes(axes), FSize(size) {}

  void Build(TChartSeries& s) {
    FSeries = &s;
    FFirst = true;
    switch (s.Kind()) {
      case TSeriesKind::Line: Lines(); break;
      case TSeriesKind::Point:
      case TSeriesKind::Bubble: Points(); break;
      case TSeriesKind::Area: Areas(); break;
      case TSeriesKind::Bar: Bars(); break;
      case TSeriesKind::Pie: Pie(); break;
      case TSeriesKind::Gantt: Gantt(); break;
      case TSeriesKind::Arrow: Arrows(); break;
      case TSeriesKind::Shape: Shape(); break;
    }
  }

private:
  TChart& FChart;
  QChart& FTarget;
  const TAxes& FAxes;
  QSizeF FSize;
  TChartSeries* FSeries = nullptr;
  // True until Add has run once for the current series. Lines with gaps, bars in several colours
  // and Gantt charts call Add repeatedly, and this flag keeps their later pieces out of the
  // legend.
  bool FFirst = true;

  QColor Color(int index) const { return ToQColor(FSeries->PointColor(index)); }
  QColor SeriesColor() const {
    // clTeeColor stands for no colour of its own, and the first palette colour takes its place.
    return ToQColor(FSeries->SeriesColor() == clTeeColor ? ChartPaletteColor(0) : FSeries->SeriesColor());
  }
  QPointF At(int i) const { return {FSeries->XValue(i), FSeries->YValue(i)}; }

  // Adds a Qt series on the model series' axes; only the first of a model series is in the legend.
  void Add(QAbstractSeries* series) {
    series->setName(FSeries->DisplayTitle());
    // The series must be in the chart before the steps below: Qt attaches only axes and series
    // that belong to the same chart, and the legend has no markers for a series it has not been
    // given.
    FTarget.addSeries(series);
    auto attach = [series](QAbstractAxis* axis) {
      if (axis) series->attachAxis(axis);
    };
    const THorizAxis h = FSeries->HorizAxis();
    const TVertAxis v = FSeries->VertAxis();
    // Axes not in use are null and attach skips them. A series on both horizontal axes gets the
    // bottom one here and the top one on the next line; the vertical pair works alike.
    attach(h == aTopAxis ? FAxes.Top : FAxes.Bottom);
    if (h == aBothHorizAxis) attach(FAxes.Top);
    attach(v == aRightAxis ? FAxes.Right : FAxes.Left);
    if (v == aBothVertAxis) attach(FAxes.Right);
    const bool shown = FFirst && FSeries->ShowInLegend();
    for (QLegendMarker* marker : FTarget.legend()->markers(series)) marker->setVisible(shown);
    FFirst = false;
  }

  // The runs of points between nulls.
  QList<QList<int>> Runs() const {
    // The list starts with one empty run so that last() is valid from the first point on. A null
    // opens a new run only if the current one has points, so neighbouring nulls leave no empty
    // runs. Points 0 and 1, nulls at 2 and 3, and point 4 give {0, 1} and {4}; an empty or
    // all-null series gives no runs, so nothing is drawn.
    QList<QList<int>> runs{QList<int>()};
    for (int i = 0; i < FSeries->Count(); ++i) {
      if (FSeries->IsNull(i)) {
        if (!runs.last().isEmpty()) runs.append(QList<int>());
      } else {
        runs.last().append(i);
      }
    }
    if (runs.last().isEmpty()) runs.removeLast();
    return runs;
  }

  // Marker settings of a pointer on an XY series; sizes in pixels.
  void Markers(QXYSeries& series, const QList<int>& points) {
    // A series that does not derive from TCustomSeries, such as TFastLineSeries, has no pointer,
    // so the cast gives null and its line stays without markers.
    auto* custom = dynamic_cast<TCustomSeries*>(FSeries);
    if (!custom || !custom->Pointer()->Visible()) return;
    series.setPointsVisible(true);
    series.setMarkerSize(2 * custom->Pointer()->Size() + 1);
    // k counts within this Qt series, while points[k] is the index in the model. For the run {3,
    // 4}, marker 0 takes the colour of model point 3.
    for (int k = 0; k < points.size(); ++k)
      series.setPointConfiguration(k, QXYSeries::PointConfiguration::Color, Color(points[k]));
  }

  void Lines() {
    auto* custom = dynamic_cast<TCustomSeries*>(FSeries);
    for (const QList<int>& run : Runs()) {
      auto* line = new QLineSeries;
      QPen pen = custom ? ToQPen(*custom->LinePen()) : QPen(SeriesColor(), 1);
      // Only the colour is replaced: the width and style of the line pen stay, and a hidden pen
      // remains hidden.
      pen.setColor(SeriesColor());
      line->setPen(pen);
      for (int i : run) line->append(At(i));
      Markers(*line, run);
      Add(line);
    }
  }

  void Points() {
    auto* custom = static_cast<TCustomSeries*>(FSeries);
    auto* scatter = new QScatterSeries;
    const TSeriesPointer& pointer = *custom->Pointer();
    switch (pointer.Style()) {
      case psCircle: scatter->setMarkerShape(QScatterSeries::MarkerShapeCircle); break;
      case psTriangle:
      case psDownTriangle: scatter->setMarkerShape(QScatterSeries::MarkerShapeTriangle); break;
      case psStar: scatter->setMarkerShape(QScatterSeries::MarkerShapeStar); break;
      case psDiamond: scatter->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle); break;
      default: scatter->setMarkerShape(QScatterSeries::MarkerShapeRectangle); break;
    }
    scatter->setMarkerSize(2 * pointer.Size() + 1);
    scatter->setColor(pointer.Color() == clTeeColor ? SeriesColor() : ToQColor(pointer.Color()));
    scatter->setBorderColor(pointer.Frame()->Visible() ? ToQColor(pointer.Frame()->Color()) : Qt::transparent);
    auto* bubble = dynamic_cast<TBubbleSeries*>(FSeries);
    // A bubble's radius is in the vertical axis' units; the plot's height is about the drawing's
    // less its title, labels and legend.
    const TChartAxis* axis = FSeries->VertAxis() == aRightAxis ? FChart.RightAxis() : FChart.LeftAxis();
    const double range = axis->Maximum() - axis->Minimum();
    // With a drawing 600 pixels high and an axis from 0 to 100, a unit is (600 - 90) / 100 = 5.1
    // pixels, so a radius of 10 gives a marker 2 * 10 * 5.1 = 102 pixels wide. The lower bound of
    // 1 keeps the scale positive for very low drawings, and an empty range avoids the division.
    const double pixelsPerUnit = range > 0 ? std::max(1.0, FSize.height() - 90) / range : 1;
    // The position in the scatter series, which falls behind i as soon as a null is skipped; point
    // configurations must use k, or they would land on the wrong points.
    int k = 0;
    for (int i = 0; i < FSeries->Count(); ++i) {
      if (FSeries->IsNull(i)) continue;
      scatter->append(At(i));
      // A point gets its own colour if it has one, if the series colours each point, or if the
      // pointer has no colour. Otherwise the pointer's colour set above applies.
      if (FSeries->ValueColor(i) != clTeeColor || FSeries->ColorEachPoint() || pointer.Color() == clTeeColor)
        scatter->setPointConfiguration(k, QXYSeries::PointConfiguration::Color, Color(i));
      if (bubble)
        scatter->setPointConfiguration(
            k, QXYSeries::PointConfiguration::Size,
            std::max(1.0, 2 * std::abs(bubble->RadiusValues()->Values()[i]) * pixelsPerUnit));
      ++k;
    }
    Add(scatter);
  }

  void Areas() {
    const bool horizontal = FSeries->HorizontalValues();
    for (const QList<int>& run : Runs()) {
      auto* upper = new QLineSeries;
      auto* lower = new QLineSeries;
      for (int i : run) {
        upper->append(At(i));
        // The lower edge follows the upper at zero, point for point: on the vertical axis for
        // ordinary areas, and on the horizontal one for series with horizontal values.
        lower->append(horizontal ? QPointF(0, FSeries->YValue(i)) : QPointF(FSeries->XValue(i), 0));
      }
      auto* area = new QAreaSeries(upper, lower);
      area->setColor(SeriesColor());
      area->setBorderColor(SeriesColor().darker(150));
      Add(area);
    }
  }

  // A filled polygon; the area series runs along upper, then back along lower.
  void Polygon(const QList<QPointF>& points, const QColor& color, const QColor& border) {
    if (points.isEmpty()) return;
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    for (const QPointF& p : points) upper->append(p);
    // One point is enough for the lower edge, since the outline only has to return to where it
    // began.
    lower->append(points.first());
    auto* area = new QAreaSeries(upper, lower);
    area->setColor(color);
    area->setBorderColor(border);
    Add(area);
  }

  void Segment(QPointF from, QPointF to, const QPen& pen) {
    auto* line = new QLineSeries;
    line->setPen(pen);
    line->append(from);
    line->append(to);
    Add(line);
  }

  void Bars() {
    auto& bar = static_cast<TBarSeries&>(*FSeries);
    const bool horizontal = bar.HorizontalValues();
    // The bar series of the same direction stand side by side.
    QList<const TBarSeries*> group;
    for (const TChartSeries* s : FChart.SeriesList())
      if (s->Active() && s->Kind() == TSeriesKind::Bar && s->HorizontalValues() == horizontal)
        group.append(static_cast<const TBarSeries*>(s));
    const TChartValueList* categories = bar.NotMandatoryValueList();
    QList<double> sorted = categories->Values();
    std::sort(sorted.begin(), sorted.end());
    // The narrowest gap between two points is the space a bar has.
    double step = std::numeric_limits<double>::infinity();
    // Equal neighbours are skipped, because a repeated category would make the gap, and with it
    // every bar, zero wide. With one point, or only equal ones, the step falls back to 1.
    for (qsizetype i = 1; i < sorted.size(); ++i)
      if (sorted[i] > sorted[i - 1]) step = std::min(step, sorted[i] - sorted[i - 1]);
    if (!std::isfinite(step)) step = 1;
    const double width = step * bar.BarWidthPercent() / 100.0 / std::max<qsizetype>(1, group.size());
    // Centres the group on the category. For two series, a step of 1 and 70 percent, the width is
    // 1 * 0.7 / 2 = 0.35 and the offsets are -0.175 and +0.175, so the bars touch at the
    // category's value. indexOf finds the bar because BuildChart passes only active series from
    // the same list.
    const double offset = (group.indexOf(&bar) - (group.size() - 1) / 2.0) * width;
    // One filled comb of bars per colour, its teeth in order along the categories.
    std::map<TColor, std::vector<std::pair<double, double>>> byColor;
    for (int i = 0; i < bar.Count(); ++i)
      if (!bar.IsNull(i))
        byColor[bar.PointColor(i)].push_back({categories->Values()[i] + offset, bar.MandatoryValueList()->Values()[i]});
    for (auto& [color, teeth] : byColor) {
      std::sort(teeth.begin(), teeth.end());
      QList<QPointF> comb;
      auto point = [horizontal](double c, double v) { return horizontal ? QPointF(v, c) : QPointF(c, v); };
      for (const auto& [c, v] : teeth) {
        // Each tooth starts and ends at zero, so the stretch to the next tooth, and the closing
        // edge of the polygon, run along the zero line and enclose no area.
        comb << point(c - width / 2, 0) << point(c - width / 2, v) << point(c + width / 2, v)
             << point(c + width / 2, 0);
      }
      Polygon(comb, ToQColor(color), Qt::black);
    }
  }

  // A pie has no axes, so it does its own adding and legend handling instead of using Add. An
  // unlabelled slice shows its value with up to three decimals.
  void Pie() {
    auto* pie = new QPieSeries;
    for (int i = 0; i < FSeries->Count(); ++i) {
      if (FSeries->IsNull(i)) continue;
      const double v = FSeries->YValue(i);
      auto* slice =
          pie->append(FSeries->XLabel(i).isEmpty() ? FormatFloat(QStringLiteral("0.###"), v) : FSeries->XLabel(i), v);
      slice->setBrush(Color(i));
      slice->setLabelVisible(true);
    }
    pie->setName(FSeries->DisplayTitle());
    FTarget.addSeries(pie);
    for (QLegendMarker* marker : FTarget.legend()->markers(pie)) marker->setVisible(FSeries->ShowInLegend());
  }

  void Gantt() {
    auto& gantt = static_cast<TGanttSeries&>(*FSeries);
    const int thickness = 2 * gantt.Pointer()->Size() + 1;
    for (int i = 0; i < gantt.Count(); ++i)
      if (!gantt.IsNull(i))
        Segment(At(i), {gantt.EndValues()->Values()[i], gantt.YValue(i)},
                QPen(QBrush(Color(i)), thickness, Qt::SolidLine, Qt::FlatCap));
  }

  void Arrows() {
    auto& arrows = static_cast<TArrowSeries&>(*FSeries);
    for (int i = 0; i < arrows.Count(); ++i) {
      if (arrows.IsNull(i)) continue;
      auto* line = new QLineSeries;
      line->setPen(QPen(QBrush(Color(i)), 2));
      line->append(At(i));
      line->append(arrows.EndXValues()->Values()[i], arrows.EndYValues()->Values()[i]);
      // The head: a marker at the end only.
      line->setMarkerSize(2 * arrows.Pointer()->Size() + 1);
      // Index 0 is the tail and index 1 the tip. Markers are switched on for the whole line below,
      // and these settings keep the one at the tail hidden.
      line->setPointConfiguration(1, QXYSeries::PointConfiguration::Visibility, true);
      line->setPointConfiguration(0, QXYSeries::PointConfiguration::Visibility, false);
      line->setPointsVisible(true);
      Add(line);
    }
  }

  void Shape() {
    auto& shape = static_cast<TChartShape&>(*FSeries);
    // The constructor gives a shape two points; after Clear or Delete there may be fewer, and then
    // nothing is drawn.
    if (shape.Count() < 2) return;
    const double x0 = shape.X0(), y0 = shape.Y0(), x1 = shape.X1(), y1 = shape.Y1();
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const QColor color = SeriesColor();
    const QPen pen(QBrush(color), 2);
    switch (shape.Style()) {
      case chasRectangle: Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color, Qt::black); break;
      case chasCircle: {
        QList<QPointF> ring;
        for (int k = 0; k < 48; ++k) {
          const double a = 2 * M_PI * k / 48;
          // Walks the ellipse that fits the box: k = 0 gives (x1, cy) and k = 12, a quarter turn,
          // gives (cx, y1).
          ring << QPointF(cx + (x1 - x0) / 2 * std::cos(a), cy + (y1 - y0) / 2 * std::sin(a));
        }
        Polygon(ring, color, Qt::black);
        break;
      }
      case chasTriangle: Polygon({{x0, y0}, {x1, y0}, {cx, y1}}, color, Qt::black); break;
      case chasInvertTriangle: Polygon({{x0, y1}, {x1, y1}, {cx, y0}}, color, Qt::black); break;
      case chasDiamond: Polygon({{cx, y0}, {x1, cy}, {cx, y1}, {x0, cy}}, color, Qt::black); break;
      case chasVertLine: Segment({cx, y0}, {cx, y1}, pen); break;
      case chasHorizLine: Segment({x0, cy}, {x1, cy}, pen); break;
      case chasLine: Segment({x0, y0}, {x1, y1}, pen); break;
    }
  }
};

}  // namespace

void BuildChart(TChart& chart, QChart& target, QSizeF size) {
  // Series go before axes, so no series is still attached to an axis when it is deleted.
  // removeAxis hands the axis back to the caller, which is why it must be deleted here.
  target.removeAllSeries();
  for (QAbstractAxis* axis : target.axes()) {
    target.removeAxis(axis);
    delete axis;
  }
  target.setBackgroundRoundness(0);
  target.setBackgroundBrush(ToWidgetColor(chart.Color()));
  target.setTitle(chart.Title()->Visible() ? chart.Title()->Text()->Text().trimmed() : QString());
  target.setTitleFont(ToQFont(*chart.Title()->Font()));
  target.legend()->setVisible(chart.Legend()->Visible());
  target.legend()->setAlignment(Qt::AlignRight);

  TAxes axes;
  struct TSlot {
    TChartAxis* Model;
    QAbstractAxis** Axis;
    Qt::Alignment Side;
  };
  for (const TSlot& slot :
       {TSlot{chart.BottomAxis(), &axes.Bottom, Qt::AlignBottom}, TSlot{chart.LeftAxis(), &axes.Left, Qt::AlignLeft},
        TSlot{chart.TopAxis(), &axes.Top, Qt::AlignTop}, TSlot{chart.RightAxis(), &axes.Right, Qt::AlignRight}}) {
    if (!slot.Model->InUse()) continue;
    // Must come before MakeAxis, which reads the axis' minimum and maximum; the bubble scale in
    // Points reads them later too.
    slot.Model->AdjustMaxMin();
    *slot.Axis = MakeAxis(chart, *slot.Model);
    target.addAxis(*slot.Axis, slot.Side);
  }
  TSeriesBuilder builder(chart, target, axes, size);
  for (TChartSeries* s : chart.SeriesList())
    if (s->Active()) builder.Build(*s);
}

namespace {

// A chart made for one output, laid out at once at the chart's size.
struct TRenderScene {
  QGraphicsScene Scene;
  QChart* Chart = new QChart;
  QSize Size;
  // A width or height of zero or less becomes 1, so the scene never has an empty rectangle.
  explicit TRenderScene(TChart& model) : Size(std::max(1, model.Width()), std::max(1, model.Height())) {
    // The scene takes ownership of the chart and deletes it with itself, so Chart needs no delete.
    Scene.addItem(Chart);
    // The scene is rendered right after it is built, so an animation would be caught at its start.
    Chart->setAnimationOptions(QChart::NoAnimation);
    Chart->setGeometry(QRectF(QPointF(0, 0), Size));
    BuildChart(model, *Chart, Size);
    // Layout normally waits for the event loop, which does not run before the rendering;
    // activating it here puts the title, legend and plot in place.
    Chart->layout()->activate();
    Scene.setSceneRect(QRectF(QPointF(0, 0), Size));
  }
};

}  // namespace

void PaintChart(TChart& chart, QPainter& painter, const QRectF& target, bool antialiased) {
  // Qt Charts draws through the widget toolkit, which a program without windows does not have.
  if (!WidgetsAvailable()) throw Exception(QStringLiteral("A chart cannot be drawn without the window system"));
  TRenderScene scene(chart);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
  painter.setRenderHint(QPainter::TextAntialiasing, antialiased);
  // The aspect ratio is kept: a chart of 400 by 200 drawn into 800 by 800 is scaled by 2 and
  // covers 800 by 400.
  scene.Scene.render(&painter, target, QRectF(QPointF(0, 0), scene.Size), Qt::KeepAspectRatio);
}

QImage ChartImage(TChart& chart) {
  const QSize size(std::max(1, chart.Width()), std::max(1, chart.Height()));
  QImage image(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it is filled before anything is drawn.
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintChart(chart, painter, QRectF(QPointF(0, 0), size), false);
  return image;
}

QByteArray ChartSvg(TChart& chart) {
  const QSize size(std::max(1, chart.Width()), std::max(1, chart.Height()));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(chart.Title()->Text()->Text().trimmed());
  {
    // The painter lives in its own block because the generator finishes the document when painting
    // ends; reading the buffer earlier would give incomplete SVG. The size, view box and title are
    // set before it starts, since they go into the head of the document.
    QPainter painter(&svg);
    PaintChart(chart, painter, QRectF(QPointF(0, 0), size), true);
  }
  return buffer.data();
}
