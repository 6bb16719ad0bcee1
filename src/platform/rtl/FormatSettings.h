// The format settings every conversion reads: separators, date and time patterns, names of months
// and days, currency layout. One process-wide object is filled from the user's locale at start-up
// and may be changed at run time (a currency edit sets the decimal separator for the whole
// program); Create() gives a fresh copy from the locale, Invariant() the locale-free one for SQL.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <array>

struct TFormatSettings {
  quint8 CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  quint8 NegCurrFormat = 0;   // the library's 16 negative layouts, 0 "($1)" ... 15 "(1 $)"
  QChar ThousandSeparator = QLatin1Char(',');
  QChar DecimalSeparator = QLatin1Char('.');
  quint8 CurrencyDecimals = 2;
  QChar DateSeparator = QLatin1Char('/');
  QChar TimeSeparator = QLatin1Char(':');
  QChar ListSeparator = QLatin1Char(',');
  QString CurrencyString = QStringLiteral("$");
  QString ShortDateFormat = QStringLiteral("MM/dd/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, dd MMMMM yyyy");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  QString ShortTimeFormat = QStringLiteral("hh:nn");
  QString LongTimeFormat = QStringLiteral("hh:nn:ss");
  std::array<QString, 12> ShortMonthNames;
  std::array<QString, 12> LongMonthNames;
  std::array<QString, 7> ShortDayNames;  // Sunday first
  std::array<QString, 7> LongDayNames;
  quint16 TwoDigitYearCenturyWindow = 50;

  // A fresh copy from the user's locale (QLocale::system()), or from a given one.
  static TFormatSettings Create();
  static TFormatSettings Create(const QLocale& locale);
  // English names, "." decimal, "," thousands, "/" and ":" separators: the library's invariant set.
  static TFormatSettings Invariant();
};

// The process-wide settings (the library's global FormatSettings). Filled from the locale when the
// program starts; only the GUI thread changes it.
extern TFormatSettings FormatSettings;

// Refills the process-wide settings from the user's locale.
void ReloadFormatSettings();
