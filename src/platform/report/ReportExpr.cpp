// Scanning and translating report expressions (see ReportExpr.h).
#include "platform/report/ReportExpr.h"

namespace {

// Turns report text into Pascal by scanning it from left to right, copying what it doesn't
// recognise and replacing data references with numbered calls. Memo text is first cut into
// literals and expressions, and each expression can then be translated; scripts have a narrower
// translation of their own. The translators share a TExpressionRefs: its callbacks hand out the
// field and aggregate numbers, so they must be set before a reference is met, and its flags are
// only ever raised here, so they add up over calls that use the same object.
bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Index just past a quoted string starting at i (the quote doubled inside stays in it).
int SkipString(const QString& s, int i) {
  // The opening character decides which quote closes the string. For 'it''s' the doubled quote is
  // stepped over as a pair and the result is 7; an unclosed string runs to the end of the text.
  const QChar q = s[i];
  ++i;
  while (i < s.size()) {
    if (s[i] == q) {
      if (i + 1 < s.size() && s[i + 1] == q) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return i;
}

// Case doesn't matter. The index found is the TReportVariable value, so the names must stay in the
// order of that enum: "page#" gives 1, rvPageAbs.
int VariableOf(const QString& name) {
  static const char* names[] = {"PAGE", "PAGE#", "TOTALPAGES", "TOTALPAGES#", "LINE", "LINE#"};
  const QString upper = name.toUpper();
  for (int i = 0; i < 6; ++i)
    if (upper == QLatin1String(names[i])) return i;
  return -1;
}

QString VariableCall(int v, TExpressionRefs& refs) {
  if (v == rvTotalPages || v == rvTotalPagesAbs) refs.UsesTotalPages = true;
  // The total counts raise this flag too; only the two line variables leave it alone.
  if (v != rvLine && v != rvLineAbs) refs.UsesPage = true;
  return QStringLiteral("%1(%2)").arg(QLatin1String(VariableFunction)).arg(v);
}

// A bracketed reference at i (<DataSet."field"> or <Variable>): its Pascal form and the index
// past it; 0 when the '<' is the operator.
int BracketReference(const QString& e, int i, TExpressionRefs& refs, QString& out) {
  const int close = int(e.indexOf(QLatin1Char('>'), i + 1));
  // Covers both a missing '>' and an empty "<>", so inner has at least one character below.
  if (close <= i + 1) return 0;
  const QString inner = e.mid(i + 1, close - i - 1);
  const int dot = int(inner.indexOf(QLatin1String(".\"")));
  if (dot > 0 && inner.endsWith(QLatin1Char('"')) && !inner.left(dot).contains(QLatin1Char('<'))) {
    // For Report."f" the dot is at 6 and the size is 10, so the field name is the 1 character from
    // index 8.
    const int k = refs.Field(inner.left(dot).trimmed(), inner.mid(dot + 2, inner.size() - dot - 3));
    out += QStringLiteral("%1(%2)").arg(QLatin1String(FieldFunction)).arg(k);
    return close + 1;
  }
  bool ident = IsIdentStart(inner[0]);
  for (QChar ch : inner) ident = ident && (IsIdentChar(ch) || ch == QLatin1Char('#'));
  // Nothing has been added to out when 0 is returned, so the caller can still copy the '<' as an
  // operator. "a < b > c" ends here, because the text between the signs starts with a space.
  if (!ident) return 0;
  const int v = VariableOf(inner);
  out += v >= 0 ? VariableCall(v, refs) : inner;
  return close + 1;
}

}  // namespace

// Only bracketed references are replaced: a bare Page in a script may be the script's own
// identifier and is copied as it is.
QString TranslateScript(const QString& s, TExpressionRefs& refs) {
  QString out;
  const int n = int(s.size());
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    int j = i;
    // Strings and the { } and // comments are copied in one piece, so a '<' inside them is not
    // taken for a reference. A // comment stops before its line break, which the next round
    // copies.
    if (c == QLatin1Char('\'')) j = SkipString(s, i);
    else if (c == QLatin1Char('{'))
      j = s.indexOf(QLatin1Char('}'), i) < 0 ? n : int(s.indexOf(QLatin1Char('}'), i)) + 1;
    else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('/'))
      j = s.indexOf(QLatin1Char('\n'), i) < 0 ? n : int(s.indexOf(QLatin1Char('\n'), i));
    else if (c == QLatin1Char('<') && (j = BracketReference(s, i, refs, out)) > 0) {
      // The translated reference is already in out, so the copy below must be skipped.
      i = j;
      continue;
    } else j = i + 1;
    out += s.mid(i, j - i);
    i = j;
  }
  return out;
}

