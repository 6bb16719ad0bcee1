// The table definitions read from one tables.ini that uses every prefix and option, and each
// look-up's answer on them; then the file's encodings and damaged lines.
#include "data/DatabaseGlobals.h"
#include "data/TableDefinitions.h"
#include "data/TableOptions.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "TablesTestSupport.h"

namespace {

// Loads table definitions from an ini file and checks what the look-ups make of them. Loading
// fills the global lists FieldTypeList and CalcFieldList, which some tests compare directly, while
// option look-ups such as IsDictionary follow the file on disk even when it changes after loading.
// Because the lists and the file's path are global, every test that loads a file ends by freeing
// the definitions and clearing the path. The fixture's tests share one prepared file, and the
// others write their own or load none.
const QString LookupsIni = QStringLiteral(KELVAT_FIXTURES "/tables/lookups.ini");

class TableDefinitionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Set anew for each test, because the expected texts contain double quotes and the field-list
    // test switches the quote to a backtick.
    IdentifierQuote = QStringLiteral("\"");
    LoadTablesIni(LookupsIni);
  }
  void TearDown() override {
    // Freeing the lists is not enough: options are looked up in the file itself, so its path has
    // to be cleared too.
    FreeTableDefinitions();
    SetTablesIniFile(QString());
  }
};

TEST_F(TableDefinitionsTest, ListsHoldEveryEntryInFileOrder) {
  // Option keys (isdictionary in any case, "@" keys) are left out; prefixes are removed; foreign
  // keys are integers, counters keep their start value, calculated fields read CALC; a key
  // without prefix keeps its value as type.
  const QStringList expectedFields = {
      "groups=title=TEXT",
      "regions=title=TEXT",
      "customers=name=TEXT",
      "customers=balance=CURRENCY",
      "customers=photo=IMAGE",
      "customers=contract=FILE",
      "customers=id_groups=INTEGER",
      "customers=id_regions=INTEGER",
      "customers=record_count=1000",
      "customers=label=CALC",
      "customers=notes=TEXT",
      "orders=id_customers=INTEGER",
      "orders=id_customers2=INTEGER",
      "orders=price=REAL",
      "orders=qty=INTEGER",
      "orders=total=CALC",
      "orders=blank=CALC",
      "orders=record_count=abc",
  };
  EXPECT_EQ(FieldTypeList, expectedFields);
  // Calculated fields are kept as "table.field=expression" with the expression still encoded. The
  // backslash sequences are literal characters here, and "^equally^" stands for an equals sign.
  // Decoding happens only when an expression is asked for, as the CalculatedFields test shows.
  const QStringList expectedCalc = {
      "customers.label=name || ', '\\r\\n|| city",
      "orders.total=price*qty^equally^1",
      "orders.blank=",
  };
  EXPECT_EQ(CalcFieldList, expectedCalc);
}

TEST_F(TableDefinitionsTest, FieldTypesAndCounters) {
  struct TCase {
    const char* Table;
    const char* Field;
    const char* Type;
  };
  // A counter's entry holds its start value where other fields hold a type, so
  // "customers=record_count=1000" must be answered as COUNTER. Even the entry with "abc" is a
  // counter, though its start value reads as 0.
  const TCase cases[] = {
      {"customers", "name", "TEXT"},
      {"CUSTOMERS", "Name", "TEXT"},  // names without regard to case
      {"customers", "balance", "CURRENCY"},
      {"customers", "id_groups", "INTEGER"},
      {"customers", "record_count", "COUNTER"},
      {"customers", "Record_Count", "COUNTER"},  // the stored name decides
      {"orders", "record_count", "COUNTER"},
      {"customers", "label", "CALC"},
      {"customers", "notes", "TEXT"},
      {"customers", "city", ""},
      {"nowhere", "name", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Table) + "." + c.Field);
    EXPECT_EQ(GetFieldType(c.Table, c.Field), QString::fromUtf8(c.Type));
    // An empty expected type also means that the field is unknown, so one table column serves both
    // look-ups. The field customers.city is such a case: it is used inside an expression but has
    // no entry of its own.
    EXPECT_EQ(FieldExists(c.Table, c.Field), *c.Type != 0);
  }
  EXPECT_EQ(GetCounterStartValue("customers"), 1000);
  EXPECT_EQ(GetCounterStartValue("Customers"), 1000);
  EXPECT_EQ(GetCounterStartValue("orders"), 0);  // not a number
  EXPECT_EQ(GetCounterStartValue("groups"), 0);  // no counter
}

