// Connections for the data-access tests: a fresh SQLite file in a temporary folder, and a
// MySQL connection to the test server with a database of its own, dropped again at the end.
#pragma once

#include "TestServers.h"
#include "platform/db/MySQLConnection.h"
#include "platform/db/SQLiteConnection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

namespace kelvat::test {

class TTestSQLite {
public:
  TTestSQLite() : Connection(Dir.filePath(QStringLiteral("test.db"))) {}
  QString Path() const { return Dir.filePath(QStringLiteral("test.db")); }
  QTemporaryDir Dir;
  TSQLiteConnection Connection;
};

// A database named after the test process, so parallel test programs do not meet.
class TTestMySQL {
public:
  explicit TTestMySQL(const TMySqlServer& server, const QString& suffix = QString()) {
    Name = QStringLiteral("kelvat_t%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
    Connection.SetServer(server.Host);
    Connection.SetPort(server.Port);
    Connection.SetUsername(server.User);
    Connection.SetPassword(server.Password);
    Connection.Connect();
    Connection.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Name));
    Connection.ExecSQL(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET utf8mb4").arg(Name));
    Connection.SetDatabase(Name);
  }
  ~TTestMySQL() {
    try {
      Connection.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Name));
    } catch (...) {}
  }
  QString Name;
  TMySQLConnection Connection;
};

}  // namespace kelvat::test
