// The edit-mask engine: parsing the three parts, formatting between the text and the edit text,
// and typing, pasting and erasing position by position.
#include "platform/vcl/EditMask.h"

#include "platform/rtl/FormatSettings.h"

#include <QStringList>
#include <algorithm>

namespace {

// The mask's parts at its unescaped semicolons.
QStringList MaskParts(const QString& mask) {
  // Starting with one empty part means parts.at(0) exists even for an empty mask.
  QStringList parts{QString()};
  for (int i = 0; i < mask.size(); ++i) {
    // An escaped pair is copied whole, so its semicolon does not split and the backslash is still
    // there for the constructor to interpret. 00\;0;0;* gives the parts 00\;0, 0 and *. Escapes
    // count only in the first part.
    if (mask.at(i) == QLatin1Char('\\') && i + 1 < mask.size() && parts.size() == 1) {
      parts.last() += mask.mid(i, 2);
      ++i;
    } else if (mask.at(i) == QLatin1Char(';')) {
      parts << QString();
    } else {
      parts.last() += mask.at(i);
    }
  }
  return parts;
}

}  // namespace

TEditMask::TEditMask(const QString& mask) : FMask(mask) {
  const QStringList parts = MaskParts(mask);
  // Only a second part that trims to 0 turns literals off; a missing or empty one leaves them
  // saved.
  if (parts.size() > 1) FSaveLiterals = parts.at(1).trimmed() != QLatin1String("0");
  if (parts.size() > 2 && !parts.at(2).isEmpty()) FBlank = parts.at(2).at(0);
  const QString body = parts.at(0);
  TCase letterCase = scNone;
  for (int i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i);
    TSlot slot;
    // Each slot keeps the case in force where it stands. In >L<l<>a the first letter is raised,
    // the second lowered and the third left as typed.
    slot.Case = letterCase;
    switch (c.unicode()) {
      // The continue belongs to the for loop, so a directive changes state without adding a slot.
      // This one affects the whole mask wherever it stands.
      case '!': FReverse = true; continue;
      case '>':
        if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('<')) {
          letterCase = scNone;
          ++i;
        } else {
          letterCase = scUpper;
        }
        continue;
      case '<':
        if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
          letterCase = scNone;
          ++i;
        } else {
          letterCase = scLower;
        }
        continue;
      case '\\':
        // A backslash at the very end has nothing to escape and adds no slot.
        if (++i >= body.size()) continue;
        slot.Literal = body.at(i);
        break;
      case 'L':
        slot.Kind = skLetter;
        slot.Required = true;
        break;
      case 'l': slot.Kind = skLetter; break;
      case 'A':
        slot.Kind = skAlphaNumeric;
        slot.Required = true;
        break;
      case 'a': slot.Kind = skAlphaNumeric; break;
      case 'C':
        slot.Kind = skAny;
        slot.Required = true;
        break;
      case 'c': slot.Kind = skAny; break;
      case '0':
        slot.Kind = skDigit;
        slot.Required = true;
        break;
      case '9': slot.Kind = skDigit; break;
      case '#': slot.Kind = skDigitOrSign; break;
      // The separator is copied when the mask is built, so a later change to FormatSettings does
      // not reach this mask.
      case ':': slot.Literal = FormatSettings.TimeSeparator; break;
      case '/': slot.Literal = FormatSettings.DateSeparator; break;
      case '_': slot.Literal = QLatin1Char(' '); break;
      default: slot.Literal = c; break;
    }
    FSlots.append(slot);
  }
}

QChar TEditMask::Accept(const TSlot& slot, QChar ch) const {
  bool ok = false;
  switch (slot.Kind) {
    // A null QChar means refused, which callers test with isNull; a literal position takes no
    // character at all.
    case skLiteral: return QChar();
    case skLetter: ok = ch.isLetter(); break;
    case skAlphaNumeric: ok = ch.isLetterOrNumber(); break;
    case skAny: ok = ch.isPrint() || ch == QLatin1Char(' '); break;
    case skDigit: ok = ch.isDigit(); break;
    case skDigitOrSign: ok = ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-'); break;
  }
  // An optional position also takes a blank: the user empties it.
  if (!ok && !slot.Required && ch == QLatin1Char(' ')) return FBlank;
  if (!ok) return QChar();
  if (slot.Case == scUpper) return ch.toUpper();
  if (slot.Case == scLower) return ch.toLower();
  return ch;
}

QString TEditMask::EmptyText() const {
  QString text;
  for (const TSlot& slot : FSlots) text += slot.Kind == skLiteral ? slot.Literal : FBlank;
  return text;
}

// pos must not be negative, since IsInput indexes the slots with it; Type clamps before calling.
int TEditMask::NextInput(int pos) const {
  while (pos < Length() && !IsInput(pos)) ++pos;
  return pos;
}

