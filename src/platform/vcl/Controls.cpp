// TControl and TWinControl: model state, alignment and anchors, tab order and focus, and the
// common half of the widget bridge (bounds, font, colour, visibility, mouse, keys, focus).
#include "platform/vcl/Controls.h"

#include "platform/rtl/ScriptMembers.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>

namespace {

struct TCursorName {
  // The two conversions below scan the table from the top, so if two entries ever carry equal
  // numbers, the earlier one gives the name that is written out.
  TCursor Cursor;
  const char* Name;
};

const TCursorName CursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},     {crSize, "crSize"},
};

// A tab stop takes the focus by Tab and by click; without one, a control that takes input still
// takes it by click, while a container (a panel, a group box: Qt gives them no focus) never does,
// so clicking on one leaves the focus where it was.
void ApplyFocusPolicy(QWidget* w, bool tabStop) {
  // A tab stop can be set before the control has a window, so a null widget is simply skipped;
  // CreateChildWidgets applies the policy again once the window exists.
  if (!w) return;
  static const char* const key = "kelvatTakesFocus";
  // The policy the widget was made with is noted once, before the first overwrite. Read later, it
  // would be the one set here: a plain widget given a tab stop and then losing it would look as if
  // it took input and keep click focus, where the noted false returns it to no focus.
  if (!w->property(key).isValid()) w->setProperty(key, w->focusPolicy() != Qt::NoFocus);
  const bool takesFocus = w->property(key).toBool();
  w->setFocusPolicy(tabStop ? Qt::StrongFocus : takesFocus ? Qt::ClickFocus : Qt::NoFocus);
}

}  // namespace

QString CursorToString(TCursor cursor) {
  for (const TCursorName& n : CursorNames)
    if (n.Cursor == cursor) return QString::fromLatin1(n.Name);
  // A cursor outside the table is written as its decimal number, which StringToCursor reads back,
  // so a custom cursor number survives the round trip.
  return QString::number(cursor);
}

