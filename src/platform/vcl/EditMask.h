// The class library's edit masks: "mask;save;blank". The mask holds input positions (L letter, A
// letter or digit, C any character, 0 digit: required; l, a, c, 9 and # (digit, + or -):
// optional), literals (any other character; \ makes the next one a literal, : and / are the
// time and date separators, _ a blank space) and directives (! keeps optional blanks at the front
// of the text instead of its end; > and < turn what follows to upper or lower case, <> ends
// that). The second part, when it is 0, leaves the literals out of the text; the third is the
// character that shows an empty position (_ when absent). Qt's input masks use another grammar,
// so the masked edit runs on this engine and shows its edit text in a plain line edit.
#pragma once

#include <QList>
#include <QString>

class TEditMask {
public:
  TEditMask() = default;
  explicit TEditMask(const QString& mask);

  bool IsMasked() const { return !FSlots.isEmpty(); }
  QString Mask() const { return FMask; }
  bool SaveLiterals() const { return FSaveLiterals; }
  QChar Blank() const { return FBlank; }
  // The edit text holds one character per position: literals and the blank for empty inputs.
  int Length() const { return int(FSlots.size()); }
  QString EmptyText() const;

  // The text a program reads (Text) from the edit text the control shows: the inputs, blanks
  // trimmed at the end (at the front with !) and the others shown as spaces, with the literals
  // between them when the mask saves them.
  QString TextOf(const QString& editText) const;
  // The edit text for a text a program writes: positions filled in order (from the right with
  // !), a literal position taking a character of its own when the mask saves literals;
  // characters an input does not accept leave it empty.
  QString EditTextOf(const QString& text) const;

  // The user's typing: ch goes into the first input at or after pos (case converted), over what
  // was there. Returns the position after it, or -1 when that input does not accept ch.
  int Type(QString& editText, int pos, QChar ch) const;
  // A paste at pos: each character is typed in turn; one that equals the next literal steps over
  // it, one that no input takes is dropped. Returns the position after the last one taken.
  int Paste(QString& editText, int pos, const QString& pasted) const;
  // Backspace and Delete: empty the input before pos / at pos. Return the new position.
  int Erase(QString& editText, int pos, bool backwards) const;
  // True when every required input holds a character.
  bool IsComplete(const QString& editText) const;
  // The first input position at or after pos (Length() when none).
  int NextInput(int pos) const;

private:
  enum TKind { skLiteral, skLetter, skAlphaNumeric, skAny, skDigit, skDigitOrSign };
  enum TCase { scNone, scUpper, scLower };
  struct TSlot {
    TKind Kind = skLiteral;
    bool Required = false;
    TCase Case = scNone;
    QChar Literal;
  };
  bool IsInput(int index) const { return FSlots.at(index).Kind != skLiteral; }
  // The character as the slot takes it, or a null QChar when it does not.
  QChar Accept(const TSlot& slot, QChar ch) const;

  QString FMask;
  QList<TSlot> FSlots;
  bool FSaveLiterals = true;
  bool FReverse = false;
  QChar FBlank = QLatin1Char('_');
};
