// Colours, fonts and pictures in the class library's terms: TColor is a BGR integer whose negative
// values name system colours, a font's size is in points at 96 DPI, and pictures load by the
// file's extension.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

KELVAT_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

using TColor = int;

inline constexpr TColor clSystemColor = int(0xFF000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// "clRed" for a named colour, else "$00BBGGRR"; and back (also decimal and "$hex").
QString ColorToString(TColor color);
// Every colour identifier with its value, in the order ColorToString prefers them.
QList<QPair<QString, TColor>> ColorIdentifiers();
// Raises EConvertError "'x' is not a valid colour" style text for an unknown identifier.
TColor StringToColor(const QString& text);
// A system colour resolved to the RGB the runtime draws with, as 0x00BBGGRR.
TColor ColorToRGB(TColor color);
// RGB(r, g, b) as the library builds it.
inline constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

KELVAT_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
KELVAT_SET(TFontStyles, TFontStyle)
inline constexpr TFontStyles FontStyle(TFontStyle s) { return 1u << unsigned(s); }
using TFontCharset = int;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;

KELVAT_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)

class TFont : public TPersistent {
  KELVAT_CLASS(TFont)
public:
  TFont();

  QString Name() const { return FName; }
  void SetName(const QString& value);
  // Points; Height is the matching negative pixel height at 96 DPI (Size 8 is Height -11).
  int Size() const { return FSize; }
  void SetSize(int value);
  int Height() const;
  void SetHeight(int value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);

  void Assign(const TPersistent* source) override;
  bool Equals(const TFont& other) const;

  // Fires after every change (the owning control refreshes its widget and its children's fonts).
  TNotifyEvent OnChange;

private:
  void Changed();

  QString FName = QStringLiteral("Tahoma");
  int FSize = 8;
  TFontStyles FStyle = 0;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
};

// A picture: an image loaded by the lower-cased extension of its file name (".bmp", ".png", ".gif",
// ".jpg", ".jpeg"); any other extension raises EInvalidGraphic "Unknown picture file extension (.x)".
class TBitmap;
class TCanvas;

class TPicture : public TPersistent {
  KELVAT_CLASS(TPicture)
public:
  TPicture() = default;
  ~TPicture() override;

  void LoadFromFile(const QString& fileName);
  // Saves in the format of fileName's extension; raises EInvalidGraphic when it cannot.
  void SaveToFile(const QString& fileName) const;
  // Reads an image of the given format ("bmp", "png", "gif", "jpg") from bytes; false when the
  // bytes are not one.
  bool LoadFromData(const QByteArray& data, const char* format = nullptr);
  void Clear();

  bool Empty() const { return FImage.isNull(); }
  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& image);

  void Assign(const TPersistent* source) override;
  // The picture as a bitmap: a bitmap is itself; any other picture keeps one that follows it
  // both ways, so drawing on Picture.Bitmap.Canvas changes the picture.
  TBitmap* Bitmap() const;
  void SetBitmap(const TBitmap* value);  // copies value's image

  TNotifyEvent OnChange;

private:
  QImage FImage;
  mutable TBitmap* FBitmap = nullptr;
  bool FSyncing = false;
};

// A bitmap (button glyphs, image-list entries): a picture under the class library's other name.
class TBitmap : public TPicture {
  KELVAT_CLASS(TBitmap)
public:
  TBitmap() = default;
  ~TBitmap() override;
  // A new size keeps what is drawn at the top left; new room is white.
  void SetSize(int width, int height);
  void SetWidth(int value) { SetSize(value, Height()); }
  void SetHeight(int value) { SetSize(Width(), value); }
  TCanvas* Canvas() const;

private:
  mutable TCanvas* FCanvas = nullptr;
};
