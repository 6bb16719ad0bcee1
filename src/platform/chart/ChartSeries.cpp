// The series: their points, their type information and their place in a chart's list.
#include "platform/chart/ChartSeries.h"

#include "platform/chart/Chart.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScriptMembers.h"

#include <algorithm>

namespace {

// A series' own value lists carry the series' change to its chart.
void Watch(TChartPart* part, TChartSeries* series, void (*notify)(TChartSeries*)) {
  // The handler keeps a plain pointer to the series, so a part must not outlive it. This holds
  // because the series' destructors delete the parts they watch.
  part->OnChange = [series, notify] { notify(series); };
}

}  // namespace

TColor ChartPaletteColor(int index) {
  static const TColor palette[] = {clRed,    clGreen, clYellow, clBlue,   clGray,   clFuchsia, clTeal, clNavy,
                                   clMaroon, clLime,  clOlive,  clPurple, clSilver, clAqua,    clBlack};
  const int n = int(std::size(palette));
  // The double remainder also brings negative indexes into range. With 15 colours, index 16 gives
  // 1, clGreen, and index -1 gives (-1 + 15) % 15 = 14, clBlack.
  return palette[((index % n) + n) % n];
}

// ---- TChartSeries -----------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TChartSeries)
const TClassInfo& TChartSeries::StaticClassInfo() {
  using S = TChartSeries;
  // Built on the first call and shared afterwards. Active and Visible are two names for the same
  // accessors, so setting one changes the other. XValues and YValues have no setter: the lists
  // belong to the series and can be changed but not replaced. Creatable is left to the concrete
  // kinds further down.
  static const TClassInfo info =
      TClassBuilder<S>(QStringLiteral("TChartSeries"), &TComponent::StaticClassInfo())
          .Object<TChart>(QStringLiteral("ParentChart"), &S::ParentChart, &S::SetParentChart)
          .String(QStringLiteral("Title"), &S::Title, &S::SetTitle)
          .IdentInteger(QStringLiteral("SeriesColor"), QStringLiteral("TColor"), &S::SeriesColor, &S::SetSeriesColor,
                        &ColorToString, &StringToColor)
          .Boolean(QStringLiteral("Active"), &S::Active, &S::SetActive)
          .Boolean(QStringLiteral("Visible"), &S::Active, &S::SetActive)
          .Boolean(QStringLiteral("ShowInLegend"), &S::ShowInLegend, &S::SetShowInLegend)
          .Boolean(QStringLiteral("ColorEachPoint"), &S::ColorEachPoint, &S::SetColorEachPoint)
          .Enumeration(QStringLiteral("VertAxis"), &S::VertAxis, &S::SetVertAxis)
          .Enumeration(QStringLiteral("HorizAxis"), &S::HorizAxis, &S::SetHorizAxis)
          .Object<TChartValueList>(QStringLiteral("XValues"), &S::XValues)
          .Object<TChartValueList>(QStringLiteral("YValues"), &S::YValues)
          .Script(TScriptMembersOf<S>()
                      .Method(QStringLiteral("function Add(const AValue: Double; const ALabel: string = ''; "
                                             "AColor: TColor = 536870912): Integer"),
                              &S::Add)
                      .Method(QStringLiteral("function Count: Integer"), &S::Count)
                      .Method(QStringLiteral("procedure Clear"), &S::Clear)
                      .Method(QStringLiteral("procedure Delete(ValueIndex: Integer)"), &S::Delete)
                      .Method(QStringLiteral("function IsNull(ValueIndex: Integer): Boolean"), &S::IsNull)
                      .IndexProperty(QStringLiteral("XValue"), QStringLiteral("Integer"), QStringLiteral("Double"),
                                     &S::XValue, &S::SetXValue)
                      .IndexProperty(QStringLiteral("YValue"), QStringLiteral("Integer"), QStringLiteral("Double"),
                                     &S::YValue, &S::SetYValue)
                      .IndexProperty(QStringLiteral("XLabel"), QStringLiteral("Integer"), QStringLiteral("string"),
                                     &S::XLabel, &S::SetXLabel)
                      .IndexProperty(QStringLiteral("ValueColor"), QStringLiteral("Integer"), QStringLiteral("TColor"),
                                     &S::ValueColor, &S::SetValueColor))
          .Build();
  return info;
}

