// Amounts in words. A number is taken in four groups of three digits (milliards, millions,
// thousands, units); each group is written as hundreds, tens and units followed by the group's word.
#include "data/CurrencyToWords.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Entry 0 is empty so that a digit can index the table directly; the English writer also tests for
// 0 first, to avoid a stray blank.
const char* const EnDigits[10] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
const char* const EnTens[10] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
// Indexed by the units digit once the tens digit is 1: 13 reads entry 3, "thirteen".
const char* const EnTeens[10] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                 "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the group number that ForEachGroup passes, so the order must stay from milliards down
// to units.
const char* const EnGroups[4] = {"milliard", "million", "thousand", ""};

const char* const RuDigits[10] = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
const char* const RuHundreds[10] = {"",        "сто",      "двести",  "триста",    "четыреста",
                                    "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
const char* const RuTens[10] = {"",          "",           "двадцать",  "тридцать",    "сорок",
                                "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
const char* const RuTeens[10] = {"десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
                                 "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};

// The Cyrillic literals are UTF-8 and would be garbled if read as Latin-1, which is enough for the
// English tables.
QString U(const char* text) { return QString::fromUtf8(text); }

// 1 for a count ending in 1, 2 for one ending in 2 to 4, 3 for the rest (teens included).
int RussianForm(int tens, int units) {
  // The tens digit is tested first because 11 to 14 would otherwise follow their last digit: 11
  // gives 3, while 21 gives 1 and 22 gives 2.
  if (tens == 1 || units == 0 || units > 4) return 3;
  return units == 1 ? 1 : 2;
}

[[noreturn]] void ConversionError(const QString& text, int position) {
  throw EConvertError(QString::fromUtf8("Ошибка преобразования строки в число:") + QLatin1Char('\r') + text +
                      QString::fromUtf8("в позиции ") + QString::number(position) + QLatin1Char('.'));
}

// The twelve digits of a whole number given as text (blanks on the left allowed).
QString TwelveDigits(const QString& integerText) {
  // Trimming comes before the length test, so blanks do not count towards the twelve. Text that is
  // too long raises the range error even if it also holds characters other than digits.
  const QString digits = integerText.trimmed();
  if (digits.size() > 12) throw ERangeError(QStringLiteral("Range check error"));
  for (int i = 0; i < digits.size(); ++i)
    if (digits[i] < QLatin1Char('0') || digits[i] > QLatin1Char('9')) ConversionError(digits, i + 1);
  // The padding lets ForEachGroup index all twelve positions unchecked: "1234" becomes
  // "000000001234". Empty text becomes twelve zeros and so reads as zero.
  return digits.rightJustified(12, QLatin1Char('0'));
}

// Calls write(group, hundreds, tens, units) for each group of three digits that is not 0, from
// milliards (group 0) down to units (group 3).
template <class TWrite>
void ForEachGroup(const QString& digits, const TWrite& write) {
  for (int group = 0; group < 4; ++group) {
    const int h = digits[group * 3].digitValue(), t = digits[group * 3 + 1].digitValue(),
              u = digits[group * 3 + 2].digitValue();
    // A group of zeros is skipped together with its group word, so 1000000 does not mention
    // thousands.
    if (h != 0 || t != 0 || u != 0) write(group, h, t, u);
  }
}

QString Capitalised(QString words) {
  // The writers append a blank even after an empty word, so the text can start with blanks or hold
  // several in a row. They must go before the first character is raised, or a blank would be
  // raised instead of a letter.
  words = words.simplified();
  if (!words.isEmpty()) words[0] = words[0].toUpper();
  return words;
}

// Both arrays hold the forms 1, 2 and 3 at index form - 1, with the leading blank included, so
// they can be appended directly to a number.
struct TCurrencyWords {
  QString Major[3];
  QString Minor[3];
};

// Expects currency in lower case. An unknown currency gives empty strings, so the amount is then
// written without a unit.
TCurrencyWords CurrencyWordsFor(const QString& currency, bool russian) {
  if (!russian && currency == QLatin1String("usd"))
    return {{" dollar", " dollars", " dollars"}, {" cent", " cents", " cents"}};
  if (!russian && currency == QLatin1String("rub"))
    return {{" ruble", " rubles", " rubles"}, {" kopek", " kopek", " kopek"}};
  if (russian && currency == QLatin1String("usd"))
    return {{U(" доллар"), U(" доллара"), U(" долларов")}, {U(" цент"), U(" цента"), U(" центов")}};
  if (russian && currency == QLatin1String("rub"))
    return {{U(" рубль"), U(" рубля"), U(" рублей")}, {U(" коп."), U(" коп."), U(" коп.")}};
  return {};
}

// The form a count takes: English has the singular for exactly one only; Russian follows the
// count's last two digits.
int FormOf(const QString& digits, bool russian) {
  // Padding to two digits keeps the read of the last but one character in range for a single digit
  // or an empty text.
  const QString trimmed = digits.rightJustified(2, QLatin1Char('0'));
  const int tens = trimmed.at(trimmed.size() - 2).digitValue();
  const int units = trimmed.at(trimmed.size() - 1).digitValue();
  if (russian) return RussianForm(tens, units);
  bool ok = false;
  // The value decides, not the text, so the decimals "01" also take the singular. Every other
  // English count gives 3; form 2 is not used.
  return digits.toLongLong(&ok) == 1 && ok ? 1 : 3;
}

}  // namespace

QString NumberToWordsEn(const QString& integerText) {
  const QString digits = TwelveDigits(integerText);
  // A zero has no group to write, so without this line the result would be empty. The digits were
  // checked above, so the conversion cannot fail.
  if (digits.toLongLong() == 0) return QStringLiteral("Null");
  QString words;
  ForEachGroup(digits, [&](int group, int h, int t, int u) {
    if (h > 0) words += QLatin1String(EnDigits[h]) + QLatin1String(" hundred ");
    // With a tens digit of 1 one word covers both digits, and the units digit must not be written
    // again.
    if (t == 1) words += QLatin1String(EnTeens[u]) + QLatin1Char(' ');
    else {
      if (t > 1) words += QLatin1String(EnTens[t]) + QLatin1Char(' ');
      if (u > 0) words += QLatin1String(EnDigits[u]) + QLatin1Char(' ');
    }
    // The units group has an empty word; the blanks left at the end are removed by Capitalised.
    // For 1234, group 2 writes "one thousand" and group 3 "two hundred thirty four".
    words += QLatin1String(EnGroups[group]) + QLatin1Char(' ');
  });
  return Capitalised(words);
}

QString NumberToWordsRu(const QString& integerText) {
  const QString digits = TwelveDigits(integerText);
  if (digits.toLongLong() == 0) return U("Ноль");
  QString words;
  ForEachGroup(digits, [&](int group, int h, int t, int u) {
    words += U(RuHundreds[h]) + QLatin1Char(' ');
    // The units word is held back until the group is known, because thousands change its gender
    // and the group's word is joined to it. It stays empty for teens.
    QString units;
    if (t == 1) words += U(RuTeens[u]) + QLatin1Char(' ');
    else {
      words += U(RuTens[t]) + QLatin1Char(' ');
      units = U(RuDigits[u]);
    }
    const int form = RussianForm(t, u);
    if (group == 2) {
      // Thousands are feminine: одна тысяча, две тысячи.
      if (form == 1) units = U("одна");
      // The test on t keeps 12000 from becoming "двенадцать две тысяч". Form 1 needs no such test,
      // as RussianForm never gives it for teens.
      if (t != 1 && u == 2) units = U("две");
      units += U(form == 1 ? " тысяча" : form == 2 ? " тысячи" : " тысяч");
    } else if (group < 2) {
      // The ending follows the form: 1000000 gives "один миллион", 2000000 "два миллиона" and
      // 5000000 "пять миллионов".
      units += U(group == 0 ? " миллиард" : " миллион") + U(form == 1 ? "" : form == 2 ? "а" : "ов");
    }
    words += units + QLatin1Char(' ');
  });
  return Capitalised(words);
}

QString CurrencyToWords(const QString& currencyName, const QString& language, double value, int qDec, bool fraction,
                        bool withFractionPart) {
  // Any language other than "ru" is written in English.
  const bool russian = language.toLower() == QLatin1String("ru");
  const int decimals = qBound(0, qDec, 18);
  // Rounded once; everything below reads this one text.
  const QString rounded = FloatToStrF(value, ffFixed, 15, decimals, TFormatSettings::Invariant());
  // The minus sign stands where a digit is expected.
  if (rounded.startsWith(QLatin1Char('-'))) ConversionError(QStringLiteral("-"), 1);
  // Such texts have no plain row of digits to split and spell, so they are refused before the
  // search for the point.
  if (rounded.contains(QLatin1Char('E'), Qt::CaseInsensitive) ||
      rounded.contains(QLatin1String("INF"), Qt::CaseInsensitive) ||
      rounded.contains(QLatin1String("NAN"), Qt::CaseInsensitive))
    throw ERangeError(QStringLiteral("Range check error"));
  // With 0 decimals there is no point, and the whole text is the integer part.
  const int point = rounded.indexOf(QLatin1Char('.'));
  const QString integer = point < 0 ? rounded : rounded.left(point);
  const QString decimalsText = point < 0 ? QString() : rounded.mid(point + 1);

  const QString words = russian ? NumberToWordsRu(integer) : NumberToWordsEn(integer);
  const TCurrencyWords currency = CurrencyWordsFor(currencyName.toLower(), russian);
  QString result = words + currency.Major[FormOf(integer, russian) - 1];
  // The amount was still rounded to the requested decimals, even where the fraction is not
  // written.
  if (!withFractionPart || decimals < 2 || decimals > 6) return result;
  // The denominator has as many zeros as there are decimals: 2 gives "/100", 3 gives "/1000".
  const QString denominator = fraction ? QStringLiteral("/1") + QString(decimals, QLatin1Char('0')) : QString();
  // The fraction stays in digits, with its leading zeros: 1234.05 in usd with 2 decimals ends in
  // "dollars and 05 cents".
  result += (russian ? U(" и ") : QStringLiteral(" and ")) + decimalsText + denominator +
            currency.Minor[FormOf(decimalsText, russian) - 1];
  return result;
}

QString ToWords(double value, const QString& currencyName, int qDec, bool fraction) {
  return CurrencyToWords(currencyName, QStringLiteral("en"), value, qDec, fraction);
}

QString ToWordsRu(double value, const QString& currencyName, int qDec, bool fraction) {
  return CurrencyToWords(currencyName, QStringLiteral("ru"), value, qDec, fraction);
}