// Accepts a constant's name in any letter case or a decimal number, with blanks around either.
// Names are tried first; text that is neither raises EConvertError quoting the text as it was
// given, blanks included.
TCursor StringToCursor(const QString& text) {
  const QString t = text.trimmed();
  for (const TCursorName& n : CursorNames)
    if (t.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) return n.Cursor;
  bool ok = false;
  const int value = t.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

const TEnumTypeInfo& ShiftStateType() {
  // The flags are bits, not ordinals, so their names are written out here in bit order.
  static_assert(ssDouble == 1u << 6);
  // The inner call runs first, so the element type exists when the set type is built on it. The
  // assertion ties only the seventh name, ssDouble, to bit 6; a change of order among the lower
  // flags has to be carried into this string by hand.
  static const TEnumTypeInfo& info =
      RegisterSetType(QStringLiteral("TShiftState"),
                      RegisterEnumType(QStringLiteral("TShiftStateItem"),
                                       QStringLiteral("ssShift,ssAlt,ssCtrl,ssLeft,ssRight,ssMiddle,ssDouble")));
  return info;
}

namespace {
// Calling the function from a namespace-level initializer registers the set type during start-up,
// without waiting for the first caller. The static inside the function makes later calls return
// the same object.
const TEnumTypeInfo& ShiftStateRegistered = ShiftStateType();
}  // namespace

// Climbs to the topmost parent and returns it only when that is a form. The result is null for a
// null control and for a control whose parent chain ends in something else, so callers have to
// test it. A form asked about itself returns itself if it has no parent, and a form placed inside
// another returns the outer one.
TForm* GetParentForm(const TControl* control) {
  const TControl* c = control;
  while (c && c->Parent()) c = c->Parent();
  return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

// ---- TControl ---------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TControl)
const TClassInfo& TControl::StaticClassInfo() {
  // Built on the first call and kept for the run. The base class's StaticClassInfo is called while
  // building, so the base description is complete first, whatever order the source files
  // initialize in. Showing gets a null setter because it is computed from the parent chain and has
  // nothing to store.
  static const TClassInfo info =
      TClassBuilder<TControl>(QStringLiteral("TControl"), &TComponent::StaticClassInfo())
          .Integer(QStringLiteral("Left"), &TControl::Left, &TControl::SetLeft)
          .Integer(QStringLiteral("Top"), &TControl::Top, &TControl::SetTop)
          .Integer(QStringLiteral("Width"), &TControl::Width, &TControl::SetWidth)
          .Integer(QStringLiteral("Height"), &TControl::Height, &TControl::SetHeight)
          .Enumeration(QStringLiteral("Align"), EnumTypeOf<TAlign>(), &TControl::Align, &TControl::SetAlign)
          .Set(QStringLiteral("Anchors"), SetTypeOf<TAnchorKind>(), &TControl::Anchors, &TControl::SetAnchors)
          .Boolean(QStringLiteral("Visible"), &TControl::Visible, &TControl::SetVisible)
          .Boolean(QStringLiteral("Enabled"), &TControl::Enabled, &TControl::SetEnabled)
          .Object<TFont>(QStringLiteral("Font"), &TControl::Font)
          .Object<TSizeConstraints>(QStringLiteral("Constraints"), &TControl::Constraints)
          .Boolean(QStringLiteral("ParentFont"), &TControl::ParentFont, &TControl::SetParentFont)
          .IdentInteger(QStringLiteral("Color"), QStringLiteral("TColor"), &TControl::Color, &TControl::SetColor,
                        &ColorToString, &StringToColor)
          .Boolean(QStringLiteral("ParentColor"), &TControl::ParentColor, &TControl::SetParentColor)
          .IdentInteger(QStringLiteral("Cursor"), QStringLiteral("TCursor"), &TControl::Cursor, &TControl::SetCursor,
                        &CursorToString, &StringToCursor)
          .Enumeration(QStringLiteral("BiDiMode"), EnumTypeOf<TBiDiMode>(), &TControl::BiDiMode, &TControl::SetBiDiMode)
          .String(QStringLiteral("Hint"), &TControl::Hint, &TControl::SetHint)
          .Boolean(QStringLiteral("ShowHint"), &TControl::ShowHint, &TControl::SetShowHint)
          .Boolean(QStringLiteral("ParentShowHint"), &TControl::ParentShowHint, &TControl::SetParentShowHint)
          .Object<TPopupMenu>(QStringLiteral("PopupMenu"), &TControl::PopupMenu, &TControl::SetPopupMenu)
          .Event(QStringLiteral("OnClick"), &TControl::OnClick)
          .Event(QStringLiteral("OnDblClick"), &TControl::OnDblClick)
          .Event(QStringLiteral("OnResize"), &TControl::OnResize)
          .Event(QStringLiteral("OnMouseDown"), &TControl::OnMouseDown)
          .Event(QStringLiteral("OnMouseUp"), &TControl::OnMouseUp)
          .Event(QStringLiteral("OnMouseMove"), &TControl::OnMouseMove)
          .Event(QStringLiteral("OnMouseEnter"), &TControl::OnMouseEnter)
          .Event(QStringLiteral("OnMouseLeave"), &TControl::OnMouseLeave)
          .Script(TScriptMembersOf<TControl>()
                      .Method(QStringLiteral("procedure Show"), &TControl::Show)
                      .Method(QStringLiteral("procedure Hide"), &TControl::Hide)
                      .Method(QStringLiteral("procedure BringToFront"), &TControl::BringToFront)
                      .Method(QStringLiteral("procedure SendToBack"), &TControl::SendToBack)
                      .Method(QStringLiteral("procedure Repaint"), &TControl::Repaint)
                      .Method(QStringLiteral("procedure Invalidate"), &TControl::Invalidate)
                      .Method(QStringLiteral("procedure Refresh"), &TControl::Refresh)
                      .Method(QStringLiteral("procedure Update"), &TControl::Update)
                      .Method(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"),
                              &TControl::SetBounds)
                      .Property(QStringLiteral("Parent"), QStringLiteral("TWinControl"), &TControl::Parent,
                                &TControl::SetParent)
                      .Property(QStringLiteral("ClientWidth"), QStringLiteral("Integer"), &TControl::ClientWidth,
                                &TControl::SetClientWidth)
                      .Property(QStringLiteral("ClientHeight"), QStringLiteral("Integer"), &TControl::ClientHeight,
                                &TControl::SetClientHeight)
                      .Property(QStringLiteral("Showing"), QStringLiteral("Boolean"), &TControl::Showing, nullptr))
          .Build();
  return info;
}

KELVAT_REGISTER_CLASS(TSizeConstraints)
const TClassInfo& TSizeConstraints::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TSizeConstraints>(QStringLiteral("TSizeConstraints"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("MaxHeight"), &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight,
                   QStringLiteral("TConstraintSize"))
          .Integer(QStringLiteral("MaxWidth"), &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth,
                   QStringLiteral("TConstraintSize"))
          .Integer(QStringLiteral("MinHeight"), &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight,
                   QStringLiteral("TConstraintSize"))
          .Integer(QStringLiteral("MinWidth"), &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth,
                   QStringLiteral("TConstraintSize"))
          .Build();
  return info;
}

// Zero means no limit. The minimum is applied last and so wins over a smaller maximum: with min 80
// and max 60, a value of 100 becomes 60 and then 80.
int TSizeConstraints::Constrain(int value, int min, int max) {
  if (max > 0 && value > max) value = max;
  if (min > 0 && value < min) value = min;
  return value;
}

// Negative limits become 0, which lifts the limit. Setting the bounds to their present values
// looks idle but sends the size through the constraints again: a control 300 wide whose MaxWidth
// becomes 200 shrinks at once. Bounds that already fit change nothing and fire no resize.
void TSizeConstraints::SetLimit(int& limit, int value) {
  value = std::max(0, value);
  if (value == limit) return;
  limit = value;
  if (FControl) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

void TSizeConstraints::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TSizeConstraints*>(source);
  // The lines below read through other, so they depend on AssignError not returning. The four
  // limits are then copied before the single SetBounds, so the control is never sized by a mixture
  // of old and new limits.
  if (!other) AssignError(source);
  FMinWidth = other->FMinWidth;
  FMinHeight = other->FMinHeight;
  FMaxWidth = other->FMaxWidth;
  FMaxHeight = other->FMaxHeight;
  if (FControl) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(new TFont), FConstraints(new TSizeConstraints(this)) {
  // Every change to the control's own font object arrives at OwnFontChanged, which tells a change
  // made by the program from one copied down from the parent.
  FFont->OnChange = [this](TObject*) { OwnFontChanged(); };
}

// The widget goes while the parent is still known, then the parent's lists drop this control. The
// font's callback is cleared before the font is deleted, so nothing calls back into a
// half-destroyed control. Inside this destructor DestroyWidget is TControl's own version;
// TWinControl's destructor has by then dealt with the children and left the parent itself.
TControl::~TControl() {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  DestroyWidget();
  if (FParent) FParent->RemoveControl(this);
  FFont->OnChange = nullptr;
  delete FFont;
  delete FConstraints;
}

// Moves the control in a fixed order: leave the old parent, join the new one, take over its font,
// colour and hint setting, move or drop the widget, measure the anchors, align. Null takes the
// control off its parent and leaves it without a window.
void TControl::SetParent(TWinControl* value) {
  if (value == FParent) return;
  // A control placed inside itself or its own descendant would close the parent chain into a ring,
  // and walks up that chain, such as GetParentForm, would never end.
  if (value == this ||
      (value && dynamic_cast<TWinControl*>(this) && static_cast<TWinControl*>(this)->ContainsControl(value)))
    throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  if (FParent) {
    // RemoveControl clears FParent, so the old parent is remembered here; it closes the gap left
    // by an aligned control only after that control is out of its list.
    TWinControl* old = FParent;
    old->RemoveControl(this);
    if (FAlign != alNone) old->Realign();
  }
  if (value) {
    value->InsertControl(this);
    if (FParentFont) ParentFontChanged(value->Font());
    if (FParentColor) ParentColorChanged(value->Color());
    if (!FParentShowHint) {
    } else {
      FShowHint = value->ShowHint();
    }
  }
  // An existing widget is moved if the new parent has a window, and destroyed otherwise. Qt hides
  // a widget when its parent changes, so visibility is set again after the move. The model keeps
  // the state, and HandleNeeded can build a new widget from it later.
  if (FWidget) {
    if (value && value->HandleAllocated()) {
      FWidget->setParent(value->ClientWidget());
      FWidget->setGeometry(WidgetGeometry());
      FWidget->setVisible(FVisible);
    } else {
      DestroyWidget();
    }
  } else if (value && value->HandleAllocated()) {
    HandleNeeded();
  }
  // Anchor distances are relative to a parent's client area, so those measured in the old parent
  // mean nothing here and are taken anew.
  UpdateAnchorRules();
  if (FParent && FAlign != alNone) FParent->Realign();
  ParentChanged();
}

// Every change of position or size passes through here. Constraints come first and the clamp
// second, so an extent is at least 1 whatever the caller computed. Unchanged bounds return early,
// which also ends the rounds of layout that call back into this method.
void TControl::SetBounds(int left, int top, int width, int height) {
  width = ClampExtent(FConstraints->ConstrainWidth(width));
  height = ClampExtent(FConstraints->ConstrainHeight(height));
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool resized = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // FInternalBounds separates layout from the program. A move by the program sets new anchor
  // distances and makes the parent lay out again; a move by the layout must do neither, or
  // aligning would call itself and the anchors would forget the distances they were measured with.
  if (!FInternalBounds) UpdateAnchorRules();
  BoundsChanged(resized);
  if (!FInternalBounds && FParent && FAlign != alNone) FParent->Realign();
}

void TControl::PlaceInternally(int left, int top, int width, int height) {
  // The earlier flag is put back, not cleared, so a call made in the middle of another internal
  // placement leaves that one still marked as internal.
  const bool previous = FInternalBounds;
  FInternalBounds = true;
  SetBounds(left, top, width, height);
  FInternalBounds = previous;
}

// The 64-bit parameter lets callers add or subtract extents first and clamp afterwards without
// overflowing an int. Zero and negative extents become 1.
int ClampExtent(qint64 extent) { return int(std::clamp<qint64>(extent, 1, MaxControlExtent)); }

void TControl::SetClientWidth(int value) {
  // The space around the client area is the difference between the two present widths. With a
  // width of 200 and a client width of 190, asking for a client width of 300 gives 300 + 10 = 310.
  // The request is clamped before the addition as well as after it.
  SetWidth(ClampExtent(qint64(ClampExtent(value)) + (FWidth - ClientWidth())));
}

void TControl::SetClientHeight(int value) {
  SetHeight(ClampExtent(qint64(ClampExtent(value)) + (FHeight - ClientHeight())));
}

// With a widget, Qt knows the real position. Without one, each level adds its own offset and
// passes the point up until a parent has a widget or the chain ends.
QPoint TControl::ClientToScreen(const QPoint& point) const {
  if (FWidget) return FWidget->mapToGlobal(point);
  QPoint p = point + QPoint(FLeft, FTop);
  return FParent ? FParent->ClientToScreen(p) : p;
}

QPoint TControl::ScreenToClient(const QPoint& point) const {
  if (FWidget) return FWidget->mapFromGlobal(point);
  QPoint p = point - QPoint(FLeft, FTop);
  // The offset taken off in the line above is added back, so the parent receives the untouched
  // screen point and this control's offset comes off its answer. For a control at (10, 5) in a
  // windowless top parent at (100, 100), screen point (112, 108) is (12, 8) in the parent and (2,
  // 3) here.
  return FParent ? FParent->ScreenToClient(p + QPoint(FLeft, FTop)) - QPoint(FLeft, FTop) : p;
}

void TControl::SetAlign(TAlign value) {
  if (value == FAlign) return;
  FAlign = value;
  // An aligned control keeps the anchors its side gives it, as the class library sets them.
  switch (value) {
    case alTop: FAnchors = AnchorSet(akLeft) | AnchorSet(akTop) | AnchorSet(akRight); break;
    case alBottom: FAnchors = AnchorSet(akLeft) | AnchorSet(akRight) | AnchorSet(akBottom); break;
    case alLeft: FAnchors = AnchorSet(akLeft) | AnchorSet(akTop) | AnchorSet(akBottom); break;
    case alRight: FAnchors = AnchorSet(akRight) | AnchorSet(akTop) | AnchorSet(akBottom); break;
    case alClient: FAnchors = akAll; break;
    // Other values leave the anchors as they are, so a control set back to alNone keeps those its
    // last side gave it.
    default: break;
  }
  // The parent lays out again also when the control becomes unaligned, since its siblings can then
  // take the space it held.
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors value) {
  // Bits outside the four sides are dropped first, so a value that differs only in those counts as
  // unchanged.
  value &= akAll;
  if (value == FAnchors) return;
  FAnchors = value;
  UpdateAnchorRules();
}

// Looks at every control up the chain and at each one's owner, because a child may be finished
// while the form that owns it is still being read. AlignControls leaves anchors alone during that
// time.
bool TControl::IsLoadingTree() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (c->ComponentState() & csLoading) return true;
    if (c->Owner() && (c->Owner()->ComponentState() & csLoading)) return true;
  }
  return false;
}

// Stores what AnchorMove needs, for each axis: the extent if both sides are anchored, the near
// edge if only the far side is, and otherwise the centre. The parent's client size at this moment
// is stored with it, so the two values belong together and are always taken in one go.
void TControl::UpdateAnchorRules() {
  if (!FParent) return;
  const int x =
      (FAnchors & AnchorSet(akRight)) ? ((FAnchors & AnchorSet(akLeft)) ? FWidth : FLeft) : FLeft + FWidth / 2;
  const int y =
      (FAnchors & AnchorSet(akBottom)) ? ((FAnchors & AnchorSet(akTop)) ? FHeight : FTop) : FTop + FHeight / 2;
  FAnchorRules = QPoint(x, y);
  const QRect client = FParent->ClientRect();
  FOriginalParentSize = QPoint(client.width(), client.height());
}

// Works from the stored measurements, not the present bounds, so repeated resizing adds up no
// rounding. In a parent that grows from 400 to 500 wide, a right-anchored control at 300 moves to
// 400, one 380 wide anchored on both sides becomes 480, and one with neither anchor, 80 wide with
// its centre at 200, gets centre 250 and left 210.
void TControl::AnchorMove(int parentWidth, int parentHeight) {
  if (FAnchors == akLeftTop || FAlign != alNone) return;
  // A parent size of zero or less in both directions means there is no usable measurement yet, so
  // the control stays where it is.
  if (FOriginalParentSize.x() <= 0 && FOriginalParentSize.y() <= 0) return;
  int left = FLeft, top = FTop, width = FWidth, height = FHeight;
  if (FAnchors & AnchorSet(akRight)) {
    // In a parent shrunk far enough this goes below zero; SetBounds then makes it 1. The stored
    // width stays intact, so the control regains its size when the parent grows again.
    if (FAnchors & AnchorSet(akLeft)) width = parentWidth - (FOriginalParentSize.x() - FAnchorRules.x());
    else left = FAnchorRules.x() + (parentWidth - FOriginalParentSize.x());
  } else if (!(FAnchors & AnchorSet(akLeft)) && FOriginalParentSize.x() > 0) {
    // The product is formed in 64 bits because a coordinate times a parent width may not fit an
    // int. The test above keeps the divisor positive.
    left = int(qint64(FAnchorRules.x()) * parentWidth / FOriginalParentSize.x()) - width / 2;
  }
  if (FAnchors & AnchorSet(akBottom)) {
    if (FAnchors & AnchorSet(akTop)) height = parentHeight - (FOriginalParentSize.y() - FAnchorRules.y());
    else top = FAnchorRules.y() + (parentHeight - FOriginalParentSize.y());
  } else if (!(FAnchors & AnchorSet(akTop)) && FOriginalParentSize.y() > 0) {
    top = int(qint64(FAnchorRules.y()) * parentHeight / FOriginalParentSize.y()) - height / 2;
  }
  // Marked as internal so that SetBounds keeps the stored distances; measuring again after each
  // step would turn every rounding or clamp into the new reference.
  FInternalBounds = true;
  SetBounds(left, top, width, height);
  FInternalBounds = false;
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  VisibleChanged();
  // Hidden controls take no part in alignment, so showing or hiding an aligned one changes the
  // room left for its siblings.
  if (FParent && FAlign != alNone) FParent->Realign();
}

// True only if this control and every parent are visible and the chain ends in a form. A visible
// control that has not been placed on a form is therefore not showing.
bool TControl::Showing() const {
  if (!FVisible) return false;
  return FParent ? FParent->Showing() : dynamic_cast<const TForm*>(this) != nullptr;
}

void TControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  EnabledChanged();
}