TEST_F(TableDefinitionsTest, TableFieldListAddsFileNameColumns) {
  // The table name is written as the caller gave it, the field names as the file has them. An
  // IMAGE or FILE field brings a second column: photo is followed by photo_filename, contract by
  // contract_filename.
  EXPECT_EQ(BuildTableFieldList("Customers"),
            "\"Customers\".\"name\",\"Customers\".\"balance\",\"Customers\".\"photo\","
            "\"Customers\".\"photo_filename\",\"Customers\".\"contract\",\"Customers\".\"contract_filename\","
            "\"Customers\".\"id_groups\",\"Customers\".\"id_regions\",\"Customers\".\"record_count\","
            "\"Customers\".\"label\",\"Customers\".\"notes\"");
  // The table tags is known as a dictionary but has no field entries, so its list is empty.
  EXPECT_EQ(BuildTableFieldList("tags"), "");
  IdentifierQuote = QStringLiteral("`");
  EXPECT_EQ(BuildTableFieldList("groups"), "`groups`.`title`");
}

TEST_F(TableDefinitionsTest, CalculatedFields) {
  EXPECT_TRUE(IsCalcField("orders.total"));
  EXPECT_FALSE(IsCalcField("Orders.total"));  // exact
  EXPECT_FALSE(IsCalcField("orders.price"));
  EXPECT_FALSE(IsCalcField("orders"));
  // This look-up decodes and adds parentheses: "price*qty^equally^1" becomes "(price*qty=1)". In
  // the label expression the literal backslash sequence for a line break turns into a blank.
  // ExpandCalcFields, below, inserts the same decoded text without parentheses.
  EXPECT_EQ(GetCalcFieldExpr("orders", "total"), "(price*qty=1)");
  EXPECT_EQ(GetCalcFieldExpr("customers", "label"), "(name || ', ' || city)");
  EXPECT_EQ(GetCalcFieldExpr("orders", "TOTAL"), "");
  EXPECT_EQ(GetCalcFieldExpr("orders", "price"), "");

  struct TCase {
    const char* List;
    bool Alias;
    const char* Expanded;
  };
  // With Alias false a column is named by its field alone, with true by "table.field". An empty
  // expression becomes a quoted blank so that the column still exists, and the trailing comma
  // after it is dropped. An item is replaced only if both names are quoted, so orders.total passes
  // through unchanged.
  const TCase cases[] = {
      {"", true, ""},
      {"\"orders\".\"price\",\"orders\".\"total\"", false, "\"orders\".\"price\",price*qty=1 AS 'total'"},
      {"\"orders\".\"price\",\"orders\".\"total\"", true, "\"orders\".\"price\",price*qty=1 AS 'orders.total'"},
      // The grid's aliased form, in other letter case; the alias takes the stored names.
      {"\"Orders\".\"TOTAL\" AS \"Orders.Total\"", true, "price*qty=1 AS 'orders.total'"},
      {"\"orders\".\"blank\",", false, "' ' AS 'blank'"},
      {"\"customers\".\"label\"", false, "name || ', ' || city AS 'label'"},
      // Blanks are not trimmed, so a padded item is not a calculated column.
      {" \"orders\".\"total\"", false, " \"orders\".\"total\""},
      {"orders.total", false, "orders.total"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.List);
    EXPECT_EQ(ExpandCalcFields(c.List, c.Alias), QString::fromUtf8(c.Expanded));
  }
}

