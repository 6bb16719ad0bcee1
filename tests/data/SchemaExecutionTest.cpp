// The schema statements run on a real SQLite file and on the MariaDB test server the way start-up
// runs them, then the schema read back: columns, types, required columns, foreign keys, and the
// defaults and cascades as a row sees them. The fixture has a foreign key to a table declared
// later, defaults of every type, and a table and a field named with reserved words.
#include "data/SchemaBuilder.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"

#include "TestServers.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "TablesTestSupport.h"

namespace {

// CheckSchema spells out the columns, keys and defaults of this fixture, so the two must change
// together.
const QString SchemaIni = QStringLiteral(KELVAT_FIXTURES "/tables/schema.ini");

struct TColumn {
  QString Name;
  QString Type;
  bool NotNull;
  // EXPECT_EQ on whole vectors needs this; it compares name, type and the required flag, and the
  // vector comparison adds order and count.
  bool operator==(const TColumn& other) const = default;
};

struct TForeignKey {
  QString Column;
  QString Table;
  // False stands for any delete rule other than CASCADE, so the different names the databases give
  // their default rule do not matter.
  bool Cascade;
  bool operator==(const TForeignKey& other) const = default;
};

// Lets a failed EXPECT_EQ print columns as readable text. Without an operator in the type's own
// namespace, GoogleTest would print raw bytes.
std::ostream& operator<<(std::ostream& out, const TColumn& c) {
  return out << c.Name.toStdString() << " " << c.Type.toStdString() << (c.NotNull ? " NOT NULL" : "");
}

std::ostream& operator<<(std::ostream& out, const TForeignKey& k) {
  return out << k.Column.toStdString() << "->" << k.Table.toStdString() << (k.Cascade ? " CASCADE" : "");
}

// The database-specific reading of a table's shape.
class TSchemaReader {
public:
  // CheckSchema is written once against this interface, and each dialect supplies only its own
  // catalogue queries, reduced to the same two structs.
  virtual ~TSchemaReader() = default;
  virtual std::vector<TColumn> Columns(TDbConnection& db, const QString& table) = 0;
  virtual std::vector<TForeignKey> ForeignKeys(TDbConnection& db, const QString& table) = 0;
};

class TSQLiteSchema : public TSchemaReader {
public:
  std::vector<TColumn> Columns(TDbConnection& db, const QString& table) override {
    std::vector<TColumn> columns;
    auto rows = db.Query("PRAGMA table_info(\"" + table + "\")");
    for (rows->First(); !rows->Eof(); rows->Next())
      columns.push_back({rows->FieldByName("name").AsString(), rows->FieldByName("type").AsString(),
                         rows->FieldByName("notnull").AsInteger() != 0});
    return columns;
  }
  std::vector<TForeignKey> ForeignKeys(TDbConnection& db, const QString& table) override {
    std::vector<TForeignKey> keys;
    auto rows = db.Query("SELECT \"from\", \"table\", on_delete FROM pragma_foreign_key_list('" + table +
                         "') ORDER BY \"from\"");
    for (rows->First(); !rows->Eof(); rows->Next())
      keys.push_back({rows->Fields(0).AsString(), rows->Fields(1).AsString(), rows->Fields(2).AsString() == "CASCADE"});
    return keys;
  }
};

class TMySQLSchema : public TSchemaReader {
public:
  std::vector<TColumn> Columns(TDbConnection& db, const QString& table) override {
    std::vector<TColumn> columns;
    // DATA_TYPE is the bare type name without a length, so an INTEGER column reads as INT.
    // DATABASE() limits the search to the selected database, which must therefore be set before
    // this is called.
    auto rows = db.Query(
        "SELECT COLUMN_NAME, UPPER(DATA_TYPE), IS_NULLABLE FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" +
        table + "' ORDER BY ORDINAL_POSITION");
    for (rows->First(); !rows->Eof(); rows->Next())
      columns.push_back({rows->Fields(0).AsString(), rows->Fields(1).AsString(), rows->Fields(2).AsString() == "NO"});
    return columns;
  }
  std::vector<TForeignKey> ForeignKeys(TDbConnection& db, const QString& table) override {
    std::vector<TForeignKey> keys;
    // The delete rule is held in a separate view, joined by constraint schema and name. Primary
    // key columns are also listed in KEY_COLUMN_USAGE, and the test on the referenced table leaves
    // them out.
    auto rows = db.Query(
        "SELECT k.COLUMN_NAME, k.REFERENCED_TABLE_NAME, r.DELETE_RULE "
        "FROM information_schema.KEY_COLUMN_USAGE k JOIN information_schema.REFERENTIAL_CONSTRAINTS r "
        "ON r.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
        "WHERE k.TABLE_SCHEMA = DATABASE() AND k.TABLE_NAME = '" +
        table +
        "' "
        "AND k.REFERENCED_TABLE_NAME IS NOT NULL ORDER BY k.COLUMN_NAME");
    for (rows->First(); !rows->Eof(); rows->Next())
      keys.push_back({rows->Fields(0).AsString(), rows->Fields(1).AsString(), rows->Fields(2).AsString() == "CASCADE"});
    return keys;
  }
};

// Gives the first field of the first row as text. SQL NULL becomes the word NULL, so it can be
// told from an empty string; the query must return a row.
QString Scalar(TDbConnection& db, const QString& sql) {
  auto rows = db.Query(sql);
  rows->First();
  return rows->Fields(0).IsNull() ? QStringLiteral("NULL") : rows->Fields(0).AsString();
}

// Checks the schema both dialects must end up with; q is the dialect's identifier quote.
void CheckSchema(TDbConnection& db, TSchemaReader& reader, bool mySQL) {
  const QString q = mySQL ? "`" : "\"";
  auto type = [&](const char* sqlite, const char* mysql) { return QString::fromUtf8(mySQL ? mysql : sqlite); };
  const std::vector<TColumn> customers = {
      {"id", "INTEGER", mySQL},  // SQLite reports its row-id key as nullable
      {"name", "TEXT", true},
      {"nick", "TEXT", false},
      {"age", type("INTEGER", "INT"), false},
      {"rating", type("REAL", "DOUBLE"), false},
      {"balance", type("REAL", "DOUBLE"), false},
      {"vip", type("INTEGER", "INT"), false},
      {"born", type("TEXT", "DATE"), false},
      {"opens", type("TEXT", "TIME"), false},
      {"seen", type("TEXT", "DATETIME"), false},
      {"contract", type("BLOB", "MEDIUMBLOB"), false},
      {"contract_filename", "TEXT", false},
      {"id_group", type("INTEGER", "INT"), false},
      {"id_region", type("INTEGER", "INT"), true},
      {"id_parent", type("INTEGER", "INT"), true},
      {"record_count", type("INTEGER", "INT"), false},
  };
  std::vector<TColumn> readCustomers = reader.Columns(db, "customers");
  // The emptiness test keeps a missing table from being indexed; the comparison below then reports
  // it.
  if (mySQL && !readCustomers.empty()) readCustomers[0].Type = "INTEGER";  // INT is INTEGER there
  EXPECT_EQ(readCustomers, customers);
  EXPECT_EQ(reader.Columns(db, "group"),
            (std::vector<TColumn>{{"id", type("INTEGER", "INT"), mySQL}, {"select", "TEXT", true}}));
  // The six are id, number, photo, photo_filename, id_customers and record_count.
  EXPECT_EQ(reader.Columns(db, "order").size(), 6u);

  // Keys are expected in alphabetical order of their column, as the readers sort them, not in the
  // order of declaration.
  EXPECT_EQ(reader.ForeignKeys(db, "customers"),
            (std::vector<TForeignKey>{
                {"id_group", "group", false}, {"id_parent", "customers", true}, {"id_region", "regions", false}}));
  EXPECT_EQ(reader.ForeignKeys(db, "regions"), (std::vector<TForeignKey>{{"id_group", "group", true}}));
  EXPECT_EQ(
      reader.ForeignKeys(db, "warehouse_stock_movement_lines"),
      (std::vector<TForeignKey>{{"id_warehouse_stock_movement_headers", "warehouse_stock_movement_headers", false}}));
  // Declared before the table it references.
  EXPECT_EQ(reader.ForeignKeys(db, "order"), (std::vector<TForeignKey>{{"id_customers", "customers", true}}));

  // A row with only its required columns takes every default.
  db.Execute("INSERT INTO " + q + "regions" + q + " (" + q + "title" + q + ") VALUES ('north')");
  // The region has to be inserted first: id_region is left out here and takes its default 1, which
  // must match an existing region. id_parent is 1 as well, so the customer is its own parent and
  // needs no earlier row.
  db.Execute("INSERT INTO " + q + "customers" + q + " (id, " + q + "name" + q + ", " + q + "id_parent" + q +
             ") VALUES (1, 'Ann', 1)");
  struct TDefault {
    const char* Column;
    // SQL text, quotes included, since it is pasted into the query as it stands.
    const char* Literal;
    bool OnMySQL;  // MySQL's TEXT columns take no default
  };
  const TDefault defaults[] = {
      {"nick", "'O''Neil'", false},
      {"age", "18", true},
      {"rating", "4.5", true},
      {"balance", "0", true},
      {"vip", "1", true},
      {"born", "'2020-01-01'", true},
      {"opens", "'09:30:00'", true},
      {"seen", "'2020-01-01 10:00:00'", true},
      {"id_region", "1", true},
  };
  for (const TDefault& d : defaults) {
    SCOPED_TRACE(d.Column);
    const QString column = q + d.Column + q;
    // The database itself makes the comparison, so the driver's formatting of dates and numbers
    // plays no part. For age the test is age = 18, and for nick on MySQL it is nick IS NULL; both
    // give 1 when they hold.
    const QString test = (!mySQL || d.OnMySQL) ? column + " = " + d.Literal : column + " IS NULL";
    EXPECT_EQ(Scalar(db, "SELECT " + test + " FROM " + q + "customers" + q + " WHERE id = 1"), "1");
  }

  // The reserved-word table takes rows; the cascade removes a customer's orders with it.
  db.Execute("INSERT INTO " + q + "group" + q + " (" + q + "select" + q + ") VALUES ('gold')");
  EXPECT_EQ(Scalar(db, "SELECT " + q + "select" + q + " FROM " + q + "group" + q), "gold");
  db.Execute("INSERT INTO " + q + "order" + q + " (" + q + "number" + q + ", " + q + "id_customers" + q +
             ") VALUES ('A-1', 1)");
  EXPECT_EQ(Scalar(db, "SELECT " + q + "photo_filename" + q + " FROM " + q + "order" + q), mySQL ? "NULL" : "none");
  // The order inserted above points at customer 1, so it must go too. This and the refusal below
  // hold only while the connection enforces foreign keys.
  db.Execute("DELETE FROM " + q + "customers" + q + " WHERE id = 1");
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM " + q + "order" + q), "0");
  // A foreign key that is not cascading refuses to lose its row.
  db.Execute("INSERT INTO " + q + "customers" + q + " (id, " + q + "name" + q + ", " + q + "id_parent" + q +
             ") VALUES (2, 'Bob', 2)");
  // Ann is gone, so Bob is the row that holds the region in place: he took the default id_region
  // 1, and that key does not cascade.
  EXPECT_THROW(db.Execute("DELETE FROM " + q + "regions" + q), EDatabaseError);
}

TEST(SchemaExecution, SQLiteFile) {
  QTemporaryDir dir;
  TSQLiteConnection db(dir.filePath("sqlite.db"));
  db.Open();
  const QStringList statements = BuildCreateTableSQL(SchemaIni, QString(), false);
  ASSERT_EQ(statements.size(), 6);
  // SQLite accepts a reference to a table that does not exist yet, so the statements can run in
  // file order with no special setting.
  for (const QString& sql : statements) ASSERT_NO_THROW(db.Execute(sql)) << sql.toStdString();
  TSQLiteSchema reader;
  CheckSchema(db, reader, false);
}

TEST(SchemaExecution, MariaDBServerOnEveryStart) {
  KELVAT_REQUIRE_MYSQL(server);
  // The process id keeps test runs that share a server apart; the DROP below clears a database
  // left under the same name.
  const QString database = QStringLiteral("kelvat_tables_%1").arg(QCoreApplication::applicationPid());
  TMySQLConnection db;
  db.SetServer(server.Host);
  db.SetPort(server.Port);
  db.SetUsername(server.User);
  db.SetPassword(server.Password);
  // The connection opens without a database because the test's own one is only created afterwards
  // and then selected.
  db.Open();
  db.Execute("DROP DATABASE IF EXISTS " + database);
  db.Execute("CREATE DATABASE " + database);
  db.SetDatabase(database);
  const QStringList statements = BuildCreateTableSQL(SchemaIni, QString(), true);
  ASSERT_EQ(statements.size(), 6);
  // Start-up runs them on every start; the second run finds every table there.
  for (int start = 0; start < 2; ++start) {
    // The order table references customers before it exists, which InnoDB refuses while checks are
    // on. They are switched on again after the statements, as CheckSchema relies on the cascade
    // and on the refused delete.
    db.Execute("SET foreign_key_checks = 0;");
    for (const QString& sql : statements) ASSERT_NO_THROW(db.Execute(sql)) << sql.toStdString();
    db.Execute("SET foreign_key_checks = 1;");
  }
  TMySQLSchema reader;
  // Rows are inserted only here, after both rounds of statements, so the first region still gets
  // id 1, as the default of id_region expects.
  CheckSchema(db, reader, true);
  db.Execute("DROP DATABASE " + database);
}

}  // namespace
