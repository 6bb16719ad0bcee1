// TMaskEdit: an edit whose text follows an edit mask (platform/vcl/EditMask.h). The widget shows
// the edit text (literals and blanks for empty positions); Text is what the mask makes of it;
// typing, Backspace, Delete and pasting go position by position through the mask.
#pragma once

#include "platform/vcl/EditMask.h"
#include "platform/vcl/StdCtrls.h"

class TMaskEdit : public TEdit {
  KELVAT_CLASS(TMaskEdit)
public:
  explicit TMaskEdit(TComponent* AOwner);

  // Setting a mask keeps the text, formatted for the new mask.
  QString EditMask() const { return FMask.Mask(); }
  void SetEditMask(const QString& value);
  bool IsMasked() const { return FMask.IsMasked(); }
  const TEditMask& Mask() const { return FMask; }

  // The text as shown, literals and blank characters included.
  QString EditText() const { return TEdit::Text(); }
  void SetEditText(const QString& value);
  // Without a mask both are the edit's text.
  QString Text() const { return FMask.TextOf(EditText()); }
  void SetText(const QString& value) { SetEditText(FMask.EditTextOf(value)); }
  // The empty text through the mask: its literals stay.
  void Clear() { SetText(QString()); }

protected:
  void KeyPress(QChar& key) override;
  void KeyDown(quint16& key, TShiftState shift) override;
  void TextEdited(const QString& text) override;

private:
  // The edit text after a step of the mask, and where the caret goes.
  void Apply(const QString& editText, int caret);
  TEditMask FMask;
};
