// The export filters, each file read back by another program: workbooks by openpyxl, OpenDocument
// spreadsheets through their XML, text documents and rich text converted to plain text by
// LibreOffice, HTML parsed, pictures measured.
#include "ReportTestSupport.h"

#include "PeerProcess.h"

#include "platform/db/DataSet.h"
#include "platform/report/export/ExportGrid.h"
#include "platform/report/export/ReportExports.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <zip.h>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <pugixml.hpp>

namespace {

// Fills a 60-row table, prepares the two-page export.fr3 report over it and checks what the export
// filters write by reading the files back. Each test of this fixture starts from the pages SetUp
// prepared; Export runs a filter and gives back the file name the filter ended with, and ZipPart,
// AsText or an XML parser turns that file into something to compare. The HTML font test and the
// grid test go without the fixture and build their prepared pages by hand. The expected numbers
// depend on the rows made in SetUp, so a change to the rows changes the tests.
class ReportExport : public TReportTest {
protected:
  void SetUp() override {
    QStringList fill = {
        QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, name TEXT, city TEXT, amount REAL, day TEXT)"),
        QStringLiteral("BEGIN")};
    // Row i has the amount i * 1.25 and the March day i % 28 + 1, padded to two digits: row 1 gets
    // 1.25 and 2024-03-02, row 28 comes round to 2024-03-01. The amounts add up to 1.25 * 1830 =
    // 2287.5, the total looked for below. %1 stands twice in the pattern and the first arg fills
    // both places.
    for (int i = 1; i <= 60; ++i)
      fill << QStringLiteral("INSERT INTO orders VALUES (%1, '%2', 'City %1', %3, '2024-03-%4')")
                  .arg(i)
                  .arg(i == 2 ? QStringLiteral("Ольга & Co") : QStringLiteral("Customer %1").arg(i))
                  .arg(i * 1.25)
                  .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    // Closes the BEGIN above, so the sixty inserts form one transaction.
    fill << QStringLiteral("COMMIT");
    OpenRows(fill, QStringLiteral("SELECT id, name, city, amount, day FROM orders ORDER BY id"));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a report
    // that was not loaded or prepared.
    ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("export.fr3"))));
    ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
    // The tests rely on exactly two pages: the "of 2" footers, the two page elements in HTML and
    // the two picture files all follow from this count.
    ASSERT_EQ(Report->PreparedPages().Count(), 2);
  }

  // Writes through the report's own road (no dialog, opened afterwards) and returns the file.
  QString Export(TfrxCustomExportFilter& filter, const QString& name) {
    // The recorder takes the request to open the document, so the test can look at the call
    // afterwards; it lasts until the function returns.
    TScopedRecorder ui;
    filter.SetShowDialog(false);
    filter.SetOpenAfterExport(true);
    filter.SetFileName(Dir.filePath(name));
    // EXPECT and not ASSERT: the fatal macros need a function that returns void, and this one
    // returns the file name.
    EXPECT_TRUE(Report->Export(&filter)) << filter.ErrorText().toStdString();
    const QList<TUICall> opened = ui->CallsOf(QStringLiteral("OpenDocument"));
    EXPECT_EQ(opened.size(), 1);
    // The size check above does not stop the function, so the list is tested again before its
    // first element is read.
    if (!opened.isEmpty()) {
      EXPECT_EQ(opened[0].Text, filter.FileName());
    }
    // Taken from the filter and not from the name passed in, because a filter may change it:
    // tmp1234.xls comes back as tmp1234.xlsx.
    return filter.FileName();
  }

  // The texts of a document as LibreOffice reads them, converted to plain text.
  QString AsText(const QString& file) {
    const QString out = Dir.filePath(QStringLiteral("txt"));
    // The profile folder given by UserInstallation lies in the test's own directory, so the
    // conversion neither uses the user's LibreOffice settings nor hands the work to an instance
    // already running on them.
    RunTool(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + Dir.filePath(QStringLiteral("lo")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text"),
             QStringLiteral("--outdir"), out, file});
    // LibreOffice names the result after the source's base name. report.odt and report.rtf
    // therefore both become txt/report.txt, and the text has to be read before the next conversion
    // replaces it.
    QFile txt(out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".txt"));
    EXPECT_TRUE(txt.open(QIODevice::ReadOnly)) << txt.fileName().toStdString();
    return QString::fromUtf8(txt.readAll());
  }
};