void TControl::SetParentFont(bool value) {
  if (value == FParentFont) return;
  FParentFont = value;
  // Switching this on copies the parent's font at once; switching it off leaves the font last
  // copied in place as the control's own.
  if (value && FParent) ParentFontChanged(FParent->Font());
}

void TControl::OwnFontChanged() {
  // A change made by the program ends the link to the parent's font. The flag is set only while
  // ParentFontChanged copies, so an inherited font keeps the link.
  if (!FSettingParentFont) FParentFont = false;
  FontChanged();
}

void TControl::ParentFontChanged(const TFont* parentFont) {
  if (!FParentFont || !parentFont) return;
  FSettingParentFont = true;
  FFont->Assign(parentFont);
  FSettingParentFont = false;
}

void TControl::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  FParentColor = false;
  ColorChanged();
}

void TControl::SetParentColor(bool value) {
  if (value == FParentColor) return;
  FParentColor = value;
  if (value && FParent) ParentColorChanged(FParent->Color());
}

void TControl::ParentColorChanged(TColor parentColor) {
  // A colour that already matches stops here, so ColorChanged is not run again for a whole subtree
  // in which nothing differs.
  if (!FParentColor || FColor == parentColor) return;
  FColor = parentColor;
  ColorChanged();
}

void TControl::SetCursor(TCursor value) {
  if (value == FCursor) return;
  FCursor = value;
  if (FWidget) {
    // The default cursor is removed from the widget, not set as an arrow, so that Qt shows the
    // cursor of the parent widget.
    if (value == crDefault) FWidget->unsetCursor();
    else FWidget->setCursor(ToQtCursor(value));
  }
}

