// The chart rows of the dispatcher. Plain forwards are bound from their members; AddX and AddY,
// which drop the colour they are given, and the constructors are written out. The properties the
// interface names that the classes publish (a series' Title and value lists, a pointer's Size, a
// pen's Color ...) need no row here: the dispatcher reads and writes them through the type
// information.
#include "script/handlers/ChartHandlers.h"

#include "platform/chart/Chart.h"
#include "script/handlers/BoundCalls.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

template <class T>
void AddCreateAndFree(TScriptDispatcher& d, const QString& cls) {
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs& a) {
    return TVariant(static_cast<TObject*>(new T(ObjectArg<TComponent>(a.value(0)))));
  });
  d.AddMethod(cls, QStringLiteral("Free"), [](TObject* self, TArgs&) {
    TComponent::Free(&Self<T>(self));
    return TVariant();
  });
}

void AddChart(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TChart");
  d.AddMethod(cls, QStringLiteral("AddSeries"), BoundCall<&TChart::AddSeries>());
  d.AddMethod(cls, QStringLiteral("SaveToBitmapFile"), BoundCall<&TChart::SaveToBitmapFile>());
  d.AddMethod(cls, QStringLiteral("SaveToMetaFile"), BoundCall<&TChart::SaveToMetaFile>());
  d.AddMethod(cls, QStringLiteral("SaveToMetaFileEnh"), BoundCall<&TChart::SaveToMetaFileEnh>());
  d.AddMethod(cls, QStringLiteral("CopyToClipboardBitmap"), BoundCall<&TChart::CopyToClipboardBitmap>());
  d.AddMethod(cls, QStringLiteral("CopyToClipboardMetafile"), BoundCall<&TChart::CopyToClipboardMetafile>());
  d.AddMethod(cls, QStringLiteral("Print"), BoundCall<&TChart::Print>());
  d.AddMethod(cls, QStringLiteral("Preview"), BoundCall<&TChart::Preview>());
  // An index outside the list is the list's error to the script.
  d.AddMethod(cls, QStringLiteral("Series.GET"), BoundCall<&TChart::Series>());
  d.AddProperty(cls, QStringLiteral("Axes"), BoundGet<&TChart::Axes>());
}

void AddSeries(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TChartSeries");
  d.AddMethod(cls, QStringLiteral("AddXY"), BoundCall<&TChartSeries::AddXY>());
  d.AddMethod(cls, QStringLiteral("AddNull"), BoundCall<&TChartSeries::AddNull>());
  d.AddMethod(cls, QStringLiteral("AddNullXY"), BoundCall<&TChartSeries::AddNullXY>());
  // These two take the default colour whatever colour the script passes.
  d.AddMethod(cls, QStringLiteral("AddX"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TChartSeries>(self).AddX(a.value(0).ToDouble(), a.value(1).ToString(), clTeeColor));
  });
  d.AddMethod(cls, QStringLiteral("AddY"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TChartSeries>(self).AddY(a.value(0).ToDouble(), a.value(1).ToString(), clTeeColor));
  });
  d.AddMethod(QStringLiteral("TGanttSeries"), QStringLiteral("AddGantt"), BoundCall<&TGanttSeries::AddGantt>());
  AddCreateAndFree<THorizLineSeries>(d, QStringLiteral("THorizLineSeries"));
  AddCreateAndFree<THorizAreaSeries>(d, QStringLiteral("THorizAreaSeries"));
  AddCreateAndFree<TChartShape>(d, QStringLiteral("TChartShape"));
  AddCreateAndFree<TBubbleSeries>(d, QStringLiteral("TBubbleSeries"));
  AddCreateAndFree<TArrowSeries>(d, QStringLiteral("TArrowSeries"));
}

void AddAxis(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TChartAxis");
  d.AddMethod(cls, QStringLiteral("AdjustMaxMin"), BoundCall<&TChartAxis::AdjustMaxMin>());
  d.AddProperty(cls, QStringLiteral("IsDateTime"), BoundGet<&TChartAxis::IsDateTime>());
}

}  // namespace

void AddChartHandlers(TScriptDispatcher& d) {
  AddChart(d);
  AddSeries(d);
  AddAxis(d);
  d.AddMethod(QString(), QStringLiteral("ChartPreview"), BoundFunction<&ChartPreview>());
}

}  // namespace kelvat
