// The record grid's query builder on real SQLite and MariaDB: one table of settings and search
// controls against the exact statement each gives, every statement also run over a small
// orders fixture (areas <- customers <- orders <- items) for the rows it must find; then what a
// search does to its controls (an edit whose number does not read, pickers cut to their part).
#include <gtest/gtest.h>

#include "../data/SqlTestDatabase.h"
#include "GridTestSupport.h"
#include "data/Lang.h"
#include "data/SchemaBuilder.h"
#include "data/TableDefinitions.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbStringGridEx.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

using namespace kelvat::test;

namespace {

// One set of definitions drives both sides of each test: Fill turns it into real tables, and the
// expected statements take their joins, column types and calculated expressions from it. A case
// builds a TSearchForm, adjusts the grid or adds controls, and lets dbExecute write and run the
// statement. The test then compares the text, the messages and the ids of the rows found. The
// whole runs once for each dialect, with expectations written in MySQL's quoting and converted by
// InDialect. Rows must be filled in before a form is set up, since some set-ups query the database
// themselves.
const QByteArray TablesIni =
    "[areas]\n-title=TEXT\n"
    "[customers]\n-name=TEXT\n>id_areas=areas\n"
    "[orders]\n-number=TEXT\n>id_customers=customers\n_total=CURRENCY\n_weight=REAL\n_qty=INTEGER\n"
    "_paid=BOOLEAN\n_day=DATE\n_at=TIME\n_stamp=DATETIME\n_note=TEXT\n*record_count=1\n%twice=qty*2\n"
    "[items]\n>id_orders=orders\n-label=TEXT\n";

// The form a search runs on: the grid over orders and the search controls the case adds.
struct TSearchForm {
  // The default listing is orders.number alone, so a case that leaves the grid's table and fields
  // as they are expects a statement starting with Head or, when customers is joined, with
  // CustomersJoin.
  TSearchForm() {
    Form.SetName(QStringLiteral("frmSearch"));
    Grid = new TdbStringGridEx(&Form);
    Grid->SetName(QStringLiteral("grdOrders"));
    Grid->SetdbGeneralTable(QStringLiteral("orders"));
    Grid->FListFields = QStringLiteral("orders.number");
  }
  // A bound control named in the grid's dbListControls, in the order they are added.
  template <class C>
  C* Add(const char* name, const char* table, const char* field, const char* filter = "=") {
    // The form is passed as owner, which is why nothing here deletes a control.
    auto* control = new C(&Form);
    control->SetName(QString::fromLatin1(name));
    control->FTable = QString::fromLatin1(table);
    control->FField = QString::fromLatin1(field);
    control->FFilter = QString::fromLatin1(filter);
    // Registration order matters: conditions are expected in the order of the Add calls, so
    // swapping two calls in a case changes its statement.
    Name(name);
    return control;
  }
  // Appends to a comma-separated list, without a leading comma for the first name: "edtNumber",
  // then "edtNumber,edtNote". A control created without this call is not in the search list, which
  // some cases use for controls that only supply a day to a picker.
  void Name(const char* name) {
    Grid->FListControls +=
        (Grid->FListControls.isEmpty() ? QString() : QStringLiteral(",")) + QString::fromLatin1(name);
  }
  // The customers lookup: the empty item, then Ann (1), Bob (2) and O'Neil (3).
  TdbComboBox* Customers(const char* foreignKey) {
    // The key decides which column is searched: "orders.id_customers" gives a condition on the
    // foreign key of orders, while plain "customers" gives one on customers.id. Both expect the
    // join to customers.
    auto* combo = new TdbComboBox(&Form);
    combo->SetName(QStringLiteral("cmbCustomer"));
    combo->SetdbForeignKey(QString::fromLatin1(foreignKey));
    combo->SetdbField(QStringLiteral("name"));
    // The empty item takes index 0, so here the index of each customer happens to equal its id.
    // SetChecked takes the index and SetdbItemID the id; adding an item before these would break
    // that match.
    combo->dbAddRecord(-1, QString());
    combo->dbAddRecord(1, QStringLiteral("Ann"));
    combo->dbAddRecord(2, QStringLiteral("Bob"));
    combo->dbAddRecord(3, QStringLiteral("O'Neil"));
    Name("cmbCustomer");
    return combo;
  }
  // Another grid with rows of its own table, the listed rows selected.
  TdbStringGridEx* OtherGrid(const char* table, const char* sql, std::initializer_list<int> rows) {
    auto* other = new TdbStringGridEx(&Form);
    other->SetName(QStringLiteral("grdOther"));
    other->SetdbGeneralTable(QString::fromLatin1(table));
    other->FSQL = QString::fromLatin1(sql);
    // Runs the query at once, so the tables must already be filled. The queries passed in sort by
    // id, which makes the row numbers predictable: row 1 of customers is Bob, id 2.
    other->dbSQLExecute();
    // Drops whatever selection the load left, so that exactly the listed rows, counted from 0,
    // take part in the search.
    other->ClearSelection();
    for (int row : rows) other->SetSelected(row, true);
    Name("grdOther");
    return other;
  }
  TForm Form{nullptr};
  TdbStringGridEx* Grid = nullptr;
};

// One row of the rule table. The trailing members have defaults, so a row may stop after Ids; a
// row that needs a later member must fill in those before it, as the unreadable-number row does
// with false and nullptr.
struct TCase {
  const char* Name;
  // Receives a fresh form for each run and may also change the global FormatSettings, which the
  // test loop resets before the next case.
  std::function<void(TSearchForm&)> Setup;
  // MySQL's text; for SQLite every ` becomes ", and ~ is the dialect's date quote (' or ").
  QString Statement;
  QList<int> Ids;  // sorted, unless the statement orders the rows
  // Set for the rows with an ORDER BY. Without one the database may return rows in any order, so
  // the ids are sorted before comparing.
  bool Ordered = false;
  // Empty or null means that Statement serves both dialects. The sort by total needs its own text
  // because of the CAST: compared as text, 1100 would come before 7.25.
  QString SQLiteStatement = {};  // where SQLite's differs beyond the quotes
  // The comparison is exact, so a row that leaves this empty also asserts that its search shows no
  // message.
  QStringList Messages = {};
};

// The id is selected beside the listed field, so DISTINCT works on the pair and two orders sharing
// a number would still give two rows.
const QString Head = "SELECT DISTINCT `orders`.`number` as \"orders.number\",`orders`.id FROM `orders`";
// Joining customers also adds the joining key to the select list. The outer join keeps order 13,
// which has no customer, as long as no condition excludes it.
const QString CustomersJoin =
    "SELECT DISTINCT `orders`.`number` as \"orders.number\",`orders`.id,`orders`.`id_customers` as "
    "\"orders.id_customers\" FROM `orders` LEFT OUTER JOIN `customers` ON `orders`.`id_customers`=`customers`.id";
// The ids expected when nothing narrows the search, already in the sorted order that Ids returns.
const QList<int> AllOrders = {10, 11, 12, 13};

const QString NotANumber = QStringLiteral("\"abc\" Not a number.");

// Every rule of the builder, one row each.
const QList<TCase>& Cases() {
  // Bob is customer 2 and has placed order 10 alone.
  const QString customersWhere2 = CustomersJoin + " WHERE `orders`.`id_customers`=2";
  // The brackets hold the alternatives together, so a further AND would apply to both. Customer 1
  // has order 11 and customer 3 has order 12.
  const QString customersWhere13 = CustomersJoin + " WHERE (`orders`.`id_customers`=1 OR `orders`.`id_customers`=3)";
  auto head = [](const char* tail) { return Head + QString::fromUtf8(tail); };
  // Built once, on the first call, and shared by both dialect runs. The set-up lambdas capture
  // nothing, so they stay valid after the locals above are gone; a lambda that captured one of
  // those by reference would not.
  static const QList<TCase> cases = {
      {"a plain field and the row-number marker", [](TSearchForm& f) { f.Grid->FListFields = "#,orders.number"; },
       "SELECT DISTINCT \"$autoinc\",`orders`.`number` as \"orders.number\",`orders`.id FROM `orders`", AllOrders},
      {"a calculated field by its expression",
       [](TSearchForm& f) { f.Grid->FListFields = "orders.number,orders.twice"; },
       "SELECT DISTINCT `orders`.`number` as \"orders.number\",qty*2 AS 'orders.twice',`orders`.id FROM `orders`",
       AllOrders},
      {"a table the base refers to, items on two lines",
       [](TSearchForm& f) { f.Grid->FListFields = "orders.number\r\ncustomers.name"; },
       "SELECT DISTINCT `orders`.`number` as \"orders.number\",`customers`.`name` as \"customers.name\",`orders`.id,"
       "`orders`.`id_customers` as \"orders.id_customers\" FROM `orders` LEFT OUTER JOIN `customers` ON "
       "`orders`.`id_customers`=`customers`.id",
       AllOrders},
      {"a table that refers to the base",
       [](TSearchForm& f) { f.Grid->FListFields = "orders.number,items.label"; },
       "SELECT DISTINCT `orders`.`number` as \"orders.number\",`items`.`label` as \"items.label\",`orders`.id,"
       "`items`.`id_orders` as \"items.id_orders\" FROM `orders` LEFT OUTER JOIN `items` ON "
       "`orders`.id=`items`.`id_orders`",
       {10, 10, 11, 12, 13}},
      {"a table reached through a joined one is joined after it",
       [](TSearchForm& f) { f.Grid->FListFields = "orders.number,areas.title,customers.name"; },
       "SELECT DISTINCT `orders`.`number` as \"orders.number\",`areas`.`title` as \"areas.title\",`customers`.`name` "
       "as "
       "\"customers.name\",`orders`.id,`orders`.`id_customers` as \"orders.id_customers\",`customers`.`id_areas` as "
       "\"customers.id_areas\" FROM `orders` LEFT OUTER JOIN `customers` ON `orders`.`id_customers`=`customers`.id "
       "LEFT "
       "OUTER JOIN `areas` ON `customers`.`id_areas`=`areas`.id",
       AllOrders},
      {"a dotted general table searches its other table",
       [](TSearchForm& f) {
         // The part after the dot is a foreign key, and the search moves to the table it refers
         // to. The expected ids 1, 2 and 3 are therefore customers, not orders.
         f.Grid->SetdbGeneralTable("orders.id_customers");
         f.Grid->FListFields = "customers.name";
       },
       "SELECT DISTINCT `customers`.`name` as \"customers.name\",`customers`.id FROM `customers`",
       {1, 2, 3}},
      {"an edit with = on a text",
       [](TSearchForm& f) { f.Add<TdbEdit>("edtNumber", "orders", "number")->SetText("A-1"); },
       head(" WHERE `orders`.`number` LIKE 'A-1'"),
       {10}},
      {"an edit with %s% doubles a quote",
       [](TSearchForm& f) { f.Add<TdbEdit>("edtNumber", "orders", "number", "%s%")->SetText("'"); },
       head(" WHERE `orders`.`number` LIKE '%''%'"),
       {13}},
      {"an edit with s%",
       [](TSearchForm& f) { f.Add<TdbEdit>("edtNumber", "orders", "number", "s%")->SetText("A"); },
       head(" WHERE `orders`.`number` LIKE 'A%'"),
       {10, 11}},
      {"a REAL edit in a comma locale writes a dot",
       [](TSearchForm& f) {
         // The separators are global settings. The typed 2,5 must reach the statement as 2.5,
         // since a comma there would not be a decimal point in SQL. Only order 11, weighing 20.25,
         // passes; the NULL weight of order 12 fails the comparison.
         FormatSettings.DecimalSeparator = QLatin1Char(',');
         FormatSettings.ThousandSeparator = QLatin1Char('.');
         f.Add<TdbEdit>("edtWeight", "orders", "weight", ">=")->SetText("2,5");
       },
       head(" WHERE `orders`.`weight`>=2.5"),
       {11}},
      {"an INTEGER edit truncates",
       [](TSearchForm& f) { f.Add<TdbEdit>("edtQty", "orders", "qty")->SetText("3.7"); },
       head(" WHERE `orders`.`qty`=3"),
       {10}},
      {"an INTEGER edit with <= and a negative number",
       [](TSearchForm& f) { f.Add<TdbEdit>("edtQty", "orders", "qty", "<=")->SetText("-4"); },
       head(" WHERE `orders`.`qty`<=-4"),
       {13}},
      {"a currency edit reads its number without prefix and grouping",
       [](TSearchForm& f) {
         auto* edit = f.Add<TdbEdit>("edtTotal", "orders", "total", ">");
         edit->SetdbCurrency(true);
         edit->SetdbPrefix("$");
         edit->SetdbThousandSeparator(true);
         // Reads as 1012.5 once the dollar sign and the grouping comma are gone. Only order 12,
         // with 1100, is above it.
         edit->SetText("$1,012.50");
       },
       head(" WHERE `orders`.`total`>1012.5"),
       {12}},
      {"a number that does not read adds nothing, the next control its own WHERE",
       [](TSearchForm& f) {
         // The unreadable edit comes first on purpose: the checkbox after it must open the
         // condition with WHERE, not with AND.
         f.Add<TdbEdit>("edtWeight", "orders", "weight", ">=")->SetText("abc");
         f.Add<TdbCheckBox>("chkPaid", "orders", "paid")->SetChecked(true);
       },
       head(" WHERE `orders`.`paid`=1"),
       {10, 13},
       false,
       nullptr,
       {NotANumber}},
      {"a text compared with a number compares as text",
       [](TSearchForm& f) { f.Add<TdbEdit>("edtNote", "orders", "note", ">=")->SetText("1"); },
       head(" WHERE `orders`.`note`>='1'"),
       {10, 11}},
      {"a calculated field searched by a numbers-only edit",
       [](TSearchForm& f) {
         // The field twice has an expression in TablesIni but no column type, so the edit is made
         // numbers-only and the value is expected unquoted. Order 10 gives 3*2=6, which is not
         // above 6; order 11 gives 20.
         auto* edit = f.Add<TdbEdit>("edtTwice", "orders", "twice", ">");
         edit->SetNumbersOnly(true);
         edit->SetText("6");
       },
       head(" WHERE (qty*2)>6"),
       {11}},
      {"a memo",
       [](TSearchForm& f) { f.Add<TdbMemo>("memNote", "orders", "note")->SetText("it's"); },
       head(" WHERE `orders`.`note` LIKE 'it''s'"),
       {11}},
      {"a counter as a whole number",
       [](TSearchForm& f) { f.Add<TdbEditCount>("edcCount", "orders", "")->SetText("02"); },
       head(" WHERE `orders`.record_count = 2"),
       {11}},
      {"a counter that is no whole number adds nothing",
       [](TSearchForm& f) { f.Add<TdbEditCount>("edcCount", "orders", "")->SetText("1 OR 1=1"); }, Head, AllOrders},
      {"two controls, a grayed box and an empty edit",
       [](TSearchForm& f) {
         // Four controls, two conditions: the empty edit and the grayed box add nothing, while the
         // unticked box searches for 0. The text finds orders 10 and 11, and paid=0 leaves 11.
         f.Add<TdbEdit>("edtNumber", "orders", "number", "%s%")->SetText("A");
         f.Add<TdbEdit>("edtNote", "orders", "note");
         f.Add<TdbCheckBox>("chkGray", "orders", "paid")->SetState(cbGrayed);
         f.Add<TdbCheckBox>("chkPaid", "orders", "paid")->SetChecked(false);
       },
       head(" WHERE `orders`.`number` LIKE '%A%' AND `orders`.`paid`=0"),
       {11}},
      {"a lookup list",
       [](TSearchForm& f) { f.Customers("orders.id_customers")->SetdbItemID(2); },
       customersWhere2,
       {10}},
      {"a lookup list keyed by its table",
       [](TSearchForm& f) { f.Customers("customers")->SetdbItemID(2); },
       "SELECT DISTINCT `orders`.`number` as \"orders.number\",`orders`.id,`orders`.`id_customers` as "
       "\"orders.id_customers\" FROM `orders` LEFT OUTER JOIN `customers` ON `orders`.`id_customers`=`customers`.id "
       "WHERE `customers`.id=2",
       {10}},
      {"a multi-select lookup list ORs its ticked items",
       [](TSearchForm& f) {
         TdbComboBox* combo = f.Customers("orders.id_customers");
         combo->SetMultiSelect(true);
         // These are item indexes: 1 is Ann and 3 is O'Neil, giving the ids 1 and 3 in the
         // condition.
         combo->SetChecked(1, true);
         combo->SetChecked(3, true);
       },
       customersWhere13,
       {11, 12}},
      {"a multi-select list with only its empty item ticked adds nothing",
       [](TSearchForm& f) {
         auto* combo = new TdbComboBox(&f.Form);
         combo->SetName("cmbEmpty");
         combo->SetdbForeignKey("orders.id_customers");
         combo->SetdbField("name");
         combo->dbAddRecord(-1, QString());
         combo->SetMultiSelect(true);
         // The ticked item carries the id -1, which must not turn into a condition, or the search
         // would find nothing instead of all orders.
         combo->SetChecked(0, true);
         f.Name("cmbEmpty");
       },
       Head, AllOrders},
      {"another grid's record",
       [](TSearchForm& f) { f.OtherGrid("customers", "SELECT name, id FROM customers ORDER BY id", {1}); },
       customersWhere2,
       {10}},
      {"another grid's selected records",
       [](TSearchForm& f) {
         // Rows 0 and 2 of the customers sorted by id are customers 1 and 3, so the statement
         // matches that of the multi-select list.
         f.OtherGrid("customers", "SELECT name, id FROM customers ORDER BY id", {0, 2});
       },
       customersWhere13,
       {11, 12}},
      {"another grid of the same table",
       [](TSearchForm& f) { f.OtherGrid("ORDERS", "SELECT number, id FROM orders ORDER BY id", {1}); },
       head(" WHERE `orders`.id=11"),
       {11}},
      {"another grid with a dotted table",
       [](TSearchForm& f) { f.OtherGrid("items.id_orders", "SELECT number, id FROM orders ORDER BY id", {0}); },
       "SELECT DISTINCT `orders`.`number` as \"orders.number\",`orders`.id,`items`.`id_orders` as \"items.id_orders\" "
       "FROM `orders` LEFT OUTER JOIN `items` ON `orders`.id=`items`.`id_orders` WHERE `items`.`id_orders`=10",
       {10}},
      {"a date picker on a DATE",
       [](TSearchForm& f) {
         // The 14:00 must not count: the condition carries midnight, and Date() on both sides
         // compares days only.
         f.Add<TdbDateTimePicker>("dtpDay", "orders", "day")->SetDateTime(EncodeDateTime(2024, 3, 5, 14, 0, 0, 0));
       },
       head(" WHERE Date(`orders`.`day`) = Date(~2024-03-05 00:00:00.000~)"),
       {10}},
      {"a time picker on a TIME",
       [](TSearchForm& f) {
         auto* picker = f.Add<TdbDateTimePicker>("dtpAt", "orders", "at", ">=");
         picker->SetKind(dtkTime);
         // The day 2020-01-01 is replaced by 1899-12-30, day zero of a TDateTime, and Time()
         // compares the clock times. Order 11 at 14:00 passes, order 10 at 10:30 does not.
         picker->SetDateTime(EncodeDateTime(2020, 1, 1, 12, 0, 0, 0));
       },
       head(" WHERE Time(`orders`.`at`) >= Time(~1899-12-30 12:00:00.000~)"),
       {11}},
      {"a month picker with =",
       [](TSearchForm& f) {
         auto* picker = f.Add<TdbDateTimePicker>("dtpMonth", "orders", "day");
         // The month kind is set through the published dbKind property by name, as text.
         SetPropText(picker, "dbKind", "dtkMonthYear");
         // Any day of the month stands for the whole month: the 17th widens to 1 March 00:00
         // through 31 March 23:59:59.999. Order 11 on the 31st is inside, order 12 on 1 April
         // outside.
         picker->SetDateTime(EncodeDate(2024, 3, 17));
       },
       head(" WHERE (`orders`.`day` >= \"2024-03-01 00:00:00.000\") AND (`orders`.`day` <= \"2024-03-31 "
            "23:59:59.999\")"),
       {10, 11}},
      {"a month picker with >",
       [](TSearchForm& f) {
         auto* picker = f.Add<TdbDateTimePicker>("dtpMonth", "orders", "day", ">");
         SetPropText(picker, "dbKind", "dtkMonthYear");
         // Later than a month means later than its last moment. Comparing with the 17th itself
         // would wrongly let in order 11 of 31 March.
         picker->SetDateTime(EncodeDate(2024, 3, 17));
       },
       head(" WHERE `orders`.`day` > \"2024-03-31 23:59:59.999\""),
       {12}},
      {"a month picker with <",
       [](TSearchForm& f) {
         auto* picker = f.Add<TdbDateTimePicker>("dtpMonth", "orders", "day", "<");
         SetPropText(picker, "dbKind", "dtkMonthYear");
         // Earlier than a month means earlier than its first moment, so order 12 on 1 April itself
         // is left out although the picker shows the 17th.
         picker->SetDateTime(EncodeDate(2024, 4, 17));
       },
       head(" WHERE `orders`.`day` < \"2024-04-01 00:00:00.000\""),
       {10, 11}},
      {"a date picker on a DATETIME with = keeps both ends of the day",
       [](TSearchForm& f) {
         // With = the search covers the whole day, whatever the picker's 09:00 says. Orders 10 and
         // 11 sit at the edges, stamped 00:00:00 and 23:59:59, so losing either end would lose a
         // row.
         f.Add<TdbDateTimePicker>("dtpStamp", "orders", "stamp")->SetDateTime(EncodeDateTime(2024, 3, 5, 9, 0, 0, 0));
       },
       head(" WHERE (`orders`.`stamp` >= ~2024-03-05 00:00:00.000~ AND `orders`.`stamp` <= ~2024-03-05 23:59:59.999~)"),
       {10, 11}},
      {"a date picker on a DATETIME with >",
       [](TSearchForm& f) {
         // The bound is the end of the picked day, which keeps out order 11 at 23:59:59 and leaves
         // order 12 of the next morning.
         f.Add<TdbDateTimePicker>("dtpStamp", "orders", "stamp", ">")->SetDateTime(EncodeDate(2024, 3, 5));
       },
       head(" WHERE `orders`.`stamp` > ~2024-03-05 23:59:59.999~"),
       {12}},
      {"a date picker on a DATETIME with <",
       [](TSearchForm& f) {
         // The bound is the start of the picked day, so order 12, stamped 08:00 on 6 March, is not
         // found.
         f.Add<TdbDateTimePicker>("dtpStamp", "orders", "stamp", "<")->SetDateTime(EncodeDate(2024, 3, 6));
       },
       head(" WHERE `orders`.`stamp` < ~2024-03-06 00:00:00.000~"),
       {10, 11}},
      {"a time picker with a calendar on a DATETIME",
       [](TSearchForm& f) {
         // Created without Add, so it is not a search control of its own and adds no condition;
         // the picker reaches it by name through dbCalendarControl.
         auto* calendar = new TdbMonthCalendar(&f.Form);
         calendar->SetName("calDay");
         calendar->SetDate(EncodeDate(2024, 3, 5));
         auto* picker = f.Add<TdbDateTimePicker>("dtpTime", "orders", "stamp");
         picker->SetKind(dtkTime);
         SetPropText(picker, "dbCalendarControl", "calDay");
         // The day comes from the calendar and the time from here, giving 2024-03-05 00:00. This
         // is an exact moment rather than a day range, so only order 10 matches.
         picker->SetDateTime(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0));
       },
       head(" WHERE  `orders`.`stamp` = '2024-03-05 00:00:00.000'"),
       {10},
       false,
       "SELECT DISTINCT \"orders\".\"number\" as \"orders.number\",\"orders\".id FROM \"orders\" WHERE "
       "datetime(\"orders\".\"stamp\") = datetime(\"2024-03-05 00:00:00.000\")"},
      {"a month calendar on a DATE",
       [](TSearchForm& f) {
         // The 18:00 is cut off, and <= still includes order 11, which falls on 31 March itself.
         f.Add<TdbMonthCalendar>("calDay", "orders", "day", "<=")->SetDate(EncodeDateTime(2024, 3, 31, 18, 0, 0, 0));
       },
       head(" WHERE Date(`orders`.`day`) <= Date(~2024-03-31 00:00:00.000~)"),
       {10, 11}},
      {"a parent record, its search controls unread",
       [](TSearchForm& f) {
         f.Grid->SetdbGeneralTable("items");
         f.Grid->FListFields = "items.label";
         f.Grid->FParentTable = "orders";
         f.Grid->FParentTableId = 10;
         // The text would find item 102, which belongs to order 12. Getting items 100 and 101
         // instead shows that the parent record alone decided the search.
         f.Add<TdbEdit>("edtLabel", "items", "label")->SetText("gear");
       },
       "SELECT DISTINCT `items`.`label` as \"items.label\",`items`.id FROM `items` WHERE (`items`.`id_orders`=10)",
       {100, 101}},
      {"a parent record and the grid's filter",
       [](TSearchForm& f) {
         f.Grid->SetdbGeneralTable("items");
         f.Grid->FListFields = "items.label";
         f.Grid->FParentTable = "orders";
         f.Grid->FParentTableId = 10;
         // Taken into the statement as written, in brackets after the parent condition. It removes
         // item 101, the nut, from the two items of order 10.
         f.Grid->FFilter = "items.label<>'nut'";
       },
       "SELECT DISTINCT `items`.`label` as \"items.label\",`items`.id FROM `items` WHERE (`items`.`id_orders`=10) AND "
       "(items.label<>'nut')",
       {100}},
      {"the grid's filter alone",
       [](TSearchForm& f) { f.Grid->FFilter = "orders.qty>0"; },
       head(" WHERE (orders.qty>0)"),
       {10, 11}},
      {"a search condition and the grid's filter",
       [](TSearchForm& f) {
         // The filter follows the control's condition although it is set first here. Paid orders
         // are 10 and 13, those with a positive qty 10 and 11, so 10 remains.
         f.Grid->FFilter = "orders.qty>0";
         f.Add<TdbCheckBox>("chkPaid", "orders", "paid")->SetChecked(true);
       },
       head(" WHERE `orders`.`paid`=1 AND (orders.qty>0)"),
       {10}},
      {"a CURRENCY sort field, cast on SQLite",
       [](TSearchForm& f) { f.Grid->FSortField = "orders.total"; },
       head(" ORDER BY `orders`.`total` ASC"),
       {13, 11, 10, 12},
       true,
       "SELECT DISTINCT \"orders\".\"number\" as \"orders.number\",\"orders\".id FROM \"orders\" ORDER BY "
       "CAST(\"orders\".\"total\" as REAL) ASC"},
      {"an INTEGER sort field, descending",
       [](TSearchForm& f) {
         f.Grid->FSortField = "orders.qty";
         // Quantities run 10, 3, -4 and NULL. Both databases treat NULL as lowest in a sort, so
         // order 12 comes last when descending.
         f.Grid->FSortAsc = false;
       },
       head(" ORDER BY `orders`.`qty` DESC"),
       {11, 10, 13, 12},
       true},
      {"the custom order wins over the sort field, and the limit",
       [](TSearchForm& f) {
         f.Grid->FSortField = "orders.total";
         // Numbers descending start with C'1 and B-1, orders 13 and 12. Had the sort by total won,
         // the two rows would have been 13 and 11.
         f.Grid->FCustomOrderBy = "orders.number DESC";
         f.Grid->FLimit = 2;
       },
       head(" ORDER BY orders.number DESC LIMIT 2"),
       {13, 12},
       true},
  };
  return cases;
}

