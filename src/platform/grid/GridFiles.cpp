// The grid written to and read from files: a separated text file (one row a line) and an HTML
// table. Files are written whole by replacing the old one, so a failed write leaves it as it was.
#include "platform/grid/NextGrid.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileReplace.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Turns the grid into text and back. Saving builds the complete output in one string and writes it
// only at the end; loading reads and parses the complete file before it touches the grid. The text
// format rests on two agreeing halves: TextField chooses between quoting a cell and folding its
// line breaks into the multi-line separator, and ParseTextRecords undoes whichever was chosen, so
// a change to one needs the matching change in the other. The HTML is write-only, and its style
// sheet and cells are tied together by class names made from column indexes.
const QString LineBreak = QStringLiteral("\r\n");

// Throws EFCreateError with the reason when the replacement fails. Both values go into one arg
// call, so a "%2" inside the file name is not taken for a placeholder.
void WriteWhole(const QString& fileName, const QString& text) {
  QString error;
  if (!ReplaceFileContents(fileName, text.toUtf8(), &error))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error));
}

QString ReadWhole(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  QByteArray bytes = file.readAll();
  // The UTF-8 byte-order mark is accepted but not required; WriteWhole adds none.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}

bool HasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

// One field of the text file.
QString TextField(const QString& cell, QChar separator, QChar multiLine) {
  // A literal multi-line separator forces quotes too, since unquoted it would load as a line
  // break. With ; and | as separators, a|b is written as "a|b" and a"b as "a""b". Line breaks in a
  // quoted cell stay as they are.
  if (cell.contains(separator) || cell.contains(multiLine) || cell.contains(u'"')) {
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
  }
  if (!HasLineBreak(cell)) return cell;
  QString text = cell;
  // The pair must go first: replaced singly, its two characters would give two separators and so
  // two line breaks on loading. A lone \n or \r comes back as \r\n.
  text.replace(LineBreak, QString(multiLine)).replace(u'\n', multiLine).replace(u'\r', multiLine);
  return text;
}

// The records of a text file, each a list of fields: a field between double quotes keeps what
// it holds (separators, line breaks, doubled quotes as one), an unquoted one has its multi-line
// separators turned back into line breaks.
QList<QStringList> ParseTextRecords(const QString& text, QChar separator, QChar multiLine) {
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false, inQuotes = false, fieldStarted = false;
  auto endField = [&] {
    // Must run before the flags are reset, as quoted tells whether a separator character stands
    // for itself or for a line break.
    if (!quoted) field.replace(multiLine, LineBreak);
    record << field;
    field.clear();
    quoted = inQuotes = fieldStarted = false;
  };
  auto endRecord = [&] {
    endField();
    records << record;
    record.clear();
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = text[i];
    // Inside quotes only a quote is special: a doubled one adds one quote, a single one closes. If
    // none closes, the rest of the text belongs to this field.
    if (inQuotes) {
      if (ch != u'"') field += ch;
      else if (i + 1 < n && text[i + 1] == u'"') field += text[++i];
      else inQuotes = false;
    } else if (ch == u'"' && !fieldStarted) {
      // A quote opens a field only as its first character; in ab"c it is plain text. Setting
      // fieldStarted lets an empty quoted field at the end of the text still count as a record.
      quoted = inQuotes = fieldStarted = true;
    } else if (ch == separator) {
      endField();
    } else if (ch == u'\r' || ch == u'\n') {
      // Takes \r\n as one break, which would otherwise add an empty record after each line.
      if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      endRecord();
    } else {
      field += ch;
      fieldStarted = true;
    }
  }
  // Ends a last line that has no line break. After "a;" the record already holds one field, so a
  // second, empty one is added; after a final line break nothing is pending and no extra record
  // appears.
  if (fieldStarted || !record.isEmpty()) endRecord();
  return records;
}

void CheckSeparators(QChar separator, QChar multiLine) {
  // With equal characters an unquoted field's end could not be told from a line break within it.
  if (separator == multiLine)
    throw EArgumentException(QStringLiteral("The separator and the multi-line separator must differ"));
}

QString HtmlText(const QString& text) {
  // Escaping comes before the breaks are put in, or the br tags would themselves be escaped and
  // shown as text.
  QString out = text.toHtmlEscaped();
  out.replace(LineBreak, QStringLiteral("<br />"))
      .replace(u'\n', QStringLiteral("<br />"))
      .replace(u'\r', QStringLiteral("<br />"));
  // A no-break space keeps an empty cell from being without content.
  return out.isEmpty() ? QStringLiteral("&#160;") : out;
}

QString HtmlColor(TColor color) {
  // TColor keeps red in the lowest byte and blue in the third, the reverse of HTML order: 0xFF8000
  // becomes #0080ff. ColorToRGB first resolves system colours such as clBtnFace.
  const unsigned bgr = unsigned(ColorToRGB(color));
  return QStringLiteral("#%1%2%3")
      .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

const char* HtmlAlign(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return "right";
    case taCenter: return "center";
    default: return "left";
  }
}

// A cell's own colours and font style, as an inline style.
QString CellStyle(const TCellAttributes* a) {
  if (!a) return QString();
  QStringList parts;
  // clNone means the cell has no colour of its own, so the column's class rule stays in force.
  if (a->Color != clNone) parts << QStringLiteral("background-color: ") + HtmlColor(a->Color);
  if (a->TextColor != clNone) parts << QStringLiteral("color: ") + HtmlColor(a->TextColor);
  if (a->FontStyle & FontStyle(fsBold)) parts << QStringLiteral("font-weight: bold");
  if (a->FontStyle & FontStyle(fsItalic)) parts << QStringLiteral("font-style: italic");
  // Both lines go into one text-decoration, because a second declaration would override the first.
  QStringList lines;
  if (a->FontStyle & FontStyle(fsUnderline)) lines << QStringLiteral("underline");
  if (a->FontStyle & FontStyle(fsStrikeOut)) lines << QStringLiteral("line-through");
  if (!lines.isEmpty()) parts << QStringLiteral("text-decoration: ") + lines.join(u' ');
  return parts.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(parts.join(QStringLiteral("; ")));
}

}  // namespace

