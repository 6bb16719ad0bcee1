// The text of report expressions: splitting a memo's text into its literal and "[expression]"
// parts, and turning an expression into Pascal for the script engine. Field references
// (<Report."f"> or Report."f"), the system variables (Page, Page#, TotalPages, TotalPages#, Line,
// Line#) and the aggregates (SUM, COUNT, AVG, MIN, MAX) become calls of the engine's own functions
// with numbers the translator hands out, so nothing is looked up by name while rows print.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TTextPart {
  bool IsExpression = false;
  QString Text;  // the literal text, or the expression between the delimiters
};

// Literal and expression parts of a text; an opening delimiter without its closing one is
// literal. Brackets nest and quoted strings are skipped, so "[Copy(s, 1, 2)]" and "['[x]']" are
// one expression each.
QList<TTextPart> SplitExpressions(const QString& text, const QString& open, const QString& close);

// The system variables, numbered as the engine's variable function takes them.
enum TReportVariable { rvPage, rvPageAbs, rvTotalPages, rvTotalPagesAbs, rvLine, rvLineAbs };

struct TExpressionRefs {
  // The number of a field reference (data set name, field name).
  std::function<int(const QString& dataSet, const QString& field)> Field;
  // The number of an aggregate: its function in capitals and its arguments as written (the
  // expression untranslated, then the band's name and the flags when given).
  std::function<int(const QString& function, const QStringList& args)> Aggregate;
  // Set when the expression reads the total page count.
  bool UsesTotalPages = false;
  // Set when the expression reads the page number or count (so its band's values depend on the page
  // it lands on).
  bool UsesPage = false;
};

// The Pascal form of an expression. The names of the engine's functions: FieldFunction(n),
// VariableFunction(n), AggregateFunction(n); with valueName, the identifier Value becomes
// ValueFunction (a highlight condition reads the memo's value).
QString TranslateExpression(const QString& expression, TExpressionRefs& refs, bool valueName = false);
// The report script with its field references (<Report."f">) and bracketed variables (<Page#>)
// translated; its own identifiers, comments and strings stay as written.
QString TranslateScript(const QString& script, TExpressionRefs& refs);
inline const char* FieldFunction = "frx__F";
inline const char* VariableFunction = "frx__V";
inline const char* AggregateFunction = "frx__A";
inline const char* ValueFunction = "frx__Value";

// The arguments of a call's argument text, split at the commas outside brackets and strings.
QStringList SplitArguments(const QString& text);

// Where a program's main block ("begin ... end.") starts, so generated routines can go before it;
// -1 when the text has none.
int MainBlockOffset(const QString& script);