class GridQueryBuilderTest : public TGridTablesTest {
protected:
  GridQueryBuilderTest() : TGridTablesTest(TablesIni) {}
  void SetUp() override {
    TGridTablesTest::SetUp();
    // Taken after the base set-up, so the saved copy includes whatever that changed. The loop over
    // the cases starts each one from this copy.
    Saved = FormatSettings;
  }
  void TearDown() override {
    // FormatSettings is global and would otherwise carry a case's comma locale into later tests.
    FormatSettings = Saved;
    TGridTablesTest::TearDown();
  }

  // The fixture's rows in the schema the runtime makes of tables.ini; dates as each dialect keeps
  // them (SQLite as the runtime's texts).
  void Fill(TDbConnection& db, bool mysql) {
    // The tables come from the same definitions the builder reads, so a change to TablesIni must
    // be matched in the inserts below.
    for (const QString& sql : BuildCreateTableSQL(TablesPath, QString(), mysql)) db.Execute(sql);
    const QString day10 = mysql ? "'2024-03-05'" : "'2024-03-05 00:00:00.000'";
    const QString day11 = mysql ? "'2024-03-31'" : "'2024-03-31 00:00:00.000'";
    const QString day12 = mysql ? "'2024-04-01'" : "'2024-04-01 00:00:00.000'";
    const QString at10 = mysql ? "'10:30:00'" : "'1899-12-30 10:30:00.000'";
    const QString at11 = mysql ? "'14:00:00'" : "'1899-12-30 14:00:00.000'";
    // Stamps end in .000 on SQLite, where they are compared as texts against bounds with
    // milliseconds; MySQL gets them without.
    const QString ms = mysql ? QString() : QStringLiteral(".000");
    // Rows go in along the references, areas before customers before orders before items, so each
    // key points to a row that already exists.
    db.Execute("INSERT INTO areas (id, title) VALUES (1, 'North'), (2, 'South')");
    db.Execute("INSERT INTO customers (id, name, id_areas) VALUES (1, 'Ann', 1), (2, 'Bob', 2), (3, 'O''Neil', NULL)");
    // The values sit close to the limits the cases test: days at the end and start of a month,
    // stamps at both ends of one day, quotes in texts, and NULLs that comparisons must skip.
    // Changing one can alter the expected ids of many cases.
    db.Execute(
        QStringLiteral("INSERT INTO orders (id, number, id_customers, total, weight, qty, paid, day, at, stamp, note, "
                       "record_count) VALUES "
                       "(10, 'A-1', 2, 12.5, 1.5, 3, 1, %1, %4, '2024-03-05 00:00:00%6', 'first', 1), "
                       "(11, 'A-2', 1, 7.25, 20.25, 10, 0, %2, %5, '2024-03-05 23:59:59%6', 'it''s', 2), "
                       "(12, 'B-1', 3, 1100, NULL, NULL, NULL, %3, NULL, '2024-03-06 08:00:00%6', NULL, 3), "
                       "(13, 'C''1', NULL, 1.25, 2, -4, 1, NULL, NULL, NULL, NULL, 4)")
            .arg(day10, day11, day12, at10, at11, ms));
    // Order 10 has two items, so joining items lists it twice. Orders 11 and 13 have none and
    // appear only because the join is an outer one.
    db.Execute(
        "INSERT INTO items (id, id_orders, label) VALUES (100, 10, 'bolt'), (101, 10, 'nut'), (102, 12, 'gear')");
  }

