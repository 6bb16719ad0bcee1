// Translations between the class library's values (colours, fonts, cursors, keys, shift states)
// and Qt's, and the event filter that brings widget events into the model.
#include "platform/vcl/WidgetBridge.h"

#include <QApplication>
#include <QHash>

namespace {

// Joins the model's controls to the Qt widgets that show them. A map from widget to control,
// filled by RegisterWidgetControl, lets any inner widget be traced to its control by walking up
// the parents. Widget events enter through TControlEventFilter, which passes them to the control's
// WidgetEvent and swallows those it claims; the key, character, shift and button functions
// translate what such events carry. Colours, fonts and cursors go the other way, from the model's
// values to Qt's. The map holds plain pointers and owns neither side, so an entry has to be
// removed before its widget or control goes away.
QHash<const QWidget*, TControl*>& WidgetControls() {
  static QHash<const QWidget*, TControl*> map;
  return map;
}

}  // namespace

// A null control removes the entry; registering a widget again replaces its control.
void RegisterWidgetControl(const QWidget* w, TControl* control) {
  if (control) WidgetControls().insert(w, control);
  else WidgetControls().remove(w);
}

// The nearest registered widget wins, starting with w itself, so a part inside a compound widget
// resolves to the control around it. Gives null for a null w or when no ancestor is registered.
TControl* ControlOfWidget(const QWidget* w) {
  auto& map = WidgetControls();
  for (; w; w = w->parentWidget()) {
    auto it = map.constFind(w);
    if (it != map.constEnd()) return it.value();
  }
  return nullptr;
}

// The connection ends with the button, but the lambda keeps control as a plain pointer, so the
// control must live as long as the button can be clicked. Clicks that arrive while the bridge is
// updating this control are dropped, so the handler doesn't run for them.
void ConnectWidgetClick(TControl* control, QAbstractButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::clicked, [control, handler = std::move(handler)] {
    if (TWidgetBridge::Updating(control)) return;
    CallSafely(control, handler);
  });
}

