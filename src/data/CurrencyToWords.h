// Money amounts in words, in English or Russian, for invoices and similar documents: reports call
// them as ToWords and ToWordsRu, and so do scripts.
#pragma once

#include <QString>

// The amount is rounded once to qDec decimals; the words, the unit and the fraction all come from
// that rounded amount. qDec 2 to 6 adds the fraction ("and 05 cents", or "and 05/100 cents" with
// fraction). Raises EConvertError for a negative amount and ERangeError for one whose integer part
// has more than twelve digits.
QString ToWords(double value, const QString& currencyName = QStringLiteral("usd"), int qDec = 2, bool fraction = false);
QString ToWordsRu(double value, const QString& currencyName = QStringLiteral("rub"), int qDec = 2,
                  bool fraction = false);
// language "en" or "ru" (any letter case); withFractionPart off writes the words and unit only.
QString CurrencyToWords(const QString& currencyName, const QString& language, double value, int qDec, bool fraction,
                        bool withFractionPart = true);

// The words of a whole number of at most twelve digits given as text ("1234", blanks allowed on
// the left), with a capital first letter: "One thousand two hundred thirty four", "Ноль".
QString NumberToWordsEn(const QString& integerText);
QString NumberToWordsRu(const QString& integerText);
