// The OpenDocument exports, written as zip files (libzip) of XML parts (pugixml). The spreadsheet
// puts the pages one under the other on one sheet, each view a cell spanning the cells between its
// edges, numbers and dates as typed values in the memo's format. The text document lays each page
// out as one table on the same kind of grid, a page break before every page but the first, so the
// texts stay in the document's body, in reading order, where a word processor finds, copies and
// converts them.
#include "platform/report/export/ReportExports.h"

#include "platform/report/export/ExportGrid.h"
#include "platform/report/export/ExportStyle.h"

#include <QHash>
#include <pugixml.hpp>
#include <sstream>

namespace {

// Builds the content, styles and manifest XML in memory and hands them with the pictures to the
// zip writer in one call. Both formats share one path: pages become a grid, and the grid is walked
// cell by cell into table rows. During that walk two things grow on the side: the automatic
// styles, added to the content document when a look first appears, and the list of picture parts.
// The manifest and the serialized content therefore have to be made after the last table is
// written.
const char* const Namespaces[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
};

QByteArray Utf8(const QString& s) { return s.toUtf8(); }
// The UTF-8 bytes are a temporary that lives to the end of the statement, which is enough because
// pugixml copies the string it is given.
void Attr(pugi::xml_node n, const char* name, const QString& value) {
  n.append_attribute(name).set_value(Utf8(value).constData());
}
// Lengths are pixels at 96 to the inch, so 48 becomes "0.5000in". The style keys use this text
// too, so sizes that agree to four decimals share one style.
QString Inches(double pixels) { return QString::number(pixels / 96.0, 'f', 4) + QStringLiteral("in"); }

// Every prefix used in the content and styles parts must be declared here on the root, or the part
// is not well-formed for a namespace-aware reader.
pugi::xml_node Root(pugi::xml_document& doc, const char* name) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child(name);
  for (const auto& ns : Namespaces) root.append_attribute(ns[0]) = ns[1];
  root.append_attribute("office:version") = "1.2";
  return root;
}

QByteArray Serialized(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Raw format adds no indentation or line breaks, so no stray white space gets between the
  // elements of a paragraph or cell.
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

using TParts = QList<QPair<QString, QByteArray>>;

// Needs the finished picture list, since each picture part gets its own entry. It builds its own
// root instead of using Root because the manifest has a separate namespace.
QByteArray Manifest(const char* mediaType, const TParts& pictures) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("manifest:manifest");
  root.append_attribute("xmlns:manifest") = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
  root.append_attribute("manifest:version") = "1.2";
  auto entry = [&](const char* path, const char* type) {
    pugi::xml_node e = root.append_child("manifest:file-entry");
    e.append_attribute("manifest:full-path") = path;
    e.append_attribute("manifest:media-type") = type;
  };
  // The entry for "/" stands for the whole package and carries the document's type, the same
  // string that goes into the mimetype part.
  entry("/", mediaType);
  entry("content.xml", "text/xml");
  entry("styles.xml", "text/xml");
  for (const auto& picture : pictures) entry(Utf8(picture.first).constData(), "image/png");
  return Serialized(doc);
}

// The text properties, paragraph alignment and cell properties of a view.
void TextProperties(pugi::xml_node style, const TPreparedItem& item) {
  pugi::xml_node t = style.append_child("style:text-properties");
  Attr(t, "style:font-name", item.Font.family());
  Attr(t, "fo:font-family", item.Font.family());
  Attr(t, "fo:font-size", QString::number(ExportFontPoints(item), 'f', 1) + QStringLiteral("pt"));
  if (item.Font.bold()) t.append_attribute("fo:font-weight") = "bold";
  if (item.Font.italic()) t.append_attribute("fo:font-style") = "italic";
  if (item.Font.underline()) {
    t.append_attribute("style:text-underline-style") = "solid";
    t.append_attribute("style:text-underline-width") = "auto";
    t.append_attribute("style:text-underline-color") = "font-color";
  }
  if (item.Font.strikeOut()) t.append_attribute("style:text-line-through-style") = "solid";
  Attr(t, "fo:color", ExportColorName(item.FontColor));
}

