// The attribute text conversions: one table per kind, each holding the edges that decide what a
// designer-written file turns into.
#include <gtest/gtest.h>

#include "forms/TextToValue.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Pins how attribute text becomes integers, booleans, colours, cursors, enumeration ordinals and
// set bits. Most tests walk a table of texts, and where a conversion takes a default, the default
// is chosen so that a refused text can be told from a parsed one, as 77 is for integers. The
// integer table shows leading spaces skipped, trailing ones refused, and hexadecimal after an
// optional sign, so -$10 gives -16. Range counts too: $FFFFFFFF gives the default instead of
// wrapping to -1.
TEST(TextToValue, Integer) {
  const struct {
    const char* Text;
    int32_t Expected;  // the default is 77
  } cases[] = {
      {"12", 12},
      {"  12", 12},
      {"12 ", 77},
      {"", 77},
      {" ", 77},
      {"+5", 5},
      {"-5", -5},
      {"$10", 16},
      {"-$10", -16},
      {"x1F", 31},
      {"X1f", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"00x10", 77},
      {"$", 77},
      {"0x", 77},
      {"-", 77},
      {"1a", 77},
      {"$1g", 77},
      {"1.5", 77},
      {"2147483647", 2147483647},
      {"2147483648", 77},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 77},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", 77},
      {"-16777201", -16777201},
      {"\t1", 77},
      {"\xd9\xa3", 77},  // an Arabic-Indic digit
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextToIntDef(QString::fromUtf8(c.Text), 77), c.Expected) << '"' << c.Text << '"';
}

