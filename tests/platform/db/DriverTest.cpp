// Both drivers behind TDbConnection: typed values and blobs through named parameters, aliased
// column names, literals that look like markers, results held while other statements run, and
// each driver's own answers (SQLite's "Cursor not returned from Query", MySQL's date kinds).
#include <gtest/gtest.h>

#include "SilentListener.h"
#include "TestDatabases.h"
#include "platform/db/MyQuery.h"
#include "platform/db/Params.h"
#include "platform/db/Transaction.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>

using namespace kelvat::test;

namespace {

// Runs ToPositionalParams over a table of texts. The rewrite turns a marker into ? and appends its
// name to Names, so the n-th name supplies the n-th ?. Quoted text and comments must come through
// unchanged, or the driver would count placeholders that have no name.
TEST(PositionalParams, MarkersOutsideQuotesAndCommentsOnly) {
  struct TCase {
    const char* Sql;
    // Decides whether a backslash keeps a quote from ending the literal. When true, 'a\' :no' is
    // one literal and :yes is the first marker. When false, 'a\' is already complete.
    bool BackslashEscapes;
    const char* Expected;
    QStringList Names;
  };
  // A name may contain digits but not start with one: :b_2 is a marker while :1 is not. The double
  // colon of a cast and a lone colon stay as they are, and an unclosed literal swallows the rest
  // of the text, so these rows expect no names.
  const TCase cases[] = {
      {"SELECT :a, :b_2", true, "SELECT ?, ?", {"a", "b_2"}},
      {"SELECT '12:30:00', :t", true, "SELECT '12:30:00', ?", {"t"}},
      {"SELECT \":x\", `:y`, :z", true, "SELECT \":x\", `:y`, ?", {"z"}},
      {"SELECT 'it''s :no', :yes", true, "SELECT 'it''s :no', ?", {"yes"}},
      {"SELECT 'a\\' :no', :yes", true, "SELECT 'a\\' :no', ?", {"yes"}},
      // Without backslash escapes the quote after the backslash closes the literal.
      {"SELECT 'a\\', :yes", false, "SELECT 'a\\', ?", {"yes"}},
      {"SELECT 1 -- :no\n, :yes", true, "SELECT 1 -- :no\n, ?", {"yes"}},
      {"SELECT /* :no */ :yes # :no", true, "SELECT /* :no */ ? # :no", {"yes"}},
      {"SELECT a::int, :1, :", true, "SELECT a::int, :1, :", {}},
      {"SELECT 'unterminated :x", true, "SELECT 'unterminated :x", {}},
  };
  for (const TCase& c : cases) {
    const TPositionalSql result = ToPositionalParams(QString::fromUtf8(c.Sql), c.BackslashEscapes);
    EXPECT_EQ(result.Sql, QString::fromUtf8(c.Expected)) << c.Sql;
    EXPECT_EQ(result.Names, c.Names) << c.Sql;
  }
}

// The same checks on either driver.
class DriverTest : public ::testing::TestWithParam<bool> {
protected:
  // Gives the test a new table t on the driver chosen by the parameter, true meaning MySQL. FAIL
  // and GTEST_SKIP both return from here with Db still null, and GoogleTest then does not run the
  // test body.
  void SetUp() override {
    if (GetParam()) {
      auto server = MySqlTestServer();
      if (!server) {
        // Under CI a missing server is a failure, because a skip would let the MySQL half of the
        // suite drop out of a passing run.
        if (RunningUnderCI()) FAIL() << "MariaDB test server missing";
        GTEST_SKIP() << "no MariaDB test server (run through scripts/test)";
      }
      FMySQL = std::make_unique<TTestMySQL>(*server);
      Db = &FMySQL->Connection;
      // The column types matter to the round trip: a plain BLOB ends at 65535 bytes while the test
      // stores 70256, and DATETIME without (3) would lose the 250 milliseconds.
      Db->Execute(
          QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTO_INCREMENT, i BIGINT, f DOUBLE, "
                         "s TEXT, b LONGBLOB, d DATETIME(3))"));
    } else {
      FSQLite = std::make_unique<TTestSQLite>();
      Db = &FSQLite->Connection;
      // SQLite has no date type, so d is TEXT here and the stored stamp is read back as a string.
      // INTEGER PRIMARY KEY makes id the row id, which LastInsertId reports.
      Db->Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, i INTEGER, f REAL, s TEXT, b BLOB, d TEXT)"));
    }
  }
  bool IsMySQL() const { return GetParam(); }
  // Points into whichever of the two holders below was created and owns nothing. It is valid for
  // one test, since GoogleTest builds a new fixture for the next.
  TDbConnection* Db = nullptr;

