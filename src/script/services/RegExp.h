// TRegExp: the script's stateful regular-expression matcher. Exec finds the first match of the
// pattern in InputString, ExecNext each further one; Match holds the current match's whole text
// followed by its capture groups. The text is matched as the UTF-16 it is, on PCRE2.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <memory>

KELVAT_DECLARE_EXCEPTION(ERegularExpressionError, Exception)

enum TRegExOption {
  roNone,
  roIgnoreCase,
  roMultiLine,
  roExplicitCapture,
  roCompiled,
  roSingleLine,
  roIgnorePatternSpace
};
// A set of TRegExOption: bit (1 << option) for each member.
using TRegExOptions = unsigned;

// A match gives up with ERegularExpressionError once the matcher has taken this many steps, or
// needs this much backtracking memory, so a pattern that backtracks without end cannot freeze the
// window.
constexpr unsigned RegExpMatchLimit = 10'000'000;
constexpr unsigned RegExpHeapLimitKiB = 64 * 1024;

class TRegExp : public TObject {
public:
  // Compiles the pattern; an invalid one raises ERegularExpressionError
  // "Error in regular expression at offset N: reason".
  explicit TRegExp(const QString& expression, TRegExOptions options = 0);
  ~TRegExp() override;
  TRegExp(const TRegExp&) = delete;
  TRegExp& operator=(const TRegExp&) = delete;

  // True when the pattern matches InputString; Match then holds the first match. A failed Exec
  // empties Match and forgets the earlier matches, so ExecNext cannot walk an old input.
  bool Exec();
  // True when the input of the last Exec holds a further match, which Match then holds; false
  // leaves Match as it was. A match that ends where it started is followed by a search one
  // character on (a surrogate pair counting as one).
  bool ExecNext();

  QString InputString() const { return FInputString; }
  void SetInputString(const QString& value) { FInputString = value; }
  QString Expression() const { return FExpression; }
  TStringList& Match() { return FMatchList; }
  const TStringList& Match() const { return FMatchList; }

private:
  struct TCompiled;
  bool Find(qsizetype start, bool notEmptyAtStart);
  void FillMatch();

  std::unique_ptr<TCompiled> FRegEx;
  QString FInputString;
  QString FExpression;
  TStringList FMatchList;
  QString FSubject;        // the input of the last successful Exec
  bool FHasMatch = false;  // a match of FSubject is current
  qsizetype FMatchStart = 0, FMatchEnd = 0;
};
