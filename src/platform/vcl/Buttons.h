// Buttons with glyphs: the speed button (a tool button that never takes the focus, optionally
// part of a group of which one stays down) and the bitmap button.
#pragma once

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <functional>

KELVAT_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
KELVAT_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll)

class QIcon;

// What both kinds of button keep about their picture: the glyph (NumGlyphs images side by side,
// the first the normal one) and where it sits beside the caption.
class TButtonGlyph {
public:
  // changed runs after every change of the glyph's picture.
  explicit TButtonGlyph(std::function<void()> changed);
  ~TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(const TBitmap* value) { FGlyph->Assign(value); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value) { FLayout = value; }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value) { FSpacing = value; }
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value) { FNumGlyphs = std::max(1, value); }
  // The normal image as an icon for the widget (null when there is no glyph).
  QIcon Icon() const;

private:
  TBitmap* FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  int FSpacing = 4;
  int FNumGlyphs = 1;
};

class TSpeedButton : public TGraphicControl, public TButtonGlyph {
  KELVAT_CLASS(TSpeedButton)
public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  // GroupIndex > 0: the buttons of one parent with the same index act as radio buttons through
  // Down; AllowAllUp lets the last one come up again.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value) { FGroupIndex = value; }
  bool Down() const { return FDown; }
  void SetDown(bool value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }

  void Click() override;

protected:
  bool ClickFromMouse() const override { return false; }
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void TextChanged() override;

private:
  void UpdateGlyph();
  bool FFlat = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
};

class TBitBtn : public TButton, public TButtonGlyph {
  KELVAT_CLASS(TBitBtn)
public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // A kind other than bkCustom sets the caption and modal result the class library gives it.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind value);

protected:
  void InitWidget() override;

private:
  void UpdateGlyph();
  TBitBtnKind FKind = bkCustom;
};
