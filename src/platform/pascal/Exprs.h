// Expression instructions: constants, variables, typed operators, conversions, indexing,
// fields and calls. Each answers natively in its static type; Eval wraps that in a value.
#pragma once

#include "platform/pascal/Convert.h"
#include "platform/pascal/FlatCode.h"
#include "platform/pascal/Routine.h"

namespace kelvat::pascal {

// A plain integer value (not a Char) as a Variant integer operand; wide forces Int64.
[[gnu::always_inline]] inline TVarInt VarIntOf(const TValue& v, bool wide) {
  if (!PlainInt(v)) return {};
  return {v.I, wide || v.Sub == vtInt64 ? viWide : viInt};
}

struct TConst final : TExpr {
  TValue V;
  TValue Eval(TFrame&) override { return V; }
  int64_t EvalInt(TFrame&) override { return V.I; }
  double EvalFloat(TFrame&) override { return V.D; }
  bool EvalBool(TFrame&) override { return V.I != 0; }
  QString EvalStr(TFrame&) override { return ValueToStr(V); }
  bool IsConst() const override { return true; }
  bool IsPure() const override { return true; }
  TVarInt VarInt(TFrame&) override { return VarIntOf(V, false); }
  // Numbers only: their bits are the whole value (I and D share them).
  bool Flatten(TFlatBuilder& b, int dst) override {
    return Type && Type->IsRaw() && (Type->Kind == tkFloat) == (b.Kind() == fkFloat) &&
           b.Leaf(TFlatArg::Const(V.I), dst);
  }
};

// Variables: where the slot lives is fixed at compile time.
struct TLocalSlot;
template <class Where>
struct TVar final : TLValue {
  Where W;
  TValue* Addr(TFrame& f) { return W(f); }
  TValue Eval(TFrame& f) override { return *W(f); }
  int64_t EvalInt(TFrame& f) override { return W(f)->I; }
  double EvalFloat(TFrame& f) override { return W(f)->D; }
  bool EvalBool(TFrame& f) override { return W(f)->I != 0; }
  QString EvalStr(TFrame& f) override { return W(f)->S(); }
  TValue* Ref(TFrame& f) override { return W(f); }
  void Store(TFrame& f, TValue v) override { *W(f) = std::move(v); }
  void StoreInt(TFrame& f, int64_t v) override { W(f)->I = v; }
  void StoreFloat(TFrame& f, double v) override { W(f)->D = v; }
  bool IsPure() const override { return true; }
  TVarInt VarInt(TFrame& f) override { return VarIntOf(*W(f), Type->Kind != tkVariant && Type->Size == 8); }
  bool Flatten(TFlatBuilder& b, int dst) override {
    // A local read in the loop, when its bits are the number asked for.
    if constexpr (std::is_same_v<Where, TLocalSlot>)
      return Type && Type->IsRaw() && (Type->Kind == tkFloat) == (b.Kind() == fkFloat) &&
             b.Leaf(TFlatArg::Local(W.Slot), dst);
    else return false;
  }
};
struct TLocalSlot {
  int Slot;
  TValue* operator()(TFrame& f) const { return f.L + Slot; }
};
struct TOuterSlot {
  int Slot, Depth;
  TValue* operator()(TFrame& f) const {
    TFrame* p = &f;
    for (int i = 0; i < Depth; ++i) p = p->Up;
    return p->L + Slot;
  }
};
struct TGlobalSlot {
  int Slot;
  TValue* operator()(TFrame& f) const { return f.RT->Globals.data() + Slot; }
};
// A var parameter is passed by copy in and copy out, so it is an ordinary slot here.

// Integer operators.

// The two operands of a binary operator, in the order the reference compiler runs them: left
// first, so calls in both run as written, except that a variable or constant on the left is read
// after a right operand with effects has run (BFirst, decided at compile time by ReadsAfter).
inline bool ReadsAfter(const TExpr* a, const TExpr* b) { return a->IsPure() && !b->IsPure(); }
template <class Fn>
[[gnu::always_inline]] inline auto BothInOrder(TFrame& f, TExpr* a, TExpr* b, bool bFirst, Fn fn) {
  using R = decltype((a->*fn)(f));
  if (bFirst) [[unlikely]] {
    R y = (b->*fn)(f);
    return std::pair<R, R>{(a->*fn)(f), y};
  }
  R x = (a->*fn)(f);
  return std::pair<R, R>{x, (b->*fn)(f)};
}
template <class Op>
struct TIntBin final : TExpr {
  TExpr *A, *B;
  bool BFirst = false;  // A is a variable read after B runs (see BothInOrder)
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Of(B), dst);
  }
  int64_t EvalInt(TFrame& f) override {
    auto [a, b] = BothInOrder(f, A, B, BFirst, &TExpr::EvalInt);
    return Op()(a, b);
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};
struct OAdd {
  int64_t operator()(int64_t a, int64_t b) const { return int64_t(uint64_t(a) + uint64_t(b)); }
};
struct OSub {
  int64_t operator()(int64_t a, int64_t b) const { return int64_t(uint64_t(a) - uint64_t(b)); }
};
struct OMul {
  int64_t operator()(int64_t a, int64_t b) const { return int64_t(uint64_t(a) * uint64_t(b)); }
};
struct OAndI {
  int64_t operator()(int64_t a, int64_t b) const { return a & b; }
};
struct OOrI {
  int64_t operator()(int64_t a, int64_t b) const { return a | b; }
};
struct OXorI {
  int64_t operator()(int64_t a, int64_t b) const { return a ^ b; }
};
// Shifts work in the left operand's own width and take the count modulo that width, as the
// processor does: Integer shr is a 32-bit logical shift (-16 shr 28 is 15), 1 shl 31 is negative.
struct OShl {
  int64_t operator()(int64_t a, int64_t b) const { return int64_t(uint64_t(a) << (b & 63)); }
};
struct OShr {
  int64_t operator()(int64_t a, int64_t b) const { return int64_t(uint64_t(a) >> (b & 63)); }
};
struct OShl32 {
  int64_t operator()(int64_t a, int64_t b) const { return int32_t(uint32_t(a) << (b & 31)); }
};
struct OShr32 {
  int64_t operator()(int64_t a, int64_t b) const { return int32_t(uint32_t(a) >> (b & 31)); }
};
struct OShl32U {
  int64_t operator()(int64_t a, int64_t b) const { return uint32_t(uint32_t(a) << (b & 31)); }
};
struct OShr32U {
  int64_t operator()(int64_t a, int64_t b) const { return uint32_t(uint32_t(a) >> (b & 31)); }
};
struct FAdd {
  double operator()(double a, double b) const { return a + b; }
};
struct FSub {
  double operator()(double a, double b) const { return a - b; }
};
struct FMul {
  double operator()(double a, double b) const { return a * b; }
};
struct OSetDiff {
  int64_t operator()(int64_t a, int64_t b) const { return a & ~b; }
};

