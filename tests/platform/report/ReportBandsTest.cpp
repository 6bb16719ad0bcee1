// Expressions in memos and how the bands run, checked on the prepared pages themselves: each
// case is a small template written here.
#include "ReportTestSupport.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Gives each test a data set of three rows that templates address as "Report", and reads results
// back as plain lists of texts. A test loads a template, prepares it and compares the pages, so
// checks on text need no rendering.
class ReportBands : public TReportTest {
protected:
  void SetUp() override {
    // Expected values lean on these rows. The first has amount 10 and a NULL note, and the amounts
    // add up to 10, 12.5 and 19.5 as the rows go by. ORDER BY fixes which row comes first.
    OpenRows({QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, amount REAL, note TEXT)"),
              QStringLiteral("INSERT INTO t VALUES (1, 'Ann', 10, NULL), (2, 'Bob', 2.5, 'x'), (3, 'Cid', 7, 'y')")},
             QStringLiteral("SELECT * FROM t ORDER BY id"));
  }

  // The texts of every page's items, page by page, in the order they were placed.
  QList<QStringList> Texts() const {
    // One list for each prepared page, even when a page holds no text, so an index here is also
    // the index in PreparedPages().Pages. Items of other kinds are left out.
    QList<QStringList> pages;
    for (const TPreparedPage& p : Report->PreparedPages().Pages) {
      QStringList texts;
      for (const TPreparedItem& i : p.Items)
        if (i.Kind == pkText) texts.append(i.Text());
      pages.append(texts);
    }
    return pages;
  }
};

// Makes a memo text fit for a double-quoted XML attribute. The ampersand has to go first: "a < b"
// becomes "a &lt; b", whereas replacing it last would turn that into "a &amp;lt; b" and the memo
// would show the entity.
QString Escape(QString text) {
  return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
      .replace(QLatin1Char('<'), QLatin1String("&lt;"))
      .replace(QLatin1Char('>'), QLatin1String("&gt;"))
      .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// Each text is put into the same one-memo template and read back from the first row. Aggregates
// are running values, so at that row SUM is 10 and COUNT is 1, not the totals over three rows.
TEST_F(ReportBands, ExpressionsInMemos) {
  // Brackets inside a quoted string do not end an expression: Copy('[abc]', 2, 3) gives "abc" and
  // UpperCase('x]') gives "X]". A bracket that is never closed, and a bare "<" outside brackets,
  // print as they stand. With amount 10, the arithmetic rows give 10 * 2 + 1 = 21 and 10 / 3 shown
  // as 3.33.
  const struct {
    const char* text;
    QString row1;  // the memo on the first row
  } cases[] = {
      {"[<Report.\"name\">]", QStringLiteral("Ann")},
      {"[Report.\"name\"]", QStringLiteral("Ann")},
      {"<[Report.\"note\"]>", QStringLiteral("<>")},  // NULL reads empty
      {"[<Report.\"amount\"> * 2 + 1]", QStringLiteral("21")},
      {"[IIF(<Report.\"amount\"> > 5, 'big', 'small')]", QStringLiteral("big")},
      {"[Copy('[abc]', 2, 3)] and [UpperCase('x]')]", QStringLiteral("abc and X]")},
      {"[FormatFloat('0.00', <Report.\"amount\"> / 3)]", QStringLiteral("3.33")},
      {"[Line] [Line#] [Page] [Page#] [TotalPages] [TotalPages#]", QStringLiteral("1 1 1 1 1 1")},
      {"[<Line>]/[<Page#>]", QStringLiteral("1/1")},
      {"[Date]", DateToStr(Date())},
      {"[SUM(<Report.\"amount\">)] [COUNT(MasterData1)] [AVG(<Report.\"amount\">)]", QStringLiteral("10 1 10")},
      {"[MIN(<Report.\"name\">)] [MAX(<Report.\"amount\">)]", QStringLiteral("Ann 10")},
      {"no [expressions", QStringLiteral("no [expressions")},
      {"a < b", QStringLiteral("a < b")},
  };
  // Report is used again for every case, so each load has to replace the template before it. The
  // text is escaped before it goes into the attribute, since most of the cases contain quotes or
  // angle brackets.
  for (const auto& c : cases) {
    ASSERT_TRUE(Report->LoadFromString(QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData "
                                                      "Name=\"MasterData1\" Height=\"20\" DataSetName=\"Report\">"
                                                      "<TfrxMemoView Name=\"Memo1\" Width=\"700\" Height=\"20\" "
                                                      "Text=\"%1\"/></TfrxMasterData></TfrxReportPage></TfrxReport>")
                                           .arg(Escape(QString::fromUtf8(c.text)))));
    ASSERT_TRUE(Report->PrepareReport()) << c.text << ": " << Report->ErrorText().toStdString();
    const QList<QStringList> pages = Texts();
    ASSERT_EQ(pages.size(), 1) << c.text;
    // One memo for each of the three data rows, all on one page. This also guards the access to
    // the first text below.
    ASSERT_EQ(pages[0].size(), 3) << c.text;
    EXPECT_EQ(pages[0][0], c.row1) << c.text;
  }
  // Running aggregates and lines go on row by row.
  ASSERT_TRUE(
      Report->LoadFromString(QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData "
                                            "Name=\"MasterData1\" Height=\"20\" DataSetName=\"Report\">"
                                            "<TfrxMemoView Name=\"Memo1\" Width=\"700\" Height=\"20\" "
                                            "Text=\"[Line]:[SUM(&lt;Report.&quot;amount&quot;&gt;)]\"/>"
                                            "</TfrxMasterData></TfrxReportPage></TfrxReport>")));
  ASSERT_TRUE(Report->PrepareReport());
  // The sums are 10, 10 + 2.5 and 12.5 + 7. Using value(0) gives an empty list when there are no
  // pages, so the comparison fails without reading out of range.
  EXPECT_EQ(Texts().value(0),
            (QStringList{QStringLiteral("1:10"), QStringLiteral("2:12.5"), QStringLiteral("3:19.5")}));
}

