// Variant storage, conversions, arithmetic and comparison. Numbers stay inline; the common cases
// (two Integers, two Doubles) are tested first so the script engine's loops stay cheap.
#include "platform/rtl/Variant.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <QAtomicInt>
#include <cmath>
#include <new>

// Implements a tagged value: the FType code tells which member of the FData union is live, be it a
// QString built in place, a pointer to a reference-counted array, or an inline number, flag or
// object pointer. Copy, move, assignment and release must keep tag and payload in step, and an
// array's count stands for the variants pointing at it. Conversions switch on the tag and raise
// EVariantError when the value does not fit. Outside the fast paths, operators settle Null first,
// then ToNum reduces each operand to a numeric class that selects integer, currency, date or
// floating-point rules. The relational operators all rest on VarCompareValue.
class TVariantArray {
public:
  // Starts at 1 for the variant that creates the array, so creation needs no extra ref().
  QAtomicInt Ref{1};
  // Script-side index of Items[0]; the accessors subtract it to get the list position.
  int Low = 0;
  quint16 ElementType = varVariant;
  QList<TVariant> Items;
};

namespace {

// Valid only while FType is one of the string kinds, because only then has a QString been
// constructed in these bytes. std::launder is needed to reach an object made by placement new
// through the raw buffer.
inline QString& Str(void* storage) { return *std::launder(reinterpret_cast<QString*>(storage)); }
inline const QString& Str(const void* storage) { return *std::launder(reinterpret_cast<const QString*>(storage)); }

bool IsIntKind(quint16 t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return true;
    default: return false;
  }
}
bool IsStrKind(quint16 t) { return t == varUString || t == varString || t == varOleStr; }

[[noreturn]] void InvalidOp() { throw EVariantError(QStringLiteral("Invalid variant operation")); }

// Rounds halves to even, as the library's float-to-integer variant conversion does.
bool RoundToInt64(double d, qint64& out) {
  // NaN and the infinities have no integer value; on any false return, out is left untouched.
  if (!std::isfinite(d)) return false;
  // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
  // gives 4.
  double r = std::nearbyint(d);
  // The limits are -2^63 and 2^63 as doubles. The upper test is exclusive because 2^63 itself does
  // not fit a qint64, and casting an out-of-range double is undefined.
  if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) return false;
  out = qint64(r);
  return true;
}

// The arithmetic classes operands fall into once strings and Booleans are read as numbers.
enum TNumClass { ncInt, ncCurrency, ncDouble, ncDate };

struct TNum {
  TNumClass Class;
  bool Wide;  // an Int64 operand (results then stay Int64)
  qint64 I;   // ncInt, and the scaled value for ncCurrency
  double D;   // ncDouble, ncDate
};

// Callers deal with Null beforehand; here it reaches the default branch, as arrays do, and raises.
TNum ToNum(const TVariant& v) {
  quint16 t = v.VarType();
  // LongWord counts as wide too, since its upper half does not fit an Integer.
  if (IsIntKind(t)) return {ncInt, t == varInt64 || t == varLongWord, v.RawInt(), 0};
  switch (t) {
    case varEmpty: return {ncInt, false, 0, 0};
    // True is -1, all bits set, so mixing it with an integer in a bitwise operation keeps that
    // integer: True and 6 gives 6.
    case varBoolean: return {ncInt, false, v.ToBoolean() ? -1 : 0, 0};
    case varDouble:
    case varSingle: return {ncDouble, false, 0, v.RawDouble()};
    case varDate: return {ncDate, false, 0, v.RawDouble()};
    case varCurrency: return {ncCurrency, false, v.RawInt(), 0};
    case varUString:
    case varString:
    case varOleStr: {
      qint64 i;
      // The integer parse comes first so that "12" stays an integer and only text such as "1.5"
      // becomes a Double. Text beyond the 32-bit range, such as "3000000000", is marked wide.
      if (TryStrToInt64(v.RawString(), i)) return {ncInt, i < INT32_MIN || i > INT32_MAX, i, 0};
      double d;
      if (TryStrToFloat(v.RawString(), d)) return {ncDouble, false, 0, d};
      throw EVariantError(
          QStringLiteral("Could not convert variant of type (%1) into type (Double)").arg(VarTypeAsText(t)));
    }
    case varObject: return {ncInt, true, qint64(reinterpret_cast<quintptr>(v.ToPointer())), 0};
    default: InvalidOp();
  }
}

double AsDouble(const TNum& n) {
  switch (n.Class) {
    case ncInt: return double(n.I);
    case ncCurrency: return double(n.I) / double(Currency::Scale);
    default: return n.D;
  }
}

