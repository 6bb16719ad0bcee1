// Drawing on a picture with QPainter, in the class library's terms (BGR colours, pen and brush
// styles, text at its top-left corner).
#include "platform/vcl/Canvas.h"

#include "platform/rtl/ScriptMembers.h"
#include "platform/vcl/WidgetBridge.h"

#include <QFontMetrics>
#include <QPainter>

// Draws shapes, text and images through QPainter onto one of two targets: a picture's image, or a
// painter supplied by a function. Nearly all drawing passes through Paint, which turns the pen,
// brush and font objects into Qt's and then runs the drawing callback. For a picture it works on a
// copy of the image and hands the result back with SetImage; for a supplied painter it draws
// straight on it and restores its state. LineTo and TextOut also advance the pen position that the
// next LineTo starts from.
KELVAT_REGISTER_CLASS(TPen)
const TClassInfo& TPen::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TPen>(QStringLiteral("TPen"), &TPersistent::StaticClassInfo())
                                     .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TPen::Color,
                                                   &TPen::SetColor, &ColorToString, &StringToColor)
                                     .Integer(QStringLiteral("Width"), &TPen::Width, &TPen::SetWidth)
                                     .Enumeration(QStringLiteral("Style"), &TPen::Style, &TPen::SetStyle)
                                     .Build();
  return info;
}

void TPen::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TPen*>(source);
  // The copies below read other, so they rely on AssignError not returning.
  if (!other) AssignError(source);
  FColor = other->FColor;
  FWidth = other->FWidth;
  FStyle = other->FStyle;
}

KELVAT_REGISTER_CLASS(TBrush)
const TClassInfo& TBrush::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TBrush>(QStringLiteral("TBrush"), &TPersistent::StaticClassInfo())
                                     .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TBrush::Color,
                                                   &TBrush::SetColor, &ColorToString, &StringToColor)
                                     .Enumeration(QStringLiteral("Style"), &TBrush::Style, &TBrush::SetStyle)
                                     .Build();
  return info;
}

void TBrush::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TBrush*>(source);
  if (!other) AssignError(source);
  FColor = other->FColor;
  FStyle = other->FStyle;
  FBitmap = other->FBitmap;
}

KELVAT_REGISTER_CLASS(TCanvas)
const TClassInfo& TCanvas::StaticClassInfo() {
  using C = TCanvas;
  static const TClassInfo info =
      TClassBuilder<C>(QStringLiteral("TCanvas"), &TPersistent::StaticClassInfo())
          .Object<TPen>(QStringLiteral("Pen"), &C::Pen)
          .Object<TBrush>(QStringLiteral("Brush"), &C::Brush)
          .Object<TFont>(QStringLiteral("Font"), &C::Font)
          .Script(TScriptMembersOf<C>()
                      .Method(QStringLiteral("procedure MoveTo(X, Y: Integer)"), &C::MoveTo)
                      .Method(QStringLiteral("procedure LineTo(X, Y: Integer)"), &C::LineTo)
                      .Method(QStringLiteral("procedure Rectangle(X1, Y1, X2, Y2: Integer)"), &C::Rectangle)
                      .Method(QStringLiteral("procedure Ellipse(X1, Y1, X2, Y2: Integer)"), &C::Ellipse)
                      .Method(QStringLiteral("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)"), &C::RoundRect)
                      .Method(QStringLiteral("procedure FillRect(X1, Y1, X2, Y2: Integer)"), &C::FillRect)
                      .Method(QStringLiteral("procedure TextOut(X, Y: Integer; const Text: string)"), &C::TextOut)
                      .Method(QStringLiteral("function TextWidth(const Text: string): Integer"), &C::TextWidth)
                      .Method(QStringLiteral("function TextHeight(const Text: string): Integer"), &C::TextHeight)
                      .Method(QStringLiteral("procedure Draw(X, Y: Integer; Graphic: TGraphic)"), &C::Draw)
                      .Method(QStringLiteral("procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)"),
                              &C::StretchDraw)
                      .IndexProperty(QStringLiteral("Pixels"), QStringLiteral("Integer, Integer"),
                                     QStringLiteral("TColor"), &C::Pixels, &C::SetPixels))
          .Build();
  return info;
}

