// TControl and TWinControl: the visual components. Each keeps its state (bounds in its parent's
// client area, alignment and anchors, visibility, font, colour, cursor, hint, tab order) in the
// model, readable and writable without a window, and drives a Qt widget underneath through a
// narrow bridge: create the widget, set bounds, text, font and colour, show or hide, repaint.
// Widget events come back as the class library's events with its keys and shift states.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;
class QObject;
class QEvent;
class TWinControl;
class TPopupMenu;
class TForm;

// ---- keys, shift states, mouse buttons, cursors ------------------------------------------------

enum TShiftStateFlag : unsigned {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
using TShiftState = unsigned;
// The set's type information (TShiftState over its flags' names in bit order), for scripts.
const TEnumTypeInfo& ShiftStateType();

KELVAT_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)

// Windows virtual-key codes; letters and digits are their upper-case ASCII codes ('A' is 65).
enum : quint16 {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_CANCEL = 0x03,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_HELP = 0x2F,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F2,
  VK_F3,
  VK_F4,
  VK_F5,
  VK_F6,
  VK_F7,
  VK_F8,
  VK_F9,
  VK_F10,
  VK_F11,
  VK_F12,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,
  VK_OEM_3 = 0xC0,
  VK_OEM_4 = 0xDB,
  VK_OEM_5 = 0xDC,
  VK_OEM_6 = 0xDD,
  VK_OEM_7 = 0xDE,
  VK_OEM_102 = 0xE2,
  VK_PROCESSKEY = 0xE5,
};

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crSize = -22;
// "crHandPoint" for a known cursor id, else the number; and back.
QString CursorToString(TCursor cursor);
TCursor StringToCursor(const QString& text);

// ---- event slots -------------------------------------------------------------------------------

using TKeyEvent = std::function<void(TObject* Sender, quint16& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Also the slot of a page control's OnChanging (AllowChange).
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// A point in pixels; a wheel turn's MousePos is on the screen.
struct TPoint {
  int X = 0;
  int Y = 0;
};
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;

// ---- geometry ------------------------------------------------------------------------------------

KELVAT_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
KELVAT_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
KELVAT_SET(TAnchors, TAnchorKind)
inline constexpr TAnchors AnchorSet(TAnchorKind k) { return 1u << unsigned(k); }
inline constexpr TAnchors akLeftTop = (1u << akLeft) | (1u << akTop);
inline constexpr TAnchors akAll = 0xFu;

KELVAT_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
// Reading order and layout: any right-to-left mode lays the control out from the right, as the
// platform mirrors a right-to-left window.
KELVAT_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)
KELVAT_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
// A form's border; controls with a BorderStyle use bsNone and bsSingle of it.
KELVAT_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;

class TControl;

// A control's limits of size; 0 is no limit. A change of a limit that the control's size breaks
// resizes the control (a maximum below its minimum gives way to the minimum).
class TSizeConstraints : public TPersistent {
  KELVAT_CLASS(TSizeConstraints)
public:
  explicit TSizeConstraints(TControl* control = nullptr) : FControl(control) {}

  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value) { SetLimit(FMinWidth, value); }
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int value) { SetLimit(FMinHeight, value); }
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value) { SetLimit(FMaxWidth, value); }
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int value) { SetLimit(FMaxHeight, value); }
  void Assign(const TPersistent* source) override;

  // The size as the limits allow it.
  int ConstrainWidth(int width) const { return Constrain(width, FMinWidth, FMaxWidth); }
  int ConstrainHeight(int height) const { return Constrain(height, FMinHeight, FMaxHeight); }

private:
  static int Constrain(int value, int min, int max);
  void SetLimit(int& limit, int value);
  TControl* FControl;
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// Bevels round a windowed control's edge: the cut of the inner and outer bevel, their width, the
// kind of border and the edges that have one. Edits, memos, combo and date boxes keep and publish
// them (EditBevelProperties); their widgets draw the platform's own frame.
KELVAT_ENUM(TPanelBevel, bvNone, bvLowered, bvRaised, bvSpace)
KELVAT_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
KELVAT_ENUM(TBevelEdge, beLeft, beTop, beRight, beBottom)
KELVAT_SET(TBevelEdges, TBevelEdge)