// False without an application object and also under a plain QCoreApplication or QGuiApplication,
// where creating a QWidget would abort the program.
bool WidgetsAvailable() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The class library keeps red in the lowest byte and blue in the third, the reverse of Qt's QRgb:
// 0xFF8000 becomes red 0, green 128, blue 255.
QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Negative values are system colours, whose low byte is an index; they follow the application's
// palette so that controls match the desktop theme. Plain colours, and any colour when no GUI
// application exists to supply a palette, take the fixed conversion.
QColor ToWidgetColor(TColor color) {
  if (color >= 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return ToQColor(color);
  struct TRole {
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
  };
  static const TRole roles[] = {
      {0, QPalette::Active, QPalette::Button},
      {1, QPalette::Active, QPalette::Window},
      {2, QPalette::Active, QPalette::Highlight},
      {4, QPalette::Active, QPalette::Window},
      {5, QPalette::Active, QPalette::Base},
      {6, QPalette::Active, QPalette::Shadow},
      {7, QPalette::Active, QPalette::WindowText},
      {8, QPalette::Active, QPalette::Text},
      {9, QPalette::Active, QPalette::HighlightedText},
      {12, QPalette::Active, QPalette::Dark},
      {13, QPalette::Active, QPalette::Highlight},
      {14, QPalette::Active, QPalette::HighlightedText},
      {15, QPalette::Active, QPalette::Button},
      {16, QPalette::Active, QPalette::Dark},
      {17, QPalette::Disabled, QPalette::Text},
      {18, QPalette::Active, QPalette::ButtonText},
      {20, QPalette::Active, QPalette::Light},
      {21, QPalette::Active, QPalette::Shadow},
      {22, QPalette::Active, QPalette::Midlight},
      {23, QPalette::Active, QPalette::ToolTipText},
      {24, QPalette::Active, QPalette::ToolTipBase},
      {26, QPalette::Active, QPalette::Link},
      {29, QPalette::Active, QPalette::Highlight},
      {30, QPalette::Active, QPalette::Window},
  };
  // Index 5, for example, gives the active Base colour. Indexes absent from the table, such as 3,
  // fall through to ToQColor.
  const int index = color & 0xFF;
  for (const TRole& r : roles)
    if (r.Index == index) return QGuiApplication::palette().color(r.Group, r.Role);
  return ToQColor(color);
}

// A negative Height is a character height in pixels, so -13 gives 13 pixels. The lower bound of 1
// is needed because Qt rejects a pixel size of zero or less.
QFont ToQFont(const TFont& font) {
  QFont f(font.Name());
  // Points at 96 DPI, whatever the screen's DPI: the designer laid the forms out in pixels.
  f.setPixelSize(qMax(1, -font.Height()));
  f.setBold(font.Style() & FontStyle(fsBold));
  f.setItalic(font.Style() & FontStyle(fsItalic));
  f.setUnderline(font.Style() & FontStyle(fsUnderline));
  f.setStrikeOut(font.Style() & FontStyle(fsStrikeOut));
  if (font.Pitch() == fpFixed) f.setFixedPitch(true);
  return f;
}

Qt::CursorShape ToQtCursor(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

namespace {

// The key at an X11 key code (evdev code + 8) on the US layout, which is where the Windows
// layouts of other scripts (Cyrillic, Greek ...) put their virtual keys too.
quint16 VirtualKeyAtPosition(quint32 keyCode) {
  // Row i begins at key code firstCodes[i] and its keys have consecutive codes, so both arrays
  // must stay in the same order.
  static const char rows[][14] = {
      "1234567890",  // 10..19
      "QWERTYUIOP",  // 24..33
      "ASDFGHJKL",   // 38..46
      "ZXCVBNM",     // 52..58
  };
  static const int firstCodes[] = {10, 24, 38, 52};
  for (int row = 0; row < 4; ++row) {
    const int index = int(keyCode) - firstCodes[row];
    // The string's length ends the row. Code 38 lies past the first two rows and gives index 0 of
    // the third, 'A'; code 47 gives index 9 there, one past 'L', and so reaches the switch below
    // as VK_OEM_1.
    if (index >= 0 && index < int(qstrlen(rows[row]))) return quint16(rows[row][index]);
  }
  switch (keyCode) {
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
  }
}

}  // namespace

// Tries the most certain sources first: the one key known by its position, then Qt's key code,
// then the position of any key, and last the platform's own key value. Returns 0 when none of them
// knows the key.
quint16 VirtualKeyOf(const QKeyEvent* event) {
  const int key = event->key();
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  // The key between left Shift and Z of European keyboards has a code of its own, whatever it
  // types.
  if (event->nativeScanCode() == 94) return VK_OEM_102;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return quint16(key);  // same codes as 'A'..'Z'
  // Qt uses the same key codes for both sets of digits, and only the keypad modifier separates
  // them: 5 on the keypad gives VK_NUMPAD0 + 5, in the main row '5'.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return quint16(keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return quint16(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; both must give VK_TAB, with the direction left to the
    // shift state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // The shifted characters of the digit row come from their digit's key.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return keypad ? quint16(VK_MULTIPLY) : quint16('8');
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    // The operator characters exist on the keypad and in the main block with different virtual
    // keys, so the modifier decides here as well.
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    // Some layouts type a comma with the keypad's decimal key; it remains VK_DECIMAL.
    case Qt::Key_Comma: return keypad ? VK_DECIMAL : VK_OEM_COMMA;
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: break;
  }
  // Letters of other scripts (Cyrillic ...) come as their own key codes: take the key's place on
  // the keyboard, as the Windows layouts of those scripts do, else the Latin letter that the
  // platform reports for the key.
  if (const quint16 placed = VirtualKeyAtPosition(event->nativeScanCode())) return placed;
  // Reached only when the position is unknown, such as for an event without a scan code. Virtual
  // keys of letters are the capitals, so 'q' (113) becomes 'Q' (81).
  const quint32 native = event->nativeVirtualKey();
  if (native >= 'a' && native <= 'z') return quint16(native - 'a' + 'A');
  if (native >= 'A' && native <= 'Z') return quint16(native);
  return 0;
}

// Not an exact inverse of VirtualKeyOf: Qt's key code doesn't tell keypad from main block, so
// VK_NUMPAD5 and '5' both give Key_5, and VK_ADD and VK_OEM_PLUS both give Key_Plus. A caller that
// needs the difference has to add the keypad modifier itself. Keys without a case give
// Key_unknown.
int QtKeyOf(quint16 virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) return virtualKey;
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return Qt::Key_0 + (virtualKey - VK_NUMPAD0);
  if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24) return Qt::Key_F1 + (virtualKey - VK_F1);
  switch (virtualKey) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_CLEAR: return Qt::Key_Clear;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_SNAPSHOT: return Qt::Key_Print;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_HELP: return Qt::Key_Help;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD:
    case VK_OEM_PLUS: return Qt::Key_Plus;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_DECIMAL:
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_DIVIDE:
    case VK_OEM_2: return Qt::Key_Slash;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_1: return Qt::Key_Semicolon;
    case VK_OEM_3: return Qt::Key_QuoteLeft;
    case VK_OEM_4: return Qt::Key_BracketLeft;
    case VK_OEM_5: return Qt::Key_Backslash;
    case VK_OEM_6: return Qt::Key_BracketRight;
    case VK_OEM_7: return Qt::Key_Apostrophe;
    default: return Qt::Key_unknown;
  }
}

