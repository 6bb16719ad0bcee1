// The chart control: points as the series methods add them, axis ranges from the series, the
// chart's own life beside its series', the Qt Charts drawing read back from the view, and the
// outputs (bitmap pixels, SVG, clipboard, printer, preview).
#include "../vcl/VclTestSupport.h"
#include "ModalProbe.h"

#include "platform/chart/Chart.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/WidgetBridge.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QValueAxis>

namespace {

// Drives the chart control from its model to its drawn output. Each test gets a form with a 600 by
// 400 chart; series are made with the form as owner and join the chart separately, through
// SetParentChart or AddSeries. Values then flow from the series into the axis ranges, and from
// both into a Qt chart that ViewChart hands back for inspection. Later model changes reach that
// chart only when events are processed. The output tests read files from the temporary folder, or
// what Recorder captured.
class Charts : public TVclTest {
protected:
  void SetUp() override {
    TVclTest::SetUp();
    Form = new TForm(nullptr);
    Form->SetName(QStringLiteral("Form1"));
    Form->SetBounds(0, 0, 640, 480);
    Chart = new TChart(Form);
    Chart->SetParent(Form);
    // The bitmap and clipboard tests expect exactly this size in pixels.
    Chart->SetBounds(0, 0, 600, 400);
  }
  TForm* Form = nullptr;
  TChart* Chart = nullptr;
  // Deleted with its contents when the fixture goes, so files written by one test are not seen by
  // the next.
  QTemporaryDir Dir;

  // Shows the form and refreshes the chart at once, so that callers need not wait for the event
  // loop. Returns null if the chart's widget is no QChartView, which callers check before using
  // the result. The chart stays the property of its view.
  QChart* ViewChart() {
    Form->Show();
    Chart->Refresh();
    auto* view = qobject_cast<QChartView*>(WidgetOf(Chart));
    return view ? view->chart() : nullptr;
  }
};

TEST_F(Charts, TheAddMethodsPlaceEachPoint) {
  // Never attached to a chart: points can be added and read without one.
  auto* s = new TLineSeries(Form);
  struct TCase {
    const char* What;
    int Index;
    double X, Y;
    bool Null;
    TColor Color;
  };
  // The initialisers do the adding. Braced lists are evaluated from left to right, so row i adds
  // point i and its Index must equal i. AddY(7) is the second point and gets X = 1; AddX(4) is the
  // third and gets Y = 2. Points added without a colour report clTeeColor.
  const TCase cases[] = {
      {"AddXY", s->AddXY(2.5, 10, QStringLiteral("a"), clRed), 2.5, 10, false, clRed},
      {"AddY takes the index as X", s->AddY(7), 1, 7, false, clTeeColor},
      {"AddX takes the index as Y", s->AddX(4, QStringLiteral("c")), 4, 2, false, clTeeColor},
      {"AddNull keeps its place", s->AddNull(3), 3, 3, true, clTeeColor},
      {"AddNullXY", s->AddNullXY(8, 9, QStringLiteral("e")), 8, 9, true, clTeeColor},
      {"Add fills Y", s->Add(6), 5, 6, false, clTeeColor},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.What);
    EXPECT_EQ(c.Index, i);
    EXPECT_EQ(s->XValue(i), c.X);
    EXPECT_EQ(s->YValue(i), c.Y);
    EXPECT_EQ(s->IsNull(i), c.Null);
    EXPECT_EQ(s->ValueColor(i), c.Color);
  }
  EXPECT_EQ(s->XLabel(0), u"a");
  // A horizontal series fills X where a vertical one fills Y.
  auto* h = new THorizBarSeries(Form);
  h->Add(5);
  h->Add(9);
  // The second value has index 1, so 9 lands in X and the index in Y.
  EXPECT_EQ(h->XValue(1), 9);
  EXPECT_EQ(h->YValue(1), 1);
  // Six points were added, so 6 is one past the end; reading and writing outside the list both
  // raise EListError.
  EXPECT_THROW(s->YValue(6), EListError);
  EXPECT_THROW(s->SetXLabel(-1, QString()), EListError);
}

