// The search and SQL button actions over the fixture application tests/fixtures/shell/search,
// loaded by the real form loader so that each click goes through the main form's OnButtonClick,
// on a real SQLite file and the MariaDB test server: the placeholder values of every control kind
// and field type with hostile texts, an UPDATE from a form's values with its exact statement and
// the texts read back intact, a SELECT into a grid, a failing statement and a result control that
// is no grid ending the click, and a search button filling a grid from its form's search controls.
#include "../data/SqlTestDatabase.h"
#include "../platform/vcl/VclTestSupport.h"

#include "data/DatabaseGlobals.h"
#include "data/SchemaBuilder.h"
#include "data/SqlExecution.h"
#include "data/TableDefinitions.h"
#include "forms/FormLoader.h"
#include "forms/TdbButton.h"
#include "forms/TdbCheckBox.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbDateTimePicker.h"
#include "forms/TdbEdit.h"
#include "forms/TdbEditCount.h"
#include "forms/TdbMemo.h"
#include "forms/TdbMonthCalendar.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/RecorderUserInterface.h"

#include "ActionTestApplication.h"
#include "shell/SearchSqlActions.h"
#include "shell/frmMainKelvat.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace kelvat::test;

namespace {

// Each test opens the fixture application on one dialect, puts values into the controls of
// frmPerson or of the main form, and then either calls FillSQLPlaceholders directly or clicks a
// button. What a click did is read from several sides: db.Traced gives the statements it sent, UI
// the dialogs it showed, the grid its rows, and AfterClicks the script calls that follow a
// completed action. OpenDatabase has to come first in a test, because Person is found there and
// the rows that the expected values rest on are inserted there.
const QString FixtureFolder = QStringLiteral(KELVAT_FIXTURES "/shell/search");

// The test parameter chooses the dialect, true for MySQL and false for SQLite. The database is a
// local of each test body, so SetUp prepares only the application and every test calls
// OpenDatabase itself.
class SearchSqlActions : public TActionTestApplication {
protected:
  void SetUp() override { SetUpApplication(FixtureFolder); }

  // The expected results below depend on these rows: three of the four persons belong to country 1
  // and only Maria to country 2, and active takes the values 1, 0 and NULL so that a filter on it
  // can be told from no filter.
  void OpenDatabase(TSqlTestDatabase& db) {
    OpenApplication(db, {"INSERT INTO countries (id, name) VALUES (1, 'Norway'), (2, 'Sverige')",
                         "INSERT INTO persons (id, name, age, active, id_countries) VALUES (1, 'Kari', 30, 1, 1), "
                         "(2, 'Lars', 40, 0, 1), (3, 'Maria', 50, 1, 2), (4, 'Arne', 60, NULL, 1)"});
    Person = Form("frmPerson");
    ASSERT_NE(Person, nullptr);
    Main->FillDictionaries(QString());
  }

  // The caller owns the data set. Used as Row(...)->Fields(0), it lives until the end of the full
  // expression, which is enough for one value; a test that reads several fields keeps it in a
  // variable.
  std::unique_ptr<TDataSet> Row(const QString& sql) { return Db->Connection().Query(sql); }
  // Reads from row 0 up, so an expected list must match every row of the grid, with no heading row
  // among them, in the order shown.
  static QStringList Column(const TdbStringGridEx& grid, int col) {
    QStringList texts;
    for (int r = 0; r < grid.RowCount(); ++r) texts << grid.Cells(col, r);
    return texts;
  }
  // A date literal in the quotes of the dialect under test.
  static QString Dated(const char* text) {
    // MySQL gets single quotes and SQLite double ones, so 2024-03-05 is expected as '2024-03-05'
    // on the one and "2024-03-05" on the other.
    const QChar quote = GetParam() ? QLatin1Char('\'') : QLatin1Char('"');
    return quote + QString::fromLatin1(text) + quote;
  }

