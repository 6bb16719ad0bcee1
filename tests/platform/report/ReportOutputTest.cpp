// The outputs beside PDF: the preview window (its buttons, pages, zoom, find), printing through
// QPrinter, and a custom view that paints itself (the way the QR-code view plugs in).
#include "ReportTestSupport.h"

#include "platform/db/DataSet.h"
#include "platform/report/ReportRender.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>

namespace {

// Puts prepared pages through the outputs that are not document filters, and through PDF where a
// file is needed to compare. SetUp only opens 200 rows; each test loads its own template and calls
// PrepareReport or ShowReport, because exporting or printing before that has to fail. Dialogs are
// reached in two ways: a zero timer acts inside the modal preview, and a recorder answers file
// dialogs and notes messages. The last test registers a view class of its own to follow data from
// the row to the painted pixel.
class ReportOutput : public TReportTest {
protected:
  void SetUp() override {
    QStringList fill = {QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, amount REAL)"),
                        QStringLiteral("BEGIN")};
    // The amounts add up to 1.5 * 20100 = 30150, which the printing test expects as "30,150.00".
    // With the list template 200 rows fill three pages, and the page numbers in the tests depend
    // on that.
    for (int i = 1; i <= 200; ++i)
      fill << QStringLiteral("INSERT INTO customers VALUES (%1, 'Customer %1', %2)").arg(i).arg(i * 1.5);
    fill << QStringLiteral("COMMIT");
    OpenRows(fill, QStringLiteral("SELECT id, name, amount FROM customers ORDER BY id"));
  }
};

// Searches all levels below the widget by object name and returns null if there is none, so the
// same call serves to show that a button is missing.
QAction* FindAction(QWidget* w, const char* name) {
  for (QAction* a : w->findChildren<QAction*>())
    if (a->objectName() == QLatin1String(name)) return a;
  return nullptr;
}

// ShowReport does not return until the preview is closed, so the checks are queued beforehand and
// run from the dialog's own event loop. They press the buttons by object name and read the result
// from the page number, the outline and the drawn picture.
TEST_F(ReportOutput, PreviewShowsThePagesWithTheButtonsAskedFor) {
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("list.fr3"))));
  Report->PreviewOptions().Buttons = PreviewButton(pbPrint) | PreviewButton(pbExport) | PreviewButton(pbZoom) |
                                     PreviewButton(pbFind) | PreviewButton(pbNavigator) | PreviewButton(pbNoClose) |
                                     PreviewButton(pbOutline) | PreviewButton(pbPageSetup);
  int previews = 0;
  Report->OnPreview = [&](TObject*) { ++previews; };
  // A failed ASSERT inside the lambda leaves only the lambda. The flag is set at its end, so the
  // test also notices when the checks did not run through.
  bool checked = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(FindAction(dialog, "Print"), nullptr);
    EXPECT_NE(FindAction(dialog, "Export"), nullptr);
    EXPECT_EQ(FindAction(dialog, "Close"), nullptr);  // pbNoClose
    EXPECT_EQ(FindAction(dialog, "Edit"), nullptr);   // not asked for
    auto* pageNo = dialog->findChild<QSpinBox*>(QStringLiteral("PageNo"));
    auto* zoom = dialog->findChild<QComboBox*>(QStringLiteral("Zoom"));
    auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("FindText"));
    // Takes the first label found in the window as the page, so a label placed ahead of it would
    // break the size checks below.
    auto* page = dialog->findChild<QLabel*>();
    ASSERT_TRUE(pageNo && zoom && find && page);
    EXPECT_EQ(pageNo->value(), 1);
    EXPECT_EQ(pageNo->maximum(), 3);
    FindAction(dialog, "Next")->trigger();
    EXPECT_EQ(pageNo->value(), 2);
    FindAction(dialog, "Last")->trigger();
    EXPECT_EQ(pageNo->value(), 3);
    FindAction(dialog, "Prior")->trigger();
    EXPECT_EQ(pageNo->value(), 2);
    EXPECT_NE(FindAction(dialog, "PageSetup"), nullptr);
    // The outline lists the pages and goes to the one picked.
    auto* outline = dialog->findChild<QListWidget*>(QStringLiteral("Outline"));
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->isVisible());
    FindAction(dialog, "ShowOutline")->trigger();
    EXPECT_TRUE(outline->isVisible());
    ASSERT_EQ(outline->count(), 3);
    // The window is on page 2, and outline rows count from 0.
    EXPECT_EQ(outline->currentRow(), 1);
    outline->setCurrentRow(0);
    EXPECT_EQ(pageNo->value(), 1);
    // Zoom changes the drawn page's size in proportion.
    zoom->setCurrentIndex(zoom->findData(1.0));
    const int width100 = page->pixmap().width();
    zoom->setCurrentIndex(zoom->findData(2.0));
    EXPECT_NEAR(page->pixmap().width(), 2 * width100, 2);
    // At 100% a page is drawn at 96 pixels to the inch: A4 gives 210 * 96 / 25.4, about 794. The
    // margin of 2 allows for rounding to whole pixels.
    EXPECT_NEAR(width100, 210 * 96 / 25.4, 2);
    // Find goes to the page that holds the text.
    find->setText(QStringLiteral("Rows: 200"));
    FindAction(dialog, "Find")->trigger();
    EXPECT_EQ(pageNo->value(), 3);
    find->setText(QStringLiteral("Customer 5 "));  // not found as typed: stays
    // Goes back to page 1 first, so that the arrival on page 2 below comes from the search.
    FindAction(dialog, "First")->trigger();
    find->setText(QStringLiteral("Customer 100"));
    FindAction(dialog, "Find")->trigger();
    EXPECT_EQ(pageNo->value(), 2);
    // Every format from the export menu, the user picking the file.
    {
      // The recorder lives only in this block, where the export asks for a file. The answer has no
      // extension, and the file checked for has .xlsx added.
      TScopedRecorder ui;
      ui->AnswerFile(Dir.filePath(QStringLiteral("from-preview")));
      QAction* workbook = FindAction(dialog, "Export.xlsx");
      ASSERT_NE(workbook, nullptr);
      workbook->trigger();
      EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("from-preview.xlsx"))));
      EXPECT_EQ(ui->CallsOf(QStringLiteral("SaveFileDialog")).size(), 1);
      for (const char* ext :
           {"Export.pdf", "Export.ods", "Export.odt", "Export.rtf", "Export.html", "Export.jpg", "Export.tif"})
        EXPECT_NE(FindAction(dialog, ext), nullptr) << ext;
    }
    checked = true;
    // Ends the modal loop, which lets ShowReport return to the test.
    dialog->close();
  });
  Report->ShowReport();
  EXPECT_TRUE(checked);
  EXPECT_EQ(previews, 1);
}

