// The dialect and value helpers: names of the form table.field, date patterns, SQLite date texts,
// string literals that no typed text can break out of (on SQLite and on MySQL with and without
// NO_BACKSLASH_ESCAPES), counters, last insert ids and lookup lists on both dialects.
#include <gtest/gtest.h>

#include "SqlTestDatabase.h"
#include "data/Lang.h"
#include "data/SqlDialect.h"
#include "data/TableDefinitions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

using namespace kelvat::test;

namespace {

// Checks the two ways a name is taken apart and the quoting of each dialect, on the same five
// names.
TEST(SqlNames, ForeignKeysFieldPartsAndQuoting) {
  struct TCase {
    const char* Text;
    const char* Table;
    const char* Field;
    const char* SQLiteQuoted;
    const char* MySQLQuoted;
  };
  // For a foreign key, "id_" and trailing digits go, so id_customers2 and id_items12 give
  // customers and items. A final 0 stops the stripping, so id_items10 gives items10. A name
  // without a dot is its own table and field. With several dots the first one splits, so a.b.c has
  // the field b.c and no table.
  const TCase cases[] = {
      {"orders.id_customers2", "customers", "id_customers2", "\"orders\".\"id_customers2\"",
       "`orders`.`id_customers2`"},
      {"orders.id_items12", "items", "id_items12", "\"orders\".\"id_items12\"", "`orders`.`id_items12`"},
      {"orders.id_items10", "items10", "id_items10", "\"orders\".\"id_items10\"", "`orders`.`id_items10`"},
      {"customers", "customers", "customers", "\"customers\"", "`customers`"},
      {"a.b.c", "", "b.c", "\"a\".\"b.c\"", "`a`.`b.c`"},
  };
  for (const TCase& c : cases) {
    QString result;
    ForeignKeyToTable(QString::fromUtf8(c.Text), result);
    EXPECT_EQ(result, QString::fromUtf8(c.Table)) << c.Text;
    ExtractFieldPart(QString::fromUtf8(c.Text), result);
    EXPECT_EQ(result, QString::fromUtf8(c.Field)) << c.Text;
    // Quoting depends on the global dialect, so it is set before each call. SQLite takes double
    // quotes and MySQL backticks.
    SetDialect(false);
    EXPECT_EQ(QuoteTableField(QString::fromUtf8(c.Text)), QString::fromUtf8(c.SQLiteQuoted));
    SetDialect(true);
    EXPECT_EQ(QuoteTableField(QString::fromUtf8(c.Text)), QString::fromUtf8(c.MySQLQuoted));
  }
  // Leaves the global dialect at SQLite for the tests that follow.
  SetDialect(false);
}

TEST(SqlDates, DisplayFormatsBecomeEachDialectsPattern) {
  // The formatters read the global FormatSettings, so it is kept here and put back at the end of
  // the test.
  const TFormatSettings saved = FormatSettings;
  // These separators differ from the "/" and ":" written in the formats, so finding them in the
  // results shows that they come from FormatSettings.
  FormatSettings.DateSeparator = QLatin1Char('.');
  FormatSettings.TimeSeparator = QLatin1Char('-');
  struct TCase {
    const char* Format;
    const char* Kind;
    const char* SQLite;
    const char* MySQL;
  };
  // The SQLite column has one pattern for two-digit and four-digit years, month names and 12-hour
  // times, while the MySQL column tells them apart. MySQL also writes minutes as %i, because its
  // %M is the month name. A format that matches no row falls back to a default for its kind.
  const TCase cases[] = {
      {"DD/MM/YY", "DATE", "%d.%m.%Y", "%d.%m.%y"},
      {"dd.mm.yyyy", "DATE", "%m.%d.%Y", "%m.%d.%Y"},  // no row uses "."
      {"", "TIME", "%H-%M-%S", "%H-%i-%s"},
      {"dd/mmmm/yyyy", "DATE", "%d.%m.%Y", "%d.%M.%Y"},
      {"d/m/yy", "DATE", "%d.%m.%Y", "%e.%c.%y"},
      {"yy/mm/dd", "DATE", "%Y.%m.%d", "%y.%m.%d"},
      {"h:mm:ss ampm", "TIME", "%H-%M-%S", "%l-%i-%S %p"},
      {"hh:mm:ss ampm", "TIME", "%H-%M-%S", "%h-%i-%S %p"},
      {"h:mm:ss", "TIME", "%H-%M-%S", "%k-%i-%S"},
      {"unknown", "OTHER", "kept", "kept"},  // another kind keeps what the caller passed
  };
  for (const TCase& c : cases) {
    // Both results start as "kept", so a call that leaves its output alone can be told from one
    // that empties it.
    QString sqlite = QStringLiteral("kept"), mysql = QStringLiteral("kept");
    DateFormatToSQLite(QString::fromUtf8(c.Format), QString::fromUtf8(c.Kind), sqlite);
    DateFormatToMySQL(QString::fromUtf8(c.Format), QString::fromUtf8(c.Kind), mysql);
    EXPECT_EQ(sqlite, QString::fromUtf8(c.SQLite)) << c.Format;
    EXPECT_EQ(mysql, QString::fromUtf8(c.MySQL)) << c.Format;
  }
  FormatSettings = saved;
}

TEST(SqlDates, SQLiteDateTextsParseOrGiveZero) {
  struct TCase {
    const char* Text;
    TDateTime Expected;
  };
  // The year 2023 has no 29 February, so that text gives zero although its form is right.
  // Day-first text, empty text and words give zero too.
  const TCase cases[] = {
      {"2024-02-29", EncodeDate(2024, 2, 29)},
      {"2024-02-29 13:45:10.250", EncodeDateTime(2024, 2, 29, 13, 45, 10, 250)},
      {"2024-02-29 13:45:10", EncodeDateTime(2024, 2, 29, 13, 45, 10, 0)},
      {"2023-02-29", 0},
      {"29.02.2024", 0},
      {"", 0},
      {"not a date", 0},
  };
  // A TDateTime counts days, so 1e-9 is about 0.09 milliseconds: enough room for rounding, yet
  // losing the .250 seconds would fail.
  for (const TCase& c : cases) EXPECT_NEAR(SQLStrToDateTime(QString::fromUtf8(c.Text)), c.Expected, 1e-9) << c.Text;
}

TEST(SqlLiterals, EscapingFollowsTheDialect) {
  struct TCase {
    const char* Text;
    const char* SQLite;
    const char* MySQL;
  };
  // A single quote is doubled on both dialects. Backslashes and double quotes gain a backslash on
  // MySQL alone, where a backslash starts an escape inside a literal. Mind the C++ escapes too:
  // "C:\\\\dir" stands for two backslashes.
  const TCase cases[] = {
      {"O'Brien", "O''Brien", "O''Brien"},
      {"C:\\dir", "C:\\dir", "C:\\\\dir"},
      {"say \"hi\"", "say \"hi\"", "say \\\"hi\\\""},
  };
  for (const TCase& c : cases) {
    SetDialect(false);
    EXPECT_EQ(EscapeSQLString(QString::fromUtf8(c.Text)), QString::fromUtf8(c.SQLite));
    SetDialect(true);
    EXPECT_EQ(EscapeSQLString(QString::fromUtf8(c.Text)), QString::fromUtf8(c.MySQL));
  }
  SetDialect(false);
}

// Hostile texts typed by a user, as they reach a literal of generated SQL.
QList<QString> HostileTexts() {
  // The text with a NUL needs its length of 10 (3 + 1 + 6), since without it the text would end at
  // the NUL. Others end in a backslash or place one before a quote, which would swallow the
  // closing quote on MySQL if it were left unescaped.
  return {
      QStringLiteral("O'Brien"),
      QStringLiteral("'; DROP TABLE t; --"),
      QStringLiteral("\\'; DELETE FROM t; -- "),
      QStringLiteral("\"double\" and 'single'"),
      QStringLiteral("trailing backslash\\"),
      QStringLiteral("\\\\\\'"),
      QStringLiteral("'' OR ''='"),
      QString::fromUtf8("nul\0inside", 10),
      QStringLiteral("100% _match_ \\% \\_"),
      QStringLiteral("Привет, 日本, 😀"),
      QString(QChar(0xD800)) + QStringLiteral("' lone surrogate"),
      QStringLiteral("\x1a ctrl-Z \r\n\t"),
  };
}

class SqlLiteralRoundTrip : public ::testing::TestWithParam<int> {};

// Stores each text through a generated INSERT and reads it back. A text that broke out of its
// literal would fail the INSERT, change the row count or come back different.
TEST_P(SqlLiteralRoundTrip, HostileTextsComeBackByteForByte) {
  const int mode = GetParam();  // 0 SQLite, 1 MySQL, 2 MySQL with NO_BACKSLASH_ESCAPES
  KELVAT_OPEN_SQL_DATABASE(db, mode > 0);
  // Appends to the session's modes instead of replacing them. In this mode a backslash is an
  // ordinary character, so doubling it would store two.
  if (mode == 2)
    db.MySQL().ExecSQL(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
  // The connection must know the mode, because escaping has to follow it.
  if (mode > 0) EXPECT_EQ(db.MySQL().NoBackslashEscapes(), mode == 2);
  db.Connection().Execute(mode > 0 ? QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v TEXT)")
                                   : QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
  const QList<QString> texts = HostileTexts();
  for (int i = 0; i < texts.size(); ++i) {
    // The text goes in with the last arg call, so a percent sign inside it cannot be taken for a
    // place marker.
    const QString sql = QStringLiteral("INSERT INTO t (id, v) VALUES (%1, '%2')").arg(i).arg(EscapeSQLString(texts[i]));
    EXPECT_EQ(db.Connection().Execute(sql), 1) << i;
  }
  // Sorting by id puts row i next to texts[i] in the loop below.
  auto rows = db.Connection().Query(QStringLiteral("SELECT id, v FROM t ORDER BY id"));
  ASSERT_EQ(rows->RecordCount(), texts.size());
  for (int i = 0; i < texts.size(); ++i, rows->Next()) {
    // What the connection's character set can carry: a lone surrogate arrives as U+FFFD on both.
    EXPECT_EQ(rows->Fields(1).AsString().toUtf8(), texts[i].toUtf8()) << i;
  }
}

// The names replace the bare numbers in test reports. GoogleTest accepts letters, digits and
// underscores there, hence no spaces.
INSTANTIATE_TEST_SUITE_P(Dialects, SqlLiteralRoundTrip, ::testing::Values(0, 1, 2), [](const auto& info) {
  return info.param == 0 ? "SQLite" : info.param == 1 ? "MySQL" : "MySQLNoBackslashEscapes";
});

// Runs its tests once per dialect; the parameter is true for MySQL.
class SqlDialectTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    // Sets the language first, since the lookup test compares with Lang.Yes and Lang.No.
    SetLanguageFor(false, {}, {});
    LoadTablesIni(QStringLiteral(KELVAT_FIXTURES "/db/tables.ini"));
  }
  void TearDown() override { FreeTableDefinitions(); }
};

