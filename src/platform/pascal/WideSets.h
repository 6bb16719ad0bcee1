// Sets whose elements reach past 63 (set of Char, set of Byte, enumerations of up to 256 names):
// 256 bits kept as a string value of 16 UTF-16 units, so they are counted and shared like a
// string and every operation builds a new one. Sets below 64 stay plain 64-bit masks.
#pragma once

#include "platform/pascal/Convert.h"
#include "platform/pascal/Node.h"

#include <array>

namespace kelvat::pascal {

struct TWideSet {
  std::array<uint64_t, 4> W{};
  static TWideSet Of(const TValue& v) {
    TWideSet s;
    const QString& text = v.S();
    for (int i = 0; i < 16 && i < text.size(); ++i) s.W[size_t(i / 4)] |= uint64_t(text[i].unicode()) << (16 * (i % 4));
    return s;
  }
  TValue Value() const {
    QString text(16, QChar(0));
    for (int i = 0; i < 16; ++i) text[i] = QChar(char16_t(W[size_t(i / 4)] >> (16 * (i % 4))));
    return TValue::Str(std::move(text));
  }
  bool Has(int64_t x) const { return x >= 0 && x < 256 && ((W[size_t(x / 64)] >> (x % 64)) & 1); }
  void Add(int64_t x) {
    if (x >= 0 && x < 256) W[size_t(x / 64)] |= uint64_t(1) << (x % 64);
  }
};

// The empty value of a wide set type.
inline TValue EmptyWideSet() { return TWideSet().Value(); }

struct TWideSetBuild final : TExpr {
  std::vector<std::pair<TExpr*, TExpr*>> Items;
  TValue Eval(TFrame& f) override {
    TWideSet s;
    for (auto& [lo, hi] : Items) {
      int64_t a = lo->EvalInt(f), b = hi ? hi->EvalInt(f) : a;
      for (int64_t i = std::max<int64_t>(a, 0); i <= b && i < 256; ++i) s.Add(i);
    }
    return s.Value();
  }
};

// A 64-bit set where a wide one is expected ([] and the sets of small enumerations).
struct TWideSetOfMask final : TExpr {
  TExpr* A;
  TValue Eval(TFrame& f) override {
    TWideSet s;
    s.W[0] = uint64_t(A->EvalInt(f));
    return s.Value();
  }
};

struct TWideInSet final : TExpr {
  TExpr *A, *S;
  bool EvalBool(TFrame& f) override {
    int64_t x = A->EvalInt(f);
    return TWideSet::Of(S->Eval(f)).Has(x);
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

// + - * of two wide sets.
struct TWideSetOp final : TExpr {
  TExpr *A, *B;
  TOp Op;
  TValue Eval(TFrame& f) override {
    TWideSet a = TWideSet::Of(A->Eval(f)), b = TWideSet::Of(B->Eval(f));
    for (size_t i = 0; i < 4; ++i)
      a.W[i] = Op == opAdd ? a.W[i] | b.W[i] : Op == opSub ? a.W[i] & ~b.W[i] : a.W[i] & b.W[i];
    return a.Value();
  }
};

// = <> <= >= of two wide sets.
struct TWideSetCmp final : TExpr {
  TExpr *A, *B;
  TOp Op;
  bool EvalBool(TFrame& f) override {
    TWideSet a = TWideSet::Of(A->Eval(f)), b = TWideSet::Of(B->Eval(f));
    bool eq = a.W == b.W, sub = true, sup = true;
    for (size_t i = 0; i < 4; ++i) {
      sub = sub && (a.W[i] & ~b.W[i]) == 0;
      sup = sup && (b.W[i] & ~a.W[i]) == 0;
    }
    switch (Op) {
      case opEq: return eq;
      case opNe: return !eq;
      case opLe: return sub;
      default: return sup;
    }
  }
  TValue Eval(TFrame& f) override { return TValue::Bool(EvalBool(f)); }
};

}  // namespace kelvat::pascal
