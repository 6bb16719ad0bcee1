// Floats and Currency to text and back: the general, fixed, number, exponent and currency forms,
// and FormatFloat's pattern language. Both Double and Currency go through TDecimalDigits, so a
// Currency is shown from its exact digits and never through a binary fraction.
#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextBuffer.h"

#include <charconv>
#include <cmath>

namespace {

// Converts numbers to text and back around one decimal model: TDecimalDigits holds the digits and
// an Exponent that says how many of them stand before the point, so 1234.5 is 12345 with Exponent
// 4. The output forms round their own copy first and decide on sign and layout afterwards, because
// rounding can carry into a new digit or leave zero. Patterns are split into sections, the chosen
// section is analysed, and Render then walks it a second time to place the digits. Input is first
// normalised to plain ASCII, then read by from_chars for doubles or by integer arithmetic for
// Currency.
constexpr int DoublePrecision = 15;
// The class library reads a double through its 18-digit Extended, so rounding sees the value's
// own digits: 129809.495 is stored below the half and shows "129809.49".
constexpr int PatternPrecision = 18;

void AppendSpecial(TTextBuffer& out, const TDecimalDigits& d) {
  if (d.Nan) out.Append(QStringLiteral("NAN"));
  else out.Append(d.Negative ? QStringLiteral("-INF") : QStringLiteral("INF"));
}

// Integer digits of d (at least minDigits, padded with zeros), optionally grouped.
void AppendInteger(TTextBuffer& out, const TDecimalDigits& d, int minDigits, QChar thousands) {
  // A value below one has an Exponent of zero or less and so no integer digits; minDigits 1 then
  // supplies the 0 of 0.5.
  int n = qMax(d.Exponent, 0);
  int lead = qMax(minDigits - n, 0);
  int total = n + lead;
  for (int i = 0; i < total; ++i) {
    int k = i - lead;  // index into the integer digits
    out.Append(char(k >= 0 && k < d.Count ? d.Digits[k] : '0'));
    // rest counts the digits still to come. A separator follows wherever that is a non-zero
    // multiple of three, so 1234567 breaks after the 1 and after the 4.
    int rest = total - 1 - i;
    if (!thousands.isNull() && rest > 0 && rest % 3 == 0) out.Append(thousands);
  }
}

// Digits after the point: exactly `count`, zeros where d has none.
void AppendFraction(TTextBuffer& out, const TDecimalDigits& d, int count) {
  for (int j = 0; j < count; ++j) {
    // A negative Exponent stands for zeros right after the point: 0.05 is the digit 5 with
    // Exponent -1, so j = 0 gives k = -1 and a 0, and j = 1 gives the 5.
    int k = d.Exponent + j;
    out.Append(char(k >= 0 && k < d.Count ? d.Digits[k] : '0'));
  }
}

void AppendExponent(TTextBuffer& out, int exponent, int minDigits, bool alwaysSign) {
  if (exponent < 0) out.Append(char('-'));
  else if (alwaysSign) out.Append(char('+'));
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
  int len = int(res.ptr - buf);
  // Pads on the left only, never cuts: 5 with minDigits 2 becomes 05, while 123 stays 123.
  for (int i = len; i < minDigits; ++i) out.Append(char('0'));
  out.AppendLatin1(buf, len);
}

QString GeneralForm(TDecimalDigits d, int precision, int expDigits, const TFormatSettings& fs) {
  TTextBuffer out;
  if (d.Nan || d.Infinite) {
    AppendSpecial(out, d);
    return out.ToString();
  }
  d.RoundToDigits(precision);
  // Tested after rounding and before the sign is written, so a negative zero shows as plain 0.
  if (d.IsZero()) return QStringLiteral("0");
  if (d.Negative) out.Append(char('-'));
  // With precision 15, 1e14 has Exponent 15 and is written out, while 1e15 has Exponent 16 and
  // becomes 1E15. At the small end 0.00001 has Exponent -4 and is written out, and 0.000001
  // becomes 1E-6.
  if (d.Exponent > precision || d.Exponent < -4) {
    out.Append(char(d.Digits[0]));
    if (d.Count > 1) {
      out.Append(fs.DecimalSeparator);
      out.AppendLatin1(d.Digits + 1, d.Count - 1);
    }
    out.Append(char('E'));
    // Exponent places the point before the first digit; the scientific form has it one digit
    // further on, hence the -1.
    AppendExponent(out, d.Exponent - 1, expDigits, false);
    return out.ToString();
  }
  AppendInteger(out, d, 1, QChar());
  int frac = d.Count - d.Exponent;
  if (frac > 0) {
    out.Append(fs.DecimalSeparator);
    AppendFraction(out, d, frac);
  }
  return out.ToString();
}

QString ExponentForm(TDecimalDigits d, int precision, int expDigits, const TFormatSettings& fs) {
  TTextBuffer out;
  if (d.Nan || d.Infinite) {
    AppendSpecial(out, d);
    return out.ToString();
  }
  d.RoundToDigits(precision);
  if (d.Negative && !d.IsZero()) out.Append(char('-'));
  out.Append(char(d.Count > 0 ? d.Digits[0] : '0'));
  if (precision > 1) {
    out.Append(fs.DecimalSeparator);
    // Missing digits are filled with zeros up to precision: with precision 3 and expDigits 2,
    // 1234.5 gives 1.23E+03 and 2 gives 2.00E+00.
    for (int i = 1; i < precision; ++i) out.Append(char(i < d.Count ? d.Digits[i] : '0'));
  }
  out.Append(char('E'));
  AppendExponent(out, d.IsZero() ? 0 : d.Exponent - 1, expDigits, true);
  return out.ToString();
}

QString CurrencyLayout(const QString& number, bool negative, const TFormatSettings& fs) {
  const QString& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + QLatin1Char(' ') + number;
      case 3: return number + QLatin1Char(' ') + c;
      default: return c + number;
    }
  }
  const QString& n = number;
  switch (fs.NegCurrFormat) {
    case 1: return QLatin1Char('-') + c + n;
    case 2: return c + QLatin1Char('-') + n;
    case 3: return c + n + QLatin1Char('-');
    case 4: return QLatin1Char('(') + n + c + QLatin1Char(')');
    case 5: return QLatin1Char('-') + n + c;
    case 6: return n + QLatin1Char('-') + c;
    case 7: return n + c + QLatin1Char('-');
    case 8: return QLatin1Char('-') + n + QLatin1Char(' ') + c;
    case 9: return QLatin1Char('-') + c + QLatin1Char(' ') + n;
    case 10: return n + QLatin1Char(' ') + c + QLatin1Char('-');
    case 11: return c + QLatin1Char(' ') + n + QLatin1Char('-');
    case 12: return c + QStringLiteral(" -") + n;
    case 13: return n + QStringLiteral("- ") + c;
    case 14: return QStringLiteral("(") + c + QLatin1Char(' ') + n + QLatin1Char(')');
    case 15: return QLatin1Char('(') + n + QLatin1Char(' ') + c + QLatin1Char(')');
    default: return QLatin1Char('(') + c + n + QLatin1Char(')');
  }
}

