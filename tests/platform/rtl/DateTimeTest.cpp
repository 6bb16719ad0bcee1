// TDateTime arithmetic, FormatDateTime with every token, and reading dates and times back under
// given settings, against the class library's documented results.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Checks date arithmetic, formatting and parsing on day numbers whose whole part counts days from
// 1899-12-30 and whose fraction is the time of day. Format settings are passed explicitly to the
// formatting and parsing calls, so results don't follow the machine's locale. One helper builds
// fixed settings, and another uses them to turn a value into readable text down to the
// millisecond. Parsing tests format the parsed value again with that helper, so they also rely on
// the formatter being right.
TFormatSettings Russian() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DateSeparator = QLatin1Char('.');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  fs.LongDateFormat = QStringLiteral("d mmmm yyyy");
  fs.ShortTimeFormat = QStringLiteral("h:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  return fs;
}

// The dashes are plain text, but each colon prints the settings' time separator, so the expected
// strings rely on the colon set in Russian().
QString Iso(TDateTime d) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), d, Russian()); }

TEST(DateTime, EncodeDecodeAroundTheEpoch) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  // Before the epoch the fraction still counts forward from midnight.
  EXPECT_EQ(Iso(-1.25), QStringLiteral("1899-12-29 06:00:00.000"));
  // The whole part -1 is 1899-12-29 and the fraction 0.25 adds six hours, so the number is -1 -
  // 0.25 and not -0.75.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  int y, m, d, h, n, s, z;
  DecodeDateTime(EncodeDateTime(2000, 2, 29, 23, 59, 59, 999), y, m, d, h, n, s, z);
  EXPECT_EQ(QList<int>({y, m, d, h, n, s, z}), QList<int>({2000, 2, 29, 23, 59, 59, 999}));
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  // Values no calendar holds are refused rather than decoded into garbage.
  EXPECT_THROW(FormatDateTime(QStringLiteral("yyyy"), 1e300), EConvertError);
  // The count is far beyond the range of years, so it must be refused and not wrap round to a
  // plausible date.
  EXPECT_THROW(IncHour(0, qint64(1) << 60), EConvertError);
  // One month after December 9999 would need a five-digit year.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  try {
    EncodeDate(2024, 13, 1);
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to date encode"));
  }
}

TEST(DateTime, CalendarFunctions) {
  EXPECT_EQ(DayOfWeek(0), 7);  // 1899-12-30 was a Saturday
  // The same Sunday is 1 here and 7 in the next check: DayOfWeek counts from Sunday, DayOfTheWeek
  // from Monday.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 3)), 7);
  // February has no 31st, so the day is cut to the month's last, the 29th in a leap year.
  EXPECT_EQ(Iso(IncMonth(EncodeDate(2024, 1, 31), 1)), QStringLiteral("2024-02-29 00:00:00.000"));
  // Thirteen months back from March 2024 is February 2023, which crosses a year and cuts the day
  // to 28.
  EXPECT_EQ(Iso(IncMonth(EncodeDate(2024, 3, 31), -13)), QStringLiteral("2023-02-28 00:00:00.000"));
  EXPECT_EQ(Iso(IncMonth(EncodeDateTime(2024, 12, 15, 10, 30, 0, 0), 1)), QStringLiteral("2025-01-15 10:30:00.000"));
  // The start is 0.25 and the result must be -1.25. Plain subtraction would give -0.75, which
  // reads as 18:00 on 1899-12-30.
  EXPECT_EQ(Iso(IncDay(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0), -1)), QStringLiteral("1899-12-29 06:00:00.000"));
  EXPECT_EQ(Iso(IncHour(EncodeDate(2024, 3, 5), -1)), QStringLiteral("2024-03-04 23:00:00.000"));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DayOfTheYear(EncodeDate(2024, 12, 31)), 366);
  // 3 January 2021 is a Sunday, so it still belongs to the last ISO week of 2020.
  EXPECT_EQ(WeekOf(EncodeDate(2021, 1, 3)), 53);
  EXPECT_EQ(Iso(EndOfTheMonth(EncodeDate(2023, 2, 10))), QStringLiteral("2023-02-28 23:59:59.999"));
}