TEST_F(Charts, AxesRangeOverTheirSeries) {
  auto* bars = new TBarSeries(Form);
  bars->SetParentChart(Chart);
  bars->AddY(4);
  bars->AddY(9);
  auto* right = new TLineSeries(Form);
  right->SetVertAxis(aRightAxis);
  right->SetParentChart(Chart);
  right->AddXY(0, -3);
  right->AddNullXY(1, 100);  // a null point shows nowhere
  right->AddXY(2, 5);
  auto* gantt = new TGanttSeries(Form);
  gantt->SetHorizAxis(aTopAxis);
  gantt->SetVertAxis(aRightAxis);
  gantt->SetParentChart(Chart);
  gantt->AddGantt(10, 30, 1);

  // Bars at 0 and 1 with half a step on either side cover -0.5 to 1.5, and the line, which shares
  // the bottom axis, stretches that to 2. On the right, the line spans -3 to 5 and the Gantt row 1
  // lies within; the null point's 100 would otherwise be the maximum.
  struct TCase {
    const char* Axis;
    TChartAxis* Model;
    double Min, Max;
  };
  const TCase cases[] = {
      {"left: bars reach from zero", Chart->LeftAxis(), 0, 9},
      {"bottom: half a step beside the bars", Chart->BottomAxis(), -0.5, 2},
      {"right: lines and Gantt rows, nulls left out", Chart->RightAxis(), -3, 5},
      {"top: Gantt starts and ends", Chart->TopAxis(), 10, 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Axis);
    // The limits are read only after this recalculation from the current points.
    c.Model->AdjustMaxMin();
    EXPECT_DOUBLE_EQ(c.Model->Minimum(), c.Min);
    EXPECT_DOUBLE_EQ(c.Model->Maximum(), c.Max);
  }
  // A fixed end stays where the script put it; the other follows the values.
  Chart->LeftAxis()->SetAutomatic(false);
  // Comes after the general switch, which governs both ends; this frees the maximum again while
  // the minimum stays fixed.
  Chart->LeftAxis()->SetAutomaticMaximum(true);
  Chart->LeftAxis()->SetMinimum(-10);
  Chart->LeftAxis()->AdjustMaxMin();
  EXPECT_EQ(Chart->LeftAxis()->Minimum(), -10);
  EXPECT_EQ(Chart->LeftAxis()->Maximum(), 9);
  // Dates on an axis follow the value list of the series drawn against it.
  EXPECT_FALSE(Chart->BottomAxis()->IsDateTime());
  // The bars take X from the bottom axis and Y from the left one, so marking their X list as dates
  // affects the bottom axis alone.
  bars->XValues()->SetDateTime(true);
  EXPECT_TRUE(Chart->BottomAxis()->IsDateTime());
  EXPECT_FALSE(Chart->LeftAxis()->IsDateTime());
}

TEST_F(Charts, SeriesAndChartOutliveEachOther) {
  auto* a = new TLineSeries(Form);
  auto* b = new TBarSeries(Form);
  // AddSeries returns the series it was given; SetParentChart on the next line is the other way to
  // join, and the order of joining decides the index.
  EXPECT_EQ(Chart->AddSeries(a), a);
  b->SetParentChart(Chart);
  // Series without a colour take the palette's first free colours.
  EXPECT_EQ(a->SeriesColor(), clRed);
  EXPECT_EQ(b->SeriesColor(), clGreen);
  EXPECT_EQ(Chart->Series(1), b);
  EXPECT_THROW(Chart->Series(2), EListError);
  // Freeing a series removes it from the chart, so b moves from index 1 to 0.
  delete a;
  EXPECT_EQ(Chart->SeriesCount(), 1);
  EXPECT_EQ(Chart->Series(0), b);
  // b is owned by the form, not the chart, so it survives and must lose its reference to the freed
  // chart.
  delete Chart;
  EXPECT_EQ(b->ParentChart(), nullptr);
  b->AddY(1);  // nothing left to tell
}