// ffFixed, ffNumber and ffCurrency: `digits` decimals after rounding to `precision` digits.
QString FixedForm(TDecimalDigits d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  TTextBuffer out;
  if (d.Nan || d.Infinite) {
    AppendSpecial(out, d);
    return out.ToString();
  }
  digits = qBound(0, digits, 18);
  d.RoundToDigits(precision);
  // With more integer digits than precision, the fixed form would have to fill in zeros that look
  // like real digits, so the general form takes over. Currency keeps its layout and accepts those
  // zeros.
  if (d.Exponent > precision && format != ffCurrency) return GeneralForm(d, precision, 0, fs);
  d.RoundToDecimals(digits);
  TTextBuffer number;
  // Decided after both roundings, so -0.001 with two decimals shows 0.00 and not -0.00.
  bool negative = d.Negative && !d.IsZero();
  if (negative && format != ffCurrency) number.Append('-');
  AppendInteger(number, d, 1, format == ffFixed ? QChar() : fs.ThousandSeparator);
  if (digits > 0) {
    number.Append(fs.DecimalSeparator);
    AppendFraction(number, d, digits);
  }
  if (format == ffCurrency) return CurrencyLayout(number.ToString(), negative, fs);
  return number.ToString();
}

QString FloatForm(const TDecimalDigits& d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  switch (format) {
    // In the general and exponent forms digits is the least length of the exponent, held to 0..4;
    // in the others it is the number of decimals.
    case ffGeneral: return GeneralForm(d, precision, qBound(0, digits, 4), fs);
    case ffExponent: return ExponentForm(d, precision, qBound(0, digits, 4), fs);
    default: return FixedForm(d, format, precision, digits, fs);
  }
}

