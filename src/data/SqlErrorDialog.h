// The SQL error dialog, one definition for the whole runtime: every place that runs SQL shows it
// with its own location text, always in English, with Yes offering the SQL text for debugging.
// The location texts of the runtime's callers are built here so that each reads exactly alike.
#pragma once

#include <QString>

class TComponent;
class TForm;

// "Component: " CR form "." control.
QString ComponentLocation(const QString& formName, const QString& controlName);
QString ComponentLocation(const TComponent* form, const TComponent* control);
// The component text, then CR CR "Script:" CR "function " and the script function's name
// (a lookup list's dbSQLExecute, a picture field's LoadFromDatabase).
QString ComponentScriptLocation(const TComponent* form, const TComponent* control, const QString& functionName);
// "Action (Show Record): " CR form (record loading).
QString ShowRecordLocation(const QString& formName);
// "Script: " CR and the script function's name (SQLExecute, SQLQuery).
QString ScriptLocation(const QString& functionName);

// The dialog's text: "Error message: " CR message CR CR location CR CR the question.
QString SQLErrorText(const QString& message, const QString& location);
// Shows the dialog owned by owner (may be null); on Yes shows the SQL text as a plain message.
void ShowSQLErrorDialog(TForm* owner, const QString& message, const QString& location, const QString& sql);