// Both callers have already ruled out Double and Date operands, so in practice the integer and
// currency branches do the work and no precision is lost through a double.
Currency AsCurrency(const TNum& n) {
  if (n.Class == ncCurrency) return Currency::FromScaled(n.I);
  if (n.Class == ncInt) return Currency(n.I);
  return Currency::FromDouble(n.D);
}

// Chooses the result's type by size and by operands. Integer 2147483647 + 1 comes out as Int64
// 2147483648, while an Int64 operand keeps even a small result such as 5 an Int64. The int cast
// matters: it selects the constructor that sets varInteger.
TVariant IntResult(qint64 v, bool wide) {
  if (!wide && v >= INT32_MIN && v <= INT32_MAX) return TVariant(int(v));
  return TVariant(v);
}

enum TOp { opAdd, opSub, opMul, opDiv };

// The slow path behind + - * and /. The order of the tests is part of the rules: Null wins even
// over an array, string concatenation comes before any numeric reading, and then integer, date,
// currency and double are tried in turn.
TVariant Arith(const TVariant& a, const TVariant& b, TOp op) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  if (a.IsArray() || b.IsArray()) InvalidOp();
  // At least one side must be a string and the other a string or Unassigned. "5" + "1" is "51" and
  // Unassigned + "5" is "5", but "5" + 1 falls through and gives 6. Two Unassigned operands also
  // fall through and give Integer 0.
  if (op == opAdd && (a.IsString() || b.IsString()) && (a.IsString() || a.IsEmpty()) && (b.IsString() || b.IsEmpty()))
    return TVariant(a.IsEmpty() ? b.RawString() : b.IsEmpty() ? a.RawString() : a.RawString() + b.RawString());
  TNum x = ToNum(a), y = ToNum(b);
  if (x.Class == ncInt && y.Class == ncInt) {
    bool wide = x.Wide || y.Wide;
    qint64 r;
    bool overflow = false;
    switch (op) {
      case opAdd: overflow = __builtin_add_overflow(x.I, y.I, &r); break;
      case opSub: overflow = __builtin_sub_overflow(x.I, y.I, &r); break;
      case opMul: overflow = __builtin_mul_overflow(x.I, y.I, &r); break;
      // Division of integers yields a Double, so 7 / 2 is 3.5. Zero is tested here because the
      // double branch below is not reached; 0 / 0 therefore raises EZeroDivide for integers.
      case opDiv:
        if (y.I == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
        return TVariant(double(x.I) / double(y.I));
    }
    // r holds a wrapped value after an overflow, so the operation is repeated in doubles, trading
    // exactness for magnitude.
    if (overflow) {
      double dx = double(x.I), dy = double(y.I);
      return TVariant(op == opAdd ? dx + dy : op == opSub ? dx - dy : dx * dy);
    }
    return IntResult(r, wide);
  }
  bool date = x.Class == ncDate || y.Class == ncDate;
  // Adding to or subtracting from a date keeps it a date, while the difference of two dates is a
  // plain Double count of days. Multiplying or dividing a date drops to the double code at the end
  // and loses the date type.
  if (date && (op == opAdd || op == opSub)) {
    double r = op == opAdd ? AsDouble(x) + AsDouble(y) : AsDouble(x) - AsDouble(y);
    if (op == opSub && x.Class == ncDate && y.Class == ncDate) return TVariant(r);
    return TVariant::FromDate(r);
  }
  if (!date && x.Class != ncDouble && y.Class != ncDouble) {  // currency with currency or integer
    Currency cx = AsCurrency(x), cy = AsCurrency(y);
    switch (op) {
      case opAdd: return TVariant(cx + cy);
      case opSub: return TVariant(cx - cy);
      case opMul: return TVariant(cx * cy);
      case opDiv: return TVariant(cx / cy);
    }
  }
  // Reached when a Double takes part, including Double with Currency, or when a date is multiplied
  // or divided.
  double dx = AsDouble(x), dy = AsDouble(y);
  switch (op) {
    case opAdd: return TVariant(dx + dy);
    case opSub: return TVariant(dx - dy);
    case opMul: return TVariant(dx * dy);
    case opDiv:
      if (dy == 0) {
        // Doubles separate the two failures: 0.0 / 0.0 or NaN / 0.0 is an invalid operation, any
        // other value over zero a zero divide.
        if (dx == 0 || std::isnan(dx)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
      }
      return TVariant(dx / dy);
  }
  InvalidOp();
}

// Reads an operand as a 64-bit integer for the integer-only operators. Fractions are rounded half
// to even, not cut off, so 7.5 counts as 8; values outside the qint64 range raise.
qint64 OrdinalOf(const TVariant& v) {
  TNum n = ToNum(v);
  if (n.Class == ncInt) return n.I;
  qint64 r;
  if (!RoundToInt64(AsDouble(n), r)) InvalidOp();
  return r;
}

enum TBitOp { bitAnd, bitOr, bitXor };

TVariant Bitwise(const TVariant& a, const TVariant& b, TBitOp op) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  // Only a pair of Booleans stays logical and returns a Boolean. A Boolean with a number goes on
  // as -1 or 0 and returns an integer.
  if (a.VarType() == varBoolean && b.VarType() == varBoolean) {
    bool x = a.ToBoolean(), y = b.ToBoolean();
    return TVariant(op == bitAnd ? x && y : op == bitOr ? x || y : x != y);
  }
  // Needed for the Wide flags alone; the values come from OrdinalOf, which also accepts fractional
  // operands.
  TNum x = ToNum(a), y = ToNum(b);
  qint64 i = OrdinalOf(a), j = OrdinalOf(b);
  qint64 r = op == bitAnd ? (i & j) : op == bitOr ? (i | j) : (i ^ j);
  return IntResult(r, x.Wide || y.Wide);
}

