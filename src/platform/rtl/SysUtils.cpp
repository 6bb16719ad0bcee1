// Integer and Boolean conversions, the text helpers, and Format with the library's directives.
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Exceptions.h"

#include <charconv>

namespace {

// Reads optional spaces, a sign, a "$", "0x" or "x" prefix and then digits up to the very end, so
// "12 " fails on its trailing space. The value is stored only on success. The bounds also tell
// which type is meant, which matters for hexadecimal.
bool ParseInt64(const QString& text, qint64 lo, qint64 hi, qint64& value) {
  int i = 0, n = int(text.size());
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) negative = text[i++] == QLatin1Char('-');
  int base = 10;
  if (i < n && text[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  } else if (i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
    base = 16;
    ++i;
  }
  // Catches empty text as well as a sign or prefix with no digits after it, such as "-" or "$".
  if (i >= n) return false;
  quint64 v = 0;
  // A negative decimal may be one larger in magnitude than a positive one: 2147483648 is accepted
  // for Integer only after a minus sign.
  const quint64 limit = base == 16 ? ~quint64(0) : quint64(hi) + (negative ? 1 : 0);
  for (; i < n; ++i) {
    ushort c = text[i].unicode();
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    // Tests for overflow before multiplying. For Integer, "2147483648" reaches v = 214748364 with
    // digit 8, and (2147483647 - 8) / 10 is 214748363, so it is refused.
    if (v > (limit - quint64(digit)) / quint64(base)) return false;
    v = v * quint64(base) + quint64(digit);
  }
  qint64 r;
  if (base == 16) {
    // Hexadecimal fills the type's bits, as the library's Val does ($FFFFFFFF is -1 as Integer).
    if (hi == INT32_MAX) {
      if (v > 0xFFFFFFFFull) return false;
      r = qint64(qint32(quint32(v)));
    } else {
      r = qint64(v);
    }
    if (negative) r = -r;
  } else {
    // Subtracting as unsigned lets a magnitude of 2^63 become the lowest qint64, which negating a
    // signed value could not do.
    r = negative ? qint64(0 - v) : qint64(v);
  }
  if (r < lo || r > hi) return false;
  value = r;
  return true;
}

QString ToLatin1(const char* begin, const char* end) { return QString::fromLatin1(begin, int(end - begin)); }

// Being noreturn, it lets the checks in Format stand as plain statements: the code after a failed
// check is not reached.
[[noreturn]] void FormatError(const QString& format) {
  throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

}  // namespace

QString IntToStr(int value) { return IntToStr(qint64(value)); }
QString IntToStr(qint64 value) {
  // The longest result, the lowest qint64, has 20 characters. to_chars writes no terminating zero,
  // so the returned end pointer sets the length.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return ToLatin1(buf, r.ptr);
}

QString IntToHex(qint64 value, int digits) {
  char buf[24];
  // The unsigned conversion shows a negative value as its 64-bit pattern, so -1 gives sixteen F
  // digits. The digits argument is only a minimum: 255 with 4 gives "00FF", and longer results are
  // not cut.
  auto r = std::to_chars(buf, buf + sizeof buf, quint64(value), 16);
  QString s = ToLatin1(buf, r.ptr).toUpper();
  if (s.size() < digits) s.prepend(QString(digits - s.size(), QLatin1Char('0')));
  return s;
}

bool TryStrToInt(const QString& text, int& value) {
  qint64 v;
  if (!ParseInt64(text, INT32_MIN, INT32_MAX, v)) return false;
  value = int(v);
  return true;
}
int StrToInt(const QString& text) {
  int v;
  if (!TryStrToInt(text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}
int StrToIntDef(const QString& text, int defaultValue) {
  int v;
  return TryStrToInt(text, v) ? v : defaultValue;
}
bool TryStrToInt64(const QString& text, qint64& value) { return ParseInt64(text, INT64_MIN, INT64_MAX, value); }
qint64 StrToInt64(const QString& text) {
  qint64 v;
  if (!TryStrToInt64(text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}
qint64 StrToInt64Def(const QString& text, qint64 defaultValue) {
  qint64 v;
  return TryStrToInt64(text, v) ? v : defaultValue;
}

QString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}
bool TryStrToBool(const QString& text, bool& value) {
  QString t = Trim(text);
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  // Other text counts as a number, and any nonzero one is true, so both the "-1" and the "0" of
  // BoolToStr read back correctly.
  double d;
  if (TryStrToFloat(t, d)) {
    value = d != 0;
    return true;
  }
  return false;
}
bool StrToBool(const QString& text) {
  bool v;
  if (!TryStrToBool(text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
  return v;
}
bool StrToBoolDef(const QString& text, bool defaultValue) {
  bool v;
  return TryStrToBool(text, v) ? v : defaultValue;
}

QString Trim(const QString& text) {
  int b = 0, e = int(text.size());
  while (b < e && text[b].unicode() <= ' ') ++b;
  while (e > b && text[e - 1].unicode() <= ' ') --e;
  // Text with nothing to trim is returned as it is, without building a new string.
  return b == 0 && e == text.size() ? text : text.mid(b, e - b);
}
QString TrimLeft(const QString& text) {
  int b = 0;
  while (b < text.size() && text[b].unicode() <= ' ') ++b;
  return text.mid(b);
}
QString TrimRight(const QString& text) {
  int e = int(text.size());
  while (e > 0 && text[e - 1].unicode() <= ' ') --e;
  return text.left(e);
}
// Changes only a to z, whatever the locale; "ä" stays as it is. AnsiUpperCase handles the other
// letters.
QString UpperCase(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return s;
}
QString LowerCase(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return s;
}
// Each character (a surrogate pair counts as one) maps to one character, so lengths and
// positions stay; QString::toUpper would turn "ß" into "SS".
static QString MapEachChar(const QString& text, bool upper) {
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    QChar c = out[i];
    if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
      char32_t m = QChar::surrogateToUcs4(c, out[i + 1]);
      m = upper ? QChar::toUpper(m) : QChar::toLower(m);
      // The mapped character is stored only if it still needs two units; otherwise the original
      // pair stays, which keeps the length.
      if (QChar::requiresSurrogates(m)) {
        out[i] = QChar(QChar::highSurrogate(m));
        out[i + 1] = QChar(QChar::lowSurrogate(m));
      }
      ++i;
    } else {
      out[i] = upper ? c.toUpper() : c.toLower();
    }
  }
  return out;
}
QString AnsiUpperCase(const QString& text) { return MapEachChar(text, true); }
QString AnsiLowerCase(const QString& text) { return MapEachChar(text, false); }
int CompareStr(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive); }
// Folding to upper case decides where the characters between "Z" and "a" sort: "_" (95) comes
// after "B" (66), so "ab" sorts before "a_".
int CompareText(const QString& a, const QString& b) { return QString::compare(UpperCase(a), UpperCase(b)); }
bool SameText(const QString& a, const QString& b) { return CompareText(a, b) == 0; }
int AnsiCompareStr(const QString& a, const QString& b) { return QString::localeAwareCompare(a, b); }
int AnsiCompareText(const QString& a, const QString& b) {
  return QString::localeAwareCompare(a.toLower(), b.toLower());
}
bool AnsiSameText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }
QString QuotedStr(const QString& text) { return AnsiQuotedStr(text, QLatin1Char('\'')); }
QString AnsiQuotedStr(const QString& text, QChar quote) {
  QString s = text;
  // Embedded quotes are doubled before the outer ones are added, so it's becomes 'it''s'.
  s.replace(quote, QString(2, quote));
  return quote + s + quote;
}
QString AnsiDequotedStr(const QString& text, QChar quote) {
  // Text without the quote at both ends, or shorter than two characters, comes back unchanged; no
  // error is raised.
  if (text.size() < 2 || text[0] != quote || text[text.size() - 1] != quote) return text;
  QString inner = text.mid(1, text.size() - 2);
  inner.replace(QString(2, quote), QString(quote));
  return inner;
}

QString Format(const QString& format, const QList<TVariant>& args) { return Format(format, args, FormatSettings); }

QString Format(const QString& format, const QList<TVariant>& args, const TFormatSettings& fs) {
  QString out;
  out.reserve(format.size() + 16);
  int argIndex = 0;
  const int n = int(format.size());
  for (int i = 0; i < n; ++i) {
    QChar c = format[i];
    if (c != QLatin1Char('%')) {
      out += c;
      continue;
    }
    if (++i >= n) FormatError(format);
    if (format[i] == QLatin1Char('%')) {
      out += QLatin1Char('%');
      continue;
    }
    // %[index:][-][width][.prec]type
    auto readNumber = [&](int& value) -> bool {
      if (i < n && format[i] == QLatin1Char('*')) {
        if (argIndex >= args.size() || !args[argIndex].IsOrdinal()) FormatError(format);
        value = args[argIndex++].ToInteger();
        ++i;
        return true;
      }
      int start = i;
      value = 0;
      while (i < n && format[i].isDigit() && i - start < 6) value = value * 10 + format[i++].digitValue();
      return i > start;
    };
    int number;
    bool left = false;
    int width = -1, prec = -1;
    {
      // Looks ahead with its own position, because digits are an index only when ":" follows;
      // otherwise they are read again as the width. An index also moves the running position:
      // "%1:s %s" takes arguments 1 and 2.
      int j = i, index = 0;
      while (j < n && format[j].isDigit() && j - i < 6) index = index * 10 + format[j++].digitValue();
      if (j > i && j < n && format[j] == QLatin1Char(':')) {
        argIndex = index;
        i = j + 1;
      }
    }
    if (i < n && format[i] == QLatin1Char('-')) {
      left = true;
      ++i;
    }
    if (readNumber(number)) width = number;
    if (i < n && format[i] == QLatin1Char('.')) {
      ++i;
      // A point without digits means precision 0, while no point at all leaves -1, which selects
      // the default of each type.
      prec = readNumber(number) ? number : 0;
    }
    if (i >= n) FormatError(format);
    QChar type = format[i].toLower();
    if (argIndex >= args.size()) FormatError(format);
    const TVariant& arg = args[argIndex++];
    QString piece;
    switch (type.unicode()) {
      case 'd':
      case 'u':
      case 'x': {
        if (!arg.IsOrdinal() || arg.VarType() == varBoolean) FormatError(format);
        qint64 v = arg.ToInt64();
        if (type == QLatin1Char('x')) {
          // Arguments narrower than Int64 are cut to 32 bits, so -1 as an Integer gives eight F
          // digits and not sixteen.
          piece = IntToHex(arg.VarType() == varInt64 ? v : qint64(quint32(v)), 0);
        } else {
          if (type == QLatin1Char('u') && v < 0) v = qint64(quint32(v));
          piece = IntToStr(v < 0 ? -v : v);
        }
        // The zeros are added while piece holds digits only, and the minus sign comes after them:
        // "%.4d" with -42 gives "-0042".
        if (prec > piece.size()) piece.prepend(QString(prec - piece.size(), QLatin1Char('0')));
        if (v < 0 && type == QLatin1Char('d')) piece.prepend(QLatin1Char('-'));
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (!arg.IsNumeric()) FormatError(format);
        double v = arg.ToDouble();
        switch (type.unicode()) {
          case 'e': piece = FloatToStrF(v, ffExponent, prec < 0 ? 15 : prec, 3, fs); break;
          case 'f': piece = FloatToStrFixed(v, ffFixed, prec < 0 ? 2 : prec, fs); break;
          case 'g': piece = FloatToStrF(v, ffGeneral, prec < 0 ? 15 : prec, 0, fs); break;
          case 'n': piece = FloatToStrFixed(v, ffNumber, prec < 0 ? 2 : prec, fs); break;
          default:
            // A Currency argument is formatted from its own type, without going through the double
            // read above.
            if (arg.VarType() == varCurrency)
              piece = CurrToStrF(arg.ToCurrency(), ffCurrency, prec < 0 ? fs.CurrencyDecimals : prec, fs);
            else piece = FloatToStrFixed(v, ffCurrency, prec < 0 ? fs.CurrencyDecimals : prec, fs);
            break;
        }
        break;
      }
      case 'p':
        if (arg.VarType() != varObject && !arg.IsOrdinal()) FormatError(format);
        piece = IntToHex(qint64(reinterpret_cast<quintptr>(arg.ToPointer())), int(sizeof(void*) * 2));
        break;
      case 's':
        // Numbers are not converted for "%s"; an argument that is not a string raises
        // EConvertError. The precision is a maximum length here, so "%.2s" with "abc" gives "ab".
        if (!arg.IsString()) FormatError(format);
        piece = arg.RawString();
        if (prec >= 0 && piece.size() > prec) piece.truncate(prec);
        break;
      default: FormatError(format);
    }
    // The width is a minimum: a longer piece is kept whole. Padding is done with spaces, on the
    // left unless "-" was given.
    if (width > piece.size()) {
      QString pad(width - piece.size(), QLatin1Char(' '));
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

// Each character of delimiters separates on its own, and empty parts are kept: "a,;b" split at
// ",;" gives "a", "" and "b".
QStringList SplitString(const QString& text, const QString& delimiters) {
  QStringList out;
  if (text.isEmpty()) return out;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (delimiters.contains(text[i])) {
      out.append(text.mid(start, i - start));
      start = i + 1;
    }
  // The rest is added even when empty, so "a," gives "a" and ""; only empty text gives no parts at
  // all.
  out.append(text.mid(start));
  return out;
}
