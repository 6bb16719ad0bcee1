// Conversions between engine values and the class library's Variant; see Convert.h.
#include "platform/pascal/Convert.h"
#include "platform/pascal/Node.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace kelvat::pascal {

// Translates the engine's tagged values to the library's TVariant and back, and builds the typed
// conversions and Variant operators on that translation. The ValueTo helpers answer from the
// stored field when the kind already fits and otherwise go through ToVariant, so the library's
// conversion rules apply. ConvertTo picks a conversion by the static type and fits the result to
// it. VariantOp tries FastVariantOp first and only then translates both operands, applies the
// library's operator and translates the result back.
TVariant ToVariant(const TValue& v) {
  switch (v.K) {
    case vkEmpty: return TVariant();
    case vkNull: return TVariant::Null();
    case vkInt:
      if (v.Sub == vtCharSub) return TVariant(QString(QChar(char16_t(v.I))));
      // The int form is used only when nothing is lost: 2147483647 becomes an int, 2147483648 a
      // qint64, and a value already typed Int64 stays 64-bit however small it is.
      if (v.Sub == vtInt64 || v.I > INT32_MAX || v.I < INT32_MIN) return TVariant(qint64(v.I));
      return TVariant(int(v.I));
    case vkFloat:
      if (v.Sub == vtCurrency) return TVariant(Currency::FromDouble(v.D));
      if (v.Sub == vtDate) return TVariant::FromDate(v.D);
      return TVariant(v.D);
    case vkBool: return TVariant(v.I != 0);
    case vkStr: return TVariant(v.S());
    case vkArray: {
      QList<TVariant> items;
      if (auto* a = v.Arr()) {
        int64_t n = a->Count();
        items.reserve(n);
        for (int64_t i = 0; i < n; ++i) {
          if (a->Raw) {
            TValue e;
            e.K = TValueKind(a->ElemKind);
            e.Sub = a->ElemSub;
            e.I = a->R[size_t(i)];
            items.append(ToVariant(e));
          } else {
            items.append(ToVariant(a->V[size_t(i)]));
          }
        }
      }
      return TVariant::ArrayOf(items);
    }
    case vkObject: return TVariant(v.B ? v.Obj()->Host.Get() : nullptr);
    default: return TVariant();
  }
}

TValue FromVariant(const TVariant& v) {
  if (v.IsArray()) {
    auto* box = new TArrayBox;
    for (const TVariant& e : v.ArrayItems()) box->V.push_back(FromVariant(e));
    return TValue::Box(vkArray, box);
  }
  switch (v.VarType()) {
    case varEmpty: return TValue();
    case varNull: return TValue::Null();
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    // The Variant's type code is kept as the subtype, which relies on the two sets of codes
    // agreeing: the subtype is later compared with vtInt64 and the like.
    case varWord: return TValue::Int(v.RawInt(), uint8_t(v.VarType()));
    case varLongWord:
    case varInt64: return TValue::Int(v.ToInt64(), uint8_t(v.VarType()));
    case varSingle:
    case varDouble: return TValue::Float(v.ToDouble(), uint8_t(v.VarType()));
    case varCurrency: return TValue::Float(v.ToDouble(), vtCurrency);
    case varDate: return TValue::Float(v.RawDouble(), vtDate);
    case varBoolean: return TValue::Bool(v.ToBoolean());
    case varObject: {
      if (!v.ToPointer()) return TValue::Box(vkObject, nullptr);
      auto* box = new TObjectBox;
      box->Host = TObjectRef(v.ToObject());
      // Marks the box as standing for a host object, so Assigned also checks that Host still
      // points to something.
      box->ForHost = true;
      return TValue::Box(vkObject, box);
    }
    default:
      if (v.IsString()) return TValue::Str(v.ToString());
      return TValue();
  }
}

int64_t ValueToInt(const TValue& v) {
  if (v.K == vkInt || v.K == vkBool) return v.I;
  return ToVariant(v).ToInt64();
}