TEST_F(TableDefinitionsTest, JoinTablesPutDictionariesLast) {
  // Sorted and unique without regard to case, the base table left out; then each dictionary
  // (groups, tags; regions says 0) is exchanged with the last entry in one pass.
  EXPECT_EQ(GetJoinTables("Orders",
                          "customers.name,groups.title,orders.price,regions.title,"
                          "Customers.city,tags.x,count(*)"),
            QStringList({"customers", "tags", "regions", "groups"}));
  // A list that uses only the base table needs no join.
  EXPECT_EQ(GetJoinTables("orders", "orders.price"), QStringList());
  EXPECT_EQ(GetJoinTables("orders", ""), QStringList());
}

TEST_F(TableDefinitionsTest, SplitTableField) {
  struct TCase {
    const char* Text;
    const char* Table;
    const char* Field;
  };
  // The split is at the first dot, so "a.b.c" gives "a" and "b.c". A leading dot gives the same
  // result as no dot at all: an empty table name.
  const TCase cases[] = {
      {"orders.price", "orders", "price"},
      {"a.b.c", "a", "b.c"},
      {"price", "", "price"},
      {".price", "", "price"},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    // Both outputs start as "x" to show that they are overwritten even when the result is empty.
    QString table = "x", field = "x";
    SplitTableField(c.Text, table, field);
    EXPECT_EQ(table, QString::fromUtf8(c.Table)) << c.Text;
    EXPECT_EQ(field, QString::fromUtf8(c.Field)) << c.Text;
  }
}

TEST_F(TableDefinitionsTest, OptionsFromTheFile) {
  EXPECT_TRUE(IsDictionary("groups"));
  EXPECT_TRUE(IsDictionary("GROUPS"));
  EXPECT_TRUE(IsDictionary("tags"));
  EXPECT_FALSE(IsDictionary("regions"));
  EXPECT_FALSE(IsDictionary("customers"));

  // The prefix of a key decides: "-", "+" and "~" mark a field that must have a value, while "^"
  // and ">" do not. The upper-case ID_REGIONS shows that names match here without regard to case.
  EXPECT_TRUE(IsNotNullField("customers", "name"));        // "-"
  EXPECT_TRUE(IsNotNullField("customers", "ID_REGIONS"));  // "+"
  EXPECT_TRUE(IsNotNullField("orders", "id_customers2"));  // "~"
  EXPECT_FALSE(IsNotNullField("orders", "id_customers"));  // "^"
  EXPECT_FALSE(IsNotNullField("customers", "id_groups"));  // ">"
  EXPECT_FALSE(IsNotNullField("customers", "balance"));

  EXPECT_EQ(GetFieldDisplayFormat("customers", "balance"), "#,##0.000");
  EXPECT_EQ(GetFieldDisplayFormat("customers", "name"), "0");
  // The same "0.00" is the answer when no definitions are loaded at all, as the unloaded test
  // below shows.
  EXPECT_EQ(GetFieldDisplayFormat("orders", "price"), "0.00");

  EXPECT_EQ(ReadFieldOption("customers", "balance", 1), "$");
  EXPECT_EQ(ReadFieldOption("customers", "balance", 2), "a)\"b)\"");  // closing pair occurs earlier
  EXPECT_EQ(ReadFieldOption("customers", "name", 1), "\"()\"");       // four characters: kept
  // An option that is not there reads as an empty string.
  EXPECT_EQ(ReadFieldOption("customers", "name", 2), "");
}

