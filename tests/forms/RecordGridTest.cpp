// The record grid on real SQLite and MariaDB over a small orders-and-customers fixture: columns
// and their kinds in both modes, each row's id in the hidden column (two shown fields and one
// link), footers, widths across reloads and through settings.ini, delete_col columns, two-line
// captions, the table taken from the statement, the error dialog; and the forms.xml attributes.
#include <gtest/gtest.h>

#include "../data/SqlTestDatabase.h"
#include "../data/TablesTestSupport.h"
#include "data/Lang.h"
#include "data/SettingsStore.h"
#include "data/TableDefinitions.h"
#include "forms/TdbStringGridEx.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace kelvat::test;

namespace {

// Runs the record grid against a real database and checks what it shows after each load. The
// definitions below are loaded first, then the tables are filled, a statement is built or given as
// text, and the grid turns its result into columns plus a hidden one holding each row's id. Typed
// loads go through dbLoadQuery with the field types supplied, plain ones through FSQL and
// dbSQLExecute. The database tests run once per dialect, while the later tests need no database
// and cover XML attributes and published properties.
const QByteArray TablesIni =
    "[customers]\n-name=TEXT\n"
    "[orders]\n-number=TEXT\n>id_customers=customers\n_total=CURRENCY\n_day=DATE\n@1total=$\n"
    "[items]\n_paid=BOOLEAN\n_qty=INTEGER\n_weight=REAL\n_at=TIME\n_stamp=DATETIME\n*record_count=1\n"
    "%twice=qty*2\n%word=CASE WHEN paid=1 THEN 'paid' ELSE 'open' END\n";

// QApplication keeps references to argc and argv, so they are static and outlive it. The
// application is created once per process and shared by the tests that follow.
void EnsureApplication() {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

// The parameter chooses the dialect: false for SQLite, true for MySQL.
class RecordGridTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    EnsureApplication();
    // Several expected texts, such as Lang.Yes and Lang.Calculated_field, are read from Lang, so
    // the language is set before any grid loads.
    SetLanguageFor(false, nullptr, nullptr);
    ASSERT_TRUE(Dir.isValid());
    // The definitions must be in place before TypedQuery runs, because it asks GetFieldType for
    // each item; "_total=CURRENCY", for example, makes orders.total a CURRENCY field.
    LoadTablesIni(WriteTablesIni(Dir, TablesIni));
  }
  void TearDown() override {
    FreeTableDefinitions();
    // The hooks capture locals of a test body by reference. One left installed would write through
    // a dead reference when the next test loads a grid.
    SetGridChangeHook(nullptr);
  }

  // The fixture's tables in the open database; orders' ids differ from customers' on purpose.
  void Fill(TDbConnection& db, bool mysql) {
    // SQLite numbers an INTEGER PRIMARY KEY by itself, while MySQL needs AUTO_INCREMENT for that.
    const QString key =
        mysql ? QStringLiteral("id INTEGER PRIMARY KEY AUTO_INCREMENT") : QStringLiteral("id INTEGER PRIMARY KEY");
    db.Execute(QStringLiteral("CREATE TABLE customers (%1, name TEXT NOT NULL)").arg(key));
    db.Execute(QStringLiteral("CREATE TABLE orders (%1, number TEXT NOT NULL, id_customers INTEGER, "
                              "total REAL, day %2)")
                   .arg(key, mysql ? QStringLiteral("DATE") : QStringLiteral("TEXT")));
    db.Execute(QStringLiteral("INSERT INTO customers (id, name) VALUES (1, 'Ann'), (2, 'Bob')"));
    // Order 10 belongs to customer 2 and order 11 to customer 1, so reading the link in place of
    // the id gives 2, 1 and not 10, 11. Order 12 has neither customer nor day and supplies the
    // NULL cases.
    db.Execute(
        QStringLiteral("INSERT INTO orders (id, number, id_customers, total, day) VALUES "
                       "(10, 'A-1', 2, 12.5, '2024-03-05'), (11, 'A-2', 1, 7.25, '2024-03-06'), "
                       "(12, 'A-3', NULL, 1.25, NULL)"));
  }

  // The column list the query builder writes for these items ("#" the row-number marker,
  // calculated fields by their expressions), each item with its type.
  static TGridQuery TypedQuery(const QString& base, const QStringList& items) {
    const QString q = IdentifierQuote;
    TGridQuery query;
    query.BaseTable = base;
    QStringList columns;
    for (const QString& item : items) {
      QString table, field;
      SplitTableField(item, table, field);
      // The row-number marker is no field of tables.ini, so its type stays empty here; the loaded
      // column still reports AUTOINC.
      const QString type = item == QLatin1String("#") ? QString() : GetFieldType(table, field);
      const QString column = q + table + q + QLatin1Char('.') + q + field + q;
      // The marker goes in as a quoted "$autoinc". A calculated field gets no alias at this point,
      // because ExpandCalcFields replaces it with its expression once the list is joined; a stored
      // field is named "table.field".
      if (item == QLatin1String("#")) columns << QStringLiteral("\"$autoinc\"");
      else if (type == QLatin1String("CALC")) columns << column;
      else columns << column + QStringLiteral(" as \"") + item + QLatin1Char('"');
      query.FieldItems << item;
      query.FieldTypes << type;
    }
    // The base table's id comes right after the shown items, and any link fields must be appended
    // behind it. With one item the start reads, quotes left out, SELECT DISTINCT orders.number as
    // "orders.number",orders.id.
    query.SQL = QStringLiteral("SELECT DISTINCT ") + ExpandCalcFields(columns.join(QLatin1Char(',')), true) +
                QStringLiteral(",%1%2%1.id").arg(q, base);
    return query;
  }