TEST(DateTime, BetweenCountsWholeUnits) {
  // The two moments are one millisecond short of a day apart: 86400000 - 1 = 86399999 ms, hence 0
  // whole days and 23 whole hours, in either argument order.
  TDateTime a = EncodeDateTime(2024, 3, 2, 0, 0, 0, 0);
  TDateTime b = EncodeDateTime(2024, 3, 1, 0, 0, 0, 1);
  EXPECT_EQ(DaysBetween(a, b), 0);
  EXPECT_EQ(DaysBetween(b, a), 0);
  EXPECT_EQ(HoursBetween(a, b), 23);
  EXPECT_EQ(MilliSecondsBetween(a, b), 86399999);
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
  // Years and months use the approximate lengths, so 29 days are not yet a month.
  EXPECT_EQ(MonthsBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 0);
  // The span holds 29 February 2024 and is 366 days long, just over an average year of 365.25
  // days.
  EXPECT_EQ(YearsBetween(EncodeDate(2024, 3, 1), EncodeDate(2023, 3, 1)), 1);
  EXPECT_EQ(WeeksBetween(EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 1)), 2);
  // Exact to the millisecond across the epoch, where the fraction's direction flips.
  EXPECT_EQ(MinutesBetween(EncodeDateTime(1899, 12, 29, 23, 0, 0, 0), EncodeDateTime(1899, 12, 30, 1, 0, 0, 0)), 120);
  // 1e-12 of a day is less than a microsecond, so the two values count as the same moment.
  EXPECT_EQ(CompareDateTime(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 1) + 1e-12), 0);
}

TEST(FormatDateTime, EveryToken) {
  TFormatSettings fs = Russian();
  // Day 5, month 3, hour 7, minute 8, second 9 and millisecond 45 all differ, so a token that
  // prints the wrong field shows up in the text.
  TDateTime d = EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);
  struct TCase {
    const char* Format;
    const char* Expected;
  } cases[] = {
      {"d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz",
       "5 05 Tue Tuesday 3 03 Mar March 24 2024 7 07 8 08 9 09 45 045"},
      {"h:m am/pm hh:mm AMPM a/p \"q\"'r'", "7:8 am 07:08 AM a qr"},
      {"c", "05.03.2024 07:08:09"},
      {"ddddd dddddd t tt", "05.03.2024 5 March 2024 7:08 07:08:09"},
      {"yyyy/mm/dd hh:nn", "2024.03.05 07:08"},
      {"hh\"h\"nn", "07h08"},
      {"HH:MM:SS", "07:08:09"},
      {"mmm-yy", "Mar-24"},
      {"x 'd' y", "x d 24"},
  };
  // An m straight after an hour token means minutes: "hh:mm" gives 07:08, while "yyyy/mm/dd" gives
  // month 03. Quoted text and letters that are no token, such as x, are copied as they stand.
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.Format), d, fs), QString::fromLatin1(c.Expected)) << c.Format;
  // A marker anywhere in the format switches the hour to the 12-hour clock, so 0 and 12 both print
  // as 12 and 13 prints as 01. Without one, 13 stays 13.
  struct THourCase {
    int Hour;
    const char* Format;
    const char* Expected;
  } hours[] = {
      {0, "h am/pm", "12 am"},     {12, "h AM/PM", "12 PM"}, {13, "hh ampm", "01 PM"},
      {23, "h:nn a/p", "11:00 p"}, {13, "hh", "13"},
  };
  for (const auto& c : hours)
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.Format), EncodeTime(c.Hour, 0, 0, 0), fs),
              QString::fromLatin1(c.Expected))
        << c.Format;
  // The ":" and "/" are the settings' separators.
  fs.TimeSeparator = QLatin1Char('.');
  fs.DateSeparator = QLatin1Char('-');
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm hh:nn"), d, fs), QStringLiteral("05-03 07.08"));
  // Month and day names come from the settings.
  fs.LongMonthNames[2] = QString::fromUtf8("\u041C\u0430\u0440\u0442");
  EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm"), d, fs), QString::fromUtf8("\u041C\u0430\u0440\u0442"));
}

TEST(DateTimeToStr, MidnightLeavesTheTimeOut) {
  TFormatSettings fs = Russian();
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), fs), QStringLiteral("05.03.2024"));
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 0, 0, 1, 0), fs), QStringLiteral("05.03.2024 00:00:01"));
  // The time is not zero here, but 86 ms would print as 00:00:00, and it is left out as at
  // midnight.
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 0, 0, 0, 86), fs), QStringLiteral("05.03.2024"));
  EXPECT_EQ(DateToStr(EncodeDateTime(2024, 3, 5, 14, 0, 0, 0), fs), QStringLiteral("05.03.2024"));
  EXPECT_EQ(TimeToStr(EncodeTime(14, 5, 0, 0), fs), QStringLiteral("14:05:00"));
}