TEST_P(SqlDialectTest, CountersAndInsertIds) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  db.Connection().Execute(
      GetParam() ? QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY AUTO_INCREMENT, record_count INT)")
                 : QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY, record_count INTEGER)"));
  // The result is the larger of the given minimum and the highest record_count plus one. An empty
  // table counts as 0, so minimum 100 gives 100 and minimum 0 gives 1.
  EXPECT_EQ(GetNextRecordCount(QStringLiteral("c"), 100), 100);
  EXPECT_EQ(GetNextRecordCount(QStringLiteral("c"), 0), 1);
  db.Connection().Execute(QStringLiteral("INSERT INTO c (record_count) VALUES (41)"));
  EXPECT_EQ(GetLastInsertID(), 1);
  // The highest value is 41, so the next is 42, above the minimum of 10. With a minimum of 50 the
  // minimum wins.
  EXPECT_EQ(GetNextRecordCount(QStringLiteral("c"), 10), 42);
  EXPECT_EQ(GetNextRecordCount(QStringLiteral("c"), 50), 50);
  db.Connection().Execute(QStringLiteral("INSERT INTO c (record_count) VALUES (1), (2)"));
  // The batch creates ids 2 and 3. SQLite reports the last of them.
  EXPECT_EQ(GetLastInsertID(), GetParam() ? 2 : 3);  // MySQL gives the first row of the batch
  // One row from the first INSERT and two from the batch; CREATE TABLE adds nothing.
  if (!GetParam()) EXPECT_EQ(GetTotalChanges(), 3);
  // A missing table is an error, not an empty one that would return the minimum.
  EXPECT_THROW(GetNextRecordCount(QStringLiteral("missing"), 1), EDatabaseError);
}

