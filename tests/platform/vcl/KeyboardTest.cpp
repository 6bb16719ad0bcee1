// Keys: Qt's keys as Windows virtual-key codes, OnKeyDown/OnKeyPress/OnKeyUp on the focused
// control with the form first under KeyPreview, a key press whose character the handler changes
// or drops, and Enter/Escape reaching the default and cancel buttons.
#include "VclTestSupport.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WidgetBridge.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace {

TEST(VirtualKeys, QtKeysMapToWindowsCodes) {
  struct TCase {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    quint16 Expected;
    quint32 ScanCode = 0;  // the X11 key code, where the key's place decides
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_5, Qt::NoModifier, '5'},
      {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD0 + 5},
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
      {Qt::Key_F5, Qt::NoModifier, VK_F5},
      {Qt::Key_F12, Qt::NoModifier, VK_F12},
      {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
      {Qt::Key_Down, Qt::NoModifier, VK_DOWN},
      {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
      {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
      {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
      {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
      {Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
      // Shifted punctuation comes from its key, the pad's keys are the pad's.
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
      {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
      {Qt::Key_Underscore, Qt::ShiftModifier, VK_OEM_MINUS},
      {Qt::Key_Less, Qt::ShiftModifier, VK_OEM_COMMA},
      {Qt::Key_Question, Qt::ShiftModifier, VK_OEM_2},
      {Qt::Key_BraceRight, Qt::ShiftModifier, VK_OEM_6},
      {Qt::Key_Comma, Qt::KeypadModifier, VK_DECIMAL},
      {Qt::Key_Slash, Qt::KeypadModifier, VK_DIVIDE},
      {Qt::Key_Clear, Qt::KeypadModifier, VK_CLEAR},
      {Qt::Key_Home, Qt::KeypadModifier, VK_HOME},
      {Qt::Key_AltGr, Qt::GroupSwitchModifier, VK_MENU},
      {Qt::Key_F20, Qt::NoModifier, VK_F1 + 19},
      // Letters of other scripts (Qt's key is the capital letter) by their place on the keyboard.
      {0x0419, Qt::NoModifier, 'Q', 24},
      {0x042F, Qt::NoModifier, 'Z', 52},
      {0x0425, Qt::NoModifier, VK_OEM_4, 34},
      // The extra key of European keyboards, whatever it types.
      {Qt::Key_Less, Qt::NoModifier, VK_OEM_102, 94},
      {Qt::Key_Bar, Qt::ShiftModifier, VK_OEM_102, 94},
  };
  for (const TCase& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers, c.ScanCode, 0, 0);
    EXPECT_EQ(VirtualKeyOf(&event), c.Expected) << c.QtKey;
  }
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton), unsigned(ssShift | ssCtrl | ssLeft));
  // AltGr is no Ctrl+Alt, even where the platform adds both to it.
  EXPECT_EQ(ShiftStateOf(Qt::GroupSwitchModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
            unsigned(ssShift));
}

TEST(VirtualKeys, KeyPressesCarryTheControlCodes) {
  struct TCase {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    int Expected;  // the character code; 0 for no key press
  } cases[] = {
      {Qt::Key_A, Qt::ControlModifier, "", 1},
      {Qt::Key_F, Qt::ControlModifier, "\x06", 6},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "", 26},
      {Qt::Key_Return, Qt::NoModifier, "", 13},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
      {Qt::Key_Escape, Qt::NoModifier, "", 27},
      {Qt::Key_Backspace, Qt::NoModifier, "", 8},
      {Qt::Key_Tab, Qt::NoModifier, "", 9},
      {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0},
      {Qt::Key_A, Qt::NoModifier, "a", 'a'},
      {Qt::Key_A, Qt::AltModifier, "a", 0},
      {Qt::Key_1, Qt::ControlModifier, "1", 0},
      {Qt::Key_F5, Qt::NoModifier, "", 0},
      // AltGr's characters, also when they come as Ctrl+Alt.
      {Qt::Key_At, Qt::GroupSwitchModifier, "@", '@'},
      {Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", '@'},
      {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "", 0},
  };
  for (const auto& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers, QString::fromLatin1(c.Text));
    EXPECT_EQ(KeyPressCharOf(&event, VirtualKeyOf(&event)).unicode(), c.Expected) << c.QtKey;
  }
}

class Keyboard : public TVclTest {
protected:
  void SetUp() override {
    TVclTest::SetUp();
    Form = new TForm(Application);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Form->Show();
    QApplication::setActiveWindow(WidgetOf(Form));
    Edit->SetFocus();
  }
  // Sends a key press and release to the focused widget, as typing would.
  void Type(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
  }
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
};

TEST_F(Keyboard, HandlersSeeKeysAndMayChangeOrDropThem) {
  ASSERT_EQ(QApplication::focusWidget(), WidgetOf(Edit));
  QStringList log;
  Edit->OnKeyDown = [&](TObject*, quint16& key, TShiftState shift) {
    log << QStringLiteral("down %1 %2").arg(key).arg(shift);
    if (key == VK_DELETE) key = 0;
  };
  Edit->OnKeyPress = [&](TObject*, QChar& key) {
    log << QStringLiteral("press %1").arg(key);
    if (key == QLatin1Char('a')) key = QLatin1Char('b');
    if (key == QLatin1Char('x')) key = QChar();
  };
  Edit->OnKeyUp = [&](TObject*, quint16& key, TShiftState) { log << QStringLiteral("up %1").arg(key); };
  Type(Qt::Key_A, QStringLiteral("a"));
  Type(Qt::Key_X, QStringLiteral("x"));
  Type(Qt::Key_C, QStringLiteral("C"), Qt::ShiftModifier);
  EXPECT_EQ(Edit->Text(), QStringLiteral("bC"));
  // Delete swallowed by OnKeyDown: the widget never sees it.
  qobject_cast<QLineEdit*>(WidgetOf(Edit))->setCursorPosition(0);
  Type(Qt::Key_Delete, QString());
  EXPECT_EQ(Edit->Text(), QStringLiteral("bC"));
  EXPECT_EQ(log, (QStringList{"down 65 0", "press a", "up 65", "down 88 0", "press x", "up 88", "down 67 1", "press C",
                              "up 67", "down 46 0", "up 46"}));
}

TEST_F(Keyboard, AChangedKeyReachesTheWidgetAsTheNewKey) {
  auto* next = new TEdit(Form);
  next->SetParent(Form);
  QStringList log;
  Edit->OnKeyDown = [&](TObject*, quint16& key, TShiftState) {
    if (key == VK_RETURN) key = VK_TAB;
  };
  Edit->OnKeyPress = [&](TObject*, QChar& key) { log << QStringLiteral("press %1").arg(key.unicode()); };
  Type(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(next));
  EXPECT_EQ(log, QStringList{"press 13"});
}

// A dead key and its letter, or an input method, commit their text at once: each character is
// one key press, and the edit takes what the handler left.
TEST_F(Keyboard, ComposedInputGivesOneKeyPressPerCharacter) {
  QStringList log;
  Edit->OnKeyPress = [&](TObject*, QChar& key) {
    log << QString(key);
    if (key == QChar(0x00FC)) key = QLatin1Char('u');
    if (key == QLatin1Char('x')) key = QChar();
  };
  const auto commit = [](const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
  };
  commit(QString(QChar(0x00E9)));
  commit(QString(QChar(0x00FC)) + QStringLiteral("xa"));
  EXPECT_EQ(log, (QStringList{QString(QChar(0x00E9)), QString(QChar(0x00FC)), "x", "a"}));
  EXPECT_EQ(Edit->Text(), QString(QChar(0x00E9)) + QStringLiteral("ua"));
}

TEST_F(Keyboard, MemoTakesTheChangedCharacterAndDropsReturnsItDoesNotWant) {
  auto* memo = new TMemo(Form);
  memo->SetParent(Form);
  memo->SetFocus();
  memo->OnKeyPress = [](TObject*, QChar& key) {
    if (key == QLatin1Char('a')) key = QChar(0x0436);  // a Cyrillic letter in its place
  };
  Type(Qt::Key_A, QStringLiteral("a"));
  Type(Qt::Key_B, QStringLiteral("b"));
  memo->SetWantReturns(false);
  Type(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(memo->Text(), QString(QChar(0x0436)) + QLatin1Char('b'));
}

TEST_F(Keyboard, KeyPreviewLetsTheFormSeeKeysFirst) {
  QStringList log;
  Form->OnKeyDown = [&](TObject* sender, quint16& key, TShiftState) {
    EXPECT_EQ(sender, Form);
    log << QStringLiteral("form %1").arg(key);
    if (key == VK_F2) key = 0;
  };
  Edit->OnKeyDown = [&](TObject*, quint16& key, TShiftState) { log << QStringLiteral("edit %1").arg(key); };
  Type(Qt::Key_F1, QString());
  EXPECT_EQ(log, QStringList{"edit 112"});
  Form->SetKeyPreview(true);
  Type(Qt::Key_F1, QString());
  Type(Qt::Key_F2, QString());
  EXPECT_EQ(log, (QStringList{"edit 112", "form 112", "edit 112", "form 113"}));
}

TEST_F(Keyboard, EnterAndEscapeClickTheDefaultAndCancelButtons) {
  auto* ok = new TButton(Form);
  ok->SetParent(Form);
  ok->SetDefault(true);
  auto* cancel = new TButton(Form);
  cancel->SetParent(Form);
  cancel->SetCancel(true);
  QStringList clicks;
  ok->OnClick = [&](TObject*) { clicks << QStringLiteral("ok"); };
  cancel->OnClick = [&](TObject*) { clicks << QStringLiteral("cancel"); };
  Type(Qt::Key_Return, QStringLiteral("\r"));
  Type(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(clicks, (QStringList{"ok", "cancel"}));
}

TEST_F(Keyboard, ButtonRolesFollowTheButtonToItsFormAndEndWithIt) {
  QStringList clicks;
  // Default set before the button has a parent, as the form loader may set it.
  auto* ok = new TButton(Form);
  ok->SetDefault(true);
  ok->OnClick = [&](TObject*) { clicks << QStringLiteral("ok"); };
  ok->SetParent(Form);
  auto* memo = new TMemo(Form);
  memo->SetParent(Form);
  memo->SetFocus();
  Type(Qt::Key_Return, QStringLiteral("\r"));  // the memo wants its new line
  EXPECT_TRUE(clicks.isEmpty());
  EXPECT_EQ(memo->Text(), QStringLiteral("\r\n"));

  Edit->SetFocus();
  Type(Qt::Key_Return, QStringLiteral("\r"));
  auto* other = new TButton(Form);
  other->SetParent(Form);
  other->OnClick = [&](TObject*) { clicks << QStringLiteral("other"); };
  other->SetFocus();
  Type(Qt::Key_Return, QStringLiteral("\r"));  // the focused button clicks itself only
  EXPECT_EQ(clicks, (QStringList{"ok", "other"}));

  // A button that leaves its form, or is freed, no longer answers there.
  auto* elsewhere = new TForm(Application);
  ok->SetParent(elsewhere);
  Edit->SetFocus();
  Type(Qt::Key_Return, QStringLiteral("\r"));
  ok->SetParent(Form);
  ok->SetDefault(false);
  other->SetCancel(true);
  delete other;
  Type(Qt::Key_Return, QStringLiteral("\r"));
  Type(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(clicks, (QStringList{"ok", "other"}));
}

TEST_F(Keyboard, FocusMovesInTabOrderAndWraps) {
  auto* second = new TEdit(Form);
  second->SetParent(Form);
  auto* skipped = new TEdit(Form);
  skipped->SetParent(Form);
  skipped->SetTabStop(false);
  auto* third = new TEdit(Form);
  third->SetParent(Form);
  third->SetTabOrder(0);
  EXPECT_EQ(Form->FindNextControl(third, true, true, false), Edit);
  EXPECT_EQ(Form->FindNextControl(second, true, true, false), third);  // wraps past the skipped one
  EXPECT_EQ(Form->FindNextControl(third, false, true, false), second);
  second->SetEnabled(false);
  EXPECT_EQ(Form->FindNextControl(Edit, true, true, false), third);
  EXPECT_THROW(second->SetFocus(), EInvalidOperation);  // disabled
}

}  // namespace