  // Identifies the rows by record id instead of by shown text, which works for any listed field,
  // and sorts them when the statement leaves the order open.
  static QList<int> Ids(const TdbStringGridEx& grid, bool ordered) {
    QList<int> ids;
    for (int r = 0; r < grid.RowCount(); ++r) ids << grid.dbIndexToID(r);
    if (!ordered) std::sort(ids.begin(), ids.end());
    return ids;
  }

  TFormatSettings Saved;
};

TEST_P(GridQueryBuilderTest, EachRuleWritesItsStatementAndFindsItsRows) {
  const bool mysql = GetParam();
  KELVAT_OPEN_SQL_DATABASE(db, mysql);
  Fill(db.Connection(), mysql);
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    // Declared before the form, so it outlives the form and its controls within each round.
    TScopedRecorder ui;
    // Must come before Setup, since an earlier case may have left its own separators behind.
    FormatSettings = Saved;
    TSearchForm f;
    c.Setup(f);
    // Picks SQLite's own text if the case has one; either text then goes through InDialect for its
    // quotes.
    const QString expected = InDialect(!mysql && !c.SQLiteStatement.isEmpty() ? c.SQLiteStatement : c.Statement, mysql);
    int loads = 0;
    // Installed after Setup, so the load that OtherGrid performs there is not counted.
    SetGridChangeHook([&](TdbStringGridEx* grid) { loads += grid == f.Grid; });
    EXPECT_EQ(f.Grid->dbExecute(), QString());
    // The hook refers to loads and f of this round and must be removed before they go out of
    // scope.
    SetGridChangeHook(nullptr);
    EXPECT_EQ(f.Grid->FGetSqlStatement, expected);
    EXPECT_EQ(ui->Messages(), c.Messages);
    // One search must load the grid exactly once, including when a control's value was rejected.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Ids(*f.Grid, c.Ordered), c.Ids);
  }
}

