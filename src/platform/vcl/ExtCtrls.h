// Panels, images, link labels and timers.
#pragma once

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

class QTimer;
class TCanvas;

class TPanel : public TWinControl {
  KELVAT_CLASS(TPanel)
public:
  explicit TPanel(TComponent* AOwner);
  ~TPanel() override;

  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  // A bevel kind other than none draws a frame round a panel that has neither bevel nor border.
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool value);
  // Children aligned inside the bevels.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  // The client area inside the border and the bevels: where aligned children and the caption go.
  QRect InnerRect() const;
  // Drawing on the panel. What is drawn stays on the panel, over its background and frame and
  // under its caption and children, as long as the panel lives; a panel made larger keeps it at
  // the same place.
  TCanvas* Canvas() const;
  // What the canvas has drawn (transparent where nothing was); null before the first drawing.
  const QImage* Drawing() const;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void TextChanged() override;
  QRect AlignRect() const override { return InnerRect(); }
  void BoundsChanged(bool resized) override;

private:
  void FrameChanged();
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
  int FBevelWidth = 1;
  TBevelKind FBevelKind = bkNone;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TAlignment FAlignment = taCenter;
  bool FShowCaption = true;
  mutable TPicture* FDrawing = nullptr;
  mutable TCanvas* FCanvas = nullptr;
};

class TImage : public TGraphicControl {
  KELVAT_CLASS(TImage)
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture; }
  void SetPicture(const TPicture* value) { FPicture->Assign(value); }
  // Drawing on the picture; an empty picture first becomes a white bitmap of the control's size.
  TCanvas* Canvas() const;
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

  // Where the picture is drawn inside the control, by Stretch, Proportional and Center.
  QRect DestRect() const;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void BoundsChanged(bool resized) override;

private:
  void PictureChanged();
  TPicture* FPicture;
  mutable TCanvas* FCanvas = nullptr;
  bool FStretch = false;
  bool FProportional = false;
  bool FCenter = false;
  bool FTransparent = false;
  bool FAutoSize = false;
};

KELVAT_ENUM(TSysLinkType, sltURL, sltID)
using TSysLinkEvent = std::function<void(TObject* Sender, const QString& Link, TSysLinkType LinkType)>;

// A label whose Caption may hold <a href="...">links</a>; a click on one fires OnLinkClick with the
// link's href (its text when it has none). Nothing is opened by the control itself.
class TLinkLabel : public TWinControl {
  KELVAT_CLASS(TLinkLabel)
public:
  explicit TLinkLabel(TComponent* AOwner);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value) { FAutoSize = value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value) { FAlignment = value; }
  // The caption as shown, without the markup.
  QString PlainText() const;
  // The links of the caption in order (href, or the text when there is none).
  QStringList Links() const;
  void LinkClick(const QString& link);

  TSysLinkEvent OnLinkClick;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void TextChanged() override;

private:
  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
};

class TTimer : public TComponent {
  KELVAT_CLASS(TTimer)
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  // The timer runs while Enabled and Interval > 0; each tick calls OnTimer when assigned.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  int Interval() const { return FInterval; }
  void SetInterval(int value);

  TNotifyEvent OnTimer;

private:
  void UpdateTimer();
  bool FEnabled = true;
  int FInterval = 1000;
  QTimer* FTimer = nullptr;
};

KELVAT_EVENT_TYPE(TSysLinkEvent, "Sender", "Link", "LinkType")