  // The statement for orders' items, with the link to customers.
  static TGridQuery OrdersQuery(const QStringList& items, bool link) {
    const QString q = IdentifierQuote;
    TGridQuery query = TypedQuery(QStringLiteral("orders"), items);
    if (link) {
      // The link field is added after the id and its alias names the base table's own column. The
      // outer join keeps orders without a customer, so order 12 still makes a row.
      query.SQL += QStringLiteral(
                       ",%1orders%1.%1id_customers%1 as \"orders.id_customers\" FROM %1orders%1 "
                       "LEFT OUTER JOIN %1customers%1 ON %1orders%1.%1id_customers%1=%1customers%1.id")
                       .arg(q);
      // LinkCount must match the link fields in the statement: the result has the items, one id
      // and LinkCount links, so two items with the link make 2 + 1 + 1 = 4 fields.
      query.LinkCount = 1;
    } else {
      query.SQL += QStringLiteral(" FROM %1orders%1").arg(q);
    }
    // A fixed order lets the tests name rows by index: rows 0, 1 and 2 are orders 10, 11 and 12.
    query.SQL += QStringLiteral(" ORDER BY %1orders%1.id").arg(q);
    return query;
  }

  // Reads the ids row by row from top to bottom, so comparing the list checks the order of the
  // rows as well as their ids.
  QList<int> Ids(const TdbStringGridEx& grid) {
    QList<int> ids;
    for (int r = 0; r < grid.RowCount(); ++r) ids << grid.dbIndexToID(r);
    return ids;
  }

  // As a member the directory lasts for the whole test, and its destructor removes the files with
  // it.
  QTemporaryDir Dir;
};

// A macro and not a function, so that db, form and grid become locals of the test body. The form
// is declared after the database and is therefore destroyed before it. Both names matter: the
// error dialog shows them as frmOrders.grdOrders, and saved widths are found again under them.
#define OPEN_FIXTURE()                       \
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());  \
  Fill(db.Connection(), GetParam());         \
  TForm form(nullptr);                       \
  form.SetName(QStringLiteral("frmOrders")); \
  auto* grid = new TdbStringGridEx(&form);   \
  grid->SetName(QStringLiteral("grdOrders"))

TEST_P(RecordGridTest, TypedColumnsTakeTheirKindsAndTheHiddenColumnEachRowsId) {
  OPEN_FIXTURE();
  // A list and not a flag, so that a load which reports its change twice fails the comparison
  // below.
  QList<TdbStringGridEx*> changed;
  SetGridChangeHook([&](TdbStringGridEx* g) { changed << g; });
  const TGridQuery query = OrdersQuery({QStringLiteral("orders.number"), QStringLiteral("customers.name"),
                                        QStringLiteral("orders.total"), QStringLiteral("orders.day")},
                                       true);
  grid->dbLoadQuery(query);
  // The statement returns six fields, but the link gets no column of its own: four shown columns
  // and the hidden id remain.
  ASSERT_EQ(grid->ColumnCount(), 5);
  struct TExpected {
    TColumnKind Kind;
    const char* FieldType;
    const char* Table;
    const char* Field;
  };
  // customers.name is TEXT in tables.ini, yet it must load as a list of type FK, because it is
  // reached through the link and is not stored in orders. The hidden column has no type or table,
  // and its field name is "KEY".
  const TExpected expected[] = {{ckText, "TEXT", "orders", "number"},
                                {ckList, "FK", "customers", "name"},
                                {ckNumber, "CURRENCY", "orders", "total"},
                                {ckDate, "DATE", "orders", "day"},
                                {ckText, "", "", "KEY"}};
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    const TNxCustomColumn* column = grid->Columns()->Item(c);
    EXPECT_EQ(column->Kind(), expected[c].Kind);
    EXPECT_EQ(column->FieldType, QString::fromLatin1(expected[c].FieldType));
    EXPECT_EQ(column->TableName, QString::fromLatin1(expected[c].Table));
    EXPECT_EQ(column->FieldName, QString::fromLatin1(expected[c].Field));
  }
  const TNxCustomColumn* id = grid->Columns()->Item(4);
  EXPECT_FALSE(id->Visible());
  EXPECT_EQ(id->Width(), 0);
  EXPECT_EQ(grid->Columns()->Item(1)->ForeignKey, QStringLiteral("id_customers"));
  EXPECT_EQ(grid->Columns()->Item(1)->ForeignKeyFull, QStringLiteral("orders.id_customers"));
  EXPECT_EQ(Ids(*grid), (QList<int>{10, 11, 12}));
  EXPECT_EQ(grid->DisplayText(1, 0), QStringLiteral("Bob"));
  EXPECT_EQ(grid->DisplayText(1, 1), QStringLiteral("Ann"));
  // The order without a customer shows empty text, not the name from the row before.
  EXPECT_EQ(grid->DisplayText(1, 2), QString());
  // The stored 12.5 is shown with the currency sign and two decimals.
  EXPECT_EQ(grid->DisplayText(2, 0), QStringLiteral("$12.50"));
  // The expected text goes through DateToStr, so the test does not depend on the date format in
  // force.
  EXPECT_EQ(grid->DisplayText(3, 1), DateToStr(EncodeDate(2024, 3, 6)));
  EXPECT_EQ(grid->DisplayText(3, 2), QString());
  EXPECT_EQ(grid->Columns()->Item(2)->SortType(), stNumeric);
  EXPECT_TRUE(grid->FIfUsed);
  EXPECT_EQ(grid->FGetSqlStatement, query.SQL);
  EXPECT_EQ(changed, (QList<TdbStringGridEx*>{grid}));
  // Loading selects no row. Without a selection the id is -1 and sqlValue gives the word NULL,
  // which can go into a statement as it is.
  EXPECT_EQ(grid->dbItemID(), -1);
  EXPECT_EQ(grid->sqlValue(), QStringLiteral("NULL"));
  // Setting the id moves the selection to the row that holds it: 11 is the second order, so row 1.
  grid->SetdbItemID(11);
  EXPECT_EQ(grid->SelectedRow(), 1);
  EXPECT_EQ(grid->sqlValue(), QStringLiteral("11"));
}