// A search clears an edit whose number does not read, and that edit's change event (the relay
// that may click a search button) sees the search being built and cannot start another.
TEST_P(GridQueryBuilderTest, ANumberThatDoesNotReadClearsItsEditWithoutANestedSearch) {
  const bool mysql = GetParam();
  KELVAT_OPEN_SQL_DATABASE(db, mysql);
  Fill(db.Connection(), mysql);
  // Both a comparison and an equality are tried, since a number that does not read must be handled
  // alike for each.
  for (const char* filter : {">=", "="}) {
    SCOPED_TRACE(filter);
    TScopedRecorder ui;
    TSearchForm f;
    TdbEdit* edit = f.Add<TdbEdit>("edtTotal", "orders", "total", filter);
    edit->SetText("abc");
    int loads = 0;
    QList<bool> building;
    SetGridChangeHook([&](TdbStringGridEx*) { ++loads; });
    // Attached after the text is set, so the only change it can record is the clearing done by the
    // search.
    edit->OnChange = [&](TObject*) {
      building << f.Grid->BuildingSearch();
      // Tries to start a search from inside the running one. It must have no effect: a nested run
      // would raise the load count or show a second message.
      f.Grid->dbExecute();
    };
    f.Grid->dbExecute();
    SetGridChangeHook(nullptr);
    EXPECT_EQ(edit->Text(), QString());
    // Exactly one change event arrived, and it arrived while the statement was being built.
    EXPECT_EQ(building, QList<bool>{true});
    // The flag must drop again afterwards, or later searches would be refused as nested ones.
    EXPECT_FALSE(f.Grid->BuildingSearch());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(f.Grid->FGetSqlStatement, InDialect(Head, mysql));
    const auto boxes = ui->CallsOf("MessageDlg");
    // Stops the test here if the count is wrong, because the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Text, NotANumber);
    EXPECT_EQ(boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].Icon, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(boxes[0].Owner, &f.Form);
  }
}

