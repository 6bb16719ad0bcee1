// Amounts in words in both languages: the group rules, the unit forms, the fraction, rounding, and
// the amounts that are refused.
#include "data/CurrencyToWords.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// One table row: the arguments of a single call and the exact sentence it must return. Russian
// chooses ToWordsRu over ToWords; the next four fields are passed on in that order.
struct TCase {
  bool Russian;
  double Value;
  const char* Currency;
  // The number of fraction digits the value is rounded to. With 0 or 1 the sentence ends after the
  // currency, as 5.54 with one digit shows.
  int QDec;
  // When set, the fraction is written over its power of ten: .56 with two digits reads 56/100,
  // .125 with three reads 125/1000.
  bool Fraction;
  const char* Expected;
};

// Rounding comes before the split into whole and fraction, so 1.999 at two digits is 2.00 and
// reads "Two". English keeps the singular for exactly 1, so 21 takes "dollars". Russian goes by
// the last digits: 21 takes "доллар", 2 "доллара", 11 "долларов". Thousands are feminine ("Одна
// тысяча", "Две тысячи") while millions are masculine. A group of zeros is left out, so 1000100
// goes straight from the million to "one hundred".
const TCase Cases[] = {
    {false, 1234.56, "usd", 2, false, "One thousand two hundred thirty four dollars and 56 cents"},
    {false, 1234.56, "usd", 2, true, "One thousand two hundred thirty four dollars and 56/100 cents"},
    {false, 21, "usd", 2, false, "Twenty one dollars and 00 cents"},
    {false, 1, "usd", 2, false, "One dollar and 00 cents"},
    {false, 0, "usd", 2, false, "Null dollars and 00 cents"},
    {false, 1.999, "usd", 2, false, "Two dollars and 00 cents"},
    {false, 0.02, "usd", 2, false, "Null dollars and 02 cents"},
    {false, 0.01, "usd", 2, false, "Null dollars and 01 cent"},
    {false, 11000, "usd", 2, false, "Eleven thousand dollars and 00 cents"},
    {false, 12000, "usd", 2, false, "Twelve thousand dollars and 00 cents"},
    {false, 21.21, "usd", 2, false, "Twenty one dollars and 21 cents"},
    {false, 40, "USD", 2, false, "Forty dollars and 00 cents"},
    {false, 12, "usd", 0, false, "Twelve dollars"},
    {false, 5.54, "usd", 1, false, "Five dollars"},
    {false, 7.125, "usd", 3, true, "Seven dollars and 125/1000 cents"},
    {false, 3.000001, "usd", 6, false, "Three dollars and 000001 cent"},
    {false, 1000100, "usd", 2, false, "One million one hundred dollars and 00 cents"},
    {false, 2, "rub", 2, false, "Two rubles and 00 kopek"},
    {false, 5, "eur", 2, false, "Five and 00"},
    {false, 999999999999, "usd", 2, false,
     "Nine hundred ninety nine milliard nine hundred ninety nine million nine hundred ninety nine "
     "thousand nine hundred ninety nine dollars and 00 cents"},
    {true, 1234.56, "rub", 2, false, "Одна тысяча двести тридцать четыре рубля и 56 коп."},
    {true, 21.01, "usd", 2, false, "Двадцать один доллар и 01 цент"},
    {true, 11, "usd", 2, false, "Одиннадцать долларов и 00 центов"},
    {true, 2, "usd", 2, false, "Два доллара и 00 центов"},
    {true, 0.02, "usd", 2, false, "Ноль долларов и 02 цента"},
    {true, 21.21, "usd", 2, false, "Двадцать один доллар и 21 цент"},
    {true, 0.12, "usd", 2, true, "Ноль долларов и 12/100 центов"},
    {true, 0, "rub", 2, false, "Ноль рублей и 00 коп."},
    {true, 1.999, "rub", 2, false, "Два рубля и 00 коп."},
    {true, 11000, "rub", 2, false, "Одиннадцать тысяч рублей и 00 коп."},
    {true, 12000, "rub", 2, false, "Двенадцать тысяч рублей и 00 коп."},
    {true, 2000, "rub", 2, false, "Две тысячи рублей и 00 коп."},
    {true, 21000, "rub", 2, false, "Двадцать одна тысяча рублей и 00 коп."},
    {true, 1000000, "rub", 2, false, "Один миллион рублей и 00 коп."},
    {true, 14000000, "rub", 2, false, "Четырнадцать миллионов рублей и 00 коп."},
    {true, 3000000000, "rub", 2, false, "Три миллиарда рублей и 00 коп."},
    {true, 745, "rub", 0, false, "Семьсот сорок пять рублей"},
};

TEST(CurrencyToWordsTest, AmountsReadAsWords) {
  for (const TCase& c : Cases) {
    const QString currency = QString::fromUtf8(c.Currency);
    const QString words =
        c.Russian ? ToWordsRu(c.Value, currency, c.QDec, c.Fraction) : ToWords(c.Value, currency, c.QDec, c.Fraction);
    // The result is compared as UTF-8 bytes, so this source must stay saved as UTF-8 for the
    // Russian rows to match.
    EXPECT_EQ(words.toStdString(), c.Expected) << c.Value;
  }
  // The Russian zero begins with the Cyrillic capital, not a Latin look-alike.
  EXPECT_EQ(ToWordsRu(0).at(0).unicode(), 0x041D);
}

TEST(CurrencyToWordsTest, AmountsOutOfReachAreErrors) {
  // The smallest refused amount: it has thirteen digits, while the table's 999999999999 has twelve
  // and is still spelled out.
  EXPECT_THROW(ToWords(1e12), ERangeError);
  EXPECT_THROW(ToWordsRu(999999999999.996), ERangeError);  // rounds up to thirteen digits
  // Far beyond any 64-bit integer, so the range has to be checked while the value is still a
  // floating-point number.
  EXPECT_THROW(ToWords(1e300), ERangeError);
  EXPECT_THROW(ToWords(-5), EConvertError);
  // The sign is judged after rounding: -0.001 becomes zero at two digits and is accepted, while -5
  // stays negative and is refused.
  EXPECT_EQ(ToWords(-0.001), QStringLiteral("Null dollars and 00 cents"));
}

}  // namespace
