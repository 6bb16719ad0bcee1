// The axes: their type information, their ranges from the series drawn against them.
#include "platform/chart/ChartAxis.h"

#include "platform/chart/Chart.h"
#include "platform/rtl/ScriptMembers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whether the series is drawn against the axis.
bool OnAxis(const TChartSeries& s, const TChartAxis& axis) {
  // Pies are drawn without axes and an inactive series does not show, so neither can widen a
  // range, put an axis in use or decide whether it shows dates: InUse, IsDateTime and AdjustMaxMin
  // all ask here first.
  if (!s.Active() || s.Kind() == TSeriesKind::Pie) return false;
  if (axis.Horizontal()) {
    const THorizAxis h = s.HorizAxis();
    // A series set to both horizontal axes matches the bottom and the top one alike; otherwise
    // OtherSide decides which name counts, so aTopAxis matches the horizontal axis whose OtherSide
    // is true and not the bottom one.
    return h == aBothHorizAxis || (axis.OtherSide() ? h == aTopAxis : h == aBottomAxis);
  }
  const TVertAxis v = s.VertAxis();
  return v == aBothVertAxis || (axis.OtherSide() ? v == aRightAxis : v == aLeftAxis);
}

// The values of the series along one direction, nulls left out; a bar reaches from zero.
void Extend(const TChartSeries& s, bool horizontal, double& totalLo, double& totalHi) {
  // Starting from plus and minus infinity lets the first value replace both ends without a special
  // case.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  const TChartValueList* primary = horizontal ? s.XValues() : s.YValues();
  // A Gantt bar also reaches to its end value and an arrow to its end point, so those lists count
  // as well. They are read at the same index without a check, which relies on the series keeping
  // all its lists of one length.
  std::vector<const TChartValueList*> lists{primary};
  if (auto* gantt = dynamic_cast<const TGanttSeries*>(&s); gantt && horizontal) lists.push_back(gantt->EndValues());
  if (auto* arrow = dynamic_cast<const TArrowSeries*>(&s))
    lists.push_back(horizontal ? arrow->EndXValues() : arrow->EndYValues());
  bool any = false;
  for (int i = 0; i < s.Count(); ++i) {
    if (s.IsNull(i)) continue;
    for (const TChartValueList* list : lists) {
      double v = list->Values()[i];
      double reach = 0;
      // The radius widens the vertical range alone: a centre at 10 with radius 3 covers 7 to 13,
      // while horizontally the reach stays 0.
      if (auto* bubble = dynamic_cast<const TBubbleSeries*>(&s); bubble && !horizontal)
        reach = std::abs(bubble->RadiusValues()->Values()[i]);
      lo = std::min(lo, v - reach);
      hi = std::max(hi, v + reach);
      any = true;
    }
  }
  // This must come before the adjustments below. For a bar series without a single value lo and hi
  // are still infinite, and the step to zero would pull 0 into a range the series has no part in.
  if (!any) return;
  // True when the direction asked for is the one the values run along: horizontal for a series
  // with horizontal values, vertical for the others.
  const bool valueAxis = horizontal == s.HorizontalValues();
  if (s.Kind() == TSeriesKind::Bar || s.Kind() == TSeriesKind::Area) {
    // Values 5 to 9 become 0 to 9, and -4 to -2 become -4 to 0; values on both sides of zero stay
    // as they are.
    if (valueAxis) {
      lo = std::min(lo, 0.0);
      hi = std::max(hi, 0.0);
    } else {
      // Bars stand on their points, half a step to each side.
      lo -= 0.5;
      hi += 0.5;
    }
  }
  // Gantt bars lie flat, so the half step goes on the vertical range: rows 1 to 3 give 0.5 to 3.5.
  if (s.Kind() == TSeriesKind::Gantt && !horizontal) {
    lo -= 0.5;
    hi += 0.5;
  }
  totalLo = std::min(totalLo, lo);
  totalHi = std::max(totalHi, hi);
}

}  // namespace

KELVAT_REGISTER_CLASS(TChartAxis)
const TClassInfo& TChartAxis::StaticClassInfo() {
  // Built once, on the first call, and shared by later ones. Title, Grid and Ticks are registered
  // with a getter alone, so the objects the constructor wired up stay in place.
  static const TClassInfo info =
      TClassBuilder<TChartAxis>(QStringLiteral("TChartAxis"), &TChartPart::StaticClassInfo())
          .Boolean(QStringLiteral("Automatic"), &TChartAxis::Automatic, &TChartAxis::SetAutomatic)
          .Boolean(QStringLiteral("AutomaticMinimum"), &TChartAxis::AutomaticMinimum, &TChartAxis::SetAutomaticMinimum)
          .Boolean(QStringLiteral("AutomaticMaximum"), &TChartAxis::AutomaticMaximum, &TChartAxis::SetAutomaticMaximum)
          .Float(QStringLiteral("Minimum"), &TChartAxis::Minimum, &TChartAxis::SetMinimum)
          .Float(QStringLiteral("Maximum"), &TChartAxis::Maximum, &TChartAxis::SetMaximum)
          .Float(QStringLiteral("Increment"), &TChartAxis::Increment, &TChartAxis::SetIncrement)
          .Boolean(QStringLiteral("Visible"), &TChartAxis::Visible, &TChartAxis::SetVisible)
          .Boolean(QStringLiteral("Inverted"), &TChartAxis::Inverted, &TChartAxis::SetInverted)
          .String(QStringLiteral("DateTimeFormat"), &TChartAxis::DateTimeFormat, &TChartAxis::SetDateTimeFormat)
          .Enumeration(QStringLiteral("LabelStyle"), &TChartAxis::LabelStyle, &TChartAxis::SetLabelStyle)
          .Object<TChartTitle>(QStringLiteral("Title"), &TChartAxis::Title)
          .Object<TAxisGridPen>(QStringLiteral("Grid"), &TChartAxis::Grid)
          .Object<TTicks>(QStringLiteral("Ticks"), &TChartAxis::Ticks)
          .Script(TScriptMembersOf<TChartAxis>().Method(QStringLiteral("procedure SetMinMax(AMin, AMax: Double)"),
                                                        &TChartAxis::SetMinMax))
          .Build();
  return info;
}