// ---- FormatFloat patterns ----

struct TSection {
  int Begin = 0, End = 0;  // within the whole format
};

struct TSections {
  TSection Items[3];
  int Count = 0;
};

TSections SplitSections(const QString& f) {
  TSections sections;
  int start = 0;
  QChar quote;
  // Stopping after two separators leaves room for the last section, so Items never takes more than
  // its three entries. A semicolon inside quotes is text, and only the mark that opened a quote
  // closes it.
  for (int i = 0; i < f.size() && sections.Count < 2; ++i) {
    QChar c = f[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char(';')) {
      sections.Items[sections.Count++] = {start, i};
      start = i + 1;
    }
  }
  sections.Items[sections.Count++] = {start, int(f.size())};  // the last runs to the end
  return sections;
}

struct TPattern {
  int IntPlaces = 0;   // '0' and '#' before the point
  int MinInt = 0;      // digits the integer part always shows
  int FracPlaces = 0;  // '0' and '#' after the point
  int MinFrac = 0;     // digits the fraction always shows
  bool Thousands = false;
  bool Scientific = false;
  bool ExpAlwaysSign = false;
  int ExpDigits = 0;
};

TPattern Analyse(const QString& f, const TSection& s) {
  TPattern p;
  bool afterPoint = false;
  int firstIntZero = -1;
  for (int i = s.Begin; i < s.End; ++i) {
    QChar c = f[i];
    switch (c.unicode()) {
      case '"':
      case '\'': {
        int end = f.indexOf(c, i + 1);
        // An unclosed quote takes the rest of the section. Render follows the same rule; if the
        // two differed, the places counted here would not match the ones it fills.
        i = end < 0 || end >= s.End ? s.End : end;
        break;
      }
      case '0':
      case '#':
        if (afterPoint) {
          ++p.FracPlaces;
          // The last 0 sets the minimum, whatever stands before it: 0.0# always shows one decimal,
          // 0.0#0 always three.
          if (c == QLatin1Char('0')) p.MinFrac = p.FracPlaces;
        } else {
          if (c == QLatin1Char('0') && firstIntZero < 0) firstIntZero = p.IntPlaces;
          ++p.IntPlaces;
        }
        break;
      case '.': afterPoint = true; break;
      case ',': p.Thousands = true; break;
      case 'E':
      case 'e':
        // An E with no sign behind it is an ordinary letter, here and in Render.
        if (i + 1 < s.End && (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-'))) {
          p.Scientific = true;
          p.ExpAlwaysSign = f[i + 1] == QLatin1Char('+');
          i += 2;
          while (i < s.End && f[i] == QLatin1Char('0') && p.ExpDigits < 4) {
            ++p.ExpDigits;
            ++i;
          }
          // Placeholders after the exponent are literal text: stop counting.
          i = s.End;
        }
        break;
      default: break;
    }
  }
  // From the first 0 onwards each integer place must be filled: #,##0 has four places with its
  // first 0 at index 3, so MinInt is 1, while 0## gives 3.
  p.MinInt = firstIntZero < 0 ? 0 : p.IntPlaces - firstIntZero;
  return p;
}

// Writes the section with the digits already rounded for it.
QString Render(const QString& f, const TSection& s, const TPattern& p, const TDecimalDigits& d, int exponent,
               bool minus, const TFormatSettings& fs) {
  // The integer digits to distribute over the integer placeholders, and the fraction's digits.
  TTextBuffer intDigits;
  int shownInt = p.Scientific ? qMax(p.IntPlaces, 1) : 0;
  if (p.Scientific) {
    int strip = 0;  // leading zeros that no '0' placeholder asks for
    // A value of zero has only padding to show here: with #0.0E+00 two places are on offer, one 0
    // is stripped, and the one that the 0 placeholder asks for stays.
    bool stripping = p.MinInt < shownInt;
    for (int i = 0; i < shownInt; ++i) {
      char ch = i < d.Count ? d.Digits[i] : '0';
      if (stripping && ch == '0' && strip < shownInt - p.MinInt) {
        ++strip;
        continue;
      }
      stripping = false;
      intDigits.Append(ch);
    }
  } else if (d.Exponent > 0 || p.MinInt > 0) {
    // Skipped for a value below one when no 0 placeholder asks for a digit, so 0.5 with #.## shows
    // .5. Grouping is left to emitIntDigit.
    AppendInteger(intDigits, d, p.MinInt, QChar());
  }
  char fracDigits[40];
  int fracLen = 0;
  {
    // In scientific form the point stands after shownInt digits whatever the size of the value;
    // otherwise Exponent marks the place.
    int start = p.Scientific ? shownInt : d.Exponent;
    for (int j = 0; j < p.FracPlaces && j < 40; ++j) {
      int k = start + j;
      char ch = k >= 0 && k < d.Count ? d.Digits[k] : '0';
      fracDigits[j] = ch;
      // The fraction ends at its last non-zero digit, but not before MinFrac: 1.5 with 0.0##
      // leaves fracLen at 1, and with 0.00 at 2.
      if (ch != '0' || j < p.MinFrac) fracLen = j + 1;
    }
  }

  TTextBuffer out;
  if (minus) out.Append(char('-'));
  int intLen = int(intDigits.Size());
  int placeIndex = 0;  // integer placeholders seen
  int fracIndex = 0;
  bool afterPoint = false;
  auto emitIntDigit = [&](int k) {
    out.Append(QChar(intDigits.At(k)));
    int rest = intLen - 1 - k;
    if (p.Thousands && rest > 0 && rest % 3 == 0) out.Append(fs.ThousandSeparator);
  };
  for (int i = s.Begin; i < s.End; ++i) {
    QChar c = f[i];
    switch (c.unicode()) {
      case '"':
      case '\'': {
        int end = f.indexOf(c, i + 1);
        if (end < 0 || end >= s.End) end = s.End;
        out.Append(QStringView(f).mid(i + 1, end - i - 1));
        i = end;
        break;
      }
      case '0':
      case '#':
        if (afterPoint) {
          if (fracIndex < fracLen) out.Append(fracDigits[fracIndex]);
          ++fracIndex;
        } else {
          // Placeholder n of IntPlaces takes the digit that lines up from the right; the first
          // one also takes every digit that has no placeholder of its own.
          int offset = intLen - p.IntPlaces;
          if (placeIndex == 0)
            for (int k = 0; k < offset; ++k) emitIntDigit(k);
          // 12345 in #,##0 has five digits for four places, so offset is 1: the first placeholder
          // has just written the 1 and now writes the 2 with its separator, giving 12,345. For 5
          // the offset is -3, and the first three placeholders write nothing.
          int k = placeIndex + offset;
          if (k >= 0 && k < intLen) emitIntDigit(k);
          ++placeIndex;
        }
        break;
      case '.':
        if (!afterPoint) {
          // A pattern such as .00 has no integer place to take the digits, so the point writes
          // them all first: 12.5 shows 12.50.
          if (p.IntPlaces == 0 && placeIndex == 0)
            for (int k = 0; k < intLen; ++k) emitIntDigit(k);
          afterPoint = true;
          // With no decimals left to show the separator goes too, so 2 with 0.## is 2.
          if (fracLen > 0) out.Append(fs.DecimalSeparator);
        }
        break;
      case ',': break;
      case 'E':
      case 'e':
        if (p.Scientific && i + 1 < s.End && (f[i + 1] == QLatin1Char('+') || f[i + 1] == QLatin1Char('-'))) {
          out.Append(c);
          AppendExponent(out, exponent, p.ExpDigits, p.ExpAlwaysSign);
          i += 2;
          while (i < s.End && f[i] == QLatin1Char('0')) ++i;
          // The loop adds one itself; without this step back the character after the exponent's
          // zeros would be lost.
          --i;
          break;
        }
        out.Append(c);
        break;
      default: out.Append(c); break;
    }
  }
  return out.ToString();
}

// `precision` digits of the value take part in rounding; the general form that an empty pattern or
// a huge value falls back to shows `generalPrecision` of them.
QString FormatDigits(const QString& format, const TDecimalDigits& value, int precision, int generalPrecision,
                     const TFormatSettings& fs) {
  if (value.Nan || value.Infinite) {
    TTextBuffer out;
    AppendSpecial(out, value);
    return out.ToString();
  }
  if (format.isEmpty()) return GeneralForm(value, generalPrecision, 0, fs);
  const TSections sections = SplitSections(format);
  // An empty section counts as absent: in 0.00;;none a negative value falls back to the first
  // section and its minus sign.
  auto usable = [&](int i) { return i < sections.Count && sections.Items[i].End > sections.Items[i].Begin; };

  int index = 0;
  if (value.IsZero()) index = usable(2) ? 2 : 0;
  else if (value.Negative && usable(1)) index = 1;
  // Only the first section gets a minus of its own accord. The second must bring its own marking,
  // so -5 with 0;(0) gives (5).
  bool minus = value.Negative && index == 0;

  // A second pass is needed when rounding turns a non-zero value into zero and another section
  // must write it. Each pass starts from value again, so one section's rounding does not reach the
  // next. With 0.00;(0.00), -0.001 picks the second section, rounds to zero, and comes out of the
  // first as 0.00.
  for (int pass = 0; pass < 2; ++pass) {
    const TSection& s = sections.Items[index];
    TPattern p = Analyse(format, s);
    TDecimalDigits d = value;
    int exponent = 0;
    if (p.Scientific) {
      int digits = qBound(1, p.IntPlaces + p.FracPlaces, 18);
      d.RoundToDigits(qMin(digits, precision));
      // Leaves as many digits before the point as there are integer places, at least one: 1234.5
      // with 0.00E+00 rounds to 123 with Exponent 4, so the exponent is 4 - 1 = 3 and the text
      // 1.23E+03.
      exponent = d.IsZero() ? 0 : d.Exponent - qMax(p.IntPlaces, 1);
    } else {
      d.RoundToDigits(precision);
      // More than 18 integer digits, that is 1e18 and up, abandon the pattern. The unrounded value
      // is passed on, so the general form rounds only once.
      if (d.Exponent > 18) return GeneralForm(value, generalPrecision, 0, fs);
      d.RoundToDecimals(p.FracPlaces);
    }
    // A value that rounds to zero is written by the zero section, without a sign.
    if (d.IsZero() && !value.IsZero() && pass == 0) {
      int zeroIndex = usable(2) ? 2 : 0;
      if (zeroIndex != index || minus) {
        index = zeroIndex;
        minus = false;
        continue;
      }
    }
    return Render(format, s, p, d, exponent, minus && !d.IsZero(), fs);
  }
  return QString();
}

// Reads [sign] digits [sep digits] [E [sign] digits] with the settings' decimal separator into
// plain ASCII for from_chars; false for anything else.
bool NormaliseNumber(const QString& text, const TFormatSettings& fs, QByteArray& out) {
  QString t = Trim(text);
  if (t.isEmpty()) return false;
  out.clear();
  out.reserve(t.size());
  int i = 0;
  if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) {
    // A leading plus is dropped, because from_chars does not accept one.
    if (t[i] == QLatin1Char('-')) out += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    QChar c = t[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      out += char(c.unicode());
      digits = true;
    } else if (c == fs.DecimalSeparator && !point) {
      out += '.';
      point = true;
    } else break;
  }
  // A sign or a separator alone is not a number, while .5 and 5. both pass.
  if (!digits) return false;
  if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    out += 'e';
    ++i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) out += char(t[i++].unicode());
    bool expDigits = false;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
      out += char(t[i].unicode());
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  // Anything left over, such as a unit or a second decimal separator, makes the whole text
  // invalid.
  return i == t.size();
}

