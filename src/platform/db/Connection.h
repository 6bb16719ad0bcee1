// TDbConnection: the one interface over both database drivers. Every statement runs to the end
// before the call returns: Execute for statements whose rows nobody reads, Query for a result set
// read in full. The exact SQL text of the last statement is kept for the error dialog, and a trace
// hook lets tests see every statement. Failures raise EDatabaseError (or a class derived from it)
// with the driver's message.
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Params.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"

#include <QString>
#include <functional>
#include <memory>

// Called with the SQL text of every statement, before it runs.
using TSqlTrace = std::function<void(const QString& sql)>;

// A component of its owner (the main form owns both of the application's connections), so
// scripts and the form loader reach it by name.
class TDbConnection : public TComponent {
  KELVAT_CLASS(TDbConnection)
public:
  explicit TDbConnection(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TDbConnection() override = default;

  virtual bool Connected() const = 0;
  void SetConnected(bool value) { value ? Open() : Close(); }
  // Opens with the connection's settings; nothing happens when already open.
  virtual void Open() = 0;
  virtual void Close() = 0;

  // Runs a statement and reads any rows it returns to the end; returns the rows it changed.
  // A closed connection opens itself first.
  virtual int Execute(const QString& sql, const TParams* params = nullptr) = 0;
  // Runs a statement and returns its rows. What a statement without columns gives is the
  // driver's own answer (SQLite raises "Cursor not returned from Query" after running it; MySQL
  // gives a data set that is not active).
  virtual std::unique_ptr<TDataSet> Query(const QString& sql, const TParams* params = nullptr) = 0;

  // The id the last INSERT on this connection made, and the rows the last statement changed.
  virtual qint64 LastInsertId() = 0;
  virtual int Changes() = 0;

  virtual void StartTransaction() = 0;
  void Commit() { Execute(QStringLiteral("COMMIT")); }
  void Rollback() { Execute(QStringLiteral("ROLLBACK")); }

  // The SQL text of the statement that ran last (or failed), exactly as it was passed.
  QString LastSQL() const { return FLastSQL; }
  void SetTrace(TSqlTrace trace) { FTrace = std::move(trace); }

protected:
  void BeginStatement(const QString& sql) {
    FLastSQL = sql;
    if (FTrace) FTrace(sql);
  }

private:
  QString FLastSQL;
  TSqlTrace FTrace;
};

// The message the SQLite driver gives for a query whose statement returns no columns.
inline QString CursorNotReturnedMessage() { return QStringLiteral("Cursor not returned from Query"); }