// Every other kind tables.ini gives, with AllowEdit and a right-to-left grid.
TEST_P(RecordGridTest, EveryKindOfTypedColumn) {
  OPEN_FIXTURE();
  const bool mysql = GetParam();
  // SQLite has no date or time column types, so the same values are stored there as text; both
  // dialects must show them alike.
  db.Connection().Execute(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, paid INTEGER, qty INTEGER, "
                                         "weight REAL, at %1, stamp %2, record_count INTEGER)")
                              .arg(mysql ? QStringLiteral("TIME") : QStringLiteral("TEXT"),
                                   mysql ? QStringLiteral("DATETIME") : QStringLiteral("TEXT")));
  // Paid is 1, 0 and NULL in turn, so that a NULL shown as "No" would be noticed. The second row
  // leaves the other typed fields NULL to check their empty cells.
  db.Connection().Execute(
      QStringLiteral("INSERT INTO items VALUES (5, 1, 3, 2.5, '10:30:00', '2024-03-05 08:15:00', "
                     "1001), (6, 0, NULL, NULL, NULL, NULL, 1002), (7, NULL, 4, 1, NULL, NULL, "
                     "1003)"));
  const QStringList items = {QStringLiteral("#"),
                             QStringLiteral("items.paid"),
                             QStringLiteral("items.qty"),
                             QStringLiteral("items.weight"),
                             QStringLiteral("items.at"),
                             QStringLiteral("items.stamp"),
                             QStringLiteral("items.twice"),
                             QStringLiteral("items.word"),
                             QStringLiteral("items.record_count")};
  TGridQuery query = TypedQuery(QStringLiteral("items"), items);
  query.SQL += QStringLiteral(" FROM %1items%1 ORDER BY %1items%1.id").arg(IdentifierQuote);
  // Both settings come before the load because the load builds the columns whose options and
  // alignment are checked below.
  grid->FAllowEdit = true;
  grid->SetBiDiMode(bdRightToLeft);
  grid->dbLoadQuery(query);
  // Nine items and the hidden id column.
  ASSERT_EQ(grid->ColumnCount(), 10);
  struct TExpected {
    TColumnKind Kind;
    const char* FieldType;
    bool Editing, Input;
    QStringList Shown;  // rows 0 to 2
  };
  const QString t = TimeToStr(EncodeTime(10, 30, 0, 0));
  const QString stamp = DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(8, 15, 0, 0));
  // Row number, calculated and counter columns stay closed to editing although the grid allows it.
  // A calculated column takes its kind from its values: twice is 3*2 = 6, empty for a NULL qty,
  // then 8, hence a number, while word is text. A NULL paid fails the test paid=1 and falls to
  // ELSE, so row 2 shows "open".
  const TExpected expected[] = {
      {ckIncrement, "AUTOINC", false, false, {"1", "2", "3"}},
      {ckList, "BOOLEAN", true, true, {Lang.Yes, Lang.No, ""}},
      {ckNumber, "INTEGER", true, true, {"3", "", "4"}},
      {ckNumber, "REAL", true, true, {"2.5", "", "1"}},
      {ckTime, "TIME", true, true, {t, "", ""}},
      {ckDate, "DATETIME", true, true, {stamp, "", ""}},
      {ckNumber, "CALC", false, false, {"6", "", "8"}},
      {ckText, "CALC", false, false, {"paid", "open", "open"}},
      {ckText, "COUNTER", false, false, {"1001", "1002", "1003"}},
  };
  // Stops before the tenth column, the hidden id, which has none of these settings.
  for (int c = 0; c < 9; ++c) {
    SCOPED_TRACE(c);
    const TNxCustomColumn* column = grid->Columns()->Item(c);
    EXPECT_EQ(column->Kind(), expected[c].Kind);
    EXPECT_EQ(column->FieldType, QString::fromLatin1(expected[c].FieldType));
    EXPECT_EQ(bool(column->Options() & coEditing), expected[c].Editing);
    EXPECT_EQ(bool(column->Options() & coCanInput), expected[c].Input);
    // Right-to-left mode aligns text columns to the right too, not just the numbers.
    EXPECT_EQ(column->Alignment(), taRightJustify);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(grid->DisplayText(c, r), expected[c].Shown[r]) << r;
  }
  EXPECT_EQ(grid->Columns()->Item(6)->InputCaption(), Lang.Calculated_field);
  EXPECT_EQ(grid->Columns()->Item(8)->InputCaption(), Lang.Counter_field);
  // Column 4 is the TIME field, which sorts as a date and not as text.
  EXPECT_EQ(grid->Columns()->Item(4)->SortType(), stDate);
  EXPECT_EQ(Ids(*grid), (QList<int>{5, 6, 7}));
}

