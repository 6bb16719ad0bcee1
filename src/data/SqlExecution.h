// SQLExec and SQLOpenQuery: the two routines that run the SQL other parts build, on the
// connection of the dialect in use. Both catch every failure, offer it first to the script's
// OnSQLException function through a hook that the script layer installs, and show the SQL error
// dialog unless the script takes it; they return whether the statement ran.
#pragma once

#include <QString>
#include <functional>

class TComponent;
class TDataSet;
class TForm;
class TMyQuery;
class TObject;
class TParams;

// The script's OnSQLException(Sender, Message, SQL): true when the script dealt with the error.
// A script without the function answers false. Exceptions of the script engine pass through.
using TSQLExceptionHook = std::function<bool(TObject* sender, const QString& message, const QString& sql)>;
// Installs the hook (the script layer, once the script runs); an empty one means none.
void SetOnSQLExceptionHook(TSQLExceptionHook hook);
// Calls the hook; false when none is installed.
bool OfferToOnSQLException(TObject* sender, const QString& message, const QString& sql);

// The failure path every SQL runner shares: the hook first when offerToScript, then the dialog.
void ReportSQLError(TObject* sender, TForm* owner, const QString& message, const QString& location, const QString& sql,
                    bool offerToScript);
// The form that owns the dialog for a control: the control's owner when that is a form.
TForm* DialogOwnerOf(const TComponent* control);

// Runs a statement that returns no rows. params may be null; an empty list counts as none.
bool SQLExec(const QString& sql, TComponent* form, TComponent* control, const TParams* params = nullptr);
// Runs a statement for its rows, left in SQLiteQueryDataSet or MySQLQueryDataSet by dialect.
// The caller frees the previous set (FreeQueryDataSets) before the call.
bool SQLOpenQuery(const QString& sql, TComponent* form, TComponent* control);

// The result sets of the last SQLOpenQuery; owned by whoever called it.
extern TDataSet* SQLiteQueryDataSet;
extern TMyQuery* MySQLQueryDataSet;
// Frees both (MySQL's first) and clears the references; harmless when there are none.
void FreeQueryDataSets();
