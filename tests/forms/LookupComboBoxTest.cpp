// The lookup combo box: the referenced table taken from the foreign key, the id list through
// add, edit and delete (ticks and selection staying on their items), and, on a real SQLite file
// and the MariaDB test server, the exact SELECT of a refill, the texts it fills in (templates,
// Cyrillic and quoted texts, currency), the error box of a failing refill with its statement, the
// selection kept or dropped by a refill, and a refill from the script's own SELECT.
#include "../data/SqlTestDatabase.h"
#include "../data/TablesTestSupport.h"
#include "../platform/vcl/VclTestSupport.h"

#include "data/SqlDialect.h"
#include "data/SqlErrorDialog.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"
#include "forms/TdbComboBox.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/WidgetBridge.h"

#include <QComboBox>

using namespace kelvat::test;

namespace {

// The plain tests build ownerless combos and change their lists by hand, while the
// LookupComboRefill tests run each body on SQLite and on MySQL. For those, the fixture loads table
// definitions and makes a form with a combo bound to orders.id_people; each test then opens the
// database and creates the people table before it refills through dbUpdate or dbSQLExecute. Traced
// collects the SQL a refill runs, and the UI recorder catches the dialogs and answers them. Texts
// and ids are read back as whole lists, so an extra, lost or misplaced item fails a comparison.
QStringList ItemTexts(const TdbComboBox& combo) { return combo.Items()->ToQStringList(); }

// Asks for the id at each position, so duplicates and the -1 of an empty item show up in their
// places. The index must stay below the item count, as dbIndexToID throws past the end.
QList<int> ItemIDs(const TdbComboBox& combo) {
  QList<int> ids;
  for (int i = 0; i < combo.Items()->Count(); ++i) ids.append(combo.dbIndexToID(i));
  return ids;
}

// A key ending in ".id" names the table before the dot; otherwise the table comes from the column.
// For "orders.id_customers12" the column is id_customers12, and without "id_" and the digits 1 and
// 2 it gives customers, while id_room0 keeps its zero.
TEST(LookupComboBox, TableNameFromTheForeignKey) {
  struct TCase {
    const char* Key;
    const char* Table;
    const char* Short;
  };
  const TCase cases[] = {
      {"orders.id_customers2", "customers", "id_customers2"},
      {"orders.id_customers12", "customers", "id_customers12"},
      // Only 1 to 9 are numbers of a second key to the same table, as everywhere else.
      {"orders.id_room0", "room0", "id_room0"},
      {"customers.id", "customers", "id"},
      {"Customers.ID", "Customers", "ID"},
      {"customers", "customers", "customers"},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    TdbComboBox combo(nullptr);
    combo.SetdbForeignKey(QString::fromLatin1(c.Key));
    EXPECT_EQ(combo.dbGetTableName(), QString::fromLatin1(c.Table)) << c.Key;
    EXPECT_EQ(combo.dbForeignKeyShort(), QString::fromLatin1(c.Short)) << c.Key;
    // For the other keys the combo must agree with the shared ForeignKeyToTable, so the two cannot
    // drift apart unnoticed. The check ignores letter case because "Customers.ID" is also a
    // table's own id.
    if (!combo.dbForeignKey().endsWith(QLatin1String(".id"), Qt::CaseInsensitive)) {
      QString table;
      ForeignKeyToTable(combo.dbForeignKey(), table);
      EXPECT_EQ(combo.dbGetTableName(), table) << c.Key;
    }
  }
}

// Ids need not be unique: lookups, edits and deletes by id act on the first item that carries it.
TEST(LookupComboBox, IdListThroughAddEditAndDelete) {
  TdbComboBox combo(nullptr);
  int changes = 0;
  // Connected before the first change, so that a notification from any of the calls below would be
  // counted.
  combo.OnChange = [&](TObject*) { ++changes; };
  combo.dbAddRecord(-1, QString());
  combo.dbAddRecord(1, QStringLiteral("one"));
  combo.dbAddRecord(2, QStringLiteral("two"));
  combo.dbAddRecord(2, QStringLiteral("two again"));
  combo.dbAddRecord(3, QStringLiteral("three"));
  EXPECT_EQ(ItemIDs(combo), QList<int>({-1, 1, 2, 2, 3}));
  // Id 2 stands at positions 2 and 3, and the first one is reported.
  EXPECT_EQ(combo.IndexOfID(2), 2);
  EXPECT_EQ(combo.IndexOfID(7), -1);

  combo.dbEditRecord(2, QStringLiteral("TWO"));  // the first item of the id
  // An id that is not in the list changes nothing and adds no item.
  combo.dbEditRecord(7, QStringLiteral("none"));
  EXPECT_EQ(ItemTexts(combo), QStringList({"", "one", "TWO", "two again", "three"}));

  combo.SetdbItemID(3);
  EXPECT_EQ(combo.ItemIndex(), 4);
  EXPECT_EQ(combo.sqlValue(), QStringLiteral("3"));
  // Removing the item at position 2 moves "three" from index 4 to 3, so a selection kept as a bare
  // index would now point past the end.
  combo.dbDeleteRecord(2);
  combo.dbDeleteRecord(7);
  EXPECT_EQ(ItemTexts(combo), QStringList({"", "one", "two again", "three"}));
  EXPECT_EQ(ItemIDs(combo), QList<int>({-1, 1, 2, 3}));
  // The second item of id 2 has moved up into the place of the deleted one and is now the one
  // found.
  EXPECT_EQ(combo.IndexOfID(2), 2);
  EXPECT_EQ(combo.IndexOfID(3), 3);
  // The selection stays on its record.
  EXPECT_EQ(combo.dbItemID(), 3);
  EXPECT_EQ(combo.Text(), QStringLiteral("three"));
  // Deleting the selected record selects no neighbour: the value becomes NULL rather than another
  // record's id.
  combo.dbDeleteRecord(3);
  EXPECT_EQ(combo.dbItemID(), -1);
  EXPECT_EQ(combo.sqlValue(), QStringLiteral("NULL"));

  combo.SetdbItemID(1);
  combo.SetdbItemID(99);  // no such record: nothing selected
  EXPECT_EQ(combo.ItemIndex(), -1);
  // Asking for -1 leaves nothing selected, although the empty item at index 0 carries that id. It
  // can be reached by its index, as below.
  combo.SetdbItemID(-1);
  EXPECT_EQ(combo.ItemIndex(), -1);
  // A selected empty item and no selection both read as id -1 and NULL; ItemIndex tells them
  // apart.
  combo.SetItemIndex(0);  // the empty item
  EXPECT_EQ(combo.dbItemID(), -1);
  EXPECT_EQ(combo.sqlValue(), QStringLiteral("NULL"));
  EXPECT_EQ(changes, 0);  // none of it is the user's
  // The handler runs from here, once per call, and not from the setters or the record methods.
  combo.DoOnChange();
  EXPECT_EQ(changes, 1);
  // Three items are left (-1, 1 and 2), so index 3 is the first one out of range.
  EXPECT_THROW(combo.dbIndexToID(3), EStringListError);
  combo.Clear();
  EXPECT_EQ(combo.Items()->Count(), 0);
  // The ids must go together with the texts, or a lookup would return the position of an item that
  // no longer exists.
  EXPECT_EQ(combo.IndexOfID(1), -1);
}

// Ticks are set by index but must follow the item. With the empty item at 0, r2 and r4 stand at 2
// and 4; deleting r1 moves them to 1 and 3.
TEST(LookupComboBox, TicksStayOnTheirItemsWhenOneIsDeleted) {
  TdbComboBox combo(nullptr);
  combo.SetMultiSelect(true);
  combo.dbAddRecord(-1, QString());
  for (int id = 1; id <= 4; ++id) combo.dbAddRecord(id, QStringLiteral("r%1").arg(id));
  combo.SetChecked(2, true);
  combo.SetChecked(4, true);
  EXPECT_EQ(combo.Caption(), QStringLiteral("r2,r4"));
  combo.dbDeleteRecord(1);
  EXPECT_EQ(combo.Caption(), QStringLiteral("r2,r4"));
  EXPECT_TRUE(combo.GetChecked(1));
  EXPECT_TRUE(combo.GetChecked(3));
  combo.dbDeleteRecord(4);  // a ticked one goes with its tick
  EXPECT_EQ(combo.Caption(), QStringLiteral("r2"));
  EXPECT_EQ(combo.SelectedCount(), 1);
  // The new item lands on index 3, where the ticked r4 stood, and must not inherit its tick.
  combo.dbAddRecord(5, QStringLiteral("r5"));
  EXPECT_FALSE(combo.GetChecked(3));
}

// The refills on both databases.
class LookupComboRefill : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    TestApp();
    // Later expectations rest on these lines: the expression of "double" appears in the SELECT,
    // and the $ and USD given for balance surround the amount in the item texts.
    const QString ini = WriteTablesIni(FDir,
                                       "[people]\n-lastname=TEXT\n_firstname=TEXT\n_balance=CURRENCY\n"
                                       "%double=balance * 2\n@1balance=$\n@2balance=USD\n@4balance=1\n"
                                       "[orders]\n^id_people=people\n");
    LoadTablesIni(ini);
    Form = new TForm(Application);
    // The form's and the combo's names make up the "frmOrders.cbPerson" that the error box must
    // show.
    Form->SetName(QStringLiteral("frmOrders"));
    Combo = new TdbComboBox(Form);
    Combo->SetName(QStringLiteral("cbPerson"));
    Combo->SetdbForeignKey(QStringLiteral("orders.id_people"));
  }
  void TearDown() override {
    // The form owns the combo and takes it along. Both go while the table definitions still exist;
    // the definitions and the ini path are then reset for the next test.
    delete Form;
    FreeTableDefinitions();
    SetTablesIniFile(QString());
  }
  // Needs an open connection and a table that does not exist yet. The database numbers the rows
  // itself, so Doe, Иванов and O'Brien get the ids 1, 2 and 3 that the tests count on.
  void CreatePeople(TSqlTestDatabase& db) {
    db.Connection().Execute(
        GetParam() ? QStringLiteral("CREATE TABLE people (id INT AUTO_INCREMENT PRIMARY KEY, lastname TEXT, "
                                    "firstname TEXT, balance DECIMAL(12,2))")
                   : QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, lastname TEXT, firstname TEXT, "
                                    "balance REAL)"));
    // The NULL balance tests the empty amount, and the apostrophe the quoting. A first name that
    // itself contains {firstname} would expose a template filler that scans text it has already
    // filled in.
    db.Connection().Execute(
        QStringLiteral("INSERT INTO people (lastname, firstname, balance) VALUES ") +
        QStringLiteral("('Doe', 'John', 1234.5), ('Иванов', 'Пётр', NULL), ('%1', '%2', 7)")
            .arg(EscapeSQLString(QStringLiteral("O'Brien")), EscapeSQLString(QStringLiteral("\"Jim\" {firstname}"))));
  }

  QTemporaryDir FDir;
  // Records the message boxes and answers them with the results queued through AnswerResult, so no
  // test waits for a user.
  TScopedRecorder UI;
  TForm* Form = nullptr;
  TdbComboBox* Combo = nullptr;
};