// Two shown fields and one link: the id after the shown fields, never the last shown field.
TEST_P(RecordGridTest, TwoShownFieldsAndOneLinkKeepEveryFieldAndTheRightIds) {
  OPEN_FIXTURE();
  grid->dbLoadQuery(OrdersQuery({QStringLiteral("orders.number"), QStringLiteral("customers.name")}, true));
  // Four fields come back, number, name, id and link, and three columns are made of them.
  ASSERT_EQ(grid->ColumnCount(), 3);
  EXPECT_EQ(grid->DisplayText(0, 2), QStringLiteral("A-3"));
  EXPECT_EQ(grid->DisplayText(1, 0), QStringLiteral("Bob"));
  // The id is the third of the four fields. Taken from the last one, the link, the first two ids
  // would read 2 and 1.
  EXPECT_EQ(Ids(*grid), (QList<int>{10, 11, 12}));
}

TEST_P(RecordGridTest, AResultOfAnotherShapeLoadsNothingAndSaysSo) {
  OPEN_FIXTURE();
  TScopedRecorder ui;
  // The answer No declines the offer to display the statement, so the dialog's own text is what is
  // checked.
  ui->AnswerResult(mrNo);
  bool changed = false;
  SetGridChangeHook([&](TdbStringGridEx*) { changed = true; });
  TGridQuery query = OrdersQuery({QStringLiteral("orders.number"), QStringLiteral("customers.name")}, true);
  // The statement still selects the link, so the grid is told to expect 2 + 1 + 0 = 3 fields and
  // receives 4.
  query.LinkCount = 0;
  grid->dbLoadQuery(query);
  // The mismatch must be found before any column is made, and the change hook stays silent.
  EXPECT_EQ(grid->ColumnCount(), 0);
  EXPECT_FALSE(changed);
  const auto dialogs = ui->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_TRUE(dialogs[0].Text.contains(QStringLiteral("Component: \rfrmOrders.grdOrders")))
      << dialogs[0].Text.toStdString();
  EXPECT_TRUE(dialogs[0].Text.contains(QStringLiteral("4 fields"))) << dialogs[0].Text.toStdString();
}

TEST_P(RecordGridTest, AFailingStatementShowsTheDialogNamingFormAndGrid) {
  OPEN_FIXTURE();
  // The first pass takes plain mode and the second typed mode; both must report the failure with
  // the same dialog.
  for (bool typed : {false, true}) {
    // A new recorder for each pass keeps the first pass's dialog out of the second's count.
    TScopedRecorder ui;
    bool changed = false;
    // The hook is set again on each pass because it refers to that pass's own flag, which ends
    // with the pass.
    SetGridChangeHook([&](TdbStringGridEx*) { changed = true; });
    const QString sql = QStringLiteral("SELECT nothing FROM nowhere");
    if (typed) {
      TGridQuery query;
      query.SQL = sql;
      grid->dbLoadQuery(query);
    } else {
      grid->FSQL = sql;
      // The statement is returned even though it failed to run.
      EXPECT_EQ(grid->dbSQLExecute(), sql);
    }
    EXPECT_EQ(grid->ColumnCount(), 0);
    EXPECT_FALSE(changed);
    const auto dialogs = ui->CallsOf(QStringLiteral("MessageDlg"));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].Caption, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs[0].Text.startsWith(QStringLiteral("Error message: \r")));
    EXPECT_TRUE(dialogs[0].Text.endsWith(
        QStringLiteral("\r\rComponent: \rfrmOrders.grdOrders\r\rDisplay the SQL query for debugging?")));
    // Yes (the recorder's default) shows the statement.
    EXPECT_EQ(ui->CallsOf(QStringLiteral("ShowMessage")).value(0).Text, sql);
  }
}

