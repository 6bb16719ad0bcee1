// The conversions from attribute text to numbers, Booleans, colours, cursors, enumeration values
// and sets that the form and control loaders use. They never fail: a text that does not convert
// gives the caller's default (or the converter's own). Pure functions without state.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// A signed 32-bit integer: optional leading spaces, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x" or "0x" (either letter case); nothing may follow the digits
// and the value must fit 32 signed bits.
std::optional<int32_t> TextToInt(const QString& text);
int32_t TextToIntDef(const QString& text, int32_t defaultValue);

// A number in the user's locale notation is true unless it is zero; otherwise "True" and
// "False" in any letter case; any other text gives the default.
bool TextToBoolDef(const QString& text, bool defaultValue);

// True only for the text "True" exactly as written.
inline bool TextIsExactTrue(const QString& text) { return text == QLatin1String("True"); }

// A colour: an integer holding 0x00BBGGRR, or -16777216 plus the index of a system colour.
inline int32_t TextToColorDef(const QString& text, int32_t defaultValue) { return TextToIntDef(text, defaultValue); }

// The ordinal (the position in names) of the name that equals the text exactly, letter case
// included and nothing trimmed; the default when none does.
int EnumOrdinalByName(const QStringList& names, const QString& text, int defaultOrdinal);

// The cursor identifier a cursor name stands for ("crDefault" 0, "crHandPoint" -21, ...); any other
// text gives the default cursor, 0.
int StrToCursor(const QString& text);

// A set text such as "[biSystemMenu, biMinimize]" over the element names of an enumeration whose
// ordinals are the positions in names (offset by firstOrdinal): names are compared without regard
// to letter case, and a single unknown name gives the empty set. Bit n of the result is the
// element of ordinal n; ordinals above 31 are left out.
uint32_t StrToSetBits(const QStringList& names, const QString& text, int firstOrdinal = 0);

// The same, stored into a set variable of storageSize bytes (1, 2 or 4), which always receives a
// value.
void StrToSet(const QStringList& names, int firstOrdinal, int storageSize, void* setVariable, const QString& text);
