// The grid-to-spreadsheet action on libxlsxwriter. Each cell is written by its column's kind
// instead of as typed-in text, so the spreadsheet program never reinterprets it: a text such as
// "007", "1-2" or "=A1+1" stays that text, and numbers and dates arrive as values in the
// column's own format.
#include "shell/GridToSpreadsheet.h"

#include "data/Lang.h"
#include "platform/grid/NextGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/PrivateTemp.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UserInterface.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <cmath>
#include <xlsxwriter.h>

namespace {

const QString SpreadsheetType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
constexpr lxw_color_t HeaderColor = 0xC8C8C8;  // RGB 200, 200, 200
// What a cell of a workbook holds at most.
constexpr int MaxCellText = 32767;
// Integers from here on have more digits than a spreadsheet number keeps, so they go as text.
constexpr double WidestExactNumber = 1e15;
// TDateTime and the workbook's day numbers agree from 1 March 1900 on (the workbook format
// counts a 29 February 1900 that never was).
constexpr double FirstSharedDay = 61;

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

// ---- the workbook ------------------------------------------------------------------------------

class TWorkbookWriter {
public:
  explicit TWorkbookWriter(const QString& fileName) : FFileName(fileName) {
    FTempFolder = QFile::encodeName(PrivateTempFolder());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows are written in order; a large grid stays on disk
    options.tmpdir = FTempFolder.data();
    FWorkbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!FWorkbook) throw EWriteError(QStringLiteral("Cannot create file \"%1\".").arg(fileName));
    FSheet = workbook_add_worksheet(FWorkbook, nullptr);
    if (!FSheet) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
  }
  ~TWorkbookWriter() {
    if (FWorkbook) workbook_close(FWorkbook);
  }

  void Header(int col, const QString& caption) {
    if (!FHeaderFormat) {
      FHeaderFormat = workbook_add_format(FWorkbook);
      Frame(FHeaderFormat);
      format_set_bg_color(FHeaderFormat, HeaderColor);
    }
    Text(0, col, caption, FHeaderFormat);
  }

  void Cell(int row, int col, const TNxCustomColumn& column, const TCellValue& cell, int gridRow) {
    switch (column.Kind()) {
      case ckIncrement: Number(row, col, gridRow + 1, QString()); return;
      case ckNumber:
        if (cell.IsNumber()) return NumberCell(row, col, static_cast<const TNxNumberColumn&>(column), cell);
        break;
      case ckDate:
      case ckTime:
        if (cell.Kind() == TCellKind::DateTime) return DateCell(row, col, static_cast<const TNxDateColumn&>(column), cell);
        break;
      case ckCheckBox:
        if (cell.Kind() == TCellKind::Boolean) {
          Check(worksheet_write_boolean(FSheet, row, lxw_col_t(col), int(cell.RawInteger() != 0), BodyFormat(QString())));
          return;
        }
        break;
      default: break;
    }
    Text(row, col, column.DisplayText(cell, gridRow), BodyFormat(QString()));
  }

  void SelectFirstCell() { worksheet_set_selection(FSheet, 0, 0, 0, 0); }

  void Close() {
    const lxw_error result = workbook_close(FWorkbook);
    FWorkbook = nullptr;
    Check(result);
  }

private:
  void NumberCell(int row, int col, const TNxNumberColumn& column, const TCellValue& cell) {
    const double value = cell.AsNumber();
    // A long account or card number keeps every digit as text rather than being rounded.
    if (std::fabs(value) >= WidestExactNumber && (cell.Kind() == TCellKind::Integer || value == std::trunc(value))) {
      const QString digits = cell.Kind() == TCellKind::Integer ? IntToStr(cell.RawInteger())
                                                                : QString::number(value, 'f', 0);
      Text(row, col, digits, BodyFormat(QString()));
      return;
    }
    Number(row, col, value,
           NumberMaskToWorkbookFormat(column.FormatMask(), column.TextBefore(), column.TextAfter()));
  }

  void DateCell(int row, int col, const TNxDateColumn& column, const TCellValue& cell) {
    const double value = cell.RawFloat();
    if (column.HideWhenEmpty() && value == 0) return Text(row, col, QString(), BodyFormat(QString()));
    const bool timeOnly = column.Kind() == ckTime;
    // Days the workbook cannot show as the grid does go as the grid's text.
    if (value < 0 || (!timeOnly && value < FirstSharedDay) || (timeOnly && value >= 1 && value < FirstSharedDay))
      return Text(row, col, column.DisplayText(cell, 0), BodyFormat(QString()));
    QString mask = column.FormatMask();
    if (mask.isEmpty()) {
      const bool hasTime = value != std::floor(value);
      mask = timeOnly ? FormatSettings.LongTimeFormat
                      : FormatSettings.ShortDateFormat +
                            (hasTime ? QLatin1Char(' ') + FormatSettings.LongTimeFormat : QString());
    }
    Number(row, col, value, DateMaskToWorkbookFormat(mask));
  }

