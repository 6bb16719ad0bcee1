// Date arithmetic on the library's time stamp: whole days since 0001-01-01 plus milliseconds of the
// day, so negative TDateTime values (before 1899-12-30) decode as the library decodes them.
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace {

// Row 1 is for leap years. Entry m - 1 holds the days before month m, and the thirteenth entry
// lets the difference of two neighbours give December's length too. In a leap year March reads
// entry 2, 60, so 1 March is day 61.
constexpr int CumulativeDays[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                       {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// ToTimeStamp fills Time with 0..86399999, counted forward from midnight even for days before
// 1899-12-30. The pair therefore has no sign trouble, unlike the double.
struct TTimeStamp {
  qint64 Date;  // days since 0001-01-01, that day being 1
  qint64 Time;  // milliseconds since midnight
};

// The range test is written negated so that NaN, which fails every comparison, is thrown out as
// well. Example: -1.25 gives whole -1 and 21600000 ms, so Date is 693593 and Time is 06:00. Values
// between -1 and 0 land on the same day as their positive twins.
TTimeStamp ToTimeStamp(TDateTime value) {
  // Far beyond the calendar (and beyond what the millisecond arithmetic can hold) is no moment.
  if (!(std::fabs(value) < 1e9)) throw EConvertError(QStringLiteral("Invalid date/time value"));
  double whole = std::trunc(value);
  // The absolute value is needed because the fraction counts forward from midnight on negative
  // days too. Rounding to the nearest millisecond hides the binary error of fractions that have no
  // exact double.
  qint64 ms = qint64(std::llround(std::fabs(value - whole) * double(MSecsPerDay)));
  qint64 date = qint64(whole) + DateDelta;
  // 1.9999999999 rounds to 86400000 ms and becomes day 2 at 00:00. Without the carry, Time would
  // leave its range and DecodeTime would report hour 24.
  if (ms >= MSecsPerDay) {  // a fraction that rounds up to the next midnight
    ms -= MSecsPerDay;
    date += 1;
  }
  return {date, ms};
}

// Inverse of ToTimeStamp: on negative days the fraction is subtracted, so Date 693593 with
// 21600000 ms gives -1 - 0.25 = -1.25.
TDateTime FromTimeStamp(const TTimeStamp& stamp) {
  double days = double(stamp.Date - DateDelta);
  double frac = double(stamp.Time) / double(MSecsPerDay);
  return days < 0 ? days - frac : days + frac;
}

// Days since 0001-01-01 (1-based) to year, month, day: the proleptic Gregorian calendar.
void CivilFromDays(qint64 stampDate, int& year, int& month, int& day) {
  // Shift to days since 0000-03-01 so that leap days fall at the end of each cycle.
  qint64 z = stampDate - 1 + 306;  // 0001-01-01 is 306 days after 0000-03-01
  // An era is 400 years, or 146097 days. Integer division truncates toward zero, so negative z is
  // shifted first to round down: z = -1 gives era -1, which keeps doe within 0..146096.
  qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  qint64 doe = z - era * 146097;
  // Takes the leap days out before dividing by 365; the last term keeps the final day of the era
  // in year 399 instead of 400. For 1899-12-30, z is 693899, era 4, doe 109511 and yoe 299, so y
  // is 1899.
  qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  qint64 y = yoe + era * 400;
  qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and 153 is the length of the five months March to July.
  // Continuing the example, doy 304 gives mp 9, hence day 30 and month 12.
  qint64 mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  year = int(month <= 2 ? y + 1 : y);
}

// Needs a checked month, since it indexes the table, and a year of at least 1, so that the
// divisions round down. 1899-12-30 gives 693230 + 334 + 30 = 693594, which equals DateDelta and so
// encodes as 0.
qint64 DaysFromCivil(int year, int month, int day) {
  qint64 i = year - 1;
  return i * 365 + i / 4 - i / 100 + i / 400 + CumulativeDays[IsLeapYear(year)][month - 1] + day;
}

// Joins the day of one value to the time of another. The fraction must point away from zero: day
// -1 with time 0.25 gives -1.25, where plain addition would give -0.75, a different day.
TDateTime WithTimeOf(TDateTime date, TDateTime time) {
  double whole = std::trunc(date);
  double frac = std::fabs(time - std::trunc(time));
  return whole >= 0 ? whole + frac : whole - frac;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The 0 for a bad month keeps the table index in range and makes every day number too large for
// it.
int DaysInAMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return CumulativeDays[IsLeapYear(year)][month] - CumulativeDays[IsLeapYear(year)][month - 1];
}

// The result is written only on success; QDateToDateTime relies on that to keep its default of 0.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  result = double(DaysFromCivil(year, month, day) - DateDelta);
  return true;
}

// The result lies in [0, 1), so it can be joined to a day without spilling into the next. 06:00 is
// 21600000 / 86400000 = 0.25.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000) return false;
  result = double(((qint64(hour) * 60 + min) * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
  return true;
}

// Both parts go into locals first, so a bad time does not leave a half-made result.
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& result) {
  TDateTime d, t;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  result = d < 0 ? d - t : d + t;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return WithTimeOf(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  CivilFromDays(ToTimeStamp(value).Date, year, month, day);
}

// The outputs are filled even when the result is false. Day 1 of the calendar is a Monday, so the
// remainder plus 1 puts Sunday at 1; the extra + 7 keeps days before year 1 in range. For 693594
// the remainder is 6, giving 7, Saturday.
bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dayOfWeek) {
  qint64 date = ToTimeStamp(value).Date;
  CivilFromDays(date, year, month, day);
  dayOfWeek = int(((date % 7) + 7) % 7) + 1;
  return year >= 1 && year <= 9999;
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  qint64 ms = ToTimeStamp(value).Time;
  hour = int(ms / 3600000);
  min = int(ms / 60000 % 60);
  sec = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

// Both calls round through ToTimeStamp, so a value just short of midnight moves to the next day
// and to 00:00 together.
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

// An invalid value or a year outside 1..9999 gives 0, which callers cannot tell from 1899-12-30
// 00:00.
TDateTime QDateTimeToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  QDate d = value.date();
  QTime t = value.time();
  TDateTime date;
  if (!TryEncodeDate(d.year(), d.month(), d.day(), date)) return 0;
  return WithTimeOf(date, double(t.msecsSinceStartOfDay()) / double(MSecsPerDay));
}

QDateTime DateTimeToQDateTime(TDateTime value) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(value, y, m, d, h, n, s, z);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

QDate DateTimeToQDate(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return QDate(y, m, d);
}

TDateTime QDateToDateTime(const QDate& value) {
  TDateTime r = 0;
  if (value.isValid()) TryEncodeDate(value.year(), value.month(), value.day(), r);
  return r;
}

// Date and time come from a single clock reading; adding Date() and Time() could straddle
// midnight.
TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return QDateToDateTime(QDate::currentDate()); }
TDateTime Time() { return double(QTime::currentTime().msecsSinceStartOfDay()) / double(MSecsPerDay); }
// Truncation finds the day for negative values as well, because their fraction points away from
// zero. DateOf and TimeOf work on the raw double, without ToTimeStamp's rounding or range check.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }
TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

int DaysInMonth(TDateTime value) { return DaysInAMonth(YearOf(value), MonthOf(value)); }
int DaysInYear(TDateTime value) { return IsLeapYear(YearOf(value)) ? 366 : 365; }
int DayOfWeek(TDateTime value) { return int((ToTimeStamp(value).Date % 7 + 7) % 7) + 1; }
// Subtracting 1 moves Monday to remainder 0: 693593 leaves 5, giving 6, Saturday.
int DayOfTheWeek(TDateTime value) { return int(((ToTimeStamp(value).Date - 1) % 7 + 7) % 7) + 1; }

int DayOfTheYear(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return CumulativeDays[IsLeapYear(y)][m - 1] + d;
}

int YearOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return y;
}
int MonthOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return m;
}
int DayOf(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return d;
}
int HourOf(TDateTime value) { return int(ToTimeStamp(value).Time / 3600000); }
int MinuteOf(TDateTime value) { return int(ToTimeStamp(value).Time / 60000 % 60); }
int SecondOf(TDateTime value) { return int(ToTimeStamp(value).Time / 1000 % 60); }
int MilliSecondOf(TDateTime value) { return int(ToTimeStamp(value).Time % 1000); }