// The page is 200 mm, about 755.9 pixels. The first one holds the column header and data header
// (40), two rows with their children (2 * 320) and the column and page footers (40), 720 in all. A
// third row with its child needs 320 more, so it moves to page two. Changing one of these heights
// can shift the page break and with it both expected lists.
TEST_F(ReportBands, HeadersRepeatChildrenFollowAndColumnsFrameThePage) {
  // Rows 300 pixels high: two fit a page, so the three rows need two pages.
  ASSERT_TRUE(Report->LoadFromString(QStringLiteral(
      "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperHeight=\"200\" TopMargin=\"0\" BottomMargin=\"0\">"
      "<TfrxPageHeader Name=\"PH\" Top=\"0\" Height=\"20\" PrintOnFirstPage=\"False\"><TfrxMemoView Name=\"PHm\" "
      "Width=\"200\" Height=\"20\" Text=\"page head [Page]\"/></TfrxPageHeader>"
      "<TfrxColumnHeader Name=\"CH\" Top=\"30\" Height=\"20\"><TfrxMemoView Name=\"CHm\" Width=\"200\" Height=\"20\" "
      "Text=\"column head\"/></TfrxColumnHeader>"
      "<TfrxHeader Name=\"DH\" Top=\"60\" Height=\"20\" ReprintOnNewPage=\"True\"><TfrxMemoView Name=\"DHm\" "
      "Width=\"200\" Height=\"20\" Text=\"data head\"/></TfrxHeader>"
      "<TfrxMasterData Name=\"MasterData1\" Top=\"90\" Height=\"300\" DataSetName=\"Report\" "
      "Child=\"Child1\"><TfrxMemoView Name=\"Row\" Width=\"200\" Height=\"20\" Text=\"row "
      "[Report.&quot;id&quot;]\"/></TfrxMasterData>"
      "<TfrxChild Name=\"Child1\" Top=\"400\" Height=\"20\"><TfrxMemoView Name=\"Ch\" Width=\"200\" Height=\"20\" "
      "Text=\"child [Report.&quot;id&quot;]\"/></TfrxChild>"
      "<TfrxFooter Name=\"DF\" Top=\"430\" Height=\"20\"><TfrxMemoView Name=\"DFm\" Width=\"200\" Height=\"20\" "
      "Text=\"data foot [COUNT(MasterData1)]\"/></TfrxFooter>"
      "<TfrxColumnFooter Name=\"CF\" Top=\"460\" Height=\"20\"><TfrxMemoView Name=\"CFm\" Width=\"200\" Height=\"20\" "
      "Text=\"column foot\"/></TfrxColumnFooter>"
      "<TfrxPageFooter Name=\"PF\" Top=\"490\" Height=\"20\" PrintOnLastPage=\"False\"><TfrxMemoView Name=\"PFm\" "
      "Width=\"200\" Height=\"20\" Text=\"page foot [Page]\"/></TfrxPageFooter>"
      "</TfrxReportPage></TfrxReport>")));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const QList<QStringList> pages = Texts();
  ASSERT_EQ(pages.size(), 2);
  // The page header is missing because PrintOnFirstPage is False. The data footer is missing too,
  // as the data has not ended yet.
  EXPECT_EQ(pages[0], (QStringList{"column head", "data head", "row 1", "child 1", "row 2", "child 2", "column foot",
                                   "page foot 1"}));
  // The data header comes back through ReprintOnNewPage, and the page footer is gone because this
  // is the last page. The data footer counts 3, the rows of both pages and not just the one
  // printed here.
  EXPECT_EQ(pages[1],
            (QStringList{"page head 2", "column head", "data head", "row 3", "child 3", "data foot 3", "column foot"}));
  // The page footer sits at the bottom of the page, whatever the data above it.
  const TPreparedPage& first = Report->PreparedPages().Pages[0];
  // Millimetres to pixels at 96 pixels an inch: 200 * 96 / 25.4 is about 755.9.
  const double pageHeight = 200 * 96 / 25.4;
  // The memo is as high as its band and the bottom margin is 0, so its bottom edge has to meet the
  // page's. The comparison of pages[0] above has already shown that this item exists.
  for (const TPreparedItem& i : first.Items)
    if (i.Name == u"PFm") EXPECT_NEAR(i.Rect.bottom(), pageHeight, 0.01);
}