TEST_P(RecordGridTest, PlainModeTypesColumnsFromTheResultAndDropsDeleteCol) {
  OPEN_FIXTURE();
  grid->FSQL = QStringLiteral("SELECT number, total, id_customers, id FROM orders ORDER BY id");
  // The doubled backslashes put the characters \r\n themselves into the list; the grid turns them
  // into one line break in the caption. The third name, delete_col, removes the field at its
  // position, here id_customers.
  grid->FListFieldsNames = QStringLiteral("No.\\r\\nof order,Total,delete_col,Id");
  grid->dbSQLExecute();
  ASSERT_EQ(grid->ColumnCount(), 4);  // number, total, id, the hidden id column
  EXPECT_EQ(grid->Columns()->Item(0)->Kind(), ckText);
  EXPECT_EQ(grid->Columns()->Item(1)->Kind(), ckNumber);
  EXPECT_EQ(grid->Columns()->Item(0)->Header()->Caption(), QStringLiteral("No.\nof order"));
  // A caption of two lines makes the header taller than its set size.
  EXPECT_GT(grid->HeaderHeight(), grid->HeaderSize());
  EXPECT_EQ(grid->Columns()->Item(2)->Header()->Caption(), QStringLiteral("Id"));
  EXPECT_FALSE(grid->Columns()->Item(3)->Visible());
  // The ids come from the field named id, which here also stays visible as a column of its own.
  EXPECT_EQ(Ids(*grid), (QList<int>{10, 11, 12}));
  EXPECT_EQ(grid->dbGeneralTable(), QStringLiteral("orders"));

  // The caption list set above is still in force, but delete_col is its third entry, so the one-
  // and two-field statements from here on lose no column.
  grid->FSQL = QStringLiteral("SELECT '' AS blank, number FROM orders");
  grid->dbSQLExecute();
  EXPECT_TRUE(grid->CellEmpty(0, 0));

  // Without an id field every row's id is -1.
  grid->FSQL = QStringLiteral("SELECT number FROM orders");
  grid->dbSQLExecute();
  EXPECT_EQ(Ids(*grid), (QList<int>{-1, -1, -1}));

  // An id that rows share selects the upper one.
  grid->FSQL = QStringLiteral("SELECT number, 7 AS id FROM orders ORDER BY number DESC");
  grid->dbSQLExecute();
  grid->SetdbItemID(7);
  EXPECT_EQ(grid->SelectedRow(), 0);
  // No row has the id 8, and the selection stays where it was.
  grid->SetdbItemID(8);
  EXPECT_EQ(grid->SelectedRow(), 0);
}

TEST_P(RecordGridTest, PlainModeTakesTheTableFromEachStatement) {
  OPEN_FIXTURE();
  // Line breaks around FROM must separate words just as spaces do.
  grid->FSQL = QStringLiteral("SELECT id, number\nFROM\norders");
  grid->dbSQLExecute();
  EXPECT_EQ(grid->dbGeneralTable(), QStringLiteral("orders"));
  grid->FSQL = QStringLiteral("SELECT id, name FROM customers WHERE id > 0");
  grid->dbSQLExecute();
  EXPECT_EQ(grid->dbGeneralTable(), QStringLiteral("customers"));
  // A table the application set stays.
  grid->SetdbGeneralTable(QStringLiteral("orders"));
  // FSQL still reads from customers, so the name orders can come from nowhere but the setter.
  grid->dbSQLExecute();
  EXPECT_EQ(grid->dbGeneralTable(), QStringLiteral("orders"));
}

TEST_P(RecordGridTest, FootersOfEachKindWithTextsAround) {
  OPEN_FIXTURE();
  // The total is repeated so that each kind of footer has a column of the same three numbers.
  // Eight fields and the hidden column make columns 0 to 8.
  grid->FSQL = QStringLiteral("SELECT number, total, total, total, total, total, total, id FROM orders");
  grid->FListFieldsNames = QStringLiteral("a,b,c,d,e,f,g,h");
  // An item is a kind, a colon, the text before the value, "^", and the text after it. A line
  // break separates items as well as a comma does: Maximum follows "\n" and still lands on the
  // next column.
  grid->FListFooters = QStringLiteral(
      "None:Orders^!,Sum:S=^ $,Count:C=^.,Average:A=^~\nMaximum:Max ^>,"
      "Minimum:Min ^<,Distinct:D^#,Sum,Sum:x^y,Sum:x^y,Sum:past^end");
  grid->dbSQLExecute();
  ASSERT_TRUE(grid->Options() & goFooter);
  // The totals are 12.5, 7.25 and 1.25: the sum is 21, the average 21/3 = 7, and all three are
  // distinct. The kind None shows its two texts with no value between them.
  const QStringList shown = {QStringLiteral("Orders!"), QStringLiteral("S=21 $"),    QStringLiteral("C=3."),
                             QStringLiteral("A=7~"),    QStringLiteral("Max 12.5>"), QStringLiteral("Min 1.25<"),
                             QStringLiteral("D3#")};
  for (int c = 0; c < shown.size(); ++c) EXPECT_EQ(grid->Columns()->Item(c)->Footer()->DisplayText(), shown[c]) << c;
  // The item without ":" and "^" is skipped; the next one lands on the hidden column, the last
  // ones are past every column.
  EXPECT_EQ(grid->Columns()->Item(7)->Footer()->FormulaKind(), fkNone);
  EXPECT_EQ(grid->Columns()->Item(8)->Footer()->FormulaKind(), fkSum);
}

