// The standard routines of the global unit, each a thin call into rtl: conversions, strings,
// dates, math and Variants. Arguments arrive converted to the declared parameter types.
#include "platform/pascal/Convert.h"
#include "platform/pascal/NativeArgs.h"

#include "platform/rtl/SysUtils.h"

#include <QRandomGenerator>
#include <cmath>

namespace kelvat::pascal {

namespace {

using namespace native;

// Fills a TLibrary with native routines, each given as Pascal declaration text and a function that
// picks its arguments by position. A call reads Args, gets its answer from the class library, Qt
// or the C++ math functions, and wraps it as a TValue. The routines keep no state of their own:
// message hooks and the exception being handled are reached through c.Frame->RT, and errors leave
// as C++ exceptions. The helpers ahead of them convert arrays for Format, round, and lay out
// floats for WriteText, which turns one typed value into padded text.
QList<TVariant> VariantList(const TValue& arr) {
  QList<TVariant> out;
  // A value that is not an array, or one with no box behind it, gives an empty list, so Format
  // then runs without arguments.
  if (arr.K != vkArray || !arr.B) return out;
  for (const TValue& v : arr.Arr()->V) out.append(ToVariant(v));
  return out;
}

// Round half to even, as the class library's Round does.
qint64 BankersRound(double v) {
  // The limit sits just under the largest qint64, about 9.223e18, because casting a double outside
  // that range is undefined. Testing the absolute value covers both signs.
  if (std::isnan(v) || std::isinf(v) || std::fabs(v) > 9.2e18)
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  // nearbyint follows the current floating point rounding mode, so the tie rule depends on the
  // default mode being in force: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  return qint64(std::nearbyint(v));
}

// Takes Qt's scientific text apart and puts it together again with a sign column and a three-digit
// exponent: 1.5 becomes a space followed by 1.5000000000000000E+000. NaN and the infinities are
// answered first, because their text has no exponent to split off.
QString FloatDefault(double v) {
  // Write's default for a float: scientific with 17 significant digits, as the reference prints.
  if (std::isnan(v)) return QStringLiteral("                     Nan");
  if (std::isinf(v))
    return v > 0 ? QStringLiteral("                    +Inf") : QStringLiteral("                    -Inf");
  // Sixteen digits after the point plus the one before it make the seventeen.
  QString s = QString::number(v, 'E', 16);
  int e = s.indexOf(u'E');
  QString mant = s.left(e);
  // Qt writes at least two exponent digits, so the exponent is read back as a number and padded
  // again: E-05 is read as -5 and comes out as E-005.
  int exp = s.mid(e + 1).toInt();
  QString expText = QString::number(std::abs(exp)).rightJustified(3, u'0');
  // A negative mantissa already starts with its minus sign; other values get a space in that
  // column so that both line up. Negative zero needs the sign bit test, since -0.0 < 0 is false.
  return (v < 0 || (v == 0 && std::signbit(v)) ? QString() : QStringLiteral(" ")) + mant + u'E' +
         (exp < 0 ? u'-' : u'+') + expText;
}

}  // namespace

// The declared type t, not the kind of the value, picks the layout, so the same number prints as
// an integer, a character or an enum name. A negative precision selects scientific form for
// floats, and a negative width asks for no padding. A width pads or shortens a mantissa but does
// not cut off other text.
QString WriteText(const TValue& v, const TType* t, int width, int precision) {
  QString s;
  // Without a declared type the value is treated as a Variant and reaches ValueToStr below.
  TScriptTypeKind k = t ? t->Kind : tkVariant;
  if (k == tkFloat) {
    // Fixed notation: 3.14159 with precision 2 gives 3.14. The width then only pads.
    if (precision >= 0) s = QString::number(v.D, 'f', precision);
    else {
      // The full layout stands when no width is given; with a width it is replaced below.
      s = FloatDefault(v.D);
      if (width >= 0) {
        // A width shortens the mantissa: at least one digit after the point.
        int digits = std::max(1, width - 8);
        QString e = QString::number(v.D, 'E', digits);
        int p = e.indexOf(u'E');
        int exp = e.mid(p + 1).toInt();
        // Same sign column and three-digit exponent as in FloatDefault, so that both forms line
        // up.
        s = (v.D < 0 ? QString() : QStringLiteral(" ")) + e.left(p) + u'E' + (exp < 0 ? u'-' : u'+') +
            QString::number(std::abs(exp)).rightJustified(3, u'0');
      }
    }
  } else if (k == tkBool) {
    s = v.I ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  } else if (k == tkEnum && !t->EnumName(v.I).isEmpty()) {
    // A number the enum has no name for does not enter this branch and is written by ValueToStr
    // instead.
    s = t->EnumName(v.I);
  } else if (k == tkChar) {
    s = QChar(char16_t(v.I));
  } else if (k == tkInt) {
    s = QString::number(v.I);
  } else if (k == tkClass || k == tkNil) {
    // An object reference and nil print the same fixed text; the object itself is not touched.
    s = QStringLiteral("<object>");
  } else {
    s = ValueToStr(v);
  }
  // Padding goes on the left, so 42 in width 5 gets three spaces before it. Text that is already
  // as long as the width, or longer, stays whole.
  if (width > s.size()) s = s.rightJustified(width, u' ');
  return s;
}

// The declaration text and the argument indexes in the function beside it must agree: moving a
// parameter in the text without changing the index makes the routine read the wrong argument.
void AddSystemRoutines(TLibrary& lib) {
  lib.AddFunction(QStringLiteral("function IntToStr(Value: Int64): String"),
                  [](C& c) { return Str(IntToStr(I(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToInt(const S: String): Integer"),
                  [](C& c) { return Int(StrToInt(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToInt64(const S: String): Int64"),
                  [](C& c) { return Int64(StrToInt64(S(c, 0))); });
  // The default arrives as a 64-bit number and is narrowed to the int that StrToIntDef takes.
  lib.AddFunction(QStringLiteral("function StrToIntDef(const S: String; Default: Integer): Integer"),
                  [](C& c) { return Int(StrToIntDef(S(c, 0), int(I(c, 1)))); });
  // An Integer shows its 32 bits, an Int64 its 64 (IntToHex(-1, 1) is FFFFFFFF for an Integer).
  lib.AddFunction(QStringLiteral("function IntToHex(Value: Integer; Digits: Integer): String"),
                  [](C& c) { return Str(IntToHex(qint64(quint32(I(c, 0))), int(I(c, 1)))); });
  lib.AddFunction(QStringLiteral("function IntToHex(Value: Int64; Digits: Integer): String"),
                  [](C& c) { return Str(IntToHex(I(c, 0), int(I(c, 1)))); });
  lib.AddFunction(QStringLiteral("function FloatToStr(Value: Extended): String"),
                  [](C& c) { return Str(FloatToStr(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToFloat(const S: String): Extended"),
                  [](C& c) { return Dbl(StrToFloat(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToFloatDef(const S: String; Default: Extended): Extended"),
                  [](C& c) { return Dbl(StrToFloatDef(S(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function FormatFloat(const Format: String; Value: Extended): String"),
                  [](C& c) { return Str(FormatFloat(S(c, 0), D(c, 1))); });
  // The second argument is passed to VariantList whole, as the script's array, and becomes the
  // list of TVariant that the library's Format works on.
  lib.AddFunction(QStringLiteral("function Format(const Format: String; const Args: array of const): String"),
                  [](C& c) { return Str(Format(S(c, 0), VariantList(c.Args[1]))); });
  // The second argument is read without a look at Count, so the declared default has to be in Args
  // already when the script leaves it out. The same holds for the other routines with defaults,
  // except the shared Pos function, which tests Count.
  lib.AddFunction(QStringLiteral("function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): String"),
                  [](C& c) { return Str(BoolToStr(B(c, 0), B(c, 1))); });
  lib.AddFunction(QStringLiteral("function StrToBool(const S: String): Boolean"),
                  [](C& c) { return TValue::Bool(StrToBool(S(c, 0))); });
  // The amount is read as a double and made a Currency only here, just before it is formatted.
  lib.AddFunction(QStringLiteral("function CurrToStr(Value: Currency): String"),
                  [](C& c) { return Str(CurrToStr(Currency::FromDouble(D(c, 0)))); });
  lib.AddFunction(QStringLiteral("function Round(X: Extended): Int64"),
                  [](C& c) { return Int64(BankersRound(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Trunc(X: Extended): Int64"), [](C& c) {
    double v = D(c, 0);
    // NaN needs its own test because comparisons with it are false. Infinity does not: its
    // absolute value is above the limit.
    if (std::isnan(v) || std::fabs(v) > 9.2e18) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    // Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2.
    return Int64(qint64(std::trunc(v)));
  });
  // The result stays a float, so unlike Trunc this needs no range check: 1e300 comes back as it
  // is.
  lib.AddFunction(QStringLiteral("function Int(X: Extended): Extended"), [](C& c) { return Dbl(std::trunc(D(c, 0))); });
  // The fraction keeps the sign of the argument: -2.75 minus -2 gives -0.75.
  lib.AddFunction(QStringLiteral("function Frac(X: Extended): Extended"),
                  [](C& c) { return Dbl(D(c, 0) - std::trunc(D(c, 0))); });
  // Testing the lowest bit also works for negative numbers, where a remainder would be -1: -3 has
  // that bit set.
  lib.AddFunction(QStringLiteral("function Odd(X: Int64): Boolean"), [](C& c) { return TValue::Bool(I(c, 0) & 1); });
  // Has no effect: RandomRange draws from Qt's global generator, which seeds itself.
  lib.AddFunction(QStringLiteral("procedure Randomize"), [](C&) { return TValue(); });
  lib.AddFunction(QStringLiteral("procedure ShowMessage(const Msg: String)"), [](C& c) {
    // Without a ShowMessage hook the text goes to Write as a line of its own, and with neither
    // hook set it is dropped. Calling an empty std::function would throw, hence the tests.
    if (c.Frame->RT->ShowMessage) c.Frame->RT->ShowMessage(S(c, 0));
    else if (c.Frame->RT->Write) c.Frame->RT->Write(S(c, 0) + u'\n');
    return TValue();
  });
  // Read from the runtime of the calling frame, so a script sees the exception its own engine is
  // handling.
  lib.AddFunction(QStringLiteral("function ExceptionMessage: String"),
                  [](C& c) { return Str(c.Frame->RT->ExcMessage); });
  lib.AddFunction(QStringLiteral("function ExceptionClassName: String"),
                  [](C& c) { return Str(c.Frame->RT->ExcClass); });
  // The return type has to be spelled out: a body that only throws would be deduced as void, which
  // does not fit TNativeFn.
  lib.AddFunction(QStringLiteral("procedure Abort"),
                  [](C&) -> TValue { throw EAbort(QStringLiteral("Operation aborted")); });
  // Variants.
  lib.AddFunction(QStringLiteral("function VarIsNull(const V: Variant): Boolean"),
                  [](C& c) { return TValue::Bool(c.Args[0].K == vkNull); });
  // Null and empty are separate kinds: a Null value is not empty here, and an empty one is not
  // Null for VarIsNull.
  lib.AddFunction(QStringLiteral("function VarIsEmpty(const V: Variant): Boolean"),
                  [](C& c) { return TValue::Bool(c.Args[0].K == vkEmpty); });
  // The same test as VarIsEmpty under a second name.
  lib.AddFunction(QStringLiteral("function VarIsClear(const V: Variant): Boolean"),
                  [](C& c) { return TValue::Bool(c.Args[0].K == vkEmpty); });
  // Only the kind counts, so an array value with no box is still an array here, while
  // VarArrayHighBound gives -1 for it.
  lib.AddFunction(QStringLiteral("function VarIsArray(const V: Variant): Boolean"),
                  [](C& c) { return TValue::Bool(c.Args[0].K == vkArray); });
  lib.AddFunction(QStringLiteral("function VarIsStr(const V: Variant): Boolean"),
                  [](C& c) { return TValue::Bool(c.Args[0].K == vkStr); });
  // Converted first, so the class library's TVariant decides what counts as a number.
  lib.AddFunction(QStringLiteral("function VarIsNumeric(const V: Variant): Boolean"),
                  [](C& c) { return TValue::Bool(ToVariant(c.Args[0]).IsNumeric()); });
  lib.AddFunction(QStringLiteral("function VarToStr(const V: Variant): String"),
                  [](C& c) { return Str(VarToStr(ToVariant(c.Args[0]))); });
  lib.AddFunction(QStringLiteral("function VarToStrDef(const V: Variant; const Default: String): String"),
                  [](C& c) { return Str(VarToStrDef(ToVariant(c.Args[0]), S(c, 1))); });
  // The code comes from TVariant, so scripts see the class library's type codes and not the
  // engine's own value kinds.
  lib.AddFunction(QStringLiteral("function VarType(const V: Variant): Integer"),
                  [](C& c) { return Int(ToVariant(c.Args[0]).VarType()); });
  lib.AddFunction(QStringLiteral("function VarAsType(const V: Variant; AVarType: Integer): Variant"),
                  [](C& c) { return FromVariant(VarAsType(ToVariant(c.Args[0]), quint16(I(c, 1)))); });
  lib.AddFunction(QStringLiteral("function VarToDateTime(const V: Variant): TDateTime"),
                  [](C& c) { return Date(VarToDateTime(ToVariant(c.Args[0]))); });
  // The open array is handed straight back as the Variant, which works only while both share one
  // representation.
  lib.AddFunction(QStringLiteral("function VarArrayOf(const Values: array of Variant): Variant"),
                  [](C& c) { return c.Args[0]; });
  lib.AddFunction(QStringLiteral("function VarArrayCreate(const Bounds: array of Integer; VarType: Integer): Variant"),
                  [](C& c) {
                    const TValue& b = c.Args[0];
                    // These bounds describe an empty array and stay in force when fewer than two
                    // numbers are passed.
                    qint64 lo = 0, hi = -1;
                    // Only the first pair is used. With [0, 9] lo is 0 and hi is 9, which asks for
                    // ten elements.
                    if (b.K == vkArray && b.B && b.Arr()->Count() >= 2) {
                      lo = b.Arr()->R[0];
                      hi = b.Arr()->R[1];
                    }
                    // Stops an oversized request before the bounds are narrowed to int and memory
                    // is taken. Bounds 0 and 100000000 are the largest pair from zero that still
                    // passes.
                    if (hi - lo > 100000000) throw EVariantError(QStringLiteral("Variant array too large"));
                    return FromVariant(VarArrayCreate(int(lo), int(hi), quint16(I(c, 1))));
                  });
  // Dim is not looked at. An empty array and a value that is no array both give -1, so a loop from
  // 0 up to this bound does not run.
  lib.AddFunction(QStringLiteral("function VarArrayHighBound(const A: Variant; Dim: Integer): Integer"),
                  [](C& c) { return Int(c.Args[0].K == vkArray && c.Args[0].B ? c.Args[0].Arr()->Count() - 1 : -1); });
  lib.AddFunction(QStringLiteral("function VarArrayLowBound(const A: Variant; Dim: Integer): Integer"),
                  [](C&) { return Int(0); });
  lib.AddFunction(QStringLiteral("function Null: Variant"), [](C&) { return TValue::Null(); });
  lib.AddFunction(QStringLiteral("function Unassigned: Variant"), [](C&) { return TValue(); });
  // Copy of a string or an array; the compiler picks one.
  lib.AddFunction(
      QStringLiteral("function __CopyStr(const S: String; Index: Int64; Count: Int64 = 2147483647): String"), [](C& c) {
        const QString& s = S(c, 0);
        // An index below 1 is moved to 1 and the count is left as it was: from 'abc', index -1 and
        // count 2 give 'ab'.
        qint64 i = std::max<qint64>(I(c, 1), 1), n = I(c, 2);
        // Past this test at least one character is left from i on, so the length computed below is
        // 1 or more.
        if (i > s.size() || n <= 0) return Str(QString());
        // The count is cut to what is left before it is narrowed to int, so the huge default fits.
        // From 'hello', index 4 and count 10 leave 5 - 4 + 1 = 2 characters, 'lo'.
        return Str(s.mid(int(i - 1), int(std::min<qint64>(n, s.size() - i + 1))));
      });
  lib.AddFunction(
      QStringLiteral("function __CopyArray(const A: Variant; Index: Int64 = 0; Count: Int64 = 2147483647): Variant"),
      [](C& c) {
        // The box is made and wrapped before the argument is looked at, so the early return below
        // yields an empty array and not a value without a box.
        auto* box = new TArrayBox;
        TValue r = TValue::Box(vkArray, box);
        const TValue& a = c.Args[0];
        if (a.K != vkArray || !a.B) return r;
        TArrayBox* src = a.Arr();
        // The order matters: the index is first held within 0 to n, so the upper limit n - i for
        // the count cannot be negative, which std::clamp requires. With 5 elements, index 3 and
        // the default count, i is 3 and cnt is 2.
        qint64 n = src->Count(), i = std::clamp<qint64>(I(c, 1), 0, n), cnt = std::clamp<qint64>(I(c, 2), 0, n - i);
        // The description of the elements goes along with them, since it decides whether readers
        // look in R or in V.
        box->Raw = src->Raw;
        box->ElemKind = src->ElemKind;
        box->ElemSub = src->ElemSub;
        // Raw elements are copied from R in one go. Others sit in V and pass through CloneValue
        // one at a time.
        if (src->Raw) box->R.assign(src->R.begin() + i, src->R.begin() + i + cnt);
        else
          for (qint64 k = i; k < i + cnt; ++k) box->V.push_back(CloneValue(src->V[size_t(k)]));
        return r;
      });
}

// Scripts count characters from 1 and QString counts from 0, so positions lose one on the way in
// and gain one on the way out. That also turns Qt's -1 for not found into the 0 a script expects.
void AddStringRoutines(TLibrary& lib) {
  auto pos = [](C& c) {
    // This function also serves AnsiPos, which declares only two parameters, so a third argument
    // may be read only when Count says it is there.
    qint64 off = c.Count > 2 ? I(c, 2) : 1;
    // An empty search text has to be caught here, since Qt would find it at once. An offset
    // outside the text also gives 0.
    if (S(c, 0).isEmpty() || off < 1 || off > S(c, 1).size()) return Int(0);
    // Searching for 'l' in 'hello' from offset 4 starts at Qt index 3, finds index 3 and returns
    // 4.
    return Int(S(c, 1).indexOf(S(c, 0), int(off - 1)) + 1);
  };
  lib.AddFunction(QStringLiteral("function Pos(const SubStr, S: String; Offset: Integer = 1): Integer"), pos);
  lib.AddFunction(QStringLiteral("function PosEx(const SubStr, S: String; Offset: Integer = 1): Integer"), pos);
  lib.AddFunction(QStringLiteral("function AnsiPos(const SubStr, S: String): Integer"), pos);
  lib.AddFunction(QStringLiteral("function UpperCase(const S: String): String"),
                  [](C& c) { return Str(UpperCase(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function LowerCase(const S: String): String"),
                  [](C& c) { return Str(LowerCase(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function AnsiUpperCase(const S: String): String"),
                  [](C& c) { return Str(AnsiUpperCase(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function AnsiLowerCase(const S: String): String"),
                  [](C& c) { return Str(AnsiLowerCase(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function UpCase(C: Char): Char"), [](C& c) {
    char16_t ch = char16_t(I(c, 0));
    // Only a to z change, by the fixed distance of 32 between the cases: 97 for 'a' becomes 65 for
    // 'A'. Accented and other letters come back as they were.
    return TValue::Int(ch >= u'a' && ch <= u'z' ? ch - 32 : ch, vtCharSub);
  });
  lib.AddFunction(QStringLiteral("function Trim(const S: String): String"), [](C& c) { return Str(Trim(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function TrimLeft(const S: String): String"),
                  [](C& c) { return Str(TrimLeft(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function TrimRight(const S: String): String"),
                  [](C& c) { return Str(TrimRight(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function QuotedStr(const S: String): String"),
                  [](C& c) { return Str(QuotedStr(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function CompareStr(const S1, S2: String): Integer"),
                  [](C& c) { return Int(CompareStr(S(c, 0), S(c, 1))); });
  lib.AddFunction(QStringLiteral("function CompareText(const S1, S2: String): Integer"),
                  [](C& c) { return Int(CompareText(S(c, 0), S(c, 1))); });
  lib.AddFunction(QStringLiteral("function SameText(const S1, S2: String): Boolean"),
                  [](C& c) { return TValue::Bool(SameText(S(c, 0), S(c, 1))); });
  lib.AddFunction(QStringLiteral("function AnsiCompareText(const S1, S2: String): Integer"),
                  [](C& c) { return Int(AnsiCompareText(S(c, 0), S(c, 1))); });
  lib.AddFunction(QStringLiteral("function AnsiSameText(const S1, S2: String): Boolean"),
                  [](C& c) { return TValue::Bool(AnsiSameText(S(c, 0), S(c, 1))); });
  // Flags: rfReplaceAll = 1, rfIgnoreCase = 2 (a set of TReplaceFlags).
  lib.AddFunction(
      QStringLiteral("function StringReplace(const S, OldPattern, NewPattern: String; Flags: TReplaceFlags): String"),
      [](C& c) {
        // A copy, because QString's replace changes the string it is called on.
        QString s = S(c, 0);
        const QString& from = S(c, 1);
        // Given an empty pattern, Qt would insert the new text around every character, so the text
        // is returned unchanged.
        if (from.isEmpty()) return Str(s);
        Qt::CaseSensitivity cs = (I(c, 3) & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Flags 3 sets both bits and replaces every match whatever its case.
        if (I(c, 3) & 1) return Str(s.replace(from, S(c, 2), cs));
        int p = s.indexOf(from, 0, cs);
        // Without rfReplaceAll only the first match changes: replacing '-' by '+' in 'a-b-c' gives
        // 'a+b-c'. When nothing was found p is -1 and the text stays as it is.
        if (p >= 0) s.replace(p, from.size(), S(c, 2));
        return Str(s);
      });
  lib.AddFunction(QStringLiteral("function ReplaceStr(const S, OldPattern, NewPattern: String): String"), [](C& c) {
    QString s = S(c, 0);
    // Replaces every match and minds the case. The empty pattern is kept from Qt for the same
    // reason as in StringReplace.
    return Str(S(c, 1).isEmpty() ? s : s.replace(S(c, 1), S(c, 2)));
  });
  lib.AddFunction(QStringLiteral("function StringOfChar(Ch: Char; Count: Integer): String"), [](C& c) {
    // The count is held between 0 and 100000000 before it is narrowed, so a negative one gives an
    // empty string and a huge one a string of the largest length.
    return Str(QString(int(std::max<qint64>(0, std::min<qint64>(I(c, 1), 100000000))), QChar(char16_t(I(c, 0)))));
  });
  lib.AddFunction(QStringLiteral("function DupeString(const S: String; Count: Integer): String"), [](C& c) {
    // The total length is checked, not the count alone. Unlike StringOfChar, a result of 100000000
    // characters or more is not shortened but comes back empty, as does a count of zero or less.
    return Str(I(c, 1) > 0 && S(c, 0).size() * I(c, 1) < 100000000 ? S(c, 0).repeated(int(I(c, 1))) : QString());
  });
  // StrUtils' Ansi forms are the same routines on the same UTF-16 strings.
  for (const char* prefix : {"", "Ansi"}) {
    // The prefix takes the place of %1, so the two passes register four routines each, such as
    // LeftStr and AnsiLeftStr.
    QString p = QLatin1String(prefix);
    lib.AddFunction(QStringLiteral("function %1ReverseString(const S: String): String").arg(p), [](C& c) {
      QString s = S(c, 0);
      std::reverse(s.begin(), s.end());
      return Str(s);
    });
    // A negative count must become 0 first, because QString's left would answer it with the whole
    // string; the same goes for right below.
    lib.AddFunction(QStringLiteral("function %1LeftStr(const S: String; Count: Integer): String").arg(p),
                    [](C& c) { return Str(S(c, 0).left(int(std::max<qint64>(0, I(c, 1))))); });
    lib.AddFunction(QStringLiteral("function %1RightStr(const S: String; Count: Integer): String").arg(p),
                    [](C& c) { return Str(S(c, 0).right(int(std::max<qint64>(0, I(c, 1))))); });
    lib.AddFunction(
        QStringLiteral("function %1MidStr(const S: String; Start, Count: Integer): String").arg(p), [](C& c) {
          // A start below 1 is moved to the first character, as in __CopyStr.
          qint64 i = std::max<qint64>(I(c, 1), 1);
          // A count of zero or less is answered first, since Qt reads a length of -1 as the rest
          // of the string. MidStr('hello', 2, 3) takes three characters from Qt index 1 and gives
          // 'ell'.
          return Str(I(c, 2) <= 0 ? QString() : S(c, 0).mid(int(i - 1), int(std::min<qint64>(I(c, 2), INT32_MAX))));
        });
  }
  // The text to look for comes first in the Starts and Ends routines, so the object searched is
  // argument 1.
  lib.AddFunction(QStringLiteral("function StartsText(const SubText, Text: String): Boolean"),
                  [](C& c) { return TValue::Bool(S(c, 1).startsWith(S(c, 0), Qt::CaseInsensitive)); });
  lib.AddFunction(QStringLiteral("function EndsText(const SubText, Text: String): Boolean"),
                  [](C& c) { return TValue::Bool(S(c, 1).endsWith(S(c, 0), Qt::CaseInsensitive)); });
  lib.AddFunction(QStringLiteral("function StartsStr(const SubText, Text: String): Boolean"),
                  [](C& c) { return TValue::Bool(S(c, 1).startsWith(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function EndsStr(const SubText, Text: String): Boolean"),
                  [](C& c) { return TValue::Bool(S(c, 1).endsWith(S(c, 0))); });
  // Here the searched text comes first, the other way round from StartsText and EndsText, so the
  // indexes are swapped.
  lib.AddFunction(QStringLiteral("function ContainsText(const Text, SubText: String): Boolean"),
                  [](C& c) { return TValue::Bool(S(c, 0).contains(S(c, 1), Qt::CaseInsensitive)); });
  lib.AddFunction(QStringLiteral("function ContainsStr(const Text, SubText: String): Boolean"),
                  [](C& c) { return TValue::Bool(S(c, 0).contains(S(c, 1))); });
  lib.AddFunction(QStringLiteral("function IsDelimiter(const Delimiters, S: String; Index: Integer): Boolean"),
                  [](C& c) {
                    qint64 i = I(c, 2);
                    // The range test must stay in front: the character may be read only once the
                    // position is known to lie inside the string.
                    return TValue::Bool(i >= 1 && i <= S(c, 1).size() && S(c, 0).contains(S(c, 1)[int(i - 1)]));
                  });
  lib.AddFunction(QStringLiteral("function LastDelimiter(const Delimiters, S: String): Integer"), [](C& c) {
    const QString& s = S(c, 1);
    // Goes from the end to the front, so the first hit is the last delimiter. With delimiters '.:'
    // the text 'a.b:c' gives 4, the place of the colon.
    for (int i = s.size() - 1; i >= 0; --i)
      if (S(c, 0).contains(s[i])) return Int(i + 1);
    return Int(0);
  });
}

void AddDateRoutines(TLibrary& lib) {
  lib.AddFunction(QStringLiteral("function Now: TDateTime"), [](C&) { return Date(Now()); });
  // The leading :: picks the class library's function without arguments, while the plain Date
  // around it builds the script's value.
  lib.AddFunction(QStringLiteral("function Date: TDateTime"), [](C&) { return Date(::Date()); });
  lib.AddFunction(QStringLiteral("function Time: TDateTime"), [](C&) { return Date(::Time()); });
  lib.AddFunction(QStringLiteral("function EncodeDate(Year, Month, Day: Word): TDateTime"),
                  [](C& c) { return Date(EncodeDate(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)))); });
  lib.AddFunction(QStringLiteral("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime"),
                  [](C& c) { return Date(EncodeTime(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)), int(I(c, 3)))); });
  lib.AddFunction(
      QStringLiteral("function EncodeDateTime(Year, Month, Day, Hour, Minute, Second, MilliSecond: Word): TDateTime"),
      [](C& c) {
        return Date(EncodeDateTime(int(I(c, 0)), int(I(c, 1)), int(I(c, 2)), int(I(c, 3)), int(I(c, 4)), int(I(c, 5)),
                                   int(I(c, 6))));
      });
  lib.AddFunction(QStringLiteral("procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word)"),
                  [](C& c) {
                    int y, m, d;
                    DecodeDate(D(c, 0), y, m, d);
                    // Argument 0 is the date itself, so the var parameters start at 1. Writing
                    // them in Args is what carries the parts back to the script's variables.
                    c.Args[1].I = y;
                    c.Args[2].I = m;
                    c.Args[3].I = d;
                    return TValue();
                  });
  lib.AddFunction(QStringLiteral("procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)"),
                  [](C& c) {
                    int h, m, s, ms;
                    DecodeTime(D(c, 0), h, m, s, ms);
                    // The four parts must go out in the declared order: hour, minute, second,
                    // millisecond.
                    c.Args[1].I = h;
                    c.Args[2].I = m;
                    c.Args[3].I = s;
                    c.Args[4].I = ms;
                    return TValue();
                  });
  lib.AddFunction(QStringLiteral("function FormatDateTime(const Format: String; DateTime: TDateTime): String"),
                  [](C& c) { return Str(FormatDateTime(S(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function DateToStr(const DateTime: TDateTime): String"),
                  [](C& c) { return Str(DateToStr(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function TimeToStr(const DateTime: TDateTime): String"),
                  [](C& c) { return Str(TimeToStr(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function DateTimeToStr(const DateTime: TDateTime): String"),
                  [](C& c) { return Str(DateTimeToStr(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToDate(const S: String): TDateTime"),
                  [](C& c) { return Date(StrToDate(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToTime(const S: String): TDateTime"),
                  [](C& c) { return Date(StrToTime(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToDateTime(const S: String): TDateTime"),
                  [](C& c) { return Date(StrToDateTime(S(c, 0))); });
  lib.AddFunction(QStringLiteral("function StrToDateDef(const S: String; Default: TDateTime): TDateTime"),
                  [](C& c) { return Date(StrToDateDef(S(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function IncDay(const AValue: TDateTime; ANumberOfDays: Integer = 1): TDateTime"),
                  [](C& c) { return Date(IncDay(D(c, 0), int(I(c, 1)))); });
  lib.AddFunction(
      QStringLiteral("function IncMonth(const DateTime: TDateTime; NumberOfMonths: Integer = 1): TDateTime"),
      [](C& c) { return Date(IncMonth(D(c, 0), int(I(c, 1)))); });
  lib.AddFunction(QStringLiteral("function IncYear(const AValue: TDateTime; ANumberOfYears: Integer = 1): TDateTime"),
                  [](C& c) { return Date(IncYear(D(c, 0), int(I(c, 1)))); });
  lib.AddFunction(QStringLiteral("function IncWeek(const AValue: TDateTime; ANumberOfWeeks: Integer = 1): TDateTime"),
                  [](C& c) { return Date(IncWeek(D(c, 0), int(I(c, 1)))); });
  // Hours, minutes and seconds are declared Int64 and passed on in full, whereas the day, week,
  // month and year steps are narrowed to int.
  lib.AddFunction(QStringLiteral("function IncHour(const AValue: TDateTime; ANumberOfHours: Int64 = 1): TDateTime"),
                  [](C& c) { return Date(IncHour(D(c, 0), I(c, 1))); });
  lib.AddFunction(QStringLiteral("function IncMinute(const AValue: TDateTime; ANumberOfMinutes: Int64 = 1): TDateTime"),
                  [](C& c) { return Date(IncMinute(D(c, 0), I(c, 1))); });
  lib.AddFunction(QStringLiteral("function IncSecond(const AValue: TDateTime; ANumberOfSeconds: Int64 = 1): TDateTime"),
                  [](C& c) { return Date(IncSecond(D(c, 0), I(c, 1))); });
  lib.AddFunction(QStringLiteral("function DayOfWeek(const DateTime: TDateTime): Word"),
                  [](C& c) { return Int(DayOfWeek(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function DayOfTheWeek(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(DayOfTheWeek(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function DayOfTheYear(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(DayOfTheYear(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function YearOf(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(YearOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function MonthOf(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(MonthOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function DayOf(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(DayOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function HourOf(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(HourOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function MinuteOf(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(MinuteOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function SecondOf(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(SecondOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function DaysBetween(const ANow, AThen: TDateTime): Integer"),
                  [](C& c) { return Int(DaysBetween(D(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function MonthsBetween(const ANow, AThen: TDateTime): Integer"),
                  [](C& c) { return Int(MonthsBetween(D(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function YearsBetween(const ANow, AThen: TDateTime): Integer"),
                  [](C& c) { return Int(YearsBetween(D(c, 0), D(c, 1))); });
  // The finer units return Int64: counted in seconds, a span of about 68 years already passes
  // 2147483647, the largest Integer.
  lib.AddFunction(QStringLiteral("function HoursBetween(const ANow, AThen: TDateTime): Int64"),
                  [](C& c) { return Int64(HoursBetween(D(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function MinutesBetween(const ANow, AThen: TDateTime): Int64"),
                  [](C& c) { return Int64(MinutesBetween(D(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function SecondsBetween(const ANow, AThen: TDateTime): Int64"),
                  [](C& c) { return Int64(SecondsBetween(D(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function IsLeapYear(Year: Word): Boolean"),
                  [](C& c) { return TValue::Bool(IsLeapYear(int(I(c, 0)))); });
  lib.AddFunction(QStringLiteral("function DaysInMonth(const AValue: TDateTime): Word"),
                  [](C& c) { return Int(DaysInMonth(D(c, 0))); });
  // Takes the year and month as numbers, where DaysInMonth takes a date that lies in the month.
  lib.AddFunction(QStringLiteral("function DaysInAMonth(const AYear, AMonth: Word): Word"),
                  [](C& c) { return Int(DaysInAMonth(int(I(c, 0)), int(I(c, 1)))); });
  lib.AddFunction(QStringLiteral("function DateOf(const AValue: TDateTime): TDateTime"),
                  [](C& c) { return Date(DateOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function TimeOf(const AValue: TDateTime): TDateTime"),
                  [](C& c) { return Date(TimeOf(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function StartOfTheMonth(const AValue: TDateTime): TDateTime"),
                  [](C& c) { return Date(StartOfTheMonth(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function EndOfTheMonth(const AValue: TDateTime): TDateTime"),
                  [](C& c) { return Date(EndOfTheMonth(D(c, 0))); });
}

void AddMathRoutines(TLibrary& lib) {
  // The C++ functions report a bad argument by returning NaN. This turns it into the exception a
  // script can catch, while infinities pass through.
  auto mathErr = [](double v) {
    if (std::isnan(v)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return Dbl(v);
  };
  // A negative argument makes std::sqrt return NaN, so Sqrt(-1) raises EInvalidOp.
  lib.AddFunction(QStringLiteral("function Sqrt(X: Extended): Extended"),
                  [=](C& c) { return mathErr(std::sqrt(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Sin(X: Extended): Extended"), [](C& c) { return Dbl(std::sin(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Cos(X: Extended): Extended"), [](C& c) { return Dbl(std::cos(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Tan(X: Extended): Extended"), [](C& c) { return Dbl(std::tan(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function ArcTan(X: Extended): Extended"),
                  [](C& c) { return Dbl(std::atan(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function ArcTan2(Y, X: Extended): Extended"),
                  [](C& c) { return Dbl(std::atan2(D(c, 0), D(c, 1))); });
  lib.AddFunction(QStringLiteral("function Exp(X: Extended): Extended"), [](C& c) { return Dbl(std::exp(D(c, 0))); });
  lib.AddFunction(QStringLiteral("function Ln(X: Extended): Extended"), [=](C& c) {
    // Tested up front because the logarithm of zero is minus infinity and not NaN, so mathErr
    // would let it through.
    if (D(c, 0) <= 0) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return Dbl(std::log(D(c, 0)));
  });
  lib.AddFunction(QStringLiteral("function Log10(X: Extended): Extended"),
                  [=](C& c) { return mathErr(std::log10(D(c, 0))); });
  // A negative base with a fractional exponent gives NaN and so raises, while Power(-2, 3) is -8.
  lib.AddFunction(QStringLiteral("function Power(Base, Exponent: Extended): Extended"),
                  [=](C& c) { return mathErr(std::pow(D(c, 0), D(c, 1))); });
  // With a whole exponent a negative base has a real result, so the NaN check of Power is left
  // out.
  lib.AddFunction(QStringLiteral("function IntPower(Base: Extended; Exponent: Integer): Extended"),
                  [](C& c) { return Dbl(std::pow(D(c, 0), double(I(c, 1)))); });
  // Goes up, toward positive infinity: 1.2 gives 2 and -1.5 gives -1. Floor below goes the other
  // way and gives -2 for -1.5.
  lib.AddFunction(QStringLiteral("function Ceil(X: Extended): Integer"),
                  [](C& c) { return Int(qint64(std::ceil(D(c, 0)))); });
  lib.AddFunction(QStringLiteral("function Floor(X: Extended): Integer"),
                  [](C& c) { return Int(qint64(std::floor(D(c, 0)))); });
  lib.AddFunction(QStringLiteral("function RoundTo(const AValue: Extended; const ADigit: Integer): Extended"),
                  [](C& c) {
                    // ADigit is the power of ten to round to: -2 makes f 100 and keeps two
                    // decimals, 2 makes it 0.01 and rounds to hundreds, so 1234 becomes 1200.
                    double f = std::pow(10.0, -double(I(c, 1)));
                    // Ties go to the even digit: 0.125 to two decimals is 12.5 after scaling,
                    // becomes 12 and gives 0.12.
                    return Dbl(std::nearbyint(D(c, 0) * f) / f);
                  });
  lib.AddFunction(
      QStringLiteral("function SimpleRoundTo(const AValue: Extended; const ADigit: Integer = -2): Extended"), [](C& c) {
        double f = std::pow(10.0, -double(I(c, 1)));
        // Adding a half before floor moves a positive tie up, unlike RoundTo: 0.125 becomes 12.5,
        // then 13, and gives 0.13.
        return Dbl(std::floor(D(c, 0) * f + 0.5) / f);
      });
  lib.AddFunction(QStringLiteral("function Sign(const AValue: Extended): Integer"), [](C& c) {
    // Both comparisons are false for zero, negative zero and NaN, so these give 0.
    return Int(D(c, 0) > 0 ? 1 : D(c, 0) < 0 ? -1 : 0);
  });
  lib.AddFunction(QStringLiteral("function RandomRange(const AFrom, ATo: Integer): Integer"), [](C& c) {
    // The two bounds may come in either order, so RandomRange(7, 1) draws from the same range as
    // RandomRange(1, 7).
    qint64 lo = std::min(I(c, 0), I(c, 1)), hi = std::max(I(c, 0), I(c, 1));
    // The upper bound is left out: bounds 1 and 7 draw 0 to 5 and return 1 to 6. Equal bounds
    // return that number directly, as there is no range to draw from.
    return Int(lo == hi ? lo : lo + qint64(QRandomGenerator::global()->bounded(quint64(hi - lo))));
  });
}

}  // namespace kelvat::pascal