TEST_P(LookupComboRefill, SelectStatementOfEachKindOfDisplayField) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePeople(db);
  const QString q = IdentifierQuote;
  // Builds a column qualified by its table in the quotes of the current dialect, so one expected
  // statement serves both databases.
  auto column = [&](const char* field) { return q + "people" + q + "." + q + QString::fromLatin1(field) + q; };
  struct TCase {
    QString Field, Filter;
    bool Sort;
    QString Statement;
  };
  const TCase cases[] = {
      {"lastname", "", false, "SELECT id, " + column("lastname") + " FROM " + q + "people" + q},
      {"{lastname}, {firstname}", "balance > 0", true,
       "SELECT id, " + column("lastname") + "," + column("firstname") + " FROM " + q + "people" + q +
           " WHERE balance > 0 ORDER BY " + column("lastname") + "," + column("firstname")},
      // A calculated field: its expression under its name, sorted by that name.
      {"{lastname}: {double}", "", true,
       "SELECT id, " + column("lastname") + ",balance * 2 AS 'double' FROM " + q + "people" + q + " ORDER BY " +
           column("lastname") + "," + q + "double" + q},
  };
  for (const TCase& c : cases) {
    Combo->SetdbField(c.Field);
    Combo->SetdbFilter(c.Filter);
    Combo->SetdbSort(c.Sort);
    // Comparing with a one-element list also proves that a refill runs no second statement.
    EXPECT_EQ(db.Traced([&] { Combo->dbUpdate(); }), QStringList{c.Statement}) << c.Field.toStdString();
    // The filter balance > 0 still leaves Doe and O'Brien; the row with a NULL balance drops out,
    // since comparing NULL is never true in SQL.
    EXPECT_GT(Combo->Items()->Count(), 1) << c.Field.toStdString();
  }
  EXPECT_TRUE(UI->Calls().isEmpty());
  // Without a key or a field nothing runs.
  Combo->SetdbField(QString());
  EXPECT_TRUE(db.Traced([&] { Combo->dbUpdate(); }).isEmpty());
}