TEST_P(RecordGridTest, WidthsSurviveReloadsAndTheIdColumnNeverLendsItsZero) {
  OPEN_FIXTURE();
  const QStringList two = {QStringLiteral("orders.number"), QStringLiteral("orders.total")};
  grid->dbLoadQuery(OrdersQuery(two, false));
  // The first load fits the widths itself; the exact figure depends on the font, so a lower limit
  // is checked.
  for (int c = 0; c < 2; ++c) EXPECT_GT(grid->Columns()->Item(c)->Width(), 15);
  grid->Columns()->Item(0)->SetWidth(111);
  grid->Columns()->Item(1)->SetWidth(122);
  grid->dbLoadQuery(OrdersQuery(two, false));
  EXPECT_EQ(grid->Columns()->Item(0)->Width(), 111);
  EXPECT_EQ(grid->Columns()->Item(1)->Width(), 122);
  grid->dbLoadQuery(OrdersQuery(two + QStringList{QStringLiteral("orders.day")}, false));
  // In the previous load column 2 was the hidden id with width 0. The new day column must not
  // inherit that zero and gets 80.
  EXPECT_EQ(grid->Columns()->Item(2)->Width(), 80);
  EXPECT_EQ(grid->Columns()->Item(3)->Width(), 0);
  // ColCount leaves out the hidden column, which ColumnCount includes.
  EXPECT_EQ(grid->ColCount(), 3);

  // Plain mode: the remembered widths, the rest the default.
  grid->FSQL = QStringLiteral("SELECT number, total, day, id, id FROM orders");
  grid->dbSQLExecute();
  EXPECT_EQ(grid->Columns()->Item(0)->Width(), 111);
  EXPECT_EQ(grid->Columns()->Item(2)->Width(), 80);
  // Column 3 was the hidden column in the last typed load, so its zero is passed over here too.
  // Plain mode then gives 75, where typed mode gave 80.
  EXPECT_EQ(grid->Columns()->Item(3)->Width(), 75);
}

// The first load fits the captions too: an empty table leaves every column readable, where its
// cells alone would fit it to the padding (and the widths stay for the later loads).
TEST_P(RecordGridTest, AFirstLoadOfAnEmptyTableLeavesRoomForTheCaptions) {
  OPEN_FIXTURE();
  // Without rows the cells give no width at all, so what is measured below comes from the
  // captions.
  db.Connection().Execute(QStringLiteral("DELETE FROM orders"));
  grid->FListFieldsNames = QStringLiteral("Number of the order,Total amount");
  grid->dbLoadQuery(OrdersQuery({QStringLiteral("orders.number"), QStringLiteral("orders.total")}, false));
  ASSERT_EQ(grid->RowCount(), 0);
  for (int c = 0; c < 2; ++c) EXPECT_GT(grid->Columns()->Item(c)->Width(), 70) << c;
}

TEST_P(RecordGridTest, WidthsGoThroughSettingsIniAcrossARestart) {
  OPEN_FIXTURE();
  QTemporaryDir settings;
  SetSettingsDir(settings.path() + QLatin1Char('/'));
  const QStringList two = {QStringLiteral("orders.number"), QStringLiteral("orders.total")};
  grid->dbLoadQuery(OrdersQuery(two, false));
  grid->Columns()->Item(0)->SetWidth(140);
  grid->Columns()->Item(1)->SetWidth(60);
  // This grid is never loaded and has no columns; saving must succeed with it among the layouts.
  auto* unused = new TdbStringGridEx(&form);
  unused->SetName(QStringLiteral("grdUnused"));
  ASSERT_TRUE(SaveGridsSettings(RecordGridLayouts(), nullptr));

  // A fresh run: forms loaded, layout restored, first query.
  TForm again(nullptr);
  again.SetName(QStringLiteral("frmOrders"));
  // The old form gives up its name before the settings are read, or two forms called frmOrders,
  // each with a grdOrders, would compete for the saved widths.
  form.SetName(QStringLiteral("frmOld"));
  auto* restored = new TdbStringGridEx(&again);
  restored->SetName(QStringLiteral("grdOrders"));
  LoadGridsSettings(RecordGridLayouts());
  // Restoring creates the two shown columns before any query has run; the hidden id column is not
  // among them.
  EXPECT_EQ(restored->ColumnCount(), 2);
  restored->dbLoadQuery(OrdersQuery(two + QStringList{QStringLiteral("orders.day")}, false));
  EXPECT_EQ(restored->Columns()->Item(0)->Width(), 140);
  EXPECT_EQ(restored->Columns()->Item(1)->Width(), 60);
  // The saved layout holds two widths, so the third column falls back to the typed default of 80.
  EXPECT_EQ(restored->Columns()->Item(2)->Width(), 80);
  EXPECT_FALSE(restored->Columns()->Item(3)->Visible());
}

