// Colour identifiers and system colours, fonts in points at 96 DPI, pictures loaded by extension.
#include "platform/vcl/Graphics.h"

#include "platform/rtl/Paths.h"
#include "platform/rtl/ScriptMembers.h"
#include "platform/vcl/Canvas.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace {

// Converts colours between integers, identifiers and drawable RGB, and implements fonts, pictures
// and bitmaps that report their changes and are exposed to forms and scripts through class-info
// tables. Name lookups scan one constant table in order, and system colours index another by their
// low byte. A font setter returns early when the value is unchanged, otherwise it stores it and
// calls Changed, which fires OnChange. Loading, clearing, assigning and resizing a picture all end
// in SetImage, which stores the image, passes it to the companion bitmap made by Bitmap() and
// fires OnChange. FSyncing stops that pair from echoing each other's updates.
struct TColorName {
  TColor Color;
  const char* Name;
};

// Identifiers a form file or script may use for a colour; the first name of a value wins when
// writing it back.
const TColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

// What the runtime draws each system colour with (a light desktop theme), as 0x00BBGGRR.
const TColor SystemColors[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// Works in double so the product cannot overflow an int, and lround rounds halves away from zero,
// so both signs behave alike: 8 * 96 / 72 = 10.67 gives 11, and -11 * 72 / 96 = -8.25 gives -8.
int MulDiv(int number, int numerator, int denominator) {
  return int(std::lround(double(number) * numerator / denominator));
}

}  // namespace

// Table order decides between equal values: 0xC0C0C0 comes out as clSilver, never clLtGray,
// because clSilver is listed earlier.
QString ColorToString(TColor color) {
  for (const TColorName& n : ColorNames)
    if (n.Color == color) return QString::fromLatin1(n.Name);
  // The cast to quint32 prints a negative colour as its bit pattern, so system index 25, which has
  // no identifier, becomes "$FF000019". Padding to eight digits makes 0x123456 come out as
  // "$00123456".
  return QLatin1Char('$') + QStringLiteral("%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

// Tries the identifiers first, ignoring case and surrounding spaces, then "$" or "0x" hexadecimal,
// then decimal. Text that fits none of these, including empty text, leaves ok false and raises.
TColor StringToColor(const QString& text) {
  const QString t = text.trimmed();
  for (const TColorName& n : ColorNames)
    if (t.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) return n.Color;
  bool ok = false;
  qint64 value = 0;
  if (t.startsWith(QLatin1Char('$'))) value = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) value = t.mid(2).toLongLong(&ok, 16);
  else value = t.toLongLong(&ok, 10);
  // The range covers signed and unsigned 32-bit spellings alike, because a system colour may be
  // written either way: "$FF000005" parses as 4278190085, above INT32_MAX, and the cast below
  // wraps it to the negative value of clWindow.
  if (!ok || value < INT32_MIN || value > qint64(UINT32_MAX))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return TColor(quint32(value));
}

QList<QPair<QString, TColor>> ColorIdentifiers() {
  QList<QPair<QString, TColor>> list;
  for (const TColorName& n : ColorNames) list.append({QString::fromLatin1(n.Name), n.Color});
  return list;
}

TColor ColorToRGB(TColor color) {
  // The system flag 0xFF000000 sets the sign bit, so a negative value means a system colour.
  if (color < 0) {
    // The low byte is the position in SystemColors, so that table must stay in the order of the cl
    // constants' numbers, including an entry for the unnamed index 25. clHighlight is index 13 and
    // gives 0xD77800; an index past the end gives black.
    const int index = color & 0xFF;
    return index < int(std::size(SystemColors)) ? SystemColors[index] : 0;
  }
  // These two markers lie above the 24 colour bits and must be caught before the mask, which would
  // turn clDefault (0x20000000) into black.
  if (color == clNone || color == clDefault) return clWhite;
  return color & 0xFFFFFF;
}

// ---- TFont ------------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TFont)
const TClassInfo& TFont::StaticClassInfo() {
  // Built once, on the first call, and shared afterwards. Height and Size are both published but
  // write the same FSize, so whichever is set last decides the size.
  static const TClassInfo info =
      TClassBuilder<TFont>(QStringLiteral("TFont"), &TPersistent::StaticClassInfo())
          .IdentInteger(
              QStringLiteral("Charset"), QStringLiteral("TFontCharset"), &TFont::Charset, &TFont::SetCharset,
              [](int v) { return QString::number(v); },
              [](const QString& t) {
                // Upper-casing makes the three charset names case-insensitive. Other text must be
                // a decimal number, which is also the form the writer above produces, so 204 reads
                // back as RUSSIAN_CHARSET.
                const QString s = t.trimmed().toUpper();
                if (s == QLatin1String("DEFAULT_CHARSET")) return DEFAULT_CHARSET;
                if (s == QLatin1String("ANSI_CHARSET")) return ANSI_CHARSET;
                if (s == QLatin1String("RUSSIAN_CHARSET")) return RUSSIAN_CHARSET;
                bool ok = false;
                const int v = s.toInt(&ok);
                if (!ok) throw EPropertyConvertError(QStringLiteral("Invalid property value"));
                return v;
              })
          .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TFont::Color, &TFont::SetColor,
                        &ColorToString, &StringToColor)
          .Integer(QStringLiteral("Height"), &TFont::Height, &TFont::SetHeight)
          .String(QStringLiteral("Name"), &TFont::Name, &TFont::SetName)
          .Enumeration(QStringLiteral("Pitch"), EnumTypeOf<TFontPitch>(), &TFont::Pitch, &TFont::SetPitch)
          .Integer(QStringLiteral("Size"), &TFont::Size, &TFont::SetSize)
          .Set(QStringLiteral("Style"), SetTypeOf<TFontStyle>(), &TFont::Style, &TFont::SetStyle)
          .Build();
  return info;
}