// The alignment names are indexed by HAlign, so their order must follow that enum. The margins are
// set to zero explicitly so that no default paragraph spacing adds to the fixed row heights.
void ParagraphProperties(pugi::xml_node style, const TPreparedItem& item) {
  pugi::xml_node p = style.append_child("style:paragraph-properties");
  const char* align[] = {"start", "end", "center", "justify"};
  p.append_attribute("fo:text-align") = align[item.HAlign];
  p.append_attribute("fo:margin-top") = "0in";
  p.append_attribute("fo:margin-bottom") = "0in";
}

void CellProperties(pugi::xml_node style, const TPreparedItem& item) {
  pugi::xml_node c = style.append_child("style:table-cell-properties");
  // Pixels to points is 72 / 96 = 0.75, so a frame 2 pixels wide becomes 1.5pt.
  const QString border =
      QStringLiteral("%1pt solid %2").arg(item.Frame.Width * 0.75).arg(ExportColorName(item.Frame.Color));
  const char* sides[] = {"fo:border-left", "fo:border-right", "fo:border-top", "fo:border-bottom"};
  // Bit i of Typ switches on side i in the order of the array: a Typ of 5 (1 + 4) draws the left
  // and top borders and writes "none" for the other two.
  for (int i = 0; i < 4; ++i) Attr(c, sides[i], (item.Frame.Typ & (1u << i)) ? border : QStringLiteral("none"));
  Attr(c, "fo:background-color", item.Fill == clNone ? QStringLiteral("transparent") : ExportColorName(item.Fill));
  c.append_attribute("style:vertical-align") = item.VAlign == vaTop      ? "top"
                                               : item.VAlign == vaBottom ? "bottom"
                                                                         : "middle";
  Attr(c, "fo:padding-left", Inches(item.GapX));
  Attr(c, "fo:padding-right", Inches(item.GapX));
  c.append_attribute("fo:padding-top") = "0in";
  c.append_attribute("fo:padding-bottom") = "0in";
  c.append_attribute("fo:wrap-option") = "wrap";
}

// A workbook number format ("#,##0.00", "dd.mm.yyyy hh:mm") as an OpenDocument data style.
void DataStyle(pugi::xml_node styles, const QString& name, const TExportValue& v) {
  // Called for values that are not text. Anything other than evNumber is read as a date format
  // below.
  const QString f = v.WorkbookFormat;
  if (v.Kind == evNumber) {
    pugi::xml_node s = styles.append_child("number:number-style");
    Attr(s, "style:name", name);
    pugi::xml_node n = s.append_child("number:number");
    const qsizetype point = f.indexOf(QLatin1Char('.'));
    int decimals = 0;
    // Counts the digit places right after the point: "#,##0.00" has its point at index 5 and gives
    // 2. Without a point the index is -1, the loop does not run and the count stays 0.
    for (qsizetype i = point + 1; point >= 0 && i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i) ++decimals;
    n.append_attribute("number:decimal-places") = decimals;
    n.append_attribute("number:min-decimal-places") = decimals;
    n.append_attribute("number:min-integer-digits") = 1;
    if (f.contains(QLatin1Char(','))) n.append_attribute("number:grouping") = "true";
    return;
  }
  pugi::xml_node s = styles.append_child("number:date-style");
  Attr(s, "style:name", name);
  QString literal;
  // Literal characters are gathered until a date part or the end of the format comes, then written
  // as one text element. Each part flushes first, which keeps separators in their place between
  // the parts.
  auto flush = [&] {
    if (literal.isEmpty()) return;
    s.append_child("number:text").append_child(pugi::node_pcdata).set_value(Utf8(literal).constData());
    literal.clear();
  };
  // The letter m means month or minutes depending on what came before. In "dd.mm.yyyy hh:mm" the
  // first mm has no hours before it and becomes the month; the second follows hh and becomes
  // minutes, which clears the flag again.
  bool afterHours = false;
  // The loop header has no step: each branch must move i past what it consumed, or the loop would
  // not end.
  for (int i = 0; i < f.size();) {
    const QChar c = f[i].toLower();
    int run = 1;
    while (i + run < f.size() && f[i + run].toLower() == c) ++run;
    auto part = [&](const char* element, bool longForm, const char* extra = nullptr) {
      flush();
      pugi::xml_node e = s.append_child(element);
      if (longForm) e.append_attribute("number:style") = "long";
      if (extra) e.append_attribute(extra) = "true";
    };
    // Quoted text is copied without its quotes and not searched for date letters. A quote that is
    // never closed takes the rest of the format.
    if (c == u'"') {
      const qsizetype end = f.indexOf(QLatin1Char('"'), i + 1);
      literal += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
      i = int(end < 0 ? f.size() : end + 1);
      continue;
    }
    // A backslash makes the next character literal, whatever letter it is.
    if (c == u'\\' && i + 1 < f.size()) {
      literal += f[i + 1];
      i += 2;
      continue;
    }
    if (c == u'd') {
      // The run length picks the form: d and dd give the day number, short and long, ddd and dddd
      // the weekday name, short and long.
      if (run >= 3) part("number:day-of-week", run >= 4);
      else part("number:day", run == 2);
    } else if (c == u'm' && afterHours) {
      part("number:minutes", run >= 2);
      afterHours = false;
    } else if (c == u'm') {
      // One or two letters give the month as a number, three or more as a name; the long form is
      // two digits for mm and the full name for mmmm.
      part("number:month", run == 2 || run >= 4, run >= 3 ? "number:textual" : nullptr);
    } else if (c == u'y') {
      part("number:year", run >= 3);
    } else if (c == u'h') {
      part("number:hours", run >= 2);
      afterHours = true;
    } else if (c == u's') {
      part("number:seconds", run >= 2);
    } else if (f.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      // All five characters are taken at once; read one by one, the M of AM/PM would be mistaken
      // for a month or minutes.
      flush();
      s.append_child("number:am-pm");
      i += 5;
      continue;
    } else {
      literal += f.mid(i, run);
    }
    i += run;
  }
  // Writes literal text left after the last date part, such as a closing unit or point.
  flush();
}

