// The report engine end to end: templates read and written, data run through the bands, pages
// written to PDF and read back with poppler's tools (texts, their order, their positions).
#include "ReportTestSupport.h"

#include "platform/db/DataSet.h"
#include "platform/db/Params.h"

#include <QBuffer>

#include <QFile>

namespace {

// Shared setup for the tests below: each fills a fresh SQLite file, registers query results as
// report data sets, loads a template, prepares it and usually exports a PDF to read back. Members
// are destroyed in reverse order of declaration, so the query results go before the connection
// they came from, and the connection before the temporary directory that holds its file. Keep that
// order when adding members.
class ReportEngine : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    // A fatal failure here makes googletest skip the test body, so no test runs without a
    // directory to work in.
    ASSERT_TRUE(Dir.isValid());
    Db.SetDatabase(Dir.filePath(QStringLiteral("test.db")));
    // Must come before Open: the directory is new, so the database file does not exist yet and
    // opening has to create it.
    Db.SetFailIfMissing(false);
    Db.Open();
    Report = new TfrxReport(&Owner);
    Report->SetName(QStringLiteral("frxReport"));
  }

  // A data set of the report over the rows of a query.
  TfrxDBDataset* AddDataSet(const QString& userName, const QString& sql) {
    // The vector keeps the query result alive, while the report's data set gets only a raw pointer
    // to it. Growing the vector moves the unique_ptrs, not the data sets they point to, so
    // pointers handed out by earlier calls stay valid.
    Results.push_back(Db.Query(sql));
    auto* ds = new TfrxDBDataset(&Owner);
    // Templates find their data by this name, as in DataSetName="Report" or Customers."region", so
    // it has to match the fixture that the test loads.
    ds->SetUserName(userName);
    ds->SetDataSet(Results.back().get());
    Report->DataSets().Add(ds);
    return ds;
  }

  void MakeCustomers(int count) {
    Db.Execute(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, amount REAL)"));
    // One transaction around the loop. Without it SQLite would commit every insert on its own,
    // which is slow for the 200 rows of the list test.
    Db.Execute(QStringLiteral("BEGIN"));
    // Row i has the amount i * 1.5, so row 2 holds 3 and row 200 holds 300. The total of n rows is
    // 1.5 * n * (n + 1) / 2, which gives 30150 for 200 rows; the list test relies on that figure.
    for (int i = 1; i <= count; ++i)
      Db.Execute(QStringLiteral("INSERT INTO customers VALUES (%1, 'Customer %1', %2)").arg(i).arg(i * 1.5));
    Db.Execute(QStringLiteral("COMMIT"));
  }

  // Writes the report to a PDF in the temporary directory and returns its path. A failed export is
  // recorded but does not stop the test, so the path comes back either way and the caller's own
  // checks on the pages follow. The callers prepare the report first.
  QString ExportPdf(const QString& name) {
    const QString path = Dir.filePath(name);
    TfrxPDFExport pdf(nullptr);
    pdf.SetShowDialog(false);
    pdf.SetFileName(path);
    EXPECT_TRUE(Report->Export(&pdf)) << pdf.ErrorText().toStdString();
    return path;
  }

  QTemporaryDir Dir;
  TSQLiteConnection Db;
  TComponent Owner{nullptr};
  TfrxReport* Report = nullptr;
  std::vector<std::unique_ptr<TDataSet>> Results;
};

// Walks two component trees in step and compares element names, attributes and children in order.
// The size check is fatal because the loop indexes both lists with one counter. It leaves only the
// current call, so siblings of a mismatched node are still compared.
void CompareObjects(const TfrxComponent& a, const TfrxComponent& b) {
  EXPECT_EQ(a.ElementName(), b.ElementName());
  EXPECT_EQ(a.Attributes(), b.Attributes()) << a.ElementName().toStdString() << " " << a.Name().toStdString();
  ASSERT_EQ(a.Objects().size(), b.Objects().size()) << a.ElementName().toStdString();
  for (int i = 0; i < a.Objects().size(); ++i) CompareObjects(*a.Objects()[i], *b.Objects()[i]);
}