private:
  // SetUp fills one of these two. Destroying the holder cleans up the temporary folder or the test
  // database.
  std::unique_ptr<TTestSQLite> FSQLite;
  std::unique_ptr<TTestMySQL> FMySQL;
};

TEST_P(DriverTest, TypedValuesAndBlobsRoundTripThroughNamedParameters) {
  QByteArray blob;
  // Covers every byte value. The first byte is zero, so code that treats the blob as a C string
  // would store nothing.
  for (int i = 0; i < 256; ++i) blob.append(char(i));
  blob.append(QByteArray(70000, '\0'));  // past any small fetch buffer
  const TDateTime stamp = EncodeDateTime(2024, 2, 29, 13, 45, 10, 250);
  TParams params;
  // This is -(2^53 + 1), which a double cannot hold. Passing through floating point anywhere would
  // turn the final 3 into a 2.
  params.SetValue(QStringLiteral("i"), TDbValue::Integer(-9007199254740993LL));
  params.SetValue(QStringLiteral("f"), TDbValue::Float(2.5));
  params.SetValue(QStringLiteral("s"), TDbValue::Text(QStringLiteral("Привет, 'мир' \\ \"x\"")));
  params.SetValue(QStringLiteral("b"), TDbValue::Blob(blob));
  params.SetValue(QStringLiteral("d"), TDbValue::DateTime(stamp));
  // Execute returns the number of affected rows, here the one inserted.
  EXPECT_EQ(Db->Execute(QStringLiteral("INSERT INTO t (i, f, s, b, d) VALUES (:i, :f, :s, :b, :d)"), &params), 1);
  const qint64 id = Db->LastInsertId();
  EXPECT_EQ(id, 1);
  // The second row sets an empty blob beside a NULL text, which must stay different. The columns
  // left out of the INSERT take their default, NULL.
  TParams empty;
  empty.SetValue(QStringLiteral("blob"), TDbValue::Blob(QByteArray()));
  empty.SetValue(QStringLiteral("nothing"), TDbValue::Null());
  Db->Execute(QStringLiteral("INSERT INTO t (b, s) VALUES (:blob, :nothing)"), &empty);
  EXPECT_EQ(Db->LastInsertId(), 2);

  // Read back both as plain text and through a prepared statement.
  TParams byId;
  byId.SetValue(QStringLiteral("id"), TDbValue::Integer(1));
  // A null p selects the text with the id written in, and &byId selects the one with a marker.
  // Both routes have to satisfy the same expectations.
  for (const TParams* p : std::initializer_list<const TParams*>{nullptr, &byId}) {
    auto rows = Db->Query(p ? QStringLiteral("SELECT i AS Big, f, s, b, d FROM t WHERE id = :id")
                            : QStringLiteral("SELECT i AS Big, f, s, b, d FROM t WHERE id = 1"),
                          p);
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldNames(), (QStringList{"Big", "f", "s", "b", "d"}));
    // The column is named Big and looked up as big: FieldNames keeps the spelling of the alias
    // while FieldByName ignores case.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("big")).AsLargeInt(), -9007199254740993LL);
    EXPECT_EQ(rows->Fields(1).Value(), TDbValue::Float(2.5));
    EXPECT_EQ(rows->Fields(2).AsString(), QStringLiteral("Привет, 'мир' \\ \"x\""));
    EXPECT_EQ(rows->Fields(3).Value().Kind(), TDbValueKind::Blob);
    EXPECT_EQ(rows->Fields(3).AsBytes(), blob);
    EXPECT_TRUE(rows->Fields(3).IsBlob());
    if (IsMySQL()) {
      EXPECT_EQ(rows->Fields(4).DataType(), ftDateTime);
      // TDateTime counts days, so 1e-8 is about 0.86 milliseconds. That absorbs floating-point
      // rounding but would not hide a lost 250 milliseconds.
      EXPECT_NEAR(rows->Fields(4).AsDateTime(), stamp, 1e-8);
    } else {
      EXPECT_EQ(rows->Fields(4).AsString(), QStringLiteral("2024-02-29 13:45:10.250"));
    }
  }
  auto second = Db->Query(QStringLiteral("SELECT b, s, i FROM t WHERE id = 2"));
  EXPECT_EQ(second->Fields(0).Value(), TDbValue::Blob(QByteArray()));
  EXPECT_TRUE(second->Fields(1).IsNull());
  EXPECT_TRUE(second->Fields(2).Value().IsNull());
  // AsInteger turns NULL into 0, so a caller that must tell the two apart has to ask IsNull.
  EXPECT_EQ(second->Fields(2).AsInteger(), 0);
}

