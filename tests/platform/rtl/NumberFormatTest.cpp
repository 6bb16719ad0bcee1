// Number conversions against the class library's documented results (checked against the Free
// Pascal library where it agrees with the documentation): the general 15-digit form, FormatFloat's
// patterns under different separators, halves, sections, exponents, currency and Format.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Converts numbers to text and back and compares the result with literal strings. Dot() is the
// base of all the settings used here; Comma() and German() start from it and replace the two
// separators. Tests pass settings explicitly, so the process-wide FormatSettings matters only in
// the test that swaps it and puts it back. Larger tests walk a table of rows and stream the input
// into the failure message, so a failing row can be told from its neighbours. Currency tests also
// look at the scaled integer behind the value, and error tests catch EConvertError to compare its
// message.
TFormatSettings Dot() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = QLatin1Char('.');
  fs.ThousandSeparator = QLatin1Char(',');
  return fs;
}

// The group separator is a no-break space, which takes two bytes in UTF-8. Expected text for these
// settings therefore has to be built with fromUtf8; fromLatin1 would turn it into two characters.
TFormatSettings Comma() {
  TFormatSettings fs = Dot();
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QChar(0x00A0);
  return fs;
}

// Exactly the reverse of Dot(), so a conversion that mixes up the two separators, or uses a fixed
// one, gives visibly wrong text.
TFormatSettings German() {
  TFormatSettings fs = Dot();
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QLatin1Char('.');
  return fs;
}

struct TFloatCase {
  double Value;
  const char* Expected;
};

// The rows sit on both sides of the switch to an exponent. 123456789012345 has 15 integer digits
// and stays plain, while 1e15 needs 16 and becomes "1E15"; 0.00001 stays plain, while 1.5e-6 does
// not.
TEST(FloatToStr, GeneralFormWithFifteenDigits) {
  // 0.1 + 0.2 is stored as 0.30000000000000004, which rounds to 0.3 at 15 digits. Digits come from
  // the stored value, not from the literal: 4.9e-324 is the smallest denormal and prints as
  // 4.94065645841247E-324. Negative zero loses its sign.
  const TFloatCase cases[] = {
      {0.1 + 0.2, "0.3"},
      {1e20, "1E20"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {123456789012345.6, "123456789012346"},
      {-1.23456789012345678e17, "-1.23456789012346E17"},
      {1e-5, "0.00001"},
      {1.5e-6, "1.5E-6"},
      {-1.25e-7, "-1.25E-7"},
      {0.0001, "0.0001"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-0.0, "0"},
      {100, "100"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {4.9e-324, "4.94065645841247E-324"},
      {0.000123456789012345678, "0.000123456789012346"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value, Dot()), QString::fromLatin1(c.Expected)) << c.Value;
  EXPECT_EQ(FloatToStr(1234.5, German()), QStringLiteral("1234,5"));
  // Values that are not finite become words, and infinity keeps its sign.
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN(), Dot()), QStringLiteral("NAN"));
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), Dot()), QStringLiteral("-INF"));
}

// In Format, ',' and '.' only mark grouping and the decimal place. The characters written in their
// stead come from the settings.
struct TPatternCase {
  const char* Format;
  double Value;
  const char* Expected;
};