// The styles of one document: made once per distinct look, named in order.
class TOdfStyles {
public:
  // Keeps only a handle to the automatic-styles element, so the document that owns it must outlive
  // this object.
  explicit TOdfStyles(pugi::xml_node automatic, bool textDocument) : FAutomatic(automatic), FText(textDocument) {}

  QString Column(double width) {
    return Named(QStringLiteral("co"), Inches(width), [&](pugi::xml_node s) {
      s.append_attribute("style:family") = "table-column";
      Attr(s.append_child("style:table-column-properties"), "style:column-width", Inches(width));
    });
  }

  QString Row(double height) {
    return Named(QStringLiteral("ro"), Inches(height), [&](pugi::xml_node s) {
      s.append_attribute("style:family") = "table-row";
      pugi::xml_node p = s.append_child("style:table-row-properties");
      Attr(p, "style:row-height", Inches(height));
      // Holds the row at the height of the grid instead of letting the application fit it to the
      // text.
      p.append_attribute("style:use-optimal-row-height") = "false";
    });
  }

  QString Table(double width, bool pageBreak) {
    // The break is part of the key, so two tables of the same width, one starting a new page and
    // one not, get separate styles: "8.0000inb" and "8.0000in-".
    return Named(QStringLiteral("ta"), Inches(width) + (pageBreak ? QStringLiteral("b") : QStringLiteral("-")),
                 [&](pugi::xml_node s) {
                   s.append_attribute("style:family") = "table";
                   pugi::xml_node p = s.append_child("style:table-properties");
                   Attr(p, "style:width", Inches(width));
                   p.append_attribute("table:align") = "left";
                   if (pageBreak) p.append_attribute("fo:break-before") = "page";
                 });
  }

