// TMySQLConnection: a MySQL or MariaDB server over MariaDB Connector/C, with the settings the
// login dialog, the script and start-up share (Server, Port, Username, Password, Database). It
// always talks TCP to Server:Port, in utf8mb4, with connect, read and write time-outs so that a
// dead server cannot freeze the window. ":name" parameters become "?" markers of a prepared
// statement; a statement without parameters runs as plain text.
#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

struct st_mysql;

// Errors of the server or of the link to it.
KELVAT_DECLARE_EXCEPTION(EMySQLError, EDatabaseError)

class TMySQLConnection : public TDbConnection {
  KELVAT_CLASS(TMySQLConnection)
public:
  explicit TMySQLConnection(TComponent* AOwner = nullptr) : TDbConnection(AOwner) {}
  ~TMySQLConnection() override;

  QString Server() const { return FServer; }
  void SetServer(const QString& value) { FServer = value; }
  int Port() const { return FPort; }
  void SetPort(int value) { FPort = value; }
  QString Username() const { return FUsername; }
  void SetUsername(const QString& value) { FUsername = value; }
  QString Password() const { return FPassword; }
  void SetPassword(const QString& value) { FPassword = value; }
  // Changing the database of an open connection switches to it at once (USE).
  QString Database() const { return FDatabase; }
  void SetDatabase(const QString& value);
  // The login prompt flag scripts read and write; this connection never prompts by itself.
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool value) { FLoginPrompt = value; }

  // Time-outs in seconds.
  int ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int seconds) { FConnectTimeout = seconds; }
  int ReadTimeout() const { return FReadTimeout; }
  void SetReadTimeout(int seconds) { FReadTimeout = seconds; }
  int WriteTimeout() const { return FWriteTimeout; }
  void SetWriteTimeout(int seconds) { FWriteTimeout = seconds; }

  bool Connected() const override { return FDb != nullptr; }
  void Connect() { Open(); }
  void Disconnect() { Close(); }
  void Open() override;
  void Close() override;

  // Runs one statement with no parameters; its answer is dropped.
  void ExecSQL(const QString& sql) { Execute(sql); }
  // The names of the server's databases, as the server lists them.
  QStringList GetDatabaseNames();

  int Execute(const QString& sql, const TParams* params = nullptr) override;
  std::unique_ptr<TDataSet> Query(const QString& sql, const TParams* params = nullptr) override;
  qint64 LastInsertId() override;
  int Changes() override;
  void StartTransaction() override;

  // True when the session's sql_mode holds NO_BACKSLASH_ESCAPES, so that a backslash inside a
  // string literal is an ordinary character; as the server last reported it.
  bool NoBackslashEscapes() const;

  st_mysql* Handle() const { return FDb; }

private:
  void Run(const QString& sql, const TParams* params, TDataSet* result);
  void RunPrepared(const QString& sql, const TParams& params, TDataSet* result);
  [[noreturn]] void Fail() const;

  QString FServer;
  int FPort = 3306;
  QString FUsername;
  QString FPassword;
  QString FDatabase;
  bool FLoginPrompt = false;
  int FConnectTimeout = 15;
  int FReadTimeout = 60;
  int FWriteTimeout = 60;
  st_mysql* FDb = nullptr;
  qint64 FAffected = 0;
};