TChartSeries::TChartSeries(TComponent* AOwner)
    : TComponent(AOwner),
      FXValues(new TChartValueList(QStringLiteral("X"))),
      FYValues(new TChartValueList(QStringLiteral("Y"))) {
  // The order counts: X is at 0, Y at 1, and lists from AddValueList follow from 2, which is where
  // AddPoint starts to hand out its extras. FLists owns all of them.
  FLists = {FXValues, FYValues};
  for (TChartValueList* list : FLists) Watch(list, this, [](TChartSeries* s) { s->Changed(); });
}

TChartSeries::~TChartSeries() {
  // Leaves the chart while the value lists still exist, so the chart never holds a series without
  // its data. The derived parts, such as a pointer or line pen, are already destroyed by now, so
  // SeriesLeft must not reach for them.
  SetParentChart(nullptr);
  for (TChartValueList* list : FLists) delete list;
}

// Moves the series between charts. The old chart is told while it is still the parent, the new one
// after it has become the parent. Setting the same chart again does nothing, and null only
// detaches.
void TChartSeries::SetParentChart(TChart* value) {
  if (value == FParentChart) return;
  if (FParentChart) FParentChart->SeriesLeft(this);
  FParentChart = value;
  if (FParentChart) FParentChart->SeriesJoined(this);
}

// Every change to the series ends here. A series without a chart changes silently, which lets it
// be set up before it joins one.
void TChartSeries::Changed() {
  if (FParentChart) FParentChart->Changed();
}

// Like the setters after it, this reports a change even if the value is the same as before.
void TChartSeries::SetTitle(const QString& value) {
  FTitle = value;
  Changed();
}
void TChartSeries::SetSeriesColor(TColor value) {
  FSeriesColor = value;
  Changed();
}
void TChartSeries::SetActive(bool value) {
  FActive = value;
  Changed();
}
void TChartSeries::SetShowInLegend(bool value) {
  FShowInLegend = value;
  Changed();
}
void TChartSeries::SetColorEachPoint(bool value) {
  FColorEachPoint = value;
  Changed();
}
void TChartSeries::SetVertAxis(TVertAxis value) {
  FVertAxis = value;
  Changed();
}
void TChartSeries::SetHorizAxis(THorizAxis value) {
  FHorizAxis = value;
  Changed();
}

// Gives a derived kind one more value per point. The list stays owned by the series, so the caller
// keeps the pointer but must not delete it. The order of calls fixes the order of the extras in
// AddPoint.
TChartValueList* TChartSeries::AddValueList(const QString& name) {
  auto* list = new TChartValueList(name);
  // Points that already exist get 0, so that all lists stay equally long and one index fits them
  // all. Watching starts only afterwards, so this filling is not reported.
  for (int i = 0; i < Count(); ++i) list->Append(0);
  Watch(list, this, [](TChartSeries* s) { s->Changed(); });
  FLists.push_back(list);
  return list;
}

// All the ways of adding a point end here, because values, labels, colours and null flags are
// parallel lists and must grow together. Returns the index of the new point.
int TChartSeries::AddPoint(double x, double y, const QString& label, TColor color, bool null,
                           std::initializer_list<double> extras) {
  FXValues->Append(x);
  FYValues->Append(y);
  auto extra = extras.begin();
  // Extras go to the lists from index 2 on, in order. Missing ones become 0 and surplus ones are
  // ignored: AddArrow(0, 0, 3, 4) puts 3 in the first extra list and 4 in the second, while AddXY
  // on an arrow series leaves both at 0.
  for (size_t i = 2; i < FLists.size(); ++i) FLists[i]->Append(extra != extras.end() ? *extra++ : 0.0);
  FLabels.append(label);
  FColors.append(color);
  FNulls.append(null);
  Changed();
  return Count() - 1;
}

