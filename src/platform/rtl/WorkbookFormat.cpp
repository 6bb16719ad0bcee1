// Number and date format masks of the class library as workbook number formats, shared by every
// writer of spreadsheet files (a grid's export, a report's).
#include "platform/rtl/WorkbookFormat.h"

#include "platform/rtl/FormatSettings.h"

#include <algorithm>

namespace {

// ---- number formats -----------------------------------------------------------------------------

// Literal text in a workbook format: blanks, "-" and ":" stand as they are, everything else goes
// between double quotes, a double quote itself escaped.
// A quoted run that would follow another one directly joins it, since two quotes in a row would
// not read as two runs.
void AppendLiteral(QString& out, QStringView text) {
  QString quoted;
  auto flush = [&] {
    if (quoted.isEmpty()) return;
    if (out.endsWith(QLatin1Char('"')) && !out.endsWith(QLatin1String("\\\""))) out.chop(1);
    else out += QLatin1Char('"');
    out += quoted + QLatin1Char('"');
    quoted.clear();
  };
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char(':')) {
      flush();
      out += c;
    } else if (c == QLatin1Char('"')) {
      flush();
      out += QStringLiteral("\\\"");
    } else {
      quoted += c;
    }
  }
  flush();
}

QChar Upper(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c; }

bool StartsWithNoCase(const QString& f, int i, QLatin1String what) {
  return QStringView(f).mid(i).startsWith(what, Qt::CaseInsensitive);
}

// The date mask's tokens as the class library's FormatDateTime reads them, in the workbook's
// terms; nested patterns ("c", "ddddd", "t") expand from the format settings.
void AppendDateFormat(QString& out, const QString& f, int depth) {
  if (depth > 2) return;  // a pattern that names itself
  const TFormatSettings& fs = FormatSettings;
  QChar last;
  for (int i = 0; i < f.size();) {
    const QChar c = f[i];
    QChar token = Upper(c);
    int run = 1;
    if (token >= QLatin1Char('A') && token <= QLatin1Char('Z')) {
      while (i + run < f.size() && Upper(f[i + run]) == token) ++run;
      if (token == QLatin1Char('M') && last == QLatin1Char('H')) token = QLatin1Char('N');
      last = token;
    }
    switch (token.unicode()) {
      case '"':
      case '\'': {
        int end = int(f.indexOf(c, i + 1));
        if (end < 0) end = int(f.size());
        AppendLiteral(out, QStringView(f).mid(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      case '/': AppendLiteral(out, QString(fs.DateSeparator)); break;
      case ':': AppendLiteral(out, QString(fs.TimeSeparator)); break;
      case '.':
        // Milliseconds follow the seconds' decimal point, which must stay a point to count.
        if (i + 1 < f.size() && Upper(f[i + 1]) == QLatin1Char('Z')) out += c;
        else AppendLiteral(out, QStringView(f).mid(i, 1));
        break;
      case 'C':
        AppendDateFormat(out, fs.ShortDateFormat, depth + 1);
        out += QLatin1Char(' ');
        AppendDateFormat(out, fs.LongTimeFormat, depth + 1);
        break;
      case 'D':
        if (run <= 4) out += QString(run, QLatin1Char('d'));
        else AppendDateFormat(out, run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, depth + 1);
        break;
      case 'M': out += QString(std::min(run, 4), QLatin1Char('m')); break;
      case 'Y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
      case 'H': out += run >= 2 ? QStringLiteral("hh") : QStringLiteral("h"); break;
      case 'N': out += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"); break;
      case 'S': out += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
      case 'Z': out += run >= 3 ? QStringLiteral("000") : QStringLiteral("0"); break;
      case 'T': AppendDateFormat(out, run >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, depth + 1); break;
      case 'A':
        if (StartsWithNoCase(f, i, QLatin1String("am/pm"))) {
          out += QStringLiteral("AM/PM");
          i += 5;
        } else if (StartsWithNoCase(f, i, QLatin1String("a/p"))) {
          out += QStringLiteral("A/P");
          i += 3;
        } else if (StartsWithNoCase(f, i, QLatin1String("ampm"))) {
          out += QStringLiteral("AM/PM");
          i += 4;
        } else {
          AppendLiteral(out, QStringView(f).mid(i, 1));
          i += 1;
        }
        continue;
      default: AppendLiteral(out, QStringView(f).mid(i, run)); break;
    }
    i += run;
  }
}

}  // namespace

QString NumberMaskToWorkbookFormat(const QString& mask, const QString& textBefore, const QString& textAfter) {
  if (mask.isEmpty() && textBefore.isEmpty() && textAfter.isEmpty()) return QString();
  QString out;
  AppendLiteral(out, textBefore);
  if (mask.isEmpty()) out += QStringLiteral("General");
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    switch (c.unicode()) {
      case '"':
      case '\'': {
        int end = int(mask.indexOf(c, i + 1));
        if (end < 0) end = int(mask.size());
        AppendLiteral(out, QStringView(mask).mid(i + 1, end - i - 1));
        i = end;
        break;
      }
      case ';':
        AppendLiteral(out, textAfter);
        out += c;
        AppendLiteral(out, textBefore);
        break;
      case '0':
      case '#':
      case '.':
      case ',': out += c; break;
      case 'E':
      case 'e':
        if (i + 1 < mask.size() && (mask[i + 1] == QLatin1Char('+') || mask[i + 1] == QLatin1Char('-'))) {
          out += c;
          out += mask[++i];
          break;
        }
        AppendLiteral(out, QStringView(mask).mid(i, 1));
        break;
      default: AppendLiteral(out, QStringView(mask).mid(i, 1)); break;
    }
  }
  AppendLiteral(out, textAfter);
  return out;
}

QString DateMaskToWorkbookFormat(const QString& mask) {
  QString out;
  AppendDateFormat(out, mask, 0);
  return out;
}