// The character a key press carries, or a null QChar when it has none. The order of the tests
// matters: AltGr combinations type ordinary characters and must be recognised before the Alt and
// Ctrl branches discard them.
QChar KeyPressCharOf(const QKeyEvent* event, quint16 virtualKey) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  const QString text = event->text();
  const QChar typed = text.isEmpty() ? QChar() : text.at(0);
  if (modifiers & Qt::GroupSwitchModifier) return typed;
  if (ctrl && alt) return typed.isPrint() ? typed : QChar();  // AltGr as Windows reports it
  if (alt) return QChar();
  if (ctrl) {
    // Taken from the virtual key rather than the text, so Ctrl+C gives 3 also on a Cyrillic
    // layout, where the key's own letter is not C.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return QChar(char16_t(virtualKey - 'A' + 1));
    // Ctrl changes these two keys: Backspace gives 127 instead of 8, Enter gives 10 instead of 13.
    if (virtualKey == VK_BACK) return QChar(char16_t(127));
    if (virtualKey == VK_RETURN) return QChar(char16_t(10));
    // Ctrl with another key types nothing printable; a control character that Qt supplies is
    // passed on.
    return typed.isPrint() ? QChar() : typed;
  }
  switch (virtualKey) {
    case VK_RETURN: return QChar(char16_t(13));
    case VK_ESCAPE: return QChar(char16_t(27));
    case VK_BACK: return QChar(char16_t(8));
    case VK_TAB: return QChar(char16_t(9));
    // Qt may supply character 127 as the text of Delete, which must not arrive as typed input.
    case VK_DELETE: return QChar();
    default: return typed;
  }
}

// While AltGr is held, Alt and Ctrl are left out, so that a character typed with it isn't taken
// for a Ctrl or Alt shortcut. Shift and the mouse buttons are still reported.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  const bool altGr = modifiers & Qt::GroupSwitchModifier;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if ((modifiers & Qt::AltModifier) && !altGr) s |= ssAlt;
  if ((modifiers & Qt::ControlModifier) && !altGr) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Everything but right and middle counts as left, including Qt::NoButton, which move events carry.
TMouseButton MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

// Returning true stops the event before the widget sees it; swallow starts as false, so the event
// goes on unless WidgetEvent claims it. Control is copied to a local first, and nothing after the
// call reads this filter's members.
bool TControlEventFilter::eventFilter(QObject* watched, QEvent* event) {
  bool swallow = false;
  TControl* control = Control;
  CallSafely(control, [&] { swallow = control->WidgetEvent(watched, event); });
  return swallow;
}

// Register w for Control before calling this, as the children are selected through that map. Mouse
// tracking is needed for move events to arrive with no button pressed. Only children existing now
// are covered.
void TControlEventFilter::Watch(QWidget* w) {
  w->installEventFilter(this);
  w->setMouseTracking(true);
  for (QWidget* child : w->findChildren<QWidget*>()) {
    // findChildren goes down through all levels and also returns widgets of nested controls; those
    // resolve to their own control and are left out, or their events would reach this one too.
    if (ControlOfWidget(child) != Control) continue;
    child->installEventFilter(this);
    child->setMouseTracking(true);
  }
}

// Tells whether this event is one that a widget below has already received here, so that it isn't
// handled twice. It has to be called for each mouse event in turn, because it compares with the
// call before. isAncestorOf is false for the widget itself, so two events on the same widget are
// never taken for one.
bool TControlEventFilter::PassedUp(QObject* watched, const QMouseEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  // Qt hands an ignored mouse event on to the parents of its receiver in turn, as copies.
  const bool again = w && FLastWidget && w->isAncestorOf(FLastWidget) && event->type() == FLastType &&
                     event->globalPosition() == FLastGlobal && event->button() == FLastButton &&
                     event->buttons() == FLastButtons && event->modifiers() == FLastModifiers &&
                     event->timestamp() == FLastTimestamp;
  // Stored after the comparison, and also for a repeated event, so that in a chain from button to
  // panel to form each step is compared with the one just below it.
  FLastType = event->type();
  FLastGlobal = event->globalPosition();
  FLastButton = event->button();
  FLastButtons = event->buttons();
  FLastModifiers = event->modifiers();
  FLastTimestamp = event->timestamp();
  FLastWidget = w;
  return again;
}