// Covers two sources of rows. A band with RowCount 2 and no data set runs twice, with Line going
// 1, 2. A band on an empty set prints neither itself nor its header, so "empty head" and "never"
// must not appear, while the summary still does.
TEST_F(ReportBands, ABandWithoutADataSetPrintsItsRowCountAndAnEmptySetPrintsNothing) {
  Db.Execute(QStringLiteral("CREATE TABLE empty (id INTEGER)"));
  std::unique_ptr<TDataSet> none = Db.Query(QStringLiteral("SELECT id FROM empty"));
  auto* ds = new TfrxDBDataset(&Owner);
  // This is the name the template's DataSetName refers to.
  ds->SetUserName(QStringLiteral("Nothing"));
  // Only a plain pointer is handed over. The unique_ptr keeps ownership, which is what lets the
  // test free the result set later while ds stays registered.
  ds->SetDataSet(none.get());
  Report->DataSets().Add(ds);
  ASSERT_TRUE(Report->LoadFromString(
      QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\">"
                     "<TfrxMasterData Name=\"Counted\" Top=\"0\" Height=\"20\" RowCount=\"2\"><TfrxMemoView Name=\"A\" "
                     "Width=\"200\" Height=\"20\" Text=\"line [Line]\"/></TfrxMasterData>"
                     "<TfrxHeader Name=\"H\" Top=\"30\" Height=\"20\"><TfrxMemoView Name=\"Hm\" Width=\"200\" "
                     "Height=\"20\" Text=\"empty head\"/></TfrxHeader>"
                     "<TfrxMasterData Name=\"Empty\" Top=\"60\" Height=\"20\" DataSetName=\"Nothing\"><TfrxMemoView "
                     "Name=\"B\" Width=\"200\" Height=\"20\" Text=\"never\"/></TfrxMasterData>"
                     "<TfrxReportSummary Name=\"S\" Top=\"90\" Height=\"20\"><TfrxMemoView Name=\"Sm\" Width=\"200\" "
                     "Height=\"20\" Text=\"end\"/></TfrxReportSummary>"
                     "</TfrxReportPage></TfrxReport>")));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  EXPECT_EQ(Texts().value(0), (QStringList{"line 1", "line 2", "end"}));
  // A result set freed while the report still names it reads as no rows.
  none.reset();
  // Prepared again without loading, so the same template and the same ds run against the freed
  // set.
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  EXPECT_EQ(Texts().value(0), (QStringList{"line 1", "line 2", "end"}));
}

