// The bridge between the engine's values and the class library's Variant, and the conversions
// of a Variant-typed value into a static type. Variant arithmetic and conversion rules are the
// class library's own (rtl); the engine only translates at this boundary.
#pragma once

#include "platform/pascal/Types.h"

#include "platform/rtl/Variant.h"

namespace kelvat::pascal {

TVariant ToVariant(const TValue& v);
TValue FromVariant(const TVariant& v);

// A value of any kind converted to a static type, with the library's rules and errors.
TValue ConvertTo(const TValue& v, const TType* t);
int64_t ValueToInt(const TValue& v);
double ValueToFloat(const TValue& v);
bool ValueToBool(const TValue& v);
QString ValueToStr(const TValue& v);

enum TOp : uint8_t {
  opAdd,
  opSub,
  opMul,
  opDiv,
  opIntDiv,
  opMod,
  opAnd,
  opOr,
  opXor,
  opShl,
  opShr,
  opEq,
  opNe,
  opLt,
  opGt,
  opLe,
  opGe,
  opNeg,
  opNot
};
// Variant operators: Null in gives Null out, strings meeting numbers read as numbers.
TValue VariantOp(TOp op, const TValue& a, const TValue& b);

inline bool PlainInt(const TValue& v) { return v.K == vkInt && v.Sub != vtCharSub; }
inline bool PlainNumber(const TValue& v) {
  return PlainInt(v) || (v.K == vkFloat && v.Sub != vtCurrency && v.Sub != vtDate);
}
// Writes straight into a value known to be empty, which needs no release.
inline void SetIntResult(TValue& out, int64_t r, bool wide) {
  out.K = vkInt;
  out.Sub = wide || r > INT32_MAX || r < INT32_MIN ? vtInt64 : vtInteger;
  out.I = r;
}
inline void SetBoolResult(TValue& out, bool b) {
  out.K = vkBool;
  out.Sub = vtBoolean;
  out.I = b;
}
inline void SetFloatResult(TValue& out, double d) {
  out.K = vkFloat;
  out.Sub = vtDouble;
  out.D = d;
}

// The common case of two integers or doubles, answered without the general Variant path;
// the results are the ones the class library's rules give. out must be empty.
[[gnu::always_inline]] inline bool FastVariantOp(TOp op, const TValue& a, const TValue& b, TValue& out) {
  if (PlainInt(a) && PlainInt(b)) {
    int64_t x = a.I, y = b.I, r;
    bool wide = a.Sub == vtInt64 || b.Sub == vtInt64;
    switch (op) {
      case opAdd:
        if (__builtin_add_overflow(x, y, &r)) return false;
        SetIntResult(out, r, wide);
        return true;
      case opSub:
        if (__builtin_sub_overflow(x, y, &r)) return false;
        SetIntResult(out, r, wide);
        return true;
      case opMul:
        if (__builtin_mul_overflow(x, y, &r)) return false;
        SetIntResult(out, r, wide);
        return true;
      case opIntDiv:
        if (y == 0 || y == -1) return false;
        SetIntResult(out, x / y, wide);
        return true;
      case opMod:
        if (y == 0 || y == -1) return false;
        SetIntResult(out, x % y, wide);
        return true;
      case opEq: SetBoolResult(out, x == y); return true;
      case opNe: SetBoolResult(out, x != y); return true;
      case opLt: SetBoolResult(out, x < y); return true;
      case opGt: SetBoolResult(out, x > y); return true;
      case opLe: SetBoolResult(out, x <= y); return true;
      case opGe: SetBoolResult(out, x >= y); return true;
      default: return false;
    }
  }
  if (PlainNumber(a) && PlainNumber(b)) {
    double x = a.K == vkFloat ? a.D : double(a.I), y = b.K == vkFloat ? b.D : double(b.I);
    switch (op) {
      case opAdd: SetFloatResult(out, x + y); return true;
      case opSub: SetFloatResult(out, x - y); return true;
      case opMul: SetFloatResult(out, x * y); return true;
      case opEq: SetBoolResult(out, x == y); return true;
      case opNe: SetBoolResult(out, x != y); return true;
      case opLt: SetBoolResult(out, x < y); return true;
      case opGt: SetBoolResult(out, x > y); return true;
      case opLe: SetBoolResult(out, x <= y); return true;
      case opGe: SetBoolResult(out, x >= y); return true;
      default: return false;
    }
  }
  return false;
}

}  // namespace kelvat::pascal