// The power of ten of the first significant digit of a normalised number text.
int DecimalMagnitude(const QByteArray& ascii) {
  const char* p = ascii.constData();
  if (*p == '-') ++p;
  int intDigits = 0, leadingFracZeros = 0;
  bool seen = false, afterPoint = false;
  for (; *p && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    if (!seen && *p == '0') {
      if (afterPoint) ++leadingFracZeros;
      continue;
    }
    seen = true;
    if (!afterPoint) ++intDigits;
  }
  int exp = 0;
  if (*p == 'e') exp = std::atoi(p + 1);
  // 0.0012 has two zeros after the point and gives -3; 1234e5 has four integer digits and gives 3
  // + 5 = 8.
  return (intDigits > 0 ? intDigits - 1 : -leadingFracZeros - 1) + exp;
}

[[noreturn]] void InvalidFloat(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

}  // namespace

QString FloatToStr(double value) { return FloatToStr(value, FormatSettings); }
QString FloatToStr(double value, const TFormatSettings& settings) {
  return GeneralForm(TDecimalDigits::FromDouble(value, DoublePrecision), DoublePrecision, 0, settings);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings) {
  // A double carries 15 significant decimal digits; asking for more shows binary noise.
  precision = qBound(1, precision, DoublePrecision);
  return FloatForm(TDecimalDigits::FromDouble(value, precision), format, precision, digits, settings);
}

