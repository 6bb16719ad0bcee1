// The script interface's chart members: the chart's outputs, series and axes, the point methods
// of every series, the Gantt bars, the series kinds the interface makes, and ChartPreview.
#pragma once

namespace kelvat {

class TScriptDispatcher;

void AddChartHandlers(TScriptDispatcher& d);

}  // namespace kelvat