TChartAxis::TChartAxis(TChart* chart, bool horizontal, bool otherSide)
    : FChart(chart),
      FHorizontal(horizontal),
      FOtherSide(otherSide),
      FTitle(new TChartTitle),
      FGrid(new TAxisGridPen),
      FTicks(new TTicks) {
  // A change in a part travels in two steps, from the part to the axis here and from the axis to
  // the chart through the handler below.
  for (TChartPart* part : std::initializer_list<TChartPart*>{FTitle, FGrid, FTicks})
    part->OnChange = [this] { Changed(); };
  OnChange = [this] {
    if (FChart) FChart->Changed();
  };
}

// The axis owns its three parts but not the chart, which it only points to.
TChartAxis::~TChartAxis() {
  delete FTitle;
  delete FGrid;
  delete FTicks;
}

void TChartAxis::SetAutomatic(bool value) {
  FAutomatic = value;
  // Both ends follow the main switch, so a single call frees or fixes the whole range.
  FAutomaticMinimum = FAutomaticMaximum = value;
  Changed();
}
void TChartAxis::SetAutomaticMinimum(bool value) {
  FAutomaticMinimum = value;
  Changed();
}
void TChartAxis::SetAutomaticMaximum(bool value) {
  FAutomaticMaximum = value;
  Changed();
}
// The value lasts only while the lower end is fixed; on an automatic end the next AdjustMaxMin
// replaces it.
void TChartAxis::SetMinimum(double value) {
  FMinimum = value;
  Changed();
}
void TChartAxis::SetMaximum(double value) {
  FMaximum = value;
  Changed();
}

// The ends may come in either order: 10 and 2 give the range 2 to 10. All three flags are cleared
// so that AdjustMaxMin leaves both ends alone, and writing the fields directly reports one change
// instead of several.
void TChartAxis::SetMinMax(double minimum, double maximum) {
  FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
  FMinimum = std::min(minimum, maximum);
  FMaximum = std::max(minimum, maximum);
  Changed();
}

void TChartAxis::SetIncrement(double value) {
  // A negative distance becomes 0, which leaves the choice to the axis.
  FIncrement = std::max(0.0, value);
  Changed();
}
void TChartAxis::SetVisible(bool value) {
  FVisible = value;
  Changed();
}
void TChartAxis::SetInverted(bool value) {
  FInverted = value;
  Changed();
}
void TChartAxis::SetDateTimeFormat(const QString& value) {
  FDateTimeFormat = value;
  Changed();
}
void TChartAxis::SetLabelStyle(TAxisLabelStyle value) {
  FLabelStyle = value;
  Changed();
}

bool TChartAxis::InUse() const {
  if (!FChart) return false;
  for (const TChartSeries* s : FChart->SeriesList())
    if (OnAxis(*s, *this)) return true;
  return false;
}

bool TChartAxis::IsDateTime() const {
  if (!FChart) return false;
  // The list order decides: once a series on the axis is found its answer is final, even if it has
  // no points or a later series differs.
  for (const TChartSeries* s : FChart->SeriesList())
    if (OnAxis(*s, *this)) return (FHorizontal ? s->XValues() : s->YValues())->DateTime();
  return false;
}

void TChartAxis::AdjustMaxMin() {
  if (!FChart) return;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const TChartSeries* s : FChart->SeriesList())
    if (OnAxis(*s, *this)) Extend(*s, FHorizontal, lo, hi);
  if (lo > hi) lo = hi = 0;  // nothing to show
  // A range without width is opened by 1 to each side: a lone point at 5 gives 4 to 6, and an axis
  // with no values gives -1 to 1.
  if (lo == hi) {
    lo -= 1;
    hi += 1;
  }
  // Only the automatic ends move; the change redraws nothing by itself.
  if (FAutomatic || FAutomaticMinimum) FMinimum = lo;
  if (FAutomatic || FAutomaticMaximum) FMaximum = hi;
  if (FMinimum > FMaximum) std::swap(FMinimum, FMaximum);
}

// ---- TChartAxes -------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TChartAxes)
const TClassInfo& TChartAxes::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TChartAxes>(QStringLiteral("TChartAxes"), &TChartPart::StaticClassInfo())
          .Object<TChartAxis>(QStringLiteral("Bottom"), &TChartAxes::Bottom)
          .Object<TChartAxis>(QStringLiteral("Left"), &TChartAxes::Left)
          .Object<TChartAxis>(QStringLiteral("Top"), &TChartAxes::Top)
          .Object<TChartAxis>(QStringLiteral("Right"), &TChartAxes::Right)
          .Script(TScriptMembersOf<TChartAxes>().Property(QStringLiteral("Count"), QStringLiteral("Integer"),
                                                          &TChartAxes::Count, nullptr))
          .Build();
  return info;
}

// These getters ask the chart on each call and keep no axis pointers of their own. They do not
// test FChart, so the object needs a living chart.
TChartAxis* TChartAxes::Bottom() const { return FChart->BottomAxis(); }
TChartAxis* TChartAxes::Left() const { return FChart->LeftAxis(); }
TChartAxis* TChartAxes::Top() const { return FChart->TopAxis(); }
TChartAxis* TChartAxes::Right() const { return FChart->RightAxis(); }