TEST_P(DriverTest, LiteralsThatLookLikeMarkersStayLiterals) {
  TParams params;
  params.SetValue(QStringLiteral("t"), TDbValue::Text(QStringLiteral("x")));
  auto rows = Db->Query(QStringLiteral("SELECT '12:30:00' AS a, :t AS b"), &params);
  EXPECT_EQ(rows->Fields(0).AsString(), QStringLiteral("12:30:00"));
  EXPECT_EQ(rows->Fields(1).AsString(), QStringLiteral("x"));
  // A marker with no value is the caller's mistake, reported before anything runs.
  EXPECT_THROW(Db->Execute(QStringLiteral("INSERT INTO t (s) VALUES (:missing)"), &params), EDatabaseError);
  // The table is still empty, which shows that the statement with the missing value never reached
  // the database.
  EXPECT_TRUE(Db->Query(QStringLiteral("SELECT id FROM t"))->IsEmpty());
}

TEST_P(DriverTest, ResultsAreReadInFullSoOtherStatementsCanRun) {
  for (int i = 0; i < 5; ++i) Db->Execute(QStringLiteral("INSERT INTO t (i) VALUES (%1)").arg(i));
  auto rows = Db->Query(QStringLiteral("SELECT id, i FROM t ORDER BY id"));
  int seen = 0;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    // An UPDATE of the rows being walked does not disturb the walk.
    EXPECT_EQ(Db->Execute(QStringLiteral("UPDATE t SET i = i + 100 WHERE id = %1")
                              .arg(rows->FieldByName(QStringLiteral("id")).AsInteger())),
              1);
    // By now the stored value is seen + 100. The result still gives the old one because Query has
    // already fetched its rows.
    EXPECT_EQ(rows->Fields(1).AsInteger(), seen);
    ++seen;
  }
  EXPECT_EQ(seen, 5);
  // Running past the end leaves RecNo on the last record, 5, and does not move it to 6.
  EXPECT_EQ(rows->RecNo(), 5);
  // Has to come before the next Query. It reports the last UPDATE, which touched one row, and not
  // the sum over the loop.
  EXPECT_EQ(Db->Changes(), 1);
  // The inserted values add up to 0+1+2+3+4 = 10, and five updates add 100 each, giving 510.
  EXPECT_EQ(Db->Query(QStringLiteral("SELECT SUM(i) FROM t"))->Fields(0).AsInteger(), 510);
}