// A negative section writes the amount without a minus, so "(0.00)" turns -5.5 into "(5.50)". With
// that section empty, the first one is used and the minus comes back.
TEST(FormatFloat, PatternsWithDotDecimal) {
  // The zero section is chosen after rounding: 0.001 under "0;-0;zero" rounds to 0 and gives
  // "zero". An empty pattern, or a value as large as 1e20, gives the general form. For 0.1 with 19
  // decimals, 18 significant digits end in ...006 and the last place is filled with 0.
  const TPatternCase cases[] = {
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0", 1234567.891, "1,234,568"},
      {"0.00", 1234.5, "1234.50"},
      // Exact halves round away from zero; 1.005 and 2.675 are stored a little below the half.
      {"0.00", 0.125, "0.13"},
      {"0.00", -0.375, "-0.38"},
      {"0.00", 1.005, "1.00"},
      {"0.00", 2.675, "2.67"},
      {"0.00", 0.015, "0.01"},
      {"0.000", 1.0625, "1.063"},
      {"0", 0.5, "1"},
      {"0", 1.5, "2"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      // Sections: positive; negative; zero. An empty section falls back to the first.
      {"0.00;(0.00)", -5.5, "(5.50)"},
      {"0.00;;z", -5.5, "-5.50"},
      {"0.00;;z", 0, "z"},
      {"0;-0;zero", 0, "zero"},
      {"0;-0;zero", 0.001, "zero"},
      // A value that rounds to zero shows no sign.
      {"0.00", -0.001, "0.00"},
      {"00-00", 1234, "12-34"},
      {"\"x\"0\"y\"", 5, "x5y"},
      {"'abc' 0", 7, "abc 7"},
      {"#", 0, ""},
      {"#.##", 0.5, ".5"},
      {"0.##", 1, "1"},
      {"0.#0", 1.5, "1.50"},
      {"000", 7, "007"},
      {"", 1234.5, "1234.5"},
      {"0", 1e20, "1E20"},
      // The 18 digits of the library's Extended reading of a double.
      {"0.0000000000000000000", 0.1, "0.1000000000000000060"},
      {"#,##0.00", 129809.495, "129,809.49"},
      {"0.###E+00", 12345.678, "1.235E+04"},
      {"0.00E-0", 0.00012345, "1.23E-4"},
      {"0.00E-0", 12345, "1.23E4"},
      {"0.0e+000", 0, "0.0e+000"},
  };
  // Both pattern and value go into the message, because patterns such as "0.00" occur in many
  // rows.
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.Format), c.Value, Dot()), QString::fromLatin1(c.Expected))
        << c.Format << " " << c.Value;
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, German()), QStringLiteral("1.234,50"));
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891, German()), QStringLiteral("1.234.567,89"));
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, Comma()), QString::fromUtf8("1\u00A0234,50"));
  // The process-wide settings are used when none are given, and a change is seen at once.
  TFormatSettings saved = FormatSettings;
  // Use only EXPECT checks until the settings are restored: a failing ASSERT returns from the test
  // at once and would leave the German separators to the tests that follow.
  FormatSettings = German();
  EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), 2.5), QStringLiteral("2,5"));
  EXPECT_EQ(FloatToStr(0.5), QStringLiteral("0,5"));
  FormatSettings = saved;
}

// The two numbers are precision and digits, and their meaning depends on the form. For ffExponent,
// 4 gives four significant digits (1.235) and 2 the least number of exponent digits (E+03). For
// ffGeneral with precision 3, the four integer digits of 1234.5678 do not fit, so an exponent
// appears.
TEST(FloatToStrF, EachForm) {
  TFormatSettings fs = Dot();
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, fs), QStringLiteral("1234.57"));
  EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2, fs), QStringLiteral("1,234.57"));
  EXPECT_EQ(FloatToStrF(1234.5678, ffExponent, 4, 2, fs), QStringLiteral("1.235E+03"));
  EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 3, 0, fs), QStringLiteral("1.23E3"));
  EXPECT_EQ(FloatToStrF(2.5, ffFixed, 15, 0, fs), QStringLiteral("3"));
  // The fixed forms round the 15-digit value, so 1.005 is a half here.
  EXPECT_EQ(FloatToStrF(1.005, ffFixed, 18, 2, fs), QStringLiteral("1.01"));
  fs.CurrencyString = QStringLiteral("$");
  fs.CurrencyFormat = 0;
  // Negative amounts take their layout from NegCurrFormat: 0 puts symbol and amount in
  // parentheses, and 8 below puts the minus in front and the symbol after a space.
  fs.NegCurrFormat = 0;
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, fs), QStringLiteral("($1,234.50)"));
  fs.CurrencyString = QString::fromUtf8("\u20BD");
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, fs), QString::fromUtf8("-1,234.50 \u20BD"));
}

// Blanks around the number are accepted, and so is a missing digit on one side of the separator. A
// group separator, an exponent without digits and a value beyond double's range (1e999) are
// refused.
TEST(StrToFloat, ReadsTheSettingsDecimalSeparatorOnly) {
  struct TCase {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {"1.5", true, 1.5}, {" -2.25 ", true, -2.25}, {"+3", true, 3},     {"1e3", true, 1000},   {"1.5E-2", true, 0.015},
      {".5", true, 0.5},  {"5.", true, 5},          {"1,5", false, 0},   {"1,000.5", false, 0}, {"", false, 0},
      {"abc", false, 0},  {"1e", false, 0},         {"1.2.3", false, 0}, {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    // The result is compared only for rows that should parse, so the test sets no rule for what a
    // refused text leaves in v.
    double v = -1;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.Text), v, Dot()), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    }
  }
  // The same text is refused in the table above under Dot(); only the settings differ.
  EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1,5"), German()), 1.5);
  try {
    StrToFloat(QStringLiteral("x1"), Dot());
    // Reached only if nothing was thrown. EXPECT_THROW would check the type but not give access to
    // the message.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'x1' is not a valid floating point value"));
  }
  EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("bad"), 7.5, Dot()), 7.5);
}