QString FloatToStrFixed(double value, TFloatFormat format, int digits, const TFormatSettings& settings) {
  // The value's own digits decide the rounding, as in FormatFloat; past the 15 digits a double
  // carries, the general rule shows the number.
  TDecimalDigits d = TDecimalDigits::FromDouble(value, PatternPrecision);
  // Exponent 16 starts at 1e15. FloatToStrF cuts the 18 down to 15 digits, and its fixed form then
  // turns to the general one, so 1e15 shows as 1E15; ffCurrency keeps its layout.
  if (!d.Nan && !d.Infinite && d.Exponent > DoublePrecision) return FloatToStrF(value, format, 18, digits, settings);
  return FixedForm(d, format, PatternPrecision, digits, settings);
}

QString FormatFloat(const QString& format, double value) { return FormatFloat(format, value, FormatSettings); }
QString FormatFloat(const QString& format, double value, const TFormatSettings& settings) {
  // Rounding looks at the value's own digits, not at its 15-digit display: 2.675 is stored a
  // little below the half and shows "2.67" with two decimals.
  return FormatDigits(format, TDecimalDigits::FromDouble(value, PatternPrecision), PatternPrecision, DoublePrecision,
                      settings);
}

bool TryStrToFloat(const QString& text, double& value) { return TryStrToFloat(text, value, FormatSettings); }
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings) {
  QByteArray ascii;
  if (!NormaliseNumber(text, settings, ascii)) return false;
  double v = 0;
  auto res = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v);
  // from_chars reports overflow and underflow with the same code and leaves v unchanged, so the
  // text's magnitude has to tell them apart: 1e400 gives 400 and fails, 1e-400 gives -400 and
  // reads as 0.
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a value.
    if (DecimalMagnitude(ascii) > 0) return false;
    v = 0;
  } else if (res.ec != std::errc() || res.ptr != ascii.constData() + ascii.size()) {
    return false;
  }
  // Written only on success; after a failure the caller's variable is as it was.
  value = v;
  return true;
}