TEST_P(DriverTest, ErrorsCarryTheDriversMessageAndTheStatementIsKept) {
  QStringList traced;
  Db->SetTrace([&](const QString& sql) { traced.append(sql); });
  const QString bad = QStringLiteral("SELEC nonsense");
  try {
    Db->Query(bad);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // The wording differs between drivers, so either the word syntax or the misspelt keyword is
    // accepted as proof that the driver's own message came through.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("syntax")) || e.Message().contains(QStringLiteral("SELEC")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(Db->LastSQL(), bad);
  // The statement is traced once even though it failed, so a trace also shows the text that caused
  // an error.
  EXPECT_EQ(traced, QStringList{bad});
}

TEST_P(DriverTest, StatementsWithoutColumnsFollowEachDriver) {
  const QString update = QStringLiteral("INSERT INTO t (i) VALUES (7)");
  if (IsMySQL()) {
    auto result = Db->Query(update);
    // With MySQL a statement that yields no columns still returns a result object. It is inactive,
    // and callers can ask IsEmpty without checking for null first.
    EXPECT_FALSE(result->Active());
    EXPECT_TRUE(result->IsEmpty());
  } else {
    try {
      Db->Query(update);
      FAIL() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cursor not returned from Query"));
    }
  }
  // Either way the statement ran.
  EXPECT_EQ(Db->Query(QStringLiteral("SELECT COUNT(*) FROM t"))->Fields(0).AsInteger(), 1);
}

TEST_P(DriverTest, TransactionsCommitAndRollBack) {
  Db->StartTransaction();
  Db->Execute(QStringLiteral("INSERT INTO t (i) VALUES (1)"));
  Db->Rollback();
  // Held on the heap so that the destructor can run at a chosen point, before the rows are read.
  // If it rolled back after a successful Commit, the row with 2 would be missing below.
  auto transaction = std::make_unique<TDbTransaction>(*Db);
  Db->Execute(QStringLiteral("INSERT INTO t (i) VALUES (2)"));
  transaction->Commit();
  transaction.reset();
  auto rows = Db->Query(QStringLiteral("SELECT i FROM t"));
  // One row is left: the 1 was undone by Rollback and the 2 was kept by Commit.
  ASSERT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(rows->Fields(0).AsInteger(), 2);
}

// The name generator must agree with SetUp, where false is SQLite and true is MySQL. It adds the
// driver's name to the test name, so one driver can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MySQL" : "SQLite"; });

TEST(SQLiteDriver, OpensWithForeignKeysDoubleQuotedLiteralsAndCreatesTheFile) {
  TTestSQLite db;
  // Constructing the connection does not touch the disk. The first Execute opens it and thereby
  // creates the file.
  EXPECT_FALSE(QFile::exists(db.Path()));
  db.Connection.Execute(QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY)"));
  EXPECT_TRUE(QFile::exists(db.Path()));
  db.Connection.Execute(QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY, id_p INTEGER REFERENCES p(id))"));
  // Table p is empty, so 5 has no parent row. SQLite normally ignores REFERENCES unless foreign
  // keys are switched on for the connection, so the error shows that opening did so.
  EXPECT_THROW(db.Connection.Execute(QStringLiteral("INSERT INTO c (id_p) VALUES (5)")), EDatabaseError);
  // SQLite can read a double-quoted word that matches no column as a string literal. Statements
  // written that way depend on this setting staying on.
  auto text = db.Connection.Query(QStringLiteral("SELECT \"not a column\" AS v"));
  EXPECT_EQ(text->Fields(0).AsString(), QStringLiteral("not a column"));
  EXPECT_EQ(db.Connection.Query(QStringLiteral("PRAGMA busy_timeout"))->Fields(0).AsInteger(), 3000);
}

TEST(SQLiteDriver, FailIfMissingAndFilesThatAreNoDatabase) {
  TTestSQLite db;
  db.Connection.SetFailIfMissing(true);
  // The library's text alone would not say which file.
  try {
    db.Connection.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("unable to open database file: ") + db.Path());
  }
  EXPECT_FALSE(db.Connection.Connected());
  // Writes 4096 bytes of x to the path that was missing before. The file now exists, so
  // FailIfMissing no longer applies and the second Open gets as far as the content.
  QFile junk(db.Path());
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  try {
    // SQLite itself opens files lazily and notices a bad header at the first read. Open therefore
    // has to read something for the error to appear here and not at a later query.
    db.Connection.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("file is not a database: ") + db.Path());
  }
  EXPECT_FALSE(db.Connection.Connected());
}