  // The cell style of a view (and, in a spreadsheet, the data style of its value).
  QString Cell(const TPreparedItem& item, const TExportValue& value) {
    // The kind goes in front of the format so that a number and a date with the same format string
    // do not share a style. Text values have no data style and leave this part empty.
    const QString dataKey = value.Kind == evText ? QString() : QString::number(int(value.Kind)) + value.WorkbookFormat;
    const QString key = LookKey(item) + u'|' + dataKey;
    return Named(QStringLiteral("ce"), key, [&](pugi::xml_node s) {
      s.append_attribute("style:family") = "table-cell";
      if (!FText && !dataKey.isEmpty()) {
        // Runs once per new cell style, so one format used with two looks yields two data styles.
        // The data style is appended as a sibling after the cell style already begun; the two are
        // tied by name, and the handle s stays valid.
        const QString dataName = QStringLiteral("N%1").arg(++FDataStyles);
        DataStyle(FAutomatic, dataName, value);
        Attr(s, "style:data-style-name", dataName);
      }
      CellProperties(s, item);
      // Spreadsheet paragraphs are written without a style of their own, so the cell style has to
      // carry font and alignment. In the text document the paragraph style does that.
      if (!FText) {
        ParagraphProperties(s, item);
        TextProperties(s, item);
      }
    });
  }

  // The paragraph style of a view's text in the text document.
  QString Paragraph(const TPreparedItem& item) {
    // Shares the key of the cell styles, so views that differ only in frame or fill also get
    // separate paragraph styles.
    return Named(QStringLiteral("P"), LookKey(item), [&](pugi::xml_node s) {
      s.append_attribute("style:family") = "paragraph";
      ParagraphProperties(s, item);
      TextProperties(s, item);
    });
  }

private:
  pugi::xml_node FAutomatic;
  bool FText;
  int FDataStyles = 0;
  // Maps the prefix and key of a look to the style name given to it.
  QHash<QString, QString> FNames;
  // The last number used per prefix; a prefix not seen yet starts from 0, so its first name ends
  // in 1.
  QHash<QString, int> FCounts;

  // Must hold every view property the property writers above depend on. A property they read but
  // this key lacks would let two different views share the style of whichever came first.
  static QString LookKey(const TPreparedItem& item) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(item.Font.toString())
        .arg(item.FontColor)
        .arg(int(item.HAlign))
        .arg(int(item.VAlign))
        .arg(item.Frame.Typ)
        .arg(item.Frame.Width)
        .arg(item.Frame.Color)
        .arg(item.Fill)
        .arg(item.GapX);
  }

  // Returns the name of the style for this key, calling make to fill in a new element only when
  // the key is new. The first column 96 pixels wide has the key "co#1.0000in" and gets the name
  // "co1"; later columns of that width get "co1" back without another element.
  template <class F>
  QString Named(const QString& prefix, const QString& key, F make) {
    const QString full = prefix + u'#' + key;
    if (auto found = FNames.constFind(full); found != FNames.constEnd()) return *found;
    const QString name = prefix + QString::number(++FCounts[prefix]);
    pugi::xml_node s = FAutomatic.append_child("style:style");
    Attr(s, "style:name", name);
    make(s);
    FNames.insert(full, name);
    return name;
  }
};

void Paragraphs(pugi::xml_node cell, const QString& text, const QString& style) {
  // Each line becomes a paragraph. Empty text still splits into one empty line, so the cell gets
  // one empty paragraph, and blank lines inside a text are kept.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    pugi::xml_node p = cell.append_child("text:p");
    if (!style.isEmpty()) Attr(p, "text:style-name", style);
    if (!line.isEmpty()) p.append_child(pugi::node_pcdata).set_value(Utf8(line).constData());
  }
}