// What a reader takes from every document export, in its order: title, header, the rows with the
// second's Cyrillic name, the first page's footer, the last row, the total, the last footer.
const QStringList ReadingOrder = {QStringLiteral("Orders & <totals>"),
                                  QStringLiteral("No."),
                                  QStringLiteral("Name"),
                                  QStringLiteral("Amount"),
                                  QStringLiteral("Date"),
                                  QStringLiteral("Customer 1"),
                                  QStringLiteral("1.25"),
                                  QStringLiteral("02.03.2024"),
                                  QStringLiteral("Ольга & Co"),
                                  QStringLiteral("Page 1 of 2"),
                                  QStringLiteral("Customer 60"),
                                  QStringLiteral("Total: 2287.5"),
                                  QStringLiteral("Page 2 of 2")};

// Returns the unpacked bytes of one part of a zip file. An archive that does not open and a part
// that is not there both give an empty array, which lets a test check that a part is absent.
QByteArray ZipPart(const QString& file, const char* part) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
  if (!zip) return QByteArray();
  QByteArray bytes;
  zip_stat_t st;
  if (zip_stat(zip, part, 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(zip, part, 0)) {
      // The size from zip_stat is that of the unpacked data, so the buffer takes the whole part in
      // one read.
      bytes.resize(qsizetype(st.size));
      zip_fread(f, bytes.data(), st.size);
      zip_fclose(f);
    }
  }
  zip_close(zip);
  return bytes;
}