// ExecuteOne runs one statement and refuses a text with a further one before anything runs.
TEST(SQLiteDriver, ExecuteOneRunsOneStatementOnly) {
  TTestSQLite db;
  // Execute accepts several statements in one text, in contrast to ExecuteOne below.
  db.Connection.Execute(QStringLiteral("CREATE TABLE keep (v TEXT); INSERT INTO keep VALUES ('x')"));
  EXPECT_THROW(db.Connection.ExecuteOne(QStringLiteral("CREATE TABLE a (v TEXT); DROP TABLE keep")), EDatabaseError);
  // The further text need not be valid SQL to be refused, and table b must not be left behind.
  EXPECT_THROW(db.Connection.ExecuteOne(QStringLiteral("CREATE TABLE b (v TEXT); junk")), EDatabaseError);
  // A closing semicolon and a comment do not count as a second statement.
  db.Connection.ExecuteOne(QStringLiteral("CREATE TABLE c (v TEXT); -- a closing comment\n"));
  auto tables = db.Connection.Query(QStringLiteral("SELECT group_concat(name) FROM sqlite_master"));
  // Tables a and b are absent and keep is still there, so the refusals came before the first
  // statement of either text had run.
  EXPECT_EQ(tables->Fields(0).AsString(), QStringLiteral("keep,c"));
  EXPECT_EQ(db.Connection.Query(QStringLiteral("SELECT count(*) FROM keep"))->Fields(0).AsInteger(), 1);
}

TEST(SQLiteDriver, ExpressionColumnsTakeTheirKindFromTheValues) {
  TTestSQLite db;
  auto rows = db.Connection.Query(QStringLiteral("SELECT 1, 1.5, 'a', x'00ff', NULL"));
  // A bare expression has no declared column type, so the kind comes from the value itself. NULL
  // offers none and gives ftUnknown.
  const TFieldType expected[] = {ftLargeint, ftFloat, ftString, ftBlob, ftUnknown};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows->Fields(i).DataType(), expected[i]) << i;
  // The length is passed because the data starts with a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(rows->Fields(3).AsBytes(), QByteArray("\x00\xff", 2));
}

TEST(MySQLDriver, DateKindsZeroDatesAndTypes) {
  KELVAT_REQUIRE_MYSQL(server);
  TTestMySQL db(server);
  // Must run on this connection before the INSERT: under strict mode with NO_ZERO_DATE the server
  // refuses the date 0000-00-00.
  db.Connection.ExecSQL(QStringLiteral("SET SESSION sql_mode = ''"));
  db.Connection.ExecSQL(
      QStringLiteral("CREATE TABLE d (a DATE, b DATETIME, c TIME, y YEAR, n DECIMAL(10,2), v VARBINARY(4), "
                     "e ENUM('x','y'))"));
  db.Connection.ExecSQL(
      QStringLiteral("INSERT INTO d VALUES ('0000-00-00', '2023-12-31 23:59:58', '-26:30:00', 2024, 12.50, "
                     "'ab', 'y')"));
  // The first pass sends plain text and the second a prepared statement, whose values arrive in
  // another format. The condition :one = 1 holds for the bound 1, so both passes read the same
  // row.
  for (bool prepared : {false, true}) {
    TParams params;
    params.SetValue(QStringLiteral("one"), TDbValue::Integer(1));
    auto rows = db.Connection.Query(
        prepared ? QStringLiteral("SELECT * FROM d WHERE :one = 1") : QStringLiteral("SELECT * FROM d"),
        prepared ? &params : nullptr);
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Fields(0).DataType(), ftDate);
    // A zero date becomes the date value 0 and not NULL.
    EXPECT_EQ(rows->Fields(0).Value(), TDbValue::DateTime(0));
    EXPECT_EQ(rows->Fields(1).DataType(), ftDateTime);
    EXPECT_NEAR(rows->Fields(1).AsDateTime(), EncodeDateTime(2023, 12, 31, 23, 59, 58, 0), 1e-8);
    EXPECT_EQ(rows->Fields(2).DataType(), ftTime);
    // A MySQL TIME may be negative and longer than a day: -26:30:00 is -26.5 hours, or about
    // -1.104 days.
    EXPECT_NEAR(rows->Fields(2).AsDateTime(), -(26.5 / 24), 1e-8);
    EXPECT_EQ(rows->Fields(3).Value(), TDbValue::Integer(2024));
    EXPECT_EQ(rows->Fields(4).Value(), TDbValue::Float(12.5));
    EXPECT_EQ(rows->Fields(5).Value(), TDbValue::Blob("ab"));
    EXPECT_EQ(rows->Fields(6).Value(), TDbValue::Text(QStringLiteral("y")));
  }
}

