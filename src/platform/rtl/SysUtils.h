// The library's conversions between numbers, dates and text, each with the process-wide format
// settings or with settings given by the caller (SQL text always passes the invariant settings).
// Error messages are the library's own, e.g. "'abc' is not a valid integer value".
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

// Integers.
QString IntToStr(int value);
QString IntToStr(qint64 value);
QString IntToHex(qint64 value, int digits);
// Decimal, or hexadecimal with "$", "0x" or "x"; leading blanks are allowed, trailing ones are not.
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
bool TryStrToInt(const QString& text, int& value);
qint64 StrToInt64(const QString& text);
qint64 StrToInt64Def(const QString& text, qint64 defaultValue);
bool TryStrToInt64(const QString& text, qint64& value);

// Booleans: "True"/"False" (or "-1"/"0" when useBoolStrs is false), and back from either or a number.
QString BoolToStr(bool value, bool useBoolStrs = false);
bool StrToBool(const QString& text);
bool StrToBoolDef(const QString& text, bool defaultValue);
bool TryStrToBool(const QString& text, bool& value);

// Floats.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// General format with 15 significant digits: 0.1 + 0.2 gives "0.3", 1E20 gives "1E20".
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings);
// Patterns of "0", "#", ".", ",", "E+", "E-", "e+", "e-", quoted text and up to three ";"
// sections (positive; negative; zero).
// Format's %f, %n and %m: `digits` decimals rounded from the binary value (2.675 gives "2.67").
QString FloatToStrFixed(double value, TFloatFormat format, int digits, const TFormatSettings& settings);
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const TFormatSettings& settings);
// The settings' decimal separator is required; the thousands separator is not accepted.
double StrToFloat(const QString& text);
double StrToFloat(const QString& text, const TFormatSettings& settings);
double StrToFloatDef(const QString& text, double defaultValue);
double StrToFloatDef(const QString& text, double defaultValue, const TFormatSettings& settings);
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings);

// Currency.
QString CurrToStr(Currency value);
QString CurrToStr(Currency value, const TFormatSettings& settings);
QString CurrToStrF(Currency value, TFloatFormat format, int digits);
QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& settings);
QString FormatCurr(const QString& format, Currency value);
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& settings);
Currency StrToCurr(const QString& text);
Currency StrToCurr(const QString& text, const TFormatSettings& settings);
Currency StrToCurrDef(const QString& text, Currency defaultValue);
bool TryStrToCurr(const QString& text, Currency& value);
bool TryStrToCurr(const QString& text, Currency& value, const TFormatSettings& settings);

// Dates and times. The tokens: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm / : and "quoted" or 'quoted' text; "m" right after "h" is minutes.
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings);
QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const TFormatSettings& settings);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const TFormatSettings& settings);
// The short date, then the long time unless the time is midnight.
QString DateTimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings);
// Reading follows the order of day, month and year in ShortDateFormat, with DateSeparator (and
// TimeSeparator); a two-digit year uses TwoDigitYearCenturyWindow.
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const TFormatSettings& settings);
TDateTime StrToDateDef(const QString& text, TDateTime defaultValue);
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToTime(const QString& text);
TDateTime StrToTime(const QString& text, const TFormatSettings& settings);
TDateTime StrToTimeDef(const QString& text, TDateTime defaultValue);
bool TryStrToTime(const QString& text, TDateTime& value);
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings);
TDateTime StrToDateTimeDef(const QString& text, TDateTime defaultValue);
bool TryStrToDateTime(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings);

// Format with the directives %d %u %e %f %g %n %m %p %s %x, index ("%1:s"), width and precision
// ("%-8.2f", "%*d"); EConvertError "Format 'x' invalid or incompatible with argument" otherwise.
QString Format(const QString& format, const QList<TVariant>& args);
QString Format(const QString& format, const QList<TVariant>& args, const TFormatSettings& settings);

// Text helpers the conversions and lists share.
QString Trim(const QString& text);  // removes characters <= ' ' at both ends
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
QString UpperCase(const QString& text);  // ASCII letters only
QString LowerCase(const QString& text);
QString AnsiUpperCase(const QString& text);  // every letter, one character for one ("ß" stays)
QString AnsiLowerCase(const QString& text);
int CompareStr(const QString& a, const QString& b);
int CompareText(const QString& a, const QString& b);  // ASCII letters without case
bool SameText(const QString& a, const QString& b);
int AnsiCompareStr(const QString& a, const QString& b);   // the locale's order
int AnsiCompareText(const QString& a, const QString& b);  // the locale's order without case
bool AnsiSameText(const QString& a, const QString& b);
QString QuotedStr(const QString& text);  // 'it''s'
QString AnsiQuotedStr(const QString& text, QChar quote);
QString AnsiDequotedStr(const QString& text, QChar quote);
// The pieces between any of the delimiter characters, empty ones kept; an empty text has none.
QStringList SplitString(const QString& text, const QString& delimiters);