QList<TTextPart> SplitExpressions(const QString& text, const QString& open, const QString& close) {
  QList<TTextPart> parts;
  QString literal;
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    if (!text.mid(i, open.size()).startsWith(open)) {
      literal += text[i++];
      continue;
    }
    // Find the closing delimiter at depth 0, skipping strings and nested openings.
    int j = i + int(open.size());
    // Counts the inner openings still unclosed. In "[a[1]]" the inner bracket raises it to 1 and
    // the first "]" lowers it again, so the second one closes the expression "a[1]".
    int depth = 0;
    int end = -1;
    while (j < n) {
      const QChar c = text[j];
      if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // A delimiter inside quotes doesn't count. A quote left open runs to the end of the text,
        // so no closing delimiter is found and the rest becomes literal.
        j = SkipString(text, j);
        continue;
      }
      if (text.mid(j, close.size()) == close && depth == 0) {
        end = j;
        break;
      }
      // Moves on by one less than the delimiter's length, as the step at the end of the loop adds
      // the last character.
      if (text.mid(j, open.size()) == open) ++depth, j += int(open.size()) - 1;
      else if (text.mid(j, close.size()) == close) --depth, j += int(close.size()) - 1;
      ++j;
    }
    if (end < 0) {
      literal += text.mid(i);
      break;
    }
    if (!literal.isEmpty()) parts.append({false, literal});
    literal.clear();
    parts.append({true, text.mid(i + open.size(), end - i - open.size())});
    i = end + int(close.size());
  }
  if (!literal.isEmpty()) parts.append({false, literal});
  return parts;
}

QStringList SplitArguments(const QString& text) {
  QStringList args;
  int depth = 0;
  int start = 0;
  for (int i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c == QLatin1Char('\'')) {
      i = SkipString(text, i);
      continue;
    }
    if (c == QLatin1Char('(') || c == QLatin1Char('[')) ++depth;
    else if (c == QLatin1Char(')') || c == QLatin1Char(']')) --depth;
    else if (c == QLatin1Char(',') && depth == 0) {
      args.append(text.mid(start, i - start).trimmed());
      start = i + 1;
    }
    ++i;
  }
  const QString last = text.mid(start).trimmed();
  // Empty text gives no arguments, but a trailing comma gives an empty last one: "a," yields "a"
  // and "".
  if (!last.isEmpty() || !args.isEmpty()) args.append(last);
  return args;
}