TEST_P(LookupComboRefill, ItemTextsFromFieldsAndTemplates) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePeople(db);
  // The expected amounts use the machine's own separators, so the test does not depend on its
  // locale. With English ones, 1234.5 becomes $1,234.50USD.
  const TFormatSettings locale = TFormatSettings::Create();
  const QString money = "$" + FormatFloat(QStringLiteral("#,##0.00"), 1234.5, locale) + "USD";
  const QString seven = "$" + FormatFloat(QStringLiteral("#,##0.00"), 7, locale) + "USD";
  struct TCase {
    QString Field;
    bool FirstEmptyItem;
    QStringList Texts;
  };
  // A NULL balance gives an empty text without the $ and USD around it, both alone and inside a
  // template.
  const TCase cases[] = {
      {"lastname", true, {"", "Doe", "Иванов", "O'Brien"}},
      {"{lastname}, {firstname}", false, {"Doe, John", "Иванов, Пётр", "O'Brien, \"Jim\" {firstname}"}},
      // Field names in any letter case; a field named twice filled in both places.
      {"{LastName} ({FIRSTNAME}) {lastname}",
       false,
       {"Doe (John) Doe", "Иванов (Пётр) Иванов", "O'Brien (\"Jim\" {firstname}) O'Brien"}},
      {"balance", false, {money, "", seven}},
      {"{lastname}: {balance}", false, {"Doe: " + money, "Иванов: ", "O'Brien: " + seven}},
      // Braces that name no display field stay as written.
      {"{lastname} {nothing", false, {"Doe {nothing", "Иванов {nothing", "O'Brien {nothing"}},
  };
  for (const TCase& c : cases) {
    Combo->SetdbField(c.Field);
    // Set before dbUpdate, since the refill is what adds or leaves out the empty item.
    Combo->SetFirstEmptyItem(c.FirstEmptyItem);
    Combo->dbUpdate();
    const QStringList texts = ItemTexts(*Combo);
    EXPECT_EQ(texts, c.Texts) << c.Field.toStdString();
  }
  EXPECT_TRUE(UI->Calls().isEmpty());
}