// The workbook goes through a Python script that prints its cells and merged ranges as JSON. The
// test finds cells by their value and then checks type, number format, fill and merges at the
// places found, so only the title's position is fixed beforehand.
TEST_F(ReportExport, WorkbookHoldsTypedCellsAndMergesWhereViewsSpan) {
  TfrxXLSExport filter(nullptr);
  const QString file = Export(filter, QStringLiteral("report.xlsx"));
  const QJsonObject book =
      QJsonDocument::fromJson(RunTool(kelvat::test::DebianPython(),
                                      {QStringLiteral(KELVAT_SOURCE_DIR "/tests/shell/workbook_peer.py"), file})
                                  .toUtf8())
          .object();
  const QJsonArray rows = book[QStringLiteral("cells")].toArray();
  QStringList merged;
  for (const QJsonValue& m : book[QStringLiteral("merged")].toArray()) merged << m.toString();
  // The cell holding a value, as "A1".
  auto find = [&](const QJsonValue& value, QJsonObject* cell = nullptr) {
    // Row by row from the top, the first match wins. JSON values compare with their type, so
    // find(1) matches the number 1 and not a text "1". The name is built from one letter, which
    // serves for columns A to Z, and a value not found gives an empty string.
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < rows[r].toArray().size(); ++c)
        if (rows[r][c][QStringLiteral("value")] == value) {
          if (cell) *cell = rows[r][c].toObject();
          return QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r + 1);
        }
    return QString();
  };
  QJsonObject cell;
  EXPECT_EQ(find(QStringLiteral("Orders & <totals>"), &cell), u"A1");
  // The fill is written as alpha, red, green, blue: FF for opaque, then the grey C0C0C0 that the
  // HTML test sees as #c0c0c0.
  EXPECT_EQ(cell[QStringLiteral("fill")], QStringLiteral("FFC0C0C0"));
  EXPECT_TRUE(merged.contains(QStringLiteral("A1:D1"))) << merged.join(u' ').toStdString();
  // The first row: the number spans the two lines of name and city.
  const QString first = find(1);
  ASSERT_FALSE(first.isEmpty());
  // Dropping one character leaves the row number because the column is a single letter: "A5" would
  // give 5. Rows counted this way start at 1.
  const int row = first.mid(1).toInt();
  EXPECT_TRUE(merged.contains(QStringLiteral("A%1:A%2").arg(row).arg(row + 1))) << merged.join(u' ').toStdString();
  struct {
    int Col;
    int Row;
    QJsonValue Value;
    const char* Type;
    const char* Format;
  } cases[] = {
      {0, row, 1, "n", "General"},
      {1, row, QStringLiteral("Customer 1"), "s", "General"},
      {1, row + 1, QStringLiteral("City: City 1"), "s", "General"},
      {2, row, 1.25, "n", "0.00"},
      {3, row, QStringLiteral("2024-03-02T00:00:00"), "d", "dd\".\"mm\".\"yyyy"},
  };
  for (const auto& c : cases) {
    // Row counts from 1 as in the sheet and Col from 0, hence the one subtraction. A place outside
    // the array reads as an undefined value, so a missing cell fails the comparisons below.
    const QJsonObject got = rows[c.Row - 1][c.Col].toObject();
    EXPECT_EQ(got[QStringLiteral("value")], c.Value) << c.Col << "," << c.Row;
    EXPECT_EQ(got[QStringLiteral("type")].toString(), QLatin1String(c.Type)) << c.Col << "," << c.Row;
    EXPECT_EQ(got[QStringLiteral("format")].toString(), QLatin1String(c.Format)) << c.Col << "," << c.Row;
  }
  EXPECT_FALSE(find(QStringLiteral("Ольга & Co")).isEmpty());
  // Both pages lie in one sheet, one under the other: the first page's footer has to come above
  // the last row, which is on the second page.
  EXPECT_LT(find(QStringLiteral("Page 1 of 2")).mid(1).toInt(), find(QStringLiteral("Customer 60")).mid(1).toInt());
  EXPECT_FALSE(find(QStringLiteral("Total: 2287.5")).isEmpty());
  // The picture and the code as pictures of their own.
  EXPECT_TRUE(ZipPart(file, "xl/media/image1.png").startsWith("\x89PNG"));
  EXPECT_TRUE(ZipPart(file, "xl/media/image2.png").startsWith("\x89PNG"));
  // An empty result means the part does not exist, so the workbook holds two pictures and no
  // third.
  EXPECT_TRUE(ZipPart(file, "xl/media/image3.png").isEmpty());
}

// The report action names the file ".xls": the workbook written and opened is the ".xlsx" one.
TEST_F(ReportExport, WorkbookAskedForAsXlsIsWrittenAndOpenedAsXlsx) {
  // Export already checks that the name opened equals the filter's FileName, so comparing the
  // returned name with the .xlsx one covers both the file written and the file opened.
  TfrxXLSExport filter(nullptr);
  const QString file = Export(filter, QStringLiteral("tmp1234.xls"));
  EXPECT_EQ(file, Dir.filePath(QStringLiteral("tmp1234.xlsx")));
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("tmp1234.xls"))));
  EXPECT_EQ(ZipPart(file, "[Content_Types].xml").contains("spreadsheetml"), true);
}