// A row and its child take 70 + 30 pixels on a page of about 559. Group A with header and footer
// uses 240. Without KeepTogether, group B's header and two rows follow, leaving about 99. The next
// row alone would fit in that, but its child would not, since 99 - 70 is less than 30. This is
// where KeepChild shows: the row must wait for the next page.
TEST_F(ReportBands, GroupsKeptTogetherChildrenKeptWithTheirBandAndSubreportsInPlace) {
  Db.Execute(QStringLiteral("CREATE TABLE g (grp TEXT, n INTEGER)"));
  // Group A: 2 rows; group B: 6 rows. 100-pixel rows on a page with room for about 7.
  Db.Execute(QStringLiteral(
      "INSERT INTO g VALUES ('A', 1), ('A', 2), ('B', 3), ('B', 4), ('B', 5), ('B', 6), ('B', 7), ('B', 8)"));
  // A group starts where the condition's value changes, so the rows must come sorted by grp. The
  // result set has to live through both runs below, because ds holds only a pointer to it.
  std::unique_ptr<TDataSet> rows = Db.Query(QStringLiteral("SELECT * FROM g ORDER BY grp, n"));
  auto* ds = new TfrxDBDataset(&Owner);
  ds->SetUserName(QStringLiteral("G"));
  ds->SetDataSet(rows.get());
  Report->DataSets().Add(ds);
  // The %1 stands for KeepTogether, so both runs use the same template except for that one
  // setting.
  const QString xml = QStringLiteral(
      "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperSize=\"11\" Orientation=\"poLandscape\" TopMargin=\"0\" "
      "BottomMargin=\"0\">"
      "<TfrxGroupHeader Name=\"GH\" Top=\"0\" Height=\"20\" Condition=\"G.&quot;grp&quot;\" KeepTogether=\"%1\">"
      "<TfrxMemoView Name=\"GHm\" Width=\"200\" Height=\"20\" Text=\"group [G.&quot;grp&quot;]\"/></TfrxGroupHeader>"
      "<TfrxMasterData Name=\"MD\" Top=\"30\" Height=\"70\" DataSetName=\"G\" Child=\"CB\" KeepChild=\"True\">"
      "<TfrxMemoView Name=\"R\" Width=\"200\" Height=\"20\" Text=\"row [G.&quot;n&quot;]\"/></TfrxMasterData>"
      "<TfrxChild Name=\"CB\" Top=\"110\" Height=\"30\"><TfrxMemoView Name=\"C\" Width=\"200\" Height=\"20\" "
      "Text=\"child [G.&quot;n&quot;]\"/></TfrxChild>"
      "<TfrxGroupFooter Name=\"GF\" Top=\"150\" Height=\"20\"><TfrxMemoView Name=\"GFm\" Width=\"200\" Height=\"20\" "
      "Text=\"end [G.&quot;grp&quot;]\"/></TfrxGroupFooter>"
      "<TfrxReportSummary Name=\"S\" Top=\"180\" Height=\"40\"><TfrxSubreport Name=\"Sub\" Width=\"100\" Height=\"20\" "
      "Page=\"Page2\"/></TfrxReportSummary>"
      "</TfrxReportPage>"
      "<TfrxReportPage Name=\"Page2\"><TfrxMasterData Name=\"Inner\" Height=\"20\" RowCount=\"2\">"
      "<TfrxMemoView Name=\"I\" Width=\"200\" Height=\"20\" Text=\"inner "
      "[Line]\"/></TfrxMasterData></TfrxReportPage></TfrxReport>");
  // A5 landscape: 148 mm high, about 559 pixels.
  ASSERT_TRUE(Report->LoadFromString(xml.arg(QStringLiteral("False"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  // Confirms the paper size and orientation first, because the page breaks expected below depend
  // on this height.
  ASSERT_NEAR(Report->PreparedPages().Pages[0].Height, 148 * 96 / 25.4, 0.01);
  QList<QStringList> pages = Texts();
  ASSERT_GE(pages.size(), 2);
  // Without keeping, group B starts on the first page; a row never leaves its child behind.
  EXPECT_TRUE(pages[0].contains(QStringLiteral("group B")));
  for (const QStringList& page : pages)
    for (int i = 0; i < page.size(); ++i)
      if (page[i].startsWith(QLatin1String("row "))) {
        // Fails when a row is the last text on its page, which would mean that its child went to
        // the next one. It also keeps the access to i + 1 in range.
        ASSERT_LT(i + 1, page.size());
        // The part after "row " is the number, so "row 5" must be followed by "child 5".
        EXPECT_EQ(page[i + 1], QStringLiteral("child ") + page[i].mid(4));
      }
  // The sub-report's page prints where the sub-report stands, not as a page of its own.
  EXPECT_EQ(pages.last().mid(pages.last().size() - 2), (QStringList{"inner 1", "inner 2"}));

  ASSERT_TRUE(Report->LoadFromString(xml.arg(QStringLiteral("True"))));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  pages = Texts();
  ASSERT_GE(pages.size(), 2);
  // Group B needs 20 + 600 + 20 = 640 pixels, more than the 319 left under group A and more than a
  // whole page. Keeping it together therefore means starting it on a fresh page, not fitting it on
  // one.
  EXPECT_FALSE(pages[0].contains(QStringLiteral("group B")));
  EXPECT_EQ(pages[1].value(0), QStringLiteral("group B"));
}

// The page is 50 mm, about 189 pixels. The title's letter at 300 points is about 400 pixels high,
// and each data band is 400 as well, so moving to a new page can never make room. Such content
// must still be placed, and once only.
TEST_F(ReportBands, ABandThatCannotFitAnywhereStillPrintsOnce) {
  // A line taller than the page in a band that may split, and a band taller than the page.
  ASSERT_TRUE(Report->LoadFromString(
      QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperHeight=\"50\" TopMargin=\"0\" BottomMargin=\"0\">"
                     "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"20\" Stretched=\"True\" AllowSplit=\"True\">"
                     "<TfrxMemoView Name=\"Huge\" Width=\"300\" Height=\"20\" StretchMode=\"smActualHeight\" "
                     "Font.Size=\"300\" Text=\"W\"/></TfrxReportTitle>"
                     "<TfrxMasterData Name=\"Tall\" Top=\"30\" Height=\"400\" RowCount=\"2\"><TfrxMemoView Name=\"M\" "
                     "Width=\"100\" Height=\"20\" Text=\"tall [Line]\"/></TfrxMasterData>"
                     "</TfrxReportPage></TfrxReport>")));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  QStringList all;
  // Pages are joined into one list, because what counts is that each text appears once and in
  // order, not which page it lands on.
  for (const QStringList& page : Texts()) all += page;
  EXPECT_EQ(all, (QStringList{"W", "tall 1", "tall 2"}));
  // At most one page for each of the three bands. A higher count would mean that pages were
  // started without placing anything new.
  EXPECT_LE(Report->PreparedPages().Count(), 3);
}

// The page is 100 mm, about 378 pixels. Below the title of 300 some 78 are left: enough for the
// header's 40, but not for the header and a row, 40 + 60 = 100. These heights have to keep that
// relation, or both settings would give the same pages.
TEST_F(ReportBands, AHeaderKeptWithItsDataMovesToTheNextPageWithIt) {
  // The title leaves room for the header but not for the header and a row.
  const QString xml = QStringLiteral(
      "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperHeight=\"100\" TopMargin=\"0\" BottomMargin=\"0\">"
      "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"300\"><TfrxMemoView Name=\"Tm\" Width=\"100\" Height=\"20\" "
      "Text=\"title\"/></TfrxReportTitle>"
      "<TfrxHeader Name=\"H\" Top=\"310\" Height=\"40\"><TfrxMemoView Name=\"Hm\" Width=\"100\" Height=\"20\" "
      "Text=\"head\"/></TfrxHeader>"
      "<TfrxMasterData Name=\"MD\" Top=\"360\" Height=\"60\" DataSetName=\"Report\" KeepHeader=\"%1\">"
      "<TfrxMemoView Name=\"R\" Width=\"100\" Height=\"20\" Text=\"row [Line]\"/></TfrxMasterData>"
      "</TfrxReportPage></TfrxReport>");
  // Both settings run on the same template, so the difference in the result comes from KeepHeader
  // alone.
  for (const bool keep : {false, true}) {
    ASSERT_TRUE(Report->LoadFromString(xml.arg(keep ? QStringLiteral("True") : QStringLiteral("False"))));
    ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
    const QList<QStringList> pages = Texts();
    ASSERT_GE(pages.size(), 2);
    if (keep) {
      EXPECT_EQ(pages[0], QStringList{"title"});
      // The header has to open the second page, in front of the rows it was kept with.
      EXPECT_EQ(pages[1].value(0), QStringLiteral("head"));
    } else {
      EXPECT_EQ(pages[0], (QStringList{"title", "head"}));
    }
  }
}

// Three memos share one stretched band: the first grows with its text, the second with the band,
// and the third keeps its size. Items come in the order they were placed, so the indexes 0, 1 and
// 2 follow the template.
TEST_F(ReportBands, StretchedMemosTakeTheirTextsHeightOrTheBands) {
  ASSERT_TRUE(Report->LoadFromString(QStringLiteral(
      "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"20\" Stretched=\"True\">"
      "<TfrxMemoView Name=\"Long\" Width=\"100\" Height=\"20\" StretchMode=\"smActualHeight\" Text=\"one two three "
      "four five six seven eight nine ten\"/>"
      "<TfrxMemoView Name=\"Side\" Left=\"110\" Top=\"5\" Width=\"100\" Height=\"10\" StretchMode=\"smMaxHeight\" "
      "Text=\"x\"/>"
      "<TfrxMemoView Name=\"Fixed\" Left=\"220\" Width=\"100\" Height=\"20\" Text=\"y\"/>"
      "</TfrxReportTitle></TfrxReportPage></TfrxReport>")));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const auto& items = Report->PreparedPages().Pages[0].Items;
  ASSERT_EQ(items.size(), 3);
  // Makes sure that the text really wrapped; otherwise the height checks below would say little
  // about stretching.
  EXPECT_GT(items[0].Lines.size(), 2);
  // The height is the lines plus a gap above and below them, with no spare space left from the
  // design height.
  EXPECT_NEAR(items[0].Rect.height(), items[0].Lines.size() * items[0].LineHeight + 2 * items[0].GapY, 0.01);
  EXPECT_NEAR(items[1].Rect.bottom(), items[0].Rect.bottom(), 0.01);  // down to the band's bottom
  // Stretching moves the bottom edge only, so the memo keeps its design offset of 5 from the top
  // of the band, where the first memo starts.
  EXPECT_NEAR(items[1].Rect.top() - items[0].Rect.top(), 5, 0.01);
  EXPECT_DOUBLE_EQ(items[2].Rect.height(), 20);
}

// Prepared items keep a line as plain text without word positions, so the test exports a PDF and
// measures where words end. Zero margins and Left 0 let the memo's own width serve as the distance
// from the page's left edge.
TEST_F(ReportBands, JustifiedTextFillsEveryLineButTheLast) {
  ASSERT_TRUE(
      Report->LoadFromString(QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" LeftMargin=\"0\" "
                                            "TopMargin=\"0\"><TfrxReportTitle Name=\"T\" Height=\"200\">"
                                            "<TfrxMemoView Name=\"J\" Left=\"0\" Width=\"300\" Height=\"200\" "
                                            "HAlign=\"haBlock\" Font.Name=\"Arial\" Font.Size=\"12\""
                                            " Text=\"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda "
                                            "mu nu xi omicron pi rho sigma tau end\"/>"
                                            "</TfrxReportTitle></TfrxReportPage></TfrxReport>")));
  ASSERT_TRUE(Report->PrepareReport()) << Report->ErrorText().toStdString();
  const TPreparedItem& item = Report->PreparedPages().Pages[0].Items[0];
  // Three lines or more give at least two justified ones to measure, plus the last line, which
  // must stay ragged.
  ASSERT_GE(item.Lines.size(), 3);
  const QString pdf = Dir.filePath(QStringLiteral("justified.pdf"));
  TfrxPDFExport filter(nullptr);
  // The export has to run unattended, with the file name set in code.
  filter.SetShowDialog(false);
  filter.SetFileName(pdf);
  ASSERT_TRUE(Report->Export(&filter));
  const QList<TWordBox> words = PdfWords(pdf, 1);
  // Each wrapped line's last word ends at the memo's right side less its gap; the last line's
  // ("end") does not.
  for (int i = 0; i + 1 < item.Lines.size(); ++i) {
    // The words of the memo are all different, so looking one up by its text leads to one place on
    // the page.
    const TWordBox* last = FindWord(words, item.Lines[i].split(QLatin1Char(' ')).last());
    ASSERT_NE(last, nullptr) << item.Lines[i].toStdString();
    // The memo is 300 pixels wide with a gap of 2, so the edge is at 298 pixels, which is 223.5
    // points at 96 pixels an inch. One point of tolerance is allowed.
    EXPECT_NEAR(last->XMax, Points(300 - 2), 1.0) << item.Lines[i].toStdString();
  }
  const TWordBox* end = FindWord(words, QStringLiteral("end"));
  ASSERT_NE(end, nullptr);
  // More than 20 points short of that edge, far beyond the tolerance above, so a stretched last
  // line could not pass.
  EXPECT_LT(end->XMax, Points(300 - 2) - 20);
}

}  // namespace
