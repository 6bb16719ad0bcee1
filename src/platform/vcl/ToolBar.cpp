// The tool bar's layout and its buttons on Qt's tool buttons.
#include "platform/vcl/ToolBar.h"

#include "platform/vcl/WidgetBridge.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

namespace {

// How a tool button shows on its QToolButton; the bar's settings come with it.
void PushToolCaption(const TToolButton& c, QToolButton& w) {
  const TToolBar* bar = c.ToolBar();
  // A separator gets no caption. tbsTextButton shows its caption even with ShowCaptions off; the
  // other styles follow the bar, and without a bar they show the icon only.
  const bool caption = !c.IsSeparator() && (c.Style() == tbsTextButton || (bar && bar->ShowCaptions()));
  w.setText(caption ? c.Caption() : QString());
  w.setToolButtonStyle(caption ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}
void PushToolImage(const TToolButton& c, QToolButton& w) {
  const TImageList* images = c.ToolBar() ? c.ToolBar()->Images() : nullptr;
  // The default index -1 and an index past the end give an empty icon: with 5 images, 0 to 4 draw
  // and 5 does not.
  const bool has = images && !c.IsSeparator() && c.ImageIndex() >= 0 && c.ImageIndex() < images->Count();
  w.setIcon(has ? QIcon(QPixmap::fromImage(images->Image(c.ImageIndex()))) : QIcon());
  // The list's pictures at their own size, not the style's small icon size.
  if (images) w.setIconSize(QSize(images->Width(), images->Height()));
}
void PushToolDown(const TToolButton& c, QToolButton& w) {
  // Checkable goes first, since Qt ignores setChecked(true) on a button that is not checkable. For
  // the other styles Down is kept in the model but does not show.
  w.setCheckable(c.Style() == tbsCheck);
  w.setChecked(c.Down());
}
void PushToolLook(const TToolButton& c, QToolButton& w) {
  // A button without a bar counts as flat. A separator does too, even on a bar that is not flat,
  // so that it draws no raised frame.
  w.setAutoRaise(!c.ToolBar() || c.ToolBar()->Flat() || c.IsSeparator());
  // A separator is a gap, not a button.
  w.setAttribute(Qt::WA_TransparentForMouseEvents, c.IsSeparator());
  // A click leaves the keyboard focus where it was, so a command can still act on the control the
  // user was working in.
  w.setFocusPolicy(Qt::NoFocus);
}
const TWidgetPush<TToolButton, QToolButton> ToolButtonPushes[] = {PushToolLook, PushToolDown, PushToolImage,
                                                                  PushToolCaption};

}  // namespace

// ---- TToolButton ------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TToolButton)
const TClassInfo& TToolButton::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TToolButton>(QStringLiteral("TToolButton"), &TGraphicControl::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Caption"), &TToolButton::Caption, &TToolButton::SetCaption)
          .Integer(QStringLiteral("ImageIndex"), &TToolButton::ImageIndex, &TToolButton::SetImageIndex,
                   QStringLiteral("TImageIndex"))
          .Enumeration(QStringLiteral("Style"), &TToolButton::Style, &TToolButton::SetStyle)
          .Boolean(QStringLiteral("Down"), &TToolButton::Down, &TToolButton::SetDown)
          .Boolean(QStringLiteral("Grouped"), &TToolButton::Grouped, &TToolButton::SetGrouped)
          .Boolean(QStringLiteral("AllowAllUp"), &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp)
          .Build();
  return info;
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

// The widget goes while the object is still a TToolButton; once the base destructor runs, virtual
// calls no longer reach this class's overrides.
TToolButton::~TToolButton() { DestroyWidget(); }

// Null for a parent of another kind as well as for no parent, so callers test the result.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetImageIndex(int value) {
  // Stored unchecked: PushToolImage tests the range, so the index may be set before the list holds
  // that image.
  FImageIndex = value;
  PushWidget(*this, PushToolImage);
}

void TToolButton::SetStyle(TToolButtonStyle value) {
  FStyle = value;
  // The style decides caption, check state, frame and mouse handling, so the whole table is pushed
  // and not a single entry.
  PushWidget(*this, ToolButtonPushes);
  // A separator keeps its own width in the bar.
  if (ToolBar()) ToolBar()->Realign();
}

QList<TToolButton*> TToolButton::Group() {
  const TToolBar* bar = ToolBar();
  // Off a bar, ungrouped or not a check button, it forms a group of one, so SetDown finds nobody
  // else to raise.
  if (!bar || !FGrouped || FStyle != tbsCheck) return {this};
  const QList<TToolButton*> buttons = bar->Buttons();
  const int at = int(buttons.indexOf(this));
  auto inGroup = [](const TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
  // The run grows both ways until a button that is not a grouped check button. With such buttons
  // at 2 to 4, asking number 3 gives first 2 and last 4, and mid(2, 3) returns the three. Hidden
  // buttons count too, as Buttons() keeps them.
  int first = at, last = at;
  while (first > 0 && inGroup(buttons.at(first - 1))) --first;
  while (last + 1 < buttons.size() && inGroup(buttons.at(last + 1))) ++last;
  return buttons.mid(first, last - first + 1);
}

void TToolButton::SetDown(bool value) {
  if (value == FDown) return;
  const QList<TToolButton*> group = Group();
  if (!value && FGrouped && !FAllowAllUp && group.size() > 1) return;  // one of the group stays down
  FDown = value;
  if (value)
    for (TToolButton* other : group)
      if (other != this && other->FDown) {
        // Set directly, because SetDown(false) on the other button would refuse while its
        // AllowAllUp is off.
        other->FDown = false;
        PushWidget(*other, PushToolDown);
      }
  PushWidget(*this, PushToolDown);
}

void TToolButton::Click() {
  if (IsSeparator()) return;
  // Grouped without AllowAllUp, this asks for true on every click, so a button already down stays
  // down. Otherwise the click toggles it. The state changes before the inherited Click, so code
  // run from there sees the new Down.
  if (FStyle == tbsCheck) SetDown(!FDown || (FGrouped && !FAllowAllUp));
  TGraphicControl::Click();
}

QWidget* TToolButton::CreateWidget(QWidget* parentWidget) {
  auto* button = new QToolButton(parentWidget);
  // Qt toggles a checkable button by itself on a click. When SetDown finds the value unchanged it
  // pushes nothing, so without the push after Click a grouped button clicked while down would show
  // as up.
  ConnectWidgetClick(this, button, [this] {
    Click();
    // The model decides whether a check button stays down.
    PushWidget(*this, PushToolDown);
  });
  return button;
}

void TToolButton::InitWidget() { PushWidget(*this, ToolButtonPushes); }

void TToolButton::TextChanged() { PushWidget(*this, PushToolCaption); }

void TToolButton::ParentChanged() {
  TGraphicControl::ParentChanged();
  // Images, captions and flatness come from the bar, so a button moved to another bar, or off one,
  // must be shown anew.
  ToolBarChanged();
  if (TToolBar* bar = ToolBar()) bar->Realign();
}

void TToolButton::ToolBarChanged() { PushWidget(*this, ToolButtonPushes); }

// ---- TToolBar ---------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TToolBar)
const TClassInfo& TToolBar::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TToolBar>(QStringLiteral("TToolBar"), &TWinControl::StaticClassInfo())
          .Creatable()
          .Object<TImageList>(QStringLiteral("Images"), &TToolBar::Images, &TToolBar::SetImages)
          .Boolean(QStringLiteral("ShowCaptions"), &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions)
          .Boolean(QStringLiteral("Flat"), &TToolBar::Flat, &TToolBar::SetFlat)
          .Integer(QStringLiteral("ButtonWidth"), &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth)
          .Integer(QStringLiteral("ButtonHeight"), &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight)
          .Build();
  return info;
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() {
  if (FImages) FImages->RemoveFreeNotification(this);
}

QList<TToolButton*> TToolBar::Buttons() const {
  QList<TToolButton*> buttons;
  for (TControl* c : ControlList())
    if (auto* b = dynamic_cast<TToolButton*>(c)) buttons.append(b);
  // Left to right, as the user placed them; equal places keep the order they came in.
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](TToolButton* a, TToolButton* b) { return a->Left() < b->Left(); });
  return buttons;
}