TEST(IntConversions, DecimalHexAndErrors) {
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would pass a wider type.
  EXPECT_EQ(IntToStr(-2147483647 - 1), QStringLiteral("-2147483648"));
  // This is 2^53 + 1, which a double cannot hold; a detour through floating point would print
  // ...992.
  EXPECT_EQ(IntToStr(qint64(9007199254740993)), QStringLiteral("9007199254740993"));
  EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
  // Hexadecimal text may fill all 32 bits, so "$FFFFFFFF" gives -1, while decimal 2147483648 is
  // out of range. A leading blank is accepted but a trailing one is not, unlike in TryStrToFloat.
  struct TCase {
    const char* Text;
    bool Ok;
    int Value;
  } cases[] = {
      {"42", true, 42},         {" -7", true, -7},
      {"$FF", true, 255},       {"0x10", true, 16},
      {"$FFFFFFFF", true, -1},  {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},
      {"12 ", false, 0},        {"1.5", false, 0},
      {"", false, 0},           {"-", false, 0},
      {"$", false, 0},
  };
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
  EXPECT_EQ(StrToIntDef(QStringLiteral("x"), 5), 5);
  // The lowest 64-bit value has no positive counterpart, so a parser that reads the digits first
  // and negates afterwards would overflow here.
  EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), INT64_MIN);
  try {
    StrToInt(QStringLiteral("abc"));
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid integer value"));
  }
}

TEST(Currency, ArithmeticIsExactToFourDecimals) {
  Currency sum;
  // Each step adds exactly 1000 ten-thousandths, so ten steps give 10000, which is Currency(1).
  // The same sum in doubles ends just below 1.
  for (int i = 0; i < 10; ++i) sum += StrToCurr(QStringLiteral("0.1"), Dot());
  EXPECT_EQ(sum, Currency(1));
  EXPECT_EQ(CurrToStr(StrToCurr(QStringLiteral("0.1"), Dot()) + StrToCurr(QStringLiteral("0.2"), Dot()), Dot()),
            QStringLiteral("0.3"));
  // A price times a quantity and a share keep their fourth decimal, rounded half away from zero.
  Currency price = StrToCurr(QStringLiteral("19.99"), Dot());
  EXPECT_EQ(CurrToStr(price * Currency(3), Dot()), QStringLiteral("59.97"));
  EXPECT_EQ(CurrToStr(Currency(10) / Currency(3), Dot()), QStringLiteral("3.3333"));
  // 0.0005 times 0.5 is 0.00025: scaled, 5 * 5000 / 10000 = 2.5, which rounds away from zero to 3.
  // Reading text rounds differently, as the tie in 1.00005 shows.
  EXPECT_EQ(CurrToStr(Currency::FromScaled(5) * Currency::FromScaled(5000), Dot()), QStringLiteral("0.0003"));
  EXPECT_EQ(StrToCurr(QStringLiteral("1.23456"), Dot()).Scaled(), 12346);
  EXPECT_EQ(StrToCurr(QStringLiteral("1.00005"), Dot()).Scaled(), 10000);  // a tie goes to even
  EXPECT_EQ(StrToCurr(QStringLiteral("922337203685477.5807"), Dot()).Scaled(), INT64_MAX);
  Currency c;
  // Scaled by 10000 this exceeds INT64_MAX, and the Try form reports that by returning false. The
  // arithmetic and the constructor below throw EOverflow instead of wrapping.
  EXPECT_FALSE(TryStrToCurr(QStringLiteral("922337203685478"), c, Dot()));
  EXPECT_THROW(Currency::FromScaled(INT64_MAX) + Currency::FromScaled(1), EOverflow);
  EXPECT_THROW(Currency(qint64(1) << 60), EOverflow);
  EXPECT_THROW(Currency(1) / Currency(), EZeroDivide);
  // Round() takes ties to the even whole number: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(Currency::FromScaled(25000).Round(), 2);
  EXPECT_EQ(Currency::FromScaled(35000).Round(), 4);
  EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Scaled(), 3000);
}

TEST(Currency, TextForms) {
  TFormatSettings fs = Dot();
  EXPECT_EQ(CurrToStr(StrToCurr(QStringLiteral("1234.5"), fs), fs), QStringLiteral("1234.5"));
  EXPECT_EQ(CurrToStr(Currency::FromScaled(1), fs), QStringLiteral("0.0001"));
  EXPECT_EQ(CurrToStr(Currency::FromScaled(INT64_MIN), fs), QStringLiteral("-922337203685477.5808"));
  // 1234.565 is held exactly as 12345650, so it is a true half and rounds up to .57. A double such
  // as 129809.495 lies below its half and rounds down in FormatFloat.
  EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.00"), StrToCurr(QStringLiteral("1234.565"), fs), fs),
            QStringLiteral("1,234.57"));
  EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), StrToCurr(QStringLiteral("0.125"), fs), fs), QStringLiteral("0.13"));
  fs.CurrencyFormat = 3;
  fs.CurrencyString = QStringLiteral("EUR");
  EXPECT_EQ(CurrToStrF(StrToCurr(QStringLiteral("1234.5"), fs), ffCurrency, 2, fs), QStringLiteral("1,234.50 EUR"));
}