// Walks through the ways an export can end, in order: nothing prepared, the file dialog cancelled,
// a file chosen. The answers are queued just before the call that uses them, and the same filter
// is used throughout.
TEST_F(ReportOutput, ExportAsksForTheFileAndOpensItWhenTheFilterSaysSo) {
  TScopedRecorder recorder;
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("list.fr3"))));
  TfrxPDFExport filter(nullptr);
  EXPECT_FALSE(Report->Export(&filter));  // nothing prepared
  ASSERT_TRUE(Report->PrepareReport());
  recorder->AnswerCancel();
  EXPECT_FALSE(Report->Export(&filter));
  const QString path = Dir.filePath(QStringLiteral("chosen"));
  recorder->AnswerFile(path);
  // Opening is switched on only for the export that succeeds, whose last recorded call must then
  // be the request to open the finished file.
  filter.SetOpenAfterExport(true);
  ASSERT_TRUE(Report->Export(&filter));
  EXPECT_EQ(filter.FileName(), path + QStringLiteral(".pdf"));
  EXPECT_EQ(PdfPages(filter.FileName()).size(), 3);
  ASSERT_FALSE(recorder->Calls().isEmpty());
  EXPECT_EQ(recorder->Calls().last().Kind, QStringLiteral("OpenDocument"));
  EXPECT_EQ(recorder->Calls().last().Text, path + QStringLiteral(".pdf"));
  // A preparation that fails says why when the preview was asked for.
  ASSERT_TRUE(Report->LoadFromString(
      QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"20\">"
                     "<TfrxMemoView Name=\"M\" Text=\"[1 +]\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>")));
  // "[1 +]" is an unfinished expression, so preparation fails and no modal preview holds up the
  // test. The message begins with the name of the view at fault, here "M".
  Report->ShowReport();
  ASSERT_FALSE(recorder->Calls().isEmpty());
  EXPECT_EQ(recorder->Calls().last().Kind, QStringLiteral("ShowMessage"));
  EXPECT_TRUE(recorder->Calls().last().Text.startsWith(QStringLiteral("M: ")))
      << recorder->Calls().last().Text.toStdString();
}

