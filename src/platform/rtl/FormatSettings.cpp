// Filling TFormatSettings from a QLocale: Qt's date patterns are rewritten into the library's
// tokens ("mm" minutes become "nn", "AP" becomes "AMPM") and the currency layout is read off a
// formatted sample, so the settings look as the library's would on the same locale.
#include "platform/rtl/FormatSettings.h"

namespace {

// Qt pattern to the library's. Letters the library does not know (time zones) are dropped with the
// blank before them.
QString ConvertPattern(const QString& qt) {
  QString out;
  for (int i = 0; i < qt.size();) {
    QChar c = qt[i];
    int run = 1;
    while (i + run < qt.size() && qt[i + run] == c) ++run;
    if (c == QLatin1Char('\'')) {
      int end = qt.indexOf(QLatin1Char('\''), i + 1);
      if (end < 0) end = qt.size();
      QString text = qt.mid(i + 1, end - i - 1);
      out += text.isEmpty() ? QStringLiteral("'") : QLatin1Char('"') + text + QLatin1Char('"');
      i = end + 1;
      continue;
    }
    switch (c.unicode()) {
      case 'd': out += QString(qMin(run, 4), QLatin1Char('d')); break;
      case 'M':
      case 'L': out += QString(qMin(run, 4), QLatin1Char('M')); break;
      case 'y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
      case 'h':
      case 'H': out += QString(qMin(run, 2), QLatin1Char('h')); break;
      case 'm': out += QString(qMin(run, 2), QLatin1Char('n')); break;
      case 's': out += QString(qMin(run, 2), QLatin1Char('s')); break;
      case 'z': out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
      case 'a':
      case 'A': out += QStringLiteral("AMPM"); break;
      case 'p':
      case 'P': break;  // the second half of "AP"
      case 't':
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
        break;
      default: out += QString(run, c); break;
    }
    i += run;
  }
  return out.trimmed();
}

QChar FirstSeparator(const QString& pattern, QChar fallback) {
  for (QChar c : pattern)
    if (!c.isLetter() && c != QLatin1Char('\'') && c != QLatin1Char('"') && !c.isSpace()) return c;
  return fallback;
}

QString Capitalized(QString s) {
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

// The library's 16 negative currency layouts, written with "$" for the symbol and "1" for digits.
const char* const NegativeLayouts[16] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                         "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

QString CurrencyShape(const QString& sample, const QString& symbol) {
  QString s = sample;
  s.replace(symbol, QStringLiteral("$"));
  // The digits with their separators become one "1"; any blank between them and the symbol is " ".
  int first = -1, last = -1;
  for (int i = 0; i < s.size(); ++i)
    if (s[i].isDigit()) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) return QString();
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (i == first) {
      out += QLatin1Char('1');
      i = last;
      continue;
    }
    if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F)) {
      out += QLatin1Char(' ');
      continue;
    }
    if (c == QChar(0x2212)) c = QLatin1Char('-');
    out += c;
  }
  return out;
}

void FillDefaultNames(TFormatSettings& fs) {
  static const char* const shortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const longMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  static const char* const shortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const longDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int i = 0; i < 12; ++i) {
    fs.ShortMonthNames[i] = QLatin1String(shortMonths[i]);
    fs.LongMonthNames[i] = QLatin1String(longMonths[i]);
  }
  for (int i = 0; i < 7; ++i) {
    fs.ShortDayNames[i] = QLatin1String(shortDays[i]);
    fs.LongDayNames[i] = QLatin1String(longDays[i]);
  }
}

}  // namespace

TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings fs;  // the member defaults are the invariant values
  FillDefaultNames(fs);
  return fs;
}

TFormatSettings TFormatSettings::Create() { return Create(QLocale::system()); }

TFormatSettings TFormatSettings::Create(const QLocale& locale) {
  if (locale.language() == QLocale::C) {
    // The C locale carries no conventions of its own: take the United States' ones, as a
    // system without a chosen locale would.
    TFormatSettings fs = Invariant();
    fs.ShortDateFormat = QStringLiteral("M/d/yyyy");
    fs.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    fs.ShortTimeFormat = QStringLiteral("h:nn AMPM");
    fs.LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
    return fs;
  }
  TFormatSettings fs;
  fs.DecimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
  fs.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
  if (fs.ThousandSeparator == QChar(0x202F)) fs.ThousandSeparator = QChar(0x00A0);
  fs.ListSeparator = fs.DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');

  fs.ShortDateFormat = ConvertPattern(locale.dateFormat(QLocale::ShortFormat));
  // The short date keeps four-digit years, so a date written and read back keeps its century.
  if (!fs.ShortDateFormat.contains(QStringLiteral("yyyy")))
    fs.ShortDateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  fs.LongDateFormat = ConvertPattern(locale.dateFormat(QLocale::LongFormat));
  fs.ShortTimeFormat = ConvertPattern(locale.timeFormat(QLocale::ShortFormat));
  fs.LongTimeFormat = ConvertPattern(locale.timeFormat(QLocale::LongFormat));
  fs.DateSeparator = FirstSeparator(fs.ShortDateFormat, QLatin1Char('/'));
  fs.TimeSeparator = FirstSeparator(fs.LongTimeFormat, QLatin1Char(':'));
  fs.TimeAMString = locale.amText();
  fs.TimePMString = locale.pmText();

  for (int i = 0; i < 12; ++i) {
    fs.LongMonthNames[i] = Capitalized(locale.standaloneMonthName(i + 1, QLocale::LongFormat));
    QString s = locale.standaloneMonthName(i + 1, QLocale::ShortFormat);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    fs.ShortMonthNames[i] = s;
  }
  for (int i = 0; i < 7; ++i) {
    int qtDay = i == 0 ? 7 : i;  // Qt counts from Monday, the library from Sunday
    fs.LongDayNames[i] = locale.standaloneDayName(qtDay, QLocale::LongFormat);
    QString s = locale.standaloneDayName(qtDay, QLocale::ShortFormat);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    fs.ShortDayNames[i] = s;
  }

  fs.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
  if (!fs.CurrencyString.isEmpty()) {
    QString pos = CurrencyShape(locale.toCurrencyString(1.0), fs.CurrencyString);
    static const char* const positive[4] = {"$1", "1$", "$ 1", "1 $"};
    for (int i = 0; i < 4; ++i)
      if (pos == QLatin1String(positive[i])) fs.CurrencyFormat = quint8(i);
    QString neg = CurrencyShape(locale.toCurrencyString(-1.0), fs.CurrencyString);
    fs.NegCurrFormat = fs.CurrencyFormat == 0 ? 1 : fs.CurrencyFormat == 1 ? 5 : fs.CurrencyFormat == 2 ? 9 : 8;
    for (int i = 0; i < 16; ++i)
      if (neg == QLatin1String(NegativeLayouts[i])) fs.NegCurrFormat = quint8(i);
  }
  fs.CurrencyDecimals = 2;
  return fs;
}

TFormatSettings FormatSettings = TFormatSettings::Create();

void ReloadFormatSettings() { FormatSettings = TFormatSettings::Create(); }
