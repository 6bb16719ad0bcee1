// Dates and times to text by the library's FormatDateTime tokens, and text back to dates and times
// in the order of day, month and year that the short date format gives.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextBuffer.h"

#include <cmath>

namespace {

// Turns date and time values into text and back. For output a value is split once into these
// parts, and AppendFormatted walks the pattern, calling itself for tokens that stand for a whole
// pattern of the settings. For input, small scanners move a shared position through the text;
// ScanDate and ScanTime put it back when they fail, so the caller can try another reading. The
// public functions are thin layers over these two halves, and those without a settings argument
// use the global FormatSettings. DayOfWeek counts from 1, as the name arrays are read at DayOfWeek
// - 1.
struct TParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, DayOfWeek;
};

// Digits are collected from the last to the first and then written in reverse. Zeros fill up to
// width, and the minus sign is not counted in it: 7 at width 3 gives 007, -5 at width 2 gives -05.
void AppendNumber(TTextBuffer& out, int value, int width) {
  char digits[12], text[16];
  int n = 0, len = 0;
  // Negating as unsigned keeps the lowest int defined, where plain negation would overflow.
  unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  if (value < 0) text[len++] = '-';
  for (int i = n; i < width && len < 8; ++i) text[len++] = '0';
  while (n) text[len++] = digits[--n];
  out.AppendLatin1(text, len);
}

// Only the pattern is lowered, so what must be given in lower case.
bool StartsWithNoCase(const QString& f, int i, const char* what) {
  for (int k = 0; what[k]; ++k)
    if (i + k >= f.size() || f[i + k].toLower() != QLatin1Char(what[k])) return false;
  return true;
}

// After an hour token: the 12-hour clock applies when an am/pm token follows before the next hour.
bool Uses12Hour(const QString& f, int from) {
  // A null quote means the scan is outside quoted text; inside it, letters are not tokens.
  QChar quote;
  for (int i = from; i < f.size(); ++i) {
    QChar c = f[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
      continue;
    }
    // A further hour token ends the search, so a marker belongs to the nearest hour before it.
    if (c == QLatin1Char('h') || c == QLatin1Char('H')) return false;
    if (c == QLatin1Char('a') || c == QLatin1Char('A'))
      return StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") || StartsWithNoCase(f, i, "ampm");
  }
  return false;
}