struct TEditBevels {
  TPanelBevel FBevelInner = bvRaised;
  TPanelBevel FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  int FBevelWidth = 1;
  TBevelEdges FBevelEdges = 0xFu;
};

template <class C>
void EditBevelProperties(TClassBuilder<C>& builder) {
  builder.template SetField<TBevelEdge>(QStringLiteral("BevelEdges"), &TEditBevels::FBevelEdges)
      .Field(QStringLiteral("BevelInner"), &TEditBevels::FBevelInner)
      .Field(QStringLiteral("BevelOuter"), &TEditBevels::FBevelOuter)
      .Field(QStringLiteral("BevelKind"), &TEditBevels::FBevelKind)
      .Field(QStringLiteral("BevelWidth"), &TEditBevels::FBevelWidth);
}

class TControl : public TComponent {
  KELVAT_CLASS(TControl)
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Parent: the control whose client area holds this one. Setting it moves the control's widget
  // under the parent's and recomputes the anchor distances.
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* value);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
  // Negative sizes become 0. A change of size fires OnResize and realigns the children.
  virtual void SetBounds(int left, int top, int width, int height);
  // For containers that lay out their children (alignment, pages): sets the bounds without
  // taking them as the control's own placement for its anchors.
  void PlaceInternally(int left, int top, int width, int height);
  QRect BoundsRect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
  // The client area in the control's own coordinates; the base has no frame.
  virtual QRect ClientRect() const { return QRect(0, 0, FWidth, FHeight); }
  int ClientWidth() const { return ClientRect().width(); }
  int ClientHeight() const { return ClientRect().height(); }
  virtual void SetClientWidth(int value);
  virtual void SetClientHeight(int value);
  QPoint ClientToScreen(const QPoint& point) const;
  QPoint ScreenToClient(const QPoint& point) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value);

  // Visible and Enabled are the control's own flags; Showing is true when it and every parent up
  // to a shown form are visible.
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);

  // The control's own font; with ParentFont it follows the parent's until changed.
  TFont* Font() const { return FFont; }
  void SetFont(const TFont* value) { FFont->Assign(value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  QString Hint() const { return FHint; }
  void SetHint(const QString& value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);
  // SetBounds keeps the size within these.
  TSizeConstraints* Constraints() const { return FConstraints; }
  void SetConstraints(const TSizeConstraints* value) { FConstraints->Assign(value); }

  // The window text: a label's, button's or form's Caption, an edit's Text.
  QString Text() const { return FText; }
  void SetText(const QString& value);
  QString Caption() const { return FText; }
  void SetCaption(const QString& value) { SetText(value); }

  // Click as the user's; a button passes its ModalResult to its form first.
  virtual void Click();
  void Repaint();
  void Invalidate();
  void Refresh() { Repaint(); }
  void Update() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // The widget is made on demand (never before the control's form needs it, nor without a
  // QApplication). The widget itself is the bridge's (WidgetOf in platform/vcl/WidgetBridge.h).
  bool HandleAllocated() const { return FWidget != nullptr; }
  void HandleNeeded();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // The mouse events the class library's way; used by the bridge, public so tests can feed them.
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void DoMouseMove(TShiftState shift, int x, int y);
  virtual void DblClick();

protected:
  // The widget (null until made). Only the control's own .cpp and the bridge touch it.
  QWidget* Handle() const { return FWidget; }
  // Called by the widget bridge for every event on the control's widget (and its inner widgets);
  // true swallows the event. Overrides handle their class's own and call up.
  virtual bool WidgetEvent(QObject* watched, QEvent* event);
  // Makes the class's widget under parentWidget (null for a top-level window). The base makes a
  // plain QWidget.
  virtual QWidget* CreateWidget(QWidget* parentWidget);
  // Pushes the class's own state into a new widget; called after the common state is pushed.
  virtual void InitWidget() {}
  // Where this control's widget sits in its parent's widget (the parent's client offset).
  virtual QRect WidgetGeometry() const;
  // Hooks for the bridge when model state changes (the base pushes to the widget).
  virtual void TextChanged();
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void EnabledChanged();
  virtual void VisibleChanged();
  virtual void BiDiModeChanged();
  virtual void BoundsChanged(bool resized);
  virtual void Resize();
  // The control moved to another parent (or left its parent): roles it holds in its form (the
  // default and cancel buttons) follow.
  virtual void ParentChanged() {}
  // True when a left-button press and release on the control is its click; buttons and check
  // boxes take their click from the widget instead.
  virtual bool ClickFromMouse() const { return true; }
  // True while this control, a parent or the owner is being loaded: anchors wait for Loaded.
  bool IsLoadingTree() const;
  void Notification(TComponent* component, TOperation operation) override;
  // Deletes the widget (children's first); the model keeps all state.
  virtual void DestroyWidget();
  // Pushes bounds, font, colour, visibility and the rest into an existing widget.
  void PushWidgetState();
  // True while the model writes into its own widget, so signals that writing raises are not taken
  // for the user's changes.
  bool UpdatingWidget() const { return FUpdatingWidget > 0; }
  struct TWidgetUpdate {
    explicit TWidgetUpdate(TControl* c) : Control(c) { ++Control->FUpdatingWidget; }
    ~TWidgetUpdate() { --Control->FUpdatingWidget; }
    TControl* Control;
  };
  void SetWidget(QWidget* widget);
  void ParentFontChanged(const TFont* parentFont);
  void ParentColorChanged(TColor parentColor);
  // Anchor distances to the parent's client area, recorded whenever the control is placed.
  void UpdateAnchorRules();
  // Called on every control of a tree once the tree's loading ends: what waited for the final
  // property values (anchor distances, a label's size) is done now.
  virtual void TreeLoaded();
  void AnchorMove(int parentWidth, int parentHeight);

private:
  friend class TWinControl;
  friend class TForm;
  friend class TControlEventFilter;
  friend class TWidgetBridge;
  void OwnFontChanged();

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeftTop;
  // FAnchorRules: left and top, or the centre for an axis without anchors; FOriginalParentSize: the
  // parent's client size when they were taken.
  QPoint FAnchorRules;
  QPoint FOriginalParentSize;
  bool FVisible = true;
  bool FEnabled = true;
  TFont* FFont;
  TSizeConstraints* FConstraints;
  bool FParentFont = true;
  bool FSettingParentFont = false;
  TColor FColor = clWindow;
  bool FParentColor = false;
  TCursor FCursor = crDefault;
  TBiDiMode FBiDiMode = bdLeftToRight;
  QString FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  QString FText;
  QWidget* FWidget = nullptr;
  QObject* FEventFilter = nullptr;
  int FUpdatingWidget = 0;
  bool FInternalBounds = false;  // set while alignment or anchors place the control
  bool FPressed = false;
};

// A control without a window of its own in the class library (label, image, speed button): it
// never takes the focus.
class TGraphicControl : public TControl {
  KELVAT_CLASS(TGraphicControl)
public:
  explicit TGraphicControl(TComponent* AOwner);
};

// The roles a control can hold in its form's dialog keys: Enter clicks the default, Escape the
// cancel control.
enum TDialogRole { drDefault, drCancel };

class TWinControl : public TControl {
  KELVAT_CLASS(TWinControl)
public:
  explicit TWinControl(TComponent* AOwner);
  // Frees the child controls still parented here, as the class library does.
  ~TWinControl() override;

  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int index) const;
  const QList<TControl*>& ControlList() const { return FControls; }
  bool ContainsControl(const TControl* control) const;  // a child at any depth

  // TabOrder: the place among the parent's windowed children; setting it moves the control there
  // (values beyond the end move it last). -1 without parent.
  int TabOrder() const;
  void SetTabOrder(int value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // CanFocus: the control and every parent visible and enabled, on a form.
  virtual bool CanFocus() const;
  // Gives the focus (the form's ActiveControl becomes this control); raises EInvalidOperation
  // "Cannot focus a disabled or invisible window" when CanFocus is false.
  virtual void SetFocus();
  bool Focused() const;
  // The windowed children in tab order, depth first (a container's children after it).
  QList<TWinControl*> TabOrderList() const;
  // The next control in tab order after current (wrapping), within this control.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // Realigns the children (Align, then anchors); DisableAlign/EnableAlign batch changes.
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  // The class library's key handling, called by the bridge for keys on this control's widget;
  // each returns the key as the handlers left it (0 / #0 means swallowed).
  quint16 DoKeyDown(quint16 key, TShiftState shift);
  QChar DoKeyPress(QChar key);
  quint16 DoKeyUp(quint16 key, TShiftState shift);
  void DoEnter();
  void DoExit();

  // True when the control uses key itself, so the form's dialog handling leaves it alone (a memo
  // that wants Return for its new lines, a focused button that Return clicks).
  virtual bool WantsKey(quint16 key) const { return false; }

protected:
  // The widget child controls' widgets go into (the form's client area, a sheet's page).
  virtual QWidget* ClientWidget() const;
  bool WidgetEvent(QObject* watched, QEvent* event) override;
  // The rectangle aligned children share, in client coordinates.
  virtual QRect AlignRect() const { return ClientRect(); }
  virtual void AlignControls();
  void BoundsChanged(bool resized) override;
  void DestroyWidget() override;
  void FontChanged() override;
  void ColorChanged() override;
  void TreeLoaded() override;
  // Creates the children's widgets after this control's.
  void CreateChildWidgets();
  // Hooks for key handling of derived controls (a key the control uses itself, like arrows).
  virtual void KeyDown(quint16& key, TShiftState shift);
  virtual void KeyPress(QChar& key);
  virtual void KeyUp(quint16& key, TShiftState shift);

private:
  friend class TControl;
  friend class TForm;
  friend class TWidgetBridge;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  QList<TControl*> FControls;
  QList<TWinControl*> FTabList;
  bool FTabStop = false;
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FReplayingKey = false;
  bool OwnsKeyEvent(QObject* watched) const;
  bool HandleDialogKey(quint16 key);
  // Tab and Shift+Tab move the focus to the next or previous control of the form in tab order.
  bool SelectNextByTab(bool goForward);

protected:
  void Loaded() override;
};

// The form a control sits on (itself for a form), or null.
TForm* GetParentForm(const TControl* control);

// Every call from Qt into the model goes through this: exceptions are caught and handed to
// Application->HandleException(sender), then the program carries on.
void CallSafely(TObject* sender, const std::function<void()>& action);

// The largest width or height a form or control takes: what a screen can show, and far enough
// inside 32 bits that adding frames and borders never overflows.
inline constexpr int MaxControlExtent = 32767;
// A width or height as a form or control keeps it: at least one pixel (a window of no size is
// never shown), at most MaxControlExtent.
int ClampExtent(qint64 extent);

KELVAT_EVENT_TYPE(TKeyEvent, "Sender", "Key", "Shift")
KELVAT_EVENT_TYPE(TKeyPressEvent, "Sender", "Key")
KELVAT_EVENT_TYPE(TMouseEvent, "Sender", "Button", "Shift", "X", "Y")
KELVAT_EVENT_TYPE(TMouseMoveEvent, "Sender", "Shift", "X", "Y")
KELVAT_EVENT_TYPE(TCloseQueryEvent, "Sender", "CanClose")
KELVAT_EVENT_TYPE(TMouseWheelEvent, "Sender", "Shift", "WheelDelta", "MousePos", "Handled")