int Sign(qint64 a, qint64 b) { return a < b ? -1 : a > b ? 1 : 0; }
// NaN would come out as 0, that is equal, so callers must test for it first, as VarCompareValue
// does.
int Sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

TVariantRelationship FromSign(int s) {
  return s < 0   ? TVariantRelationship::vrLessThan
         : s > 0 ? TVariantRelationship::vrGreaterThan
                 : TVariantRelationship::vrEqual;
}

}  // namespace

// ---- storage ----

TVariant::TVariant(const QString& value) : FType(varUString) { new (FData.Str) QString(value); }
TVariant::TVariant(QString&& value) noexcept : FType(varUString) { new (FData.Str) QString(std::move(value)); }
TVariant::TVariant(const char* utf8) : FType(varUString) { new (FData.Str) QString(QString::fromUtf8(utf8)); }

// Starting as Empty gives the tag a defined value before CopyFrom sets the real one.
TVariant::TVariant(const TVariant& other) : FType(varEmpty) { CopyFrom(other); }

// Called from the inline move constructor, which has already copied the tag into FType, so the
// payload here is still raw storage.
void TVariant::MoveFrom(TVariant& other) noexcept {
  if (IsStrKind(FType)) {
    new (FData.Str) QString(std::move(Str(other.FData.Str)));
    // A moved-from QString still has to be destroyed, and other's own destructor will not do it
    // once its tag says Empty.
    Str(other.FData.Str).~QString();
  } else {
    // For an array the pointer changes hands, so the reference count stays as it is.
    FData = other.FData;
  }
  other.FType = varEmpty;
  other.FData.I64 = 0;
}

TVariant& TVariant::operator=(const TVariant& other) {
  if (this != &other) {
    // With a live QString on both sides plain string assignment is enough; the tag is copied as
    // well because the string kinds may differ.
    if (IsStrKind(FType) && IsStrKind(other.FType)) {
      Str(FData.Str) = Str(other.FData.Str);
      FType = other.FType;
      return *this;
    }
    // The copy is taken before the old value is released, since other may be an element of the
    // array this variant owns. In v = v.ArrayItem(0), releasing first could destroy the source.
    TVariant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Constructs into raw storage and releases nothing, so it must not be called on a variant that
// still owns a string or an array.
void TVariant::CopyFrom(const TVariant& other) {
  FType = other.FType;
  if (IsStrKind(FType)) {
    new (FData.Str) QString(Str(other.FData.Str));
  } else {
    FData = other.FData;
    // Copying an array only shares it; the elements are duplicated later, when SetArrayItem finds
    // more than one reference.
    if (FType & varArray) FData.Arr->Ref.ref();
  }
}

void TVariant::Release() noexcept {
  if (IsStrKind(FType)) {
    Str(FData.Str).~QString();
  } else if (FType & varArray) {
    // deref() returns false when the count reaches zero, so the last holder deletes the array.
    if (!FData.Arr->Ref.deref()) delete FData.Arr;
  }
  // Leaves a valid Empty value, so a later destructor call finds nothing to release.
  FType = varEmpty;
  FData.I64 = 0;
}

// Gives a shared empty string for non-string kinds instead of raising. Concatenation and
// comparison rely on this to read Unassigned as an empty string.
const QString& TVariant::RawString() const noexcept {
  static const QString empty;
  return IsStrKind(FType) ? Str(FData.Str) : empty;
}

bool TVariant::IsNumeric() const noexcept {
  return IsIntKind(FType) || FType == varDouble || FType == varSingle || FType == varCurrency;
}
bool TVariant::IsOrdinal() const noexcept { return IsIntKind(FType) || FType == varBoolean; }

void TVariant::CastError(quint16 target) const {
  throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                          .arg(VarTypeAsText(FType), VarTypeAsText(target)));
}

// ---- conversions ----

qint64 TVariant::ToInt64() const {
  if (IsIntKind(FType)) return FData.I64;
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FData.Bool ? -1 : 0;
    case varDouble:
    case varSingle:
    case varDate: {
      qint64 r;
      // Covers NaN, infinities and magnitudes beyond the qint64 range.
      if (!RoundToInt64(FData.Dbl, r)) CastError(varInt64);
      return r;
    }
    case varCurrency: return Currency::FromScaled(FData.I64).Round();
    case varUString:
    case varString:
    case varOleStr: {
      qint64 r;
      if (TryStrToInt64(Str(FData.Str), r)) return r;
      double d;
      // Text that is not a plain integer gets a second chance as a float, then rounds half to
      // even: "2.5" gives 2 and "3.5" gives 4.
      if (TryStrToFloat(Str(FData.Str), d) && RoundToInt64(d, r)) return r;
      CastError(varInt64);
    }
    case varObject: return qint64(reinterpret_cast<quintptr>(FData.Ptr));
    default: CastError(varInt64);
  }
}