// Saves prepared pages, loads them into a second report that has neither template nor data, and
// compares the two item by item and then as pictures. The photo is NULL, so the empty picture has
// to survive the trip as well.
TEST_F(ReportOutput, PreparedPagesSavedAndLoadedPrintTheSame) {
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("shapes.fr3"))));
  Db.Execute(QStringLiteral("CREATE TABLE people (name TEXT, photo BLOB)"));
  Db.Execute(QStringLiteral("INSERT INTO people VALUES ('Ann', NULL)"));
  std::unique_ptr<TDataSet> people = Db.Query(QStringLiteral("SELECT * FROM people"));
  Report->DataSets().Clear();
  auto* ds = new TfrxDBDataset(&Owner);
  // The data set takes the name "Report", under which the template looks for its rows; the default
  // one was removed above to make room for it.
  ds->SetUserName(QStringLiteral("Report"));
  ds->SetDataSet(people.get());
  Report->DataSets().Add(ds);
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  // A copy, while the loaded pages below are a reference into the other report and show whatever
  // that report holds at the time.
  const TPreparedReport before = Report->PreparedPages();
  const QString file = Dir.filePath(QStringLiteral("kept.fpx"));
  ASSERT_TRUE(Report->SavePreparedReport(file));
  TfrxReport other(nullptr);
  ASSERT_TRUE(other.LoadPreparedReport(file));
  const TPreparedReport& after = other.PreparedPages();
  ASSERT_EQ(after.Count(), before.Count());
  ASSERT_EQ(after.Pages[0].Items.size(), before.Pages[0].Items.size());
  for (int i = 0; i < before.Pages[0].Items.size(); ++i) {
    const TPreparedItem& a = before.Pages[0].Items[i];
    const TPreparedItem& b = after.Pages[0].Items[i];
    EXPECT_EQ(a.Kind, b.Kind) << a.Name.toStdString();
    EXPECT_EQ(a.Rect, b.Rect) << a.Name.toStdString();
    EXPECT_EQ(a.Lines, b.Lines) << a.Name.toStdString();
    EXPECT_EQ(a.Fill, b.Fill) << a.Name.toStdString();
    EXPECT_EQ(a.Picture.isNull(), b.Picture.isNull()) << a.Name.toStdString();
    EXPECT_EQ(a.Font.family(), b.Font.family()) << a.Name.toStdString();
  }
  // Both draw the same page.
  auto draw = [](const TPreparedPage& page) {
    // One image pixel stands for one report pixel. The resolution is set to 96 dots to the inch,
    // 96 / 0.0254 = 3780 to the metre, because font sizes in points are turned into pixels by it.
    QImage image(int(page.Width), int(page.Height), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPreparedPage(painter, page, 1);
    return image;
  };
  // Comparing the pixels also catches differences in properties that the loop above does not look
  // at.
  EXPECT_EQ(draw(before.Pages[0]), draw(after.Pages[0]));
  // Something else is not taken, and what was loaded stays.
  QFile junk(Dir.filePath(QStringLiteral("junk.fpx")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // Well-formed XML, but a template's root and not saved pages. The load has to refuse it before
  // touching the pages already held.
  junk.write("<TfrxReport/>");
  junk.close();
  EXPECT_FALSE(other.LoadPreparedReport(junk.fileName()));
  EXPECT_EQ(other.PreparedPages().Count(), before.Count());
}

// Prints into a PDF through QPrinter, so no real printer is needed, and reads texts and positions
// back from the file.
TEST_F(ReportOutput, PrintingPaintsThePreparedPagesOnThePrinter) {
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("list.fr3"))));
  EXPECT_FALSE(Report->Print());  // nothing prepared yet
  ASSERT_TRUE(Report->PrepareReport());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString path = Dir.filePath(QStringLiteral("printed.pdf"));
  printer.setOutputFileName(path);
  ASSERT_TRUE(Report->PrintTo(printer));
  // Prepared again without clearing, the second run's pages follow the first's, numbered anew.
  ASSERT_TRUE(Report->PrepareReport(false));
  // Passing false keeps the pages already there: 3 + 3 = 6. The call after it uses the default,
  // which starts afresh and gives 3 again.
  ASSERT_EQ(Report->PreparedPages().Count(), 6);
  ASSERT_TRUE(Report->PrepareReport());
  ASSERT_EQ(Report->PreparedPages().Count(), 3);
  // The file was printed before the report was prepared again, so it has the three pages of the
  // first run.
  const QStringList pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(InOrder(pages[2], {QStringLiteral("Total: 30,150.00"), QStringLiteral("Page 3 of 3")}));
  // The same place as in the exported PDF: the drawing is one.
  const QList<TWordBox> words = PdfWords(path, 1);
  const TWordBox* no = FindWord(words, QStringLiteral("No."));
  ASSERT_NE(no, nullptr);
  // The left margin of 10 mm is 37.8 pixels, and the text starts 2 pixels further in, at 39.8.
  EXPECT_NEAR(no->XMin, Points(10 * 96 / 25.4 + 2), 1.5);
}