  // Null until OpenDatabase has found the form.
  TAForm* Person = nullptr;
};

// All cases run on the same form and nothing is reset between them, so a control keeps the value
// of an earlier case. A new case has to set every control its text reads.
TEST_P(SearchSqlActions, PlaceholdersTakeEachControlsValueInOnePass) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  const bool mysql = GetParam();
  // Numbers are typed with the separator in force while the SQL must carry a point: with a comma
  // set, the REAL case types 1,5 and expects 1.5.
  const QString sep = FormatSettings.DecimalSeparator;
  auto edit = [&](const char* name, const QString& text) { Control<TdbEdit>(Person, name)->SetText(text); };
  auto check = [&](TCheckBoxState state) { Control<TdbCheckBox>(Person, "chkActive")->SetState(state); };
  // The date is set even when the picker is to be unchecked, so the NULL expected there comes from
  // the check mark and not from a missing date.
  auto picker = [&](const char* name, TDateTime value, bool checked) {
    auto* p = Control<TdbDateTimePicker>(Person, name);
    p->SetDateTime(value);
    p->SetChecked(checked);
  };
  struct TCase {
    const char* What;
    // Runs just before its own text is filled in, not when the table is built, so several cases
    // can give the same control different values.
    std::function<void()> Set;
    QString Sql;
    // The record id put in place of $id, in either letter case. With -1 there is no record and $id
    // stays in the text.
    int Id;
    QString SQLite, MySQL;  // MySQL empty: the same as SQLite
  };
  // A TDateTime counts days, with the time as the fraction, so day + clock is 5 March 2024 at
  // 10:11:12.
  const TDateTime day = EncodeDate(2024, 3, 5);
  const TDateTime clock = EncodeTime(10, 11, 12, 0);
  // With {edtAge} typed into edtName and 5 into edtAge, the text {edtName}/{edtAge} must give
  // {edtAge}/5. Scanning the inserted values again would give 5/5 and let typed text pull in other
  // controls. The two dialects part where a backslash or double quote occurs: SQLite only doubles
  // the single quote, while MySQL also puts a backslash before each of those two.
  const std::vector<TCase> cases = {
      {"quote doubled", [&] { edit("edtName", "O'Brien"); }, "'{edtName}'", -1, "'O''Brien'", ""},
      {"backslash and double quote", [&] { edit("edtName", "a\\b\"c"); }, "'{edtName}'", -1, "'a\\b\"c'",
       "'a\\\\b\\\"c'"},
      {"a value naming another placeholder stays as typed", [&] { edit("edtName", "{edtAge}"), edit("edtAge", "5"); },
       "{edtName}/{edtAge}", -1, "{edtAge}/5", ""},
      {"a value holding $id stays as typed", [&] { edit("edtName", "$id"); }, "{edtName} $id $ID", 7, "$id 7 7", ""},
      {"names in any letter case", [&] { edit("edtName", "x"); }, "{EDTNAME}{EdtName}", -1, "xx", ""},
      {"$id kept when the button has no record", [] {}, "id=$id", -1, "id=$id", ""},
      {"an SQL text in an INTEGER edit is NULL", [&] { edit("edtAge", "1 OR 1=1"); }, "age={edtAge}", -1, "age=NULL",
       ""},
      {"INTEGER takes the whole part", [&] { edit("edtAge", "-3" + sep + "7"); }, "{edtAge}", -1, "-3", ""},
      {"an empty numeric edit gives its empty text", [&] { edit("edtAge", ""); }, "[{edtAge}]", -1, "[]", ""},
      {"REAL with a point", [&] { edit("edtHeight", "1" + sep + "5"); }, "{edtHeight}", -1, "1.5", ""},
      {"REAL that is no number", [&] { edit("edtHeight", "1.5); DROP TABLE persons; --"); }, "{edtHeight}", -1, "NULL",
       ""},
      {"CURRENCY with its grouping", [&] { Control<TdbEdit>(Person, "edtSalary")->SetValue(1234567.25); },
       "{edtSalary}", -1, "1234567.25", ""},
      {"CURRENCY that is no number", [&] { edit("edtSalary", "1 OR 1=1"); }, "{edtSalary}", -1, "NULL", ""},
      {"memo text escaped", [&] { Control<TdbMemo>(Person, "memNotes")->SetText("it's \\"); }, "'{memNotes}'", -1,
       "'it''s \\'", "'it''s \\\\'"},
      {"counter text", [&] { Control<TdbEditCount>(Person, "edtNumber")->SetText("42"); }, "{edtNumber}", -1, "42", ""},
      {"check box checked", [&] { check(cbChecked); }, "{chkActive}", -1, "1", ""},
      {"check box unchecked", [&] { check(cbUnchecked); }, "{chkActive}", -1, "0", ""},
      {"check box grayed", [&] { check(cbGrayed); }, "{chkActive}", -1, "NULL", ""},
      {"lookup list", [&] { Control<TdbComboBox>(Person, "cbCountry")->SetdbItemID(2); }, "{cbCountry}", -1, "2", ""},
      {"lookup list without a choice", [&] { Control<TdbComboBox>(Person, "cbCountry")->SetdbItemID(-1); },
       "{cbCountry}", -1, "-1", ""},
      {"grid without a selection", [] {}, "{gridResult}", -1, "-1", ""},
      {"date picker", [&] { picker("dtpBorn", day + clock, true); }, "{dtpBorn}", -1, Dated("2024-03-05"), ""},
      {"unchecked picker", [&] { picker("dtpBorn", day, false); }, "{dtpBorn}", -1, "NULL", ""},
      {"time picker on another control's day",
       [&] {
         // The two days differ on purpose: the result must take 2024-03-05 from calSeen and only
         // 10:11:12 from dtpAt, whose own day is 2000-01-01. dtpClock in the next case has no such
         // partner, so its day is dropped for 1899-12-30, day zero of TDateTime.
         Control<TdbMonthCalendar>(Person, "calSeen")->SetDate(day);
         picker("dtpAt", EncodeDate(2000, 1, 1) + clock, true);
       },
       "{dtpAt}", -1, Dated("2024-03-05 10:11:12.000"), ""},
      {"time picker alone", [&] { picker("dtpClock", day + clock, true); }, "{dtpClock}", -1,
       Dated("1899-12-30 10:11:12.000"), ""},
      {"month calendar", [&] { Control<TdbMonthCalendar>(Person, "calSeen")->SetDate(day); }, "{calSeen}", -1,
       Dated("2024-03-05 00:00:00.000"), ""},
      {"a label, an unknown name and stray braces stay", [] {}, "{lblNote}{nothing}{}{edtName", -1,
       "{lblNote}{nothing}{}{edtName", ""},
      {"a brace before a placeholder", [&] { edit("edtName", "v"); }, "{a{edtName}}", -1, "{av}", ""},
  };
  for (const TCase& c : cases) {
    c.Set();
    // An empty MySQL text means "as SQLite", so a case cannot expect an empty result on MySQL
    // alone. The empty edit is therefore shown between brackets, as [].
    const QString expected = mysql && !c.MySQL.isEmpty() ? c.MySQL : c.SQLite;
    EXPECT_EQ(FillSQLPlaceholders(c.Sql, *Person, c.Id), expected) << c.What;
  }
}

