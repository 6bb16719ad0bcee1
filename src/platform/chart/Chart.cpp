// TChart: its series list, its view, and its outputs (files, clipboard, printer, preview).
#include "platform/chart/Chart.h"

#include "platform/chart/ChartRender.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/ScriptMembers.h"
#include "platform/vcl/UserInterface.h"
#include "platform/vcl/WidgetBridge.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

// Holds the chart control together: it owns the axes, title and legend, lists the series, and
// redraws or exports them. Changes to the series list, colour, title or legend go through Changed,
// which posts one Sync to rebuild the Qt chart from the current state. The outputs do not use the
// on-screen view: files and clipboard get a freshly rendered image or SVG, while printing and
// preview share PaintOnPage.
KELVAT_REGISTER_CLASS(TCustomTeePanel)
const TClassInfo& TCustomTeePanel::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TCustomTeePanel>(QStringLiteral("TCustomTeePanel"), &TWinControl::StaticClassInfo()).Build();
  return info;
}

KELVAT_REGISTER_CLASS(TChart)
const TClassInfo& TChart::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TChart>(QStringLiteral("TChart"), &TCustomTeePanel::StaticClassInfo())
          .Creatable()
          .Object<TChartAxis>(QStringLiteral("BottomAxis"), &TChart::BottomAxis)
          .Object<TChartAxis>(QStringLiteral("LeftAxis"), &TChart::LeftAxis)
          .Object<TChartAxis>(QStringLiteral("TopAxis"), &TChart::TopAxis)
          .Object<TChartAxis>(QStringLiteral("RightAxis"), &TChart::RightAxis)
          .Object<TChartTitle>(QStringLiteral("Title"), &TChart::Title)
          .Object<TChartLegend>(QStringLiteral("Legend"), &TChart::Legend)
          .Boolean(QStringLiteral("View3D"), &TChart::View3D, &TChart::SetView3D)
          .Script(TScriptMembersOf<TChart>()
                      .Method(QStringLiteral("function SeriesCount: Integer"), &TChart::SeriesCount)
                      .Method(QStringLiteral("procedure RemoveSeries(ASeries: TChartSeries)"), &TChart::RemoveSeries)
                      .Method(QStringLiteral("procedure RemoveAllSeries"), &TChart::RemoveAllSeries)
                      .Method(QStringLiteral("procedure Refresh"), &TChart::Refresh))
          .Build();
  return info;
}

TChart::TChart(TComponent* AOwner)
    : TCustomTeePanel(AOwner),
      FBottomAxis(new TChartAxis(this, true, false)),
      FLeftAxis(new TChartAxis(this, false, false)),
      FTopAxis(new TChartAxis(this, true, true)),
      FRightAxis(new TChartAxis(this, false, true)),
      FAxes(new TChartAxes(this)),
      FTitle(new TChartTitle),
      FLegend(new TChartLegend) {
  // These callbacks capture the chart, which owns both parts and deletes them in its destructor.
  FTitle->OnChange = [this] { Changed(); };
  FLegend->OnChange = [this] { Changed(); };
  SetColor(clBtnFace);
  SetBounds(0, 0, 400, 250);
}

TChart::~TChart() {
  // The widget goes first, while the parts are still alive; a Sync posted with it as context is
  // dropped along with it.
  DestroyWidget();
  // The series outlive the chart when another component owns them.
  for (TChartSeries* s : FSeries) s->FParentChart = nullptr;
  FSeries.clear();
  for (TChartPart* part :
       std::initializer_list<TChartPart*>{FBottomAxis, FLeftAxis, FTopAxis, FRightAxis, FAxes, FTitle, FLegend})
    delete part;
}

