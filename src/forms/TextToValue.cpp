// Text to integer, Boolean, cursor, enumeration and set with the class library's acceptance rules.
#include "forms/TextToValue.h"

#include <cstring>

#include "platform/rtl/SysUtils.h"

namespace {

// Turns attribute text into numbers, Booleans, cursors, enumeration ordinals and set bits without
// throwing. TextToInt does the strict parsing and TextToIntDef adds the default to it; StrToSet
// stores what StrToSetBits computes. No function keeps state between calls, so they can be called
// in any order.
int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

bool EndsSetName(QChar c) { return c == u' ' || c == u',' || c == u']'; }

}  // namespace

std::optional<int32_t> TextToInt(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  int base = 10;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Catches empty text, and a sign or prefix with no digits after it, such as "-" or "$".
  if (i >= n) return std::nullopt;
  // The magnitude may reach 2^31 only for a negative number.
  const int64_t limit = negative ? int64_t(1) << 31 : (int64_t(1) << 31) - 1;
  int64_t value = 0;
  for (; i < n; ++i) {
    const int digit = HexDigit(text[i]);
    // HexDigit knows a to f in every base, so the base test is what refuses "1a" in decimal. A
    // trailing space gives -1 and fails too.
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    // Checking after each digit keeps value at 2^31 or less before the next step, so the 64-bit
    // product cannot overflow however long the text is.
    if (value > limit) return std::nullopt;
  }
  return int32_t(negative ? -value : value);
}

int32_t TextToIntDef(const QString& text, int32_t defaultValue) { return TextToInt(text).value_or(defaultValue); }

bool TextToBoolDef(const QString& text, bool defaultValue) {
  double number = 0;
  // Numbers are tried first, so "0" is false and "2" is true before the words are compared.
  if (TryStrToFloat(text, number)) return number != 0;
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return defaultValue;
}

int EnumOrdinalByName(const QStringList& names, const QString& text, int defaultOrdinal) {
  // With duplicate names the first position wins.
  const qsizetype at = names.indexOf(text);
  return at < 0 ? defaultOrdinal : int(at);
}

int StrToCursor(const QString& text) {
  // "crSize" shares crSizeAll's value; -5 is given to no name.
  static const struct {
    const char* Name;
    int Value;
  } cursors[] = {
      {"crDefault", 0},   {"crNone", -1},       {"crArrow", -2},    {"crCross", -3},    {"crIBeam", -4},
      {"crSize", -22},    {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},
      {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},
      {"crVSplit", -15},  {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19},
      {"crHelp", -20},    {"crHandPoint", -21}, {"crSizeAll", -22},
  };
  // The comparison respects letter case, so "crhandpoint" falls through to 0.
  for (const auto& c : cursors)
    if (text == QLatin1String(c.Name)) return c.Value;
  return 0;
}

// Cuts the text into names at spaces, commas and "]". With names A, B, C and firstOrdinal 0, "[A,
// C]" sets bits 0 and 2, giving 5.
uint32_t StrToSetBits(const QStringList& names, const QString& text, int firstOrdinal) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && (text[i] == u' ' || text[i] == u'[')) ++i;
  uint32_t bits = 0;
  while (i < n) {
    const qsizetype start = i;
    while (i < n && !EndsSetName(text[i])) ++i;
    const QString name = text.mid(start, i - start);
    while (i < n && EndsSetName(text[i])) ++i;
    // Reached for "[]", where the scan stops at once on the closing bracket, and for a comma ahead
    // of the first name.
    if (name.isEmpty()) break;
    qsizetype at = 0;
    while (at < names.size() && names[at].compare(name, Qt::CaseInsensitive) != 0) ++at;
    // Returning 0 also discards the bits of names already matched.
    if (at == names.size()) return 0;
    const int ordinal = int(at) + firstOrdinal;
    if (ordinal >= 0 && ordinal <= 31) bits |= uint32_t(1) << ordinal;
  }
  return bits;
}

void StrToSet(const QStringList& names, int firstOrdinal, int storageSize, void* setVariable, const QString& text) {
  const uint32_t bits = StrToSetBits(names, text, firstOrdinal);
  // Narrowing keeps the low bits: one byte holds ordinals 0 to 7, two bytes 0 to 15. Any size
  // other than 1 or 2 writes four bytes, so the variable must have room for them.
  switch (storageSize) {
    case 1: {
      const uint8_t b = uint8_t(bits);
      std::memcpy(setVariable, &b, 1);
      break;
    }
    case 2: {
      const uint16_t w = uint16_t(bits);
      std::memcpy(setVariable, &w, 2);
      break;
    }
    default: std::memcpy(setVariable, &bits, 4); break;
  }
}
