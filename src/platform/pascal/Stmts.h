// Statement instructions. Control leaves a statement by its TFlow result (break, continue,
// exit) or, for errors and raise, by a C++ exception of the class library's hierarchy.
#pragma once

#include "platform/pascal/Exprs.h"

namespace kelvat::pascal {

struct TBlock final : TStmt {
  std::vector<TStmt*> S;
  // Loops run the statements of a block body through this directly, one call less a pass.
  [[gnu::always_inline]] static TFlow Run(TFrame& f, TStmt* const* s, size_t n) {
    size_t i = 0;
    try {
      for (; i < n; ++i)
        if (TFlow fl = s[i]->Exec(f)) return fl;
    } catch (const Exception&) {
      MarkError(f, s[i]);
      throw;
    }
    return flNormal;
  }
  TFlow Exec(TFrame& f) override { return Run(f, S.data(), S.size()); }
  bool Flatten(TFlatBuilder& b) override { return b.Block(S); }
};

struct TAssignLocalInt final : TStmt {
  int Slot;
  TExpr* R;
  const TType* T;
  bool Flatten(TFlatBuilder& b) override { return b.SetLocal(fcSetLocalInt, Slot, R, fkInt, T); }
  TFlow Exec(TFrame& f) override {
    f.L[Slot].I = Truncate(T, R->EvalInt(f));
    return flNormal;
  }
};
struct TAssignInt final : TStmt {
  TLValue* L;
  TExpr* R;
  bool Flatten(TFlatBuilder& b) override { return b.Store(fcStoreInt, L, R, fkInt); }
  TFlow Exec(TFrame& f) override {
    L->StoreInt(f, Truncate(L->Type, R->EvalInt(f)));
    return flNormal;
  }
};
struct TAssignBool final : TStmt {
  TLValue* L;
  TExpr* R;
  bool Flatten(TFlatBuilder& b) override { return b.Store(fcStoreBool, L, R, fkBool); }
  TFlow Exec(TFrame& f) override {
    L->StoreInt(f, R->EvalBool(f) ? 1 : 0);
    return flNormal;
  }
};
struct TAssignFloat final : TStmt {
  TLValue* L;
  TExpr* R;
  bool Flatten(TFlatBuilder& b) override { return b.Store(fcStoreFloat, L, R, fkFloat); }
  TFlow Exec(TFrame& f) override {
    L->StoreFloat(f, RoundFloatFor(L->Type, R->EvalFloat(f)));
    return flNormal;
  }
};
struct TAssignLocalFloat final : TStmt {
  int Slot;
  TExpr* R;
  const TType* T;
  bool Round = false;  // Single and Currency keep their precision
  bool Flatten(TFlatBuilder& b) override { return b.SetLocal(fcSetLocalFloat, Slot, R, fkFloat, Round ? T : nullptr); }
  TFlow Exec(TFrame& f) override {
    double v = R->EvalFloat(f);
    f.L[Slot].D = Round ? RoundFloatFor(T, v) : v;
    return flNormal;
  }
};
// x := x op e on a local: updated in place, without reading x through an operand node.
template <class Op>
struct TIntAccumLocal final : TStmt {
  int Slot;
  TExpr* E;
  const TType* T;
  bool Flatten(TFlatBuilder& b) override {
    if constexpr (std::is_same_v<Op, OAdd>) return b.SetLocal(fcAccumAddI, Slot, E, fkInt, T);
    else if constexpr (std::is_same_v<Op, OSub>) return b.SetLocal(fcAccumSubI, Slot, E, fkInt, T);
    else return false;
  }
  TFlow Exec(TFrame& f) override {
    int64_t e = E->EvalInt(f);
    f.L[Slot].I = Truncate(T, Op()(f.L[Slot].I, e));
    return flNormal;
  }
};
template <class Op>
struct TFloatAccumLocal final : TStmt {
  int Slot;
  TExpr* E;
  TFlow Exec(TFrame& f) override {
    double e = E->EvalFloat(f);
    f.L[Slot].D = Op()(f.L[Slot].D, e);
    return flNormal;
  }
};
// x := x + k on a Double local, with the constant in the node.
struct TFloatIncLocal final : TStmt {
  int Slot;
  double By;
  TFlow Exec(TFrame& f) override {
    f.L[Slot].D += By;
    return flNormal;
  }
};
template <TOp O>
struct TVariantAccumLocal final : TStmt {
  int Slot;
  TVariantOperand E;
  TFlow Exec(TFrame& f) override {
    TValue& x = f.L[Slot];
    if (!E.Leaf()) return Nested(f, x);
    if (PlainInt(x) && Apply(x, E.LeafInt(f))) return flNormal;
    return Values(f, x);
  }
  [[gnu::always_inline]] static bool Apply(TValue& x, TVarInt y) {
    int64_t r;
    if (!y.State || !VariantIntOp(O, x.I, y.V, r)) return false;
    x.Sub = y.State == viWide || x.Sub == vtInt64 || r > INT32_MAX || r < INT32_MIN ? vtInt64 : vtInteger;
    x.I = r;
    return true;
  }
  [[gnu::noinline]] TFlow Nested(TFrame& f, TValue& x) {
    if (PlainInt(x) && E.Pure && Apply(x, E.E->VarInt(f))) return flNormal;
    return Values(f, x);
  }
  [[gnu::noinline]] TFlow Values(TFrame& f, TValue& x) {
    TValue h;
    const TValue& e = *E.Get(f, h);
    TValue fast;
    if (FastVariantOp(O, x, e, fast)) {
      x.K = fast.K;  // numbers replace numbers: nothing to release
      x.Sub = fast.Sub;
      x.I = fast.I;
      return flNormal;
    }
    try {
      x = VariantOp(O, x, e);
    } catch (const Exception&) {
      MarkError(f, this);
      throw;
    }
    return flNormal;
  }
};
// A number into a local Variant: written in place, no value built on the way.
struct TAssignLocalVariantNumber final : TStmt {
  int Slot;
  TExpr* R;
  TValueKind K;
  uint8_t Sub;
  // A typed local source has its bits copied as they are; found on the first run (-2: not yet
  // looked at, -1: any other expression).
  int SrcSlot = -2;
  TFlow Exec(TFrame& f) override {
    if (SrcSlot < 0) return Computed(f);
    Put(f.L[Slot], f.L[SrcSlot].I);
    return flNormal;
  }
  [[gnu::noinline]] TFlow Computed(TFrame& f) {
    if (SrcSlot == -2) {
      auto* v = dynamic_cast<TVar<TLocalSlot>*>(R);
      SrcSlot = v ? v->W.Slot : -1;
      if (SrcSlot >= 0) return Exec(f);
    }
    int64_t bits = K == vkFloat ? std::bit_cast<int64_t>(R->EvalFloat(f))
                                : (K == vkBool ? int64_t(R->EvalBool(f)) : R->EvalInt(f));
    Put(f.L[Slot], bits);
    return flNormal;
  }
  [[gnu::always_inline]] void Put(TValue& x, int64_t bits) {
    x.Release();
    x.K = K;
    x.Sub = Sub;
    x.I = bits;
  }
};
struct TAssignLocalValue final : TStmt {
  int Slot;
  TExpr* R;
  TFlow Exec(TFrame& f) override {
    f.L[Slot] = R->Eval(f);
    return flNormal;
  }
};
struct TAssignValue final : TStmt {
  TLValue* L;
  TExpr* R;
  bool Clone = false;
  TFlow Exec(TFrame& f) override {
    L->Store(f, Clone ? CloneValue(R->Eval(f)) : R->Eval(f));
    return flNormal;
  }
};
// s := s + x appends in place instead of copying s.
struct TAppendStr final : TStmt {
  TLValue* L;
  TExpr* E;
  TFlow Exec(TFrame& f) override {
    QString add = E->EvalStr(f);
    if (TValue* r = L->Ref(f)) r->MutableS() += add;
    else L->Store(f, TValue::Str(L->EvalStr(f) + add));
    return flNormal;
  }
};
// Inc and Dec of an integer variable.
struct TIncInt final : TStmt {
  TLValue* L;
  TExpr* By;
  TFlow Exec(TFrame& f) override {
    int64_t by = By->EvalInt(f);
    if (TValue* r = L->Ref(f)) r->I = Truncate(L->Type, int64_t(uint64_t(r->I) + uint64_t(by)));
    else L->StoreInt(f, Truncate(L->Type, int64_t(uint64_t(L->EvalInt(f)) + uint64_t(by))));
    return flNormal;
  }
};

struct TIncLocal final : TStmt {
  int Slot;
  int64_t By;
  const TType* T;
  TFlow Exec(TFrame& f) override {
    f.L[Slot].I = Truncate(T, int64_t(uint64_t(f.L[Slot].I) + uint64_t(By)));
    return flNormal;
  }
};

struct TIf final : TStmt {
  TExpr* C;
  TStmt* Then = nullptr;
  TStmt* Else = nullptr;
  bool Flatten(TFlatBuilder& b) override { return b.If(C, Then, Else); }
  TFlow Exec(TFrame& f) override {
    if (C->EvalBool(f)) return Then ? Then->Exec(f) : flNormal;
    return Else ? Else->Exec(f) : flNormal;
  }
};

struct TWhile final : TStmt {
  TExpr* C;
  TStmt* Body = nullptr;
  TFlow Exec(TFrame& f) override {
    while (C->EvalBool(f)) {
      if (!Body) continue;
      TFlow fl = Body->Exec(f);
      if (fl == flBreak) break;
      if (fl == flExit) return flExit;
    }
    return flNormal;
  }
};

struct TRepeat final : TStmt {
  TExpr* C;
  TStmt* Body;
  TFlow Exec(TFrame& f) override {
    do {
      TFlow fl = Body->Exec(f);
      if (fl == flBreak) break;
      if (fl == flExit) return flExit;
    } while (!C->EvalBool(f));
    return flNormal;
  }
};

struct TForInt final : TStmt {
  TLValue* V;
  TExpr *From, *To;
  bool Down = false;
  bool Stable = false;  // the variable is a plain slot whose address holds for the loop
  TStmt* Body = nullptr;
  TBlock* Block = nullptr;  // the body when it is a block, found on the first run
  bool BlockChecked = false;
  TFlow Exec(TFrame& f) override {
    int64_t a = From->EvalInt(f), b = To->EvalInt(f);
    if (Down ? a < b : a > b) return flNormal;
    TValue* slot = Stable ? V->Ref(f) : nullptr;
    if (!BlockChecked) [[unlikely]] {
      Block = dynamic_cast<TBlock*>(Body);
      BlockChecked = true;
    }
    if (slot && Block) return Down ? OverBlock<true>(f, slot, a, b) : OverBlock<false>(f, slot, a, b);
    for (int64_t i = a;; Down ? --i : ++i) {
      if (slot) slot->I = i;
      else V->StoreInt(f, i);
      if (Body) {
        TFlow fl = Body->Exec(f);
        if (fl == flBreak) break;
        if (fl == flExit) return flExit;
      }
      if (i == b) break;
    }
    return flNormal;
  }
  // The common loop: a counter in a fixed slot and a block body, run without a call per pass.
  template <bool D>
  TFlow OverBlock(TFrame& f, TValue* slot, int64_t a, int64_t b) {
    TStmt* const* s = Block->S.data();
    size_t n = Block->S.size();
    for (int64_t i = a;; D ? --i : ++i) {
      slot->I = i;
      TFlow fl = TBlock::Run(f, s, n);
      if (fl == flBreak) break;
      if (fl == flExit) return flExit;
      if (i == b) break;
    }
    return flNormal;
  }
};

struct TCaseBranch {
  std::vector<std::pair<TValue, TValue>> Labels;  // ranges of constants; equal ends for one value
  TStmt* Body = nullptr;
};
struct TCase final : TStmt {
  TExpr* Sel;
  bool Strings = false;
  std::vector<TCaseBranch> Branches;
  TStmt* Else = nullptr;
  TFlow Exec(TFrame& f) override {
    if (Strings) {
      QString s = Sel->EvalStr(f);
      for (auto& b : Branches)
        for (auto& [lo, hi] : b.Labels)
          if (QString::compare(s, ValueToStr(lo)) >= 0 && QString::compare(s, ValueToStr(hi)) <= 0)
            return b.Body ? b.Body->Exec(f) : flNormal;
    } else {
      int64_t x = Sel->EvalInt(f);
      for (auto& b : Branches)
        for (auto& [lo, hi] : b.Labels)
          if (x >= lo.I && x <= hi.I) return b.Body ? b.Body->Exec(f) : flNormal;
    }
    return Else ? Else->Exec(f) : flNormal;
  }
};

struct TFlowStmt final : TStmt {
  TFlow Flow;
  TFlow Exec(TFrame&) override { return Flow; }
};

struct THandler {
  const TScriptClass* Class = nullptr;
  TLValue* Var = nullptr;
  TStmt* Body = nullptr;
};
struct TTryExcept final : TStmt {
  TStmt* Body;
  std::vector<THandler> Handlers;
  TStmt* Else = nullptr;  // the statements of a bare "except" or the "else" part
  TFlow Exec(TFrame& f) override;
};
struct TTryFinally final : TStmt {
  TStmt* Body;
  TStmt* Finally;
  TFlow Exec(TFrame& f) override;
};
struct TRaise final : TStmt {
  TExpr* E = nullptr;  // nullptr re-raises the exception being handled
  TFlow Exec(TFrame& f) override;
};

}  // namespace kelvat::pascal