// Appends value's parts as the pattern f directs. Letters are tokens in either case, quoted text
// is copied without its quotes, and anything unrecognized is copied as it stands. depth counts the
// nesting of patterns taken from the settings.
void AppendFormatted(TTextBuffer& out, const QString& f, const TParts& t, TDateTime value, const TFormatSettings& fs,
                     int depth) {
  if (depth > 2) return;  // a pattern that names itself ("c" inside ShortDateFormat)
  QChar last;
  // Changes ASCII letters only, so letters of other alphabets stay outside the token range and are
  // copied literally.
  auto upper = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c; };
  for (int i = 0; i < f.size();) {
    QChar c = f[i];
    QChar token = upper(c);
    int run = 1;
    if (token >= QLatin1Char('A') && token <= QLatin1Char('Z')) {
      while (i + run < f.size() && upper(f[i + run]) == token) ++run;
      // An M whose preceding token was H means minutes: in hh:mm the second part is minutes, in
      // dd.mm the month. Only letters update last, so the colon between does not break the link.
      if (token == QLatin1Char('M') && last == QLatin1Char('H')) token = QLatin1Char('N');
      last = token;
    }
    switch (token.unicode()) {
      case '"':
      case '\'': {
        int end = f.indexOf(c, i + 1);
        // An unclosed quote runs to the end of the pattern.
        if (end < 0) end = int(f.size());
        out.Append(QStringView(f).mid(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      case '/': out.Append(fs.DateSeparator); break;
      case ':': out.Append(fs.TimeSeparator); break;
      case 'C':
        AppendFormatted(out, fs.ShortDateFormat, t, value, fs, depth + 1);
        // At midnight exactly the pattern c therefore gives the date alone.
        if (t.Hour || t.Min || t.Sec) {  // milliseconds alone do not show a time
          out.Append(char(' '));
          AppendFormatted(out, fs.LongTimeFormat, t, value, fs, depth + 1);
        }
        break;
      case 'D':
        switch (run) {
          case 1: AppendNumber(out, t.Day, 1); break;
          case 2: AppendNumber(out, t.Day, 2); break;
          case 3: out.Append(fs.ShortDayNames[t.DayOfWeek - 1]); break;
          case 4: out.Append(fs.LongDayNames[t.DayOfWeek - 1]); break;
          case 5: AppendFormatted(out, fs.ShortDateFormat, t, value, fs, depth + 1); break;
          default: AppendFormatted(out, fs.LongDateFormat, t, value, fs, depth + 1); break;
        }
        break;
      case 'M':
        switch (run) {
          case 1: AppendNumber(out, t.Month, 1); break;
          case 2: AppendNumber(out, t.Month, 2); break;
          case 3: out.Append(fs.ShortMonthNames[t.Month - 1]); break;
          default: out.Append(fs.LongMonthNames[t.Month - 1]); break;
        }
        break;
      case 'Y':
        // One or two letters give the year within the century, 2025 as 25; three or more give at
        // least four digits.
        if (run <= 2) AppendNumber(out, t.Year % 100, 2);
        else AppendNumber(out, t.Year, 4);
        break;
      case 'H': {
        int h = t.Hour;
        // On the 12-hour clock 0 becomes 12, 12 stays 12 and 13 becomes 1.
        if (Uses12Hour(f, i + run)) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, run >= 2 ? 2 : 1);
        break;
      }
      case 'N': AppendNumber(out, t.Min, run >= 2 ? 2 : 1); break;
      case 'S': AppendNumber(out, t.Sec, run >= 2 ? 2 : 1); break;
      // The value is in thousandths, not a decimal fraction: 5 ms gives 5 for z and 005 for zzz.
      case 'Z': AppendNumber(out, t.MSec, run >= 3 ? 3 : 1); break;
      case 'T': AppendFormatted(out, run >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, t, value, fs, depth + 1); break;
      case 'A':
        if (StartsWithNoCase(f, i, "am/pm")) {
          // The marker is cut from the pattern itself and so keeps its letter case: the first two
          // characters before noon, the two after the slash from noon on.
          out.Append(QStringView(f).mid(t.Hour >= 12 ? i + 3 : i, 2));
          i += 5;
          continue;
        }
        if (StartsWithNoCase(f, i, "a/p")) {
          out.Append(f[t.Hour >= 12 ? i + 2 : i]);
          i += 3;
          continue;
        }
        if (StartsWithNoCase(f, i, "ampm")) {
          // Unlike the two slashed forms, this one takes its text from the settings.
          out.Append(t.Hour >= 12 ? fs.TimePMString : fs.TimeAMString);
          i += 4;
          continue;
        }
        out.Append(c);
        // A lone a is literal. The step is one character, not the whole run, so a marker that
        // begins at the next a is still found.
        i += 1;
        continue;
      default: out.Append(QStringView(f).mid(i, run)); break;
    }
    i += run;
  }
}

TParts Decode(TDateTime value) {
  TParts t;
  DecodeDateFully(value, t.Year, t.Month, t.Day, t.DayOfWeek);
  DecodeTime(value, t.Hour, t.Min, t.Sec, t.MSec);
  return t;
}

// ---- reading ----

enum TDateOrder { doMDY, doDMY, doYMD };

// The first of the letters E, Y, M or D in the pattern decides: dd.mm.yyyy gives day, month, year.
// A pattern with none of them counts as month first.
TDateOrder GetDateOrder(const QString& format) {
  for (QChar c : format) {
    switch (c.toUpper().unicode()) {
      case 'E':
      case 'Y': return doYMD;
      case 'M': return doMDY;
      case 'D': return doDMY;
      default: break;
    }
  }
  return doMDY;
}

void SkipBlanks(const QString& s, int& pos) {
  while (pos < s.size() && s[pos] == QLatin1Char(' ')) ++pos;
}

// Stops after nine digits, which an int always holds; further digits stay in the text. The digit
// count is returned apart from the value, because 05 and 5 differ for years and fractions. Skipped
// blanks stay consumed on failure, so callers save the position themselves.
bool ScanNumber(const QString& s, int& pos, int& value, int& digits) {
  SkipBlanks(s, pos);
  int start = pos;
  qint64 v = 0;
  while (pos < s.size() && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('9') && pos - start < 9)
    v = v * 10 + (s[pos++].unicode() - '0');
  digits = pos - start;
  value = int(v);
  return digits > 0;
}

// Blanks before c are passed over even when c is not there.
bool ScanChar(const QString& s, int& pos, QChar c) {
  SkipBlanks(s, pos);
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// Reads two or three numbers joined by the date separator and assigns them by the order of
// ShortDateFormat. date is meaningful only when the result is true.
bool ScanDate(const QString& s, int& pos, TDateTime& date, const TFormatSettings& fs) {
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  int save = pos;
  if (!ScanNumber(s, pos, n1, l1) || !ScanChar(s, pos, fs.DateSeparator) || !ScanNumber(s, pos, n2, l2)) {
    pos = save;
    return false;
  }
  bool three = false;
  int afterTwo = pos;
  if (ScanChar(s, pos, fs.DateSeparator)) {
    // A second separator promises a third number, so text ending in one is refused.
    if (!ScanNumber(s, pos, n3, l3)) {
      pos = save;
      return false;
    }
    three = true;
  } else {
    pos = afterTwo;
  }
  TDateOrder order = GetDateOrder(fs.ShortDateFormat);
  int y, m, d, yearDigits;
  if (!three) {
    // Without a third number the current year is taken, and marked as four digits so the century
    // step below leaves it alone.
    y = YearOf(Date());
    yearDigits = 4;
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }  // MDY and YMD without the year
  } else if (order == doYMD || l1 > 2) {
    // A first number of three or more digits is taken as the year whatever the order, so
    // 2024.03.05 is read correctly under a day-first format too.
    y = n1;
    yearDigits = l1;
    m = n2;
    d = n3;
  } else if (order == doDMY) {
    d = n1;
    m = n2;
    y = n3;
    yearDigits = l3;
  } else {
    m = n1;
    d = n2;
    y = n3;
    yearDigits = l3;
  }
  // Puts a short year into the hundred years that start TwoDigitYearCenturyWindow years ago. With
  // 2025 and a window of 50 that start is 1975: 80 becomes 1980, while 30 becomes 1930, falls
  // before it and moves to 2030. With a window of 0 the current century is used.
  if (yearDigits <= 2 && y < 100) {
    int current = YearOf(Date());
    int century = current - fs.TwoDigitYearCenturyWindow;
    y += century / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && y < century) y += 100;
  }
  if (!TryEncodeDate(y, m, d, date)) {
    pos = save;
    return false;
  }
  return true;
}

