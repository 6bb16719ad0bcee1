// TMyQuery: the query component of the MySQL connection as scripts and the report actions hold
// it: a data set with its SQL lines and connection, filled by Execute (rows when the statement
// returns them; not active when it does not). Scripts write the lines (Query.SQL.Text, SQL.Add).
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/MySQLConnection.h"
#include "platform/rtl/StringList.h"

class TMyQuery : public TDataSet {
  KELVAT_CLASS(TMyQuery)
public:
  explicit TMyQuery(TComponent* AOwner = nullptr) : TDataSet(AOwner) {}
  explicit TMyQuery(TMySQLConnection* connection) { SetConnection(connection); }
  ~TMyQuery() override { SetConnection(nullptr); }

  // A connection freed while the query holds it leaves the query without one.
  TMySQLConnection* Connection() const { return FConnection; }
  void SetConnection(TMySQLConnection* connection) {
    if (FConnection == connection) return;
    if (FConnection) FConnection->RemoveFreeNotification(this);
    FConnection = connection;
    if (FConnection) FConnection->FreeNotification(this);
  }
  TStringList* SQL() const { return &FSQL; }
  // Text set here runs exactly as given (a line break inside a quoted value stays what it was)
  // until the lines are changed; then the lines run, joined by CR LF.
  QString SQLText() const {
    const QString lines = FSQL.Text();
    return lines == FSetLines ? FSetText : lines;
  }
  void SetSQL(const QString& sql) {
    FSQL.SetText(sql);
    FSetText = sql;
    FSetLines = FSQL.Text();
  }
  TParams& Params() { return FParams; }

  // Runs the SQL text on the connection; EDatabaseError when there is no connection.
  void Execute() {
    if (!FConnection) throw EDatabaseError(QStringLiteral("Connection not defined"));
    Assign(std::move(*FConnection->Query(SQLText(), FParams.IsEmpty() ? nullptr : &FParams)));
  }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TDataSet::Notification(component, operation);
    if (operation == opRemove && component == FConnection) FConnection = nullptr;
  }

private:
  TMySQLConnection* FConnection = nullptr;
  mutable TStringList FSQL;
  QString FSetText, FSetLines;
  TParams FParams;
};