TEST(TextToValue, Boolean) {
  // The word true or false counts in any of the listed letter cases, and a number is true unless
  // it is zero. Anything else yields the default, which is why "yes" and the empty text appear
  // with both defaults. A trailing space is enough to refuse "True ".
  const struct {
    const char* Text;
    bool Default;
    bool Expected;
  } cases[] = {
      {"TRUE", false, true}, {"True", false, true},   {"true", false, true},  {"2", false, true},
      {"-1", false, true},   {"0", true, false},      {"false", true, false}, {"FALSE", true, false},
      {"0.0", true, false},  {"yes", false, false},   {"yes", true, true},    {"", false, false},
      {"", true, true},      {"True ", false, false}, {"no", true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextToBoolDef(QString::fromUtf8(c.Text), c.Default), c.Expected)
        << '"' << c.Text << "\" default " << c.Default;
}

TEST(TextToValue, BooleanReadsNumbersInTheLocaleNotation) {
  // FormatSettings is shared by the whole process, so it is saved here and put back at the end.
  // The checks are EXPECT, which do not leave the test on failure, so the restoring line is still
  // reached.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  // Each default is the opposite of the expected answer, so a text that failed to parse would
  // show.
  EXPECT_TRUE(TextToBoolDef(QStringLiteral("0,5"), false));
  EXPECT_FALSE(TextToBoolDef(QStringLiteral("0,0"), true));
  FormatSettings = saved;
}

TEST(TextToValue, ExactTrue) {
  // Stricter than TextToBoolDef: no other letter case, no numbers, no surrounding space, and no
  // default to fall back on.
  const struct {
    const char* Text;
    bool Expected;
  } cases[] = {{"True", true}, {"true", false}, {"TRUE", false}, {"1", false}, {"", false}, {" True", false}};
  for (const auto& c : cases) EXPECT_EQ(TextIsExactTrue(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

TEST(TextToValue, Colour) {
  // Colours are plain integers with red lowest, so 255 is pure red and $00FF0000 pure blue. System
  // colours are negative: -16777201 is $FF00000F as 32 bits, and must pass through unchanged.
  const struct {
    const char* Text;
    int32_t Expected;
  } cases[] = {
      {"255", 0x0000FF},         // red in the lowest byte
      {"$00FF0000", 0xFF0000},   // blue in the third
      {"-16777201", -16777201},  // button face, a system colour
      {"0", 0},                  // black
      {"clRed", -16777211},      // not a number: the default
      {"", -16777211},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToColorDef(QString::fromUtf8(c.Text), -16777211), c.Expected) << c.Text;
}

TEST(TextToValue, Cursor) {
  // Names match exactly, including letter case, and two names may share a number, as crSize and
  // crSizeAll do. 0 is both crDefault and the answer for an unknown name. A number is not accepted
  // as text: "-21" gives 0, although crHandPoint is -21.
  const struct {
    const char* Text;
    int Expected;
  } cases[] = {
      {"crDefault", 0},
      {"crNone", -1},
      {"crArrow", -2},
      {"crIBeam", -4},
      {"crSize", -22},
      {"crSizeAll", -22},
      {"crSizeNESW", -6},
      {"crHourGlass", -11},
      {"crSQLWait", -17},
      {"crHandPoint", -21},
      {"crhandpoint", 0},
      {"crHandPoint ", 0},
      {"", 0},
      {"-21", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToCursor(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

TEST(TextToValue, EnumerationNamesMatchExactly) {
  // The default 2 is the ordinal of poScreenCenter, which is never looked up here, so a 2 can come
  // only from a failed match.
  const QStringList names{"poDesigned", "poDefault", "poScreenCenter"};
  EXPECT_EQ(EnumOrdinalByName(names, QStringLiteral("poDesigned"), 2), 0);
  EXPECT_EQ(EnumOrdinalByName(names, QStringLiteral("poDefault"), 2), 1);
  EXPECT_EQ(EnumOrdinalByName(names, QStringLiteral("podesigned"), 2), 2);
  EXPECT_EQ(EnumOrdinalByName(names, QStringLiteral(" poDesigned"), 2), 2);
  EXPECT_EQ(EnumOrdinalByName(names, QString(), 2), 2);
}

TEST(TextToValue, SetText) {
  const QStringList icons{"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
  // Each bit is 1 shifted by the name's index: biHelp, at index 3, is 8.
  const uint32_t sys = 1, min = 2, max = 4, help = 8;
  // Unlike enumeration names, set names ignore letter case. Commas and spaces both separate, the
  // outer brackets may be missing, and an empty item between two commas is skipped.
  const struct {
    const char* Text;
    uint32_t Expected;
  } cases[] = {
      {"[biSystemMenu,biMinimize]", sys | min},
      {"[ biSystemMenu , biMinimize ]", sys | min},
      {"biSystemMenu biMinimize", sys | min},
      {"[BISYSTEMMENU]", sys},
      {"[biSystemMenu,biMinimize,biMaximize,biHelp]", sys | min | max | help},
      {"[]", 0},
      {"", 0},
      {"[biSystemMenu,biClose]", 0},  // one unknown name empties the set
      {"[biClose,biSystemMenu]", 0},
      {"[biSystemMenu,,biHelp]", sys | help},
      {"[biSystemMenu][biHelp]", 0},  // "[" is no separator inside the list
  };
  for (const auto& c : cases) EXPECT_EQ(StrToSetBits(icons, QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

TEST(TextToValue, SetStoredInItsSize) {
  QStringList names;
  // More names than a 32-bit result has room for. e0 gives bit 0 and e31 bit 31, together
  // 0x80000001; e32 and e39 are known names, so they are dropped without emptying the set.
  for (int i = 0; i < 40; ++i) names << QStringLiteral("e%1").arg(i);
  // Ordinals above 31 are left out.
  EXPECT_EQ(StrToSetBits(names, QStringLiteral("[e0,e31,e32,e39]")), 0x80000001u);

  // The filler shows which bytes were written. e1 is bit 1, hence 0x02, while e9 is bit 9 and
  // falls outside a single byte.
  unsigned char bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  StrToSet(names, 0, 1, bytes, QStringLiteral("[e1,e9]"));
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[1], 0xAA);  // a one-byte set writes one byte
  // Starts with all bits set to show that old contents are replaced, not merged. With two bytes e9
  // fits: 0x0002 + 0x0200 = 0x0202.
  uint16_t word = 0xFFFF;
  StrToSet(names, 0, 2, &word, QStringLiteral("[e1,e9]"));
  EXPECT_EQ(word, 0x0202);
  uint32_t dword = 0xFFFFFFFF;
  StrToSet(names, 0, 4, &dword, QStringLiteral("[e1,unknown]"));
  EXPECT_EQ(dword, 0u);  // the variable always receives a value
  // An enumeration that starts above 0 keeps its ordinals.
  EXPECT_EQ(StrToSetBits(QStringList{"a", "b"}, QStringLiteral("b"), 3), 1u << 4);
}

}  // namespace
