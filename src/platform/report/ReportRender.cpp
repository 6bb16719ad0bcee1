// Painting prepared items: frames, fills, text lines as broken at preparation, lines, shapes and
// pictures.
#include "platform/report/ReportRender.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QVarLengthArray>
#include <deque>

namespace {

// Draws prepared items with a QPainter, for the screen as well as for paged devices and PDF.
// WritePreparedPdf sets up a writer and hands it to PaintPreparedPages, which gives each page its
// paper layout and calls PaintPreparedPage, where the items are scaled and sent to the painter for
// their kind. Item coordinates are in 1/96 inch and the scale turns them into device pixels. Fonts
// are set unscaled, so the device's resolution must agree with the scale or text and boxes drift
// apart.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QRectF Scaled(const QRectF& r, double s) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); }

QPen FramePen(const TfrxFrame& f, double s) {
  QPen pen(ToQColor(f.Color));
  // The lower limit keeps the width above zero, which Qt would draw as a one-pixel line at any
  // scale.
  pen.setWidthF(std::max(0.1, f.Width * s));
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// Metrics of the fonts a page uses, made once per font and device.
class TMetricsCache {
public:
  // Metrics are measured for the target device, because the same font has different pixel widths
  // at 96 and at 300 dpi.
  explicit TMetricsCache(QPaintDevice* device) : FDevice(device) {}
  const QFontMetricsF& Of(const QFont& font) {
    // Prepared items share their fonts, so the comparison is mostly of the same font.
    for (const auto& [f, metrics] : FCache)
      if (f == font) return metrics;
    FCache.emplace_back(font, QFontMetricsF(font, FDevice));
    return FCache.back().second;
  }

private:
  QPaintDevice* FDevice;
  // A deque, because Of returns references into it and appending to a deque leaves references to
  // its elements valid.
  std::deque<std::pair<QFont, QFontMetricsF>> FCache;
};

void PaintText(QPainter& p, const TPreparedItem& item, const QRectF& r, double s, TMetricsCache& metrics) {
  if (item.Lines.isEmpty()) return;
  const QFontMetricsF& fm = metrics.Of(item.Font);
  // Font and pen are changed only when they differ from what the previous item left on the
  // painter.
  if (p.font() != item.Font) p.setFont(item.Font);
  const QColor colour = ToQColor(item.FontColor);
  if (p.pen().color() != colour || p.pen().style() != Qt::SolidLine) p.setPen(colour);
  // A sideways memo: turn the painter and lay the lines out in the turned box.
  QRectF box = r;
  const bool turned = item.Rotation != 0;
  if (turned) {
    p.save();
    // The origin moves to the view's centre so that the turn keeps the text in place. QPainter
    // turns clockwise for positive angles, hence the minus sign: 90 makes the text read upwards.
    p.translate(r.center());
    p.rotate(-item.Rotation);
    // At a quarter turn width and height change places: a view 20 wide and 100 high is laid out as
    // a box 100 wide and 20 high.
    const bool sideways = item.Rotation == 90 || item.Rotation == 270;
    const QSizeF size = sideways ? QSizeF(r.height(), r.width()) : r.size();
    box = QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
  }
  const double lineHeight = item.LineHeight * s;
  const double textHeight = item.Lines.size() * lineHeight;
  // For a box 60 high, a gap of 2 and three lines of 15, the text starts 2 below the top, 13 when
  // aligned to the bottom and 7.5 when centred.
  double y = box.top() + item.GapY * s;
  if (item.VAlign == vaBottom) y = box.bottom() - item.GapY * s - textHeight;
  else if (item.VAlign == vaCenter) y = box.top() + (box.height() - textHeight) / 2;
  const double left = box.left() + item.GapX * s, right = box.right() - item.GapX * s;
  QVarLengthArray<double, 8> widths;
  // One device unit of tolerance, so that text which just fits is not clipped because of rounding.
  bool overflows = textHeight + 2 * item.GapY * s > box.height() + 1;
  for (const QString& line : item.Lines) {
    widths.append(fm.horizontalAdvance(line));
    overflows = overflows || widths.last() > right - left + 1;
  }
  // Text wider or taller than its view is cut at the view's edges, as on the designer's page.
  if (overflows) {
    // A turned item has already saved the painter, so exactly one state is pending for the restore
    // at the end.
    if (!turned) p.save();
    p.setClipRect(box.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
  }
  for (int i = 0; i < item.Lines.size(); ++i) {
    // Justified: the blanks of a line that wraps widen until it fills the line.
    if (item.HAlign == haBlock && item.Wrapped.value(i)) {
      const QStringList words = item.Lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // A single word has no blank to widen and falls through to be drawn at the left edge.
      if (words.size() > 1) {
        double wordsWidth = 0;
        for (const QString& w : words) wordsWidth += fm.horizontalAdvance(w);
        // Three words 150 wide in total on a line of 200 get gaps of 25.
        const double gap = (right - left - wordsWidth) / (words.size() - 1);
        double x = left;
        for (const QString& w : words) {
          p.drawText(QPointF(x, y + fm.ascent()), w);
          x += fm.horizontalAdvance(w) + gap;
        }
        y += lineHeight;
        continue;
      }
    }
    double x = left;
    if (item.HAlign == haRight) x = right - widths[i];
    else if (item.HAlign == haCenter) x = left + (right - left - widths[i]) / 2;
    p.drawText(QPointF(x, y + fm.ascent()), item.Lines[i]);
    y += lineHeight;
  }
  if (turned || overflows) p.restore();
}

void PaintFrame(QPainter& p, const TPreparedItem& item, const QRectF& r, double s) {
  // Typ is a set of bits: 1 left, 2 right, 4 top, 8 bottom. 12 draws just the top and bottom
  // edges, 0 nothing.
  if (!item.Frame.Typ) return;
  p.setPen(FramePen(item.Frame, s));
  if (item.Frame.Typ & 1) p.drawLine(r.topLeft(), r.bottomLeft());
  if (item.Frame.Typ & 2) p.drawLine(r.topRight(), r.bottomRight());
  if (item.Frame.Typ & 4) p.drawLine(r.topLeft(), r.topRight());
  if (item.Frame.Typ & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
}

void PaintShape(QPainter& p, const TPreparedItem& item, const QRectF& r, double s) {
  p.setPen(FramePen(item.Frame, s));
  p.setBrush(item.Fill == clNone ? QBrush(Qt::NoBrush) : QBrush(ToQColor(item.Fill)));
  switch (item.Shape) {
    case skRectangle: p.drawRect(r); break;
    case skRoundRectangle: {
      // A Curve of zero or less counts as 2, giving a radius of 8 page units, or 12 pixels at
      // scale 1.5.
      const double radius = (item.Curve > 0 ? item.Curve : 2) * 4 * s;
      p.drawRoundedRect(r, radius, radius);
      break;
    }
    case skEllipse: p.drawEllipse(r); break;
    case skTriangle: {
      const QPointF pts[3] = {QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
      p.drawPolygon(pts, 3);
      break;
    }
    case skDiamond: {
      const QPointF pts[4] = {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                              QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())};
      p.drawPolygon(pts, 4);
      break;
    }
    case skDiagonal1: p.drawLine(r.bottomLeft(), r.topRight()); break;
    case skDiagonal2: p.drawLine(r.topLeft(), r.bottomRight()); break;
  }
  // The painter is shared by the page's items, so the fill must not stay behind for the next one.
  p.setBrush(Qt::NoBrush);
}

void PaintPicture(QPainter& p, const TPreparedItem& item, const QRectF& r) {
  if (item.Picture.isNull()) return;
  QRectF target = r;
  const QSizeF size = item.Picture.size();
  if (!item.Stretched) {
    target.setSize(size);
  } else if (item.KeepAspectRatio && size.width() > 0 && size.height() > 0) {
    // A 200 x 100 picture in a 100 x 100 view becomes 100 x 50, placed at the top unless Center is
    // set.
    target.setSize(size.scaled(r.size(), Qt::KeepAspectRatio));
  }
  if (item.Center) target.moveCenter(r.center());
  p.save();
  // A picture larger than its view is cut at the view's edges; the restore lifts the clip before
  // the frame is drawn.
  p.setClipRect(r);
  p.drawImage(target, item.Picture);
  p.restore();
}

}  // namespace

void PaintPreparedPage(QPainter& p, const TPreparedPage& page, double s) {
  TMetricsCache metrics(p.device());
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Items are painted in list order, so later ones cover earlier ones. Lines and shapes leave the
  // loop early because their Frame describes their own stroke, not a border; for the rest the fill
  // comes first and the frame last, on top of the content.
  for (const TPreparedItem& item : page.Items) {
    const QRectF r = Scaled(item.Rect, s);
    if (item.Kind == pkLine) {
      QPen pen = FramePen(item.Frame, s);
      p.setPen(pen);
      p.drawLine(r.topLeft(), r.bottomRight());
      continue;
    }
    if (item.Kind == pkShape) {
      PaintShape(p, item, r, s);
      continue;
    }
    if (item.Fill != clNone) p.fillRect(r, ToQColor(item.Fill));
    switch (item.Kind) {
      case pkText: PaintText(p, item, r, s, metrics); break;
      case pkPicture: PaintPicture(p, item, r); break;
      case pkCustom:
        if (item.Paint) {
          // Whatever pen, clip or transform the item's own paint function sets is undone before
          // the frame is drawn.
          p.save();
          item.Paint(p, r, s, s);
          p.restore();
        }
        break;
      default: break;
    }
    PaintFrame(p, item, r, s);
  }
  p.restore();
}

bool PaintPreparedPages(QPagedPaintDevice& device, const TPreparedReport& pages) {
  if (pages.Pages.isEmpty()) return false;
  auto layoutOf = [](const TPreparedPage& page) {
    // The prepared page holds its paper size as turned, so a landscape page of 297 x 210 is
    // swapped back to the upright 210 x 297 that QPageSize expects.
    const QSizeF mm =
        page.Landscape ? QSizeF(page.PaperHeightMM, page.PaperWidthMM) : QSizeF(page.PaperWidthMM, page.PaperHeightMM);
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter),
                       page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  };
  // The first page's layout has to be in place before the painter begins, since beginning opens
  // that page. Later pages set theirs before newPage for the same reason.
  device.setPageLayout(layoutOf(pages.Pages.first()));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (int i = 0; i < pages.Count(); ++i) {
    if (i > 0) {
      device.setPageLayout(layoutOf(pages.Pages[i]));
      device.newPage();
    }
    // The printable area may start inside the paper; the page is drawn from the paper's corner.
    const double scale = device.logicalDpiX() / 96.0;
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const QRectF printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
    painter.save();
    // If the printable area starts 10 pixels inside the paper, the origin moves by -10. The save
    // and restore around it keep the shift from adding up over the pages.
    painter.translate(paper.topLeft() - printable.topLeft());
    PaintPreparedPage(painter, pages.Pages[i], scale);
    painter.restore();
  }
  return painter.end();
}

bool WritePreparedPdf(const QString& path, const TPreparedReport& pages, const QString& title) {
  QPdfWriter writer(path);
  // Sets the scale used for the pages: 300 / 96 = 3.125 device pixels per page unit.
  writer.setResolution(300);
  writer.setCreator(QStringLiteral("Kelvat"));
  if (!title.isEmpty()) writer.setTitle(title);
  return PaintPreparedPages(writer, pages);
}