// Pickers and calendars show what was searched: the date part, the time part, or the calendar
// control's day with the picker's own time.
TEST_P(GridQueryBuilderTest, ASearchCutsPickersToThePartItSearched) {
  const bool mysql = GetParam();
  KELVAT_OPEN_SQL_DATABASE(db, mysql);
  Fill(db.Connection(), mysql);
  TScopedRecorder ui;
  TSearchForm f;
  auto* day = f.Add<TdbDateTimePicker>("dtpDay", "orders", "day");
  day->SetDateTime(EncodeDateTime(2024, 3, 5, 14, 0, 0, 0));
  auto* at = f.Add<TdbDateTimePicker>("dtpAt", "orders", "at", ">=");
  at->SetKind(dtkTime);
  at->SetDateTime(EncodeDateTime(2020, 1, 1, 9, 0, 0, 0));
  // Not added to the search list: it only lends its day to the picker dtpStamp and must keep its
  // own time.
  auto* other = new TdbDateTimePicker(&f.Form);
  other->SetName("dtpOther");
  other->SetDateTime(EncodeDateTime(2024, 3, 5, 17, 0, 0, 0));
  auto* stamp = f.Add<TdbDateTimePicker>("dtpStamp", "orders", "stamp", "<=");
  stamp->SetKind(dtkTime);
  SetPropText(stamp, "dbCalendarControl", "dtpOther");
  stamp->SetDateTime(EncodeDateTime(2020, 1, 1, 6, 0, 0, 0));
  auto* calendar = f.Add<TdbMonthCalendar>("calDay", "orders", "day", ">=");
  calendar->SetDate(EncodeDateTime(2024, 3, 1, 18, 0, 0, 0));
  // With its checkbox cleared this picker takes no part in the search, so its 14:00 must survive.
  auto* unchecked = f.Add<TdbDateTimePicker>("dtpNone", "orders", "day");
  unchecked->SetShowCheckbox(true);
  unchecked->SetChecked(false);
  unchecked->SetDateTime(EncodeDateTime(2024, 3, 5, 14, 0, 0, 0));
  f.Grid->dbExecute();
  EXPECT_EQ(day->DateTime(), EncodeDate(2024, 3, 5));
  // Only the time is left, so the value lies on day zero instead of in 2020.
  EXPECT_EQ(at->DateTime(), EncodeTime(9, 0, 0, 0));
  // The day comes from dtpOther and the 06:00 from the picker itself.
  EXPECT_EQ(stamp->DateTime(), EncodeDateTime(2024, 3, 5, 6, 0, 0, 0));
  EXPECT_EQ(other->DateTime(), EncodeDateTime(2024, 3, 5, 17, 0, 0, 0));
  EXPECT_EQ(calendar->Date(), EncodeDate(2024, 3, 1));
  EXPECT_EQ(unchecked->DateTime(), EncodeDateTime(2024, 3, 5, 14, 0, 0, 0));
  // All conditions apply together. Order 10 is of 5 March, its time 10:30 is past 09:00, and its
  // midnight stamp is before 06:00.
  EXPECT_EQ(Ids(*f.Grid, false), QList<int>{10});
  EXPECT_EQ(ui->Messages(), QStringList());
}