TEST_F(Charts, TheViewDrawsTheSeriesOnQtCharts) {
  auto* sales = new TBarSeries(Form);
  sales->SetTitle(QStringLiteral("Sales"));
  sales->SetParentChart(Chart);
  sales->AddY(3, QStringLiteral("Jan"));
  sales->AddY(5, QStringLiteral("Feb"));
  auto* trend = new TLineSeries(Form);
  trend->SetName(QStringLiteral("Trend"));
  trend->SetParentChart(Chart);
  trend->AddXY(0, 2);
  // The second point of the line, so it takes X = 1 and leaves a gap between X = 0 and X = 2.
  trend->AddNull(0);
  trend->AddXY(2, 4);
  trend->AddXY(3, 6);
  // Left to itself the axis would end at 6, the highest value of the line, so the 10 read back
  // below proves that the fixed range is used.
  Chart->LeftAxis()->SetMinMax(0, 10);
  Chart->Title()->Text()->Add(QStringLiteral("Year"));

  QChart* qt = ViewChart();
  ASSERT_NE(qt, nullptr);
  EXPECT_EQ(qt->title(), u"Year");
  // The bars are one filled area; the line breaks at its null point into two runs.
  const QList<QAbstractSeries*> all = qt->series();
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[0]->type(), QAbstractSeries::SeriesTypeArea);
  EXPECT_EQ(all[0]->name(), u"Sales");
  // Drawn series follow the order in which the model's series joined: the bars' area first, then
  // the runs of the line from left to right.
  auto* run1 = qobject_cast<QLineSeries*>(all[1]);
  auto* run2 = qobject_cast<QLineSeries*>(all[2]);
  ASSERT_TRUE(run1 && run2);
  EXPECT_EQ(run1->name(), u"Trend");  // no title: the name
  EXPECT_EQ(run1->points(), (QList<QPointF>{{0, 2}}));
  EXPECT_EQ(run2->points(), (QList<QPointF>{{2, 4}, {3, 6}}));
  EXPECT_EQ(static_cast<QAreaSeries*>(all[0])->color(), QColor(Qt::red));
  // The labels stand on the bottom axis at their points; the left axis keeps its fixed range.
  auto bottom = qt->axes(Qt::Horizontal);
  auto left = qt->axes(Qt::Vertical);
  ASSERT_EQ(bottom.size(), 1);
  ASSERT_EQ(left.size(), 1);
  // Labelled points turn this into a category axis; the left axis, without labels, stays a value
  // axis.
  auto* labels = qobject_cast<QCategoryAxis*>(bottom[0]);
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->categoriesLabels(), (QStringList{QStringLiteral("Jan"), QStringLiteral("Feb")}));
  // Half a step before the bar at 0 gives -0.5, and the line's last point gives 3.
  EXPECT_DOUBLE_EQ(labels->min(), -0.5);
  EXPECT_DOUBLE_EQ(labels->max(), 3);
  auto* values = qobject_cast<QValueAxis*>(left[0]);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->min(), 0);
  EXPECT_EQ(values->max(), 10);

  // A change reaches the view when the event loop next turns, all at once.
  trend->AddXY(4, 8);
  trend->SetActive(false);
  // Still the old drawing, one area and two runs: the changes are only pending. Once events are
  // processed, both runs of the inactive line are gone and the area remains.
  EXPECT_EQ(qt->series().size(), 3);
  QCoreApplication::processEvents();
  EXPECT_EQ(qt->series().size(), 1);
}

TEST_F(Charts, GanttBarsRunFromStartToEndInTheirRows) {
  auto* plan = new TGanttSeries(Form);
  plan->SetParentChart(Chart);
  plan->AddGantt(1, 4, 0, QStringLiteral("Design"));
  plan->AddGantt(3, 9, 1, QStringLiteral("Build"));
  // A null bar is stored but not drawn, so three points give two drawn series.
  plan->AddNullXY(5, 2);
  QChart* qt = ViewChart();
  ASSERT_NE(qt, nullptr);
  // One thick segment a bar, each in its own colour; the rows' labels on the vertical axis.
  ASSERT_EQ(qt->series().size(), 2);
  auto* build = qobject_cast<QLineSeries*>(qt->series()[1]);
  ASSERT_NE(build, nullptr);
  // The segment runs along X from start 3 to end 9, with the row number 1 as Y at both ends.
  EXPECT_EQ(build->points(), (QList<QPointF>{{3, 1}, {9, 1}}));
  EXPECT_EQ(build->pen().width(), 13);
  EXPECT_EQ(build->pen().color(), QColor(0, 128, 0));  // the palette's second colour
  auto* rows = qobject_cast<QCategoryAxis*>(qt->axes(Qt::Vertical).value(0));
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->categoriesLabels(), (QStringList{QStringLiteral("Design"), QStringLiteral("Build")}));
  // The labels name rows, so the horizontal axis keeps its numbers.
  EXPECT_NE(qobject_cast<QValueAxis*>(qt->axes(Qt::Horizontal).value(0)), nullptr);
}

TEST_F(Charts, AnAxisOfDatesLabelsItsStepsInTheAxisFormat) {
  auto* s = new TLineSeries(Form);
  s->SetParentChart(Chart);
  s->XValues()->SetDateTime(true);
  s->AddXY(45658, 1);  // 2025-01-01
  // Dates are counted in days, so this is ten days after the first point, 11 January.
  s->AddXY(45668, 3);
  Chart->BottomAxis()->SetDateTimeFormat(QStringLiteral("dd.mm.yyyy"));
  // Steps of five days from 45658 fall on 45658, 45663 and 45668, which gives the three labels
  // expected below.
  Chart->BottomAxis()->SetIncrement(5);
  QChart* qt = ViewChart();
  ASSERT_NE(qt, nullptr);
  auto* dates = qobject_cast<QCategoryAxis*>(qt->axes(Qt::Horizontal).value(0));
  ASSERT_NE(dates, nullptr);
  EXPECT_EQ(dates->categoriesLabels(),
            (QStringList{QStringLiteral("01.01.2025"), QStringLiteral("06.01.2025"), QStringLiteral("11.01.2025")}));
  EXPECT_NE(qobject_cast<QValueAxis*>(qt->axes(Qt::Vertical).value(0)), nullptr);
}

