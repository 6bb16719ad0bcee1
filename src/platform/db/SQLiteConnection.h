// TSQLiteConnection: the application's local database file over the SQLite C library. Opening
// creates a missing file and switches on what the generated SQL relies on: foreign keys, a
// 3000 ms busy time-out, and double-quoted string literals (enabled explicitly, since the
// library may be built without them). Errors of the file itself ("unable to open database file",
// "database is locked") name the file after the library's text.
#pragma once

#include "platform/db/Connection.h"

struct sqlite3;

class TSQLiteConnection : public TDbConnection {
  KELVAT_CLASS(TSQLiteConnection)
public:
  explicit TSQLiteConnection(TComponent* AOwner = nullptr) : TDbConnection(AOwner) {}
  explicit TSQLiteConnection(const QString& database) : FDatabase(database) {}
  ~TSQLiteConnection() override;

  // The file; changing it closes an open connection.
  QString Database() const { return FDatabase; }
  void SetDatabase(const QString& database);
  // When set, opening a file that does not exist fails instead of creating it.
  bool FailIfMissing() const { return FFailIfMissing; }
  void SetFailIfMissing(bool value) { FFailIfMissing = value; }
  // How long a statement waits for another process's lock before it fails.
  static constexpr int BusyTimeoutMs = 3000;

  bool Connected() const override { return FDb != nullptr; }
  void Open() override;
  void Close() override;
  int Execute(const QString& sql, const TParams* params = nullptr) override;
  // Runs one statement: a text holding a further one is refused before anything runs, so text
  // built from outside input can never add a statement of its own.
  int ExecuteOne(const QString& sql);
  std::unique_ptr<TDataSet> Query(const QString& sql, const TParams* params = nullptr) override;
  qint64 LastInsertId() override;
  int Changes() override;
  void StartTransaction() override;

  // The library's handle, for the few callers that need more than this interface.
  sqlite3* Handle() const { return FDb; }

private:
  // Runs every statement of the text; the last one's rows go into result when it is given.
  void Run(const QString& sql, const TParams* params, TDataSet* result, bool* returnedColumns, bool single = false);
  [[noreturn]] void Fail() const;
  // The library's message, followed by the file's path when the error is the file's.
  QString WithFile(const QString& message, int code) const;

  QString FDatabase;
  bool FFailIfMissing = false;
  sqlite3* FDb = nullptr;
};