TEST_P(SearchSqlActions, AnSQLButtonUpdatesRowsFromTheFormsValues) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  // Holds a single quote, a backslash, a double quote, a placeholder and $id, so that one value
  // tries both the escaping and the rule that inserted text is not filled in again.
  const QString hostile = QStringLiteral("O'Brien \\ \" {edtAge} $id");
  Control<TdbEdit>(Person, "edtName")->SetText(hostile);
  Control<TdbEdit>(Person, "edtSalary")->SetValue(2500.5);
  Control<TdbEdit>(Person, "edtAge")->SetText(QStringLiteral("1 OR 1=1"));
  Control<TdbEdit>(Person, "edtHeight")->SetText(QStringLiteral("2"));
  Control<TdbMemo>(Person, "memNotes")->SetText(QStringLiteral("line's end"));
  Control<TdbCheckBox>(Person, "chkActive")->SetState(cbGrayed);
  Control<TdbComboBox>(Person, "cbCountry")->SetdbItemID(2);
  auto* button = Control<TdbButton>(Person, "btnUpdate");
  // Gives the button record 1, which ends up as id=1 in the WHERE clause.
  button->SetdbGeneralTableId(1);

  const QStringList statements = db.Traced([&] { button->Click(); });
  // The text as it stands inside the SQL literal, which differs by dialect; the row read back
  // further down must equal the unescaped original on both.
  const QString name =
      GetParam() ? QStringLiteral("O''Brien \\\\ \\\" {edtAge} $id") : QStringLiteral("O''Brien \\ \" {edtAge} $id");
  ASSERT_FALSE(statements.isEmpty());
  // A label gives no value, so {lblNote} stays as written. No person has that name, which leaves
  // id=1 as the only match.
  EXPECT_EQ(statements.first(), "UPDATE persons SET name='" + name +
                                    "', salary=2500.5, age=NULL, height=2, notes='line''s end', active=NULL, "
                                    "id_countries=2 WHERE id=1 OR name='{lblNote}'");
  EXPECT_TRUE(UI->Calls().isEmpty());
  EXPECT_EQ(AfterClicks(), QStringList{"CallScriptProcedure(AfterSQL,btnUpdate)"});

  auto row =
      Row(QStringLiteral("SELECT name, salary, age, height, notes, active, id_countries FROM persons WHERE id=1"));
  ASSERT_TRUE(row && !row->Eof());
  EXPECT_EQ(row->Fields(0).AsString(), hostile);
  EXPECT_DOUBLE_EQ(row->Fields(1).AsFloat(), 2500.5);
  EXPECT_TRUE(row->Fields(2).IsNull());
  EXPECT_EQ(row->Fields(4).AsString(), QStringLiteral("line's end"));
  EXPECT_TRUE(row->Fields(5).IsNull());
  EXPECT_EQ(row->Fields(6).AsInteger(), 2);
  // No other row was reached.
  EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM persons WHERE age IS NULL"))->Fields(0).AsInteger(), 1);
}