QString IsoDate(double value) {
  // The value counts days from 30 December 1899, with the time of day as the fraction. Rounding to
  // whole milliseconds keeps a floating-point remainder from cutting a time to the second before.
  // 45292.5 gives 2024-01-01T12:00:00.
  const qint64 ms = qRound64(value * 86400000.0);
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return epoch.addMSecs(ms).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// A picture view as an embedded PNG: a frame in the cell, the picture a part of the file.
void PictureFrame(pugi::xml_node parent, const TPreparedItem& item, bool textDocument, TParts& pictures) {
  // Numbered from the list that all tables of the document share, so names stay unique across
  // pages. The same string is the zip path, the manifest path and the link below, and the three
  // must agree.
  const QString part = QStringLiteral("Pictures/picture%1.png").arg(pictures.size() + 1);
  pictures.append({part, ExportPicturePng(item, 2, false)});
  pugi::xml_node frame = parent.append_child("draw:frame");
  Attr(frame, "draw:name", item.Name.isEmpty() ? part : item.Name);
  // Anchored as a character, the picture sits in the text line of its cell and moves with it.
  if (textDocument) frame.append_attribute("text:anchor-type") = "as-char";
  Attr(frame, "svg:width", Inches(item.Rect.width()));
  Attr(frame, "svg:height", Inches(item.Rect.height()));
  pugi::xml_node image = frame.append_child("draw:image");
  Attr(image, "xlink:href", part);
  image.append_attribute("xlink:type") = "simple";
  image.append_attribute("xlink:show") = "embed";
  image.append_attribute("xlink:actuate") = "onLoad";
}

// One table of the grid: its columns, then its rows with a cell at every position (a view's cell,
// a position its span covers, or an empty cell).
void WriteTable(pugi::xml_node table, const TExportGrid& grid, TOdfStyles& styles, bool textDocument,
                TParts& pictures) {
  // The column definitions must come before the rows, one for each grid column.
  for (int c = 0; c < grid.ColCount(); ++c)
    Attr(table.append_child("table:table-column"), "table:style-name", styles.Column(grid.ColWidth(c)));
  for (int r = 0; r < grid.RowCount(); ++r) {
    pugi::xml_node row = table.append_child("table:table-row");
    Attr(row, "table:style-name", styles.Row(grid.RowHeight(r)));
    for (int c = 0; c < grid.ColCount(); ++c) {
      const TExportCell* cell = grid.CellAt(r, c);
      if (!cell) {
        // Positions under a span still need an element, or the later cells of the row would shift
        // left. A view spanning three columns is one table cell followed by two covered cells.
        pugi::xml_node empty = row.append_child(grid.CoveredBy(r, c) ? "table:covered-table-cell" : "table:table-cell");
        // A free cell in a text document gets an empty paragraph, so that it has a place for text.
        if (textDocument && !grid.CoveredBy(r, c)) empty.append_child("text:p");
        continue;
      }
      pugi::xml_node e = row.append_child("table:table-cell");
      // In the text document the value stays at its default, as cells there hold plain paragraphs.
      // In the spreadsheet Typed tells the conversion whether another view's text has joined this
      // cell.
      const TExportValue value = textDocument ? TExportValue() : ExportValueOf(*cell->Item, cell->Text, cell->Typed);
      Attr(e, "table:style-name", styles.Cell(*cell->Item, value));
      if (cell->ColSpan > 1) e.append_attribute("table:number-columns-spanned") = cell->ColSpan;
      if (cell->RowSpan > 1) e.append_attribute("table:number-rows-spanned") = cell->RowSpan;
      if (value.Kind == evNumber) {
        e.append_attribute("office:value-type") = "float";
        // Seventeen significant digits are enough to read back exactly the same double.
        Attr(e, "office:value", QString::number(value.Number, 'g', 17));
      } else if (value.Kind == evDate) {
        e.append_attribute("office:value-type") = "date";
        Attr(e, "office:date-value", IsoDate(value.Number));
      } else if (!textDocument) {
        e.append_attribute("office:value-type") = "string";
      }
      // A picture anchored as a character needs a paragraph around it, so the text document adds
      // one; in the spreadsheet the frame goes straight into the cell.
      if (ExportAsPicture(*cell->Item))
        PictureFrame(textDocument ? e.append_child("text:p") : e, *cell->Item, textDocument, pictures);
      else if (!cell->Text.isEmpty() || textDocument)
        Paragraphs(e, cell->Text, textDocument ? styles.Paragraph(*cell->Item) : QString());
    }
  }
}

QByteArray Styles(const TPreparedReport& pages) {
  pugi::xml_document doc;
  pugi::xml_node root = Root(doc, "office:document-styles");
  pugi::xml_node automatic = root.append_child("office:automatic-styles");
  pugi::xml_node layout = automatic.append_child("style:page-layout");
  layout.append_attribute("style:name") = "pm1";
  pugi::xml_node p = layout.append_child("style:page-layout-properties");
  // The first page sets the paper for the whole document; a report without pages falls back to 210
  // by 297 mm.
  const TPreparedPage* first = pages.Pages.isEmpty() ? nullptr : &pages.Pages.first();
  // Landscape swaps the two sides: paper of 210 by 297 mm is written as 297 wide and 210 high.
  const double w = first ? (first->Landscape ? first->PaperHeightMM : first->PaperWidthMM) : 210;
  const double h = first ? (first->Landscape ? first->PaperWidthMM : first->PaperHeightMM) : 297;
  Attr(p, "fo:page-width", QString::number(w) + QStringLiteral("mm"));
  Attr(p, "fo:page-height", QString::number(h) + QStringLiteral("mm"));
  p.append_attribute("style:print-orientation") = first && first->Landscape ? "landscape" : "portrait";
  // No page margins here: in the text document the tables start at the paper's corner and already
  // contain them.
  for (const char* m : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
    p.append_attribute(m) = "0mm";
  pugi::xml_node master = root.append_child("office:master-styles").append_child("style:master-page");
  master.append_attribute("style:name") = "Standard";
  master.append_attribute("style:page-layout-name") = "pm1";
  return Serialized(doc);
}

bool WriteOdf(const QString& path, const TPreparedReport& pages, bool textDocument, QString& error) {
  pugi::xml_document doc;
  pugi::xml_node root = Root(doc, "office:document-content");
  pugi::xml_node automatic = root.append_child("office:automatic-styles");
  pugi::xml_node body = root.append_child("office:body");
  // The styles element is placed ahead of the body but filled later, while the tables are written.
  TOdfStyles styles(automatic, textDocument);
  TParts pictures;
  const char* mediaType;
  if (textDocument) {
    mediaType = "application/vnd.oasis.opendocument.text";
    pugi::xml_node text = body.append_child("office:text");
    for (int i = 0; i < pages.Count(); ++i) {
      // Every page from its corner, so the empty first column and row keep the margins.
      const TExportGrid grid = BuildExportGrid({&pages.Pages[i]}, /*fromOrigin=*/true);
      // A page with no views in the grid writes no table. Table names follow the page number, so
      // they can skip one.
      if (grid.RowCount() == 0) continue;
      pugi::xml_node table = text.append_child("table:table");
      Attr(table, "table:name", QStringLiteral("Page%1").arg(i + 1));
      Attr(table, "table:style-name", styles.Table(grid.ColEdges.last() - grid.ColEdges.first(), i > 0));
      WriteTable(table, grid, styles, true, pictures);
    }
  } else {
    mediaType = "application/vnd.oasis.opendocument.spreadsheet";
    QList<const TPreparedPage*> list;
    // The grid keeps pointers to the prepared items, not copies, so the pages must stay in place
    // until the table is written.
    for (const TPreparedPage& p : pages.Pages) list.append(&p);
    // Without fromOrigin the sheet starts at the first view, with no empty columns or rows for the
    // margins.
    const TExportGrid grid = BuildExportGrid(list);
    pugi::xml_node table = body.append_child("office:spreadsheet").append_child("table:table");
    table.append_attribute("table:name") = "Sheet1";
    WriteTable(table, grid, styles, false, pictures);
  }
  // The mimetype part comes first because OpenDocument readers look for it at the start of the
  // package. The pictures are appended last, under the paths the manifest lists.
  return WriteZipFile(path,
                      TParts{{QStringLiteral("mimetype"), QByteArray(mediaType)},
                             {QStringLiteral("META-INF/manifest.xml"), Manifest(mediaType, pictures)},
                             {QStringLiteral("content.xml"), Serialized(doc)},
                             {QStringLiteral("styles.xml"), Styles(pages)}} +
                          pictures,
                      error);
}

}  // namespace

bool TfrxODTExport::WritePages(const TPreparedReport& pages) {
  // Clears the message of an earlier run; the same string is then passed on to receive the error
  // of this one.
  FErrorText.clear();
  return WriteOdf(FileName(), pages, true, FErrorText);
}

bool TfrxODSExport::WritePages(const TPreparedReport& pages) {
  FErrorText.clear();
  return WriteOdf(FileName(), pages, false, FErrorText);
}