TEST(MySQLDriver, ConnectionSettingsDatabasesAndRefusedLogins) {
  KELVAT_REQUIRE_MYSQL(server);
  TTestMySQL db(server);
  EXPECT_TRUE(db.Connection.GetDatabaseNames().contains(db.Name));
  // TTestMySQL connects first and names its database afterwards, so this shows that SetDatabase
  // takes effect on an open connection.
  EXPECT_EQ(db.Connection.Query(QStringLiteral("SELECT DATABASE()"))->Fields(0).AsString(), db.Name);
  EXPECT_EQ(db.Connection.Query(QStringLiteral("SELECT @@character_set_client"))->Fields(0).AsString(),
            QStringLiteral("utf8mb4"));

  // A separate connection, so the refused login leaves the working one alone.
  TMySQLConnection wrong;
  wrong.SetServer(server.Host);
  wrong.SetPort(server.Port);
  wrong.SetUsername(server.User);
  wrong.SetPassword(QStringLiteral("not the password"));
  EXPECT_THROW(wrong.Connect(), EMySQLError);
  EXPECT_FALSE(wrong.Connected());
}

}  // namespace

namespace {

TEST(ConnectionComponents, NamedAsScriptsKnowThemAndOwnedByTheirOwner) {
  TComponent owner(nullptr);
  auto* mysql = new TMySQLConnection(&owner);
  mysql->SetName(QStringLiteral("MySQLConnection"));
  auto* sqlite = new TSQLiteConnection(&owner);
  sqlite->SetName(QStringLiteral("SQLConnection"));
  // ClassName gives the published name, which differs from the C++ type: TMySQLConnection answers
  // TMyConnection. Renaming the C++ class must not change this string.
  EXPECT_EQ(mysql->ClassName(), QStringLiteral("TMyConnection"));
  EXPECT_EQ(sqlite->ClassName(), QStringLiteral("TSQLConnection"));
  EXPECT_TRUE(mysql->InheritsFrom(QStringLiteral("TCustomConnection")));
  EXPECT_EQ(owner.FindComponent(QStringLiteral("SQLConnection")), sqlite);
  EXPECT_EQ(mysql->Port(), 3306);
  EXPECT_FALSE(mysql->Connected());
  auto* query = new TMyQuery(&owner);
  query->SetConnection(mysql);
  EXPECT_EQ(query->ClassName(), QStringLiteral("TMyQuery"));
  EXPECT_TRUE(query->InheritsFrom(QStringLiteral("TDataSet")));
  EXPECT_FALSE(query->Active());
  // Without a connection a query fails as an error of its own, not a crash.
  TMyQuery orphan;
  // No SetConnection call is made on this query, so Execute has to check for a connection before
  // using it.
  orphan.SetSQL(QStringLiteral("SELECT 1"));
  EXPECT_THROW(orphan.Execute(), EDatabaseError);
}

}  // namespace

namespace {

// A connection attempt to a loopback port that fails within the time-outs, not after a hang.
void ExpectConnectFailsSoon(int port) {
  // Both limits are set because a silent listener lets the TCP connection succeed, and the wait is
  // then for a greeting and not for the connection.
  TMySQLConnection connection;
  connection.SetServer(QStringLiteral("127.0.0.1"));
  connection.SetPort(port);
  connection.SetConnectTimeout(2);
  connection.SetReadTimeout(2);
  QElapsedTimer timer;
  timer.start();
  EXPECT_THROW(connection.Connect(), EMySQLError) << port;
  // The timer counts milliseconds and has spanned the whole attempt. The bound is loose so that a
  // slow machine does not fail the test.
  EXPECT_LT(timer.elapsed(), 10000) << port;
  EXPECT_FALSE(connection.Connected());
}

TEST(MySQLDriver, DeadServersEndTheConnectInsteadOfFreezing) {
  // Nothing listens on the discard port: refused at once.
  ExpectConnectFailsSoon(9);
  // A listener that never greets: the kernel completes the handshake, and nobody ever answers.
  kelvat::test::TSilentListener listener;
  // Stops here if the listener got no port. Connecting to port 0 would fail as well, and the test
  // would pass without having met a silent server.
  ASSERT_NE(listener.Port(), 0);
  ExpectConnectFailsSoon(listener.Port());
}

}  // namespace