// A canvas on a picture: prepare, if given, runs before the image is fetched for drawing.
TCanvas::TCanvas(TPicture* target, std::function<void()> prepare)
    : FTarget(target), FPrepare(std::move(prepare)), FPen(new TPen), FBrush(new TBrush), FFont(new TFont) {}

// A canvas on a live painter: the null FTarget is what selects that path in Paint, Pixels and
// SetPixels. The function is asked again for each operation and may return null, in which case
// nothing is drawn.
TCanvas::TCanvas(std::function<QPainter*()> painter)
    : FTarget(nullptr), FPainter(std::move(painter)), FPen(new TPen), FBrush(new TBrush), FFont(new TFont) {}

TCanvas::~TCanvas() {
  delete FFont;
  delete FBrush;
  delete FPen;
}

namespace {
// The font at the device's resolution: its points are the device's, as on a printer's page.
QFont DeviceFont(const TFont& font, QPaintDevice* device) {
  QFont f = ToQFont(font);
  // Font heights count pixels at 96 dpi and are negative for a character height, hence the minus
  // sign: a Height of -12 on a 600 dpi page becomes 12 * 600 / 96 = 75 pixels. The lower bound of
  // 1 is there because Qt rejects a pixel size of zero or less.
  if (device) f.setPixelSize(qMax(1, qRound(-font.Height() * device->logicalDpiY() / 96.0)));
  return f;
}
}  // namespace

// Sets up pen, brush and font and then calls draw, which may still replace them. Without outline
// the pen is Qt::NoPen, and without fill the brush is empty, whatever the styles say.
void TCanvas::Paint(const std::function<void(QPainter&)>& draw, bool outline, bool fill) {
  auto drawWith = [&](QPainter& painter) {
    // Both tables are indexed by the style's ordinal, so their order must follow the style
    // enumerations.
    static const Qt::PenStyle penStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                             Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    static const Qt::BrushStyle brushStyles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                                 Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
    QPen pen(ToQColor(FPen->Color()), FPen->Width(), outline ? penStyles[FPen->Style()] : Qt::NoPen);
    // Qt's default square cap would lengthen a line by half the pen's width at both ends, and its
    // default bevel join would cut off the corners of a rectangle.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const TBitmap* pattern = FBrush->Bitmap();
    // A brush bitmap that is not empty takes precedence over the brush's colour and style.
    painter.setBrush(!fill                          ? QBrush()
                     : pattern && !pattern->Empty() ? QBrush(pattern->Image())
                                                    : QBrush(ToQColor(FBrush->Color()), brushStyles[FBrush->Style()]));
    painter.setFont(FTarget ? ToQFont(*FFont) : DeviceFont(*FFont, painter.device()));
    draw(painter);
  };
  if (!FTarget) {
    QPainter* painter = FPainter ? FPainter() : nullptr;
    if (!painter) return;
    // The painter belongs to the caller, so its pen, brush and font are put back after the
    // drawing.
    painter->save();
    drawWith(*painter);
    painter->restore();
    return;
  }
  if (FPrepare) FPrepare();
  // A copy of the picture's image; the picture changes only through SetImage at the end.
  QImage image = FTarget->Image();
  if (image.isNull()) return;  // nothing to draw on, as on an empty bitmap
  // QPainter cannot draw on palette images such as Format_Indexed8, so formats other than these
  // two are converted first.
  if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    // The inner block ends the painter before the image is handed on; an image still being painted
    // on should not be copied.
    QPainter painter(&image);
    drawWith(painter);
  }
  FTarget->SetImage(image);
}

void TCanvas::MoveTo(int x, int y) {
  FPenX = x;
  FPenY = y;
}

void TCanvas::LineTo(int x, int y) {
  const QPoint from(FPenX, FPenY), to(x, y);
  // Filling is off, as a line has no area. The pen position moves to the end point even if nothing
  // could be drawn, so LineTo(10, 0) followed by LineTo(10, 5) continues from (10, 0).
  Paint([&](QPainter& p) { p.drawLine(from, to); }, true, false);
  MoveTo(x, y);
}