int TVariant::ToIntegerOther() const {
  // Null and arrays could not succeed in ToInt64 either; testing them here spares a throw and
  // catch.
  if (FType == varNull || IsArray()) CastError(varInteger);
  qint64 v;
  try {
    v = ToInt64();
  } catch (const EVariantError&) {
    // ToInt64 names Int64 as its target, so the error is raised anew to make the message say
    // Integer.
    CastError(varInteger);
  }
  if (v < INT32_MIN || v > INT32_MAX) {
    if (FType == varObject) return int(v);
    CastError(varInteger);
  }
  return int(v);
}

// Unlike ToNum, this conversion does not read an object reference as a number; it ends in the
// default branch and raises.
double TVariant::ToDouble() const {
  switch (FType) {
    case varDouble:
    case varSingle:
    case varDate: return FData.Dbl;
    case varEmpty: return 0;
    case varBoolean: return FData.Bool ? -1 : 0;
    case varCurrency: return Currency::FromScaled(FData.I64).ToDouble();
    case varUString:
    case varString:
    case varOleStr: {
      double d;
      if (!TryStrToFloat(Str(FData.Str), d)) CastError(varDouble);
      return d;
    }
    default:
      if (IsIntKind(FType)) return double(FData.I64);
      CastError(varDouble);
  }
}

// Currency and integer values are converted without passing through a double.
Currency TVariant::ToCurrency() const {
  switch (FType) {
    case varCurrency: return Currency::FromScaled(FData.I64);
    case varEmpty: return Currency();
    case varBoolean: return Currency(FData.Bool ? -1 : 0);
    case varDouble:
    case varSingle:
    case varDate: return Currency::FromDouble(FData.Dbl);
    case varUString:
    case varString:
    case varOleStr: {
      Currency c;
      if (!TryStrToCurr(Str(FData.Str), c)) CastError(varCurrency);
      return c;
    }
    default:
      if (IsIntKind(FType)) return Currency(FData.I64);
      CastError(varCurrency);
  }
}

// A TDateTime is stored as a double, so floats pass through unchanged and integers are simply
// widened.
TDateTime TVariant::ToDateTime() const {
  switch (FType) {
    case varDate:
    case varDouble:
    case varSingle: return FData.Dbl;
    case varEmpty: return 0;
    case varCurrency: return Currency::FromScaled(FData.I64).ToDouble();
    case varUString:
    case varString:
    case varOleStr: {
      TDateTime d;
      // Date syntax is tried before a number, so text that could be read both ways is taken as a
      // date.
      if (TryStrToDateTime(Str(FData.Str), d)) return d;
      double f;
      if (TryStrToFloat(Str(FData.Str), f)) return f;
      CastError(varDate);
    }
    default:
      if (IsIntKind(FType)) return double(FData.I64);
      CastError(varDate);
  }
}

bool TVariant::ToBoolean() const {
  switch (FType) {
    case varBoolean: return FData.Bool;
    case varEmpty: return false;
    case varDouble:
    case varSingle:
    case varDate: return FData.Dbl != 0;
    // The scaled integer is zero exactly when the amount is zero, so no conversion is needed.
    case varCurrency: return FData.I64 != 0;
    case varUString:
    case varString:
    case varOleStr: {
      bool b;
      if (!TryStrToBool(Str(FData.Str), b)) CastError(varBoolean);
      return b;
    }
    default:
      if (IsIntKind(FType)) return FData.I64 != 0;
      CastError(varBoolean);
  }
}