TEST_P(LookupComboRefill, FailingRefillShowsTheErrorBoxWithItsStatement) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePeople(db);
  Combo->SetdbField(QStringLiteral("lastname"));
  Combo->dbUpdate();
  // The empty item and three rows. Without this full list, the count of 0 after the failure would
  // prove nothing.
  ASSERT_EQ(Combo->Items()->Count(), 4);
  Combo->SetdbFilter(QStringLiteral("nosuchcolumn = 1"));
  // Queued before the refill because the box opens inside dbUpdate. Yes leads on to a ShowMessage
  // with the statement.
  UI->AnswerResult(mrYes);
  const QStringList statements = db.Traced([&] { Combo->dbUpdate(); });
  ASSERT_EQ(statements.size(), 1);
  EXPECT_EQ(Combo->Items()->Count(), 0);
  const auto boxes = UI->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(boxes[0].Icon, TMsgDlgType::mtError);
  EXPECT_EQ(boxes[0].Buttons, mbYes | mbNo);
  // The combo's own refill puts the box on its form, whereas a failing dbSQLExecute below gives it
  // no owner.
  EXPECT_EQ(boxes[0].Owner, Form);
  EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("Error message: \r"))) << boxes[0].Text.toStdString();
  EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("nosuchcolumn"))) << boxes[0].Text.toStdString();
  EXPECT_TRUE(boxes[0].Text.endsWith(
      QStringLiteral("\r\rComponent: \rfrmOrders.cbPerson\r\rDisplay the SQL query for debugging?")));
  const auto shown = UI->CallsOf(QStringLiteral("ShowMessage"));
  ASSERT_EQ(shown.size(), 1);
  // The user sees the very text that was sent to the database, filter included.
  EXPECT_EQ(shown[0].Text, statements[0]);
  EXPECT_TRUE(statements[0].endsWith(QStringLiteral(" WHERE nosuchcolumn = 1")));

  // The script's own SELECT: its failure names the function and leaves the list as it was.
  UI->Clear();
  // Brings the four items back, so that the count after the failing script SELECT shows an
  // untouched list.
  Combo->SetdbFilter(QString());
  Combo->dbUpdate();
  // With No, the statement must not be shown, which the last check confirms.
  UI->AnswerResult(mrNo);
  Combo->dbSQLExecute(QStringLiteral("SELECT nosuchcolumn FROM people"));
  EXPECT_EQ(Combo->Items()->Count(), 4);
  const auto scriptBoxes = UI->CallsOf(QStringLiteral("MessageDlg"));
  ASSERT_EQ(scriptBoxes.size(), 1);
  EXPECT_EQ(scriptBoxes[0].Owner, nullptr);
  EXPECT_TRUE(
      scriptBoxes[0].Text.endsWith(QStringLiteral("\r\rComponent: \rfrmOrders.cbPerson\r\rScript:\rfunction "
                                                  "dbSQLExecute\r\rDisplay the SQL query for debugging?")));
  EXPECT_TRUE(UI->CallsOf(QStringLiteral("ShowMessage")).isEmpty());
}

