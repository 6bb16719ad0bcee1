// Splits script text into tokens with 1-based row and column, follows {$I file} includes
// (guarded against cycles) and drops comments and other directives.
#pragma once

#include "platform/pascal/ScriptError.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kelvat::pascal {

enum TTok : uint8_t {
  tEof,
  tIdent,
  tInt,
  tFloat,
  tString,
  tPlus,
  tMinus,
  tStar,
  tSlash,
  tEq,
  tNe,
  tLt,
  tGt,
  tLe,
  tGe,
  tAssign,
  tLParen,
  tRParen,
  tLBrack,
  tRBrack,
  tComma,
  tSemi,
  tColon,
  tDot,
  tDotDot,
  tCaret,
  tAt,
};

struct TToken {
  TTok Kind = tEof;
  int Row = 1, Col = 1;
  QString Text;   // identifier (as written), string value
  QString Upper;  // identifier in upper case, for keyword and name matching
  int64_t I = 0;
  double D = 0;
};

class TLexer {
public:
  // Reads a file named by an include directive or a uses clause; empty optional when missing.
  using TFileReader = std::function<bool(const QString& name, QString& text, QString& fullPath)>;

  TLexer(const QString& text, TFileReader reader);
  std::vector<TToken> Tokenize();

private:
  struct TSource {
    QString Text;
    QString Path;
    int Pos = 0, Row = 1, Col = 1;
  };
  std::vector<TSource> FStack;
  TFileReader FReader;

  [[noreturn]] void Fail(QStringView msg, int row, int col);
  QChar Peek(int ahead = 0) const;
  void Advance();
  void SkipBlockComment(QChar close1, QChar close2, int row, int col);
  void Directive(int row, int col, const QString& body);
};

}  // namespace kelvat::pascal