// Null and arrays raise here; VarToStr is the lenient route for Null.
QString TVariant::ToString() const {
  switch (FType) {
    case varUString:
    case varString:
    case varOleStr: return Str(FData.Str);
    case varEmpty: return QString();
    case varBoolean: return FData.Bool ? QStringLiteral("True") : QStringLiteral("False");
    case varDouble:
    case varSingle: return FloatToStr(FData.Dbl);
    case varDate: return DateTimeToStr(FData.Dbl);
    case varCurrency: return CurrToStr(Currency::FromScaled(FData.I64));
    case varObject: return IntToStr(qint64(reinterpret_cast<quintptr>(FData.Ptr)));
    default:
      if (IsIntKind(FType)) return IntToStr(FData.I64);
      CastError(varUString);
  }
}

void* TVariant::ToPointer() const {
  if (FType == varObject) return FData.Ptr;
  if (FType == varEmpty) return nullptr;
  // An integer is never taken for an address: only 0, which stands for nil.
  if (IsIntKind(FType) && FData.I64 == 0) return nullptr;
  CastError(varObject);
}

// The cast from void* is right only if the stored address is that of the TObject itself. The
// constructors convert to TObject* before storing, and whoever calls FromPointer must do likewise.
TObject* TVariant::ToObject() const { return static_cast<TObject*>(ToPointer()); }

TVariant TVariant::AsType(quint16 varType) const {
  // Comes first so that a value already of the wanted type, an array or Null included, is returned
  // unchanged without conversion.
  if (varType == FType) return *this;
  TVariant r;
  // Shared by all the integer targets: converts with ToInt64, checks the target's range and only
  // then sets the tag. A value of 300 asked for as Byte raises, while 2.5 becomes 2.
  auto ranged = [&](qint64 lo, qint64 hi) {
    qint64 v = ToInt64();
    if (v < lo || v > hi) CastError(varType);
    r.FType = varType;
    r.FData.I64 = v;
    return r;
  };
  switch (varType) {
    case varEmpty: return r;
    case varNull: return Null();
    case varSmallint: return ranged(INT16_MIN, INT16_MAX);
    case varInteger: return ranged(INT32_MIN, INT32_MAX);
    case varShortInt: return ranged(INT8_MIN, INT8_MAX);
    case varByte: return ranged(0, UINT8_MAX);
    case varWord: return ranged(0, UINT16_MAX);
    case varLongWord: return ranged(0, UINT32_MAX);
    case varInt64: return ranged(INT64_MIN, INT64_MAX);
    case varSingle:
      r.FType = varSingle;
      // The trip through float drops the digits a Single cannot hold, though the payload stays a
      // double: 0.1 becomes about 0.100000001.
      r.FData.Dbl = double(float(ToDouble()));
      return r;
    case varDouble: return TVariant(ToDouble());
    case varCurrency: return TVariant(ToCurrency());
    case varDate: return FromDate(ToDateTime());
    case varBoolean: return TVariant(ToBoolean());
    case varOleStr:
    case varString:
    case varUString: {
      TVariant s(ToString());
      // Changing only the tag is sound because the three string kinds share the same QString
      // payload.
      s.FType = varType;
      return s;
    }
    // varVariant names no concrete type, so the value stays as it is.
    case varVariant: return *this;
    case varObject: return FromPointer(ToPointer());
    default: CastError(varType);
  }
}

// ---- arrays ----

TVariant TVariant::CreateArray(int lowBound, int highBound, quint16 elementType) {
  // A high bound one below the low bound is allowed and makes an empty array, such as 0 to -1.
  if (highBound < lowBound - 1) throw EVariantError(QStringLiteral("Error creating variant or safe array"));
  TVariant v;
  // The tag joins the array bit with the element code: varVariant gives 0x200C, which
  // VarTypeAsText shows as "Array Variant".
  v.FType = varArray | (elementType & varTypeMask);
  v.FData.Arr = new TVariantArray;
  v.FData.Arr->Low = lowBound;
  v.FData.Arr->ElementType = elementType;
  v.FData.Arr->Items.resize(highBound - lowBound + 1);
  return v;
}

TVariant TVariant::ArrayOf(std::initializer_list<TVariant> items) {
  // An empty list asks for bounds 0 to -1, which CreateArray accepts.
  TVariant v = CreateArray(0, int(items.size()) - 1);
  int i = 0;
  for (const TVariant& item : items) v.FData.Arr->Items[i++] = item;
  return v;
}

TVariant TVariant::ArrayOf(const QList<TVariant>& items) {
  TVariant v = CreateArray(0, int(items.size()) - 1);
  v.FData.Arr->Items = items;
  return v;
}

