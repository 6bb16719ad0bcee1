// The Math and DateUtils routines application scripts reach for beyond the basic ones: IfThen,
// InRange and EnsureRange for each number type, the statistics of open arrays, the remaining
// functions of a number, and the date parts, spans, comparisons and Try encodings of rtl.
#include "platform/pascal/NativeArgs.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <bit>
#include <cmath>

namespace kelvat::pascal {

namespace {

using namespace native;

// The elements of an open array of Double (or of Integer, read as doubles).
std::vector<double> Doubles(C& c, int i) {
  // An argument that is no array, or an array value without a box, gives an empty vector rather
  // than an error. What empty means is left to the caller: Sum answers 0, while MaxValue, MinValue
  // and Mean raise through EmptyData.
  std::vector<double> out;
  const TValue& a = c.Args[i];
  if (a.K != vkArray || !a.B) return out;
  TArrayBox* box = a.Arr();
  // A raw box keeps its elements as 64-bit slots in R, and a float element sits there as its bit
  // pattern. It must be reinterpreted, not converted: 1.5 is stored as 0x3FF8000000000000, which a
  // plain double(r) would turn into about 4.6e18. Other element kinds are whole numbers and do
  // convert. A box that isn't raw holds full TValues in V, where each value's own kind decides
  // between D and I.
  if (box->Raw)
    for (int64_t r : box->R) out.push_back(box->ElemKind == vkFloat ? std::bit_cast<double>(r) : double(r));
  else
    for (const TValue& v : box->V) out.push_back(v.K == vkFloat ? v.D : double(v.I));
  return out;
}

// Raises and does not come back, so callers may dereference the result of max_element or
// min_element right after their check. On an empty range those return the end iterator, which must
// not be read.
[[noreturn]] void EmptyData() { throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range")); }

}  // namespace

// Each registration pairs a Pascal heading with the native code behind it. The lambda reads its
// arguments by position, so c.Args[0] is the heading's first parameter. Reordering the parameters
// of a heading means renumbering the indices in its lambda.
void AddNumberRoutines(TLibrary& lib) {
  // One heading per number type, so the answer keeps its type; the compiler picks by argument.
  for (const char* type : {"Integer", "Int64", "Double"}) {
    QString t = QLatin1String(type);
    bool isFloat = t == u"Double";
    // Hands back the chosen argument itself, so one body serves all three types. Both values are
    // already in c.Args by the time this runs; it selects a value and does not defer the work of
    // computing one.
    lib.AddFunction(
        QStringLiteral("function IfThen(AValue: Boolean; const ATrue: %1; const AFalse: %1 = 0): %1").arg(t),
        [](C& c) { return c.Args[B(c, 0) ? 1 : 2]; });
    if (isFloat) {
      // Both bounds belong to the range. A NaN in any position makes a comparison false, so the
      // answer is then False.
      lib.AddFunction(QStringLiteral("function InRange(const AValue, AMin, AMax: Double): Boolean"),
                      [](C& c) { return Bool(D(c, 0) >= D(c, 1) && D(c, 0) <= D(c, 2)); });
      lib.AddFunction(QStringLiteral("function EnsureRange(const AValue, AMin, AMax: Double): Double"), [](C& c) {
        double v = D(c, 0);
        // The lower bound is tested first and wins if the bounds are reversed: EnsureRange(5, 10,
        // 1) answers 10. A NaN value fails both tests and is returned unchanged.
        return Dbl(v < D(c, 1) ? D(c, 1) : v > D(c, 2) ? D(c, 2) : v);
      });
      lib.AddFunction(
          QStringLiteral("function CompareValue(const A, B: Double; Epsilon: Double = 0): Integer"), [](C& c) {
            // An Epsilon of 0, also the default, asks for a tolerance fitted to the values: 1e-12
            // of the smaller magnitude, but at least 1e-12. For 1000 and 1000.0000000005 it is
            // about 1e-9, so the difference of 5e-10 counts as equal. For 0 and 1e-13 the floor of
            // 1e-12 applies, and they are equal too.
            double eps =
                D(c, 2) == 0 ? std::max(std::min(std::fabs(D(c, 0)), std::fabs(D(c, 1))) * 1e-12, 1e-12) : D(c, 2);
            // The tolerance has to be tested before the order; otherwise two values that differ by
            // rounding alone would be reported as less or greater.
            if (std::fabs(D(c, 0) - D(c, 1)) <= eps) return Int(0);
            return Int(D(c, 0) < D(c, 1) ? -1 : 1);
          });
    } else {
      lib.AddFunction(QStringLiteral("function InRange(const AValue, AMin, AMax: %1): Boolean").arg(t),
                      [](C& c) { return Bool(I(c, 0) >= I(c, 1) && I(c, 0) <= I(c, 2)); });
      // Copies a whole TValue, either the value or the bound that replaces it, instead of building
      // a new one. The same body can thus serve Integer and Int64 without knowing which it was
      // registered for.
      lib.AddFunction(QStringLiteral("function EnsureRange(const AValue, AMin, AMax: %1): %1").arg(t), [](C& c) {
        TValue v = c.Args[0];
        if (I(c, 0) < I(c, 1)) v = c.Args[1];
        else if (I(c, 0) > I(c, 2)) v = c.Args[2];
        return v;
      });
      // Compares rather than taking the sign of A - B, since that subtraction can overflow for
      // Int64 values far apart.
      lib.AddFunction(QStringLiteral("function CompareValue(const A, B: %1): Integer").arg(t), [](C& c) {
        return Int(I(c, 0) < I(c, 1) ? -1 : I(c, 0) > I(c, 1) ? 1 : 0);
      });
    }
  }
  lib.AddFunction(QStringLiteral("function SameValue(const A, B: Double; Epsilon: Double = 0): Boolean"), [](C& c) {
    // The same tolerance rule as CompareValue for Double. Keep the two in step, so that SameValue
    // is True for finite values exactly when CompareValue answers 0.
    double eps = D(c, 2) == 0 ? std::max(std::min(std::fabs(D(c, 0)), std::fabs(D(c, 1))) * 1e-12, 1e-12) : D(c, 2);
    return Bool(std::fabs(D(c, 0) - D(c, 1)) <= eps);
  });
  // There is no second value to scale by, so the default tolerance is the fixed 1e-12. The limit
  // itself still counts as zero.
  lib.AddFunction(QStringLiteral("function IsZero(const A: Double; Epsilon: Double = 0): Boolean"),
                  [](C& c) { return Bool(std::fabs(D(c, 0)) <= (D(c, 1) == 0 ? 1e-12 : D(c, 1))); });
  lib.AddFunction(QStringLiteral("function IsNan(const AValue: Double): Boolean"),
                  [](C& c) { return Bool(std::isnan(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function IsInfinite(const AValue: Double): Boolean"),
                  [](C& c) { return Bool(std::isinf(D(c, 0))); });

  // Statistics of an open array; an empty one is an error, as in the class library.
  lib.AddFunction(QStringLiteral("function MaxIntValue(const Data: array of Integer): Integer"), [](C& c) {
    // Works on the integer slots directly, without the detour through doubles. Raw can answer
    // null, so the pointer is tested before it is asked whether it is empty.
    const std::vector<int64_t>* r = Raw(c, 0);
    if (!r || r->empty()) EmptyData();
    return Int(*std::max_element(r->begin(), r->end()));
  });
  lib.AddFunction(QStringLiteral("function MinIntValue(const Data: array of Integer): Integer"), [](C& c) {
    const std::vector<int64_t>* r = Raw(c, 0);
    if (!r || r->empty()) EmptyData();
    return Int(*std::min_element(r->begin(), r->end()));
  });
  lib.AddFunction(QStringLiteral("function MaxValue(const Data: array of Double): Double"), [](C& c) {
    // Doubles copies the elements into a vector of its own, so the iterators used below stay valid
    // until the result has been read.
    std::vector<double> v = Doubles(c, 0);
    if (v.empty()) EmptyData();
    return Dbl(*std::max_element(v.begin(), v.end()));
  });
  lib.AddFunction(QStringLiteral("function MinValue(const Data: array of Double): Double"), [](C& c) {
    std::vector<double> v = Doubles(c, 0);
    if (v.empty()) EmptyData();
    return Dbl(*std::min_element(v.begin(), v.end()));
  });
  lib.AddFunction(QStringLiteral("function Sum(const Data: array of Double): Double"), [](C& c) {
    // The total starts at 0 and there is no emptiness check, so an empty array sums to 0.
    double s = 0;
    for (double x : Doubles(c, 0)) s += x;
    return Dbl(s);
  });
  lib.AddFunction(QStringLiteral("function SumInt(const Data: array of Integer): Integer"), [](C& c) {
    // Adds up in 64 bits and narrows once at the end.
    qint64 s = 0;
    if (const std::vector<int64_t>* r = Raw(c, 0))
      for (int64_t x : *r) s += x;
    // Wraps the total to 32 bits, the size of a Pascal Integer: 2147483647 + 1 comes back as
    // -2147483648. Widening to qint64 again just suits the value builder.
    return Int(qint64(qint32(s)));
  });
  lib.AddFunction(QStringLiteral("function Mean(const Data: array of Double): Double"), [](C& c) {
    std::vector<double> v = Doubles(c, 0);
    // Checked before the division, because 0.0 / 0.0 would quietly give NaN.
    if (v.empty()) EmptyData();
    double s = 0;
    for (double x : v) s += x;
    return Dbl(s / double(v.size()));
  });

  // The C++ functions report an argument outside their domain by returning NaN; this turns that
  // into the exception a script can catch. Infinities pass through: Log2(-1) raises, Log2(0)
  // answers minus infinity. The lambdas below capture this helper by value because the library
  // keeps them after this function has returned.
  auto checked = [](double v) {
    if (std::isnan(v)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return Dbl(v);
  };
  lib.AddFunction(QStringLiteral("function Log2(const X: Extended): Extended"),
                  [=](C& c) { return checked(std::log2(D(c, 0))); });
  // The base is the first argument, so it goes into the divisor: LogN(2, 8) is ln 8 / ln 2, about
  // 3. A base of 1 makes the divisor 0, and with X = 1 as well the 0 / 0 is NaN and raises.
  lib.AddFunction(QStringLiteral("function LogN(const Base, X: Extended): Extended"),
                  [=](C& c) { return checked(std::log(D(c, 1)) / std::log(D(c, 0))); });
  // log1p keeps the digits of a tiny X. For X = 1e-17 the sum 1 + X rounds to 1, and an ordinary
  // logarithm would answer 0.
  lib.AddFunction(QStringLiteral("function LnXP1(const X: Extended): Extended"),
                  [=](C& c) { return checked(std::log1p(D(c, 0))); });
  // hypot avoids overflow on the way to the result: squaring 1e200 exceeds the range of a double
  // although the hypotenuse fits.
  lib.AddFunction(QStringLiteral("function Hypot(const X, Y: Extended): Extended"),
                  [](C& c) { return Dbl(std::hypot(D(c, 0), D(c, 1))); });
  // Arguments outside -1 to 1 have no arc sine, so ArcSin(2) yields NaN and raises through
  // checked.
  lib.AddFunction(QStringLiteral("function ArcSin(const X: Extended): Extended"),
                  [=](C& c) { return checked(std::asin(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function ArcCos(const X: Extended): Extended"),
                  [=](C& c) { return checked(std::acos(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Sinh(const X: Extended): Extended"),
                  [](C& c) { return Dbl(std::sinh(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Cosh(const X: Extended): Extended"),
                  [](C& c) { return Dbl(std::cosh(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Tanh(const X: Extended): Extended"),
                  [](C& c) { return Dbl(std::tanh(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Cotan(const X: Extended): Extended"),
                  [](C& c) { return Dbl(1.0 / std::tan(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function DegToRad(const Degrees: Extended): Extended"),
                  [](C& c) { return Dbl(D(c, 0) * (M_PI / 180.0)); });
  lib.AddFunction(QStringLiteral("function RadToDeg(const Radians: Extended): Extended"),
                  [](C& c) { return Dbl(D(c, 0) * (180.0 / M_PI)); });
  lib.AddFunction(QStringLiteral("procedure DivMod(Dividend: Integer; Divisor: Word; var Result, Remainder: Word)"),
                  [](C& c) {
                    // Dividing an integer by zero is undefined in C++, so the test has to precede
                    // both operations below.
                    if (I(c, 1) == 0) throw EDivByZero(QStringLiteral("Division by zero"));
                    // The results go back through the two var arguments, positions 2 and 3.
                    // Division truncates toward zero and each result is cut to 16 bits: DivMod(17,
                    // 5) stores 3 and 2, while a quotient of 70000 is stored as 4464.
                    c.Args[2].I = quint16(I(c, 0) / I(c, 1));
                    c.Args[3].I = quint16(I(c, 0) % I(c, 1));
                    return TValue();
                  });
}

// The rtl functions are grouped by signature, one table and one loop each, with the script's name
// beside the function it calls. The init-capture fn = fn copies the pointer into the lambda, which
// outlives the loop. To add a routine of a known shape, add a row; its heading is made from the
// name.
void AddMoreDateRoutines(TLibrary& lib) {
  using TPart = int (*)(TDateTime);
  // Two script names may share a function, as WeekOf and WeekOfTheYear do, and then give the same
  // answer.
  for (auto [name, fn] : std::initializer_list<std::pair<const char*, TPart>>{{"DaysInYear", DaysInYear},
                                                                              {"MilliSecondOf", MilliSecondOf},
                                                                              {"WeekOf", WeekOf},
                                                                              {"WeekOfTheYear", WeekOf},
                                                                              {"DayOfTheMonth", DayOf},
                                                                              {"MonthOfTheYear", MonthOf},
                                                                              {"HourOfTheDay", HourOf},
                                                                              {"MinuteOfTheHour", MinuteOf},
                                                                              {"SecondOfTheMinute", SecondOf}})
    lib.AddFunction(QStringLiteral("function %1(const AValue: TDateTime): Word").arg(QLatin1String(name)),
                    [fn = fn](C& c) { return Int(fn(D(c, 0))); });
  using TMap = TDateTime (*)(TDateTime);
  // These answer a moment, so the result is built with Date rather than Dbl and keeps its date
  // type in the script.
  for (auto [name, fn] : std::initializer_list<std::pair<const char*, TMap>>{{"StartOfTheYear", StartOfTheYear},
                                                                             {"EndOfTheYear", EndOfTheYear},
                                                                             {"StartOfTheDay", StartOfTheDay},
                                                                             {"EndOfTheDay", EndOfTheDay}})
    lib.AddFunction(QStringLiteral("function %1(const AValue: TDateTime): TDateTime").arg(QLatin1String(name)),
                    [fn = fn](C& c) { return Date(fn(D(c, 0))); });
  using TSpan = double (*)(TDateTime, TDateTime);
  // Spans are returned as doubles and so can carry a fraction, unlike the whole counts of
  // WeeksBetween and MilliSecondsBetween below.
  for (auto [name, fn] : std::initializer_list<std::pair<const char*, TSpan>>{{"YearSpan", YearSpan},
                                                                              {"MonthSpan", MonthSpan},
                                                                              {"WeekSpan", WeekSpan},
                                                                              {"DaySpan", DaySpan},
                                                                              {"HourSpan", HourSpan},
                                                                              {"MinuteSpan", MinuteSpan},
                                                                              {"SecondSpan", SecondSpan}})
    lib.AddFunction(QStringLiteral("function %1(const ANow, AThen: TDateTime): Double").arg(QLatin1String(name)),
                    [fn = fn](C& c) { return Dbl(fn(D(c, 0), D(c, 1))); });
  using TCompare = int (*)(TDateTime, TDateTime);
  for (auto [name, fn] : std::initializer_list<std::pair<const char*, TCompare>>{
           {"CompareDateTime", CompareDateTime}, {"CompareDate", CompareDate}, {"CompareTime", CompareTime}})
    lib.AddFunction(QStringLiteral("function %1(const A, B: TDateTime): Integer").arg(QLatin1String(name)),
                    [fn = fn](C& c) { return Int(fn(D(c, 0), D(c, 1))); });
  using TSame = bool (*)(TDateTime, TDateTime);
  // IsSameDay is SameDate under a second name, and IsToday below relies on the same function.
  for (auto [name, fn] : std::initializer_list<std::pair<const char*, TSame>>{
           {"SameDateTime", SameDateTime}, {"SameDate", SameDate}, {"SameTime", SameTime}, {"IsSameDay", SameDate}})
    lib.AddFunction(QStringLiteral("function %1(const A, B: TDateTime): Boolean").arg(QLatin1String(name)),
                    [fn = fn](C& c) { return Bool(fn(D(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function WeeksBetween(const ANow, AThen: TDateTime): Integer"),
                  [](C& c) { return Int(WeeksBetween(D(c, 0), D(c, 1))); });
  // Needs Int64: a 32-bit count of milliseconds would run out after less than 25 days.
  lib.AddFunction(QStringLiteral("function MilliSecondsBetween(const ANow, AThen: TDateTime): Int64"),
                  [](C& c) { return Int64(MilliSecondsBetween(D(c, 0), D(c, 1))); });
  lib.AddFunction(
      QStringLiteral("function IncMilliSecond(const AValue: TDateTime; ANumberOfMilliSeconds: Int64 = 1): TDateTime"),
      [](C& c) { return Date(IncMilliSecond(D(c, 0), I(c, 1))); });
  lib.AddFunction(QStringLiteral("function DateTimeToUnix(const AValue: TDateTime): Int64"),
                  [](C& c) { return Int64(DateTimeToUnix(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function UnixToDateTime(const AValue: Int64): TDateTime"),
                  [](C& c) { return Date(UnixToDateTime(I(c, 0))); });
  // Inside this namespace plain Date is the helper that builds a script value, so the rtl clock
  // function must be written ::Date. It is called on each use, not at registration. A day is 1 in
  // a TDateTime, which is why Yesterday and Tomorrow subtract and add 1.
  lib.AddFunction(QStringLiteral("function Today: TDateTime"), [](C&) { return Date(::Date()); });
  lib.AddFunction(QStringLiteral("function Yesterday: TDateTime"), [](C&) { return Date(::Date() - 1); });
  lib.AddFunction(QStringLiteral("function Tomorrow: TDateTime"), [](C&) { return Date(::Date() + 1); });
  lib.AddFunction(QStringLiteral("function IsToday(const AValue: TDateTime): Boolean"),
                  [](C& c) { return Bool(SameDate(D(c, 0), ::Date())); });
  lib.AddFunction(QStringLiteral("function TryEncodeDate(Year, Month, Day: Word; out Date: TDateTime): Boolean"),
                  [](C& c) {
                    // The out argument is written whether or not the encoding succeeds, and v
                    // starts at 0 so that there is a defined value to write. Scripts have to look
                    // at the Boolean, since 0 is also a valid date value.
                    TDateTime v = 0;
                    bool ok = TryEncodeDate(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)), v);
                    c.Args[3] = Date(v);
                    return Bool(ok);
                  });
  lib.AddFunction(QStringLiteral("function TryEncodeTime(Hour, Min, Sec, MSec: Word; out Time: TDateTime): Boolean"),
                  [](C& c) {
                    TDateTime v = 0;
                    bool ok = TryEncodeTime(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)), int(I(c, 3)), v);
                    c.Args[4] = Date(v);
                    return Bool(ok);
                  });
  lib.AddFunction(QStringLiteral("function TryEncodeDateTime(const AYear, AMonth, ADay, AHour, AMinute, ASecond, "
                                 "AMilliSecond: Word; out AValue: TDateTime): Boolean"),
                  [](C& c) {
                    // Seven inputs come first, so the out argument is number 7. It is filled on
                    // failure as well, as in TryEncodeDate.
                    TDateTime v = 0;
                    bool ok = TryEncodeDateTime(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)), int(I(c, 3)), int(I(c, 4)),
                                                int(I(c, 5)), int(I(c, 6)), v);
                    c.Args[7] = Date(v);
                    return Bool(ok);
                  });
  lib.AddFunction(QStringLiteral("procedure DecodeDateTime(const AValue: TDateTime; out AYear, AMonth, ADay, AHour, "
                                 "AMinute, ASecond, AMilliSecond: Word)"),
                  [](C& c) {
                    // The rtl writes into plain ints, which are then copied to the out arguments.
                    // Argument 0 is the input, hence the shift by one: p[0], the year, goes to
                    // Args[1] and p[6], the milliseconds, to Args[7]. The values are tagged vtWord
                    // to match the heading.
                    int p[7];
                    DecodeDateTime(D(c, 0), p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
                    for (int i = 0; i < 7; ++i) c.Args[i + 1] = TValue::Int(p[i], vtWord);
                    return TValue();
                  });
  lib.AddFunction(
      QStringLiteral("function DecodeDateFully(const DateTime: TDateTime; var Year, Month, Day, DOW: Word): Boolean"),
      [](C& c) {
        int p[4];
        bool leap = DecodeDateFully(D(c, 0), p[0], p[1], p[2], p[3]);
        for (int i = 0; i < 4; ++i) c.Args[i + 1] = TValue::Int(p[i], vtWord);
        // The Boolean speaks of the leap year, not of success: it is True if the rtl says so and
        // the decoded year is a leap year.
        return Bool(leap && IsLeapYear(p[0]));
      });
}

}  // namespace kelvat::pascal
