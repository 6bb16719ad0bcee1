// The data-layer tests' database: either dialect with its connection installed as the main form
// would install it, the dialect flags set, and everything put back at the end.
#pragma once

#include "../platform/db/TestDatabases.h"
#include "data/DatabaseGlobals.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <functional>

namespace kelvat::test {

class TSqlTestDatabase {
public:
  // Connects the dialect's database; false (and a skip or, under CI, a failure) when MySQL is
  // asked for and no test server runs.
  bool Open(bool mysql) {
    if (mysql) {
      auto server = MySqlTestServer();
      if (!server) return false;
      FMySQL = std::make_unique<TTestMySQL>(*server);
      SetDatabaseConnections(nullptr, &FMySQL->Connection);
    } else {
      FSQLite = std::make_unique<TTestSQLite>();
      SetDatabaseConnections(&FSQLite->Connection, nullptr);
    }
    SetDialect(mysql);
    return true;
  }
  ~TSqlTestDatabase() {
    SetDatabaseConnections(nullptr, nullptr);
    SetDialect(false);
  }
  TDbConnection& Connection() { return FMySQL ? static_cast<TDbConnection&>(FMySQL->Connection) : FSQLite->Connection; }
  TMySQLConnection& MySQL() { return FMySQL->Connection; }
  // The statements the connection runs during work, in order.
  QStringList Traced(const std::function<void()>& work) {
    QStringList statements;
    struct TUntrace {
      TDbConnection& Connection;
      ~TUntrace() { Connection.SetTrace({}); }
    } untrace{Connection()};
    Connection().SetTrace([&](const QString& sql) { statements.append(sql); });
    work();
    return statements;
  }
  TTestSQLite& SQLite() { return *FSQLite; }

private:
  std::unique_ptr<TTestSQLite> FSQLite;
  std::unique_ptr<TTestMySQL> FMySQL;
};

}  // namespace kelvat::test

// Opens the dialect of the test's parameter, skipping (failing under CI) without a server.
#define KELVAT_OPEN_SQL_DATABASE(db, mysql)                                        \
  ::kelvat::test::TSqlTestDatabase db;                                             \
  if (!db.Open(mysql)) {                                                           \
    if (::kelvat::test::RunningUnderCI()) FAIL() << "MariaDB test server missing"; \
    GTEST_SKIP() << "no MariaDB test server (run through scripts/test)";           \
  }