TEST_P(RecordGridTest, KeepUserSortAndTheRememberedRow) {
  OPEN_FIXTURE();
  grid->FSQL = QStringLiteral("SELECT number, total, id FROM orders ORDER BY id");
  // With keep off, the reload drops the user's sort and the statement's order by id returns. With
  // keep on, the rows stay sorted by total, 1.25, 7.25, 12.5, which are orders 12, 11 and 10.
  for (bool keep : {false, true}) {
    grid->FKeepUserSort = keep;
    grid->dbSQLExecute();
    grid->SortColumn(grid->Columns()->Item(1), true);
    grid->dbSQLExecute();
    EXPECT_EQ(grid->SortedColumn() != nullptr, keep);
    EXPECT_EQ(Ids(*grid), keep ? (QList<int>{12, 11, 10}) : (QList<int>{10, 11, 12}));
  }
  // Reloading without the kept sort restores the order 10, 11, 12 for the row checks below.
  grid->FKeepUserSort = false;
  grid->dbSQLExecute();
  grid->SetSelectedRow(2);
  grid->FSQL = QStringLiteral("SELECT number, id FROM orders WHERE id < 12");
  grid->dbSQLExecute();
  // Row 2 was selected, but just two rows come back, so the selection moves to the last of them,
  // row 1.
  EXPECT_EQ(grid->SelectedRow(), 1);
}

// The value is the flag that the fixture macro passes on to open and fill the database; the lambda
// makes it readable in the test names.
INSTANTIATE_TEST_SUITE_P(Dialects, RecordGridTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

// ---- forms.xml ---------------------------------------------------------------------------------

class RecordGridAttributes : public ::testing::Test {
protected:
  void SetUp() override { EnsureApplication(); }
  // Each call makes another grid on the same form, set from the root element of the text. The XML
  // document ends with the call, so the settings checked afterwards must have been taken over
  // while loading.
  TdbStringGridEx* Load(const char* xml) {
    pugi::xml_document doc;
    // EXPECT and not ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(doc.load_string(xml));
    auto* grid = new TdbStringGridEx(&Form);
    LoadStringGridAttributes(*grid, &Form, doc.first_child());
    return grid;
  }
  TForm Form{nullptr};
};

TEST_F(RecordGridAttributes, OptionsSecondClickEditAndAllowCreate) {
  struct TCase {
    const char* Xml;
    TGridOptions Options;
  };
  // Without Options the whole default set applies; with it, the named options replace that set.
  // SecondClickEdit counts as True when absent and adds its own option, so most cases turn it off.
  // One unknown name, goNoSuch, drops goGrid too and leaves 0.
  const TCase cases[] = {
      {"<TdbStringGrid/>", goGrid | goHeader | goSelectFullRow | goDisableColumnMoving | goSecondClickEdit},
      {"<TdbStringGrid Options='[goGrid]' SecondClickEdit='False'/>", goGrid},
      {"<TdbStringGrid Options='[goGrid]'/>", goGrid | goSecondClickEdit},
      {"<TdbStringGrid Options='[goGrid,goNoSuch]' SecondClickEdit='False'/>", 0},
      // The input line follows AllowCreate, whatever Options name.
      {"<TdbStringGrid Options='[goGrid,goInput]' SecondClickEdit='False'/>", goGrid},
      {"<TdbStringGrid Options='[goGrid]' SecondClickEdit='False' AllowCreate='True'/>", goGrid | goInput},
  };
  for (const TCase& c : cases) {
    TdbStringGridEx* grid = Load(c.Xml);
    EXPECT_EQ(grid->Options(), c.Options) << c.Xml;
    // AllowCreate and the goInput option are two views of one state and must agree in each case.
    EXPECT_EQ(grid->AllowCreate(), bool(c.Options & goInput)) << c.Xml;
  }
}

TEST_F(RecordGridAttributes, RowsWithTheirDefaults) {
  // An element without attributes shows the loader's own defaults.
  TdbStringGridEx* grid = Load("<TdbStringGrid/>");
  EXPECT_EQ(grid->DefaultRowHeight(), 18);
  EXPECT_EQ(grid->AppearanceOptions(), TAppearanceOptions(aoAlphaBlendedSelection));
  EXPECT_EQ(grid->GridLinesColor(), clBtnFace);
  EXPECT_EQ(grid->GridLinesStyle(), lsActiveRows);
  EXPECT_EQ(grid->HighlightedTextColor(), clWindowText);
  EXPECT_EQ(grid->SelectionColor(), clHighlight);
  EXPECT_EQ(grid->InactiveSelectionColor(), clBtnFace);
  EXPECT_EQ(grid->InputSize(), 16);
  EXPECT_TRUE(grid->HideScrollBar());
  EXPECT_TRUE(grid->TabLeaveControl());
  EXPECT_TRUE(grid->SecondClickEdit());
  EXPECT_FALSE(grid->FSortAsc);
  EXPECT_EQ(grid->Anchors(), akLeftTop);

  grid = Load(
      "<TdbStringGrid Name='grdA' Left='3' Top='4' Width='200' Height='90' dbAnchors='2222' "
      "dbSortAsc='true' KeepUserSort='1' GridLinesStyle='lsNormal' SelectionColor='255' "
      "dbGeneralTable='orders' dbListFields='orders.number' dbOnChange='GridChanged' "
      "AllowEdit='True' AllowDelete='True' FooterSize='22'/>");
  EXPECT_EQ(grid->Name(), QStringLiteral("grdA"));
  EXPECT_EQ(grid->Width(), 200);
  EXPECT_EQ(grid->Anchors(), akAll);
  EXPECT_FALSE(grid->FSortAsc);  // only "True" sorts ascending
  // "1" counts as true for this attribute, whereas "true" is not enough for dbSortAsc.
  EXPECT_TRUE(grid->FKeepUserSort);
  EXPECT_EQ(grid->GridLinesStyle(), lsNormal);
  EXPECT_EQ(grid->SelectionColor(), 255);
  EXPECT_EQ(grid->dbGeneralTable(), QStringLiteral("orders"));
  EXPECT_EQ(grid->FOnChange, QStringLiteral("GridChanged"));
  EXPECT_TRUE(grid->FAllowEdit);
  EXPECT_TRUE(grid->AllowDelete());
  EXPECT_EQ(grid->FooterSize(), 22);
  // The published property reads the same text that the loader stored in FOnChange.
  EXPECT_EQ(GetPropText(grid, QStringLiteral("dbOnChange")), QStringLiteral("GridChanged"));
}

}  // namespace