TEST_F(ReportEngine, TemplateKeepsWhatItReadsThroughSaveAndLoad) {
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("groups.fr3"))));
  // Typed fields from attributes and dotted names.
  auto* memo = dynamic_cast<TfrxMemoView*>(Report->FindObject(QStringLiteral("RegionName")));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Font()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(memo->Font()->Height(), -15);
  EXPECT_EQ(memo->Font()->Style(), FontStyle(fsBold));
  EXPECT_DOUBLE_EQ(memo->Width(), 680);
  auto* page = Report->Pages().value(0);
  ASSERT_NE(page, nullptr);
  EXPECT_DOUBLE_EQ(page->LeftMargin(), 15);
  // The sought text ends in a line break on purpose. An XML parser turns a literal line break
  // inside an attribute into a space, so this passes only if the breaks come through the attribute
  // as real characters.
  EXPECT_TRUE(Report->ScriptText().contains(QStringLiteral("Regions := Regions + 1;\n")));
  auto* header = dynamic_cast<TfrxBand*>(Report->FindObject(QStringLiteral("GroupHeader1")));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Kind(), bkGroupHeader);
  EXPECT_EQ(header->Condition(), QStringLiteral("Customers.\"region\""));

  // An element the engine does not know (a future view, a data set list) is kept as it was.
  auto* band = dynamic_cast<TfrxBand*>(Report->FindObject(QStringLiteral("MasterData1")));
  // Added to the loaded tree by hand, so the save, the reload and the tree comparison that follow
  // all have to cope with an element name that has no view of its own and with a dotted attribute
  // that belongs to no known property.
  TfrxComponent* unknown = CreateReportObject(QStringLiteral("TfrxFancyView"), band);
  unknown->AddAttribute(QStringLiteral("Name"), QStringLiteral("Fancy1"));
  unknown->AddAttribute(QStringLiteral("Curl.Depth"), QStringLiteral("3"));
  band->AddObject(unknown);

  const QString saved = Report->SaveToString();
  TfrxReport second(nullptr);
  ASSERT_TRUE(second.LoadFromString(saved));
  // The comparison covers the whole tree, the added unknown element included. The text check after
  // it also pins how that element is written: its name, then its attributes in the order they were
  // added.
  CompareObjects(*Report, second);
  EXPECT_TRUE(saved.contains(QStringLiteral("<TfrxFancyView Name=\"Fancy1\" Curl.Depth=\"3\"")));
  // Line breaks in attributes survive.
  EXPECT_EQ(second.ScriptText(), Report->ScriptText());

  // A template in the Windows Cyrillic code page, as its declaration says.
  QFile cyrillic(Dir.filePath(QStringLiteral("cp1251.fr3")));
  ASSERT_TRUE(cyrillic.open(QIODevice::WriteOnly));
  // The four escaped bytes are one letter each in the declared code page and are not valid UTF-8.
  // The text expected below can therefore only come out if the loader follows the declaration.
  cyrillic.write(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><TfrxReport><TfrxReportPage Name=\"Page1\">"
      "<TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"M\" Text=\"\xD1\xF7\xE5\xF2\"/>"
      "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
  // Closing flushes the buffered bytes to disk; the loader opens the file by name and would
  // otherwise find it incomplete.
  cyrillic.close();
  TfrxReport third(nullptr);
  ASSERT_TRUE(third.LoadFromFile(cyrillic.fileName()));
  auto* title = dynamic_cast<TfrxMemoView*>(third.FindObject(QStringLiteral("M")));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Text(), QStringLiteral("Счет"));
  // The text kept the older ways: UTF-8 bytes one character each, or wide characters.
  ASSERT_TRUE(third.LoadFromString(
      QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"20\">"
                     "<TfrxMemoView Name=\"A\" Memo.UTF8=\"%1\"/><TfrxMemoView Name=\"B\" Memo.UTF8W=\"Счет [Page]\"/>"
                     "</TfrxReportTitle></TfrxReportPage></TfrxReport>")
          .arg(QString::fromLatin1(QStringLiteral("Счет").toUtf8()))));
  // Memo.UTF8 was filled through fromLatin1, which makes every UTF-8 byte a character of its own:
  // the four Cyrillic letters are stored as eight characters. The loader has to turn those back
  // into bytes and decode them. Memo.UTF8W holds the letters as they are, and its [Page] stays
  // plain text because nothing has been prepared yet.
  EXPECT_EQ(dynamic_cast<TfrxMemoView*>(third.FindObject(QStringLiteral("A")))->Text(), QStringLiteral("Счет"));
  EXPECT_EQ(dynamic_cast<TfrxMemoView*>(third.FindObject(QStringLiteral("B")))->Text(), QStringLiteral("Счет [Page]"));

  // A file that is no template changes nothing.
  QFile junk(Dir.filePath(QStringLiteral("junk.fr3")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("<html/>");
  junk.close();
  // The junk file is well-formed XML with the wrong root element, so it has to be refused for what
  // it contains and not for a syntax error. The missing file covers the case where nothing can be
  // read at all.
  EXPECT_FALSE(Report->LoadFromFile(junk.fileName()));
  EXPECT_FALSE(Report->LoadFromFile(Dir.filePath(QStringLiteral("missing.fr3"))));
  // RegionName comes from the template loaded at the start of the test, so finding it shows that
  // neither failed load cleared the report.
  EXPECT_NE(Report->FindObject(QStringLiteral("RegionName")), nullptr);
}

TEST_F(ReportEngine, ListWithHeadersFootersAndTotalsOverThreePages) {
  MakeCustomers(200);
  AddDataSet(QStringLiteral("Report"), QStringLiteral("SELECT id, name, amount FROM customers ORDER BY id"));
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("list.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  // Fatal, because the checks below index the pages up to the third and expect "of 3" in their
  // footers.
  ASSERT_EQ(Report->PreparedPages().Count(), 3);
  const QString pdf = ExportPdf(QStringLiteral("list.pdf"));
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 3);
  // The names are sought with a trailing space so that "Customer 1 " cannot match "Customer 10" or
  // "Customer 100".
  EXPECT_TRUE(
      InOrder(pages[0], {QStringLiteral("Customer list"), QStringLiteral("No."), QStringLiteral("Name"),
                         QStringLiteral("Amount"), QStringLiteral("Customer 1 "), QStringLiteral("1.50"),
                         QStringLiteral("Customer 2 "), QStringLiteral("3.00"), QStringLiteral("Page 1 of 3")}));
  // The title only on the first page, the page header on every page.
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Customer list")));
  EXPECT_TRUE(InOrder(pages[1], {QStringLiteral("Amount"), QStringLiteral("Page 2 of 3")}));
  EXPECT_TRUE(InOrder(pages[2], {QStringLiteral("Customer 200"), QStringLiteral("300.00"), QStringLiteral("Rows: 200"),
                                 QStringLiteral("Total: 30,150.00"), QStringLiteral("Page 3 of 3")}));
  // Rows run on without a gap or a repeat, and the page sums add up to the total.
  QRegularExpression row(QStringLiteral("Customer (\\d+) "));
  // The next customer number due, carried over from page to page. A lost row or a row repeated at
  // a page break shows up as a mismatch, and after row 200 the counter must stand at 201.
  int expected = 1;
  double pageSums = 0;
  for (const QString& page : pages) {
    for (auto it = row.globalMatch(page); it.hasNext();) EXPECT_EQ(it.next().captured(1).toInt(), expected++);
    // The pattern takes digits and dots only, so the template must print page sums without a
    // thousands separator. With one, the match would end at the comma and the sums would no longer
    // add up to the total, which is itself printed as 30,150.00.
    const auto sum = QRegularExpression(QStringLiteral("Page sum: ([0-9.]+)")).match(page);
    ASSERT_TRUE(sum.hasMatch()) << page.toStdString();
    pageSums += sum.captured(1).toDouble();
  }
  EXPECT_EQ(expected, 201);
  // An exact comparison is fine here: all amounts are multiples of 0.5, which doubles hold without
  // rounding, and two decimals print them in full.
  EXPECT_DOUBLE_EQ(pageSums, 30150);

  // Layout: the header's first word sits at the left margin plus the memo's gap, below the title.
  const QList<TWordBox> words = PdfWords(pdf, 1);
  const TWordBox* no = FindWord(words, QStringLiteral("No."));
  const TWordBox* title = FindWord(words, QStringLiteral("Customer"));
  const QList<TWordBox> lastWords = PdfWords(pdf, 3);
  const TWordBox* total = FindWord(lastWords, QStringLiteral("Total:"));
  ASSERT_TRUE(no && title && total);
  // The 10 mm margin in pixels at 96 per inch, about 37.8. Template positions are in these pixels,
  // and Points converts them to the units of the word boxes read from the PDF.
  const double margin = 10 * 96 / 25.4;
  EXPECT_NEAR(no->XMin, Points(margin + 2), 1.5);
  EXPECT_NEAR(no->YMin, Points(margin + 30 + 2 + 1), 3);
  EXPECT_LT(title->YMax, no->YMin);
  // The amount column is right-aligned: its right edge at the memo's right side less the gap.
  const TWordBox* amount = FindWord(words, QStringLiteral("Amount"));
  ASSERT_NE(amount, nullptr);
  // In template pixels the right edge is 37.8 + 718 - 2, about 753.8. The total's value is held to
  // the same edge below, so the column heading and the total must line up although they stand on
  // different pages.
  EXPECT_NEAR(amount->XMax, Points(margin + 718 - 2), 1.5);
  const TWordBox* totalValue = FindWord(lastWords, QStringLiteral("30,150.00"));
  ASSERT_NE(totalValue, nullptr);
  EXPECT_NEAR(totalValue->XMax, Points(margin + 718 - 2), 1.5);
  EXPECT_LT(total->XMax, totalValue->XMin);
}

TEST_F(ReportEngine, MasterDetailWithGroupHeadersAndFooters) {
  Db.Execute(QStringLiteral("CREATE TABLE c (id INTEGER, name TEXT, region TEXT)"));
  Db.Execute(QStringLiteral(
      "INSERT INTO c VALUES (1, 'Ann', 'North'), (2, 'Bob', 'North'), (3, 'Cid', 'South'), (4, 'Dan', 'South')"));
  Db.Execute(QStringLiteral("CREATE TABLE o (customer_id INTEGER, item TEXT, amount REAL)"));
  Db.Execute(
      QStringLiteral("INSERT INTO o VALUES (1, 'Apples', 10), (1, 'Pears', 2.5), (2, 'Plums', 4),"
                     " (3, 'Figs', 7), (3, 'Kiwis', 1), (3, 'Limes', 0.25)"));
  // Groups are formed from neighbouring rows with the same region, so the query has to sort by
  // region first.
  AddDataSet(QStringLiteral("Customers"), QStringLiteral("SELECT id, name, region FROM c ORDER BY region, id"));
  // This returns the orders of all customers. Showing only those of the current customer is up to
  // the template and the report, and the expected text below depends on it: Ann has 10 + 2.5 =
  // 12.50, Bob 4.00, Cid 7 + 1 + 0.25 = 8.25, together 24.75.
  AddDataSet(QStringLiteral("Orders"), QStringLiteral("SELECT customer_id, item, amount FROM o"));
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("groups.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const QStringList pages = PdfPages(ExportPdf(QStringLiteral("groups.pdf")));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(InOrder(pages[0], {QStringLiteral("Region North (group 1)"),
                                 QStringLiteral("Customer Ann"),
                                 QStringLiteral("1."),
                                 QStringLiteral("Apples"),
                                 QStringLiteral("10.00"),
                                 QStringLiteral("2."),
                                 QStringLiteral("Pears"),
                                 QStringLiteral("2.50"),
                                 QStringLiteral("Customer total 12.50"),
                                 QStringLiteral("Customer Bob"),
                                 QStringLiteral("Plums"),
                                 QStringLiteral("Customer total 4.00"),
                                 QStringLiteral("Customers in North: 2"),
                                 QStringLiteral("Region South (group 2)"),
                                 QStringLiteral("Customer Cid"),
                                 QStringLiteral("Figs"),
                                 QStringLiteral("Kiwis"),
                                 QStringLiteral("Limes"),
                                 QStringLiteral("0.25"),
                                 QStringLiteral("Customer total 8.25"),
                                 QStringLiteral("Customer Dan"),
                                 QStringLiteral("Customers in South: 2"),
                                 QStringLiteral("Grand total 24.75")}));
  // There are only two regions, so a third group would mean that a header was printed again for
  // rows of a group already shown.
  EXPECT_FALSE(pages[0].contains(QStringLiteral("Region North (group 3)")));
  // A customer without orders has no order lines and no total of them.
  EXPECT_EQ(pages[0].count(QStringLiteral("Customer total")), 3);
}

