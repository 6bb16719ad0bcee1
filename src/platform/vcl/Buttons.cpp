// Speed buttons and bitmap buttons on Qt's tool button and push button.
#include "platform/vcl/Buttons.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

// Implements the picture shared by two kinds of button, and the buttons themselves as thin layers
// over Qt widgets. A change of the glyph's bitmap fires its OnChange, which runs the callback
// given here and ends in the button's UpdateGlyph, pushing a new icon. Small push functions each
// carry a few properties to the widget: setters run one of them, InitWidget the full set. Speed
// buttons of one group find each other through their parent's control list, so no group object
// exists.
TButtonGlyph::TButtonGlyph(std::function<void()> changed) : FGlyph(new TBitmap) {
  FGlyph->OnChange = [changed](TObject*) {
    if (changed) changed();
  };
}

TButtonGlyph::~TButtonGlyph() {
  // The callback leads into the derived button, whose own part is already destroyed at this point,
  // so it is detached before the bitmap goes.
  FGlyph->OnChange = nullptr;
  delete FGlyph;
}

QIcon TButtonGlyph::Icon() const {
  if (FGlyph->Empty()) return QIcon();
  QImage image = FGlyph->Image();
  // Cuts out the leftmost of the equal-width images: a 32 pixel wide glyph with FNumGlyphs 2 gives
  // the columns 0 to 15.
  if (FNumGlyphs > 1) image = image.copy(0, 0, image.width() / FNumGlyphs, image.height());
  return QIcon(QPixmap::fromImage(image));
}

namespace {

// Qt's styles put the icon only above or beside the text, so blGlyphBottom shares the style of
// blGlyphTop and blGlyphRight that of blGlyphLeft.
Qt::ToolButtonStyle ToolStyle(TButtonLayout layout, bool hasText) {
  if (!hasText) return Qt::ToolButtonIconOnly;
  return layout == blGlyphTop || layout == blGlyphBottom ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon;
}

// How a speed button's properties show on its QToolButton.
void PushSpeedFlat(const TSpeedButton& c, QToolButton& w) { w.setAutoRaise(c.Flat()); }
void PushSpeedDown(const TSpeedButton& c, QToolButton& w) {
  // Checkable has to be set first, because Qt ignores setChecked on a button that is not
  // checkable.
  w.setCheckable(c.GroupIndex() != 0);
  w.setChecked(c.Down());
}
void PushSpeedCaption(const TSpeedButton& c, QToolButton& w) {
  w.setText(c.Caption());
  // The style depends on whether there is a caption, so it is worked out again whenever the text
  // changes.
  w.setToolButtonStyle(ToolStyle(c.Layout(), !c.Caption().isEmpty()));
}
void PushSpeedGlyph(const TSpeedButton& c, QToolButton& w) {
  w.setIcon(c.Icon());
  w.setToolButtonStyle(ToolStyle(c.Layout(), !c.Caption().isEmpty()));
}
const TWidgetPush<TSpeedButton, QToolButton> SpeedButtonPushes[] = {PushSpeedFlat, PushSpeedDown, PushSpeedCaption,
                                                                    PushSpeedGlyph};

void PushBitBtnGlyph(const TBitBtn& c, QPushButton& w) { w.setIcon(c.Icon()); }

}  // namespace

// ---- TSpeedButton -----------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TSpeedButton)
const TClassInfo& TSpeedButton::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TSpeedButton>(QStringLiteral("TSpeedButton"), &TGraphicControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TSpeedButton::Caption, &TSpeedButton::SetCaption)
          .Object<TBitmap>(QStringLiteral("Glyph"), &TSpeedButton::Glyph)
          .Boolean(QStringLiteral("Flat"), &TSpeedButton::Flat, &TSpeedButton::SetFlat)
          .Integer(QStringLiteral("GroupIndex"), &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex)
          .Boolean(QStringLiteral("Down"), &TSpeedButton::Down, &TSpeedButton::SetDown)
          .Boolean(QStringLiteral("AllowAllUp"), &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp)
          .Enumeration(QStringLiteral("Layout"), EnumTypeOf<TButtonLayout>(), &TSpeedButton::Layout,
                       &TSpeedButton::SetLayout)
          .Integer(QStringLiteral("Spacing"), &TSpeedButton::Spacing, &TSpeedButton::SetSpacing)
          .Integer(QStringLiteral("NumGlyphs"), &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs)
          .Build();
  return info;
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), TButtonGlyph([this] { UpdateGlyph(); }) {
  SetBounds(0, 0, 23, 22);
}

