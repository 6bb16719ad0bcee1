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
#include "platform/report/export/XlsxWriterLibrary.h"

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
        if (cell.Kind() == TCellKind::DateTime)
          return DateCell(row, col, static_cast<const TNxDateColumn&>(column), cell);
        break;
      case ckCheckBox:
        if (cell.Kind() == TCellKind::Boolean) {
          Check(
              worksheet_write_boolean(FSheet, row, lxw_col_t(col), int(cell.RawInteger() != 0), BodyFormat(QString())));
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
      const QString digits =
          cell.Kind() == TCellKind::Integer ? IntToStr(cell.RawInteger()) : QString::number(value, 'f', 0);
      Text(row, col, digits, BodyFormat(QString()));
      return;
    }
    Number(row, col, value, NumberMaskToWorkbookFormat(column.FormatMask(), column.TextBefore(), column.TextAfter()));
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
    throw EWriteError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, QString::fromUtf8(lxw_strerror(result))));
  }

  QString FFileName;
  QByteArray FTempFolder;
  lxw_workbook* FWorkbook = nullptr;
  lxw_worksheet* FSheet = nullptr;
  lxw_format* FHeaderFormat = nullptr;
  QHash<QString, lxw_format*> FFormats;
};

}  // namespace

void WriteGridWorkbook(const TNextGrid& grid, const QString& fileName) {
  QList<const TNxCustomColumn*> shown;
  for (int i = 0; i < grid.ColumnCount(); ++i)
    if (grid.Columns()->Item(i)->Visible()) shown << grid.Columns()->Item(i);
  if (shown.size() > LXW_COL_MAX || grid.RowCount() + 1 > LXW_ROW_MAX)
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". The grid has more rows or columns than a "
                                     "worksheet holds.")
                          .arg(fileName));
  TWorkbookWriter writer(fileName);
  for (int c = 0; c < shown.size(); ++c) writer.Header(c, shown[c]->Header()->Caption());
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < shown.size(); ++c) writer.Cell(r + 1, c, *shown[c], grid.Cell(shown[c]->Index(), r), r);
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
