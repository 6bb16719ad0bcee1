// The workbook export on libxlsxwriter: the report's pages one under the other on one sheet, each
// view a cell (merged over the cells it spans) with its font, alignment, frame and fill; numbers
// and dates as values in the memo's display format, texts as strings (never formulas); a page
// break where each page begins.
#include "platform/report/export/ReportExports.h"

#include "platform/report/export/ExportGrid.h"
#include "platform/report/export/ExportStyle.h"
#include "platform/rtl/PrivateTemp.h"

#include <QFile>
#include <QHash>
#include <deque>
#include "platform/report/export/XlsxWriterLibrary.h"

namespace {

// Turns prepared pages into one worksheet: all pages are laid on a single grid, column and row
// sizes are set from it, and each grid cell is then written as a number, a text, a blank or a
// picture. Formats are shared between cells through a cache keyed by all that shapes them. Once
// the workbook is open, a failure stops further writing but control still reaches the close, which
// writes the file and frees the library's objects. The first error message lands in the string the
// caller passed in.
constexpr int MaxCellText = 32767;

// Serves a single Write: the cached formats belong to the workbook and are freed with it, so a
// second run would find dead pointers in FFormats. The error string is held by reference and must
// outlive the writer.
class TXlsxWriter {
public:
  TXlsxWriter(const QString& path, QString& error) : FPath(path), FError(error) {}

  bool Write(const TPreparedReport& pages) {
    QList<const TPreparedPage*> list;
    for (const TPreparedPage& p : pages.Pages) list.append(&p);
    FGrid = BuildExportGrid(list);
    const TExportGrid& grid = FGrid;
    // Tested before the file is created and before indexes are narrowed to the library's row and
    // column types, where a larger number would wrap.
    if (grid.RowCount() > LXW_ROW_MAX || grid.ColCount() > LXW_COL_MAX) {
      FError = QStringLiteral("Cannot write file \"%1\". The report has more rows or columns than a worksheet holds.")
                   .arg(FPath);
      return false;
    }
    // The options hold a bare pointer into this array, so it is a named local that lives past
    // workbook_close.
    const QByteArray temp = QFile::encodeName(PrivateTempFolder());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(temp.constData());
    FBook = workbook_new_opt(QFile::encodeName(FPath).constData(), &options);
    if (!FBook) {
      FError = QStringLiteral("Cannot create file \"%1\".").arg(FPath);
      return false;
    }
    FSheet = workbook_add_worksheet(FBook, nullptr);
    bool ok = FSheet != nullptr;
    // A width that rounds to 0 would hide the column, hence at least one pixel; the rows below
    // follow the same rule.
    for (int c = 0; ok && c < grid.ColCount(); ++c)
      ok = Check(worksheet_set_column_pixels(FSheet, lxw_col_t(c), lxw_col_t(c), std::max(1, qRound(grid.ColWidth(c))),
                                             nullptr));
    for (int r = 0; ok && r < grid.RowCount(); ++r)
      ok = Check(worksheet_set_row_pixels(FSheet, lxw_row_t(r), std::max(1, qRound(grid.RowHeight(r))), nullptr));
    for (const TExportCell& cell : grid.Cells) {
      if (!ok) break;
      ok = WriteCell(cell);
    }
    // The library wants an array ended by 0, so row 0, where the sheet starts anyway, must not be
    // listed as a break. First rows 0, 40, 40 and 85 become 40, 85, 0; a list of just the end mark
    // is not passed on.
    QList<lxw_row_t> breaks;
    for (int row : grid.PageFirstRows)
      if (row > 0 && (breaks.isEmpty() || breaks.last() < lxw_row_t(row))) breaks.append(lxw_row_t(row));
    breaks.append(0);
    if (ok && breaks.size() > 1) ok = Check(worksheet_set_h_pagebreaks(FSheet, breaks.data()));
    // Runs after a failure too, since it also frees the workbook. Its own error is reported only
    // if nothing failed earlier, so the first cause is kept.
    const lxw_error closed = workbook_close(FBook);
    FBook = nullptr;
    if (ok && closed != LXW_NO_ERROR) {
      ok = false;
      FError = QStringLiteral("Cannot write file \"%1\". %2").arg(FPath, QString::fromUtf8(lxw_strerror(closed)));
    }
    return ok;
  }

private:
  QString FPath;
  QString& FError;
  lxw_workbook* FBook = nullptr;
  lxw_worksheet* FSheet = nullptr;
  QHash<QString, lxw_format*> FFormats;
  // A member because WriteCell needs the column and row edges to place pictures.
  TExportGrid FGrid;
  std::deque<QByteArray> FPictures, FNames;  // kept until the workbook is closed

