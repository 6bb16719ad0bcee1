// What the document exports read off a prepared item the same way: colours, the font in points,
// the frame's sides, and the typed value a spreadsheet cell takes.
#pragma once

#include "platform/report/PreparedPages.h"
#include "platform/rtl/DateTime.h"

#include <QColor>
#include <QRectF>
#include <QString>

inline QColor ExportColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// "#rrggbb".
inline QString ExportColorName(TColor c) { return ExportColor(c).name(); }
// The font's size in points (prepared fonts are sized in template pixels, 96 to the inch).
double ExportFontPoints(const TPreparedItem& item);

enum TExportValueKind { evText, evNumber, evDate };

// How a cell shows the item: its text, or a number or date with the workbook format of its
// display format ("0.00", "#,##0.00", "dd.mm.yyyy"; empty for the general format).
struct TExportValue {
  TExportValueKind Kind = evText;
  double Number = 0;  // a date as TDateTime
  QString WorkbookFormat;
};
// typed: the cell shows the item's value alone (no other text joined it).
TExportValue ExportValueOf(const TPreparedItem& item, const QString& text, bool typed);

// The item alone drawn by the common page drawing as a PNG picture of its rectangle (grown by
// its frame's width when grow is set) at scale device pixels a report pixel; box receives the
// rectangle the picture covers, in report pixels.
QByteArray ExportPicturePng(const TPreparedItem& item, double scale, bool grow, QRectF* box = nullptr);
// Whether the table-shaped exports show the item as a picture in its cell.
inline bool ExportAsPicture(const TPreparedItem& item) { return item.Kind == pkPicture || item.Kind == pkCustom; }

// Writes a zip file of named parts, the first one stored uncompressed (the "mimetype" part of an
// OpenDocument file); false with error set when the file cannot be written.
bool WriteZipFile(const QString& path, const QList<QPair<QString, QByteArray>>& parts, QString& error);