// A memo body of the given number of words, numbered so their order can be checked.
QString Words(int row, int count) {
  // Words(2, 3) gives "r2w1 r2w2 r2w3". The text contains no quote, so it can be pasted into the
  // SQL literal as it is.
  QStringList words;
  for (int i = 1; i <= count; ++i) words.append(QStringLiteral("r%1w%2").arg(row).arg(i));
  return words.join(QLatin1Char(' '));
}

TEST_F(ReportEngine, StretchedMemosSplitAcrossPageBreaks) {
  Db.Execute(QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)"));
  // Words per row. The long middle row has to stretch over a page break, with a shorter row before
  // and after it to show that the flow starts and resumes correctly. Row numbers must stay single
  // digits because the pattern below reads just one.
  const int counts[] = {150, 1400, 40};
  for (int r = 1; r <= 3; ++r)
    Db.Execute(QStringLiteral("INSERT INTO notes VALUES (%1, '%2')").arg(r).arg(Words(r, counts[r - 1])));
  AddDataSet(QStringLiteral("Report"), QStringLiteral("SELECT id, body FROM notes ORDER BY id"));
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("stretch.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const QString pdf = ExportPdf(QStringLiteral("stretch.pdf"));
  const QStringList pages = PdfPages(pdf);
  ASSERT_GE(pages.size(), 3);
  // Every word once, in order, across the pages; each row's label once, where the row starts.
  const QRegularExpression word(QStringLiteral("r(\\d)w(\\d+)"));
  int row = 1, next = 1;
  for (const QString& page : pages)
    for (auto it = word.globalMatch(page); it.hasNext();) {
      const auto m = it.next();
      if (m.captured(1).toInt() != row) {
        // A new row number means the previous row has ended, so its last word must have been seen:
        // after row 1 the counter stands at 151.
        EXPECT_EQ(next, counts[row - 1] + 1) << "row " << row << " ended early";
        ++row;
        next = 1;
      }
      // Checked again after the step to the next row, so a skipped row or a return to an earlier
      // one fails here. Being fatal, it also keeps row within the bounds of counts and stops at
      // the first misplaced word instead of reporting every one after it.
      ASSERT_EQ(m.captured(1).toInt(), row);
      ASSERT_EQ(m.captured(2).toInt(), next) << "row " << row;
      ++next;
    }
  // No later row follows to trigger the check inside the loop, so the end of row 3 is checked
  // here: the counter must stand at 41.
  EXPECT_EQ(row, 3);
  EXPECT_EQ(next, counts[2] + 1);
  EXPECT_EQ(pages.join(QString()).count(QStringLiteral("Row 2")), 1);
  // Every page has its header and footer, and no text runs into the footer.
  const double pageHeight = 297 * 96 / 25.4, margin = 10 * 96 / 25.4;
  // The body may reach down to about 1122.5 - 37.8 - 24 = 1060.7 pixels on each page. The
  // lower-case r picks out the body words; the row labels begin with a capital and are not
  // measured.
  for (int p = 1; p <= pages.size(); ++p) {
    EXPECT_TRUE(InOrder(pages[p - 1], {QStringLiteral("Notes"), QStringLiteral("Page %1").arg(p)}));
    for (const TWordBox& w : PdfWords(pdf, p))
      if (w.Word.startsWith(QLatin1Char('r')))
        EXPECT_LT(w.YMax, Points(pageHeight - margin - 24)) << w.Word.toStdString() << " on page " << p;
  }
}

TEST_F(ReportEngine, PicturesLinesAndShapesAreDrawnWhereTheTemplatePutsThem) {
  QImage photo(8, 8, QImage::Format_RGB32);
  photo.fill(QColor(0, 0, 128));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "PNG");
  Db.Execute(QStringLiteral("CREATE TABLE people (name TEXT, photo BLOB)"));
  TParams params;
  // The PNG is binary, so it goes in as a blob parameter and not as part of the SQL text.
  params.SetValue(QStringLiteral("photo"), TDbValue::Blob(png));
  Db.Execute(QStringLiteral("INSERT INTO people VALUES ('Ann', :photo)"), &params);
  AddDataSet(QStringLiteral("Report"), QStringLiteral("SELECT name, photo FROM people"));
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("shapes.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const QString pdf = ExportPdf(QStringLiteral("shapes.pdf"));
  EXPECT_TRUE(InOrder(PdfPages(pdf).value(0), {QStringLiteral("Shapes and pictures"), QStringLiteral("Photo of Ann")}));
  // The page at 96 DPI, so a template pixel is an image pixel.
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), pdf, Dir.filePath(QStringLiteral("shapes"))});
  // With -singlefile, pdftoppm adds only the extension to the given prefix and no page number,
  // hence this name.
  const QImage page(Dir.filePath(QStringLiteral("shapes.png")));
  ASSERT_FALSE(page.isNull());
  const double m = 10 * 96 / 25.4;
  // Offsets of the two bands from the top of the image. The picture from the field, for example,
  // is sampled at x = 37.8 + 190 and y = 37.8 + 180 + 30, which is pixel (227, 247).
  const double title = m + 0, data = m + 180;  // the title band, then the data band below it
  struct TSpot {
    const char* what;
    double x, y;
    QColor colour;
  } spots[] = {
      {"red box", m + 50, title + 30, QColor(255, 0, 0)},
      {"blue ellipse", m + 170, title + 30, QColor(0, 0, 255)},
      {"outside the ellipse's curve", m + 122, title + 2, QColor(255, 255, 255)},
      {"yellow diamond", m + 270, title + 30, QColor(255, 255, 0)},
      {"green line", m + 150, title + 80, QColor(0, 255, 0)},
      {"embedded picture", m + 30, title + 130, QColor(255, 0, 255)},
      {"linked picture", m + 110, title + 130, QColor(0, 160, 0)},
      {"picture from the field", m + 190, data + 30, QColor(0, 0, 128)},
      {"filled memo", m + 370, title + 10, QColor(192, 192, 192)},
  };
  // The three channel differences are added up and may reach 30 together, which absorbs small
  // colour shifts from rendering but still tells the spots' colours apart. The white spot beside
  // the ellipse would turn blue if a filled rectangle were drawn instead.
  for (const TSpot& s : spots) {
    const QColor got = page.pixelColor(int(s.x), int(s.y));
    EXPECT_LE(std::abs(got.red() - s.colour.red()) + std::abs(got.green() - s.colour.green()) +
                  std::abs(got.blue() - s.colour.blue()),
              30)
        << s.what << ": " << got.name().toStdString();
  }
}