double ValueToFloat(const TValue& v) {
  if (v.K == vkFloat) return v.D;
  // A char is kept off this path and converts as a one-character string, whereas ValueToInt
  // returns its code directly.
  if (v.K == vkInt && v.Sub != vtCharSub) return double(v.I);
  return ToVariant(v).ToDouble();
}

bool ValueToBool(const TValue& v) {
  if (v.K == vkBool) return v.I != 0;
  return ToVariant(v).ToBoolean();
}

QString ValueToStr(const TValue& v) {
  if (v.K == vkStr) return v.S();
  if (v.K == vkInt && v.Sub == vtCharSub) return QString(QChar(char16_t(v.I)));
  return ToVariant(v).ToString();
}

TValue ConvertTo(const TValue& v, const TType* t) {
  switch (t->Kind) {
    case tkInt:
    case tkEnum:
    case tkSet: return TValue::Int(Truncate(t, ValueToInt(v)), t->Sub);
    case tkChar: {
      // Only the low 16 bits survive: 65601 becomes 65, the letter A.
      if (v.K == vkInt) return TValue::Int(v.I & 0xFFFF, vtCharSub);
      QString s = ValueToStr(v);
      // Size counts UTF-16 units, so an empty string is refused as well as a longer one.
      if (s.size() != 1)
        throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (Char)")
                                .arg(VarTypeAsText(ToVariant(v).VarType())));
      return TValue::Int(s[0].unicode(), vtCharSub);
    }
    case tkBool: return TValue::Bool(ValueToBool(v));
    case tkFloat: {
      // Text meant for a date is read by the library's date rules; other sources, numbers
      // included, convert as plain floats.
      double d = t->Sub == vtDate && v.K == vkStr ? ToVariant(v).ToDateTime() : ValueToFloat(v);
      return TValue::Float(RoundFloatFor(t, d), t->Sub);
    }
    case tkString: return TValue::Str(ValueToStr(v));
    case tkVariant: {
      if (v.K == vkInt && v.Sub == vtCharSub) return TValue::Str(QString(QChar(char16_t(v.I))));
      return v;
    }
    case tkClass:
      if (v.K == vkObject || v.K == vkEmpty) {
        TValue r = v;
        // Only the tag changes and the box stays shared. Empty and the integer 0 are accepted as
        // objects too, while Null and the remaining kinds raise.
        r.K = vkObject;
        return r;
      }
      if (v.K == vkInt && v.I == 0) return TValue::Box(vkObject, nullptr);
      throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (Object)")
                              .arg(VarTypeAsText(ToVariant(v).VarType())));
    default: return v;
  }
}

TValue VariantOp(TOp op, const TValue& a, const TValue& b) {
  TValue fast;
  // Overflow and integer division by 0 or -1 are declined by the fast path, so the library decides
  // those results. The output must start empty because it is overwritten without a release.
  if (FastVariantOp(op, a, b, fast)) return fast;
  TVariant x = ToVariant(a), y = ToVariant(b);
  switch (op) {
    case opAdd: return FromVariant(x + y);
    case opSub: return FromVariant(x - y);
    case opMul: return FromVariant(x * y);
    case opDiv: return FromVariant(x / y);
    case opIntDiv: return FromVariant(VarIntDiv(x, y));
    case opMod: return FromVariant(VarMod(x, y));
    case opAnd: return FromVariant(VarAnd(x, y));
    case opOr: return FromVariant(VarOr(x, y));
    case opXor: return FromVariant(VarXor(x, y));
    case opShl: return FromVariant(VarShl(x, y));
    case opShr: return FromVariant(VarShr(x, y));
    case opEq: return TValue::Bool(x == y);
    case opNe: return TValue::Bool(x != y);
    case opLt: return TValue::Bool(x < y);
    case opGt: return TValue::Bool(x > y);
    case opLe: return TValue::Bool(x <= y);
    case opGe: return TValue::Bool(x >= y);
    case opNeg: return FromVariant(-x);
    case opNot: return FromVariant(VarNot(x));
  }
  return TValue();
}

}  // namespace kelvat::pascal