// The first days of January can belong to week 52 or 53 of the year before.
int WeekOf(TDateTime value) { return DateTimeToQDate(value).weekNumber(); }

TDateTime StartOfTheMonth(TDateTime value) { return EncodeDate(YearOf(value), MonthOf(value), 1); }
// The end is the last whole millisecond, 23:59:59.999. As in the other functions here that
// re-encode, a year outside 1..9999 throws EConvertError.
TDateTime EndOfTheMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}
TDateTime StartOfTheYear(TDateTime value) { return EncodeDate(YearOf(value), 1, 1); }
TDateTime EndOfTheYear(TDateTime value) { return EncodeDateTime(YearOf(value), 12, 31, 23, 59, 59, 999); }
TDateTime StartOfTheDay(TDateTime value) { return std::trunc(value); }
// Re-encoding puts the time on the correct side of a negative day: -1.25 becomes about
// -1.99999999.
TDateTime EndOfTheDay(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return EncodeDateTime(y, m, d, 23, 59, 59, 999);
}

// Months are counted from zero as year * 12 + month - 1, so carries over year ends fall out of the
// division. 31 January 2023 plus 1 gives 24277, which is year 2023, month 2, and the day is cut to
// 28.
TDateTime IncMonth(TDateTime value, int numberOfMonths) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  qint64 total = qint64(y) * 12 + (m - 1) + numberOfMonths;
  // 12 is January of year 1 and 120000 would be January of year 10000. Checking before dividing
  // also keeps the remainder from going negative.
  if (total < 12 || total >= 10000 * 12) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  y = int(total / 12);
  m = int(total % 12) + 1;
  d = qMin(d, DaysInAMonth(y, m));
  return WithTimeOf(EncodeDate(y, m, d), value);
}