// A view that paints a square in a colour chosen by its data, as a bar or QR code view would.
class TTestMarkView : public TfrxView {
public:
  using TfrxView::TfrxView;
  // Called with the field's value for a row. It notes the value for the test and keeps the colour
  // for Paint: even numbers are dark, odd ones are not.
  void GetData(const TVariant& value) override {
    Seen.append(VarToStr(value));
    FDark = value.ToInteger() % 2 == 0;
  }
  // The colour is captured by value, so the function returned does not look at the view again. One
  // view serves all rows, and a painter that read FDark later would draw every square in the last
  // row's colour.
  std::function<void(QPainter&, const QRectF&, double, double)> Paint() const override {
    const QColor colour = FDark ? QColor(0, 0, 0) : QColor(0, 200, 200);
    return [colour](QPainter& p, const QRectF& r, double, double) { p.fillRect(r, colour); };
  }
  // Static, because the report creates the view through the registered factory and the test holds
  // no pointer to it.
  static inline QStringList Seen;

private:
  bool FDark = false;
};

TEST_F(ReportOutput, ACustomViewGetsItsDataAndPaintsItself) {
  RegisterReportView(QStringLiteral("TTestMarkView"), [](TComponent* owner) { return new TTestMarkView(owner); });
  // The list outlives a single test, so values from an earlier run in the same process are dropped
  // first.
  TTestMarkView::Seen.clear();
  ASSERT_TRUE(Report->LoadFromString(QStringLiteral(
      "<TfrxReport><TfrxReportPage Name=\"Page1\" LeftMargin=\"0\" TopMargin=\"0\">"
      "<TfrxMasterData Name=\"MasterData1\" Height=\"40\" DataSet=\"x\" DataSetName=\"Report\" RowCount=\"0\">"
      "<TTestMarkView Name=\"Mark1\" Left=\"10\" Top=\"5\" Width=\"30\" Height=\"30\" DataField=\"id\" "
      "DataSetName=\"Report\"/>"
      "</TfrxMasterData></TfrxReportPage></TfrxReport>")));
  // The class is needed only while the template is read. The view now exists and goes on working,
  // and later tests do not find the name registered.
  UnregisterReportView(QStringLiteral("TTestMarkView"));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  // Checked before the slice is compared; the remaining rows of the table may follow, and only the
  // first three are of interest.
  ASSERT_GE(TTestMarkView::Seen.size(), 3);
  EXPECT_EQ(TTestMarkView::Seen.mid(0, 3),
            (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  const QString pdf = Dir.filePath(QStringLiteral("marks.pdf"));
  TfrxPDFExport filter(nullptr);
  filter.SetShowDialog(false);
  filter.SetFileName(pdf);
  ASSERT_TRUE(Report->Export(&filter));
  // At 96 dots to the inch a pixel of the picture equals a report pixel. -singlefile writes the
  // first page as marks.png, with no page number in the name.
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-f"),
           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, Dir.filePath(QStringLiteral("marks"))});
  const QImage page(Dir.filePath(QStringLiteral("marks.png")));
  ASSERT_FALSE(page.isNull());
  // Margins are 0 and the band is 40 high, so the squares cover x 10 to 40, with y 5 to 35 for row
  // 1 and 45 to 75 for row 2. The points tested are their centres, and x = 5 lies left of both.
  EXPECT_EQ(page.pixelColor(25, 20), QColor(0, 200, 200));   // row 1
  EXPECT_EQ(page.pixelColor(25, 60), QColor(0, 0, 0));       // row 2
  EXPECT_EQ(page.pixelColor(5, 20), QColor(255, 255, 255));  // beside it
  // Saved again, the view keeps its element and attributes.
  EXPECT_TRUE(Report->SaveToString().contains(QStringLiteral("<TTestMarkView Name=\"Mark1\"")));
}

}  // namespace
