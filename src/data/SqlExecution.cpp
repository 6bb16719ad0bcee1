// SQLExec, SQLOpenQuery and their shared failure path.
#include "data/SqlExecution.h"

#include "data/DatabaseGlobals.h"
#include "data/SqlErrorDialog.h"
#include "platform/db/MyQuery.h"
#include "platform/db/SQLiteConnection.h"
#include "platform/rtl/Component.h"
#include "platform/vcl/Forms.h"

// Runs SQL on the MySQL or SQLite connection, as IsMySQL decides, and turns exceptions into a
// false result. SQLExec and SQLOpenQuery pass their work to Failed, and a caught message goes on
// to ReportSQLError, which asks the hook before it shows the dialog. Result sets stay in the two
// global pointers until FreeQueryDataSets deletes them.
TDataSet* SQLiteQueryDataSet = nullptr;
TMyQuery* MySQLQueryDataSet = nullptr;

namespace {

TSQLExceptionHook SQLExceptionHook;

// Runs work and gives the message of any exception it raised, empty when it ran.
template <typename Work>
bool Failed(Work&& work, QString& message) {
  // Only these two exception types are caught; anything else thrown by the work goes on to the
  // caller.
  try {
    work();
    return false;
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = QString::fromLocal8Bit(e.what());
  }
  return true;
}

}  // namespace

void SetOnSQLExceptionHook(TSQLExceptionHook hook) { SQLExceptionHook = std::move(hook); }

// The hook is tested first because calling an empty std::function throws.
bool OfferToOnSQLException(TObject* sender, const QString& message, const QString& sql) {
  return SQLExceptionHook && SQLExceptionHook(sender, message, sql);
}

void ReportSQLError(TObject* sender, TForm* owner, const QString& message, const QString& location, const QString& sql,
                    bool offerToScript) {
  // A true answer from the hook ends the report here, so the user sees no dialog for an error the
  // script has handled.
  if (offerToScript && OfferToOnSQLException(sender, message, sql)) return;
  ShowSQLErrorDialog(owner, message, location, sql);
}

TForm* DialogOwnerOf(const TComponent* control) {
  TComponent* owner = control ? control->Owner() : nullptr;
  // The static_cast below relies on this check; an owner that is no form gives a dialog without an
  // owner.
  if (!owner || !owner->InheritsFrom(QStringLiteral("TForm"))) return nullptr;
  return static_cast<TForm*>(owner);
}

bool SQLExec(const QString& sql, TComponent* form, TComponent* control, const TParams* params) {
  if (params && params->IsEmpty()) params = nullptr;
  QString message;
  const bool failed = Failed(
      [&] {
        if (IsMySQL) MySQLConnection().Execute(sql, params);
        else SQLiteConnection().Execute(sql, params);
      },
      message);
  if (!failed) return true;
  ReportSQLError(control, DialogOwnerOf(control), message, ComponentLocation(form, control), sql, true);
  return false;
}

bool SQLOpenQuery(const QString& sql, TComponent* form, TComponent* control) {
  QString message;
  const bool failed = Failed(
      [&] {
        if (IsMySQL) {
          // The global takes the object before the SQL runs, so after a failed Execute it still
          // holds the query and FreeQueryDataSets can delete it.
          MySQLQueryDataSet = new TMyQuery(&MySQLConnection());
          MySQLQueryDataSet->SetSQL(sql);
          MySQLQueryDataSet->Execute();
        } else {
          // release() hands ownership to the raw global pointer; if Query throws, the pointer
          // keeps its earlier value.
          SQLiteQueryDataSet = SQLiteConnection().Query(sql).release();
        }
      },
      message);
  if (!failed) return true;
  ReportSQLError(control, DialogOwnerOf(control), message, ComponentLocation(form, control), sql, true);
  return false;
}

void FreeQueryDataSets() {
  delete MySQLQueryDataSet;
  // Clearing the pointer lets a second call delete null, which does nothing, instead of freeing
  // the same object twice.
  MySQLQueryDataSet = nullptr;
  delete SQLiteQueryDataSet;
  SQLiteQueryDataSet = nullptr;
}