void TControl::SetHint(const QString& value) {
  FHint = value;
  if (FWidget) FWidget->setToolTip(FShowHint ? FHint : QString());
}

void TControl::SetShowHint(bool value) {
  FShowHint = value;
  FParentShowHint = false;
  if (FWidget) FWidget->setToolTip(FShowHint ? FHint : QString());
}

void TControl::SetParentShowHint(bool value) {
  FParentShowHint = value;
  // Only switching it on copies the parent's setting; switching it off keeps the present one. An
  // explicit SetShowHint clears this link, as setting a colour clears ParentColor.
  if (value && FParent) {
    FShowHint = FParent->ShowHint();
    if (FWidget) FWidget->setToolTip(FShowHint ? FHint : QString());
  }
}

void TControl::SetPopupMenu(TPopupMenu* value) {
  if (value == FPopupMenu) return;
  // The control asks to be told when the menu is freed, and withdraws that request when it changes
  // menus or is destroyed. Notification then clears the pointer, so no freed menu is ever opened.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TControl::SetText(const QString& value) {
  if (value == FText) return;
  FText = value;
  TextChanged();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Repaint() {
  if (FWidget) FWidget->repaint();
}

void TControl::Invalidate() {
  if (FWidget) FWidget->update();
}

void TControl::BringToFront() {
  if (FParent) {
    // The order of FControls is the stacking order, the last one on top, and it is also the
    // tie-breaker in AlignControls. The tab list is separate, so raising a control does not change
    // its place in the tab order.
    FParent->FControls.removeAll(this);
    FParent->FControls.append(this);
  }
  if (FWidget) FWidget->raise();
}

void TControl::SendToBack() {
  if (FParent) {
    FParent->FControls.removeAll(this);
    FParent->FControls.prepend(this);
  }
  if (FWidget) FWidget->lower();
}

// Creates the window on demand and may be called at any time: it does nothing if one exists, if
// widgets are not available or during destruction. Parents are made first. The widget is
// registered before state is pushed into it, InitWidget sees it with that state applied, and the
// children follow last because they need it as their parent.
void TControl::HandleNeeded() {
  if (FWidget || !WidgetsAvailable() || IsDestroying()) return;
  QWidget* parentWidget = nullptr;
  if (FParent) {
    FParent->HandleNeeded();
    // Making the parent's window made this one's with its other children: a second one would be
    // left behind in the parent, its event filter still pointing here once this control is gone.
    if (FWidget || !FParent->FWidget) return;
    parentWidget = FParent->ClientWidget();
  } else if (!dynamic_cast<TForm*>(this)) {
    return;  // a control off any form has no window
  }
  SetWidget(CreateWidget(parentWidget));
  PushWidgetState();
  InitWidget();
  if (auto* win = dynamic_cast<TWinControl*>(this)) win->CreateChildWidgets();
}

void TControl::SetWidget(QWidget* widget) {
  FWidget = widget;
  if (!widget) return;
  RegisterWidgetControl(widget, this);
  auto* filter = new TControlEventFilter(this);
  // The filter belongs to the widget and is deleted with it, so DestroyWidget only has to forget
  // the pointer.
  filter->setParent(widget);
  FEventFilter = filter;
  filter->Watch(widget);
}

QWidget* TControl::CreateWidget(QWidget* parentWidget) { return new QWidget(parentWidget); }

QRect TControl::WidgetGeometry() const { return BoundsRect(); }

// Brings a new widget up to what the model holds, since properties set before it existed changed
// only the fields. The virtual hooks used here are the same ones the setters call, so a subclass
// has one place for each kind of state.
void TControl::PushWidgetState() {
  if (!FWidget) return;
  TWidgetUpdate guard(this);
  FWidget->setGeometry(WidgetGeometry());
  FontChanged();
  ColorChanged();
  FWidget->setEnabled(FEnabled);
  if (FCursor != crDefault) FWidget->setCursor(ToQtCursor(FCursor));
  if (FBiDiMode != bdLeftToRight) BiDiModeChanged();
  FWidget->setToolTip(FShowHint ? FHint : QString());
  TextChanged();
  // A control without a parent, in practice a form, is not shown here: its widget is a top-level
  // window and would appear on the screen as soon as it was created.
  if (FParent) FWidget->setVisible(FVisible);
}

// Both pointers are cleared and the registration removed before the delete, so events that Qt
// sends while hiding or destroying the widget find no control to act on. Only the window is lost;
// position, font, colour and text stay in the control.
void TControl::DestroyWidget() {
  if (!FWidget) return;
  QWidget* widget = FWidget;
  FWidget = nullptr;
  FEventFilter = nullptr;
  RegisterWidgetControl(widget, nullptr);
  widget->hide();
  delete widget;
}

void TControl::TextChanged() {}

void TControl::FontChanged() {
  if (!FWidget) return;
  FWidget->setFont(ToQFont(*FFont));
  // The present palette is changed, not replaced, so the background colours that ColorChanged set
  // survive. Three roles are set because Qt widgets draw their text with different ones: labels,
  // editors and buttons.
  QPalette pal = FWidget->palette();
  const QColor text = ToWidgetColor(FFont->Color());
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::ButtonText, text);
  FWidget->setPalette(pal);
}