TEST_P(SearchSqlActions, AnSQLButtonFillsItsGrid) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  Control<TdbComboBox>(Person, "cbCountry")->SetdbItemID(1);
  auto* grid = Control<TdbStringGridEx>(Person, "gridResult");
  Control<TdbButton>(Person, "btnSelect")->Click();
  EXPECT_TRUE(UI->Calls().isEmpty());
  // The grid keeps the statement after filling, with the placeholder already replaced by the
  // chosen country's id.
  EXPECT_EQ(grid->FSQL, QStringLiteral("SELECT name FROM persons WHERE id_countries=1 ORDER BY name"));
  EXPECT_EQ(grid->FGetSqlStatement, grid->FSQL);
  EXPECT_EQ(grid->FListFieldsNames, QStringLiteral("Who"));
  EXPECT_EQ(Column(*grid, 0), QStringList({"Arne", "Kari", "Lars"}));
  EXPECT_EQ(AfterClicks(), QStringList{"CallScriptProcedure(AfterSQL,btnSelect)"});
}

TEST_P(SearchSqlActions, AFailedStatementOrAResultThatIsNoGridEndsTheClick) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  Control<TdbEdit>(Person, "edtAge")->SetText(QStringLiteral("3"));
  Control<TdbButton>(Person, "btnFails")->Click();
  // Exactly one box: the failure is reported once and does not leave the click as an exception.
  ASSERT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).size(), 1);
  EXPECT_EQ(UI->CallsOf(QStringLiteral("MessageDlg")).first().Caption, QStringLiteral("Error"));
  // Without this the error box above would still be in the list that has to be empty after the
  // second click.
  UI->Clear();
  // The label named as the result runs nothing at all.
  const QStringList statements = db.Traced([&] { Control<TdbButton>(Person, "btnToLabel")->Click(); });
  EXPECT_TRUE(statements.isEmpty()) << statements.join("\n").toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM persons"))->Fields(0).AsInteger(), 4);
  EXPECT_TRUE(UI->Calls().isEmpty());
  // The log is not cleared between the two clicks, so this shows that neither of them went on to
  // call AfterSQL.
  EXPECT_TRUE(AfterClicks().isEmpty()) << AfterClicks().join("\n").toStdString();
}