int TChartSeries::AddXY(double x, double y, const QString& label, TColor color) {
  return AddPoint(x, y, label, color, false);
}

int TChartSeries::AddX(double x, const QString& label, TColor color) {
  // The point's index serves as its Y, taken before the point is added: the third call with 7 on a
  // new series gives x = 7, y = 2. AddY does the same with X.
  return AddPoint(x, Count(), label, color, false);
}

int TChartSeries::AddY(double y, const QString& label, TColor color) {
  return AddPoint(Count(), y, label, color, false);
}

int TChartSeries::Add(double value, const QString& label, TColor color) {
  // The value goes where the series measures: to X for horizontal kinds, to Y for the others, with
  // the index as the category.
  return HorizontalValues() ? AddX(value, label, color) : AddY(value, label, color);
}

// A null point takes up an index like any other, so the points after it keep their places. Its
// value is stored, but the drawing skips it, and a line or area is interrupted there.
int TChartSeries::AddNull(double value) {
  const double index = Count();
  return HorizontalValues() ? AddPoint(value, index, QString(), clTeeColor, true)
                            : AddPoint(index, value, QString(), clTeeColor, true);
}

int TChartSeries::AddNullXY(double x, double y, const QString& label) {
  return AddPoint(x, y, label, clTeeColor, true);
}

void TChartSeries::CheckIndex(int index) const {
  // Throws for negative indexes and for those from Count on, so on an empty series every index
  // fails. The accessors call it before they touch the lists.
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString TChartSeries::XLabel(int index) const {
  CheckIndex(index);
  return FLabels[index];
}

void TChartSeries::SetXLabel(int index, const QString& value) {
  CheckIndex(index);
  FLabels[index] = value;
  Changed();
}

// Returns the stored colour as it is, which may be clTeeColor; PointColor works out the colour to
// draw.
TColor TChartSeries::ValueColor(int index) const {
  CheckIndex(index);
  return FColors[index];
}

void TChartSeries::SetValueColor(int index, TColor value) {
  CheckIndex(index);
  FColors[index] = value;
  Changed();
}

bool TChartSeries::IsNull(int index) const {
  CheckIndex(index);
  return FNulls[index];
}

TColor TChartSeries::PointColor(int index) const {
  // The point's own colour comes first, then the palette if each point is coloured, then the
  // series' colour, and last the first palette colour. With ColorEachPoint set, point 2 without a
  // colour is clYellow even if the series has a colour. ValueColor also checks the index.
  const TColor own = ValueColor(index);
  if (own != clTeeColor) return own;
  if (FColorEachPoint) return ChartPaletteColor(index);
  return FSeriesColor == clTeeColor ? ChartPaletteColor(0) : FSeriesColor;
}

void TChartSeries::Delete(int index) {
  CheckIndex(index);
  // The index must go from every list, or the labels, colours and null flags would slide to other
  // points. Later points move down by one, so indexes kept by callers no longer match.
  for (TChartValueList* list : FLists) list->RemoveAt(index);
  FLabels.removeAt(index);
  FColors.removeAt(index);
  FNulls.removeAt(index);
  Changed();
}

void TChartSeries::Clear() {
  // Only the contents go: the lists themselves stay, so pointers to them, such as a Gantt series'
  // end values, remain valid.
  for (TChartValueList* list : FLists) list->Clear();
  FLabels.clear();
  FColors.clear();
  FNulls.clear();
  Changed();
}

// ---- the kinds --------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TCustomSeries)
const TClassInfo& TCustomSeries::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TCustomSeries>(QStringLiteral("TCustomSeries"), &TChartSeries::StaticClassInfo())
          .Object<TSeriesPointer>(QStringLiteral("Pointer"), &TCustomSeries::Pointer)
          .Object<TChartPen>(QStringLiteral("LinePen"), &TCustomSeries::LinePen)
          .Build();
  return info;
}

TCustomSeries::TCustomSeries(TComponent* AOwner)
    : TChartSeries(AOwner), FPointer(new TSeriesPointer), FLinePen(new TChartPen) {
  // The width is set before the pen is watched, so the default does not count as a change.
  FLinePen->SetWidth(2);
  Watch(FPointer, this, [](TChartSeries* s) { static_cast<TCustomSeries*>(s)->Changed(); });
  Watch(FLinePen, this, [](TChartSeries* s) { static_cast<TCustomSeries*>(s)->Changed(); });
}