void TControl::ColorChanged() {
  if (!FWidget) return;
  QPalette pal = FWidget->palette();
  const QColor color = ToWidgetColor(FColor);
  // Window, Base and Button are the backgrounds of plain widgets, editors and buttons; setting all
  // three gives the same result whatever widget the control uses.
  pal.setColor(QPalette::Window, color);
  pal.setColor(QPalette::Base, color);
  pal.setColor(QPalette::Button, color);
  FWidget->setPalette(pal);
}

void TControl::SetBiDiMode(TBiDiMode value) {
  if (value == FBiDiMode) return;
  FBiDiMode = value;
  BiDiModeChanged();
}

// Reading order alone has no mirror in the toolkit, which orders each text by its own letters.
void TControl::BiDiModeChanged() {
  if (!FWidget) return;
  FWidget->setLayoutDirection(FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign ? Qt::RightToLeft
                                                                                              : Qt::LeftToRight);
}

void TControl::EnabledChanged() {
  if (FWidget) FWidget->setEnabled(FEnabled);
}

void TControl::VisibleChanged() {
  // A widget without a parent is a window of its own and is not shown or hidden here, for the same
  // reason as in PushWidgetState.
  if (FWidget && FParent) FWidget->setVisible(FVisible);
}

void TControl::BoundsChanged(bool resized) {
  if (FWidget) {
    TWidgetUpdate guard(this);
    FWidget->setGeometry(WidgetGeometry());
  }
  // OnResize comes after the widget has its new geometry, so a handler sees matching sizes. A move
  // alone does not fire it.
  if (resized) Resize();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::DoMouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

namespace {

// One wheel turn can reach several of a form's widgets: Qt hands a turn that its receiver ignored
// on to the receiver's parents, each time as a new copy with the same time and place, and a scroll
// area passes the very event on to its scroll bar. The form hears it once.
bool WheelPassedUp(QWidget* w, const QWheelEvent* wheel) {
  // The last event is kept only to compare its address and is never read through, since it may be
  // gone by the next call. The widget is held in a QPointer, which turns null when the widget is
  // deleted.
  static const QWheelEvent* lastEvent = nullptr;
  static QPointer<QWidget> lastWidget;
  static quint64 lastTime = 0;
  static QPointF lastGlobal;
  // A repeat needs another widget than last time, the same time and place, and either the very
  // same event object or a widget above the last one. A second real turn over the same widget has
  // the same receiver and so counts as new. The record is renewed on repeats too, so a turn can be
  // followed up through several parents.
  const bool again = lastWidget && w != lastWidget && (wheel == lastEvent || w->isAncestorOf(lastWidget)) &&
                     wheel->timestamp() == lastTime && wheel->globalPosition() == lastGlobal;
  lastEvent = wheel;
  lastWidget = w;
  lastTime = wheel->timestamp();
  lastGlobal = wheel->globalPosition();
  return again;
}

}  // namespace

// Turns Qt events into the control's own events. False lets the widget go on handling the event,
// which is why mouse events return it even after a handler has run; true stops the event here.
bool TControl::WidgetEvent(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !FWidget) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      // A press on a child control that it ignored comes up to the parent's widget too: only
      // the control under the pointer takes it.
      QWidget* target = w->childAt(m->position().toPoint());
      if (ControlOfWidget(target ? target : w) != this) return false;
      // An inner widget of this control had the event first (a form's client area, an edit's
      // line): what comes up from it is the same event once more.
      if (auto* filter = static_cast<TControlEventFilter*>(FEventFilter); filter && filter->PassedUp(watched, m))
        return false;
      const QPoint global = m->globalPosition().toPoint();
      const QPoint p = FWidget->mapFromGlobal(global);
      // Handlers get the point in the client area: below a form's menu bar.
      QWidget* client = FWidget;
      if (auto* form = dynamic_cast<TForm*>(this); form && static_cast<TWinControl*>(form)->ClientWidget())
        client = static_cast<TWinControl*>(form)->ClientWidget();
      const QPoint at = client->mapFromGlobal(global);
      const TShiftState shift = ShiftStateOf(m->modifiers(), m->buttons());
      if (event->type() == QEvent::MouseButtonPress) {
        FPressed = m->button() == Qt::LeftButton;
        DoMouseDown(MouseButtonOf(m->button()), shift | ShiftStateOf({}, m->button()), at.x(), at.y());
      } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click is a left press on this control and a release inside its bounds; dragging out
        // before letting go cancels it. The test uses the widget's coordinates, because the client
        // point given to handlers starts lower on a form with a menu bar.
        const bool click = FPressed && m->button() == Qt::LeftButton && QRect(0, 0, FWidth, FHeight).contains(p);
        FPressed = false;
        // OnClick runs before OnMouseUp. Controls such as TMonthCalendar return false from
        // ClickFromMouse and raise their click from the widget's own signal instead.
        if (click && ClickFromMouse() && FEnabled) Click();
        DoMouseUp(MouseButtonOf(m->button()), shift, at.x(), at.y());
      } else if (event->type() == QEvent::MouseButtonDblClick) {
        // Qt sends a double-click event in place of the second press, so it is reported as a mouse
        // down carrying ssDouble. FPressed stays false, so the release that follows makes no
        // second click.
        DoMouseDown(MouseButtonOf(m->button()), shift | ssDouble, at.x(), at.y());
        if (m->button() == Qt::LeftButton) DblClick();
      } else {
        DoMouseMove(shift, at.x(), at.y());
      }
      return false;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (WheelPassedUp(w, wheel)) return false;
      TForm* form = GetParentForm(this);
      const QPoint global = wheel->globalPosition().toPoint();
      // The wheel is handled by the form. A control on no form returns false, and so does a turn
      // the form declines, leaving the widget to scroll as usual.
      return form && form->DoMouseWheel(ShiftStateOf(wheel->modifiers(), wheel->buttons()), wheel->angleDelta().y(),
                                        TPoint{global.x(), global.y()});
    }
    case QEvent::Enter:
      // Inner widgets are watched as well, so only the outermost one counts; otherwise moving
      // between parts of one control would fire enter and leave each time.
      if (w == FWidget && OnMouseEnter) OnMouseEnter(this);
      return false;
    case QEvent::Leave:
      if (w == FWidget && OnMouseLeave) OnMouseLeave(this);
      return false;
    case QEvent::ContextMenu: {
      // With no menu to show, false lets Qt pass the request to the parent widget, whose control
      // may have one. The component is set before the menu opens so that its handlers can tell
      // where it was called, and true keeps the widget's built-in menu from opening as well.
      if (ControlOfWidget(w) != this || !FPopupMenu || !FPopupMenu->AutoPopup()) return false;
      auto* c = static_cast<QContextMenuEvent*>(event);
      FPopupMenu->SetPopupComponent(this);
      FPopupMenu->Popup(c->globalPos().x(), c->globalPos().y());
      return true;
    }
    default: return false;
  }
}

