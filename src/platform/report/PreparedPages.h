// The prepared report: pages of placed items, each item with everything its drawing needs, so the
// preview, the printer and PDF paint the same pages through one QPainter path (ReportRender).
// Coordinates are template pixels (96 DPI) from the page's top-left corner.
#pragma once

#include "platform/report/ReportObjects.h"
#include "platform/rtl/Variant.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <functional>

enum TPreparedKind { pkText, pkLine, pkShape, pkPicture, pkCustom };

struct TPreparedItem {
  TPreparedKind Kind = pkText;
  QString Name;  // the view it came from
  QRectF Rect;
  TfrxFrame Frame;
  TColor Fill = clNone;
  // Text: the lines as broken when the page was prepared, the font and layout.
  QStringList Lines;
  QList<bool> Wrapped;  // justified text: the line's paragraph goes on in the next line
  QFont Font;           // pixel size in template pixels
  TColor FontColor = clBlack;
  TfrxHAlign HAlign = haLeft;
  TfrxVAlign VAlign = vaTop;
  int Rotation = 0;
  double GapX = 2, GapY = 1, LineHeight = 0;
  // Line: from the top-left to the bottom-right corner of Rect (a line of zero width or height is
  // vertical or horizontal).
  // Shape:
  TfrxShapeKind Shape = skRectangle;
  double Curve = 0;
  // Picture:
  QImage Picture;
  bool Stretched = true, KeepAspectRatio = true, Center = false;
  // Stretched to the bottom of its band once the band's height is known (a memo's smMaxHeight).
  bool FillsBand = false;
  // A memo that shows one value alone (a field, one expression) keeps it with its display format,
  // so the spreadsheet exports write numbers and dates as typed cells; Unassigned otherwise.
  TVariant Value;
  TfrxDisplayFormat DisplayFormat;
  // Custom views paint themselves.
  std::function<void(QPainter&, const QRectF&, double, double)> Paint;

  // The text as one string (lines joined by line breaks), for searching.
  QString Text() const { return Lines.join(QLatin1Char('\n')); }
};

struct TPreparedPage {
  double Width = 0, Height = 0;  // template pixels
  double PaperWidthMM = 210, PaperHeightMM = 297;
  bool Landscape = false;
  QList<TPreparedItem> Items;
};

struct TPreparedReport {
  QList<TPreparedPage> Pages;
  void Clear() { Pages.clear(); }
  int Count() const { return int(Pages.size()); }
  // The prepared pages in a file of their own (XML; a custom view's drawing is kept as a picture),
  // so a report prepared once can be shown, printed and exported again without its data.
  bool SaveToFile(const QString& path) const;
  // False, and the pages as they were, for a file that is not such a file.
  bool LoadFromFile(const QString& path);
};