bool ScanAmPm(const QString& s, int& pos, const TFormatSettings& fs, int& ampm) {
  SkipBlanks(s, pos);
  const QString rest = s.mid(pos);
  // Even places are morning and odd ones afternoon, which gives ampm 1 or 2. The settings' own
  // strings come first, and empty ones are skipped because every text starts with an empty string.
  const QString candidates[4] = {fs.TimeAMString, fs.TimePMString, QStringLiteral("AM"), QStringLiteral("PM")};
  for (int i = 0; i < 4; ++i) {
    if (!candidates[i].isEmpty() && rest.startsWith(candidates[i], Qt::CaseInsensitive)) {
      ampm = i % 2 == 0 ? 1 : 2;
      pos += int(candidates[i].size());
      return true;
    }
  }
  return false;
}

// Reads hours with optional minutes, seconds and fraction, and a morning or afternoon marker on
// either side. On failure pos returns to where it started.
bool ScanTime(const QString& s, int& pos, TDateTime& time, const TFormatSettings& fs) {
  int save = pos;
  int ampm = 0;
  ScanAmPm(s, pos, fs, ampm);
  int h, n = 0, sec = 0, ms = 0, l;
  if (!ScanNumber(s, pos, h, l)) {
    pos = save;
    return false;
  }
  bool hasMinutes = false;
  if (ScanChar(s, pos, fs.TimeSeparator)) {
    if (!ScanNumber(s, pos, n, l)) {
      pos = save;
      return false;
    }
    hasMinutes = true;
    if (ScanChar(s, pos, fs.TimeSeparator)) {
      if (!ScanNumber(s, pos, sec, l)) {
        pos = save;
        return false;
      }
      if (ScanChar(s, pos, fs.DecimalSeparator) ||
          (fs.DecimalSeparator != QLatin1Char('.') && ScanChar(s, pos, QLatin1Char('.')))) {
        int digits;
        if (!ScanNumber(s, pos, ms, digits)) {
          pos = save;
          return false;
        }
        // Brings the fraction to thousandths by its digit count: 5 becomes 500, 05 becomes 50, and
        // 1234 is cut to 123.
        while (digits > 3) {
          ms /= 10;
          --digits;
        }
        while (digits < 3) {
          ms *= 10;
          ++digits;
        }
      }
    }
  }
  if (ampm == 0) ScanAmPm(s, pos, fs, ampm);
  // A bare number is not a time: 8 is refused, while 8:00 and 8 am are accepted.
  if (!hasMinutes && ampm == 0) {
    pos = save;
    return false;
  }
  if (ampm != 0) {
    // With a marker the hour must be 1 to 12. Then 12 am becomes 0, 12 pm stays 12 and 3 pm
    // becomes 15.
    if (h > 12 || h == 0) {
      pos = save;
      return false;
    }
    if (ampm == 1 && h == 12) h = 0;
    else if (ampm == 2 && h < 12) h += 12;
  }
  if (!TryEncodeTime(h, n, sec, ms, time)) {
    pos = save;
    return false;
  }
  return true;
}