// The flat operation an operator node lays itself out as (FlatCode.h); -1 for those left to the
// tree.
template <class Op>
constexpr int FlatCodeOf() {
  if constexpr (std::is_same_v<Op, OAdd>) return fcAddI;
  else if constexpr (std::is_same_v<Op, OSub>) return fcSubI;
  else if constexpr (std::is_same_v<Op, OMul>) return fcMulI;
  else if constexpr (std::is_same_v<Op, FAdd>) return fcAddF;
  else if constexpr (std::is_same_v<Op, FSub>) return fcSubF;
  else if constexpr (std::is_same_v<Op, FMul>) return fcMulF;
  else if constexpr (std::is_same_v<Op, std::equal_to<>>) return fcEqI;
  else if constexpr (std::is_same_v<Op, std::not_equal_to<>>) return fcNeI;
  else if constexpr (std::is_same_v<Op, std::less<>>) return fcLtI;
  else if constexpr (std::is_same_v<Op, std::greater<>>) return fcGtI;
  else if constexpr (std::is_same_v<Op, std::less_equal<>>) return fcLeI;
  else if constexpr (std::is_same_v<Op, std::greater_equal<>>) return fcGeI;
  else return -1;
}
template <class Op>
bool FlattenBinary(TFlatBuilder& b, TFlatArg x, TFlatArg y, int dst) {
  if constexpr (FlatCodeOf<Op>() >= 0) return b.Binary(TFlatCode(FlatCodeOf<Op>()), x, y, dst);
  else return false;
}

// Specialised forms for the commonest shapes: a constant right operand, local operands.
template <class Op>
struct TIntBinK final : TExpr {
  TExpr* A;
  int64_t K;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Const(K), dst);
  }
  int64_t EvalInt(TFrame& f) override { return Op()(A->EvalInt(f), K); }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};