TChartSeries* TChart::Series(int index) const {
  // The check turns a bad index into a list error instead of an invalid access to FSeries.
  if (index < 0 || index >= SeriesCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FSeries[index];
}

TChartSeries* TChart::AddSeries(TChartSeries* series) {
  // The list is not touched here: the series is given its parent, and SeriesJoined does the
  // appending. A null series is passed back unchanged.
  if (series) series->SetParentChart(this);
  return series;
}

void TChart::RemoveSeries(TChartSeries* series) {
  // A series of another chart is ignored, so it keeps its place there.
  if (series && series->ParentChart() == this) series->SetParentChart(nullptr);
}

// Detaching a series must take it out of FSeries through SeriesLeft, or this loop would not end.
// Working from the last one avoids iterating over a list that shrinks meanwhile.
void TChart::RemoveAllSeries() {
  while (!FSeries.isEmpty()) FSeries.last()->SetParentChart(nullptr);
}

void TChart::SeriesJoined(TChartSeries* series) {
  FSeries.append(series);
  // A series without a colour of its own takes the first palette colour no other series has.
  if (series->FSeriesColor == clTeeColor) {
    for (int i = 0;; ++i) {
      const TColor color = ChartPaletteColor(i);
      bool used = false;
      // The new series is already in the list, so it is left out of the comparison. If the others
      // use palette colours 0 and 1, it gets colour 2.
      for (const TChartSeries* other : FSeries) used |= other != series && other->SeriesColor() == color;
      // The bound ends the search when the palette has no free colour: at i = 65 the colour is
      // taken even if another series uses it.
      if (!used || i > 64) {
        series->FSeriesColor = color;
        break;
      }
    }
  }
  Changed();
}

void TChart::SeriesLeft(TChartSeries* series) {
  FSeries.removeOne(series);
  Changed();
}

void TChart::Changed() {
  // Without a widget there is nothing to update, as InitWidget syncs once it exists. With a Sync
  // already posted, further changes join it, so setting three properties in one handler rebuilds
  // the chart once.
  if (!HandleAllocated() || FSyncPosted) return;
  FSyncPosted = true;
  // The zero delay runs Sync from the event loop, after the current code has finished its changes.
  // The widget as context cancels the call if it is destroyed first.
  QTimer::singleShot(0, Handle(), [this] { CallSafely(this, [this] { Sync(); }); });
}

void TChart::Sync() {
  // Cleared before building, so that a change reported during the build can post another Sync.
  FSyncPosted = false;
  if (auto* view = qobject_cast<QChartView*>(Handle())) BuildChart(*this, *view->chart(), QSizeF(Width(), Height()));
}

// Rebuilds at once instead of waiting for the event loop.
void TChart::Refresh() { Sync(); }

QWidget* TChart::CreateWidget(QWidget* parentWidget) {
  auto* chart = new QChart;
  // Each Sync rebuilds the chart, and animations would play again on every change.
  chart->setAnimationOptions(QChart::NoAnimation);
  // The view takes ownership of the chart, so destroying the widget frees both.
  auto* view = new QChartView(chart, parentWidget);
  view->setRenderHint(QPainter::Antialiasing);
  view->setFrameShape(QFrame::NoFrame);
  return view;
}

// Fills the new view with everything set before it existed. It also resets FSyncPosted, which
// stays set when a posted Sync died with an earlier widget.
void TChart::InitWidget() { Sync(); }

void TChart::ColorChanged() {
  TCustomTeePanel::ColorChanged();
  Changed();
}

// ---- outputs ----------------------------------------------------------------------------------

namespace {

void WriteWhole(const QString& fileName, const QByteArray& data) {
  const QString path = StoredPathToNative(fileName, QString());
  // The message names the file as the caller gave it, not the converted path.
  if (!ReplaceFileContents(path, data)) throw EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The chart on the printer's page: as wide as the page, its proportions kept.
void PaintOnPage(TChart& chart, QPrinter& printer) {
  QPainter painter(&printer);
  // The painter's origin is already the corner of the printable area, so the rectangle is moved to
  // 0,0. One at (100, 100) sized 4700 by 6800 becomes (0, 0) with the same size; without this the
  // margins would count twice.
  const QRectF page = printer.pageLayout()
                          .paintRectPixels(printer.resolution())
                          .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
  PaintChart(chart, painter, page, true);
}

}  // namespace

void TChart::SaveToBitmapFile(const QString& fileName) { WriteWhole(fileName, Encoded(ChartImage(*this), "BMP")); }

void TChart::SaveToMetaFile(const QString& fileName) { WriteWhole(fileName, ChartSvg(*this)); }

// Writes the same SVG content as SaveToMetaFile, whatever extension the name has.
void TChart::SaveToMetaFileEnh(const QString& fileName) { WriteWhole(fileName, ChartSvg(*this)); }

void TChart::CopyToClipboardBitmap() {
  UI().SetClipboardData(QStringLiteral("image/png"), Encoded(ChartImage(*this), "PNG"));
}

// The argument has no effect: the clipboard gets SVG either way.
void TChart::CopyToClipboardMetafile(bool) { UI().SetClipboardData(QStringLiteral("image/svg+xml"), ChartSvg(*this)); }

bool TChart::Print() {
  TPrintDialogOptions options;
  // Only a preset for the dialog; the orientation used below is read back from the options after
  // it closes.
  options.Landscape = true;
  // A false answer from the dialog ends here, before a printer is set up.
  if (!UI().PrintDialog(options)) return false;
  QPrinter printer(QPrinter::HighResolution);
  if (!options.PrinterName.isEmpty()) printer.setPrinterName(options.PrinterName);
  // An output file name switches from the printer to writing a PDF at that path.
  if (!options.OutputFileName.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(StoredPathToNative(options.OutputFileName, QString()));
  }
  // A copy count of 0 or less becomes 1.
  printer.setCopyCount(std::max(1, options.Copies));
  printer.setPageOrientation(options.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setDocName(Title()->Text()->Text().trimmed());
  PaintOnPage(*this, printer);
  return true;
}

void TChart::Preview() { ChartPreview(Owner(), this); }

void ChartPreview(TComponent* owner, TCustomTeePanel* panel) {
  auto* chart = dynamic_cast<TChart*>(panel);
  if (!chart) return;
  // The owner's window parents the dialog, so it stays over the owner's form.
  QWidget* parent = nullptr;
  // Climbs the owner chain to the nearest control that has a widget. If none has one, parent stays
  // null and the dialog opens without a parent.
  for (TComponent* c = owner; c && !parent; c = c->Owner())
    if (auto* control = dynamic_cast<TControl*>(c); control && control->HandleAllocated()) parent = WidgetOf(control);
  // Declared before the dialog, which keeps a pointer to it, so it is destroyed after the dialog.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("ChartPreview"));
  dialog.setWindowModality(Qt::ApplicationModal);
  // The dialog asks for the pages through this signal, possibly several times, for instance after
  // an orientation change. Each time the chart is painted anew onto the printer it passes in.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                   [chart](QPrinter* target) { CallSafely(chart, [&] { PaintOnPage(*chart, *target); }); });
  dialog.exec();
}
