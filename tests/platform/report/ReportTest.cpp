// The report engine end to end: templates read and written, data run through the bands, pages
// written to PDF and read back with poppler's tools (texts, their order, their positions).
#include "ReportTestSupport.h"

#include "platform/db/DataSet.h"

#include <QFile>

namespace {

class ReportEngine : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(Dir.isValid());
    Db.SetDatabase(Dir.filePath(QStringLiteral("test.db")));
    Db.SetFailIfMissing(false);
    Db.Open();
    Report = new TfrxReport(&Owner);
    Report->SetName(QStringLiteral("frxReport"));
  }

  // A data set of the report over the rows of a query.
  TfrxDBDataset* AddDataSet(const QString& userName, const QString& sql) {
    Results.push_back(Db.Query(sql));
    auto* ds = new TfrxDBDataset(&Owner);
    ds->SetUserName(userName);
    ds->SetDataSet(Results.back().get());
    Report->DataSets().Add(ds);
    return ds;
  }

  void MakeCustomers(int count) {
    Db.Execute(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, amount REAL)"));
    Db.Execute(QStringLiteral("BEGIN"));
    for (int i = 1; i <= count; ++i)
      Db.Execute(QStringLiteral("INSERT INTO customers VALUES (%1, 'Customer %1', %2)").arg(i).arg(i * 1.5));
    Db.Execute(QStringLiteral("COMMIT"));
  }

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
  EXPECT_TRUE(Report->ScriptText().contains(QStringLiteral("Regions := Regions + 1;\n")));
  auto* header = dynamic_cast<TfrxBand*>(Report->FindObject(QStringLiteral("GroupHeader1")));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Kind(), bkGroupHeader);
  EXPECT_EQ(header->Condition(), QStringLiteral("Customers.\"region\""));

  // An element the engine does not know (a future view, a data set list) is kept as it was.
  auto* band = dynamic_cast<TfrxBand*>(Report->FindObject(QStringLiteral("MasterData1")));
  TfrxComponent* unknown = CreateReportObject(QStringLiteral("TfrxFancyView"), band);
  unknown->AddAttribute(QStringLiteral("Name"), QStringLiteral("Fancy1"));
  unknown->AddAttribute(QStringLiteral("Curl.Depth"), QStringLiteral("3"));
  band->AddObject(unknown);

  const QString saved = Report->SaveToString();
  TfrxReport second(nullptr);
  ASSERT_TRUE(second.LoadFromString(saved));
  CompareObjects(*Report, second);
  EXPECT_TRUE(saved.contains(QStringLiteral("<TfrxFancyView Name=\"Fancy1\" Curl.Depth=\"3\"")));
  // Line breaks in attributes survive.
  EXPECT_EQ(second.ScriptText(), Report->ScriptText());

  // A file that is no template changes nothing.
  QFile junk(Dir.filePath(QStringLiteral("junk.fr3")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("<html/>");
  junk.close();
  EXPECT_FALSE(Report->LoadFromFile(junk.fileName()));
  EXPECT_FALSE(Report->LoadFromFile(Dir.filePath(QStringLiteral("missing.fr3"))));
  EXPECT_NE(Report->FindObject(QStringLiteral("RegionName")), nullptr);
}

TEST_F(ReportEngine, ListWithHeadersFootersAndTotalsOverThreePages) {
  MakeCustomers(200);
  AddDataSet(QStringLiteral("Report"), QStringLiteral("SELECT id, name, amount FROM customers ORDER BY id"));
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("list.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  ASSERT_EQ(Report->PreparedPages().Count(), 3);
  const QString pdf = ExportPdf(QStringLiteral("list.pdf"));
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(InOrder(pages[0], {QStringLiteral("Customer list"), QStringLiteral("No."), QStringLiteral("Name"),
                                 QStringLiteral("Amount"), QStringLiteral("Customer 1 "), QStringLiteral("1.50"),
                                 QStringLiteral("Customer 2 "), QStringLiteral("3.00"), QStringLiteral("Page 1 of 3")}));
  // The title only on the first page, the page header on every page.
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Customer list")));
  EXPECT_TRUE(InOrder(pages[1], {QStringLiteral("Amount"), QStringLiteral("Page 2 of 3")}));
  EXPECT_TRUE(InOrder(pages[2], {QStringLiteral("Customer 200"), QStringLiteral("300.00"), QStringLiteral("Rows: 200"),
                                 QStringLiteral("Total: 30,150.00"), QStringLiteral("Page 3 of 3")}));
  // Rows run on without a gap or a repeat, and the page sums add up to the total.
  QRegularExpression row(QStringLiteral("Customer (\\d+) "));
  int expected = 1;
  double pageSums = 0;
  for (const QString& page : pages) {
    for (auto it = row.globalMatch(page); it.hasNext();) EXPECT_EQ(it.next().captured(1).toInt(), expected++);
    const auto sum = QRegularExpression(QStringLiteral("Page sum: ([0-9.]+)")).match(page);
    ASSERT_TRUE(sum.hasMatch()) << page.toStdString();
    pageSums += sum.captured(1).toDouble();
  }
  EXPECT_EQ(expected, 201);
  EXPECT_DOUBLE_EQ(pageSums, 30150);

  // Layout: the header's first word sits at the left margin plus the memo's gap, below the title.
  const QList<TWordBox> words = PdfWords(pdf, 1);
  const TWordBox* no = FindWord(words, QStringLiteral("No."));
  const TWordBox* title = FindWord(words, QStringLiteral("Customer"));
  const QList<TWordBox> lastWords = PdfWords(pdf, 3);
  const TWordBox* total = FindWord(lastWords, QStringLiteral("Total:"));
  ASSERT_TRUE(no && title && total);
  const double margin = 10 * 96 / 25.4;
  EXPECT_NEAR(no->XMin, Points(margin + 2), 1.5);
  EXPECT_NEAR(no->YMin, Points(margin + 30 + 2 + 1), 3);
  EXPECT_LT(title->YMax, no->YMin);
  // The amount column is right-aligned: its right edge at the memo's right side less the gap.
  const TWordBox* amount = FindWord(words, QStringLiteral("Amount"));
  ASSERT_NE(amount, nullptr);
  EXPECT_NEAR(amount->XMax, Points(margin + 718 - 2), 1.5);
  const TWordBox* totalValue = FindWord(lastWords, QStringLiteral("30,150.00"));
  ASSERT_NE(totalValue, nullptr);
  EXPECT_NEAR(totalValue->XMax, Points(margin + 718 - 2), 1.5);
  EXPECT_LT(total->XMax, totalValue->XMin);
}

TEST_F(ReportEngine, MasterDetailWithGroupHeadersAndFooters) {
  Db.Execute(QStringLiteral("CREATE TABLE c (id INTEGER, name TEXT, region TEXT)"));
  Db.Execute(QStringLiteral("INSERT INTO c VALUES (1, 'Ann', 'North'), (2, 'Bob', 'North'), (3, 'Cid', 'South')"));
  Db.Execute(QStringLiteral("CREATE TABLE o (customer_id INTEGER, item TEXT, amount REAL)"));
  Db.Execute(QStringLiteral("INSERT INTO o VALUES (1, 'Apples', 10), (1, 'Pears', 2.5), (2, 'Plums', 4),"
                            " (3, 'Figs', 7), (3, 'Kiwis', 1), (3, 'Limes', 0.25)"));
  AddDataSet(QStringLiteral("Customers"), QStringLiteral("SELECT id, name, region FROM c ORDER BY region, id"));
  AddDataSet(QStringLiteral("Orders"), QStringLiteral("SELECT customer_id, item, amount FROM o"));
  ASSERT_TRUE(Report->LoadFromFile(FixturePath(QStringLiteral("groups.fr3"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const QStringList pages = PdfPages(ExportPdf(QStringLiteral("groups.pdf")));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(InOrder(pages[0], {
      QStringLiteral("Region North (group 1)"), QStringLiteral("Customer Ann"), QStringLiteral("1."),
      QStringLiteral("Apples"), QStringLiteral("10.00"), QStringLiteral("2."), QStringLiteral("Pears"),
      QStringLiteral("2.50"), QStringLiteral("Customer total 12.50"), QStringLiteral("Customer Bob"),
      QStringLiteral("Plums"), QStringLiteral("Customer total 4.00"), QStringLiteral("Customers in North: 2"),
      QStringLiteral("Region South (group 2)"), QStringLiteral("Customer Cid"), QStringLiteral("Figs"),
      QStringLiteral("Kiwis"), QStringLiteral("Limes"), QStringLiteral("0.25"), QStringLiteral("Customer total 8.25"),
      QStringLiteral("Customers in South: 1"), QStringLiteral("Grand total 24.75")}));
  EXPECT_FALSE(pages[0].contains(QStringLiteral("Region North (group 3)")));
}

}  // namespace
