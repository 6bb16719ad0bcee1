// TMyQuery: the query component of the MySQL connection as scripts and the report actions hold
// it: a data set with its SQL text and connection, filled by Execute (rows when the statement
// returns them; not active when it does not).
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/MySQLConnection.h"

class TMyQuery : public TDataSet {
  KELVAT_CLASS(TMyQuery)
public:
  explicit TMyQuery(TComponent* AOwner = nullptr) : TDataSet(AOwner) {}
  explicit TMyQuery(TMySQLConnection* connection) : FConnection(connection) {}

  TMySQLConnection* Connection() const { return FConnection; }
  void SetConnection(TMySQLConnection* connection) { FConnection = connection; }
  QString SQL() const { return FSQL; }
  void SetSQL(const QString& sql) { FSQL = sql; }
  TParams& Params() { return FParams; }

  // Runs the SQL text on the connection; EDatabaseError when there is no connection.
  void Execute() {
    if (!FConnection) throw EDatabaseError(QStringLiteral("Connection not defined"));
    Assign(std::move(*FConnection->Query(FSQL, FParams.IsEmpty() ? nullptr : &FParams)));
  }

private:
  TMySQLConnection* FConnection = nullptr;
  QString FSQL;
  TParams FParams;
};
