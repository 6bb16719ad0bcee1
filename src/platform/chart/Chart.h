// TChart: the chart control. It keeps its series, axes, title and legend as the model and draws
// them on a Qt Charts view; a run of changes redraws once, when the event loop next turns (or at
// once through Refresh). The same drawing goes to a bitmap file, a vector file, the clipboard,
// the printer and the print preview.
#pragma once

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Controls.h"

#include <QList>

// The panel class the chart derives from; ChartPreview takes any of its kind.
class TCustomTeePanel : public TWinControl {
  KELVAT_CLASS(TCustomTeePanel)
public:
  explicit TCustomTeePanel(TComponent* AOwner) : TWinControl(AOwner) {}
};

class TChart : public TCustomTeePanel {
  KELVAT_CLASS(TChart)
public:
  explicit TChart(TComponent* AOwner);
  ~TChart() override;

  int SeriesCount() const { return int(FSeries.size()); }
  // Raises EListError "List index out of bounds (N)" outside 0..SeriesCount-1.
  TChartSeries* Series(int index) const;
  const QList<TChartSeries*>& SeriesList() const { return FSeries; }
  // Makes the chart the series' parent chart; returns the series.
  TChartSeries* AddSeries(TChartSeries* series);
  void RemoveSeries(TChartSeries* series);
  void RemoveAllSeries();

  TChartAxis* BottomAxis() const { return FBottomAxis; }
  TChartAxis* LeftAxis() const { return FLeftAxis; }
  TChartAxis* TopAxis() const { return FTopAxis; }
  TChartAxis* RightAxis() const { return FRightAxis; }
  TChartAxes* Axes() const { return FAxes; }
  TChartTitle* Title() const { return FTitle; }
  TChartLegend* Legend() const { return FLegend; }
  bool View3D() const { return FView3D; }
  void SetView3D(bool value) { FView3D = value; }

  // Draws at once what changed.
  void Refresh();
  // The chart at its size: a Windows bitmap file, whatever the name's extension.
  void SaveToBitmapFile(const QString& fileName);
  // No metafiles on this platform: both write the chart as an SVG drawing under the name given.
  void SaveToMetaFile(const QString& fileName);
  void SaveToMetaFileEnh(const QString& fileName);
  void CopyToClipboardBitmap();
  // The SVG drawing, offered as a picture; Enhanced changes nothing here.
  void CopyToClipboardMetafile(bool enhanced);
  // Asks for the printer through the user-interaction service, then prints the chart on one
  // page at the page's width. False when the user cancels.
  bool Print();
  // The print preview, modal, owned by the chart's owner.
  void Preview();

  // The series and axes tell the chart they changed.
  void Changed();

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void ColorChanged() override;

private:
  friend class TChartSeries;
  void SeriesJoined(TChartSeries* series);
  void SeriesLeft(TChartSeries* series);
  void Sync();
  QList<TChartSeries*> FSeries;
  TChartAxis* FBottomAxis;
  TChartAxis* FLeftAxis;
  TChartAxis* FTopAxis;
  TChartAxis* FRightAxis;
  TChartAxes* FAxes;
  TChartTitle* FTitle;
  TChartLegend* FLegend;
  bool FView3D = true;
  int FNextPaletteColor = 0;
  bool FSyncPosted = false;
};

// The modal print preview of a chart, owned by owner (its form's window parents the dialog).
void ChartPreview(TComponent* owner, TCustomTeePanel* panel);