template <class Op>
struct TIntBinLK final : TExpr {
  int Slot;
  int64_t K;
  int64_t EvalInt(TFrame& f) override { return Op()(f.L[Slot].I, K); }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Local(Slot), TFlatArg::Const(K), dst);
  }
};
template <class Op>
struct TIntBinLL final : TExpr {
  int SlotA, SlotB;
  int64_t EvalInt(TFrame& f) override { return Op()(f.L[SlotA].I, f.L[SlotB].I); }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Local(SlotA), TFlatArg::Local(SlotB), dst);
  }
};
template <class Op>
struct TIntBinLE final : TExpr {
  int Slot;
  TExpr* B;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Local(Slot), TFlatArg::Of(B), dst);
  }
  int64_t EvalInt(TFrame& f) override {
    int64_t b = B->EvalInt(f);
    return Op()(f.L[Slot].I, b);
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};
template <class Op>
struct TIntBinEL final : TExpr {
  TExpr* A;
  int Slot;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Local(Slot), dst);
  }
  int64_t EvalInt(TFrame& f) override {
    int64_t a = A->EvalInt(f);
    return Op()(a, f.L[Slot].I);
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};
template <class Op>
struct TIntCmpEL final : TExpr {
  TExpr* A;
  int Slot;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Local(Slot), dst);
  }
  bool EvalBool(TFrame& f) override {
    int64_t a = A->EvalInt(f);
    return Op()(a, f.L[Slot].I);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
template <class Op>
struct TIntCmpK final : TExpr {
  TExpr* A;
  int64_t K;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Const(K), dst);
  }
  bool EvalBool(TFrame& f) override { return Op()(A->EvalInt(f), K); }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
template <class Op>
struct TIntCmpLK final : TExpr {
  int Slot;
  int64_t K;
  bool EvalBool(TFrame& f) override { return Op()(f.L[Slot].I, K); }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Local(Slot), TFlatArg::Const(K), dst);
  }
};
template <class Op>
struct TIntCmpLL final : TExpr {
  int SlotA, SlotB;
  bool EvalBool(TFrame& f) override { return Op()(f.L[SlotA].I, f.L[SlotB].I); }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Local(SlotA), TFlatArg::Local(SlotB), dst);
  }
};
template <class Op>
struct TFloatBinK final : TExpr {
  TExpr* A;
  double K;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Const(std::bit_cast<int64_t>(K)), dst);
  }
  double EvalFloat(TFrame& f) override { return Op()(A->EvalFloat(f), K); }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};
template <class Op>
struct TFloatBinLK final : TExpr {
  int Slot;
  double K;
  double EvalFloat(TFrame& f) override { return Op()(f.L[Slot].D, K); }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};
template <class Op>
struct TFloatBinLE final : TExpr {
  int Slot;
  TExpr* B;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Local(Slot), TFlatArg::Of(B), dst);
  }
  double EvalFloat(TFrame& f) override {
    double b = B->EvalFloat(f);
    return Op()(f.L[Slot].D, b);
  }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};
struct TLocalIntToFloat final : TExpr {
  int Slot;
  double EvalFloat(TFrame& f) override { return double(f.L[Slot].I); }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};

// Out of line, so the arithmetic builds no exception in its own native frame.
[[noreturn]] void RaiseDivByZero(TFrame& f, const TNode* site);
[[noreturn]] void RaiseFloatDivByZero(TFrame& f, const TNode* site, double dividend);

