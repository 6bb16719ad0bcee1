// TDateTime and the library's date and time routines. A TDateTime counts days since 1899-12-30 in
// its integer part and the time of day in its fraction; before that date the integer part is
// negative while the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).
#pragma once

#include <QDateTime>
#include <QtGlobal>

using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr qint64 MSecsPerDay = qint64(SecsPerDay) * 1000;
constexpr int DateDelta = 693594;           // days from 0001-01-01 to 1899-12-30
constexpr TDateTime UnixDateDelta = 25569;  // 1970-01-01
constexpr double ApproxDaysPerYear = 365.25;
constexpr double ApproxDaysPerMonth = 30.4375;

// Raising forms give EConvertError ("Invalid argument to date encode" / "...time encode").
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
// DecodeDate with the day of the week (1 = Sunday); false outside the years 1..9999.
bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dayOfWeek);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);

TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime value);
int DaysInYear(TDateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
// ISO: 1 = Monday ... 7 = Sunday.
int DayOfTheWeek(TDateTime value);
int DayOfTheYear(TDateTime value);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int MilliSecondOf(TDateTime value);
int WeekOf(TDateTime value);  // ISO 8601 week number

TDateTime StartOfTheMonth(TDateTime value);
TDateTime EndOfTheMonth(TDateTime value);
TDateTime StartOfTheYear(TDateTime value);
TDateTime EndOfTheYear(TDateTime value);
TDateTime StartOfTheDay(TDateTime value);
TDateTime EndOfTheDay(TDateTime value);

// IncMonth keeps the day where the target month has it and takes the month's last day otherwise.
TDateTime IncMonth(TDateTime value, int numberOfMonths = 1);
TDateTime IncYear(TDateTime value, int numberOfYears = 1);
TDateTime IncWeek(TDateTime value, int numberOfWeeks = 1);
TDateTime IncDay(TDateTime value, int numberOfDays = 1);
TDateTime IncHour(TDateTime value, qint64 numberOfHours = 1);
TDateTime IncMinute(TDateTime value, qint64 numberOfMinutes = 1);
TDateTime IncSecond(TDateTime value, qint64 numberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime value, qint64 numberOfMilliSeconds = 1);

// The ...Between family counts whole units in the distance between two moments, whichever comes
// first; years and months use the library's approximate lengths (365.25 and 30.4375 days).
int YearsBetween(TDateTime now, TDateTime then);
int MonthsBetween(TDateTime now, TDateTime then);
int WeeksBetween(TDateTime now, TDateTime then);
int DaysBetween(TDateTime now, TDateTime then);
qint64 HoursBetween(TDateTime now, TDateTime then);
qint64 MinutesBetween(TDateTime now, TDateTime then);
qint64 SecondsBetween(TDateTime now, TDateTime then);
qint64 MilliSecondsBetween(TDateTime now, TDateTime then);
double YearSpan(TDateTime now, TDateTime then);
double MonthSpan(TDateTime now, TDateTime then);
double WeekSpan(TDateTime now, TDateTime then);
double DaySpan(TDateTime now, TDateTime then);
double HourSpan(TDateTime now, TDateTime then);
double MinuteSpan(TDateTime now, TDateTime then);
double SecondSpan(TDateTime now, TDateTime then);
double MilliSecondSpan(TDateTime now, TDateTime then);

// -1, 0 or 1, to the millisecond.
int CompareDateTime(TDateTime a, TDateTime b);
int CompareDate(TDateTime a, TDateTime b);
int CompareTime(TDateTime a, TDateTime b);
bool SameDateTime(TDateTime a, TDateTime b);
bool SameDate(TDateTime a, TDateTime b);
bool SameTime(TDateTime a, TDateTime b);

// Milliseconds since 0001-01-01 00:00, the library's time-stamp arithmetic.
qint64 DateTimeToMilliseconds(TDateTime value);
TDateTime MillisecondsToDateTime(qint64 milliseconds);

qint64 DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(qint64 seconds);
// Bridges to Qt, in local time (a TDateTime has no time zone).
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& value);