TEST_P(LookupComboRefill, RefillKeepsTheSelectedRecordOrNothing) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePeople(db);
  Combo->SetdbField(QStringLiteral("lastname"));
  Combo->SetdbDefaultID(1);
  Combo->dbUpdate();
  EXPECT_EQ(Combo->ItemIndex(), 1);  // dbDefaultID's item when nothing was selected
  Combo->SetdbItemID(3);
  // Without Doe, O'Brien moves from index 3 to 2, so the selection can only survive if it is
  // restored by id.
  db.Connection().Execute(QStringLiteral("DELETE FROM people WHERE id = 1"));
  Combo->dbUpdate();
  EXPECT_EQ(Combo->dbItemID(), 3);
  EXPECT_EQ(Combo->Text(), QStringLiteral("O'Brien"));
  // Deleted elsewhere: nothing selected after the refill, whatever dbDefaultID names.
  db.Connection().Execute(QStringLiteral("DELETE FROM people WHERE id = 3"));
  Combo->dbUpdate();
  EXPECT_EQ(Combo->dbItemID(), -1);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(ItemTexts(*Combo), QStringList({"", "Иванов"}));
  EXPECT_TRUE(UI->Calls().isEmpty());
}

// Counts the model's signals during one refill: adding items singly would raise rowsInserted or
// dataChanged, while a bulk change raises only modelReset.
TEST_P(LookupComboRefill, ItemsReachTheWidgetInOneStepWhateverTheRowCount) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePeople(db);
  QStringList rows;
  for (int i = 0; i < 200; ++i) rows.append(QStringLiteral("('p%1')").arg(i));
  db.Connection().Execute(QStringLiteral("INSERT INTO people (lastname) VALUES ") + rows.join(QLatin1Char(',')));
  Combo->SetParent(Form);
  Combo->SetdbField(QStringLiteral("lastname"));
  Form->Show();
  // The cast gives null for any other kind of widget, and the assertion then stops the test before
  // the pointer is used.
  auto* box = qobject_cast<QComboBox*>(WidgetOf(Combo));
  ASSERT_NE(box, nullptr);
  int resets = 0, rowSignals = 0;
  QObject::connect(box->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(box->model(), &QAbstractItemModel::rowsInserted, [&] { ++rowSignals; });
  QObject::connect(box->model(), &QAbstractItemModel::dataChanged, [&] { ++rowSignals; });
  Combo->dbUpdate();
  // The empty item, the three people and the 200 inserted rows.
  EXPECT_EQ(box->count(), 204);
  EXPECT_EQ(rowSignals, 0);
  EXPECT_LE(resets, 3);  // the clearing, then the whole list at once
  EXPECT_EQ(box->itemText(2), QStringLiteral("Иванов"));
}

TEST_P(LookupComboRefill, RefillFromTheScriptsSelect) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  CreatePeople(db);
  Combo->SetFirstEmptyItem(false);  // the empty item comes all the same
  struct TCase {
    const char* Sql;
    QStringList Texts;
    QList<int> Ids;
  };
  // The id is found by its column name wherever it stands, and the other column gives the text.
  // Without an id column every item gets -1; with nothing but the id only the empty item comes,
  // and a result without rows leaves the list entirely empty.
  const TCase cases[] = {
      {"SELECT id, lastname FROM people ORDER BY id", {"", "Doe", "Иванов", "O'Brien"}, {-1, 1, 2, 3}},
      {"SELECT firstname, id FROM people ORDER BY id", {"", "John", "Пётр", "\"Jim\" {firstname}"}, {-1, 1, 2, 3}},
      {"SELECT lastname FROM people ORDER BY id", {"", "Doe", "Иванов", "O'Brien"}, {-1, -1, -1, -1}},
      {"SELECT id FROM people", {""}, {-1}},
      {"SELECT id, lastname FROM people WHERE id < 0", {}, {}},
  };
  for (const TCase& c : cases) {
    Combo->dbSQLExecute(QString::fromUtf8(c.Sql));
    EXPECT_EQ(ItemTexts(*Combo), c.Texts) << c.Sql;
    EXPECT_EQ(ItemIDs(*Combo), c.Ids) << c.Sql;
  }
  EXPECT_TRUE(UI->Calls().isEmpty());
}

// The parameter picks both the database and the CREATE TABLE dialect: false is SQLite and true is
// MySQL. The lambda puts that name into the test names instead of an index.
INSTANTIATE_TEST_SUITE_P(Dialects, LookupComboRefill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
