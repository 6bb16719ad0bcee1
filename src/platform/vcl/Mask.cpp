// The masked edit: the mask's steps applied to the keys the user types and pastes.
#include "platform/vcl/Mask.h"

#include "platform/vcl/UserInterface.h"

KELVAT_REGISTER_CLASS(TMaskEdit)
const TClassInfo& TMaskEdit::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TMaskEdit>(QStringLiteral("TMaskEdit"), &TEdit::StaticClassInfo())
                                     .Creatable()
                                     .String(QStringLiteral("Text"), &TMaskEdit::Text, &TMaskEdit::SetText)
                                     .String(QStringLiteral("EditMask"), &TMaskEdit::EditMask, &TMaskEdit::SetEditMask)
                                     .Build();
  return info;
}

TMaskEdit::TMaskEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TMaskEdit::SetEditMask(const QString& value) {
  const QString text = Text();
  FMask = TEditMask(value);
  SetEditText(FMask.EditTextOf(text));
}

void TMaskEdit::SetEditText(const QString& value) {
  // Whatever comes in takes the mask's shape, so the edit text always has one character per
  // position.
  TEdit::SetText(IsMasked() && value.size() != FMask.Length() ? FMask.EditTextOf(FMask.TextOf(value)) : value);
}

void TMaskEdit::Apply(const QString& editText, int caret) {
  SetEditText(editText);
  SetSelStart(caret);
}

void TMaskEdit::KeyPress(QChar& key) {
  TEdit::KeyPress(key);
  if (!IsMasked() || key.isNull()) return;
  QString edit = EditText();
  const ushort code = key.unicode();
  if (code == 8) {  // Backspace
    const int caret = FMask.Erase(edit, SelStart(), true);
    Apply(edit, caret);
  } else if (code == 22) {  // Ctrl+V
    const int caret = FMask.Paste(edit, SelStart(), UI().ClipboardText());
    Apply(edit, caret);
  } else if (code >= 32) {
    const int caret = FMask.Type(edit, SelStart(), key);
    if (caret >= 0) Apply(edit, caret);
  } else {
    return;  // Ctrl+C and the other control keys keep their meaning
  }
  key = QChar();
}

void TMaskEdit::KeyDown(quint16& key, TShiftState shift) {
  TEdit::KeyDown(key, shift);
  if (!IsMasked() || key != VK_DELETE) return;
  QString edit = EditText();
  const int caret = FMask.Erase(edit, SelStart(), false);
  Apply(edit, caret);
  key = 0;
}

void TMaskEdit::TextEdited(const QString& text) {
  // A cut or a drop changed the widget behind the mask's back: its inputs keep their places.
  if (IsMasked()) SetEditText(text);
  else TEdit::TextEdited(text);
}