// An explicit index also moves the position for what follows: after "%0:s" a plain "%s" takes
// argument 1, hence "b a b". A '*' takes its width from the list first, so {4, 7} prints 7 in four
// columns.
TEST(Format, Directives) {
  TFormatSettings fs = Dot();
  struct TCase {
    const char* Format;
    QList<TVariant> Args;
    const char* Expected;
  } cases[] = {
      {"%d|%5d|%-5d|%.3d", {42, 42, 42, 7}, "42|   42|42   |007"},
      {"%s|%10s|%-10s|%.1s", {"ab", "ab", "ab", "ab"}, "ab|        ab|ab        |a"},
      {"%.2f|%e|%g|%n", {3.14159, 3.14159, 3.14159, 1234567.891}, "3.14|3.14159000000000E+000|3.14159|1,234,567.89"},
      {"%x|%u|%d", {255, 42, -5}, "FF|42|-5"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%g|%g|%.3e|%8.2f|%-8.2f|", {1e20, 0.1, 12345.678, 3.14159, 3.14159}, "1E20|0.1|1.23E+004|    3.14|3.14    |"},
      {"%*d|100%%", {4, 7}, "   7|100%"},
      {"%d", {qint64(1) << 40}, "1099511627776"},
      // Fixed forms round the binary value as FormatFloat does, not its 15-digit display.
      {"%.2f|%.2n|%.2f", {2.675, 129809.495, 1.005}, "2.67|129,809.49|1.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(QString::fromLatin1(c.Format), c.Args, fs), QString::fromLatin1(c.Expected)) << c.Format;
  // Paired by index with args: text for a number, a number for text, a lone percent sign and an
  // unknown letter. The loop's count must change together with both arrays.
  const char* bad[] = {"%d", "%s", "%", "%q"};
  QList<TVariant> args[] = {{"text"}, {5}, {}, {1}};
  for (int i = 0; i < 4; ++i) {
    try {
      Format(QString::fromLatin1(bad[i]), args[i], fs);
      // Unlike FAIL(), this does not leave the test, so the remaining formats are still tried.
      ADD_FAILURE() << bad[i];
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(QString::fromLatin1(bad[i])));
    }
  }
  EXPECT_THROW(Format(QStringLiteral("%d %d"), {1}, fs), EConvertError);
}

TEST(TextHelpers, TrimCaseAndQuotes) {
  EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
  // UpperCase changes ASCII letters only, so the Cyrillic letter stays; AnsiUpperCase changes it
  // too.
  EXPECT_EQ(UpperCase(QString::fromUtf8("abc\u0436")), QString::fromUtf8("ABC\u0436"));
  EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("abc\u0436")), QString::fromUtf8("ABC\u0416"));
  // One character for one, so lengths and positions stay; a pair of surrogates is one character.
  EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("stra\u00dfe")), QString::fromUtf8("STRA\u00dfE"));
  EXPECT_EQ(AnsiLowerCase(QString::fromUtf8("\u00c0X\U00010400")), QString::fromUtf8("\u00e0x\U00010428"));
  // Each character of the second argument separates by itself, and two in a row give an empty
  // part.
  EXPECT_EQ(SplitString(QStringLiteral("a,b;;c"), QStringLiteral(",;")), QStringList({"a", "b", "", "c"}));
  EXPECT_EQ(SplitString(QStringLiteral("a,"), QStringLiteral(",")), QStringList({"a", ""}));
  // Empty text gives no parts at all, not one empty part, whereas a trailing separator does add an
  // empty part.
  EXPECT_TRUE(SplitString(QString(), QStringLiteral(",")).isEmpty());
  EXPECT_TRUE(SameText(QStringLiteral("Abc"), QStringLiteral("aBC")));
  EXPECT_EQ(QuotedStr(QStringLiteral("it's")), QStringLiteral("'it''s'"));
  EXPECT_EQ(AnsiDequotedStr(QStringLiteral("'it''s'"), QLatin1Char('\'')), QStringLiteral("it's"));
  EXPECT_EQ(BoolToStr(true, true), QStringLiteral("True"));
  EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
  EXPECT_TRUE(StrToBool(QStringLiteral("true")));
  EXPECT_FALSE(StrToBool(QStringLiteral("0")));
  EXPECT_THROW(StrToBool(QStringLiteral("maybe")), EConvertError);
}

}  // namespace