  void Number(int row, int col, double value, const QString& format) {
    Check(worksheet_write_number(FSheet, row, lxw_col_t(col), value, BodyFormat(format)));
  }

  // Written as a string cell, so it is never read as a number, a date or a formula.
  void Text(int row, int col, const QString& text, lxw_format* format) {
    if (text.isEmpty()) {
      Check(worksheet_write_blank(FSheet, row, lxw_col_t(col), format));
      return;
    }
    const QByteArray bytes = (text.size() > MaxCellText ? text.left(MaxCellText) : text).toUtf8();
    Check(worksheet_write_string(FSheet, row, lxw_col_t(col), bytes.constData(), format));
  }

  static void Frame(lxw_format* format) {
    format_set_border(format, LXW_BORDER_THIN);
    format_set_shrink(format);
  }

  // The bordered, shrunk-to-fit format of body cells with that number format, made once.
  lxw_format* BodyFormat(const QString& numberFormat) {
    auto found = FFormats.constFind(numberFormat);
    if (found != FFormats.constEnd()) return *found;
    lxw_format* format = workbook_add_format(FWorkbook);
    Frame(format);
    if (!numberFormat.isEmpty()) format_set_num_format(format, numberFormat.toUtf8().constData());
    FFormats.insert(numberFormat, format);
    return format;
  }

  void Check(lxw_error result) {
    if (result != LXW_NO_ERROR) Fail(result);
  }
  [[noreturn]] void Fail(lxw_error result) {
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2")
                          .arg(FFileName, QString::fromUtf8(lxw_strerror(result))));
  }

  QString FFileName;
  QByteArray FTempFolder;
  lxw_workbook* FWorkbook = nullptr;
  lxw_worksheet* FSheet = nullptr;
  lxw_format* FHeaderFormat = nullptr;
  QHash<QString, lxw_format*> FFormats;
};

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
      case '0': case '#': case '.': case ',': out += c; break;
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

void WriteGridWorkbook(const TNextGrid& grid, const QString& fileName) {
  QList<const TNxCustomColumn*> shown;
  for (int i = 0; i < grid.ColumnCount(); ++i)
    if (grid.Columns()->Item(i)->Visible()) shown << grid.Columns()->Item(i);
  if (shown.size() > LXW_COL_MAX || grid.RowCount() + 1 > LXW_ROW_MAX)
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". The grid has more rows or columns than a "
                                     "worksheet holds.").arg(fileName));
  TWorkbookWriter writer(fileName);
  for (int c = 0; c < shown.size(); ++c) writer.Header(c, shown[c]->Header()->Caption());
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < shown.size(); ++c)
      writer.Cell(r + 1, c, *shown[c], grid.Cell(shown[c]->Index(), r), r);
  writer.SelectFirstCell();
  writer.Close();
}

bool DesktopHasSpreadsheetProgram() {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), SpreadsheetType});
  if (!query.waitForStarted(5000)) return false;
  if (!query.waitForFinished(10000)) {
    query.kill();
    query.waitForFinished(1000);
    return false;
  }
  return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
         !query.readAllStandardOutput().trimmed().isEmpty();
}

bool GridToSpreadsheet(TForm* form, TComponent* resultControl) {
  if (!DesktopHasSpreadsheetProgram()) {
    UI().MessageDlg(form, Lang.Error, Lang.Your_computer_does_not_have_Excel, TMsgDlgType::mtInformation, mbOK);
    return false;
  }
  // The form definition is expected to name a grid; anything else ends the action quietly.
  auto* grid = dynamic_cast<TNextGrid*>(resultControl);
  if (!grid) return false;
  bool anyShown = false;
  for (int i = 0; i < grid->ColumnCount() && !anyShown; ++i) anyShown = grid->Columns()->Item(i)->Visible();
  if (!anyShown) return false;
  const QString fileName = NewPrivateTempFile(QStringLiteral("Book"), QStringLiteral(".xlsx"));
  WriteGridWorkbook(*grid, fileName);
  if (!UI().OpenDocument(fileName))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\" with the desktop.").arg(fileName));
  return true;
}
