// TDbTransaction: a transaction handed to its starter as an object (the script's
// BeginSQLiteTransaction gives one back and CommitSQLiteTransaction commits and frees it).
// Freeing one that was never committed leaves the transaction open on the connection, as the
// connection's own transaction does.
#pragma once

#include "platform/db/Connection.h"

class TDbTransaction : public TObject {
public:
  // Starts a transaction on the connection.
  explicit TDbTransaction(TDbConnection& connection) : FConnection(connection) { FConnection.StartTransaction(); }
  TDbConnection& Connection() const { return FConnection; }
  void Commit() { FConnection.Commit(); }
  void Rollback() { FConnection.Rollback(); }

private:
  TDbConnection& FConnection;
};
