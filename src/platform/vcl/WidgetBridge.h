// The Qt side of the bridge, for the vcl's own .cpp files and for derived controls' .cpp files
// (never included by a header): translations between the class library's values and Qt's, and
// the event filter through which widget events reach the model.
#pragma once

#include "platform/vcl/Controls.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
Qt::CursorShape ToQtCursor(TCursor cursor);
// The Windows virtual-key code of a Qt key event (0 when it has none).
quint16 VirtualKeyOf(const QKeyEvent* event);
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
  // Watches w and its children that belong to no other control.
  void Watch(QWidget* w);
  TControl* Control;
};
