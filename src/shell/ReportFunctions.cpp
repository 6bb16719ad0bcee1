// The report functions and the main form's report hooks: the user-function handler, the
// application script's frxReportBeforePrint before each view, and SQLExecute's query.
#include "shell/ReportFunctions.h"

#include "data/CurrencyToWords.h"
#include "data/DatabaseGlobals.h"
#include "data/SqlErrorDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/report/Report.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "shell/InitStages.h"
#include "shell/frmMainKelvat.h"

// Declares extra functions to the report engine and answers the calls it sends back. A declaration
// supplies the signature and default values; a call then arrives at frxReportUserFunction, which
// passes name and parameters to ReportFunctionValue, where the name picks the helper. SQLEXECUTE
// leaves that free function again through a callback into ReportSQLExecute, so only the form
// touches the active connection. FReportSQLFailed is the state kept between calls and silences
// repeated failures.
void RegisterReportFunctions(TfrxReport& report) {
  const QString words = QStringLiteral("Converts the specified currency value to words.");
  report.AddFunction(QStringLiteral("function ToWords(value: real; currencyName: string = 'usd'; qDec: integer = 2; "
                                    "Fraction: boolean = false): string"),
                     QStringLiteral("ctString"), words);
  report.AddFunction(QStringLiteral("function ToWordsRu(value: real; currencyName: string = 'rub'; qDec: integer = 2; "
                                    "Fraction: boolean = false): string"),
                     QStringLiteral("ctString"), words);
  report.AddFunction(QStringLiteral("function ExtractFileDir(const FileName: string): string"),
                     QStringLiteral("ctOther"),
                     QStringLiteral("Extracts the drive and directory parts from FileName."));
  report.AddFunction(QStringLiteral("function SQLExecute(s: String): Variant"), QStringLiteral("ctOther"));
  report.AddFunction(QStringLiteral("function ReplaceStr(const AText, AFromText, AToText: string): string"),
                     QStringLiteral("ctString"));
}

QString ReplaceStr(const QString& text, const QString& fromText, const QString& toText) {
  // Qt's replace with an empty search text would insert toText before and after every character.
  if (fromText.isEmpty()) return text;
  QString result = text;
  return result.replace(fromText, toText, Qt::CaseSensitive);
}

TVariant ReportFunctionValue(const QString& methodName, const QList<TVariant>& params,
                             const std::function<TVariant(const QString& sql)>& sqlExecute) {
  // QList::value gives a default TVariant for an index past the end, so a call with too few
  // parameters reads empty values and does not fail.
  auto arg = [&](int i) { return params.value(i); };
  if (methodName == u"TOWORDS" || methodName == u"TOWORDSRU") {
    const double value = arg(0).ToDouble();
    const QString currency = arg(1).ToString();
    const int qDec = arg(2).ToInteger();
    const bool fraction = arg(3).ToBoolean();
    return TVariant(methodName == u"TOWORDS" ? ToWords(value, currency, qDec, fraction)
                                             : ToWordsRu(value, currency, qDec, fraction));
  }
  if (methodName == u"EXTRACTFILEDIR") return TVariant(ExtractFileDir(arg(0).ToString()));
  if (methodName == u"REPLACESTR") return TVariant(ReplaceStr(arg(0).ToString(), arg(1).ToString(), arg(2).ToString()));
  // Calling an empty std::function would throw, so without a callback the answer is an empty
  // value.
  if (methodName == u"SQLEXECUTE") return sqlExecute ? sqlExecute(arg(0).ToString()) : TVariant();
  return TVariant();
}

TVariant TfrmMainKelvat::frxReportUserFunction(const QString& MethodName, QList<TVariant>& Params) {
  return ReportFunctionValue(MethodName, Params, [this](const QString& sql) { return ReportSQLExecute(sql); });
}

TVariant TfrmMainKelvat::ReportSQLExecute(const QString& sql) {
  TVariant result;
  try {
    std::unique_ptr<TDataSet> rows = ActiveConnection().Query(sql);
    // Only the first column of the first row counts: a SELECT giving three rows of two columns
    // still yields one value. No data set, no columns or no rows leave the result empty.
    if (rows && rows->FieldCount() > 0 && !rows->Eof()) result = rows->Fields(0).AsVariant();
  } catch (const Exception& e) {
    // SQLite's answer to a statement without rows, which has run.
    if (e.Message() == u"Cursor not returned from Query") return result;
    // A query in a band runs once per row: its failure is told once per preparation.
    if (FReportSQLFailed) return result;
    // Set before the dialog opens, so a further failure arriving while it is still shown stays
    // silent too.
    FReportSQLFailed = true;
    ShowSQLErrorDialog(this, e.Message(), ScriptLocation(QStringLiteral("SQLExecute")), sql);
  }
  return result;
}

void TfrmMainKelvat::frxReportBeforePrint(TObject* Sender) {
  QList<TVariant> args{TVariant(Sender)};
  FStages->CallScriptFunction(QStringLiteral("frxReportBeforePrint"), args);
}

void TfrmMainKelvat::frxReportPreview(TObject* Sender) { Q_UNUSED(Sender); }
