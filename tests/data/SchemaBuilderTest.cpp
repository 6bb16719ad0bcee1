// The CREATE TABLE text for both dialects, exactly as start-up sends it to the database.
#include "data/SchemaBuilder.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "TablesTestSupport.h"

namespace {

// The expected texts below spell out this fixture in full, so a change to its sections, fields or
// their order means changing both lists.
const QString SchemaIni = QStringLiteral(KELVAT_FIXTURES "/tables/schema.ini");

TEST(SchemaBuilder, EveryTypeDefaultPictureFileCounterAndForeignKey) {
  // Statements follow the order of the tables in the fixture, so "order" comes before the
  // "customers" it references. A picture or file field becomes two columns, the data and a
  // _filename, and both take the same default: 'none' for photo. Dates and times are TEXT here,
  // and foreign keys come after all the columns.
  const QStringList sqlite = {
      "CREATE TABLE IF NOT EXISTS \"order\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
      "\"number\" TEXT NOT NULL DEFAULT 'new', \"photo\" BLOB DEFAULT 'none', "
      "\"photo_filename\" TEXT DEFAULT 'none', \"id_customers\" INTEGER, \"record_count\" INTEGER, "
      "FOREIGN KEY(\"id_customers\") REFERENCES \"customers\"(id) ON DELETE CASCADE);",

      "CREATE TABLE IF NOT EXISTS \"customers\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
      "\"name\" TEXT NOT NULL, \"nick\" TEXT DEFAULT 'O''Neil', \"age\" INTEGER DEFAULT 18, "
      "\"rating\" REAL DEFAULT 4.5, \"balance\" REAL DEFAULT 0, \"vip\" INTEGER DEFAULT 1, "
      "\"born\" TEXT DEFAULT '2020-01-01', \"opens\" TEXT DEFAULT '09:30:00', "
      "\"seen\" TEXT DEFAULT '2020-01-01 10:00:00', \"contract\" BLOB, \"contract_filename\" TEXT, "
      "\"id_group\" INTEGER, \"id_region\" INTEGER NOT NULL DEFAULT '1', \"id_parent\" INTEGER NOT NULL, "
      "\"record_count\" INTEGER, "
      "FOREIGN KEY(\"id_group\") REFERENCES \"group\"(id), "
      "FOREIGN KEY(\"id_region\") REFERENCES \"regions\"(id), "
      "FOREIGN KEY(\"id_parent\") REFERENCES \"customers\"(id) ON DELETE CASCADE);",

      "CREATE TABLE IF NOT EXISTS \"group\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
      "\"select\" TEXT NOT NULL);",

      "CREATE TABLE IF NOT EXISTS \"regions\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
      "\"title\" TEXT, \"id_group\" INTEGER, "
      "FOREIGN KEY(\"id_group\") REFERENCES \"group\"(id) ON DELETE CASCADE);",

      "CREATE TABLE IF NOT EXISTS \"warehouse_stock_movement_lines\" (id INTEGER PRIMARY KEY ASC "
      "AUTOINCREMENT, \"id_warehouse_stock_movement_headers\" INTEGER NOT NULL, "
      "FOREIGN KEY(\"id_warehouse_stock_movement_headers\") REFERENCES "
      "\"warehouse_stock_movement_headers\"(id));",

      "CREATE TABLE IF NOT EXISTS \"warehouse_stock_movement_headers\" (id INTEGER PRIMARY KEY ASC "
      "AUTOINCREMENT, \"title\" TEXT);",
  };
  // The same tables in the same order, but TEXT and MEDIUMBLOB columns lose their defaults: 'new',
  // 'none' and 'O''Neil' do not appear. Optional columns say NULL, except the counter. Constraints
  // are named table_field; the long one would have 66 characters, so it is cut to 55, then "_" and
  // an eight-character suffix bring it to exactly 64.
  const QStringList mysql = {
      "CREATE TABLE IF NOT EXISTS `order` (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, "
      "`number` TEXT NOT NULL, `photo` MEDIUMBLOB NULL, `photo_filename` TEXT NULL, "
      "`id_customers` INTEGER NULL, `record_count` INTEGER, "
      "CONSTRAINT `order_id_customers` FOREIGN KEY(`id_customers`) REFERENCES `customers`(id) "
      "ON DELETE CASCADE) ENGINE=INNODB DEFAULT CHARACTER SET=utf8;",

      "CREATE TABLE IF NOT EXISTS `customers` (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, "
      "`name` TEXT NOT NULL, `nick` TEXT NULL, `age` INTEGER NULL DEFAULT 18, "
      "`rating` REAL NULL DEFAULT 4.5, `balance` REAL NULL DEFAULT 0, `vip` INTEGER NULL DEFAULT 1, "
      "`born` DATE NULL DEFAULT '2020-01-01', `opens` TIME NULL DEFAULT '09:30:00', "
      "`seen` DATETIME NULL DEFAULT '2020-01-01 10:00:00', `contract` MEDIUMBLOB NULL, "
      "`contract_filename` TEXT NULL, `id_group` INTEGER NULL, `id_region` INTEGER NOT NULL DEFAULT '1', "
      "`id_parent` INTEGER NOT NULL, `record_count` INTEGER, "
      "CONSTRAINT `customers_id_group` FOREIGN KEY(`id_group`) REFERENCES `group`(id), "
      "CONSTRAINT `customers_id_region` FOREIGN KEY(`id_region`) REFERENCES `regions`(id), "
      "CONSTRAINT `customers_id_parent` FOREIGN KEY(`id_parent`) REFERENCES `customers`(id) "
      "ON DELETE CASCADE) ENGINE=INNODB DEFAULT CHARACTER SET=utf8;",

      "CREATE TABLE IF NOT EXISTS `group` (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, "
      "`select` TEXT NOT NULL) ENGINE=INNODB DEFAULT CHARACTER SET=utf8;",

      "CREATE TABLE IF NOT EXISTS `regions` (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, "
      "`title` TEXT NULL, `id_group` INTEGER NULL, "
      "CONSTRAINT `regions_id_group` FOREIGN KEY(`id_group`) REFERENCES `group`(id) "
      "ON DELETE CASCADE) ENGINE=INNODB DEFAULT CHARACTER SET=utf8;",

      // table "_" field is longer than the 64 characters MySQL allows a constraint's name.
      "CREATE TABLE IF NOT EXISTS `warehouse_stock_movement_lines` (id INTEGER NOT NULL PRIMARY KEY "
      "AUTO_INCREMENT, `id_warehouse_stock_movement_headers` INTEGER NOT NULL, "
      "CONSTRAINT `warehouse_stock_movement_lines_id_warehouse_stock_movem_9c154693` FOREIGN "
      "KEY(`id_warehouse_stock_movement_headers`) "
      "REFERENCES `warehouse_stock_movement_headers`(id)) ENGINE=INNODB DEFAULT CHARACTER SET=utf8;",

      "CREATE TABLE IF NOT EXISTS `warehouse_stock_movement_headers` (id INTEGER NOT NULL PRIMARY KEY "
      "AUTO_INCREMENT, `title` TEXT NULL) ENGINE=INNODB DEFAULT CHARACTER SET=utf8;",
  };
  // An empty table name asks for every table, and the last argument chooses the dialect: false for
  // SQLite, true for MySQL.
  EXPECT_EQ(BuildCreateTableSQL(SchemaIni, QString(), false), sqlite);
  EXPECT_EQ(BuildCreateTableSQL(SchemaIni, QString(), true), mysql);
}

TEST(SchemaBuilder, OneTableByNameInAnyCase) {
  // The name is matched without regard to case, but the SQL keeps the spelling from the file:
  // "GROUP" gives a table named "group".
  EXPECT_EQ(BuildCreateTableSQL(SchemaIni, "GROUP", false),
            QStringList{"CREATE TABLE IF NOT EXISTS \"group\" (id INTEGER PRIMARY KEY ASC "
                        "AUTOINCREMENT, \"select\" TEXT NOT NULL);"});
  // An unknown table gives an empty list and not an exception, and so does a tables file that does
  // not exist.
  EXPECT_TRUE(BuildCreateTableSQL(SchemaIni, "nowhere", false).isEmpty());
  EXPECT_TRUE(BuildCreateTableSQL(QStringLiteral(KELVAT_FIXTURES "/tables/missing.ini"), QString(), true).isEmpty());
}

// One section each, built in both dialects.
TEST(SchemaBuilder, SectionCases) {
  struct TCase {
    const char* Name;
    // The lines below the section heading; the loop adds "[t]" itself, which is why the expected
    // constraint names start with "t_".
    const char* Section;
    // The text after the table name, up to and including the final semicolon.
    const char* SQLite;
    // Ends at the closing bracket, because the loop appends the engine clause shared by all the
    // MySQL statements.
    const char* MySQL;
  };
  // The first character of a key decides its part: "_" is an optional field, "-" a required one,
  // "@" a default and "*" the counter, while "%" makes no column. Of the foreign keys, ">" is
  // optional, "+" required, "^" optional with cascade and "~" required with cascade. Types are
  // mapped only in upper case, so DATE becomes TEXT in SQLite while "date" passes through
  // unchanged. CURRENT_TIMESTAMP stays an expression in MySQL but becomes a quoted text in SQLite.
  const TCase cases[] = {
      {"no fields", "isdictionary=1\n%calc=1+1\n@x=1\n", "(id INTEGER PRIMARY KEY ASC AUTOINCREMENT);",
       "(id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT)"},
      {"type names are case-sensitive", "_a=currency\n_b=date\n",
       "(id INTEGER PRIMARY KEY ASC AUTOINCREMENT, \"a\" currency, \"b\" date);",
       "(id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, `a` currency NULL, `b` date NULL)"},
      {"an unknown type reaches the database", "_a=VARCHAR(20)\n",
       "(id INTEGER PRIMARY KEY ASC AUTOINCREMENT, \"a\" VARCHAR(20));",
       "(id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, `a` VARCHAR(20) NULL)"},
      {"required picture with a default", "-p=IMAGE\n@p=x\n",
       "(id INTEGER PRIMARY KEY ASC AUTOINCREMENT, \"p\" BLOB NOT NULL DEFAULT 'x', "
       "\"p_filename\" TEXT NOT NULL DEFAULT 'x');",
       "(id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, `p` MEDIUMBLOB NOT NULL, "
       "`p_filename` TEXT NOT NULL)"},
      {"date defaults already quoted or an expression",
       "_d=DATE\n_s=DATETIME\n@d='2020-01-01'\n"
       "@s=CURRENT_TIMESTAMP\n",
       "(id INTEGER PRIMARY KEY ASC AUTOINCREMENT, \"d\" TEXT DEFAULT '2020-01-01', "
       "\"s\" TEXT DEFAULT 'CURRENT_TIMESTAMP');",
       "(id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, `d` DATE NULL DEFAULT '2020-01-01', "
       "`s` DATETIME NULL DEFAULT CURRENT_TIMESTAMP)"},
      {"foreign keys of all four kinds", ">id_a=a\n+id_b=b\n^id_c=c\n~id_d=d\n@id_c=2\n",
       "(id INTEGER PRIMARY KEY ASC AUTOINCREMENT, \"id_a\" INTEGER, \"id_b\" INTEGER NOT NULL, "
       "\"id_c\" INTEGER DEFAULT '2', \"id_d\" INTEGER NOT NULL, "
       "FOREIGN KEY(\"id_a\") REFERENCES \"a\"(id), FOREIGN KEY(\"id_b\") REFERENCES \"b\"(id), "
       "FOREIGN KEY(\"id_c\") REFERENCES \"c\"(id) ON DELETE CASCADE, "
       "FOREIGN KEY(\"id_d\") REFERENCES \"d\"(id) ON DELETE CASCADE);",
       "(id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, `id_a` INTEGER NULL, "
       "`id_b` INTEGER NOT NULL, `id_c` INTEGER NULL DEFAULT '2', `id_d` INTEGER NOT NULL, "
       "CONSTRAINT `t_id_a` FOREIGN KEY(`id_a`) REFERENCES `a`(id), "
       "CONSTRAINT `t_id_b` FOREIGN KEY(`id_b`) REFERENCES `b`(id), "
       "CONSTRAINT `t_id_c` FOREIGN KEY(`id_c`) REFERENCES `c`(id) ON DELETE CASCADE, "
       "CONSTRAINT `t_id_d` FOREIGN KEY(`id_d`) REFERENCES `d`(id) ON DELETE CASCADE)"},
      {"counter start value is not used", "*record_count=500\n@record_count=7\n",
       "(id INTEGER PRIMARY KEY ASC AUTOINCREMENT, \"record_count\" INTEGER);",
       "(id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, `record_count` INTEGER)"},
  };
  for (const TCase& c : cases) {
    // Adds the case name to any failure in this turn, since the expectations below share the same
    // lines for every case.
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString path = WriteTablesIni(dir, QByteArray("[t]\n") + c.Section);
    // Naming the table also checks that exactly one statement comes back, as the whole list is
    // compared.
    EXPECT_EQ(BuildCreateTableSQL(path, "t", false),
              QStringList{QStringLiteral("CREATE TABLE IF NOT EXISTS \"t\" ") + c.SQLite});
    EXPECT_EQ(BuildCreateTableSQL(path, "t", true),
              QStringList{QStringLiteral("CREATE TABLE IF NOT EXISTS `t` ") + c.MySQL +
                          QStringLiteral(" ENGINE=INNODB DEFAULT CHARACTER SET=utf8;")});
  }
}

// Nothing in tables.ini reaches the SQL text but as a name, a type name or a literal: a quote in
// a name is doubled, and a type or a bare default that is anything else makes no statement but an
// error naming the field.
TEST(SchemaBuilder, NamesTypesAndDefaultsCannotAddSQL) {
  QTemporaryDir dir;
  // Five sections, read back by index below. The first puts quote characters in a table and a
  // field name, "sized" holds types and defaults that must pass, "attach" has a type with SQL
  // after it, "bare" an unquoted default with SQL after it, and "quoted" two defaults whose inner
  // quotes would end the literal early.
  const QString path =
      WriteTablesIni(dir,
                     "[a\" (x); DROP TABLE keep; --]\n_b`c=TEXT\n"
                     "[sized]\n_n=VARCHAR(255)\n_d=DECIMAL(10, 2)\n_u=INT(11) UNSIGNED\n_p=DOUBLE PRECISION\n"
                     "_t=DATETIME\n@t=CURRENT_TIMESTAMP\n_r=REAL\n@r=-1.5e3\n_q=INTEGER\n@q='7'\n"
                     "[attach]\n_f=TEXT); ATTACH DATABASE '/tmp/x.db' AS x; CREATE TABLE y (z TEXT\n"
                     "[bare]\n_n=INTEGER\n@n=0); DROP TABLE keep; --\n"
                     "[quoted]\n_n=TEXT\n@n='a'); DROP TABLE keep; --'\n>id_r=r\n@id_r=1'); DROP TABLE keep; --\n");
  // Unlike BuildCreateTableSQL, this returns an entry for each table, with either Sql or Error
  // filled in. The size is asserted because the indexes below depend on it. Two of the five
  // entries carry an error, which leaves three statements for the last check.
  const QList<TSchemaStatement> sqlite = BuildSchema(path, QString(), false);
  ASSERT_EQ(sqlite.size(), 5);
  // Only the quote character of the dialect is doubled: the double quote in the table name is,
  // while the backtick in "b`c" is an ordinary character for SQLite.
  EXPECT_EQ(sqlite[0].Sql,
            "CREATE TABLE IF NOT EXISTS \"a\"\" (x); DROP TABLE keep; --\" (id INTEGER PRIMARY "
            "KEY ASC AUTOINCREMENT, \"b`c\" TEXT);");
  // In MySQL the roles are reversed, so the double quote stays single inside backticks. The first
  // 74 characters end within the id column, so the field with the backtick is not compared here.
  // value(0) gives an empty entry if the list is empty, so the check fails without reading past
  // the end.
  EXPECT_EQ(BuildSchema(path, "a\" (x); DROP TABLE keep; --", true).value(0).Sql.left(74),
            "CREATE TABLE IF NOT EXISTS `a\" (x); DROP TABLE keep; --` (id INTEGER NOT N");
  // A type may have one or two numbers in brackets and further words, as in DECIMAL(10, 2),
  // INT(11) UNSIGNED and DOUBLE PRECISION. A bare number such as -1.5e3 and an already quoted '7'
  // are passed on as written.
  EXPECT_EQ(BuildSchema(path, "sized", true).value(0).Sql,
            "CREATE TABLE IF NOT EXISTS `sized` (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, "
            "`n` VARCHAR(255) NULL, `d` DECIMAL(10, 2) NULL, `u` INT(11) UNSIGNED NULL, "
            "`p` DOUBLE PRECISION NULL, `t` DATETIME NULL DEFAULT CURRENT_TIMESTAMP, "
            "`r` REAL NULL DEFAULT -1.5e3, `q` INTEGER NULL DEFAULT '7') ENGINE=INNODB DEFAULT CHARACTER SET=utf8;");
  EXPECT_TRUE(sqlite[1].Error.isEmpty());
  // A refused table keeps its place and its name but has no SQL at all, so no part of the
  // statement can be run by mistake.
  EXPECT_EQ(sqlite[2].Table, "attach");
  EXPECT_TRUE(sqlite[2].Sql.isEmpty());
  // The message names the field without its leading "_" and repeats the whole refused type.
  EXPECT_EQ(sqlite[2].Error,
            "field \"f\": \"TEXT); ATTACH DATABASE '/tmp/x.db' AS x; CREATE TABLE y (z TEXT\" is not a type name");
  // An INTEGER default is written without added quotes, so it has to be a complete literal by
  // itself; "0" followed by more text is refused. The text default of the next table is quoted
  // instead: its three quotes are doubled and one more is put at each end.
  EXPECT_EQ(sqlite[3].Error, "field \"n\": the default 0); DROP TABLE keep; -- is not a literal");
  // A text default is always one literal: quotes that do not close it are doubled.
  EXPECT_EQ(sqlite[4].Sql,
            "CREATE TABLE IF NOT EXISTS \"quoted\" (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
            "\"n\" TEXT DEFAULT '''a''); DROP TABLE keep; --''', \"id_r\" INTEGER "
            "DEFAULT '1''); DROP TABLE keep; --', FOREIGN KEY(\"id_r\") REFERENCES \"r\"(id));");
  // The statements alone leave out the tables that cannot be built.
  EXPECT_EQ(BuildCreateTableSQL(path, QString(), false).size(), 3);
}

}  // namespace