namespace {
[[noreturn]] void OutOfBounds() { throw EVariantError(QStringLiteral("Variant or safe array index out of bounds")); }
[[noreturn]] void NotArray() { throw EVariantError(QStringLiteral("Variant is not an array")); }
}  // namespace

int TVariant::ArrayLowBound() const {
  if (!IsArray()) NotArray();
  return FData.Arr->Low;
}
// For an empty array this is the low bound minus one, so a loop from low to high runs zero times.
int TVariant::ArrayHighBound() const {
  if (!IsArray()) NotArray();
  return FData.Arr->Low + int(FData.Arr->Items.size()) - 1;
}
int TVariant::ArrayCount() const {
  if (!IsArray()) NotArray();
  return int(FData.Arr->Items.size());
}

// The reference points into the array's own storage; take a copy if the array may be changed or
// released while it is in use.
const TVariant& TVariant::ArrayItem(int index) const {
  if (!IsArray()) NotArray();
  // With a low bound of 1, index 3 becomes position 2.
  int i = index - FData.Arr->Low;
  if (i < 0 || i >= FData.Arr->Items.size()) OutOfBounds();
  return FData.Arr->Items[i];
}

void TVariant::SetArrayItem(int index, const TVariant& value) {
  if (!IsArray()) NotArray();
  int i = index - FData.Arr->Low;
  if (i < 0 || i >= FData.Arr->Items.size()) OutOfBounds();
  if (FData.Arr->Ref.loadRelaxed() > 1) {  // copy on write: other variants share this array
    auto* copy = new TVariantArray;
    copy->Low = FData.Arr->Low;
    copy->ElementType = FData.Arr->ElementType;
    // QList shares its data, so the elements are really copied only when Items[i] is written
    // below. Nested arrays are still shared after that, each with its count raised.
    copy->Items = FData.Arr->Items;
    if (!FData.Arr->Ref.deref()) delete FData.Arr;
    FData.Arr = copy;
  }
  TVariant keep(value);  // the value may live in this very array
  FData.Arr->Items[i] = std::move(keep);
}

// Keeps the low bound and the leading elements; growing adds Unassigned ones and shrinking drops
// the tail. With a low bound of 0, a high bound of 4 leaves five elements.
void TVariant::ArrayRedim(int highBound) {
  if (!IsArray()) NotArray();
  int count = highBound - FData.Arr->Low + 1;
  // A count of 0 is accepted and empties the array.
  if (count < 0) OutOfBounds();
  // A new block is built even when nobody shares the old one, so other variants holding that one
  // keep their size and contents.
  auto* copy = new TVariantArray;
  copy->Low = FData.Arr->Low;
  copy->ElementType = FData.Arr->ElementType;
  copy->Items = FData.Arr->Items;
  copy->Items.resize(count);
  if (!FData.Arr->Ref.deref()) delete FData.Arr;
  FData.Arr = copy;
}

QList<TVariant> TVariant::ArrayItems() const {
  if (!IsArray()) NotArray();
  return FData.Arr->Items;
}

// ---- free functions ----

QString VarTypeAsText(quint16 varType) {
  QString prefix;
  if (varType & varArray) prefix = QStringLiteral("Array ");
  switch (varType & varTypeMask) {
    case varEmpty: return prefix + QStringLiteral("Empty");
    case varNull: return prefix + QStringLiteral("Null");
    case varSmallint: return prefix + QStringLiteral("Smallint");
    case varInteger: return prefix + QStringLiteral("Integer");
    case varSingle: return prefix + QStringLiteral("Single");
    case varDouble: return prefix + QStringLiteral("Double");
    case varCurrency: return prefix + QStringLiteral("Currency");
    case varDate: return prefix + QStringLiteral("Date");
    case varOleStr: return prefix + QStringLiteral("OleStr");
    case varBoolean: return prefix + QStringLiteral("Boolean");
    case varVariant: return prefix + QStringLiteral("Variant");
    case varShortInt: return prefix + QStringLiteral("ShortInt");
    case varByte: return prefix + QStringLiteral("Byte");
    case varWord: return prefix + QStringLiteral("Word");
    case varLongWord: return prefix + QStringLiteral("LongWord");
    case varInt64: return prefix + QStringLiteral("Int64");
    case varString: return prefix + QStringLiteral("String");
    case varUString: return prefix + QStringLiteral("UnicodeString");
    case varObject: return prefix + QStringLiteral("Object");
    default: return prefix + QStringLiteral("Unknown");
  }
}