// Destroyed here, while the glyph and the fields that the push functions read still exist.
TSpeedButton::~TSpeedButton() { DestroyWidget(); }

void TSpeedButton::SetFlat(bool value) {
  FFlat = value;
  PushWidget(*this, PushSpeedFlat);
}

// Applies the group's radio rule. With buttons A and B in group 1 and A down, B.SetDown(true) sets
// B and then lifts A; B.SetDown(false) after that is refused unless AllowAllUp is set, as no other
// button of the group is down.
void TSpeedButton::SetDown(bool value) {
  if (value == FDown) return;
  // Outside a group a button cannot stay down, so a request for down turns into up.
  if (FGroupIndex == 0) value = false;
  if (!value && FDown && !FAllowAllUp) {
    // The last button of a group stays down unless AllowAllUp.
    bool otherDown = false;
    if (Parent())
      for (TControl* c : Parent()->ControlList())
        if (auto* s = dynamic_cast<TSpeedButton*>(c); s && s != this && s->FGroupIndex == FGroupIndex && s->FDown)
          otherDown = true;
    if (!otherDown) return;
  }
  FDown = value;
  if (value && Parent())
    for (TControl* c : Parent()->ControlList())
      if (auto* s = dynamic_cast<TSpeedButton*>(c); s && s != this && s->FGroupIndex == FGroupIndex && s->FDown) {
        // Written directly instead of through SetDown, which would scan the group again for each
        // sibling.
        s->FDown = false;
        PushWidget(*s, PushSpeedDown);
      }
  PushWidget(*this, PushSpeedDown);
}

void TSpeedButton::Click() {
  // A click toggles the button only when AllowAllUp is set; otherwise it can only press it. The
  // new state is in place before the inherited Click runs.
  if (FGroupIndex != 0) SetDown(FAllowAllUp ? !FDown : true);
  TGraphicControl::Click();
}

QWidget* TSpeedButton::CreateWidget(QWidget* parentWidget) {
  auto* button = new QToolButton(parentWidget);
  // Keeps the focus where it is when the button is clicked.
  button->setFocusPolicy(Qt::NoFocus);
  ConnectWidgetClick(this, button, [this] { Click(); });
  return button;
}

void TSpeedButton::InitWidget() { PushWidget(*this, SpeedButtonPushes); }

void TSpeedButton::TextChanged() { PushWidget(*this, PushSpeedCaption); }

void TSpeedButton::UpdateGlyph() { PushWidget(*this, PushSpeedGlyph); }

// ---- TBitBtn ----------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TBitBtn)
const TClassInfo& TBitBtn::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TBitBtn>(QStringLiteral("TBitBtn"), &TButton::StaticClassInfo())
          .Creatable()
          .Object<TBitmap>(QStringLiteral("Glyph"), &TBitBtn::Glyph)
          .Enumeration(QStringLiteral("Kind"), EnumTypeOf<TBitBtnKind>(), &TBitBtn::Kind, &TBitBtn::SetKind)
          .Enumeration(QStringLiteral("Layout"), EnumTypeOf<TButtonLayout>(), &TBitBtn::Layout, &TBitBtn::SetLayout)
          .Integer(QStringLiteral("Spacing"), &TBitBtn::Spacing, &TBitBtn::SetSpacing)
          .Integer(QStringLiteral("NumGlyphs"), &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs)
          .Build();
  return info;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), TButtonGlyph([this] { UpdateGlyph(); }) {}

TBitBtn::~TBitBtn() { DestroyWidget(); }

// Looks up the caption and modal result by the kind's ordinal, so the rows must stay in the order
// of TBitBtnKind: bkCancel is 2 and gets the third row, "Cancel" with mrCancel. A new kind needs a
// row at the same place.
void TBitBtn::SetKind(TBitBtnKind value) {
  FKind = value;
  struct TKindDefaults {
    const char* Caption;
    TModalResult Result;
  };
  static const TKindDefaults defaults[] = {
      {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
      {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
      {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
  };
  // bkCustom leaves caption and modal result as they are; its row only keeps the indexes aligned.
  if (value == bkCustom) return;
  SetCaption(QString::fromLatin1(defaults[value].Caption));
  SetModalResult(defaults[value].Result);
  if (value == bkOK || value == bkYes) SetDefault(true);
  if (value == bkCancel || value == bkNo) SetCancel(true);
}

void TBitBtn::InitWidget() {
  TButton::InitWidget();
  // The inherited InitWidget knows nothing of the glyph held by TButtonGlyph, so the icon is
  // pushed separately.
  UpdateGlyph();
}

void TBitBtn::UpdateGlyph() { PushWidget(*this, PushBitBtnGlyph); }