void TNextGrid::SaveToTextFile(const QString& FileName, QChar Separator, QChar MultiLineSeparator) const {
  CheckSeparators(Separator, MultiLineSeparator);
  QString out;
  // Hidden rows and columns are written too, and the values come from Cells, not from the
  // displayed text. Headers are not written.
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < ColumnCount(); ++c) {
      if (c > 0) out += Separator;
      out += TextField(Cells(c, r), Separator, MultiLineSeparator);
    }
    out += LineBreak;
  }
  WriteWhole(FileName, out);
}

void TNextGrid::LoadFromTextFile(const QString& FileName, QChar Separator, QChar MultiLineSeparator, int StartRow) {
  CheckSeparators(Separator, MultiLineSeparator);
  QList<QStringList> records = ParseTextRecords(ReadWhole(FileName), Separator, MultiLineSeparator);
  // StartRow counts parsed records, not lines, so a quoted cell with line breaks counts once; 1
  // skips a heading record. A negative value skips nothing, one past the end leaves nothing to
  // load.
  records.remove(0, std::clamp<qsizetype>(StartRow, 0, records.size()));
  if (records.isEmpty()) return;
  qsizetype fields = 0;
  // The widest record decides the column count: with 2 columns and a record of 5 fields, three
  // text columns are added.
  for (const QStringList& record : records) fields = std::max(fields, record.size());
  BeginUpdate();
  try {
    while (ColumnCount() < fields) FColumns->Add(ckText);
    // The records go into newly added rows, so existing rows keep their cells. Shorter records
    // leave their remaining cells unset.
    const int first = AddRow(int(records.size()));
    for (int i = 0; i < records.size(); ++i)
      for (int c = 0; c < records[i].size(); ++c) SetCells(c, first + i, records[i][c]);
  } catch (...) {
    // Balances BeginUpdate before the exception goes on to the caller.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TNextGrid::SaveToHtml(const QString& FileName, THtmlSaveSettings Settings) const {
  const bool styled = Settings & hsCreateStyleSheet;
  // Holds the grid indexes of the visible columns, which also number the classes: with column 1
  // hidden, the cells use c0 and c2, matching the rules below.
  QList<int> columns;
  for (int c = 0; c < ColumnCount(); ++c)
    if (FColumns->Item(c)->Visible()) columns << c;
  const QString title = Caption().isEmpty() ? Name() : Caption();

  QString out =
      QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\" />\r\n<title>%1</title>\r\n")
          .arg(title.toHtmlEscaped());
  if (styled) {
    out += QStringLiteral("<style type=\"text/css\">\r\n");
    out += QStringLiteral("table.grid { border-collapse: collapse; font-family: \"%1\"; font-size: %2pt; }\r\n")
               .arg(Font()->Name().toHtmlEscaped())
               .arg(Font()->Size());
    out += QStringLiteral("table.grid th, table.grid td { border: 1px solid %1; padding: 1px 4px; }\r\n")
               .arg(HtmlColor(FGridLinesColor));
    out += QStringLiteral("table.grid th { background-color: %1; font-weight: normal; }\r\n").arg(HtmlColor(clBtnFace));
    for (int c : columns) {
      const TNxCustomColumn* column = FColumns->Item(c);
      out += QStringLiteral("table.grid td.c%1 { text-align: %2; background-color: %3; color: %4; }\r\n")
                 .arg(c)
                 .arg(QLatin1String(HtmlAlign(column->Alignment())), HtmlColor(column->Color()),
                      HtmlColor(column->Font()->Color()));
      out += QStringLiteral("table.grid td.f%1 { text-align: %2; background-color: %3; }\r\n")
                 .arg(c)
                 .arg(QLatin1String(HtmlAlign(column->Footer()->Alignment())), HtmlColor(column->Footer()->Color()));
    }
    out += QStringLiteral("</style>\r\n");
  }
  out += QStringLiteral("</head>\r\n<body>\r\n<table class=\"grid\">\r\n");
  if (Settings & hsSaveCaption) out += QStringLiteral("<caption>%1</caption>\r\n").arg(HtmlText(Caption()));
  if (Settings & hsSaveHeaders) {
    out += QStringLiteral("<thead>\r\n<tr>");
    for (int c : columns) out += QStringLiteral("<th>%1</th>").arg(HtmlText(FColumns->Item(c)->Header()->Caption()));
    out += QStringLiteral("</tr>\r\n</thead>\r\n");
  }
  if (Settings & hsSaveFooter) {
    out += QStringLiteral("<tfoot>\r\n<tr>");
    // The class is written only with the style sheet that defines it.
    for (int c : columns)
      out += QStringLiteral("<td%1>%2</td>")
                 .arg(styled ? QStringLiteral(" class=\"f%1\"").arg(c) : QString(),
                      HtmlText(FColumns->Item(c)->Footer()->DisplayText()));
    out += QStringLiteral("</tr>\r\n</tfoot>\r\n");
  }
  out += QStringLiteral("<tbody>\r\n");
  for (int r = 0; r < RowCount(); ++r) {
    // Rows that are not visible are left out unless hsAllRows is set.
    if (!(Settings & hsAllRows) && !FData.Row(r).Visible) continue;
    out += QStringLiteral("<tr>");
    for (int c : columns) {
      // A check box shows no text: its value is written instead.
      const QString text = FColumns->Item(c)->Kind() == ckCheckBox ? Cells(c, r) : DisplayText(c, r);
      // One arg call fills all three places at once, so a cell text holding "%1" is written as it
      // stands. The inline style overrides the column's class rule.
      out += QStringLiteral("<td%1%2>%3</td>")
                 .arg(styled ? QStringLiteral(" class=\"c%1\"").arg(c) : QString(),
                      styled ? CellStyle(FData.FindAttributes(c, r)) : QString(), HtmlText(text));
    }
    out += QStringLiteral("</tr>\r\n");
  }
  out += QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
  WriteWhole(FileName, out);
}
