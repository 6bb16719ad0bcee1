// Tokenizer for the script language; see Lexer.h.
#include "platform/pascal/Lexer.h"
#include "platform/pascal/CompileErrors.h"

namespace kelvat::pascal {

// Turns script text into a flat token list, working from a stack of sources whose top entry is the
// one being read. Tokenize looks ahead with Peek and moves with Advance, which keeps the row and
// column in step with the position. An include directive pushes the named file, so its tokens land
// in the list where the directive stood; at its end it is popped and reading resumes in the
// including text. The bottom source stays on the stack to give the end token its position. Errors
// leave through Fail as a thrown TScriptError, so a caller gets a complete list or none.
TLexer::TLexer(const QString& text, TFileReader reader) : FReader(std::move(reader)) {
  FStack.push_back({text, QString(), 0, 1, 1});
}

// Copies the message into the exception, because callers pass views of temporary strings built
// with arg().
void TLexer::Fail(QStringView msg, int row, int col) { throw TScriptError{msg.toString(), row, col}; }

// Past the end this answers a null character, which is no digit, letter or quote, so the scanning
// loops stop without their own length checks.
QChar TLexer::Peek(int ahead) const {
  const TSource& s = FStack.back();
  int p = s.Pos + ahead;
  return p < s.Text.size() ? s.Text[p] : QChar(0);
}

void TLexer::Advance() {
  TSource& s = FStack.back();
  if (s.Pos >= s.Text.size()) return;
  if (s.Text[s.Pos] == u'\n') {
    ++s.Row;
    s.Col = 1;
  } else ++s.Col;
  ++s.Pos;
}

// A null close2 means a one-character closer. Comments do not nest: the first closer ends them and
// the position is left just past it. row and col are those of the opening, so an unterminated
// comment is reported where it began.
void TLexer::SkipBlockComment(QChar close1, QChar close2, int row, int col) {
  while (true) {
    if (FStack.back().Pos >= FStack.back().Text.size()) Fail(msg::UnterminatedComment, row, col);
    if (Peek() == close1 && (close2.isNull() || Peek(1) == close2)) {
      Advance();
      if (!close2.isNull()) Advance();
      return;
    }
    Advance();
  }
}

void TLexer::Directive(int row, int col, const QString& body) {
  // body is the text between "{$" and "}"
  QString b = body.trimmed();
  int sp = 0;
  while (sp < b.size() && (b[sp].isLetterOrNumber() || b[sp] == u'_')) ++sp;
  // The whole leading word is taken before comparing, so {$IFDEF X} is not mistaken for {$I}. For
  // {$I+} the word is "I" and the rest "+".
  QString name = b.left(sp).toUpper();
  if (name != u"I" && name != u"INCLUDE") return;
  QString file = b.mid(sp).trimmed();
  // The size test keeps a lone quote, which both starts and ends the text, from being stripped as
  // a pair.
  if (file.size() >= 2 && file.startsWith(u'\'') && file.endsWith(u'\'')) file = file.mid(1, file.size() - 2);
  if (file.isEmpty()) return;  // {$I+} and friends are switches, not includes
  if (name == u"I" && (file == u"+" || file == u"-")) return;
  QString text, path;
  if (!FReader || !FReader(file, text, path)) Fail(msg::CannotOpenIncludeFile.arg(file), row, col);
  // Only sources still open are compared, so a file may be included twice in a row but not from
  // within itself. Empty paths are skipped; the depth limit below bounds those.
  for (const TSource& s : FStack)
    if (!s.Path.isEmpty() && s.Path == path) Fail(msg::IncludeCycle.arg(file), row, col);
  if (FStack.size() > 64) Fail(msg::IncludesNestedTooDeeply, row, col);
  // A byte order mark is neither space nor letter and would otherwise fail as an unexpected
  // character.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  FStack.push_back({text, path, 0, 1, 1});
}

static bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
static bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

std::vector<TToken> TLexer::Tokenize() {
  std::vector<TToken> out;
  out.reserve(FStack.back().Text.size() / 4 + 16);
  while (true) {
    TSource* s = &FStack.back();
    if (s->Pos >= s->Text.size()) {
      // The last source is kept, since the end token reads its row and column after the loop.
      if (FStack.size() == 1) break;
      FStack.pop_back();
      continue;
    }
    QChar c = Peek();
    if (c.isSpace()) {
      Advance();
      continue;
    }
    int row = s->Row, col = s->Col;
    if (c == u'/' && Peek(1) == u'/') {
      while (s->Pos < s->Text.size() && Peek() != u'\n') Advance();
      continue;
    }
    if (c == u'{') {
      if (Peek(1) == u'$') {
        int start = s->Pos + 2;
        SkipBlockComment(u'}', QChar(), row, col);
        s = &FStack.back();
        // Directive may push onto FStack and move its elements, leaving s dangling; the loop must
        // restart and fetch it again before further use.
        Directive(row, col, s->Text.mid(start, s->Pos - 1 - start));
      } else {
        Advance();
        SkipBlockComment(u'}', QChar(), row, col);
      }
      continue;
    }
    if (c == u'(' && Peek(1) == u'*') {
      // Both opening characters are consumed first, so the star in "(*)" cannot also serve as part
      // of the closer.
      Advance();
      Advance();
      SkipBlockComment(u'*', u')', row, col);
      continue;
    }
    TToken t;
    t.Row = row;
    t.Col = col;
    if (IsIdentStart(c)) {
      int start = s->Pos;
      while (IsIdentChar(Peek())) Advance();
      t.Kind = tIdent;
      t.Text = s->Text.mid(start, s->Pos - start);
      t.Upper = t.Text.toUpper();
      out.push_back(std::move(t));
      continue;
    }
    if (c.isDigit() || (c == u'$' && QChar(Peek(1)).isLetterOrNumber())) {
      int start = s->Pos;
      bool isFloat = false;
      if (c == u'$') {
        Advance();
        while (Peek().isLetterOrNumber()) Advance();
        bool ok = false;
        // Read as unsigned and then reinterpreted, so $FFFFFFFFFFFFFFFF gives -1. The loop above
        // took letters beyond F too, which makes $1G an error instead of two tokens.
        t.I = int64_t(s->Text.mid(start + 1, s->Pos - start - 1).toULongLong(&ok, 16));
        if (!ok) Fail(msg::InvalidNumber, row, col);
        t.Kind = tInt;
        out.push_back(std::move(t));
        continue;
      }
      while (Peek().isDigit()) Advance();
      // The dot needs a digit after it, so the range 1..5 yields an integer, tDotDot and an
      // integer.
      if (Peek() == u'.' && Peek(1).isDigit()) {
        isFloat = true;
        Advance();
        while (Peek().isDigit()) Advance();
      }
      if ((Peek() == u'e' || Peek() == u'E') &&
          (Peek(1).isDigit() || ((Peek(1) == u'+' || Peek(1) == u'-') && Peek(2).isDigit()))) {
        isFloat = true;
        Advance();
        if (Peek() == u'+' || Peek() == u'-') Advance();
        while (Peek().isDigit()) Advance();
      }
      QString num = s->Text.mid(start, s->Pos - start);
      bool ok = false;
      if (isFloat) {
        t.Kind = tFloat;
        t.D = num.toDouble(&ok);
      } else {
        t.Kind = tInt;
        t.I = num.toLongLong(&ok);
        // A whole number too large for 64 bits becomes a float: 9223372036854775808 ends up in D
        // with kind tFloat.
        if (!ok) {
          t.Kind = tFloat;
          t.D = num.toDouble(&ok);
        }
      }
      if (!ok) Fail(msg::InvalidNumber, row, col);
      out.push_back(std::move(t));
      continue;
    }
    if (c == u'\'' || c == u'#') {
      // 'it''s'#13#10'x' is one string token
      QString val;
      // Quoted parts and character codes are joined for as long as they touch; a space between
      // them starts a new token.
      while (true) {
        if (Peek() == u'\'') {
          Advance();
          while (true) {
            if (s->Pos >= s->Text.size() || Peek() == u'\n') Fail(msg::UnterminatedString, row, col);
            if (Peek() == u'\'') {
              if (Peek(1) == u'\'') {
                val += u'\'';
                Advance();
                Advance();
                continue;
              }
              Advance();
              break;
            }
            val += Peek();
            Advance();
          }
        } else if (Peek() == u'#') {
          Advance();
          int start = s->Pos;
          bool hex = false;
          if (Peek() == u'$') {
            hex = true;
            Advance();
            start = s->Pos;
          }
          while (hex ? Peek().isLetterOrNumber() : Peek().isDigit()) Advance();
          bool ok = false;
          uint code = s->Text.mid(start, s->Pos - start).toUInt(&ok, hex ? 16 : 10);
          // One code fills one UTF-16 unit, hence the limit. A # with no digits after it also ends
          // here, because converting an empty string fails.
          if (!ok || code > 0xFFFF) Fail(msg::InvalidCharacterCode, row, col);
          val += QChar(char16_t(code));
        } else {
          break;
        }
      }
      t.Kind = tString;
      t.Text = val;
      out.push_back(std::move(t));
      continue;
    }
    // The character is consumed before the switch, so Peek in the cases sees the one after it and
    // two-character operators are matched first.
    Advance();
    switch (c.unicode()) {
      case u'+': t.Kind = tPlus; break;
      case u'-': t.Kind = tMinus; break;
      case u'*': t.Kind = tStar; break;
      case u'/': t.Kind = tSlash; break;
      case u'=': t.Kind = tEq; break;
      case u'<':
        if (Peek() == u'>') {
          Advance();
          t.Kind = tNe;
        } else if (Peek() == u'=') {
          Advance();
          t.Kind = tLe;
        } else t.Kind = tLt;
        break;
      case u'>':
        if (Peek() == u'=') {
          Advance();
          t.Kind = tGe;
        } else t.Kind = tGt;
        break;
      case u':':
        if (Peek() == u'=') {
          Advance();
          t.Kind = tAssign;
        } else t.Kind = tColon;
        break;
      case u'(': t.Kind = tLParen; break;
      case u')': t.Kind = tRParen; break;
      case u'[': t.Kind = tLBrack; break;
      case u']': t.Kind = tRBrack; break;
      case u',': t.Kind = tComma; break;
      case u';': t.Kind = tSemi; break;
      case u'.':
        if (Peek() == u'.') {
          Advance();
          t.Kind = tDotDot;
        } else t.Kind = tDot;
        break;
      case u'^': t.Kind = tCaret; break;
      case u'@': t.Kind = tAt; break;
      default: Fail(msg::UnexpectedCharacter.arg(c), row, col);
    }
    out.push_back(std::move(t));
  }
  TToken eof;
  eof.Kind = tEof;
  eof.Row = FStack.back().Row;
  eof.Col = FStack.back().Col;
  out.push_back(eof);
  return out;
}

}  // namespace kelvat::pascal