// 29 February moves to 28 February when the target year is not a leap year.
TDateTime IncYear(TDateTime value, int numberOfYears) { return IncMonth(value, numberOfYears * 12); }
TDateTime IncWeek(TDateTime value, int numberOfWeeks) { return IncDay(value, numberOfWeeks * 7); }
// Adding days to the double fails across 1899-12-30: -1.25 + 2 is 0.75, or 18:00. Going through
// milliseconds gives 1.25 and keeps 06:00.
TDateTime IncDay(TDateTime value, int numberOfDays) {
  return IncMilliSecond(value, qint64(numberOfDays) * MSecsPerDay);
}
namespace {
// Turns an overflowing product into EConvertError before it can reach the addition in
// IncMilliSecond.
qint64 Milliseconds(qint64 count, qint64 unit) {
  qint64 r;
  if (__builtin_mul_overflow(count, unit, &r)) throw EConvertError(QStringLiteral("Invalid date/time value"));
  return r;
}
}  // namespace

TDateTime IncHour(TDateTime value, qint64 n) { return IncMilliSecond(value, Milliseconds(n, 3600000)); }
TDateTime IncMinute(TDateTime value, qint64 n) { return IncMilliSecond(value, Milliseconds(n, 60000)); }
TDateTime IncSecond(TDateTime value, qint64 n) { return IncMilliSecond(value, Milliseconds(n, 1000)); }
// The size test runs only when the sum did not overflow, so r is meaningful there. It limits the
// result to 1e9 days either side of the count's origin.
TDateTime IncMilliSecond(TDateTime value, qint64 n) {
  qint64 r;
  if (__builtin_add_overflow(DateTimeToMilliseconds(value), n, &r) || qAbs(r) > qint64(1e9) * MSecsPerDay)
    throw EConvertError(QStringLiteral("Invalid date/time value"));
  return MillisecondsToDateTime(r);
}

// This count rises steadily with time, which the double does not: -1.75 is later than -1.25.
// Differences and comparisons therefore use it. Since 0001-01-01 has Date 1, its midnight gives
// 86400000, not 0.
qint64 DateTimeToMilliseconds(TDateTime value) {
  TTimeStamp s = ToTimeStamp(value);
  return s.Date * MSecsPerDay + s.Time;
}