// Trailing blanks do not count as leftover text.
bool AtEnd(const QString& s, int& pos) {
  SkipBlanks(s, pos);
  return pos >= s.size();
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value) { return FormatDateTime(format, value, FormatSettings); }
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings) {
  TTextBuffer out;
  TParts t = Decode(value);
  // An empty pattern means c, the short date followed by the time when there is one.
  AppendFormatted(out, format.isEmpty() ? QStringLiteral("c") : format, t, value, settings, 0);
  return out.ToString();
}

QString DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }
QString DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}
QString TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }
QString TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("tt"), value, settings);
}
QString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("c"), value, settings);
}

bool TryStrToDate(const QString& text, TDateTime& value) { return TryStrToDate(text, value, FormatSettings); }
// value is written only on success, so the caller's earlier value survives a failed attempt.
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  int pos = 0;
  TDateTime d;
  if (!ScanDate(text, pos, d, settings) || !AtEnd(text, pos)) return false;
  value = d;
  return true;
}

bool TryStrToTime(const QString& text, TDateTime& value) { return TryStrToTime(text, value, FormatSettings); }
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  int pos = 0;
  TDateTime t;
  if (!ScanTime(text, pos, t, settings) || !AtEnd(text, pos)) return false;
  value = t;
  return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value) { return TryStrToDateTime(text, value, FormatSettings); }
// Accepts a date, a date followed by a time, or a time alone. Whatever follows the date must be a
// complete time, or the whole text is refused.
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  int pos = 0;
  TDateTime d, t = 0;
  if (!ScanDate(text, pos, d, settings)) return TryStrToTime(text, value, settings);
  if (!AtEnd(text, pos) && (!ScanTime(text, pos, t, settings) || !AtEnd(text, pos))) return false;
  // Before day zero the fraction still counts the time forward, but its sign follows the day: day
  // -1 at 06:00 is -1.25, so the time is subtracted.
  value = d < 0 ? d - t : d + t;
  return true;
}

namespace {
using TTryDate = bool (*)(const QString&, TDateTime&, const TFormatSettings&);

// Shared by the raising readers; what completes the message, as in 'abc' is not a valid date. The
// type of read also picks the overload that takes settings.
TDateTime ReadOrRaise(TTryDate read, const QString& text, const TFormatSettings& settings, const char* what) {
  TDateTime v;
  if (!read(text, v, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
  return v;
}

// Takes no settings, so the Def readers always follow the global FormatSettings.
TDateTime ReadOrDefault(TTryDate read, const QString& text, TDateTime defaultValue) {
  TDateTime v;
  return read(text, v, FormatSettings) ? v : defaultValue;
}
}  // namespace

TDateTime StrToDate(const QString& text) { return StrToDate(text, FormatSettings); }
TDateTime StrToDate(const QString& text, const TFormatSettings& settings) {
  return ReadOrRaise(TryStrToDate, text, settings, "date");
}
TDateTime StrToDateDef(const QString& text, TDateTime defaultValue) {
  return ReadOrDefault(TryStrToDate, text, defaultValue);
}
TDateTime StrToTime(const QString& text) { return StrToTime(text, FormatSettings); }
TDateTime StrToTime(const QString& text, const TFormatSettings& settings) {
  return ReadOrRaise(TryStrToTime, text, settings, "time");
}
TDateTime StrToTimeDef(const QString& text, TDateTime defaultValue) {
  return ReadOrDefault(TryStrToTime, text, defaultValue);
}
TDateTime StrToDateTime(const QString& text) { return StrToDateTime(text, FormatSettings); }
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings) {
  return ReadOrRaise(TryStrToDateTime, text, settings, "date and time");
}
TDateTime StrToDateTimeDef(const QString& text, TDateTime defaultValue) {
  return ReadOrDefault(TryStrToDateTime, text, defaultValue);
}