struct TIntDivMod final : TExpr {
  TExpr *A, *B;
  bool Mod = false;
  int64_t EvalInt(TFrame& f) override {
    int64_t a = A->EvalInt(f), b = B->EvalInt(f);
    if (b == 0) [[unlikely]]
      RaiseDivByZero(f, this);
    if (b == -1) return Mod ? 0 : int64_t(0 - uint64_t(a));
    return Mod ? a % b : a / b;
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};

// div and mod by a constant other than 0 and -1 need no checks.
struct TIntDivModK final : TExpr {
  TExpr* A;
  int64_t K;
  bool Mod = false;
  int64_t EvalInt(TFrame& f) override {
    int64_t a = A->EvalInt(f);
    return Mod ? a % K : a / K;
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};

struct TIntNeg final : TExpr {
  TExpr* A;
  int64_t EvalInt(TFrame& f) override { return int64_t(0 - uint64_t(A->EvalInt(f))); }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};
struct TIntNot final : TExpr {
  TExpr* A;
  int64_t EvalInt(TFrame& f) override { return Truncate(Type, ~A->EvalInt(f)); }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};

template <class Op>
struct TIntCmp final : TExpr {
  TExpr *A, *B;
  bool BFirst = false;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Of(B), dst);
  }
  bool EvalBool(TFrame& f) override {
    auto [a, b] = BothInOrder(f, A, B, BFirst, &TExpr::EvalInt);
    return Op()(a, b);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
template <class Op>
struct TFloatCmp final : TExpr {
  TExpr *A, *B;
  bool BFirst = false;
  bool EvalBool(TFrame& f) override {
    auto [a, b] = BothInOrder(f, A, B, BFirst, &TExpr::EvalFloat);
    return Op()(a, b);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
template <class Op>
struct TStrCmp final : TExpr {
  TExpr *A, *B;
  bool EvalBool(TFrame& f) override {
    QString a = A->EvalStr(f);
    return Op()(QString::compare(a, B->EvalStr(f), Qt::CaseSensitive), 0);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

// Float operators.
template <class Op>
struct TFloatBin final : TExpr {
  TExpr *A, *B;
  bool BFirst = false;
  bool Flatten(TFlatBuilder& b, int dst) override {
    return FlattenBinary<Op>(b, TFlatArg::Of(A), TFlatArg::Of(B), dst);
  }
  double EvalFloat(TFrame& f) override {
    auto [a, b] = BothInOrder(f, A, B, BFirst, &TExpr::EvalFloat);
    return Op()(a, b);
  }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};
struct TFloatDiv final : TExpr {
  TExpr *A, *B;
  double EvalFloat(TFrame& f) override {
    double a = A->EvalFloat(f), b = B->EvalFloat(f);
    if (b == 0) [[unlikely]]
      RaiseFloatDivByZero(f, this, a);
    return a / b;
  }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};
struct TFloatNeg final : TExpr {
  TExpr* A;
  double EvalFloat(TFrame& f) override { return -A->EvalFloat(f); }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};

// Booleans, short-circuit.
struct TAnd final : TExpr {
  TExpr *A, *B;
  bool Flatten(TFlatBuilder& b, int dst) override { return b.Logic(true, A, B, dst); }
  bool EvalBool(TFrame& f) override { return A->EvalBool(f) && B->EvalBool(f); }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
struct TOr final : TExpr {
  TExpr *A, *B;
  bool Flatten(TFlatBuilder& b, int dst) override { return b.Logic(false, A, B, dst); }
  bool EvalBool(TFrame& f) override { return A->EvalBool(f) || B->EvalBool(f); }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
struct TXorB final : TExpr {
  TExpr *A, *B;
  bool EvalBool(TFrame& f) override {
    bool a = A->EvalBool(f);
    return a != B->EvalBool(f);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
struct TNotB final : TExpr {
  TExpr* A;
  bool Flatten(TFlatBuilder& b, int dst) override { return b.Unary(fcNot, A, fkBool, dst); }
  bool EvalBool(TFrame& f) override { return !A->EvalBool(f); }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

// Strings.
struct TConcat final : TExpr {
  TConcat() { Shape.Kind = TShape::shConcat; }
  std::vector<TExpr*> Parts;
  QString EvalStr(TFrame& f) override {
    QString s = Parts[0]->EvalStr(f);
    for (size_t i = 1; i < Parts.size(); ++i) s += Parts[i]->EvalStr(f);
    return s;
  }
  TValue Eval(TFrame& f) override { return TValue::Str(EvalStr(f)); }
};

// Conversions the compiler inserts.
struct TIntToFloat final : TExpr {
  TExpr* A;
  bool Flatten(TFlatBuilder& b, int dst) override { return b.Unary(fcIntToFloat, A, fkInt, dst); }
  double EvalFloat(TFrame& f) override { return double(A->EvalInt(f)); }
  TValue Eval(TFrame& f) override { return TValue::Float(EvalFloat(f), Type->Sub); }
};
struct TCharToStr final : TExpr {
  TExpr* A;
  QString EvalStr(TFrame& f) override { return QString(QChar(char16_t(A->EvalInt(f)))); }
  TValue Eval(TFrame& f) override { return TValue::Str(EvalStr(f)); }
};
// Any value to a static type (from Variant, or a Variant from a typed value).
struct TConvert final : TExpr {
  TExpr* A;
  TValue Eval(TFrame& f) override {
    try {
      return ConvertTo(A->Eval(f), Type);
    } catch (const Exception&) {
      MarkError(f, this);
      throw;
    }
  }
  int64_t EvalInt(TFrame& f) override { return Eval(f).I; }
  double EvalFloat(TFrame& f) override { return Eval(f).D; }
  QString EvalStr(TFrame& f) override { return Eval(f).S(); }
};
// Narrowing integer stores keep the target width.
struct TTruncate final : TExpr {
  TExpr* A;
  bool Flatten(TFlatBuilder& b, int dst) override { return b.Unary(fcTruncate, A, fkInt, dst, Type); }
  int64_t EvalInt(TFrame& f) override { return Truncate(Type, A->EvalInt(f)); }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), Type->Sub); }
};

// Variant operators. The operator is a template argument and each operand's access (read in
// place, constant, evaluated) is chosen at compile time, so the integer fast path is short.
enum TOperandMode : uint8_t { omEval, omRef, omConst, omLocal };
struct TVariantOperand {
  TExpr* E = nullptr;
  TOperandMode Mode = omEval;
  bool Pure = false;  // free of side effects, so its integer may be read before anything else runs
  int Slot = 0;
  TVarInt K;  // a constant operand's integer, read once here
  void Set(TExpr* e) {
    E = e;
    Pure = e->IsPure();
    if (e->IsConst()) {
      Mode = omConst;
      K = VarIntOf(static_cast<TConst*>(e)->V, false);
    } else if (auto* v = dynamic_cast<TVar<TLocalSlot>*>(e)) {
      Mode = omLocal;
      Slot = v->W.Slot;
    } else if (dynamic_cast<TLValue*>(e)) Mode = omRef;
  }
  // A local or a constant: read inline, calling nothing.
  bool Leaf() const { return Mode >= omConst; }
  [[gnu::always_inline]] TVarInt LeafInt(TFrame& f) const { return Mode == omLocal ? VarIntOf(f.L[Slot], false) : K; }
  // The integer in a local or constant read inline; other operands are asked.
  [[gnu::always_inline]] TVarInt Int(TFrame& f) const {
    if (Mode == omLocal) return VarIntOf(f.L[Slot], false);
    if (Mode == omConst) return K;
    return E->VarInt(f);
  }
  [[gnu::always_inline]] const TValue* Get(TFrame& f, TValue& holder) const {
    if (Mode == omLocal) return f.L + Slot;
    if (Mode == omConst) return &static_cast<TConst*>(E)->V;
    if (Mode == omRef)
      if (TValue* r = E->Ref(f)) return r;
    holder = E->Eval(f);
    return &holder;
  }
};

struct TVariantBin : TExpr {
  TVariantBin() { Shape.Kind = TShape::shVariantOp; }
  TVariantOperand A, B;
  TOp Op;
  bool Pure = false;  // both operands free of side effects: the integer path may be tried first
  bool IsPure() const override { return Pure; }
};

// Integer Variant arithmetic as the class library does it: widening to Int64, never wrapping;
// false when it overflows or divides by zero, for the general path to answer.
inline bool VariantIntOp(TOp op, int64_t x, int64_t y, int64_t& r) {
  switch (op) {
    case opAdd: return !__builtin_add_overflow(x, y, &r);
    case opSub: return !__builtin_sub_overflow(x, y, &r);
    case opMul: return !__builtin_mul_overflow(x, y, &r);
    case opIntDiv:
      if (y == 0 || y == -1) return false;
      r = x / y;
      return true;
    case opMod:
      if (y == 0 || y == -1) return false;
      r = x % y;
      return true;
    default: return false;
  }
}

template <TOp O>
constexpr bool CompareInts(int64_t x, int64_t y) {
  switch (O) {
    case opEq: return x == y;
    case opNe: return x != y;
    case opLt: return x < y;
    case opGt: return x > y;
    case opLe: return x <= y;
    default: return x >= y;
  }
}

// The integer path is inline and calls nothing but its operands; values are built out of line.
template <TOp O>
struct TVariantBinOf final : TVariantBin {
  static constexpr bool Compare = O >= opEq && O <= opGe;
  static TVarInt Combine(TVarInt a, TVarInt b) {
    int64_t v;
    if (!a.State || !b.State || !VariantIntOp(O, a.V, b.V, v)) return {};
    bool wide = ((a.State | b.State) & viWide) || v > INT32_MAX || v < INT32_MIN;
    return {v, wide ? viWide : viInt};
  }
  // Locals and constants are read in line; nested operands are asked out of line, so the
  // common leaf case needs no stack frame.
  TVarInt VarInt(TFrame& f) override {
    if constexpr (Compare) return {};
    if (A.Leaf() && B.Leaf()) return Combine(A.LeafInt(f), B.LeafInt(f));
    return Pure ? NestedVarInt(f) : TVarInt{};
  }
  [[gnu::noinline]] TVarInt NestedVarInt(TFrame& f) {
    TVarInt a = A.Int(f);
    if (!a.State) return {};
    return Combine(a, B.Int(f));
  }
  TValue Eval(TFrame& f) override {
    if constexpr (!Compare) {
      if (TVarInt r = VarInt(f); r.State) return TValue::Int(r.V, r.State == viWide ? vtInt64 : vtInteger);
    }
    return Values(f);
  }
  [[gnu::noinline]] TValue Values(TFrame& f) {
    TValue ha, hb;
    const TValue& a = *A.Get(f, ha);
    const TValue& b = *B.Get(f, hb);
    TValue fast;
    if (FastVariantOp(O, a, b, fast)) return fast;
    try {
      return VariantOp(O, a, b);
    } catch (const Exception&) {
      MarkError(f, this);
      throw;
    }
  }
  bool EvalBool(TFrame& f) override {
    if constexpr (Compare) {
      if (A.Leaf() && B.Leaf()) {
        TVarInt a = A.LeafInt(f), b = B.LeafInt(f);
        if (a.State && b.State) return CompareInts<O>(a.V, b.V);
        return BoolOfValues(f);
      }
      return NestedBool(f);
    }
    return ValueToBool(Eval(f));
  }
  [[gnu::noinline]] bool NestedBool(TFrame& f) {
    if (Pure) {
      TVarInt a = A.Int(f);
      if (a.State) {
        TVarInt b = B.Int(f);
        if (b.State) return CompareInts<O>(a.V, b.V);
      }
    }
    return BoolOfValues(f);
  }
  [[gnu::noinline]] bool BoolOfValues(TFrame& f) {
    TValue ha, hb;
    const TValue& a = *A.Get(f, ha);
    const TValue& b = *B.Get(f, hb);
    if (PlainInt(a) && PlainInt(b)) return CompareInts<O>(a.I, b.I);
    try {
      return ValueToBool(VariantOp(O, a, b));
    } catch (const Exception&) {
      MarkError(f, this);
      throw;
    }
  }
};

// Sets: bit masks of ordinals below 64; constant ranges answer "in" for any ordinal.
struct TSetBuild final : TExpr {
  std::vector<std::pair<TExpr*, TExpr*>> Items;
  int64_t EvalInt(TFrame& f) override {
    uint64_t m = 0;
    for (auto& [lo, hi] : Items) {
      int64_t a = lo->EvalInt(f), b = hi ? hi->EvalInt(f) : a;
      for (int64_t i = std::max<int64_t>(a, 0); i <= b && i < 64; ++i) m |= uint64_t(1) << i;
    }
    return int64_t(m);
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), vtInteger); }
};
struct TInSet final : TExpr {
  TExpr *A, *S;
  bool EvalBool(TFrame& f) override {
    int64_t x = A->EvalInt(f);
    return x >= 0 && x < 64 && ((uint64_t(S->EvalInt(f)) >> x) & 1);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
struct TInRanges final : TExpr {
  TExpr* A;
  std::vector<std::pair<TExpr*, TExpr*>> Items;
  bool EvalBool(TFrame& f) override {
    int64_t x = A->EvalInt(f);
    for (auto& [lo, hi] : Items) {
      if (hi ? (x >= lo->EvalInt(f) && x <= hi->EvalInt(f)) : x == lo->EvalInt(f)) return true;
    }
    return false;
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};
struct TSetCmp final : TExpr {  // = <> <= >=
  TExpr *A, *B;
  TOp Op;
  bool EvalBool(TFrame& f) override {
    uint64_t a = uint64_t(A->EvalInt(f)), b = uint64_t(B->EvalInt(f));
    switch (Op) {
      case opEq: return a == b;
      case opNe: return a != b;
      case opLe: return (a & ~b) == 0;
      default: return (b & ~a) == 0;
    }
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

// Comparisons of objects, routines and other boxed values by identity.
struct TIdentityCmp final : TExpr {
  TExpr *A, *B;
  bool Equal = true;
  static const void* Id(const TValue& v) {
    // A freed host object is nil.
    if (v.K == vkObject)
      return v.B ? (v.Obj()->ForHost ? static_cast<const void*>(v.Obj()->Host.Get()) : v.B) : nullptr;
    if (v.K == vkRoutine) return reinterpret_cast<const void*>(intptr_t(v.I + 1));
    if (v.K == vkArray) return v.B;
    return nullptr;
  }
  bool EvalBool(TFrame& f) override {
    TValue a = A->Eval(f);
    TValue b = B->Eval(f);
    return (Id(a) == Id(b)) == Equal;
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

// Arrays: bounds checked on every access; ordinal and float elements are unboxed. Where says
// how the array value is reached: a slot of a known place, or any expression.
struct TAnyArray {
  TExpr* A;
  TValue* operator()(TFrame& f, TValue& holder) const {
    if (TValue* r = A->Ref(f)) return r;
    holder = A->Eval(f);
    return &holder;
  }
};
template <class Slot>
struct TSlotArray {
  Slot S;
  TValue* operator()(TFrame& f, TValue&) const { return S(f); }
};

// Out of line, so an element read builds no exception in its own native frame.
[[noreturn]] void RaiseIndexError(TFrame& f, const TNode* site, int64_t index);

template <class Where>
struct TIndexOf final : TLValue {
  Where W;
  TExpr* Idx;
  int IdxSlot = -1;  // the index is this local, read in place rather than asked of Idx
  int64_t Low = 0;
  TArrayBox* Box(TFrame& f, TValue& holder, int64_t& i) {
    TValue* r = W(f, holder);
    i = (IdxSlot >= 0 ? f.L[IdxSlot].I : Idx->EvalInt(f)) - Low;
    TArrayBox* b = r->K == vkArray ? r->Arr() : nullptr;
    if (!b || i < 0 || i >= b->Count()) [[unlikely]]
      RaiseIndexError(f, this, i + Low);
    return b;
  }
  TValue Eval(TFrame& f) override {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    if (b->Raw) {
      TValue v;
      v.K = TValueKind(b->ElemKind);
      v.Sub = b->ElemSub;
      v.I = b->R[size_t(i)];
      return v;
    }
    return b->V[size_t(i)];
  }
  // An element of a raw array in a variable at a local index, the commonest read and write in
  // loops: found without a call, so the read needs no native frame. Null for the general path.
  [[gnu::always_inline]] int64_t* RawAt(TFrame& f) {
    if constexpr (std::is_same_v<Where, TAnyArray>) return nullptr;  // the array may be a temporary
    if (IdxSlot < 0) return nullptr;
    TValue holder;
    TValue* r = W(f, holder);
    if (r->K != vkArray || !r->B) return nullptr;
    TArrayBox* b = r->Arr();
    uint64_t i = uint64_t(f.L[IdxSlot].I - Low);
    return b->Raw && i < b->R.size() ? &b->R[i] : nullptr;
  }
  int64_t EvalInt(TFrame& f) override {
    if (int64_t* p = RawAt(f)) [[likely]]
      return *p;
    return EvalIntOf(f);
  }
  [[gnu::noinline]] int64_t EvalIntOf(TFrame& f) {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    return b->Raw ? b->R[size_t(i)] : b->V[size_t(i)].I;
  }
  double EvalFloat(TFrame& f) override {
    if (int64_t* p = RawAt(f)) [[likely]]
      return std::bit_cast<double>(*p);
    return EvalFloatOf(f);
  }
  [[gnu::noinline]] double EvalFloatOf(TFrame& f) {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    return b->Raw ? std::bit_cast<double>(b->R[size_t(i)]) : b->V[size_t(i)].D;
  }
  bool EvalBool(TFrame& f) override { return EvalInt(f) != 0; }
  QString EvalStr(TFrame& f) override {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    return b->V[size_t(i)].S();
  }
  TValue* Ref(TFrame& f) override {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    return b->Raw ? nullptr : &b->V[size_t(i)];
  }
  void Store(TFrame& f, TValue v) override {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    if (b->Raw) b->R[size_t(i)] = v.I;
    else b->V[size_t(i)] = std::move(v);
  }
  void StoreInt(TFrame& f, int64_t v) override {
    if (int64_t* p = RawAt(f)) [[likely]] {
      *p = v;
      return;
    }
    StoreIntOf(f, v);
  }
  [[gnu::noinline]] void StoreIntOf(TFrame& f, int64_t v) {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    if (b->Raw) b->R[size_t(i)] = v;
    else b->V[size_t(i)].I = v;
  }
  void StoreFloat(TFrame& f, double v) override {
    if (int64_t* p = RawAt(f)) [[likely]] {
      *p = std::bit_cast<int64_t>(v);
      return;
    }
    StoreFloatOf(f, v);
  }
  [[gnu::noinline]] void StoreFloatOf(TFrame& f, double v) {
    TValue h;
    int64_t i;
    TArrayBox* b = Box(f, h, i);
    if (b->Raw) b->R[size_t(i)] = std::bit_cast<int64_t>(v);
    else b->V[size_t(i)].D = v;
  }
};
using TIndex = TIndexOf<TAnyArray>;

// s[i] of a string, 1-based, read and written in place.
struct TStrIndex final : TLValue {
  TExpr *A, *Idx;
  int64_t EvalInt(TFrame& f) override {
    TValue h;
    TValue* r = A->Ref(f);
    if (!r) {
      h = A->Eval(f);
      r = &h;
    }
    int64_t i = Idx->EvalInt(f);
    const QString& s = r->S();
    if (i < 1 || i > s.size()) RaiseIndexError(f, this, i);
    return s[i - 1].unicode();
  }
  TValue Eval(TFrame& f) override { return TValue::Int(EvalInt(f), vtCharSub); }
  void StoreInt(TFrame& f, int64_t v) override {
    TValue* r = A->Ref(f);
    int64_t i = Idx->EvalInt(f);
    if (!r || i < 1 || i > r->S().size()) RaiseIndexError(f, this, i);
    r->MutableS()[i - 1] = QChar(char16_t(v));
  }
  void Store(TFrame& f, TValue v) override { StoreInt(f, v.I); }
};

// A record field, in place when the record is a variable.
struct TFieldRef final : TLValue {
  TExpr* A;
  int Index = 0;
  TValue* Ref(TFrame& f) override {
    TValue* r = A->Ref(f);
    return r && r->K == vkRecord && r->B ? &r->Rec()->F[size_t(Index)] : nullptr;
  }
  TValue Eval(TFrame& f) override {
    if (TValue* r = Ref(f)) return *r;
    TValue v = A->Eval(f);
    return v.K == vkRecord && v.B ? v.Rec()->F[size_t(Index)] : TValue();
  }
  int64_t EvalInt(TFrame& f) override {
    if (TValue* r = Ref(f)) return r->I;
    return Eval(f).I;
  }
  double EvalFloat(TFrame& f) override {
    if (TValue* r = Ref(f)) return r->D;
    return Eval(f).D;
  }
  QString EvalStr(TFrame& f) override {
    if (TValue* r = Ref(f)) return r->S();
    return Eval(f).S();
  }
  void Store(TFrame& f, TValue v) override {
    if (TValue* r = Ref(f)) *r = std::move(v);
  }
  void StoreInt(TFrame& f, int64_t v) override {
    if (TValue* r = Ref(f)) r->I = v;
  }
  void StoreFloat(TFrame& f, double v) override {
    if (TValue* r = Ref(f)) r->D = v;
  }
};

// How an argument reaches a parameter.
struct TArg {
  TExpr* E = nullptr;      // the converted value, for value and const parameters
  TLValue* Var = nullptr;  // the variable, for var and out parameters (copied in and out)
  bool Clone = false;      // records and static arrays are copied for value parameters
  // Ordinals and floats are loaded without building a value: kind and sub of the parameter.
  uint8_t RawKind = 0;  // vkInt, vkFloat, vkBool, or 0 for the general path
  uint8_t RawSub = 0;
  // A value open array: copied when the callee writes to it (known once its body is compiled).
  const bool* CopyIfWritten = nullptr;
  // An out parameter of a managed type (string, dynamic array, Variant) starts empty.
  const TType* OutEmpty = nullptr;
  // An open array the callee keeps unchanged, taken from a local of the calling routine that
  // the callee cannot reach: the callee's slot holds the caller's array without a reference of
  // its own, as the local outlives the call. -1 for every other argument. The compiler notes
  // the local in BorrowFrom, and Borrow is set once the callee is known not to write.
  int Borrow = -1;
  int BorrowFrom = -1;
};

// A call of a script routine. The frame is laid out on the runtime's value stack.
struct TCall : TExpr {
  TRoutine* R = nullptr;
  std::vector<TArg> Args;
  int UpDepth = 0;  // frames to walk up from the caller to the callee's enclosing frame
  bool HasVar = false;
  uint64_t Borrowed = 0;  // the arguments passed by Borrow, one bit each
  // Settles which candidate arguments are borrowed, once every routine's body is known.
  void SettleBorrows();
  TValue Eval(TFrame& f) override;
  bool Flatten(TFlatBuilder& b, int dst) override { return b.Call(this, dst); }
  int64_t EvalInt(TFrame& f) override;
  double EvalFloat(TFrame& f) override;
  bool EvalBool(TFrame& f) override { return EvalInt(f) != 0; }
  template <class Take>
  auto Run(TFrame& f, Take take);
  template <class Take>
  auto RunSlow(TFrame& f, Take take, TValue* base);
};
// The error a call beyond the depth bound (or the value stack) raises.
Exception EStackOverflowError();
// Runs routine r with arguments already in place at base[0..]; used by calls and by the engine.
TValue Invoke(TRuntime& rt, TRoutine* r, TFrame* up, TValue* base, const TNode* site);

struct TNativeCallExpr : TExpr {
  TRoutine* R = nullptr;
  std::vector<TArg> Args;
  TValue Eval(TFrame& f) override;
};

// A value-typed call result stands for its whole expression; used for a statement call.
struct TExprStmt final : TStmt {
  TExpr* E;
  bool Flatten(TFlatBuilder& b) override { return b.Discard(E); }
  TFlow Exec(TFrame& f) override {
    E->Eval(f);
    return flNormal;
  }
};

}  // namespace kelvat::pascal