// The remainder takes the sign of the dividend, so a negative one borrows a day: -1 ms becomes
// date -1, time 86399999.
TDateTime MillisecondsToDateTime(qint64 milliseconds) {
  qint64 date = milliseconds / MSecsPerDay;
  qint64 time = milliseconds % MSecsPerDay;
  if (time < 0) {
    time += MSecsPerDay;
    date -= 1;
  }
  return FromTimeStamp({date, time});
}

// Subtracting the doubles would be wrong across 1899-12-30: -1.25 and 1.25 differ by 2.5 but lie 2
// days apart. The other spans divide this one.
double MilliSecondSpan(TDateTime now, TDateTime then) {
  return double(qAbs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(then)));
}
double SecondSpan(TDateTime now, TDateTime then) { return MilliSecondSpan(now, then) / 1000.0; }
double MinuteSpan(TDateTime now, TDateTime then) { return MilliSecondSpan(now, then) / 60000.0; }
double HourSpan(TDateTime now, TDateTime then) { return MilliSecondSpan(now, then) / 3600000.0; }
double DaySpan(TDateTime now, TDateTime then) { return MilliSecondSpan(now, then) / double(MSecsPerDay); }
double WeekSpan(TDateTime now, TDateTime then) { return DaySpan(now, then) / 7.0; }
double MonthSpan(TDateTime now, TDateTime then) { return DaySpan(now, then) / ApproxDaysPerMonth; }
double YearSpan(TDateTime now, TDateTime then) { return DaySpan(now, then) / ApproxDaysPerYear; }

// Follows the average length, not the calendar: 1 January 2023 to 1 January 2024 is 365 days,
// 0.9993 of a year, so the result is 0.
int YearsBetween(TDateTime now, TDateTime then) { return int(std::trunc(YearSpan(now, then))); }
int MonthsBetween(TDateTime now, TDateTime then) { return int(std::trunc(MonthSpan(now, then))); }
// Integer division drops the unfinished week: 13 days give 1. The functions below count their
// units likewise.
int WeeksBetween(TDateTime now, TDateTime then) {
  return int(qAbs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(then)) / (MSecsPerDay * 7));
}
int DaysBetween(TDateTime now, TDateTime then) {
  return int(qAbs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(then)) / MSecsPerDay);
}
qint64 HoursBetween(TDateTime now, TDateTime then) {
  return qAbs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(then)) / 3600000;
}
qint64 MinutesBetween(TDateTime now, TDateTime then) {
  return qAbs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(then)) / 60000;
}
qint64 SecondsBetween(TDateTime now, TDateTime then) {
  return qAbs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(then)) / 1000;
}
qint64 MilliSecondsBetween(TDateTime now, TDateTime then) {
  return qAbs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(then));
}

// Compares rounded milliseconds, so tiny differences in the doubles can count as equal.
int CompareDateTime(TDateTime a, TDateTime b) {
  qint64 x = DateTimeToMilliseconds(a), y = DateTimeToMilliseconds(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
int CompareDate(TDateTime a, TDateTime b) {
  qint64 x = ToTimeStamp(a).Date, y = ToTimeStamp(b).Date;
  return x < y ? -1 : x > y ? 1 : 0;
}
int CompareTime(TDateTime a, TDateTime b) {
  qint64 x = ToTimeStamp(a).Time, y = ToTimeStamp(b).Time;
  return x < y ? -1 : x > y ? 1 : 0;
}
bool SameDateTime(TDateTime a, TDateTime b) { return CompareDateTime(a, b) == 0; }
bool SameDate(TDateTime a, TDateTime b) { return CompareDate(a, b) == 0; }
bool SameTime(TDateTime a, TDateTime b) { return CompareTime(a, b) == 0; }

qint64 DateTimeToUnix(TDateTime value) {
  return (DateTimeToMilliseconds(value) - DateTimeToMilliseconds(UnixDateDelta)) / 1000;
}
TDateTime UnixToDateTime(qint64 seconds) { return IncSecond(UnixDateDelta, seconds); }