QString TranslateExpression(const QString& e, TExpressionRefs& refs, bool valueName) {
  QString out;
  const int n = int(e.size());
  int i = 0;
  // Looks back in the output, past spaces, to tell whether the next identifier follows a dot.
  auto prevNonSpace = [&]() -> QChar {
    for (int k = int(out.size()) - 1; k >= 0; --k)
      if (!out[k].isSpace()) return out[k];
    return QChar();
  };
  while (i < n) {
    const QChar c = e[i];
    if (c == QLatin1Char('\'')) {
      const int j = SkipString(e, i);
      out += e.mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char('<')) {
      const int past = BracketReference(e, i, refs, out);
      if (past > 0) {
        i = past;
        continue;
      }
      out += c;
      ++i;
      continue;
    }
    if (IsIdentStart(c)) {
      int j = i;
      while (j < n && IsIdentChar(e[j])) ++j;
      QString name = e.mid(i, j - i);
      // A name after a dot belongs to the object before it, so Memo1.Page keeps its Page instead
      // of becoming a variable call.
      const bool member = prevNonSpace() == QLatin1Char('.');
      if (j + 1 < n && e[j] == QLatin1Char('.') && e[j + 1] == QLatin1Char('"') && !member) {
        const int endQuote = int(e.indexOf(QLatin1Char('"'), j + 2));
        if (endQuote > 0) {
          const int k = refs.Field(name, e.mid(j + 2, endQuote - j - 2));
          out += QStringLiteral("%1(%2)").arg(QLatin1String(FieldFunction)).arg(k);
          i = endQuote + 1;
          continue;
        }
      }
      if (member) {
        out += name;
        i = j;
        continue;
      }
      // Must come before the plain variable test: '#' is no identifier character, so Page# would
      // otherwise be translated as Page with a stray '#' behind it.
      if (j < n && e[j] == QLatin1Char('#') && VariableOf(name + QLatin1Char('#')) >= 0) {
        out += VariableCall(VariableOf(name + QLatin1Char('#')), refs);
        i = j + 1;
        continue;
      }
      const QString upper = name.toUpper();
      if (upper == u"SUM" || upper == u"COUNT" || upper == u"AVG" || upper == u"MIN" || upper == u"MAX") {
        int k = j;
        while (k < n && e[k].isSpace()) ++k;
        // Without a parenthesis after it, or when that parenthesis is never closed, the name is
        // treated as an ordinary identifier.
        if (k < n && e[k] == QLatin1Char('(')) {
          int depth = 0, m = k;
          for (; m < n; ++m) {
            if (e[m] == QLatin1Char('\'')) {
              // Steps back one because the loop's own increment follows.
              m = SkipString(e, m) - 1;
              continue;
            }
            if (e[m] == QLatin1Char('(')) ++depth;
            else if (e[m] == QLatin1Char(')') && --depth == 0) break;
          }
          if (m < n) {
            // The arguments go out untranslated, so references inside them get no number here.
            // SUM(<Report."f">, Band1) passes "SUM" with <Report."f"> and Band1.
            const int a = refs.Aggregate(upper, SplitArguments(e.mid(k + 1, m - k - 1)));
            out += QStringLiteral("%1(%2)").arg(QLatin1String(AggregateFunction)).arg(a);
            i = m + 1;
            continue;
          }
        }
      }
      const int v = VariableOf(name);
      if (v >= 0) out += VariableCall(v, refs);
      else if (valueName && upper == u"VALUE") out += QLatin1String(ValueFunction);
      else out += name;
      i = j;
      continue;
    }
    if (c.isDigit()) {
      // A number stays whole (so "1e5" keeps its exponent).
      int j = i;
      while (j < n && (IsIdentChar(e[j]) || e[j] == QLatin1Char('.'))) ++j;
      out += e.mid(i, j - i);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Finds the outermost "begin" whose "end" is followed by a dot. In "procedure P; begin end; begin
// P; end." the block at 13 closes with a semicolon and is passed over, and the result is 24.
int MainBlockOffset(const QString& s) {
  int depth = 0;
  int blockStart = -1;
  const int n = int(s.size());
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c == QLatin1Char('\'')) {
      i = SkipString(s, i);
      continue;
    }
    if (c == QLatin1Char('{')) {
      const int j = int(s.indexOf(QLatin1Char('}'), i));
      i = j < 0 ? n : j + 1;
      continue;
    }
    if (c == QLatin1Char('(') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      const int j = int(s.indexOf(QLatin1String("*)"), i + 2));
      i = j < 0 ? n : j + 2;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
      const int j = int(s.indexOf(QLatin1Char('\n'), i));
      i = j < 0 ? n : j + 1;
      continue;
    }
    if (IsIdentStart(c)) {
      int j = i;
      while (j < n && IsIdentChar(s[j])) ++j;
      const QString word = s.mid(i, j - i).toLower();
      if (word == u"begin" || word == u"case" || word == u"try" || word == u"asm" || word == u"record") {
        if (depth == 0 && word == u"begin") blockStart = i;
        // These words all close with "end", so each must be counted to pair the ends correctly.
        ++depth;
      } else if (word == u"end" && depth > 0) {
        if (--depth == 0) {
          int k = j;
          while (k < n && s[k].isSpace()) ++k;
          if (k < n && s[k] == QLatin1Char('.') && blockStart >= 0) return blockStart;
        }
      }
      // Passes the whole word, so the "end" in a name such as Append is not counted.
      i = j;
      continue;
    }
    ++i;
  }
  return -1;
}