TEST(TableOptionsFile, LookUpsSeeTheFileAsItIsNow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("tables.ini");
  // The file closes when the lambda returns, so the new text is on disk before the next look-up. A
  // failed ASSERT in here leaves only the lambda, not the test.
  const auto write = [&](const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  };
  write("[t]\n-name=TEXT\n");
  LoadTablesIni(path);
  EXPECT_FALSE(IsDictionary("t"));
  EXPECT_TRUE(IsNotNullField("t", "name"));
  // Rewritten in place with other text, then replaced by another file.
  write("[t]\nisdictionary=1\n_name=TEXT\n");
  // Nothing is reloaded between the write and this call, so the answer has to come from the file's
  // present content.
  EXPECT_TRUE(IsDictionary("t"));
  EXPECT_FALSE(IsNotNullField("t", "name"));
  const QString other = dir.filePath("other.ini");
  QFile::copy(KELVAT_FIXTURES "/tables/lookups.ini", other);
  // QFile::rename does not overwrite an existing file, so the old one has to be removed first.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(other, path));
  // The replacement has no table t, and groups, a dictionary in it, is found at once.
  EXPECT_FALSE(IsDictionary("t"));
  EXPECT_TRUE(IsDictionary("groups"));
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(IsDictionary("groups"));  // a missing file answers the defaults
  FreeTableDefinitions();
  SetTablesIniFile(QString());
}

TEST(TableDefinitionsUnloaded, LookUpsAnswerAsForEmptyLists) {
  // Cleared first, so the answers do not depend on which tests ran before this one.
  FreeTableDefinitions();
  SetTablesIniFile(QString());
  EXPECT_FALSE(FieldExists("customers", "name"));
  EXPECT_EQ(GetFieldType("customers", "name"), "");
  EXPECT_EQ(GetCounterStartValue("customers"), 0);
  EXPECT_EQ(BuildTableFieldList("customers"), "");
  // With no calculated fields known, a column list comes back unchanged.
  EXPECT_EQ(ExpandCalcFields("\"a\".\"b\"", true), "\"a\".\"b\"");
  EXPECT_FALSE(IsDictionary("customers"));
  EXPECT_EQ(GetFieldDisplayFormat("customers", "balance"), "0.00");
  EXPECT_EQ(ReadFieldOption("customers", "balance", 1), "");
}

// The same definitions written with the byte-order marks, line ends and damage a hand-edited
// file may carry.
TEST(TablesIniText, EncodingsLineEndsAndDamage) {
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    QStringList Fields;
  };
  // The UTF-8 byte-order mark. If it were kept as text, the first section line would no longer
  // begin with its bracket.
  const QByteArray bom("\xEF\xBB\xBF");
  // In the malformed case the line without an equals sign is dropped, and "[broken" opens no
  // section, so _city still belongs to clients. Keys that come before any section have no table
  // and are left out.
  const TCase cases[] = {
      {"BOM and CR LF", bom + "[clients]\r\n-name=TEXT\r\n_city=TEXT\r\n", {"clients=name=TEXT", "clients=city=TEXT"}},
      {"LF", "[clients]\n-name=TEXT\n_city=TEXT\n", {"clients=name=TEXT", "clients=city=TEXT"}},
      {"no final line end", "[clients]\n-name=TEXT", {"clients=name=TEXT"}},
      {"Cyrillic names", bom + "[клиенты]\n-имя=TEXT\n", {"клиенты=имя=TEXT"}},
      {"empty section", "[empty]\n[clients]\n-name=TEXT\n", {"clients=name=TEXT"}},
      {"malformed lines",
       "[clients]\nthis line has no equals sign\n-name=TEXT\n[broken\n_city=TEXT\n",
       {"clients=name=TEXT", "clients=city=TEXT"}},
      {"keys before any section", "-name=TEXT\n[clients]\n_city=TEXT\n", {"clients=city=TEXT"}},
      {"empty file", "", {}},
      {"only a byte-order mark", bom, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString path = WriteTablesIni(dir, c.Bytes);
    // Nothing is freed between the cases, so the exact comparison also shows that loading replaces
    // the earlier entries and does not add to them.
    LoadTablesIni(path);
    EXPECT_EQ(FieldTypeList, c.Fields);
    EXPECT_TRUE(CalcFieldList.isEmpty());
  }
  LoadTablesIni(QStringLiteral(KELVAT_FIXTURES "/tables/missing.ini"));
  EXPECT_TRUE(FieldTypeList.isEmpty());
  FreeTableDefinitions();
  SetTablesIniFile(QString());
}

}  // namespace