// Reads the spreadsheet's content.xml directly. The expectations mirror those for the workbook:
// the title over four columns, the number over two rows, and typed values beside the text shown.
TEST_F(ReportExport, OpenDocumentSpreadsheetHoldsTypedCellsAndSpans) {
  TfrxODSExport filter(nullptr);
  const QString file = Export(filter, QStringLiteral("report.ods"));
  EXPECT_EQ(ZipPart(file, "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
  const QByteArray content = ZipPart(file, "content.xml");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(content.constData(), size_t(content.size())));
  // The cell whose first paragraph reads text.
  auto cell = [&](const char* text) {
    // find_node gives the first match in document order, or a null node if there is none.
    // Attributes of a null node read as empty or 0, so a missing cell fails the checks without a
    // crash.
    return doc.find_node([&](const pugi::xml_node& n) {
      return std::string_view(n.name()) == "table:table-cell" &&
             std::string_view(n.child("text:p").child_value()) == text;
    });
  };
  EXPECT_EQ(cell("Orders & <totals>").attribute("table:number-columns-spanned").as_int(), 4);
  const pugi::xml_node id = cell("1");
  EXPECT_STREQ(id.attribute("office:value-type").value(), "float");
  EXPECT_EQ(id.attribute("table:number-rows-spanned").as_int(), 2);
  struct {
    const char* Text;
    const char* Type;
    const char* ValueAttribute;
    const char* Value;
  } cases[] = {
      {"1.25", "float", "office:value", "1.25"},
      {"02.03.2024", "date", "office:date-value", "2024-03-02T00:00:00"},
      {"Customer 1", "string", nullptr, nullptr},
      {"Ольга & Co", "string", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const pugi::xml_node n = cell(c.Text);
    ASSERT_TRUE(n) << c.Text;
    EXPECT_STREQ(n.attribute("office:value-type").value(), c.Type) << c.Text;
    // Text cells carry no separate value attribute to compare, so their cases leave it null.
    if (c.ValueAttribute) {
      EXPECT_STREQ(n.attribute(c.ValueAttribute).value(), c.Value) << c.Text;
    }
  }
  // Each covered position of a span is marked covered, so every row has as many positions.
  const pugi::xml_node table = doc.select_node("//table:table").node();
  // One element is counted as one column here and one position below. The comparison holds only
  // while the filter writes columns and cells singly, without the format's repeat attributes.
  const int columns = int(table.select_nodes("table:table-column").size());
  for (const pugi::xml_node& r : table.children("table:table-row")) {
    int positions = 0;
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) ++positions;
    EXPECT_EQ(positions, columns);
  }
}

// Both filters write flowing documents, so the test compares the order of the texts after
// conversion and not their places. The filters live outside the loop because their files are
// opened again after it.
TEST_F(ReportExport, TextDocumentAndRichTextKeepTheTextsInReadingOrder) {
  TfrxODTExport odt(nullptr);
  TfrxRTFExport rtf(nullptr);
  for (TfrxCustomExportFilter* filter :
       {static_cast<TfrxCustomExportFilter*>(&odt), static_cast<TfrxCustomExportFilter*>(&rtf)}) {
    SCOPED_TRACE(filter->DefaultExt().toStdString());
    const QString text = AsText(Export(*filter, QStringLiteral("report") + filter->DefaultExt()));
    EXPECT_TRUE(InOrder(text, ReadingOrder));
  }
  EXPECT_EQ(ZipPart(odt.FileName(), "mimetype"), "application/vnd.oasis.opendocument.text");
  // Pictures go into the documents as PNG: in the zip beside the text, in the rich text itself.
  for (const char* part : {"Pictures/picture1.png", "Pictures/picture2.png"})
    EXPECT_TRUE(ZipPart(odt.FileName(), part).startsWith("\x89PNG")) << part;
  QFile rich(rtf.FileName());
  ASSERT_TRUE(rich.open(QIODevice::ReadOnly));
  // Each embedded PNG in rich text is introduced by the control word \pngblip, so counting the
  // word counts the pictures.
  EXPECT_EQ(rich.readAll().count("\\pngblip"), 2);
}

// The page is parsed as XML, which makes well-formed markup a requirement of this export. Sizes
// are in pixels at 96 to the inch: A4 is 210 * 96 / 25.4 = 793.70 wide and 297 * 96 / 25.4 =
// 1122.52 high, and the 10 mm margin puts the title at 37.80.
TEST_F(ReportExport, HtmlPlacesEveryViewOnItsPage) {
  TfrxHTMLExport filter(nullptr);
  const QString file = Export(filter, QStringLiteral("report.html"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(QFile::encodeName(file).constData(), pugi::parse_default | pugi::parse_doctype))
      << "not well formed";
  const pugi::xpath_node_set pages = doc.select_nodes("//div[@class='page']");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(std::string(pages[0].node().attribute("style").value()).find("width:793.70px;height:1122.52px"),
            std::string::npos);
  QString all;
  for (const pugi::xpath_node& v : doc.select_nodes("//div[@class='view']")) {
    QString text;
    // Text nodes are joined as they stand and any other child counts as a line break, so words on
    // two lines of a view do not run together.
    for (const pugi::xml_node& c : v.node().children())
      text += c.type() == pugi::node_pcdata ? QString::fromUtf8(c.value()) : QStringLiteral("\n");
    all += text + QLatin1Char('\n');
  }
  EXPECT_TRUE(InOrder(all, ReadingOrder));
  // The parser has already resolved the entities, so the title is compared as plain text with its
  // ampersand and angle brackets.
  const pugi::xml_node title =
      doc.find_node([](const pugi::xml_node& n) { return std::string_view(n.child_value()) == "Orders & <totals>"; });
  ASSERT_TRUE(title);
  const std::string style = title.attribute("style").value();
  for (const char* part :
       {"left:37.80px;top:37.80px;width:480.00px;height:24.00px", "font-family:'Arial'", "font-size:14.0pt",
        "font-weight:bold", "text-align:center", "background:#c0c0c0", "border-top:1.00px solid #000000"})
    EXPECT_NE(style.find(part), std::string::npos) << part << " in " << style;
  // The line is a picture at its place.
  const pugi::xml_node line = doc.select_node("//img[@alt='FooterLine']").node();
  ASSERT_TRUE(line);
  // rfind with position 0 tests only the start of the string. The picture sits in the page itself
  // as base64, so the HTML needs no file beside it.
  EXPECT_EQ(std::string(line.attribute("src").value()).rfind("data:image/png;base64,", 0), 0u);
}

// A font name is the template's text: in the page's markup it stays inside its style attribute.
TEST(ReportHtmlExport, AFontNameCannotAddMarkup) {
  TPreparedReport pages;
  pages.Pages.append(TPreparedPage{});
  TPreparedItem item;
  item.Rect = QRectF(0, 0, 100, 20);
  item.Lines = {QStringLiteral("text")};
  // Unescaped, the double quote would end the style attribute, the apostrophe would end a quoted
  // font name, and the <b> would become an element of its own.
  item.Font.setFamily(QStringLiteral("Arial\" onmouseover=\"alert(1)'; x:<b>"));
  pages.Pages[0].Items.append(item);
  QTemporaryDir dir;
  TfrxHTMLExport filter(nullptr);
  filter.SetFileName(dir.filePath(QStringLiteral("font.html")));
  ASSERT_TRUE(filter.WritePages(pages));
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_file(QFile::encodeName(filter.FileName()).constData(), pugi::parse_default | pugi::parse_doctype));
  const pugi::xml_node view = doc.select_node("//div[@class='view']").node();
  ASSERT_TRUE(view);
  EXPECT_FALSE(view.attribute("onmouseover"));
  EXPECT_FALSE(view.child("b"));
  // The view's own text still comes out whole, so the odd name has not cost the page its content.
  EXPECT_STREQ(view.child_value(), "text");
}

// The sizes are A4 rounded to whole pixels. At 96 dots to the inch 793.70 by 1122.52 gives 794 by
// 1123; at 150 it is 210 / 25.4 * 150 = 1240 by 297 / 25.4 * 150 = 1754.
TEST_F(ReportExport, PicturesOneFileAPageAtTheResolutionAsked) {
  TfrxJPEGExport jpeg(nullptr);
  TfrxTIFFExport tiff(nullptr);
  tiff.SetResolution(150);
  struct {
    TfrxImageExport* Filter;
    const char* Name;
    const char* Format;
    QSize Size;
  } cases[] = {{&jpeg, "report.jpg", "jpeg", QSize(794, 1123)}, {&tiff, "report.tif", "tiff", QSize(1240, 1754)}};
  for (const auto& c : cases) {
    const QString file = Export(*c.Filter, QString::fromLatin1(c.Name));
    for (int page = 0; page < 2; ++page) {
      QImageReader reader(TfrxImageExport::PageFileName(file, page));
      EXPECT_EQ(reader.format(), QByteArray(c.Format)) << reader.fileName().toStdString();
      EXPECT_EQ(reader.size(), c.Size) << reader.fileName().toStdString();
    }
    // Page indexes start at 0, so index 2 would be a third page, which this report does not have.
    EXPECT_FALSE(QFile::exists(TfrxImageExport::PageFileName(file, 2)));
  }
  // The index starts at 0 but the number in the name at 1: index 1 gives ".2", placed before the
  // extension.
  EXPECT_EQ(TfrxImageExport::PageFileName(QStringLiteral("/x/report.jpg"), 1), u"/x/report.2.jpg");
}

// Runs filters of several formats into the same failure. Export has to return false, leave an
// error text and send no request to open a document, even though opening was switched on.
TEST_F(ReportExport, AFileThatCannotBeWrittenIsAFailureAndOpensNothing) {
  TfrxXLSExport xls(nullptr);
  TfrxODSExport ods(nullptr);
  TfrxODTExport odt(nullptr);
  TfrxRTFExport rtf(nullptr);
  TfrxHTMLExport html(nullptr);
  TfrxJPEGExport jpeg(nullptr);
  for (TfrxCustomExportFilter* f :
       std::initializer_list<TfrxCustomExportFilter*>{&xls, &ods, &odt, &rtf, &html, &jpeg}) {
    TScopedRecorder ui;
    f->SetShowDialog(false);
    f->SetOpenAfterExport(true);
    // Nothing creates the folder "missing" in the test's directory, so the file cannot be created
    // there.
    f->SetFileName(Dir.filePath(QStringLiteral("missing/report") + f->DefaultExt()));
    EXPECT_FALSE(Report->Export(f)) << f->DefaultExt().toStdString();
    EXPECT_FALSE(f->ErrorText().isEmpty()) << f->DefaultExt().toStdString();
    EXPECT_TRUE(ui->CallsOf(QStringLiteral("OpenDocument")).isEmpty());
  }
}

// Views on one another: one whose place is partly taken keeps the free cells to the right; one whose
// place is all taken joins its text to the view in the way, so nothing is lost.
TEST(ExportGrid, OverlappingViewsKeepTheirTexts) {
  TPreparedPage page;
  page.Height = 100;
  auto add = [&](const QString& text, QRectF rect) {
    TPreparedItem item;
    item.Rect = rect;
    item.Lines = {text};
    page.Items.append(item);
  };
  // The distinct edges are 0, 100 and 300 across and 0, 20 and about 40 down, which makes two
  // columns and two rows. "left" takes column 0, "wide" finds it taken and keeps column 1, and
  // "again" has no free cell left.
  add(QStringLiteral("left"), QRectF(0, 0, 100, 20));
  add(QStringLiteral("wide"), QRectF(0, 0, 300, 20));
  add(QStringLiteral("again"), QRectF(0, 0, 100, 20));
  add(QStringLiteral("below"), QRectF(1, 21, 299, 20));  // edges a pixel off snap to the ones above
  const TExportGrid grid = BuildExportGrid({&page});
  ASSERT_EQ(grid.ColCount(), 2);
  ASSERT_EQ(grid.RowCount(), 2);
  ASSERT_EQ(grid.Cells.size(), 3);
  // "again" joins "left" on a new line, so four views give three cells. The joined text no longer
  // stands for one value, and the cell is not typed.
  EXPECT_EQ(grid.Cells[0].Text, u"left\nagain");
  EXPECT_FALSE(grid.Cells[0].Typed);
  EXPECT_EQ(grid.Cells[1].Text, u"wide");
  EXPECT_EQ(grid.Cells[1].Col, 1);
  EXPECT_EQ(grid.Cells[2].Text, u"below");
  EXPECT_EQ(grid.Cells[2].ColSpan, 2);
  // The cell at column 1, row 1 has no entry of its own; asking for it leads to "below", which
  // starts in column 0 and spans both.
  EXPECT_EQ(grid.CoveredBy(1, 1), &grid.Cells[2]);
}

}  // namespace