bool VarIsEmptyOrNull(const TVariant& v) noexcept { return v.IsEmpty() || v.IsNull(); }
QString VarToStr(const TVariant& v) { return VarToStrDef(v, QString()); }
QString VarToStrDef(const TVariant& v, const QString& defaultValue) {
  if (v.IsNull() || v.IsEmpty()) return defaultValue;
  return v.ToString();
}
TDateTime VarToDateTime(const TVariant& v) { return v.ToDateTime(); }
TVariant VarAsType(const TVariant& v, quint16 varType) { return v.AsType(varType); }
TVariant VarArrayCreate(int lowBound, int highBound, quint16 elementType) {
  return TVariant::CreateArray(lowBound, highBound, elementType);
}
TVariant VarArrayOf(const QList<TVariant>& items) { return TVariant::ArrayOf(items); }
// The dimension argument is ignored, since these arrays have just one.
int VarArrayLowBound(const TVariant& v, int) { return v.ArrayLowBound(); }
int VarArrayHighBound(const TVariant& v, int) { return v.ArrayHighBound(); }

TVariant operator+(const TVariant& a, const TVariant& b) {
  if (a.VarType() == varInteger && b.VarType() == varInteger) {
    // Two 32-bit values cannot overflow a 64-bit sum, so no overflow check is needed, only the
    // choice of result type.
    qint64 r = a.RawInt() + b.RawInt();
    return r >= INT32_MIN && r <= INT32_MAX ? TVariant(int(r)) : TVariant(r);
  }
  if (a.VarType() == varDouble && b.VarType() == varDouble) return TVariant(a.RawDouble() + b.RawDouble());
  return Arith(a, b, opAdd);
}
TVariant operator-(const TVariant& a, const TVariant& b) {
  if (a.VarType() == varInteger && b.VarType() == varInteger) {
    qint64 r = a.RawInt() - b.RawInt();
    return r >= INT32_MIN && r <= INT32_MAX ? TVariant(int(r)) : TVariant(r);
  }
  if (a.VarType() == varDouble && b.VarType() == varDouble) return TVariant(a.RawDouble() - b.RawDouble());
  return Arith(a, b, opSub);
}
// Integers have no shortcut here and go through Arith: 65536 * 65536 gives Int64 4294967296.
TVariant operator*(const TVariant& a, const TVariant& b) {
  if (a.VarType() == varDouble && b.VarType() == varDouble) return TVariant(a.RawDouble() * b.RawDouble());
  return Arith(a, b, opMul);
}
TVariant operator/(const TVariant& a, const TVariant& b) { return Arith(a, b, opDiv); }

TVariant operator-(const TVariant& a) {
  if (a.IsNull()) return TVariant::Null();
  TNum n = ToNum(a);
  switch (n.Class) {
    case ncInt:
      // 2^63 does not fit a qint64, so this one negation is returned as a Double.
      if (n.I == INT64_MIN) return TVariant(-double(n.I));
      return IntResult(-n.I, n.Wide);
    case ncCurrency: return TVariant(-Currency::FromScaled(n.I));
    case ncDate: return TVariant::FromDate(-n.D);
    default: return TVariant(-n.D);
  }
}