QString TEditMask::TextOf(const QString& editText) const {
  if (!IsMasked()) return editText;
  QString inputs;
  for (int i = 0; i < Length(); ++i)
    if (IsInput(i)) inputs += i < editText.size() ? editText.at(i) : FBlank;
  // Blanks of the optional positions go at the end, or at the front with !.
  if (FReverse) {
    int start = 0;
    while (start < inputs.size() && inputs.at(start) == FBlank) ++start;
    inputs = inputs.mid(start);
  } else {
    int end = int(inputs.size());
    while (end > 0 && inputs.at(end - 1) == FBlank) --end;
    inputs.truncate(end);
  }
  // Must follow the trimming, which recognizes empty positions by FBlank. With mask 999, 1_3
  // becomes "1 3" while 1__ becomes "1".
  inputs.replace(FBlank, QLatin1Char(' '));
  if (!FSaveLiterals) return inputs;
  // The literals back in place; inputs that were trimmed show as spaces.
  int inputCount = 0;
  for (int i = 0; i < Length(); ++i) inputCount += IsInput(i) ? 1 : 0;
  const int pad = inputCount - int(inputs.size());
  QString text;
  // With ! the trimmed inputs were at the front, so counting starts below zero and those positions
  // give spaces. For !99-99 and __-12 the inputs are 12, pad is 2 and next runs from -2, giving
  // two spaces, then -12.
  int next = FReverse ? -pad : 0;
  for (int i = 0; i < Length(); ++i) {
    if (!IsInput(i)) {
      text += FSlots.at(i).Literal;
      continue;
    }
    text += next >= 0 && next < inputs.size() ? inputs.at(next) : QLatin1Char(' ');
    ++next;
  }
  return text;
}

QString TEditMask::EditTextOf(const QString& text) const {
  if (!IsMasked()) return text;
  // Starting from the empty text means a refused or absent character simply leaves its blank.
  QString edit = EmptyText();
  if (FSaveLiterals) {
    // Position by position: a literal position takes (and drops) a character of its own.
    for (int i = 0; i < Length() && i < text.size(); ++i) {
      if (!IsInput(i)) continue;
      const QChar taken = Accept(FSlots.at(i), text.at(i));
      if (!taken.isNull()) edit[i] = taken;
    }
    return edit;
  }
  QList<int> inputs;
  for (int i = 0; i < Length(); ++i)
    if (IsInput(i)) inputs << i;
  const int count = int(std::min(inputs.size(), text.size()));
  // With ! the characters fill the last inputs.
  const int first = FReverse ? int(inputs.size()) - count : 0;
  for (int k = 0; k < count; ++k) {
    const int i = inputs.at(first + k);
    const QChar taken = Accept(FSlots.at(i), text.at(k));
    if (!taken.isNull()) edit[i] = taken;
  }
  return edit;
}

int TEditMask::Type(QString& editText, int pos, QChar ch) const {
  // Rebuilding text of another length gives one character per slot, so the write below stays in
  // range. It happens even if ch is then refused.
  if (editText.size() != Length()) editText = EditTextOf(TextOf(editText));
  const int i = NextInput(std::max(0, pos));
  if (i >= Length()) return -1;
  const QChar taken = Accept(FSlots.at(i), ch);
  if (taken.isNull()) return -1;
  editText[i] = taken;
  // Literals are skipped at once: in 00-00, typing at position 1 returns 3.
  return NextInput(i + 1);
}

int TEditMask::Paste(QString& editText, int pos, const QString& pasted) const {
  pos = std::max(0, pos);
  for (QChar ch : pasted) {
    if (pos >= Length()) break;
    // Applies when pos stands on a literal, such as the opening bracket of (00). After typing, pos
    // is already past it: pasting 12-34 into 00-00 reaches position 3 after the 2, where the digit
    // slot refuses the dash and it is dropped.
    if (!IsInput(pos) && FSlots.at(pos).Literal == ch) {
      ++pos;
      continue;
    }
    const int next = Type(editText, pos, ch);
    if (next >= 0) pos = next;
  }
  return pos;
}

int TEditMask::Erase(QString& editText, int pos, bool backwards) const {
  if (editText.size() != Length()) editText = EditTextOf(TextOf(editText));
  // Literals are passed over in the direction of erasing. In 00-00, Backspace at 3 empties
  // position 1 and returns 1; Delete at 2 empties position 3 and returns 2.
  int i = backwards ? pos - 1 : pos;
  while (i >= 0 && i < Length() && !IsInput(i)) i += backwards ? -1 : 1;
  // No input lies that way, so nothing is emptied and only the position is brought into range.
  if (i < 0 || i >= Length()) return std::clamp(pos, 0, Length());
  editText[i] = FBlank;
  return backwards ? i : pos;
}

bool TEditMask::IsComplete(const QString& editText) const {
  // Literals are never Required, so they are passed over; a position beyond the end of a short
  // text counts as empty.
  for (int i = 0; i < Length(); ++i)
    if (FSlots.at(i).Required && (i >= editText.size() || editText.at(i) == FBlank)) return false;
  return true;
}
