// The functions the runtime adds to every report's expressions and script: amounts in words in
// English and Russian, the folder of a path, a text replacement and one SQL query. Registered
// once at start-up; their calls come back through the main form's frxReportUserFunction.
#pragma once

#include "platform/rtl/Variant.h"

#include <QList>
#include <QString>
#include <functional>

class TfrxReport;

// Adds the five declarations, with their categories and descriptions, to the report.
void RegisterReportFunctions(TfrxReport& report);

// The value of one call: methodName in capitals, params in order with their defaults filled in.
// sqlExecute answers SQLEXECUTE. Any other name gives an empty value.
TVariant ReportFunctionValue(const QString& methodName, const QList<TVariant>& params,
                             const std::function<TVariant(const QString& sql)>& sqlExecute);

// ReplaceStr: every occurrence of fromText, letter case counting; an empty fromText changes nothing.
QString ReplaceStr(const QString& text, const QString& fromText, const QString& toText);