namespace {

// The class library's shapes cover x1..x2-1 with a one-pixel pen: QPainter strokes the outline
// of the rectangle it is given one pixel wider than the rectangle.
QRect ShapeRect(int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1); }

}  // namespace

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  // Rectangle(0, 0, 10, 10) passes a 9 by 9 rectangle, whose one-pixel outline covers the pixels 0
  // to 9 each way.
  Paint([&](QPainter& p) { p.drawRect(ShapeRect(x1, y1, x2, y2)); }, true, true);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Paint([&](QPainter& p) { p.drawEllipse(ShapeRect(x1, y1, x2, y2)); }, true, true);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  // x3 and y3 are the full width and height of the corner ellipse while Qt takes radii, so each is
  // halved: 8 becomes 4.0.
  Paint([&](QPainter& p) { p.drawRoundedRect(ShapeRect(x1, y1, x2, y2), x3 / 2.0, y3 / 2.0); }, true, true);
}

// Filling has no outline: the whole rectangle up to x2-1 and y2-1.
void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
  // Takes the brush that Paint has just set, so patterns and bitmaps work here too. From x1 = 2 to
  // x2 = 5 the width is 3, covering the columns 2, 3 and 4.
  Paint([&](QPainter& p) { p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), p.brush()); }, false, true);
}

// Draws the text with its top-left corner at (x, y) and leaves the pen position at the text's
// right end, still at the height y.
void TCanvas::TextOut(int x, int y, const QString& text) {
  Paint(
      [&](QPainter& p) {
        const QFontMetrics metrics(p.font());
        const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
        // The background is filled only behind the text's own box, in the plain brush colour;
        // bsClear leaves what was there showing through.
        if (FBrush->Style() != bsClear) p.fillRect(box, ToQColor(FBrush->Color()));
        p.setPen(ToQColor(FFont->Color()));
        // Qt places text by its baseline, so the ascent is added: with y = 10 and an ascent of 12
        // the baseline is at 22.
        p.drawText(QPoint(x, y + metrics.ascent()), text);
      },
      false, false);
  MoveTo(x + TextWidth(text), y);
}

namespace {
// Measured on the device drawn on, so a printer's text is measured in its own pixels.
QFontMetrics MetricsOf(const TFont& font, QPainter* painter) {
  // A canvas on a picture has no painter function and ends up here, measured with the same ToQFont
  // font that Paint uses for it.
  if (!painter || !painter->device()) return QFontMetrics(ToQFont(font));
  return QFontMetrics(DeviceFont(font, painter->device()), painter->device());
}
}  // namespace

int TCanvas::TextWidth(const QString& text) const {
  return MetricsOf(*FFont, FPainter ? FPainter() : nullptr).horizontalAdvance(text);
}

// The height of one line of the font, the same for every text, an empty one included.
int TCanvas::TextHeight(const QString& text) const {
  Q_UNUSED(text);
  return MetricsOf(*FFont, FPainter ? FPainter() : nullptr).height();
}

TColor TCanvas::Pixels(int x, int y) const {
  if (!FTarget) return clNone;  // a device drawn on is not read back
  const QImage& image = FTarget->Image();
  // A point outside the image, or a null image, gives clNone instead of a colour.
  if (!image.valid(x, y)) return clNone;
  const QRgb rgb = image.pixel(x, y);
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// On a supplied painter a pixel is a filled rectangle of size 1 by 1; on a picture it is written
// straight into a copy of the image, which then goes back through SetImage.
void TCanvas::SetPixels(int x, int y, TColor color) {
  if (!FTarget) {
    Paint([&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), ToQColor(color)); }, false, false);
    return;
  }
  if (FPrepare) FPrepare();
  QImage image = FTarget->Image();
  if (!image.valid(x, y)) return;
  // In these formats setPixel expects an index into the colour table, not a colour, so the image
  // is converted before the write.
  if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono)
    image = image.convertToFormat(QImage::Format_ARGB32);
  image.setPixel(x, y, ToQColor(color).rgb());
  FTarget->SetImage(image);
}

void TCanvas::Draw(int x, int y, const TPicture* picture) {
  // A null or empty picture draws nothing and leaves the target untouched.
  if (!picture || picture->Empty()) return;
  Paint([&](QPainter& p) { p.drawImage(QPoint(x, y), picture->Image()); }, false, false);
}

void TCanvas::StretchDraw(int x1, int y1, int x2, int y2, const TPicture* picture) {
  if (!picture || picture->Empty()) return;
  // A QRect built from two points includes both corners, hence the -1: from x1 = 0 to x2 = 16 the
  // image is scaled to the columns 0 to 15, 16 pixels wide.
  Paint([&](QPainter& p) { p.drawImage(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), picture->Image()); }, false,
        false);
}