namespace {

// The grid's own published settings in their order; each writable one keeps what is written to it
// and leaves the others as they were (dbItemID selects a row, so it is not plain storage).
TEST_F(RecordGridAttributes, PublishedSettingsInTheirOrder) {
  // The list is written out by hand, so a property that is added, removed or moved in the class
  // has to be changed here at the same position.
  const QStringList own = {"dbPopupMenu",
                           "dbGeneralTable",
                           "dbItemID",
                           "dbParentTable",
                           "dbParentTableId",
                           "dbListFields",
                           "dbListFieldsNames",
                           "dbListFooters",
                           "dbAutoExecute",
                           "dbListControls",
                           "dbSortField",
                           "dbSortAsc",
                           "dbCustomOrderBy",
                           "dbIfUsed",
                           "dbSQL",
                           "dbGetSqlStatement",
                           "dbGetFKTable",
                           "dbGetFKName",
                           "dbFilter",
                           "dbIncremSearch",
                           "sqlValue",
                           "dbLimit",
                           "KeepUserSort",
                           "AllowCreate",
                           "AllowCreateEmpty",
                           "AllowEdit",
                           "AllowDelete",
                           "SecondClickEdit",
                           "dbOnAfterSort",
                           "dbOnCellClick",
                           "dbOnCellDoubleClick",
                           "dbOnChange",
                           "dbOnClick",
                           "dbOnColumnResize",
                           "dbOnDoubleClick",
                           "dbOnEnter",
                           "dbOnExit",
                           "dbOnFooterClick",
                           "dbOnHeaderClick",
                           "dbOnHeaderDoubleClick",
                           "dbOnKeyDown",
                           "dbOnKeyPress",
                           "dbOnKeyUp",
                           "dbOnLoadProgress",
                           "dbOnMouseDown",
                           "dbOnMouseEnter",
                           "dbOnMouseLeave",
                           "dbOnMouseMove",
                           "dbOnMouseUp",
                           "dbOnResize",
                           "dbOnSortColumn"};
  const TClassInfo& info = TdbStringGridEx::StaticClassInfo();
  QStringList declared;
  // Names that TNextGrid already publishes are left out, including any that the derived class
  // declares again.
  for (const TPropInfo* p : info.Properties())
    if (!TNextGrid::StaticClassInfo().FindProperty(p->Name)) declared << p->Name;
  EXPECT_EQ(declared, own);

  TdbStringGridEx grid(&Form);
  QStringList writable;
  for (const QString& name : own)
    if (!info.FindProperty(name)->IsReadOnly() && name != QLatin1String("dbItemID")) writable << name;
  for (const QString& name : writable) {
    SCOPED_TRACE(name.toStdString());
    const TPropInfo* p = info.FindProperty(name);
    // The new value is chosen to differ from the present one where that is easy: a boolean is
    // reversed, and a text carries the property's own name, so that a value landing in the wrong
    // property can be recognised.
    QString text = p->Kind == TTypeKind::tkBoolean
                       ? (GetPropValue(&grid, name).ToBoolean() ? QStringLiteral("False") : QStringLiteral("True"))
                   : p->Kind == TTypeKind::tkInteger ? QStringLiteral("5")
                                                     : QStringLiteral("Text of ") + name;
    // The other writable properties are read before and after the write; a setter that touches a
    // neighbour changes one of the two lists.
    QStringList others;
    for (const QString& other : writable)
      if (other != name) others << GetPropText(&grid, other);
    SetPropText(&grid, name, text);
    EXPECT_EQ(GetPropText(&grid, name), text);
    QStringList after;
    for (const QString& other : writable)
      if (other != name) after << GetPropText(&grid, other);
    EXPECT_EQ(after, others);
  }
  // The loop left "Text of dbGeneralTable" in the table setting. It has no dot, so there is no
  // link table to report.
  EXPECT_EQ(grid.dbGetFKTable(), QString());
  // A general table written as "table.field" is split at the dot: the part before it is the table,
  // the part after it the key name, with its closing 2 kept.
  grid.SetdbGeneralTable(QStringLiteral("orders.id_customers2"));
  EXPECT_EQ(grid.dbGetFKTable(), QStringLiteral("orders"));
  EXPECT_EQ(grid.dbGetFKName(), QStringLiteral("id_customers2"));
}

}  // namespace