TEST_P(SqlDialectTest, LookupListsFormatEachFieldType) {
  KELVAT_OPEN_SQL_DATABASE(db, GetParam());
  if (GetParam()) {
    // Clears strict mode, in which MySQL could refuse the zero date inserted below.
    db.MySQL().ExecSQL(QStringLiteral("SET SESSION sql_mode = ''"));
    db.Connection().Execute(
        QStringLiteral("CREATE TABLE goods (id INT AUTO_INCREMENT PRIMARY KEY, name TEXT, price DECIMAL(10,2), "
                       "weight DOUBLE, active TINYINT, made DATE)"));
  } else {
    db.Connection().Execute(
        QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name TEXT, price REAL, weight REAL, "
                       "active INTEGER, made TEXT)"));
  }
  db.Connection().Execute(
      QStringLiteral("INSERT INTO goods (name, price, weight, active, made) VALUES "
                     "('pear', 12.5, 0.25, 1, '2024-03-01'), ('apple', NULL, NULL, 0, '0000-00-00')"));
  // The expected texts are built with the machine's own locale, so the test does not depend on its
  // decimal sign or date order.
  const TFormatSettings locale = TFormatSettings::Create();
  struct TCase {
    const char* Field;
    const char* Type;
    bool Sort;
    QStringList Texts;
    QList<int> Ids;
  };
  // Each list starts with an empty item of id -1. Sorting by name puts apple (id 2) before pear
  // (id 1), with the ids moving along; the unsorted lists follow the ids. A NULL price shows as
  // empty text, but a NULL weight as "0".
  const TCase cases[] = {
      {"name", "TEXT", true, {"", "apple", "pear"}, {-1, 2, 1}},
      {"price", "CURRENCY", false, {"", "$" + FormatFloat("0.0", 12.5, locale) + "USD", ""}, {-1, 1, 2}},
      {"weight", "REAL", false, {"", FloatToStr(0.25, locale), "0"}, {-1, 1, 2}},
      {"active", "BOOLEAN", false, {"", Lang.Yes, Lang.No}, {-1, 1, 2}},
      // The zero date: no item on MySQL, an empty one on SQLite, where it is text that does not parse.
      {"made", "DATE", false,
       GetParam() ? QStringList{"", DateToStr(EncodeDate(2024, 3, 1), locale)}
                  : QStringList{"", DateToStr(EncodeDate(2024, 3, 1), locale), ""},
       GetParam() ? QList<int>{-1, 1} : QList<int>{-1, 1, 2}},
  };
  for (const TCase& c : cases) {
    TStringList list;
    FillLookupList(QStringLiteral("goods"), QString::fromUtf8(c.Field), list, QString::fromUtf8(c.Type), c.Sort);
    QStringList texts;
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i) {
      texts.append(list.Strings(i));
      // The id travels in the object slot beside the text, so it stays with its item when the list
      // is sorted.
      ids.append(LookupItemId(list.Objects(i)));
    }
    EXPECT_EQ(texts, c.Texts) << c.Field;
    EXPECT_EQ(ids, c.Ids) << c.Field;
  }
  db.Connection().Execute(QStringLiteral("DELETE FROM goods"));
  TStringList empty;
  FillLookupList(QStringLiteral("goods"), QStringLiteral("name"), empty, QStringLiteral("TEXT"), true);
  // With no rows left, the empty item with id -1 is still there, so a user can always choose
  // "nothing".
  ASSERT_EQ(empty.Count(), 1);
  EXPECT_EQ(LookupItemId(empty.Objects(0)), -1);
}

// The same two names as in the suite above, so a test filter on a dialect finds both.
INSTANTIATE_TEST_SUITE_P(Dialects, SqlDialectTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

}  // namespace