void TToolBar::SetImages(TImageList* value) {
  if (value == FImages) return;
  // The notification moves from the old list to the new one; it is what lets Notification drop
  // FImages when the list is freed first.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
  ButtonsChanged();
}

void TToolBar::SetShowCaptions(bool value) {
  FShowCaptions = value;
  ButtonsChanged();
}

void TToolBar::SetFlat(bool value) {
  FFlat = value;
  ButtonsChanged();
}

void TToolBar::SetButtonWidth(int value) {
  // A negative size becomes 0. Only the layout uses the size, so a Realign is enough and no button
  // is pushed.
  FButtonWidth = std::max(0, value);
  Realign();
}

void TToolBar::SetButtonHeight(int value) {
  FButtonHeight = std::max(0, value);
  Realign();
}

void TToolBar::ButtonsChanged() {
  for (TToolButton* b : Buttons()) b->ToolBarChanged();
}

void TToolBar::AlignControls() {
  TWinControl::AlignControls();
  // Positions are packed from 0 in the order of Left, which is how a moved button finds its new
  // place: with width 23 and buttons at 0, 23 and 46, one dropped at 30 sorts third and the four
  // end at 0, 23, 46 and 69.
  int left = 0;
  for (TToolButton* b : Buttons()) {
    // A hidden button takes no room and keeps its old Left, which still decides its place in the
    // order once it is shown.
    if (!b->Visible()) continue;
    // A separator 8 wide between two buttons of 23 puts them at 0 and 31.
    const int width = b->IsSeparator() ? b->Width() : FButtonWidth;
    b->PlaceInternally(left, 0, width, FButtonHeight);
    left += width;
  }
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == FImages) {
    // Cleared before the buttons are refreshed, since PushToolImage reads the list through the bar
    // and would otherwise reach the one being removed.
    FImages = nullptr;
    ButtonsChanged();
  }
}