// Operands are rounded before dividing and the quotient is cut toward zero: 7.5 div 2 is 8 / 2 =
// 4, and -7 div 2 is -3.
TVariant VarIntDiv(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  qint64 x = OrdinalOf(a), y = OrdinalOf(b);
  if (y == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  // The only quotient that overflows a qint64, which would be undefined behaviour in C++.
  if (x == INT64_MIN && y == -1) return TVariant(-double(x));
  return IntResult(x / y, ToNum(a).Wide || ToNum(b).Wide);
}

TVariant VarMod(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  qint64 x = OrdinalOf(a), y = OrdinalOf(b);
  if (y == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  // Anything modulo -1 is 0. Answering early avoids the lowest Int64 % -1, which is undefined.
  // Otherwise the result takes the sign of the left operand: -7 mod 3 is -1.
  if (y == -1) return TVariant(0);
  return IntResult(x % y, ToNum(a).Wide || ToNum(b).Wide);
}

TVariant VarAnd(const TVariant& a, const TVariant& b) { return Bitwise(a, b, bitAnd); }
TVariant VarOr(const TVariant& a, const TVariant& b) { return Bitwise(a, b, bitOr); }
TVariant VarXor(const TVariant& a, const TVariant& b) { return Bitwise(a, b, bitXor); }

TVariant VarNot(const TVariant& a) {
  if (a.IsNull()) return TVariant::Null();
  if (a.VarType() == varBoolean) return TVariant(!a.ToBoolean());
  // For non-Booleans this flips every bit, so 5 gives -6 and Unassigned gives -1.
  return IntResult(~OrdinalOf(a), ToNum(a).Wide);
}

TVariant VarShl(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  qint64 x = OrdinalOf(a), n = OrdinalOf(b);
  bool wide = ToNum(a).Wide;
  // The left operand alone sets the width. The count is masked to it, so a 32-bit 1 shifted by 33
  // moves one place and gives 2; unsigned types keep the shift well defined.
  if (!wide) return TVariant(int(quint32(x) << (n & 31)));
  return TVariant(qint64(quint64(x) << (n & 63)));
}

TVariant VarShr(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return TVariant::Null();
  qint64 x = OrdinalOf(a), n = OrdinalOf(b);
  bool wide = ToNum(a).Wide;
  // Shifts in zeros, not copies of the sign bit: Integer -1 shifted by 1 gives 2147483647.
  if (!wide) return TVariant(int(quint32(x) >> (n & 31)));
  return TVariant(qint64(quint64(x) >> (n & 63)));
}

// The order of the tests sets the rules: Null, then arrays, text, objects and Booleans, and
// numbers last. vrNotEqual means the two differ but have no order.
TVariantRelationship VarCompareValue(const TVariant& a, const TVariant& b) {
  quint16 ta = a.VarType(), tb = b.VarType();
  if (ta == varInteger && tb == varInteger) return FromSign(Sign(a.RawInt(), b.RawInt()));
  if (ta == varNull || tb == varNull) {
    if (ta == tb) return TVariantRelationship::vrEqual;
    return ta == varNull ? TVariantRelationship::vrLessThan : TVariantRelationship::vrGreaterThan;
  }
  if (a.IsArray() || b.IsArray()) InvalidOp();
  // Text against text compares as text, so "10" sorts before "9"; 10 against "9" goes on to the
  // numeric code and is greater. Two Unassigned values meet here and are equal.
  if ((a.IsString() || ta == varEmpty) && (b.IsString() || tb == varEmpty))
    return FromSign(QString::compare(a.RawString(), b.RawString(), Qt::CaseSensitive));
  // The other side must convert to a pointer: Unassigned and integer 0 match nil, while a nonzero
  // integer raises EVariantError.
  if (ta == varObject || tb == varObject) {
    if (a.ToPointer() == b.ToPointer()) return TVariantRelationship::vrEqual;
    return TVariantRelationship::vrNotEqual;
  }
  // Handled apart from numbers, where True is -1 and would sort before False.
  if (ta == varBoolean && tb == varBoolean) return FromSign(Sign(qint64(a.ToBoolean()), qint64(b.ToBoolean())));
  TNum x = ToNum(a), y = ToNum(b);
  if (x.Class == ncInt && y.Class == ncInt) return FromSign(Sign(x.I, y.I));
  // Integers and Currency are compared as scaled integers, which avoids rounding in a double.
  if (x.Class != ncDouble && x.Class != ncDate && y.Class != ncDouble && y.Class != ncDate)
    return FromSign(Sign(AsCurrency(x).Scaled(), AsCurrency(y).Scaled()));
  double dx = AsDouble(x), dy = AsDouble(y);
  // Without this test Sign would report NaN as equal to everything.
  if (std::isnan(dx) || std::isnan(dy)) return TVariantRelationship::vrNotEqual;
  return FromSign(Sign(dx, dy));
}

// Equality can raise: comparing non-numeric text with a number fails in ToNum, and so does
// comparing an array with anything but Null.
bool operator==(const TVariant& a, const TVariant& b) { return VarCompareValue(a, b) == TVariantRelationship::vrEqual; }
bool operator!=(const TVariant& a, const TVariant& b) { return !(a == b); }
bool operator<(const TVariant& a, const TVariant& b) {
  return VarCompareValue(a, b) == TVariantRelationship::vrLessThan;
}
bool operator>(const TVariant& a, const TVariant& b) {
  return VarCompareValue(a, b) == TVariantRelationship::vrGreaterThan;
}
// Written out instead of negating >, because vrNotEqual has to make both <= and >= false.
bool operator<=(const TVariant& a, const TVariant& b) {
  TVariantRelationship r = VarCompareValue(a, b);
  return r == TVariantRelationship::vrLessThan || r == TVariantRelationship::vrEqual;
}
bool operator>=(const TVariant& a, const TVariant& b) {
  TVariantRelationship r = VarCompareValue(a, b);
  return r == TVariantRelationship::vrGreaterThan || r == TVariantRelationship::vrEqual;
}

bool VarSameValue(const TVariant& a, const TVariant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  // Stricter than ==, under which Unassigned equals an empty string and 0.
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  // Keeps "5" and 5 apart. Numeric kinds still match by value, so Integer 5 and Double 5.0 are the
  // same.
  if (a.IsString() != b.IsString()) return false;
  return a == b;
}