TEST_F(Charts, TheBitmapFileShowsTheSeriesInTheirColours) {
  auto* bars = new TBarSeries(Form);
  bars->SetParentChart(Chart);
  bars->SetSeriesColor(clRed);
  bars->AddY(8);
  bars->AddY(8);
  auto* line = new TLineSeries(Form);
  line->SetParentChart(Chart);
  line->SetSeriesColor(clBlue);
  // Wide enough for a sampled pixel to hit the line even after its position is rounded.
  line->LinePen()->SetWidth(5);
  // At height 9 the line passes clear above the bars, which end at 8, and crosses the full width
  // of both.
  line->AddXY(-0.5, 9);
  line->AddXY(1.5, 9);
  Chart->LeftAxis()->SetMinMax(0, 10);
  const QString path = Dir.filePath(QStringLiteral("chart.png"));  // a bitmap whatever the name says
  Chart->SaveToBitmapFile(path);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(2) == "BM");
  file.close();
  // The format is named because the file's extension says PNG while its content is BMP.
  const QImage image(path, "BMP");
  ASSERT_EQ(image.size(), QSize(600, 400));
  // Where the view of the same size puts the points, the file has their colours.
  QChart* qt = ViewChart();
  ASSERT_NE(qt, nullptr);
  // Makes the pending layout take effect now, since the positions mapped below depend on the final
  // plot area.
  qt->layout()->activate();
  // Height 4 is halfway up the first bar, and X = 0.5 is the middle of the line, both well away
  // from edges where colours blend.
  const QPoint barMiddle = qt->mapToPosition(QPointF(0, 4), qt->series()[0]).toPoint();
  const QPoint lineMiddle = qt->mapToPosition(QPointF(0.5, 9), qt->series()[1]).toPoint();
  EXPECT_EQ(image.pixelColor(barMiddle), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(lineMiddle), QColor(Qt::blue));
  // 9.7 is above both the bar's top and the line, so neither colour may appear there.
  const QPoint aboveBars = qt->mapToPosition(QPointF(0, 9.7), qt->series()[0]).toPoint();
  EXPECT_NE(image.pixelColor(aboveBars), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(aboveBars), QColor(Qt::blue));
}

TEST_F(Charts, VectorClipboardAndPrinterOutputs) {
  auto* s = new TPieSeries(Form);
  s->SetParentChart(Chart);
  s->Add(1, QStringLiteral("one"));
  s->Add(2, QStringLiteral("two"));
  // The content is SVG whatever the extension says, as the checks below confirm.
  const QString svg = Dir.filePath(QStringLiteral("chart.wmf"));
  Chart->SaveToMetaFileEnh(svg);
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray drawing = file.readAll();
  EXPECT_TRUE(drawing.contains("<svg"));
  // Finding the label as characters shows that text is written as text, not as outlines.
  EXPECT_TRUE(drawing.contains("two"));

  Chart->CopyToClipboardBitmap();
  EXPECT_EQ(QImage::fromData(Recorder->ClipboardData(QStringLiteral("image/png")), "PNG").size(), QSize(600, 400));
  Chart->CopyToClipboardMetafile(true);
  EXPECT_TRUE(Recorder->ClipboardData(QStringLiteral("image/svg+xml")).contains("<svg"));

  // The printer comes from the user; a cancelled dialog prints nothing.
  EXPECT_FALSE(Chart->Print());
  const QString pdf = Dir.filePath(QStringLiteral("chart.pdf"));
  // Supplies the file that the next print dialog answers with; the call above had no answer and so
  // counted as cancelled.
  Recorder->AnswerPrint(pdf);
  EXPECT_TRUE(Chart->Print());
  QFile printed(pdf);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(printed.read(5) == "%PDF-");
  // Both attempts opened the dialog, the cancelled one and the answered one.
  EXPECT_EQ(Recorder->CallsOf(QStringLiteral("PrintDialog")).size(), 2);
  // The folder does not exist and is not created, so the failure surfaces as an exception.
  EXPECT_THROW(Chart->SaveToBitmapFile(Dir.filePath(QStringLiteral("missing/chart.bmp"))), EFCreateError);
}

TEST_F(Charts, ThePreviewIsModalOverTheOwnersForm) {
  (new TLineSeries(Form))->SetParentChart(Chart);
  Form->Show();
  TModalProbe<QPrintPreviewDialog> probe;
  // Armed beforehand because Preview is modal and does not return until its dialog closes.
  probe.Arm();
  Chart->Preview();
  EXPECT_TRUE(probe.Seen);
  // The dialog's parent is the form's widget, not the chart's own.
  EXPECT_EQ(probe.Parent, WidgetOf(Form));
}

}  // namespace
