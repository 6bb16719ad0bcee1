// Scripts that make charts on a form, through the engine set up as the runtime has it: what they
// read back through the properties, what the chart then draws on Qt Charts and into a bitmap
// file, the series methods' colour rules, the Gantt bars, the series kinds the interface makes,
// and the preview.
#include "../platform/chart/ModalProbe.h"
#include "../platform/vcl/VclTestSupport.h"

#include "ScriptHarness.h"
#include "platform/chart/Chart.h"
#include "platform/vcl/WidgetBridge.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>

using namespace kelvat;

namespace {

// Runs Pascal scripts that build charts on a form and checks them from both sides: what the script
// printed, and what the C++ objects behind it then hold and paint. SetUp makes the form and
// registers it with the engine, since the scripts refer to it by the name Form1. Run compiles and
// executes one source and returns its output, or the compile error as text, so that a mismatch
// shows the reason. FormChart then finds the chart a script made, which works because the scripts
// create it with Form1 as its owner.
class ChartScripts : public TVclTest, public TScriptHarness {
protected:
  TForm* Form = nullptr;
  QTemporaryDir Dir;

  void SetUp() override {
    TVclTest::SetUp();
    InstallScriptRuntime();
    Form = new TForm(nullptr);
    Form->SetName(QStringLiteral("Form1"));
    Form->SetBounds(0, 0, 700, 500);
    E.AddForm(Form);
  }
  QString Run(const QString& source) {
    // Output left from an earlier script would otherwise be part of this result; the preview test
    // runs two in one fixture.
    Out.clear();
    E.SetText(source);
    if (!E.Compile()) return QStringLiteral("compile error: %1 at %2").arg(E.ErrorMsg(), E.ErrorPos());
    return Executed();
  }
  TChart* FormChart() const {
    for (TComponent* c : Form->ComponentList())
      if (auto* chart = dynamic_cast<TChart*>(c)) return chart;
    return nullptr;
  }
};

TEST_F(ChartScripts, AChartWithTwoSeriesReadsBackAndDraws) {
  const QString bitmap = Dir.filePath(QStringLiteral("sales.bmp"));
  const QString out = Run(
      QStringLiteral(
          "var Chart: TChart; Sales: TBarSeries; Trend: TLineSeries;\n"
          "begin\n"
          "  Chart := TChart.Create(Form1);\n"
          "  Chart.Parent := Form1; Chart.Width := 600; Chart.Height := 400;\n"
          "  Chart.Title.Text.Text := 'Sales by month';\n"
          "  Sales := TBarSeries.Create(Form1);\n"
          "  Sales.Title := 'Sales';\n"
          "  Chart.AddSeries(Sales);\n"
          "  Sales.AddXY(0, 3, 'Jan', clRed); Sales.AddXY(1, 5, 'Feb', clRed); Sales.AddXY(2, 4, 'Mar', clRed);\n"
          "  Trend := TLineSeries.Create(Form1);\n"
          "  Trend.ParentChart := Chart; Trend.Title := 'Trend'; Trend.SeriesColor := clBlue;\n"
          "  Trend.VertAxis := aRightAxis;\n"
          "  Trend.AddXY(0, 20); Trend.AddNullXY(1, 0, ''); Trend.AddXY(2, 40);\n"
          "  Trend.Pointer.Visible := True; Trend.Pointer.Size := 3; Trend.Pointer.Frame.Color := clGreen;\n"
          "  Chart.LeftAxis.SetMinMax(0, 10);\n"
          "  Chart.Axes.Right.AdjustMaxMin;\n"
          "  WriteLn(Chart.SeriesCount, ' ', Chart.Series[0].Title, ' ', Chart.Series[1].Title);\n"
          "  WriteLn(Sales.XValues.Count, ' ', FloatToStr(Sales.YValues[1]), ' ', Sales.XLabel[2]);\n"
          "  WriteLn(FloatToStr(Chart.Axes.Left.Minimum), '..', FloatToStr(Chart.Axes.Left.Maximum), ' ',\n"
          "          FloatToStr(Chart.RightAxis.Minimum), '..', FloatToStr(Chart.RightAxis.Maximum));\n"
          "  WriteLn(Ord(Trend.VertAxis), ' ', Ord(Trend.HorizAxis), ' ', Trend.IsNull(1));\n"
          "  WriteLn(Trend.Pointer.Size, ' ', Trend.Pointer.Frame.Color = clGreen, ' ', Trend.SeriesColor = clBlue);\n"
          "  WriteLn(Chart.Axes.Bottom.IsDateTime);\n"
          "  Sales.XValues.DateTime := True;\n"
          "  WriteLn(Chart.Axes.Bottom.IsDateTime, ' ', Sales.XValues.DateTime);\n"
          "  Sales.XValues.DateTime := False;\n"
          "  Chart.SaveToBitmapFile('%1');\n"
          "  try Chart.Series[2].Title := 'x'; except WriteLn(ExceptionMessage); end;\n"
          "end.")
          .arg(bitmap));
  // The right axis runs 20..40 because AdjustMaxMin passes over the null: Trend holds 20, a null
  // added with y 0, and 40, and counting the 0 would give 0..40. The bottom axis follows Sales:
  // IsDateTime turns TRUE once Sales.XValues.DateTime is set, with nothing assigned on the axis.
  // Series[2] is one past the end of two series, and the script catches the exception itself, so
  // its text is the last line.
  EXPECT_EQ(out, QStringLiteral("2 Sales Trend\n"
                                "3 5 Mar\n"
                                "0..10 20..40\n"
                                "1 1 TRUE\n"
                                "3 TRUE TRUE\n"
                                "FALSE\n"
                                "TRUE TRUE\n"
                                "List index out of bounds (2)\n"));

  // The Qt Charts drawing of the chart on the form.
  TChart* chart = FormChart();
  ASSERT_NE(chart, nullptr);
  Form->Show();
  chart->Refresh();
  auto* view = qobject_cast<QChartView*>(WidgetOf(chart));
  ASSERT_NE(view, nullptr);
  const QList<QAbstractSeries*> drawn = view->chart()->series();
  ASSERT_EQ(drawn.size(), 3);  // the bars, and the line in two runs around its null
  EXPECT_EQ(view->chart()->title(), u"Sales by month");
  EXPECT_EQ(drawn[0]->name(), u"Sales");
  // drawn[1] is the run before the null, with the point (0, 20); drawn[2] is the run after it, so
  // its only point is (2, 40).
  auto* run = qobject_cast<QLineSeries*>(drawn[2]);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->points(), QList<QPointF>{QPointF(2, 40)});
  EXPECT_EQ(run->color(), QColor(Qt::blue));
  EXPECT_EQ(view->chart()->axes(Qt::Vertical).size(), 2);

