// TPen, TBrush and TCanvas: drawing as scripts do it, on a picture's image (a bitmap's, an image
// control's). Each drawing call paints into the picture with the current pen, brush and font and
// tells the picture it changed, so a control showing it repaints. A canvas can also draw on a
// painter that its holder keeps (the printer's page), at that device's resolution.
#pragma once

#include "platform/vcl/Graphics.h"

#include <functional>

class QPainter;

KELVAT_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
KELVAT_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross)

class TPen : public TPersistent {
  KELVAT_CLASS(TPen)
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  int Width() const { return FWidth; }
  void SetWidth(int value) { FWidth = value < 1 ? 1 : value; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value) { FStyle = value; }
  void Assign(const TPersistent* source) override;

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
};

class TBrush : public TPersistent {
  KELVAT_CLASS(TBrush)
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value) { FStyle = value; }
  // A pattern that fills in place of the colour and style; the brush refers to it (it stays the
  // caller's) and forgets it once it is freed.
  TBitmap* Bitmap() const { return static_cast<TBitmap*>(FBitmap.Get()); }
  void SetBitmap(TBitmap* value) { FBitmap = TObjectRef(value); }
  void Assign(const TPersistent* source) override;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TObjectRef FBitmap;
};

class TCanvas : public TPersistent {
  KELVAT_CLASS(TCanvas)
public:
  // Draws on target's image. prepare (optional) runs before each drawing call, so an image
  // control can give an empty picture its size first.
  explicit TCanvas(TPicture* target, std::function<void()> prepare = {});
  // Draws with the painter that painter() gives; nothing is drawn while it gives null.
  explicit TCanvas(std::function<QPainter*()> painter);
  ~TCanvas() override;

  TPen* Pen() const { return FPen; }
  TBrush* Brush() const { return FBrush; }
  TFont* Font() const { return FFont; }
  void SetPen(const TPen* value) { FPen->Assign(value); }
  void SetBrush(const TBrush* value) { FBrush->Assign(value); }
  void SetFont(const TFont* value) { FFont->Assign(value); }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // The rectangle and ellipse take their corners; the right and bottom edges are outside.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void FillRect(int x1, int y1, int x2, int y2);
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;
  // Pixels outside the image read as clNone and are not written.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);
  void Draw(int x, int y, const TPicture* picture);
  void StretchDraw(int x1, int y1, int x2, int y2, const TPicture* picture);
  int PenPosX() const { return FPenX; }
  int PenPosY() const { return FPenY; }

private:
  void Paint(const std::function<void(QPainter&)>& draw, bool outline, bool fill);
  TPicture* FTarget;
  std::function<void()> FPrepare;
  std::function<QPainter*()> FPainter;
  TPen* FPen;
  TBrush* FBrush;
  TFont* FFont;
  int FPenX = 0, FPenY = 0;
};
