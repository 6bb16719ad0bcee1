// The Qt side of the bridge, for the vcl's own .cpp files and for derived controls' .cpp files
// (never included by a header): translations between the class library's values and Qt's, and
// the event filter through which widget events reach the model.
#pragma once

#include "platform/vcl/Controls.h"

#include <QAbstractButton>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>

// The bridge's way to a control's widget; the model's public members never show one.
class TWidgetBridge {
public:
  static QWidget* Widget(const TControl* control) { return control ? control->FWidget : nullptr; }
  static bool Updating(const TControl* control) { return control->FUpdatingWidget > 0; }
  // Where the children's widgets go (a form's client area under its menu bar).
  static QWidget* ClientWidget(const TWinControl* control) { return control ? control->ClientWidget() : nullptr; }
  // While one is alive, what the widget signals is the model's own writing, not the user's.
  class TUpdate {
  public:
    explicit TUpdate(TControl& control) : FControl(control) { ++FControl.FUpdatingWidget; }
    ~TUpdate() { --FControl.FUpdatingWidget; }
    TUpdate(const TUpdate&) = delete;
    TUpdate& operator=(const TUpdate&) = delete;

  private:
    TControl& FControl;
  };
};

// The control's widget, null before it is made.
inline QWidget* WidgetOf(const TControl* control) { return TWidgetBridge::Widget(control); }

// How one property of a control shows on its widget, written once per property in the control's
// .cpp and used both by the property's setter and when the widget is made:
//   void PushMaxLength(const TEdit& edit, QLineEdit& widget) { widget.setMaxLength(...); }
//   const TWidgetPush<TEdit, QLineEdit> EditPushes[] = {PushMaxLength, PushReadOnly, ...};
//   void TEdit::SetMaxLength(int value) { FMaxLength = value; PushWidget(*this, PushMaxLength); }
//   void TEdit::InitWidget() { PushWidget(*this, EditPushes); }
template <class C, class W>
using TWidgetPush = void (*)(const C& control, W& widget);

// Writes one property into the control's widget, when it has one of type W.
template <class C, class W>
void PushWidget(C& control, TWidgetPush<C, W> push) {
  if (auto* widget = qobject_cast<W*>(WidgetOf(&control))) {
    TWidgetBridge::TUpdate guard(control);
    push(control, *widget);
  }
}

// Writes every property of the list: a new widget takes the model's whole state.
template <class C, class W, std::size_t N>
void PushWidget(C& control, const TWidgetPush<C, W> (&pushes)[N]) {
  if (auto* widget = qobject_cast<W*>(WidgetOf(&control))) {
    TWidgetBridge::TUpdate guard(control);
    for (TWidgetPush<C, W> push : pushes) push(control, *widget);
  }
}

// A button widget's clicked signal (the user's click, Space, an accelerator) reaches the model
// as handler, through CallSafely, never while the model itself writes into the widget.
void ConnectWidgetClick(TControl* control, QAbstractButton* button, std::function<void()> handler);

QColor ToQColor(TColor color);
// A control's colour on its widget: a system colour takes the desktop's own colour for that role,
// as the platform's controls follow the user's scheme; any other colour is ToQColor's.
QColor ToWidgetColor(TColor color);
QFont ToQFont(const TFont& font);
Qt::CursorShape ToQtCursor(TCursor cursor);
// The Windows virtual-key code of a Qt key event (0 when it has none).
quint16 VirtualKeyOf(const QKeyEvent* event);
// The Qt key of a virtual-key code, for a key event the model hands to its widget in place of
// the user's (Qt::Key_unknown when there is none).
int QtKeyOf(quint16 virtualKey);
// The character a key press gives to OnKeyPress, as the class library has it: the control codes
// for Ctrl+A..Z (1..26), Enter (13), Escape (27), Backspace (8) and Tab (9) whatever text the
// platform gave; what AltGr (or Ctrl and Alt together) types; nothing for Delete and for keys
// with Alt alone. The null character when the key types nothing.
QChar KeyPressCharOf(const QKeyEvent* event, quint16 virtualKey);
// AltGr (Qt's group switch) is neither Ctrl nor Alt.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
TMouseButton MouseButtonOf(Qt::MouseButton button);

// Records that w is control's widget (null forgets it).
void RegisterWidgetControl(const QWidget* w, TControl* control);
// The control whose widget (or one of its inner widgets) w is; null when none.
TControl* ControlOfWidget(const QWidget* w);
// True when a QApplication exists, so widgets may be made.
bool WidgetsAvailable();

// Installed on each control's widget and on its inner widgets; hands every event to
// TControl::WidgetEvent through CallSafely.
class TControlEventFilter : public QObject {
public:
  explicit TControlEventFilter(TControl* control) : Control(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Watches w and its children that belong to no other control. Watched widgets track the mouse,
  // so moves reach the control without a button held, as the class library's do.
  void Watch(QWidget* w);
  // True when watched gets a mouse event that an inner widget of the control, below watched, had
  // before and passed up: the control has seen it already.
  bool PassedUp(QObject* watched, const QMouseEvent* event);
  TControl* Control;

private:
  // The last mouse event seen and where: Qt passes a copy up, so it is known by its content.
  QEvent::Type FLastType = QEvent::None;
  QPointF FLastGlobal;
  Qt::MouseButton FLastButton = Qt::NoButton;
  Qt::MouseButtons FLastButtons;
  Qt::KeyboardModifiers FLastModifiers;
  quint64 FLastTimestamp = 0;
  QPointer<QWidget> FLastWidget;
};