  // Returns true on success, so calls chain with ok; on failure the library's text goes into
  // FError.
  bool Check(lxw_error e) {
    if (e == LXW_NO_ERROR) return true;
    FError = QStringLiteral("Cannot write file \"%1\". %2").arg(FPath, QString::fromUtf8(lxw_strerror(e)));
    return false;
  }

  // Widths fall into three steps: 1.5 is thin, 2 medium, 3 and more thick.
  static uint8_t Border(double width) {
    return width >= 3 ? LXW_BORDER_THICK : width >= 2 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
  }

  // Returns the cached format for this combination or builds it. Whatever the code below reads
  // must also be part of the key, or two differing cells would share the first one's look. The
  // font styles are packed as bits, so bold and underlined give 5.
  lxw_format* FormatOf(const TPreparedItem& item, const QString& numberFormat, bool wrap) {
    const QString key =
        QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
            .arg(item.Font.family())
            .arg(ExportFontPoints(item))
            .arg(item.Font.bold() * 1 + item.Font.italic() * 2 + item.Font.underline() * 4 + item.Font.strikeOut() * 8)
            .arg(item.FontColor)
            .arg(int(item.HAlign) * 10 + int(item.VAlign))
            .arg(QStringLiteral("%1/%2/%3").arg(item.Frame.Typ).arg(item.Frame.Width).arg(item.Frame.Color))
            .arg(item.Fill)
            .arg(numberFormat)
            .arg(wrap);
    if (auto found = FFormats.constFind(key); found != FFormats.constEnd()) return *found;
    lxw_format* f = workbook_add_format(FBook);
    format_set_font_name(f, item.Font.family().toUtf8().constData());
    format_set_font_size(f, ExportFontPoints(item));
    if (item.Font.bold()) format_set_bold(f);
    if (item.Font.italic()) format_set_italic(f);
    if (item.Font.underline()) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (item.Font.strikeOut()) format_set_font_strikeout(f);
    // TColor keeps red in the low byte and the library wants it in the high one: 0x0000FF becomes
    // 0xFF0000. The mask removes the alpha that rgb() adds.
    format_set_font_color(f, lxw_color_t(ExportColor(item.FontColor).rgb() & 0xFFFFFF));
    switch (item.HAlign) {
      case haLeft: format_set_align(f, LXW_ALIGN_LEFT); break;
      case haRight: format_set_align(f, LXW_ALIGN_RIGHT); break;
      case haCenter: format_set_align(f, LXW_ALIGN_CENTER); break;
      case haBlock: format_set_align(f, LXW_ALIGN_JUSTIFY); break;
    }
    // The library stores vertical alignment apart from horizontal, so this second call does not
    // undo the first.
    format_set_align(f, item.VAlign == vaTop      ? LXW_ALIGN_VERTICAL_TOP
                        : item.VAlign == vaBottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                  : LXW_ALIGN_VERTICAL_CENTER);
    if (wrap) format_set_text_wrap(f);
    const lxw_color_t frameColor = lxw_color_t(ExportColor(item.Frame.Color).rgb() & 0xFFFFFF);
    const uint8_t style = Border(item.Frame.Width);
    // Typ is a set of bits, 1 left, 2 right, 4 top and 8 bottom; 12 draws the top and bottom
    // lines.
    if (item.Frame.Typ & 1) {
      format_set_left(f, style);
      format_set_left_color(f, frameColor);
    }
    if (item.Frame.Typ & 2) {
      format_set_right(f, style);
      format_set_right_color(f, frameColor);
    }
    if (item.Frame.Typ & 4) {
      format_set_top(f, style);
      format_set_top_color(f, frameColor);
    }
    if (item.Frame.Typ & 8) {
      format_set_bottom(f, style);
      format_set_bottom_color(f, frameColor);
    }
    if (item.Fill != clNone) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, lxw_color_t(ExportColor(item.Fill).rgb() & 0xFFFFFF));
    }
    if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
    FFormats.insert(key, f);
    return f;
  }

  bool WriteCell(const TExportCell& cell) {
    const TExportValue value = ExportValueOf(*cell.Item, cell.Text, cell.Typed);
    // A spreadsheet shows line breaks inside a cell only when wrapping is on.
    lxw_format* format = FormatOf(*cell.Item, value.WorkbookFormat, cell.Text.contains(QLatin1Char('\n')));
    const lxw_row_t r = lxw_row_t(cell.Row);
    const lxw_col_t c = lxw_col_t(cell.Col);
    // The merge writes an empty text and the format over the whole range, so it must come before
    // the content, which then replaces the first cell. The end is inclusive: row 3 with a span of
    // 2 ends at row 4. The library refuses to merge a single cell.
    if (cell.RowSpan > 1 || cell.ColSpan > 1) {
      if (!Check(worksheet_merge_range(FSheet, r, c, lxw_row_t(cell.Row + cell.RowSpan - 1),
                                       lxw_col_t(cell.Col + cell.ColSpan - 1), "", format)))
        return false;
    }
    if (ExportAsPicture(*cell.Item)) {
      // The picture floats above the sheet, so the cell itself needs a blank to carry the frame
      // and fill.
      if (!Check(worksheet_write_blank(FSheet, r, c, format))) return false;
      // Drawn at twice the screen's density and shown at half, from the view's own corner.
      const QByteArray png = ExportPicturePng(*cell.Item, 2, false);
      lxw_image_options options{};
      options.x_scale = options.y_scale = 0.5;
      options.x_offset = qRound(cell.Origin.x() - FGrid.ColEdges[cell.Col]);
      options.y_offset = qRound(cell.Origin.y() - FGrid.RowEdges[cell.Row]);
      FNames.push_back(cell.Item->Name.toUtf8());
      options.description = FNames.back().data();
      FPictures.push_back(png);  // kept until the workbook is closed
      return Check(worksheet_insert_image_buffer_opt(
          FSheet, r, c, reinterpret_cast<const unsigned char*>(FPictures.back().constData()),
          size_t(FPictures.back().size()), &options));
    }
    // A date is stored as a plain day number; just its format makes it show as one.
    switch (value.Kind) {
      case evNumber:
      case evDate: return Check(worksheet_write_number(FSheet, r, c, value.Number, format));
      case evText: break;
    }
    if (cell.Text.isEmpty()) return Check(worksheet_write_blank(FSheet, r, c, format));
    // The library rejects a longer string, which would fail the whole export, so a text of 40000
    // characters is cut to 32767. The cut is made before the conversion, as the limit counts
    // characters and not UTF-8 bytes.
    const QByteArray bytes = (cell.Text.size() > MaxCellText ? cell.Text.left(MaxCellText) : cell.Text).toUtf8();
    return Check(worksheet_write_string(FSheet, r, c, bytes.constData(), format));
  }
};

}  // namespace

bool TfrxXLSExport::WritePages(const TPreparedReport& pages) {
  FErrorText.clear();
  // A name of the old format's extension gets the one of what is written, so the desktop opens the
  // file with the program for it and the program does not take it for a damaged file.
  if (FileName().endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) SetFileName(FileName() + QLatin1Char('x'));
  // The writer copies the file name, so the name must be final by now. Its messages go straight
  // into FErrorText.
  TXlsxWriter writer(FileName(), FErrorText);
  return writer.Write(pages);
}
