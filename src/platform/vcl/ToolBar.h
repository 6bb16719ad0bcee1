// TToolBar and TToolButton: a bar (aligned to the top by default) that lays its buttons out left
// to right at one size, draws their images from its image list and, with ShowCaptions, their
// captions; buttons may be check buttons, grouped so that one of a run stays down, or
// separators.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

class TToolBar;

KELVAT_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton)

class TToolButton : public TGraphicControl {
  KELVAT_CLASS(TToolButton)
public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle value);
  bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
  // A check button stays down after a click; grouped check buttons next to each other act as
  // radio buttons (AllowAllUp lets the last one come up again).
  bool Down() const { return FDown; }
  void SetDown(bool value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool value) { FGrouped = value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  // The bar this button sits on, or null.
  TToolBar* ToolBar() const;

  void Click() override;

protected:
  bool ClickFromMouse() const override { return false; }
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void TextChanged() override;
  void ParentChanged() override;

private:
  friend class TToolBar;
  // The bar's images, captions or look changed.
  void ToolBarChanged();
  // The grouped check buttons next to this one (itself included).
  QList<TToolButton*> Group();
  int FImageIndex = -1;
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
};

class TToolBar : public TWinControl {
  KELVAT_CLASS(TToolBar)
public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int value);
  // The buttons in the bar's order (left to right).
  QList<TToolButton*> Buttons() const;

protected:
  void AlignControls() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  void ButtonsChanged();
  TImageList* FImages = nullptr;
  bool FShowCaptions = false;
  bool FFlat = true;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
};