// ---- TGraphicControl ---------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TGraphicControl)
const TClassInfo& TGraphicControl::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TGraphicControl>(QStringLiteral("TGraphicControl"), &TControl::StaticClassInfo()).Build();
  return info;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

// ---- TWinControl ------------------------------------------------------------------------------

KELVAT_REGISTER_CLASS(TWinControl)
const TClassInfo& TWinControl::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TWinControl>(QStringLiteral("TWinControl"), &TControl::StaticClassInfo())
          .Integer(QStringLiteral("TabOrder"), &TWinControl::TabOrder, &TWinControl::SetTabOrder,
                   QStringLiteral("TTabOrder"))
          .Boolean(QStringLiteral("TabStop"), &TWinControl::TabStop, &TWinControl::SetTabStop)
          .Event(QStringLiteral("OnEnter"), &TWinControl::OnEnter)
          .Event(QStringLiteral("OnExit"), &TWinControl::OnExit)
          .Event(QStringLiteral("OnKeyDown"), &TWinControl::OnKeyDown)
          .Event(QStringLiteral("OnKeyPress"), &TWinControl::OnKeyPress)
          .Event(QStringLiteral("OnKeyUp"), &TWinControl::OnKeyUp)
          .Script(TScriptMembersOf<TWinControl>()
                      .Method(QStringLiteral("procedure SetFocus"), &TWinControl::SetFocus)
                      .Method(QStringLiteral("function CanFocus: Boolean"), &TWinControl::CanFocus)
                      .Method(QStringLiteral("function Focused: Boolean"), &TWinControl::Focused)
                      .Method(QStringLiteral("function ContainsControl(Control: TControl): Boolean"),
                              &TWinControl::ContainsControl)
                      .Property(QStringLiteral("ControlCount"), QStringLiteral("Integer"), &TWinControl::ControlCount,
                                nullptr)
                      .IndexProperty(QStringLiteral("Controls"), QStringLiteral("Integer"), QStringLiteral("TControl"),
                                     &TWinControl::Controls, nullptr))
          .Build();
  return info;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Children go first, while this control's widget still holds theirs.
  while (!FControls.isEmpty()) {
    // Deleting a child takes it out of FControls through RemoveControl, which is what ends this
    // loop. The list is read again each time, as a child's destruction may remove others too.
    TControl* child = FControls.last();
    delete child;
  }
  DestroyWidget();
  // Leave the parent here, while this is still a TWinControl: its tab list and its form's
  // ActiveControl refer to it as one.
  if (Parent()) Parent()->RemoveControl(this);
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= FControls.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FControls.at(index);
}

// Tells whether the control lies somewhere below this one. A control does not contain itself, and
// null gives false.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c->Parent() == this) return true;
  return false;
}

// Only the bookkeeping of SetParent. FControls holds every child, FTabList just those that can
// take focus as windows, and a new child goes last in both.
void TWinControl::InsertControl(TControl* control) {
  FControls.append(control);
  control->FParent = this;
  if (auto* win = dynamic_cast<TWinControl*>(control)) FTabList.append(win);
}

void TWinControl::RemoveControl(TControl* control) {
  FControls.removeAll(control);
  if (auto* win = dynamic_cast<TWinControl*>(control)) FTabList.removeAll(win);
  control->FParent = nullptr;
  if (TForm* form = GetParentForm(this)) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
      // If the focused control is the one leaving or sits inside it, the form would go on pointing
      // at a control it no longer holds. The form is found from this parent, because the child's
      // own link is already cut.
      if (form->ActiveControl() && (form->ActiveControl() == win || win->ContainsControl(form->ActiveControl())))
        form->SetFocusedControl(nullptr);
    }
  }
}

int TWinControl::TabOrder() const {
  return Parent() ? int(Parent()->FTabList.indexOf(const_cast<TWinControl*>(this))) : -1;
}

void TWinControl::SetTabOrder(int value) {
  if (!Parent()) return;
  QList<TWinControl*>& list = Parent()->FTabList;
  const int current = int(list.indexOf(this));
  if (current < 0) return;
  // Any value out of range means the last place: among four controls both -1 and 9 become 3. The
  // controls in between shift by one, so the order never has gaps or duplicates.
  const int target = value < 0 || value >= list.size() ? int(list.size()) - 1 : value;
  list.move(current, target);
}

void TWinControl::SetTabStop(bool value) {
  FTabStop = value;
  ApplyFocusPolicy(Handle(), value);
}

// Requires a visible, enabled form and the same of every control between it and this one; a single
// disabled panel in between is enough to refuse. TabStop plays no part, since focus can also be
// set by code or by a click.
bool TWinControl::CanFocus() const {
  TForm* form = GetParentForm(this);
  if (!form || !form->Visible() || !form->Enabled()) return false;
  for (const TControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  TForm* form = GetParentForm(this);
  // The form records the control before any widget gets the focus, so its active control is right
  // even where no widget can be made.
  if (form && form != this) form->SetFocusedControl(this);
  HandleNeeded();
  if (Handle()) Handle()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return Handle() && Handle()->hasFocus(); }

// Lists each control followed directly by its own descendants. Panel A holding a1 and a2, with B
// beside it, gives A, a1, a2, B, so Tab goes through a container before moving past it.
QList<TWinControl*> TWinControl::TabOrderList() const {
  QList<TWinControl*> result;
  for (TWinControl* child : FTabList) {
    result.append(child);
    result.append(child->TabOrderList());
  }
  return result;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  const QList<TWinControl*> list = TabOrderList();
  if (list.isEmpty()) return nullptr;
  const int n = int(list.size());
  int start = current ? int(list.indexOf(current)) : -1;
  // A current control that is null or not in the list starts just outside the end being entered,
  // so the first step lands on index 0 going forward and on n - 1 going back.
  if (start < 0) start = goForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list.at(i);
    // Having come full circle, the search ends with null; the current control is never offered as
    // its own successor.
    if (c == current) break;
    if ((!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, false)) next->SetFocus();
}

void TWinControl::Realign() {
  // While alignment is held back, any number of requests shrink to one flag, and EnableAlign makes
  // a single pass when the last hold is released.
  if (FAlignLevel > 0) {
    FAlignPending = true;
    return;
  }
  AlignControls();
}

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FAlignPending) {
    // Cleared before aligning, so that a request arriving during the pass is not wiped out
    // afterwards.
    FAlignPending = false;
    AlignControls();
  }
}