  // The bitmap file: the chart's size, the bars red and the line's markers blue.
  const QImage image(bitmap, "BMP");
  ASSERT_EQ(image.size(), QSize(600, 400));
  int red = 0, blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Only exact matches count, each comparison adding 0 or 1; pixels blended at smoothed edges
      // are left out.
      red += c == QColor(Qt::red);
      blue += c == QColor(Qt::blue);
    }
  EXPECT_GT(red, 3000);  // three bars of about 100 by 100 pixels and more
  // The null leaves each run of Trend with a single point, so no line segment joins them and the
  // blue comes from small markers; hence a much lower bound than for the bars.
  EXPECT_GT(blue, 20);
}

TEST_F(ChartScripts, SeriesMethodsAndGanttBars) {
  // Each add returns the index of the new point, so the bars print 0 1 2 and AddNull(3) prints 3
  // after three earlier points. A bar added through AddXY is given no end and reads back 0 for
  // EndValues[2]. On the line series AddX and AddY leave 536870912 as the colour, while AddXY
  // stores clRed, 255. AddY(7) takes its index 1 as x, and AddX(5) gets 0 as y.
  EXPECT_EQ(
      Run(QStringLiteral(
          "var G: TGanttSeries; L: TLineSeries; i: Integer;\n"
          "begin\n"
          "  G := TGanttSeries.Create(Form1);\n"
          "  WriteLn(G.AddGantt(1, 4, 0, 'Design'), ' ', G.AddGantt(4, 9, 1), ' ', G.AddXY(2, 2, 'Test', clLime));\n"
          "  WriteLn(G.Count, ' ', FloatToStr(G.EndValues[0]), ' ', FloatToStr(G.StartValues[1]), ' ',\n"
          "          FloatToStr(G.EndValues[2]), ' ', G.XLabel[0], ' ', G.ValueColor[2] = clLime);\n"
          "  L := TLineSeries.Create(Form1);\n"
          "  // AddX and AddY keep the default colour, whatever the script passes.\n"
          "  L.AddX(5, 'a', clRed); L.AddY(7, 'b', clRed); L.AddXY(1, 2, 'c', clRed);\n"
          "  for i := 0 to L.Count - 1 do WriteLn(L.ValueColor[i]);\n"
          "  WriteLn(L.AddNull(3), ' ', L.IsNull(3), ' ', FloatToStr(L.XValue[1]), ' ', FloatToStr(L.YValue[0]));\n"
          "end.")),
      QStringLiteral("0 1 2\n"
                     "3 4 4 0 Design TRUE\n"
                     "536870912\n536870912\n255\n"
                     "3 TRUE 1 0\n"));
}