TCustomSeries::~TCustomSeries() {
  // The pointer and pen are not in FLists, so the base destructor would not free them.
  delete FPointer;
  delete FLinePen;
}

// For kinds that publish no properties beyond their parent's. Such a kind differs from it only
// through its constructor or what its class declares.
#define KELVAT_SERIES_CLASS(Name, Parent)                                                           \
  KELVAT_REGISTER_CLASS(Name)                                                                       \
  const TClassInfo& Name::StaticClassInfo() {                                                       \
    static const TClassInfo info =                                                                  \
        TClassBuilder<Name>(QStringLiteral(#Name), &Parent::StaticClassInfo()).Creatable().Build(); \
    return info;                                                                                    \
  }

// The order of these lines is free: THorizBarSeries can name TBarSeries, which is defined further
// down, because a class' info is made on its first call and fetches the parent's then.
KELVAT_SERIES_CLASS(TLineSeries, TCustomSeries)
KELVAT_SERIES_CLASS(THorizLineSeries, TLineSeries)
KELVAT_SERIES_CLASS(TFastLineSeries, TChartSeries)
KELVAT_SERIES_CLASS(TAreaSeries, TCustomSeries)
KELVAT_SERIES_CLASS(THorizAreaSeries, TAreaSeries)
KELVAT_SERIES_CLASS(THorizBarSeries, TBarSeries)
KELVAT_SERIES_CLASS(TPieSeries, TChartSeries)

KELVAT_REGISTER_CLASS(TPointSeries)
const TClassInfo& TPointSeries::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TPointSeries>(QStringLiteral("TPointSeries"), &TCustomSeries::StaticClassInfo())
          .Creatable()
          .Build();
  return info;
}

// Turns the pointer on for points and for the kinds derived from them: Gantt, bubble and arrow
// series.
TPointSeries::TPointSeries(TComponent* AOwner) : TCustomSeries(AOwner) { Pointer()->SetVisible(true); }

KELVAT_REGISTER_CLASS(TBarSeries)
const TClassInfo& TBarSeries::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TBarSeries>(QStringLiteral("TBarSeries"), &TChartSeries::StaticClassInfo())
          .Creatable()
          .Integer(QStringLiteral("BarWidthPercent"), &TBarSeries::BarWidthPercent, &TBarSeries::SetBarWidthPercent)
          .Build();
  return info;
}

void TBarSeries::SetBarWidthPercent(int value) {
  // The range keeps the bars of a group within the gap between two categories: 0 becomes 1 and 250
  // becomes 100, at which neighbouring groups just touch.
  FBarWidthPercent = std::clamp(value, 1, 100);
  Changed();
}

// Without this, slices that have no colour of their own would all be drawn in the same one.
TPieSeries::TPieSeries(TComponent* AOwner) : TChartSeries(AOwner) { SetColorEachPoint(true); }

KELVAT_REGISTER_CLASS(TGanttSeries)
const TClassInfo& TGanttSeries::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TGanttSeries>(QStringLiteral("TGanttSeries"), &TPointSeries::StaticClassInfo())
          .Creatable()
          .Object<TChartValueList>(QStringLiteral("StartValues"), &TGanttSeries::StartValues)
          .Object<TChartValueList>(QStringLiteral("EndValues"), &TGanttSeries::EndValues)
          .Build();
  return info;
}

// The start is the point's X and the row its Y, so only the end needs a list. AddValueList can be
// called here because the base series is fully constructed before the members.
TGanttSeries::TGanttSeries(TComponent* AOwner) : TPointSeries(AOwner), FEndValues(AddValueList(QStringLiteral("End"))) {
  // The drawing makes the bar 2 * 6 + 1 = 13 pixels thick.
  Pointer()->SetSize(6);
  SetColorEachPoint(true);
}