// Deals out the client area in the order top, bottom, left, right, and what remains goes to
// alClient. In an area of 400 by 300 with a top bar of 40, a bottom bar of 20 and a left panel of
// 100, the client control gets left 100, top 40, width 300, height 240. The anchored children are
// moved last.
void TWinControl::AlignControls() {
  QRect r = AlignRect();
  // The right and bottom limits lie one past the area; QRect's own right() and bottom() are one
  // less and would lose a pixel at each edge.
  int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  auto place = [](TControl* c, int l, int t, int w, int h) {
    // Without this mark, SetBounds would ask this parent to align again for each control placed.
    c->FInternalBounds = true;
    c->SetBounds(l, t, w, h);
    c->FInternalBounds = false;
  };
  auto ofKind = [this](TAlign align, auto key) {
    QList<TControl*> list;
    for (TControl* c : FControls)
      if (c->Align() == align && c->Visible()) list.append(c);
    // Controls on one side are stacked by their present position, so moving one past another swaps
    // them; equal positions keep the order of FControls. The bottom and right keys are negated far
    // edges, which puts the control nearest that edge first.
    std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) { return key(a) < key(b); });
    return list;
  };
  for (TControl* c : ofKind(alTop, [](TControl* c) { return c->Top(); })) {
    place(c, left, top, right - left, c->Height());
    // The height is read again after placing, because constraints may have given the control
    // another one than asked for.
    top += c->Height();
  }
  for (TControl* c : ofKind(alBottom, [](TControl* c) { return -(c->Top() + c->Height()); })) {
    place(c, left, bottom - c->Height(), right - left, c->Height());
    bottom -= c->Height();
  }
  for (TControl* c : ofKind(alLeft, [](TControl* c) { return c->Left(); })) {
    // When the top and bottom bars use up more than the height there is, the difference is
    // negative; it becomes 0 here, and SetBounds then raises it to 1.
    place(c, left, top, c->Width(), std::max(0, bottom - top));
    left += c->Width();
  }
  for (TControl* c : ofKind(alRight, [](TControl* c) { return -(c->Left() + c->Width()); })) {
    place(c, right - c->Width(), top, c->Width(), std::max(0, bottom - top));
    right -= c->Width();
  }
  // The key is the same for all, so the order is that of FControls. No space is used up, and
  // several client-aligned controls get the same rectangle and lie on top of each other.
  for (TControl* c : ofKind(alClient, [](TControl* c) { return 0 * c->Left(); }))
    place(c, left, top, std::max(0, right - left), std::max(0, bottom - top));
  // During loading, sizes are still those of a half-read form, and moving anchored controls by
  // them would spoil the stored positions. TreeLoaded measures and aligns once everything is read.
  if (IsLoadingTree()) return;
  const QRect client = ClientRect();
  // Works on a copy, since resizing a child can run an OnResize handler that adds, removes or
  // reorders children.
  const QList<TControl*> children = FControls;
  for (TControl* c : children) c->AnchorMove(client.width(), client.height());
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // The anchors measure from the sizes the loader left, not from the defaults before.
  TreeLoaded();
}

void TControl::TreeLoaded() { UpdateAnchorRules(); }

// Runs from the top down: each level is aligned before its children do the same inside, so they
// measure against their parent's final size.
void TWinControl::TreeLoaded() {
  TControl::TreeLoaded();
  // The children's distances first, so aligning moves nothing by anchors left from before.
  for (TControl* c : FControls) c->UpdateAnchorRules();
  Realign();
  for (TControl* c : FControls) c->TreeLoaded();
}

void TWinControl::BoundsChanged(bool resized) {
  TControl::BoundsChanged(resized);
  // The children are laid out after the widget has its new size and OnResize has run, so bounds
  // changed in that handler are taken into account. A pure move leaves them alone, as their
  // positions are relative to this control.
  if (resized) Realign();
}

void TWinControl::DestroyWidget() {
  // The children's widgets go first. Qt deletes child widgets together with their parent, which
  // would leave the child controls holding pointers to deleted ones.
  for (TControl* c : FControls) c->DestroyWidget();
  TControl::DestroyWidget();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Passed down even when there is no widget, so the model agrees before any window is made. Each
  // child decides by its ParentFont whether to follow.
  for (TControl* c : FControls) c->ParentFontChanged(Font());
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  // A control of its own colour fills its background; one taking its parent's lets the parent's
  // painting show through, as a styled parent (a group box, a tab page) draws a background of
  // its own that a fill in the same colour would not match.
  if (Handle()) Handle()->setAutoFillBackground(!ParentColor());
  for (TControl* c : FControls) c->ParentColorChanged(Color());
}

void TWinControl::CreateChildWidgets() {
  // HandleNeeded skips children that already have a window. The focus policy is applied last, when
  // InitWidget has finished with this widget and the policy it was made with can be noted.
  for (TControl* c : FControls) c->HandleNeeded();
  ApplyFocusPolicy(Handle(), FTabStop);
}

QWidget* TWinControl::ClientWidget() const { return Handle(); }

void TWinControl::KeyDown(quint16& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(quint16& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

// With KeyPreview the form's handler sees the key first. Handlers receive it by reference: setting
// it to 0 swallows it and keeps it from the control, and another value replaces it for those that
// follow. The result tells WidgetEvent what became of the key. A form that has the focus itself
// skips the preview, so its handler does not run twice.
quint16 TWinControl::DoKeyDown(quint16 key, TShiftState shift) {
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    if (form->OnKeyDown) form->OnKeyDown(form, key, shift);
    if (key == 0) return 0;
  }
  KeyDown(key, shift);
  return key;
}

// The same path as DoKeyDown for the typed character, with the null character meaning that it was
// swallowed.
QChar TWinControl::DoKeyPress(QChar key) {
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    if (form->OnKeyPress) form->OnKeyPress(form, key);
    if (key.isNull()) return key;
  }
  KeyPress(key);
  return key;
}