double StrToFloat(const QString& text) { return StrToFloat(text, FormatSettings); }
double StrToFloat(const QString& text, const TFormatSettings& settings) {
  double v;
  // InvalidFloat never returns, so v is not read unset below.
  if (!TryStrToFloat(text, v, settings)) InvalidFloat(text);
  return v;
}
double StrToFloatDef(const QString& text, double defaultValue) {
  return StrToFloatDef(text, defaultValue, FormatSettings);
}
double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& settings) {
  double v;
  return TryStrToFloat(text, v, settings) ? v : defaultValue;
}

QString CurrToStr(Currency value) { return CurrToStr(value, FormatSettings); }
QString CurrToStr(Currency value, const TFormatSettings& settings) {
  // A Currency is a 64-bit count of ten-thousandths and has at most 19 digits, so a precision of
  // 19 cuts nothing off.
  return GeneralForm(TDecimalDigits::FromCurrency(value), 19, 0, settings);
}
QString CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings);
}
QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& settings) {
  return FloatForm(TDecimalDigits::FromCurrency(value), format, 19, digits, settings);
}
QString FormatCurr(const QString& format, Currency value) { return FormatCurr(format, value, FormatSettings); }
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& settings) {
  return FormatDigits(format, TDecimalDigits::FromCurrency(value), 19, 19, settings);
}