int TGanttSeries::AddGantt(double start, double end, double y, const QString& label) {
  return AddPoint(start, y, label, clTeeColor, false, {end});
}

KELVAT_REGISTER_CLASS(TBubbleSeries)
const TClassInfo& TBubbleSeries::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TBubbleSeries>(QStringLiteral("TBubbleSeries"), &TPointSeries::StaticClassInfo())
          .Creatable()
          .Object<TChartValueList>(QStringLiteral("RadiusValues"), &TBubbleSeries::RadiusValues)
          .Script(TScriptMembersOf<TBubbleSeries>().Method(
              QStringLiteral("function AddBubble(const AX, AY, ARadius: Double; const AXLabel: string = ''; "
                             "AColor: TColor = 536870912): Integer"),
              &TBubbleSeries::AddBubble))
          .Build();
  return info;
}

// The radius is the only extra, so a point added without one, for instance by AddXY, has radius 0
// and is drawn at the smallest size, 1 pixel.
TBubbleSeries::TBubbleSeries(TComponent* AOwner)
    : TPointSeries(AOwner), FRadiusValues(AddValueList(QStringLiteral("Radius"))) {
  Pointer()->SetStyle(psCircle);
  SetColorEachPoint(true);
}

int TBubbleSeries::AddBubble(double x, double y, double radius, const QString& label, TColor color) {
  return AddPoint(x, y, label, color, false, {radius});
}

KELVAT_REGISTER_CLASS(TArrowSeries)
const TClassInfo& TArrowSeries::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TArrowSeries>(QStringLiteral("TArrowSeries"), &TPointSeries::StaticClassInfo())
          .Creatable()
          .Object<TChartValueList>(QStringLiteral("StartXValues"), &TArrowSeries::StartXValues)
          .Object<TChartValueList>(QStringLiteral("StartYValues"), &TArrowSeries::StartYValues)
          .Object<TChartValueList>(QStringLiteral("EndXValues"), &TArrowSeries::EndXValues)
          .Object<TChartValueList>(QStringLiteral("EndYValues"), &TArrowSeries::EndYValues)
          .Script(TScriptMembersOf<TArrowSeries>().Method(
              QStringLiteral("function AddArrow(const X0, Y0, X1, Y1: Double; const ALabel: string = ''; "
                             "AColor: TColor = 536870912): Integer"),
              &TArrowSeries::AddArrow))
          .Build();
  return info;
}

TArrowSeries::TArrowSeries(TComponent* AOwner)
    : TPointSeries(AOwner),
      FEndXValues(AddValueList(QStringLiteral("EndX"))),
      FEndYValues(AddValueList(QStringLiteral("EndY"))) {}

int TArrowSeries::AddArrow(double x0, double y0, double x1, double y1, const QString& label, TColor color) {
  // The tail is the point itself, so labels, colours and indexes work as for any other point; the
  // tip travels in the two extra lists.
  return AddPoint(x0, y0, label, color, false, {x1, y1});
}

KELVAT_REGISTER_CLASS(TChartShape)
const TClassInfo& TChartShape::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TChartShape>(QStringLiteral("TChartShape"), &TChartSeries::StaticClassInfo())
          .Creatable()
          .Enumeration(QStringLiteral("Style"), &TChartShape::Style, &TChartShape::SetStyle)
          .Float(QStringLiteral("X0"), &TChartShape::X0, &TChartShape::SetX0)
          .Float(QStringLiteral("Y0"), &TChartShape::Y0, &TChartShape::SetY0)
          .Float(QStringLiteral("X1"), &TChartShape::X1, &TChartShape::SetX1)
          .Float(QStringLiteral("Y1"), &TChartShape::Y1, &TChartShape::SetY1)
          .Build();
  return info;
}

TChartShape::TChartShape(TComponent* AOwner) : TChartSeries(AOwner) {
  // The two points are the least the drawing accepts, so a new shape is visible at once, spanning
  // 0 to 1 in both directions.
  AddXY(0, 0);
  AddXY(1, 1);
}

void TChartShape::SetStyle(TChartShapeStyle value) {
  FStyle = value;
  Changed();
}
