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

enum TOp : uint8_t { opAdd, opSub, opMul, opDiv, opIntDiv, opMod, opAnd, opOr, opXor, opShl, opShr,
                     opEq, opNe, opLt, opGt, opLe, opGe, opNeg, opNot };
// Variant operators: Null in gives Null out, strings meeting numbers read as numbers.
TValue VariantOp(TOp op, const TValue& a, const TValue& b);

}  // namespace kelvat::pascal