TEST_P(SearchSqlActions, ASearchButtonFillsItsGridFromTheSearchControls) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  OpenDatabase(db);
  auto* grid = Control<TdbStringGridEx>(Main, "gridPersons");
  // Opened for one parent record: the search shows every matching row whatever the link.
  grid->FParentTable = QStringLiteral("countries");
  // Country 2 is not the one searched for below, so a link still in force would keep out all three
  // expected rows.
  grid->FParentTableId = 2;
  // All four names contain these letters, Arne with a capital, so it is the country that leaves
  // out Maria.
  Control<TdbEdit>(Main, "edtFind")->SetText(QStringLiteral("ar"));
  Control<TdbComboBox>(Main, "cbFindCountry")->SetdbItemID(1);
  // Grayed adds no condition: Kari with 1, Lars with 0 and Arne with NULL all stay in the result.
  Control<TdbCheckBox>(Main, "chkFindActive")->SetState(cbGrayed);

  Control<TdbButton>(Main, "btnSearch")->Click();
  EXPECT_TRUE(UI->Calls().isEmpty());
  EXPECT_EQ(grid->dbGeneralTable(), QStringLiteral("persons"));
  EXPECT_TRUE(grid->FParentTable.isEmpty());
  EXPECT_EQ(grid->FParentTableId, -1);
  EXPECT_EQ(Column(*grid, 0), QStringList({"Arne", "Kari", "Lars"}));
  EXPECT_EQ(Column(*grid, 1), QStringList({"60", "30", "40"}));
  // The country is a lookup column: its cells hold the record id it shows by name.
  EXPECT_EQ(Column(*grid, 2), QStringList({"1", "1", "1"}));
  EXPECT_EQ(AfterClicks(), QStringList{"CallScriptProcedure(AfterSearch,btnSearch)"});

  // The check box now counts: only the active one of them.
  Control<TdbCheckBox>(Main, "chkFindActive")->SetState(cbChecked);
  Control<TdbButton>(Main, "btnSearch")->Click();
  EXPECT_EQ(Column(*grid, 0), QStringList({"Kari"}));

  // A result control that is no grid, or none at all: nothing runs, the click ends.
  Stages->Log.clear();
  // The log was emptied just above, so the AfterClicks check at the end covers these two clicks
  // only.
  for (const char* name : {"btnSearchEdit", "btnSearchNone"}) {
    const QStringList statements = db.Traced([&] { Control<TdbButton>(Main, name)->Click(); });
    EXPECT_TRUE(statements.isEmpty()) << name;
  }
  // The rows of the last good search are still there; a click that ends early does not empty the
  // grid.
  EXPECT_EQ(Column(*grid, 0), QStringList({"Kari"}));
  EXPECT_TRUE(AfterClicks().isEmpty()) << AfterClicks().join("\n").toStdString();
}

// Every test runs once per dialect, and the suffix makes a failing run readable, as in
// AnSQLButtonFillsItsGrid/MySQL.
INSTANTIATE_TEST_SUITE_P(Dialects, SearchSqlActions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