TFont::TFont() = default;

void TFont::SetName(const QString& value) {
  if (value == FName) return;
  FName = value;
  Changed();
}

void TFont::SetSize(int value) {
  if (value == FSize) return;
  FSize = value;
  Changed();
}

// Derived from the point size rather than stored: size 9 gives -(9 * 96 / 72) = -12.
int TFont::Height() const { return -MulDiv(FSize, 96, 72); }

// The height is rounded to whole points, so not every height reads back as set: -10 is 7.5 points,
// is stored as size 8, and then reads as -11. A positive height gives a negative size.
void TFont::SetHeight(int value) { SetSize(-MulDiv(value, 72, 96)); }

void TFont::SetStyle(TFontStyles value) {
  // Keeps one bit for each of the four styles. Masking before the comparison means stray higher
  // bits neither get stored nor count as a change.
  value &= 0xFu;
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (value == FCharset) return;
  FCharset = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == FPitch) return;
  FPitch = value;
  Changed();
}

void TFont::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TFont*>(source);
  // AssignError has to leave by exception, since other is dereferenced right after it. A null
  // source ends up here too, unlike in TPicture::Assign.
  if (!other) AssignError(source);
  // Copying an equal font stays silent. Otherwise the fields are written directly instead of
  // through the setters, so listeners get one notification rather than up to six. OnChange itself
  // is not copied.
  if (Equals(*other)) return;
  FName = other->FName;
  FSize = other->FSize;
  FStyle = other->FStyle;
  FColor = other->FColor;
  FCharset = other->FCharset;
  FPitch = other->FPitch;
  Changed();
}

// Compares the stored fields and leaves OnChange out. A new field has to be added both here and in
// Assign, or a difference in that field alone would not be copied.
bool TFont::Equals(const TFont& other) const {
  return FName == other.FName && FSize == other.FSize && FStyle == other.FStyle && FColor == other.FColor &&
         FCharset == other.FCharset && FPitch == other.FPitch;
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TPicture ---------------------------------------------------------------------------------

namespace {

// Only the part after the last dot counts, in any case, so "a.b.PNG" is png. A name without an
// extension raises with an empty one, "(.)".
QByteArray FormatOfFile(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("bmp")) return "bmp";
  if (ext == QLatin1String("png")) return "png";
  if (ext == QLatin1String("gif")) return "gif";
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "jpg";
  throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
}

}  // namespace