TEST(StrToDateTime, WithAndWithoutTime) {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  fs.DateSeparator = QLatin1Char('/');
  struct TCase {
    const char* Text;
    const char* Expected;
  } good[] = {
      {"05/03/2024 14:30:15", "2024-03-05 14:30:15.000"},
      {"05/03/2024", "2024-03-05 00:00:00.000"},
      {" 5/3/2024  2:05 PM ", "2024-03-05 14:05:00.000"},
      {"5/3/24", "2024-03-05 00:00:00.000"},
      {"5/3/75", "2075-03-05 00:00:00.000"},
      {"05/03/2024 14:05:07.250", "2024-03-05 14:05:07.250"},
      {"14:30", "1899-12-30 14:30:00.000"},
  };
  // A time without a date falls on day zero, 1899-12-30. The two-digit years 24 and 75 both land
  // in the 2000s under these settings.
  for (const auto& c : good) {
    TDateTime v;
    // ASSERT ends the test on a failed parse, so v is formatted only after a successful one.
    ASSERT_TRUE(TryStrToDateTime(QString::fromLatin1(c.Text), v, fs)) << c.Text;
    EXPECT_EQ(Iso(v), QString::fromLatin1(c.Expected)) << c.Text;
  }
  // These cover empty text, a day February lacks, the wrong separator, hour 25, trailing text, an
  // hour the 12-hour clock lacks, and plain words.
  const char* bad[] = {"", "31/02/2024", "05.03.2024", "05/03/2024 25:00", "05/03/2024 x", "13 PM", "abc"};
  for (const char* text : bad) {
    TDateTime v;
    EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(text), v, fs)) << text;
  }
  try {
    StrToDateTime(QStringLiteral("abc"), fs);
    // Reached only when nothing was thrown, so a missing exception fails the test.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid date and time"));
  }
  // The order of day, month and year follows ShortDateFormat.
  fs.ShortDateFormat = QStringLiteral("m/d/yyyy");
  EXPECT_EQ(Iso(StrToDate(QStringLiteral("3/5/2024"), fs)), QStringLiteral("2024-03-05 00:00:00.000"));
  fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  // The separator has to change together with the format, because the text below is split at
  // dashes.
  fs.DateSeparator = QLatin1Char('-');
  EXPECT_EQ(Iso(StrToDateTime(QStringLiteral("2024-03-05 07:08"), fs)), QStringLiteral("2024-03-05 07:08:00.000"));
  // A bare number is not accepted as a time, but the same number with an am marker is.
  EXPECT_THROW(StrToTime(QStringLiteral("7"), fs), EConvertError);
  EXPECT_EQ(Iso(StrToTime(QStringLiteral("7 am"), fs)), QStringLiteral("1899-12-30 07:00:00.000"));
}

TEST(FormatSettings, FromLocales) {
  TFormatSettings ru = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(ru.DecimalSeparator, QLatin1Char(','));
  EXPECT_EQ(ru.DateSeparator, QLatin1Char('.'));
  // The month letters stay in capitals here, and the "ddddd" check below shows that the formatter
  // reads them as a month all the same.
  EXPECT_EQ(ru.ShortDateFormat, QStringLiteral("dd.MM.yyyy"));
  EXPECT_EQ(ru.LongTimeFormat, QStringLiteral("hh:nn:ss"));
  // The Russian thousands separator is a no-break space, not the ordinary one.
  EXPECT_EQ(ru.ThousandSeparator, QChar(0x00A0));
  EXPECT_EQ(ru.LongMonthNames[0], QString::fromUtf8("\u042F\u043D\u0432\u0430\u0440\u044C"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), EncodeDate(2024, 3, 5), ru), QStringLiteral("05.03.2024"));
  TFormatSettings us = TFormatSettings::Create(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(us.ShortDateFormat, QStringLiteral("M/d/yyyy"));
  EXPECT_EQ(us.ShortTimeFormat, QStringLiteral("h:nn AMPM"));
  EXPECT_EQ(us.CurrencyString, QStringLiteral("$"));
  EXPECT_EQ(us.CurrencyFormat, 0);
  TFormatSettings de = TFormatSettings::Create(QLocale(QLocale::German, QLocale::Germany));
  // The comma and point in the pattern are placeholders, and the output takes the German
  // separators: 1234.5 becomes 1.234,50.
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, de), QStringLiteral("1.234,50"));
  EXPECT_EQ(de.CurrencyFormat, 3);
  TFormatSettings inv = TFormatSettings::Invariant();
  EXPECT_EQ(inv.DecimalSeparator, QLatin1Char('.'));
  // Month names are indexed from zero, so 11 is December.
  EXPECT_EQ(inv.ShortMonthNames[11], QStringLiteral("Dec"));
}

}  // namespace
