// The charts pack: the chart control, its series kinds, axes, value lists, pens, pointers,
// titles and legend, the enumerations their properties take, and the default colour constant.
// Members come with each class's type information; the runtime's interface adds the rest.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/chart/Chart.h"

namespace kelvat::packs {

// Makes the chart types known to the script host in three steps: enumerations, one colour
// constant, then the classes as pairs of name and ancestor. It binds no member by hand and keeps
// no state; all that it learns goes straight into host. The ancestors that the class table does
// not list itself, TPersistent, TComponent and TWinControl, are registered by the classes and
// controls packs.
void RegisterChartsPack(pascal::THostInterface& host) {
  // Name and member list are both read from the C++ type information, so a member added to one of
  // these enumerations reaches scripts without a change here. A new enumeration has to be added to
  // this list.
  for (const TEnumTypeInfo* e :
       {&EnumTypeOf<TVertAxis>(), &EnumTypeOf<THorizAxis>(), &EnumTypeOf<TSeriesPointerStyle>(),
        &EnumTypeOf<TChartShapeStyle>(), &EnumTypeOf<TAxisLabelStyle>()})
    host.AddEnum(e->Name, e->MembersText());
  // The cast gives the variant an int, in keeping with the Integer type the constant is declared
  // with.
  host.AddConst(QStringLiteral("clTeeColor"), QStringLiteral("Integer"), TVariant(int(clTeeColor)));

  // Order matters to whoever adds a row: each ancestor from this table stands above the classes
  // that name it. TAxisGridPen, for example, follows TDottedGrayPen, which follows TChartPen, so
  // the chain up to TPersistent is already there when the row is reached. TGanttSeries likewise
  // comes after TPointSeries and TCustomSeries.
  for (auto [name, ancestor] :
       std::initializer_list<std::pair<const char*, const char*>>{{"TChartPen", "TPersistent"},
                                                                  {"TChartHiddenPen", "TChartPen"},
                                                                  {"TDottedGrayPen", "TChartPen"},
                                                                  {"TAxisGridPen", "TDottedGrayPen"},
                                                                  {"TTicks", "TChartPen"},
                                                                  {"TChartValueList", "TPersistent"},
                                                                  {"TSeriesPointer", "TPersistent"},
                                                                  {"TChartTitle", "TPersistent"},
                                                                  {"TChartLegend", "TPersistent"},
                                                                  {"TChartAxis", "TPersistent"},
                                                                  {"TChartAxes", "TPersistent"},
                                                                  {"TCustomTeePanel", "TWinControl"},
                                                                  {"TChart", "TCustomTeePanel"},
                                                                  {"TChartSeries", "TComponent"},
                                                                  {"TCustomSeries", "TChartSeries"},
                                                                  {"TLineSeries", "TCustomSeries"},
                                                                  {"THorizLineSeries", "TLineSeries"},
                                                                  {"TFastLineSeries", "TChartSeries"},
                                                                  {"TPointSeries", "TCustomSeries"},
                                                                  {"TAreaSeries", "TCustomSeries"},
                                                                  {"THorizAreaSeries", "TAreaSeries"},
                                                                  {"TBarSeries", "TChartSeries"},
                                                                  {"THorizBarSeries", "TBarSeries"},
                                                                  {"TPieSeries", "TChartSeries"},
                                                                  {"TGanttSeries", "TPointSeries"},
                                                                  {"TBubbleSeries", "TPointSeries"},
                                                                  {"TArrowSeries", "TPointSeries"},
                                                                  {"TChartShape", "TChartSeries"}})
    AddComponentClass(host, QString::fromLatin1(name), QString::fromLatin1(ancestor));
}

}  // namespace kelvat::packs