quint16 TWinControl::DoKeyUp(quint16 key, TShiftState shift) {
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    if (form->OnKeyUp) form->OnKeyUp(form, key, shift);
    if (key == 0) return 0;
  }
  KeyUp(key, shift);
  return key;
}

void TWinControl::DoEnter() {
  // Focus gained by a click or given by Qt itself does not pass through SetFocus, so the form's
  // record is updated here, before OnEnter, whose handler can then rely on it.
  if (TForm* form = GetParentForm(this); form && form != this) form->SetFocusedControl(this);
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// A key the focused widget ignores is offered to its parents too, and their filters see it. Only
// the control that owns the focused widget may answer, or one key would run the handlers of
// several controls; with no focused widget the receiver decides.
bool TWinControl::OwnsKeyEvent(QObject* watched) const {
  const QWidget* focus = QApplication::focusWidget();
  if (focus) return ControlOfWidget(focus) == this;
  return ControlOfWidget(qobject_cast<QWidget*>(watched)) == this;
}

bool TWinControl::HandleDialogKey(quint16 key) {
  // A control that needs the key for itself keeps it, so Enter or Escape does not reach the form's
  // dialog handling.
  if (WantsKey(key)) return false;
  TForm* form = GetParentForm(this);
  return form && form->DialogKey(key);
}

bool TWinControl::SelectNextByTab(bool goForward) {
  TForm* form = GetParentForm(this);
  if (!form) return false;
  // Tab walks the form's tab order, not the order in which the widgets were made; with no other
  // control to go to, the key is still the form's.
  form->SelectNext(this, goForward, true);
  return true;
}

bool TWinControl::WidgetEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Events sent again further down come back through this same filter at once. The flag lets
      // them through to the widget without running the handlers a second time.
      if (FReplayingKey || !OwnsKeyEvent(watched)) return false;
      auto* k = static_cast<QKeyEvent*>(event);
      const quint16 vk = VirtualKeyOf(k);
      const TShiftState shift = ShiftStateOf(k->modifiers());
      // Tab is settled before OnKeyDown, so handlers do not see a Tab that moves the focus. With
      // Ctrl or Alt it is treated as an ordinary key. Shift reverses the direction, and Qt's
      // separate Backtab key is recognized as well.
      if (vk == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !WantsKey(VK_TAB) &&
          SelectNextByTab(!(shift & ssShift) && k->key() != Qt::Key_Backtab))
        return true;
      quint16 key = vk;
      if (vk && (key = DoKeyDown(vk, shift)) == 0) return true;
      const QChar typed = KeyPressCharOf(k, vk);
      const QChar result = typed.isNull() ? typed : DoKeyPress(typed);
      // A character the key press consumed (a button clicking itself on Enter) is no dialog key.
      const bool consumed = !typed.isNull() && result.isNull();
      if (!consumed && (key == VK_RETURN || key == VK_ESCAPE) && HandleDialogKey(key)) return true;
      // Nothing was changed, so the widget gets the user's original event, with everything a
      // rebuilt one would lack.
      if (key == vk && result == typed) return false;
      // A key changed into Tab moves on in the form's tab order, as the user's Tab does.
      if (key != vk && key == VK_TAB && !WantsKey(VK_TAB) && SelectNextByTab(!(shift & ssShift))) return true;
      // A handler changed the key or the character: the widget gets the new key (with no text of
      // its own) and then the character the key press left, instead of the user's.
      const Qt::KeyboardModifiers modifiers = k->modifiers() & ~Qt::KeypadModifier;
      FReplayingKey = true;
      if (key != vk) {
        QKeyEvent replay(QEvent::KeyPress, QtKeyOf(key), modifiers, QString());
        QCoreApplication::sendEvent(watched, &replay);
      }
      // If a handler turns 'a' into 'b' and leaves the key alone, only this second event is sent,
      // carrying the text 'b'. If the key itself was changed, the character left over is sent too,
      // because the replayed key carries no text. Ctrl is removed so that editors take the text as
      // typing, not as a shortcut.
      if (!result.isNull() && (result != typed || key != vk)) {
        QKeyEvent replay(QEvent::KeyPress, Qt::Key_unknown, modifiers & ~Qt::ControlModifier, QString(result));
        QCoreApplication::sendEvent(watched, &replay);
      }
      FReplayingKey = false;
      return true;
    }
    case QEvent::InputMethod: {
      // Composed input (a dead key and its letter, an input method) arrives as committed text:
      // one key press per character, and the widget takes what the handlers left of it.
      auto* input = static_cast<QInputMethodEvent*>(event);
      // Text still being composed has nothing committed yet and goes straight to the widget;
      // handlers hear only finished characters.
      if (FReplayingKey || input->commitString().isEmpty() || !OwnsKeyEvent(watched)) return false;
      QString passed;
      for (const QChar c : input->commitString())
        if (const QChar result = DoKeyPress(c); !result.isNull()) passed += result;
      // If the handlers took everything as it was, the original event goes on. Otherwise a copy is
      // sent with the composition and the replacement range kept: from "ab" with 'b' refused, the
      // widget gets just "a".
      if (passed == input->commitString()) return false;
      QInputMethodEvent replay(input->preeditString(), input->attributes());
      replay.setCommitString(passed, input->replacementStart(), input->replacementLength());
      FReplayingKey = true;
      QCoreApplication::sendEvent(watched, &replay);
      FReplayingKey = false;
      return true;
    }
    case QEvent::KeyRelease: {
      if (FReplayingKey || !OwnsKeyEvent(watched)) return false;
      auto* k = static_cast<QKeyEvent*>(event);
      // While a key is held down, Qt may report releases between the repeats; skipping them leaves
      // OnKeyUp for the moment the key is really let go.
      if (k->isAutoRepeat()) return false;
      const quint16 vk = VirtualKeyOf(k);
      return vk && DoKeyUp(vk, ShiftStateOf(k->modifiers())) == 0;
    }
    case QEvent::FocusIn: {
      auto* f = static_cast<QFocusEvent*>(event);
      if (ControlOfWidget(qobject_cast<QWidget*>(watched)) != this) return false;
      // Switching to another window or opening a pop-up does not change which control is active in
      // the form, so neither OnEnter here nor OnExit below is fired for it.
      if (f->reason() == Qt::ActiveWindowFocusReason || f->reason() == Qt::PopupFocusReason) return false;
      DoEnter();
      return false;
    }
    case QEvent::FocusOut: {
      auto* f = static_cast<QFocusEvent*>(event);
      if (ControlOfWidget(qobject_cast<QWidget*>(watched)) != this) return false;
      if (f->reason() == Qt::ActiveWindowFocusReason || f->reason() == Qt::PopupFocusReason) return false;
      DoExit();
      return false;
    }
    default: return TControl::WidgetEvent(watched, event);
  }
}
