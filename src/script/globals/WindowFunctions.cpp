// Window handles of this program's widgets and the three window functions on them (see
// WindowFunctions.h).
#include "script/globals/WindowFunctions.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QWidget>

namespace kelvat::globals {

namespace {

constexpr quint32 SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOACTIVATE = 0x10, SWP_SHOWWINDOW = 0x40,
                  SWP_HIDEWINDOW = 0x80;
constexpr qint32 HWND_TOP = 0, HWND_BOTTOM = 1, HWND_TOPMOST = -1, HWND_NOTOPMOST = -2;

// The window flags a top-level window had before it went into another, for its way back.
const char* const WindowFlagsProperty = "kelvatWindowFlags";

QWidget* WidgetOfHandle(quint32 handle) {
  if (!handle || !WidgetsAvailable()) return nullptr;
  return QWidget::find(WId(handle));
}

quint32 HandleOf(QWidget* widget) { return widget ? quint32(widget->winId()) : 0; }

// The control whose own widget this is (not one of its inner widgets).
TControl* OwnControl(QWidget* widget) {
  TControl* control = ControlOfWidget(widget);
  return control && WidgetOf(control) == widget ? control : nullptr;
}

// Where a window put into widget goes: a control's client area, else the widget itself.
QWidget* ClientOf(QWidget* widget) {
  if (auto* control = dynamic_cast<TWinControl*>(OwnControl(widget)))
    if (QWidget* client = TWidgetBridge::ClientWidget(control)) return client;
  return widget;
}

// The window a parent widget stands for: the control it belongs to, when it is a client area.
QWidget* WindowOfParent(QWidget* parent) {
  TControl* control = parent ? ControlOfWidget(parent) : nullptr;
  return control ? WidgetOf(control) : parent;
}

QString WindowClass(QWidget* widget) {
  if (TControl* control = OwnControl(widget)) return control->ClassName();
  return QString::fromLatin1(widget->metaObject()->className());
}

bool Matches(const QString& wanted, const QString& actual) {
  return wanted.isEmpty() || wanted == u"0" || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

// Takes a window out of the one it was put into, as a hidden top-level window again.
void Release(QWidget* child) {
  const QVariant flags = child->property(WindowFlagsProperty);
  child->setParent(nullptr, flags.isValid() ? Qt::WindowFlags(flags.toInt()) : Qt::WindowFlags(Qt::Window));
}

}  // namespace

quint32 WindowHandleOf(TControl* control) {
  if (!control || !WidgetsAvailable()) return 0;
  control->HandleNeeded();
  return HandleOf(WidgetOf(control));
}

quint32 FindWindow(const QString& className, const QString& windowName) {
  if (!WidgetsAvailable()) return 0;
  QWidget* hidden = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Desktop || type == Qt::Popup || type == Qt::ToolTip) continue;
    if (!Matches(className, WindowClass(widget)) || !Matches(windowName, widget->windowTitle())) continue;
    if (widget->isVisible()) return HandleOf(widget);
    if (!hidden) hidden = widget;
  }
  return HandleOf(hidden);
}

quint32 SetParent(quint32 child, quint32 newParent) {
  QWidget* widget = WidgetOfHandle(child);
  if (!widget) return 0;
  QWidget* target = nullptr;
  if (newParent) {
    QWidget* parent = WidgetOfHandle(newParent);
    if (!parent || parent == widget || widget->isAncestorOf(parent)) return 0;
    target = ClientOf(parent);
  }
  const quint32 previous = widget->isWindow() ? 0 : HandleOf(WindowOfParent(widget->parentWidget()));
  const bool shown = !widget->isHidden();
  if (target) {
    if (widget->isWindow()) widget->setProperty(WindowFlagsProperty, int(widget->windowFlags()));
    widget->setParent(target, widget->windowFlags() & ~Qt::WindowType_Mask);
    // A widget frees its children after it says it goes: the window leaves first, so the control
    // it belongs to never holds a freed widget.
    QObject::connect(target, &QObject::destroyed, widget, [widget, target] {
      if (widget->parent() == target) Release(widget);
    });
  } else if (!widget->isWindow()) {
    Release(widget);
  }
  if (shown) widget->show();
  return previous;
}

bool SetWindowPos(quint32 window, qint32 insertAfter, int x, int y, int cx, int cy, quint32 flags) {
  QWidget* widget = WidgetOfHandle(window);
  if (!widget) return false;
  TControl* control = OwnControl(widget);
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
    const bool move = !(flags & SWP_NOMOVE), size = !(flags & SWP_NOSIZE);
    if (control) {
      control->SetBounds(move ? x : control->Left(), move ? y : control->Top(), size ? cx : control->Width(),
                         size ? cy : control->Height());
    } else {
      if (move) widget->move(x, y);
      if (size) widget->resize(cx, cy);
    }
  }
  if (!(flags & SWP_NOZORDER)) {
    switch (insertAfter) {
      case HWND_TOP: control ? control->BringToFront() : widget->raise(); break;
      case HWND_BOTTOM: control ? control->SendToBack() : widget->lower(); break;
      case HWND_TOPMOST:
      case HWND_NOTOPMOST:
        if (widget->isWindow() &&
            widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != (insertAfter == HWND_TOPMOST)) {
          const bool visible = widget->isVisible();
          widget->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
          if (visible) widget->show();
        }
        widget->raise();
        break;
      default:
        if (QWidget* above = WidgetOfHandle(quint32(insertAfter));
            above && above != widget && above->parentWidget() == widget->parentWidget())
          widget->stackUnder(above);
        break;
    }
  }
  if (flags & SWP_SHOWWINDOW) control ? control->SetVisible(true) : widget->show();
  else if (flags & SWP_HIDEWINDOW) control ? control->SetVisible(false) : widget->hide();
  if (!(flags & SWP_NOACTIVATE) && widget->isWindow() && widget->isVisible()) widget->activateWindow();
  return true;
}

}  // namespace kelvat::globals
