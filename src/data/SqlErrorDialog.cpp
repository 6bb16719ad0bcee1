// The SQL error dialog through the user-interaction service, so tests read its exact text.
#include "data/SqlErrorDialog.h"

#include "platform/rtl/Component.h"
#include "platform/vcl/UserInterface.h"

namespace {

// Puts together the texts of the SQL error dialog and shows it. A location builder names the place
// that ran the SQL, SQLErrorText sets that text between the database's message and the closing
// question, and ShowSQLErrorDialog displays the result. Lines are parted by a lone carriage
// return.
const QChar CR = QLatin1Char('\r');

// A null component gives an empty name, so a null form with control Edit1 still yields a location,
// ending in ".Edit1".
QString NameOf(const TComponent* component) { return component ? component->Name() : QString(); }

}  // namespace

QString ComponentLocation(const QString& formName, const QString& controlName) {
  return QStringLiteral("Component: ") + CR + formName + QLatin1Char('.') + controlName;
}

QString ComponentLocation(const TComponent* form, const TComponent* control) {
  return ComponentLocation(NameOf(form), NameOf(control));
}

QString ComponentScriptLocation(const TComponent* form, const TComponent* control, const QString& functionName) {
  return ComponentLocation(form, control) + CR + CR + QStringLiteral("Script:") + CR + QStringLiteral("function ") +
         functionName;
}

QString ShowRecordLocation(const QString& formName) { return QStringLiteral("Action (Show Record): ") + CR + formName; }

QString ScriptLocation(const QString& functionName) { return QStringLiteral("Script: ") + CR + functionName; }

QString SQLErrorText(const QString& message, const QString& location) {
  return QStringLiteral("Error message: ") + CR + message + CR + CR + location + CR + CR +
         QStringLiteral("Display the SQL query for debugging?");
}

void ShowSQLErrorDialog(TForm* owner, const QString& message, const QString& location, const QString& sql) {
  // The SQL text appears in a second message, and only for mrYes; with another answer the function
  // just returns.
  if (UI().MessageDlg(owner, QStringLiteral("Error"), SQLErrorText(message, location), TMsgDlgType::mtError,
                      mbYes | mbNo) == mrYes)
    UI().ShowMessage(sql);
}