bool TryStrToCurr(const QString& text, Currency& value) { return TryStrToCurr(text, value, FormatSettings); }
bool TryStrToCurr(const QString& text, Currency& value, const TFormatSettings& settings) {
  QByteArray ascii;
  if (!NormaliseNumber(text, settings, ascii)) return false;
  // Exact: the digits and the decimal exponent, scaled to ten-thousandths, halves to even.
  bool negative = false;
  const char* p = ascii.constData();
  if (*p == '-') {
    negative = true;
    ++p;
  }
  __int128 mantissa = 0;
  int exp10 = 0;
  int significant = 0;
  bool afterPoint = false;
  for (; *p && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    // Thirty significant digits keep the mantissa below 10^30, well within __int128. Leading zeros
    // do not use up the limit, though those after the point still lower exp10. Integer digits
    // beyond the limit raise exp10 instead, so the size of the number is kept.
    if (significant < 30) {
      mantissa = mantissa * 10 + (*p - '0');
      if (mantissa != 0) ++significant;
      if (afterPoint) --exp10;
    } else if (!afterPoint) {
      ++exp10;
    }
  }
  if (*p == 'e') {
    int e = 0;
    bool en = false;
    ++p;
    if (*p == '+' || *p == '-') en = *p++ == '-';
    for (; *p; ++p) {
      e = e * 10 + (*p - '0');
      // Tested inside the loop, so that a long run of exponent digits cannot overflow e.
      if (e > 100) return false;
    }
    exp10 += en ? -e : e;
  }
  // Moves the scale to ten-thousandths: 12.34 is 1234 with exp10 -2, which becomes 2 and ends as
  // 123400.
  exp10 += 4;
  if (mantissa == 0) {
    value = Currency();
    return true;
  }
  while (exp10 > 0) {
    mantissa *= 10;
    --exp10;
    // Tested after each step, so the product stays far from the limit of 128 bits however large
    // exp10 is.
    if (mantissa > __int128(INT64_MAX)) return false;
  }
  if (exp10 < 0) {
    // 10^38 is the largest power of ten that a signed __int128 holds. The mantissa is at most 30
    // digits long, so a larger divisor would leave zero in any case.
    if (-exp10 > 38) {
      mantissa = 0;  // far below a ten-thousandth
    } else {
      __int128 div = 1;
      for (int i = 0; i < -exp10; ++i) div *= 10;
      __int128 q = mantissa / div, r = mantissa % div;
      // An exact half goes to the even neighbour: 0.00005 is 5 / 10, with q = 0, and stays 0;
      // 0.00015 is 15 / 10, with q = 1, and becomes 2, that is 0.0002.
      if (2 * r > div || (2 * r == div && (q & 1))) ++q;
      mantissa = q;
    }
  }
  if (mantissa > __int128(INT64_MAX)) return false;
  // The sign is applied last, so halves round alike on both sides of zero.
  value = Currency::FromScaled(negative ? -qint64(mantissa) : qint64(mantissa));
  return true;
}

Currency StrToCurr(const QString& text) { return StrToCurr(text, FormatSettings); }
Currency StrToCurr(const QString& text, const TFormatSettings& settings) {
  Currency c;
  if (!TryStrToCurr(text, c, settings)) InvalidFloat(text);
  return c;
}
Currency StrToCurrDef(const QString& text, Currency defaultValue) {
  Currency c;
  return TryStrToCurr(text, c) ? c : defaultValue;
}