TEST_F(ChartScripts, TheInterfacesSeriesKindsAreMadeAndFreed) {
  const QString out = Run(QStringLiteral(
      "var Chart: TChart; H: THorizLineSeries; A: THorizAreaSeries; S: TChartShape; B: TBubbleSeries;\n"
      "    W: TArrowSeries;\n"
      "begin\n"
      "  Chart := TChart.Create(Form1);\n"
      "  H := THorizLineSeries.Create(Form1); H.ParentChart := Chart; H.Add(5); H.Add(7);\n"
      "  A := THorizAreaSeries.Create(Form1); Chart.AddSeries(A); A.AddXY(1, 2, '', clRed);\n"
      "  S := TChartShape.Create(Form1); S.ParentChart := Chart; S.X1 := 4; S.Y1 := 3;\n"
      "  B := TBubbleSeries.Create(Form1); B.ParentChart := Chart; B.AddBubble(1, 1, 0.5);\n"
      "  W := TArrowSeries.Create(Form1); W.ParentChart := Chart; W.AddArrow(0, 0, 2, 2);\n"
      "  WriteLn(Chart.SeriesCount, ' ', FloatToStr(H.XValue[1]), ' ', FloatToStr(H.YValue[1]), ' ',\n"
      "          FloatToStr(S.X1), ' ', FloatToStr(B.RadiusValues[0]), ' ', FloatToStr(W.EndYValues[0]));\n"
      "  Chart.Refresh;\n"
      "  H.Free; A.Free; S.Free; B.Free; W.Free;\n"
      "  WriteLn(Chart.SeriesCount, ' ', Assigned(H));\n"
      "end."));
  // The horizontal line takes the added value as x and the index as y: H.Add(7) is the second
  // point, so it reads 7 and 1. Freeing a series also takes it off the chart, which brings the
  // count from 5 to 0, and Assigned(H) is FALSE although the script never sets H to nil.
  EXPECT_EQ(out, QStringLiteral("5 7 1 4 0.5 2\n0 FALSE\n"));
}

TEST_F(ChartScripts, PreviewAndChartPreviewOpenModalOverTheForm) {
  struct TCase {
    const char* Call;
  };
  for (const TCase& c : {TCase{"Chart.Preview"}, TCase{"ChartPreview(Form1, Chart)"}}) {
    SCOPED_TRACE(c.Call);
    TModalProbe<QPrintPreviewDialog> probe;
    // Armed before the script runs, because the preview call blocks in its modal loop; 'closed' is
    // printed only once that call has returned.
    probe.Arm();
    Form->Show();
    EXPECT_EQ(Run(QStringLiteral("var Chart: TChart;\n"
                                 "begin\n"
                                 "  Chart := TChart.Create(Form1); Chart.Parent := Form1;\n"
                                 "  TLineSeries.Create(Form1).ParentChart := Chart;\n"
                                 "  %1; WriteLn('closed');\n"
                                 "end.")
                      .arg(QString::fromLatin1(c.Call))),
              QStringLiteral("closed\n"));
    EXPECT_TRUE(probe.Seen);
    EXPECT_EQ(probe.Parent, WidgetOf(Form));
  }
}

}  // namespace