// Without a table or fields nothing happens at all: no statement, no load, dbSQL kept.
TEST_P(GridQueryBuilderTest, WithoutTableOrFieldsNothingHappens) {
  const bool mysql = GetParam();
  KELVAT_OPEN_SQL_DATABASE(db, mysql);
  Fill(db.Connection(), mysql);
  TScopedRecorder ui;
  for (bool noTable : {true, false}) {
    TSearchForm f;
    // A recognisable text that would be overwritten if a statement were built.
    f.Grid->FSQL = "SELECT 1";
    TdbEdit* edit = f.Add<TdbEdit>("edtQty", "orders", "qty", ">");
    // An unreadable number shows whether the controls were looked at: reading it would clear the
    // edit and show a message.
    edit->SetText("abc");
    if (noTable) f.Grid->SetdbGeneralTable(QString());
    else f.Grid->FListFields.clear();
    bool loaded = false;
    SetGridChangeHook([&](TdbStringGridEx*) { loaded = true; });
    f.Grid->dbExecute();
    SetGridChangeHook(nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(f.Grid->FSQL, QStringLiteral("SELECT 1"));
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
  }
  // One recorder covers both rounds, so neither the missing table nor the missing fields may lead
  // to any recorded interface call.
  EXPECT_EQ(ui->Calls().size(), 0);
}

// The parameter is the mysql flag that each test reads with GetParam, and the lambda turns it into
// a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Dialects, GridQueryBuilderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