TEST_F(ReportEngine, DisplayFormatsHighlightsAndTotalPages) {
  Db.Execute(
      QStringLiteral("CREATE TABLE v (amount REAL, day TEXT, stamp TEXT, flag INTEGER, zero INTEGER, missing TEXT)"));
  Db.Execute(
      QStringLiteral("INSERT INTO v VALUES (1234.5, '2024-03-05', '2024-03-05 14:07:00', 1, 0, NULL),"
                     " (-7.25, '2023-12-31', '2023-12-31 09:30:00', 0, 0, NULL)"));
  AddDataSet(QStringLiteral("Report"), QStringLiteral("SELECT * FROM v"));
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("formats.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const QStringList pages = PdfPages(ExportPdf(QStringLiteral("formats.pdf")));
  ASSERT_EQ(pages.size(), 2);  // a new page for each row
  // "1 of 2" stands on the first page although the page total is known only once the last page has
  // been laid out.
  EXPECT_TRUE(InOrder(pages[0], {QStringLiteral("1234.50"), QStringLiteral("1,234.50"), QStringLiteral("1'234,50"),
                                 QStringLiteral("05.03.2024"), QStringLiteral("at 14:07"), QStringLiteral("paid: Yes"),
                                 QStringLiteral("zz"), QStringLiteral("nn"), QStringLiteral("1 of 2")}));
  // Two of the formats give the same text for a number below a thousand, so -7.25 is expected
  // twice; the third uses a decimal comma.
  EXPECT_TRUE(InOrder(pages[1], {QStringLiteral("-7.25"), QStringLiteral("-7.25"), QStringLiteral("-7,25"),
                                 QStringLiteral("31.12.2023"), QStringLiteral("at 09:30"), QStringLiteral("paid: No"),
                                 QStringLiteral("2 of 2")}));
  // The highlight holds for the negative amount only.
  auto item = [&](int page, const char* name) {
    // Pages count from 0 here, so page 1 holds the row with -7.25. The item is returned as a copy,
    // and a name that is not found records a failure and gives an empty item, since a fatal
    // assertion cannot be used in a function that returns a value.
    for (const TPreparedItem& i : Report->PreparedPages().Pages[page].Items)
      if (i.Name == QLatin1String(name)) return i;
    ADD_FAILURE() << name;
    return TPreparedItem();
  };
  EXPECT_EQ(item(0, "Fixed").FontColor, clBlack);
  EXPECT_EQ(item(0, "Fixed").Fill, clNone);
  EXPECT_EQ(item(1, "Fixed").FontColor, clRed);
  EXPECT_EQ(item(1, "Fixed").Fill, clYellow);
  EXPECT_TRUE(item(1, "Fixed").Font.bold());
  EXPECT_FALSE(item(0, "Fixed").Font.bold());
  EXPECT_EQ(item(0, "Turned").Rotation, 90);
  // Landscape paper.
  EXPECT_GT(Report->PreparedPages().Pages[0].Width, Report->PreparedPages().Pages[0].Height);
}

TEST_F(ReportEngine, ReportScriptEventsFunctionsAndTheBeforePrintHook) {
  Db.Execute(QStringLiteral("CREATE TABLE s (name TEXT, amount REAL)"));
  Db.Execute(QStringLiteral("INSERT INTO s VALUES ('ann', 50), ('bob', 150), ('cid', 12.5)"));
  AddDataSet(QStringLiteral("Report"), QStringLiteral("SELECT * FROM s"));
  // The declaration carries defaults for the last three parameters. The handler is expected to
  // receive them filled in, with the function name in capitals, as in TOWORDS(50,usd,2,False).
  Report->AddFunction(QStringLiteral("function ToWords(value: real; currencyName: string = 'usd'; qDec: integer = 2; "
                                     "Fraction: boolean = false): string"),
                      QStringLiteral("ctString"), QStringLiteral("Converts the specified currency value to words."));
  QStringList calls;
  Report->OnUserFunction = [&](const QString& name, QList<TVariant>& params) -> TVariant {
    QStringList args;
    for (const TVariant& p : params) args.append(VarToStr(p));
    calls.append(name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')'));
    // The number is taken after the call has been logged, so the first call returns "words1". This
    // ties each printed text to its call, and clearing the log before each run makes the numbering
    // start again.
    return TVariant(QStringLiteral("words%1").arg(calls.size()));
  };
  QHash<QString, int> seen;
  Report->OnBeforePrint = [&](TfrxComponent* sender) {
    ++seen[sender->Name()];
    if (sender->Name() == u"Hidden") sender->SetVisible(false);
  };
  QStringList phases;
  Report->OnStartReport = [&](TfrxReport*) { phases << QStringLiteral("start"); };
  Report->OnStopReport = [&](TfrxReport*) { phases << QStringLiteral("stop"); };
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("script.fr3"))));
  for (int run = 0; run < 2; ++run) {  // a second preparation starts from the template again
    calls.clear();
    seen.clear();
    ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
    const QStringList pages = PdfPages(ExportPdf(QStringLiteral("script.pdf")));
    ASSERT_EQ(pages.size(), 1);
    // Both runs expect the rows to start at 101 and the count to end at 103. If script variables
    // kept their values from the first run, the second would print higher numbers.
    EXPECT_TRUE(InOrder(pages[0], {QStringLiteral("Row 101 ANN"), QStringLiteral("words1"), QStringLiteral("first"),
                                   QStringLiteral("Row 102 BOB"), QStringLiteral("words2"), QStringLiteral("big"),
                                   QStringLiteral("next"), QStringLiteral("Row 103 CID"), QStringLiteral("words3"),
                                   QStringLiteral("next"), QStringLiteral("103 counted, 3 after data")}));
    EXPECT_EQ(pages[0].count(QStringLiteral("big")), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("secret")));
    // The exact list shows that the function is evaluated once per row. One extra evaluation would
    // add an entry and shift the wordsN texts that follow it.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("TOWORDS(50,usd,2,False)"), QStringLiteral("TOWORDS(150,usd,2,False)"),
                                  QStringLiteral("TOWORDS(12.5,usd,2,False)")}));
    EXPECT_EQ(seen.value(QStringLiteral("Words")), 3);
    EXPECT_EQ(seen.value(QStringLiteral("Counted")), 1);
  }
  // Unlike the other logs this one is not cleared between runs. Each preparation must add one
  // start and one stop, and the PDF export in between must add nothing.
  EXPECT_EQ(phases, (QStringList{"start", "stop", "start", "stop"}));
}