KELVAT_REGISTER_CLASS(TPicture)
const TClassInfo& TPicture::StaticClassInfo() {
  // Width and Height have no setter here, as a plain picture takes its size from its image;
  // TBitmap publishes them again with setters.
  static const TClassInfo info =
      TClassBuilder<TPicture>(QStringLiteral("TPicture"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("Width"), &TPicture::Width, nullptr)
          .Integer(QStringLiteral("Height"), &TPicture::Height, nullptr)
          .Script(TScriptMembersOf<TPicture>()
                      .Method(QStringLiteral("procedure LoadFromFile(const FileName: string)"),
                              [](TObject* self, TVariant* a, int) -> TVariant {
                                // a[0] is the script's FileName argument, converted to a native
                                // path before the member function sees it.
                                static_cast<TPicture*>(self)->LoadFromFile(StoredPathToNative(a[0].ToString(), {}));
                                return {};
                              })
                      .Method(QStringLiteral("procedure SaveToFile(const FileName: string)"),
                              [](TObject* self, TVariant* a, int) -> TVariant {
                                static_cast<TPicture*>(self)->SaveToFile(StoredPathToNative(a[0].ToString(), {}));
                                return {};
                              })
                      .Method(QStringLiteral("procedure Clear"), &TPicture::Clear)
                      .Property(QStringLiteral("Empty"), QStringLiteral("Boolean"), &TPicture::Empty, nullptr)
                      .Property(QStringLiteral("Bitmap"), QStringLiteral("TBitmap"), &TPicture::Bitmap,
                                &TPicture::SetBitmap)
                      // Every picture here is its own graphic; giving it another copies that one's image.
                      .Property(
                          QStringLiteral("Graphic"), QStringLiteral("TGraphic"),
                          [](const TObject* self) { return TVariant(const_cast<TObject*>(self)); },
                          [](TObject* self, const TVariant& v) {
                            // The cast yields null for nil and for an object that is not a
                            // picture, and Assign treats null as a request to clear.
                            static_cast<TPicture*>(self)->Assign(dynamic_cast<TPicture*>(v.ToObject()));
                          }))
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TBitmap)
const TClassInfo& TBitmap::StaticClassInfo() {
  // Inherits the members of TPicture, so LoadFromFile, Assign and the rest work on bitmaps as
  // well.
  static const TClassInfo info =
      TClassBuilder<TBitmap>(QStringLiteral("TBitmap"), &TPicture::StaticClassInfo())
          .Integer(QStringLiteral("Width"), &TBitmap::Width, &TBitmap::SetWidth)
          .Integer(QStringLiteral("Height"), &TBitmap::Height, &TBitmap::SetHeight)
          .Script(TScriptMembersOf<TBitmap>()
                      .Constructor(QStringLiteral("constructor Create"),
                                   [](TObject*, TVariant*, int) -> TVariant {
                                     return TVariant(static_cast<TObject*>(new TBitmap));
                                   })
                      .Method(QStringLiteral("procedure SetSize(AWidth, AHeight: Integer)"), &TBitmap::SetSize)
                      .Property(QStringLiteral("Canvas"), QStringLiteral("TCanvas"), &TBitmap::Canvas, nullptr))
          .Build();
  return info;
}

void TPicture::LoadFromFile(const QString& fileName) {
  // The extension is checked before the file is opened, so an unsupported one raises whatever the
  // file holds.
  const QByteArray format = FormatOfFile(fileName);
  QImageReader reader(fileName, format);
  // Lets the file's content choose the decoder, so a JPEG named .png still loads; the extension
  // only decides whether loading is tried.
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  // Raising before SetImage leaves the previous image in place and fires no OnChange.
  if (image.isNull())
    throw EInvalidGraphic(QStringLiteral("Cannot load picture %1: %2").arg(fileName, reader.errorString()));
  SetImage(image);
}

void TPicture::SaveToFile(const QString& fileName) const {
  // An unknown extension raises before the writer exists, so no file is created for it.
  const QByteArray format = FormatOfFile(fileName);
  QImageWriter writer(fileName, format);
  if (!writer.write(FImage))
    throw EInvalidGraphic(QStringLiteral("Cannot save picture %1: %2").arg(fileName, writer.errorString()));
}

bool TPicture::LoadFromData(const QByteArray& data, const char* format) {
  QImage image;
  // On failure the picture keeps its image and OnChange stays quiet. With a null format Qt works
  // out the type from the data.
  if (!image.loadFromData(data, format)) return false;
  SetImage(image);
  return true;
}

void TPicture::Clear() { SetImage(QImage()); }

// Fires OnChange on every call, even for an identical image. QImage shares its pixels until one
// side is written, so storing and passing it on is cheap.
void TPicture::SetImage(const QImage& image) {
  FImage = image;
  // With FSyncing set, the bitmap's OnChange handler returns at once instead of sending the image
  // back here. When the bitmap started the change, the flag is already set and this push is
  // skipped, so each direction ends after one step.
  if (FBitmap && !FSyncing) {
    FSyncing = true;
    FBitmap->SetImage(image);
    FSyncing = false;
  }
  if (OnChange) OnChange(this);
}

// The picture owns its companion bitmap, so a pointer obtained from Bitmap() dies with the
// picture. For a TBitmap the field stays null, because Bitmap() returns the object itself.
TPicture::~TPicture() { delete FBitmap; }

TBitmap* TPicture::Bitmap() const {
  if (auto* self = dynamic_cast<const TBitmap*>(this)) return const_cast<TBitmap*>(self);
  // Created on first request, so pictures whose bitmap is never asked for don't carry a second
  // object.
  if (!FBitmap) {
    FBitmap = new TBitmap;
    // Copies the image straight into the field, before the handler is attached, so creating the
    // bitmap is not reported as a change.
    static_cast<TPicture*>(FBitmap)->FImage = FImage;
    auto* picture = const_cast<TPicture*>(this);
    // This handler is what carries bitmap changes back to the picture, so replacing the
    // companion's OnChange would cut that link.
    FBitmap->OnChange = [picture](TObject*) {
      if (picture->FSyncing) return;
      picture->FSyncing = true;
      picture->SetImage(static_cast<TPicture*>(picture->FBitmap)->FImage);
      picture->FSyncing = false;
    };
  }
  return FBitmap;
}

// Null clears the picture, as in Assign; the caller keeps ownership of value.
void TPicture::SetBitmap(const TBitmap* value) { Assign(value); }

// Runs before the TPicture destructor, so the canvas goes while the image it refers to still
// exists.
TBitmap::~TBitmap() { delete FCanvas; }

void TBitmap::SetSize(int width, int height) {
  // Negative sizes count as 0, and a zero side drops the whole image, after which both Width and
  // Height read 0.
  width = qMax(0, width);
  height = qMax(0, height);
  if (width == Width() && height == Height()) return;
  if (width == 0 || height == 0) return SetImage(QImage());
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it needs filling before the old image is drawn over it.
  // Going from 40x80 to 100x50 keeps the top-left 40x50 and leaves the rest white.
  image.fill(Qt::white);
  if (!Empty()) {
    // The block ends the painter before SetImage shares the image; painting must be finished by
    // then.
    QPainter painter(&image);
    painter.drawImage(0, 0, Image());
  }
  SetImage(image);
}

TCanvas* TBitmap::Canvas() const {
  // One canvas is made on first use, owned by the bitmap and returned on later calls.
  if (!FCanvas) FCanvas = new TCanvas(const_cast<TBitmap*>(this));
  return FCanvas;
}

void TPicture::Assign(const TPersistent* source) {
  if (!source) {
    Clear();
    return;
  }
  // A TBitmap passes this cast as well, so pictures and bitmaps can be assigned to each other.
  const auto* other = dynamic_cast<const TPicture*>(source);
  if (!other) AssignError(source);
  SetImage(other->FImage);
}