TEST_F(ReportEngine, FaultsStopThePreparationWithTheirPlace) {
  MakeCustomers(3);
  AddDataSet(QStringLiteral("Report"), QStringLiteral("SELECT * FROM customers"));
  // The memo texts go inside an XML attribute, so quotes and angle brackets are written as
  // character references; the third reads [SUM(<Report."id">, NoBand)] once parsed. Where only
  // "Memo1: " is given, the test checks that the view is named and leaves the rest of the message
  // open.
  const struct {
    const char* memoText;
    const char* error;
  } cases[] = {
      {"[Report.&#34;nosuch&#34;]", "Memo1: Field 'nosuch' not found"},
      {"[Other.&#34;id&#34;]", "Memo1: the data set \"Other\" is not in the report"},
      {"[SUM(&#60;Report.&#34;id&#34;&#62;, NoBand)]", "Memo1: there is no data band \"NoBand\""},
      {"[1 div 0]", "Memo1: "},
      {"[NoSuchName]", "Memo1: "},  // a compile error names the view
  };
  for (const auto& c : cases) {
    const QString xml = QStringLiteral(
                            "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"MasterData1\" "
                            "Height=\"20\" DataSet=\"x\" DataSetName=\"Report\">"
                            "<TfrxMemoView Name=\"Memo1\" Width=\"100\" Height=\"20\" "
                            "Text=\"%1\"/></TfrxMasterData></TfrxReportPage></TfrxReport>")
                            .arg(QLatin1String(c.memoText));
    // Loading replaces the template of the previous case, but the data set registered above stays
    // with the report. Each case thus also shows that a failed preparation does not block the next
    // load.
    ASSERT_TRUE(Report->LoadFromString(xml)) << c.memoText;
    EXPECT_FALSE(Report->PrepareReport()) << c.memoText;
    EXPECT_FALSE(Report->ErrorText().isEmpty()) << c.memoText;
    EXPECT_TRUE(Report->ErrorText().startsWith(QLatin1String(c.error))) << Report->ErrorText().toStdString();
  }
  // A report with no template has nothing to prepare, and that counts as a failure too.
  EXPECT_FALSE(TfrxReport(nullptr).PrepareReport());
  // An error in the report script gives the script's own row.
  ASSERT_TRUE(Report->LoadFromString(QStringLiteral(
      "<TfrxReport ScriptText.Text=\"var x: Integer;&#10;procedure P;&#10;begin&#10;  x := "
      "nosuch;&#10;end;&#10;begin&#10;end.\">"
      "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"20\"><TfrxMemoView Name=\"M\" Text=\"[1]\"/>"
      "</TfrxReportTitle></TfrxReportPage></TfrxReport>")));
  // The faulty assignment is on the fourth line of the script, after the var, procedure and begin
  // lines, each ended by a line break reference. P is never called, so the error has to be found
  // when the script is compiled.
  EXPECT_FALSE(Report->PrepareReport());
  EXPECT_TRUE(Report->ErrorText().contains(QStringLiteral(" at 4:"))) << Report->ErrorText().toStdString();
}

}  // namespace
