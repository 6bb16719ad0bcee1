// The executable form of a compiled script: a tree of typed instruction nodes whose names,
// slots and types were all resolved by the compiler. An expression answers in the native form
// its static type implies (EvalInt for ordinals, EvalFloat for floats ...), so integer and
// float code never builds a TValue.
#pragma once

#include "platform/pascal/Runtime.h"
#include "platform/pascal/Types.h"

#include "platform/rtl/Exceptions.h"

#include <bit>
#include <cmath>

namespace kelvat::pascal {

class TFlatBuilder;

struct TNode {
  int Row = 0, Col = 0;
  virtual ~TNode() = default;
};

// A Variant operand read as a plain integer, returned in registers: whether it is one, and
// whether it counts as Int64 (so results keep the wider type).
enum TVarIntState : int64_t { viNone = 0, viInt, viWide };
struct TVarInt {
  int64_t V = 0;
  TVarIntState State = viNone;
};

// What the compiler knew of an expression's shape when it built the node, kept with it (as a
// code generator keeps an expression descriptor): the emitters that take the expression as an
// operand (a binary operator, a conversion, an assignment) choose their specialised node from
// this, not by probing the class of a node just built. Nodes built elsewhere stay shOther, which
// only ever costs a specialisation.
struct TShape {
  enum TKind : uint8_t {
    shOther,
    shLocal,        // a local variable in Slot
    shBracket,      // a constructor [a, b..c], set or array by its context (TBracket)
    shConcat,       // a string concatenation (TConcat), which an append extends
    shLocalIntK,    // the local in Slot, Op (opAdd, opSub) an integer constant (TIntBinLK)
    shLocalIntE,    // the local in Slot, Op (opAdd, opSub) an integer expression (TIntBinLE)
    shLocalFloatK,  // the same on floats, Op opAdd (TFloatBinLK<FAdd>)
    shLocalFloatE,  // Op opAdd, opSub or opMul (TFloatBinLE)
    shVariantOp,    // a Variant operator (TVariantBin)
  };
  TKind Kind = shOther;
  uint8_t Op = 0;  // TOp, for the operator shapes
  int Slot = -1;
  bool Is(TKind k, int slot) const { return Kind == k && Slot == slot; }
};

struct TExpr : TNode {
  TType* Type = nullptr;
  TShape Shape;
  int Depth = 1;  // height of the expression tree, bounded so evaluation cannot exhaust the stack
  virtual TValue Eval(TFrame& f) = 0;
  virtual int64_t EvalInt(TFrame& f) { return Eval(f).I; }
  virtual double EvalFloat(TFrame& f) { return Eval(f).D; }
  virtual bool EvalBool(TFrame& f) { return Eval(f).I != 0; }
  virtual QString EvalStr(TFrame& f) { return Eval(f).S(); }
  // The storage of a variable-like expression, so callers can read or update it in place.
  virtual TValue* Ref(TFrame&) { return nullptr; }
  virtual bool IsConst() const { return false; }
  // Variant code asks side-effect-free operands for a plain integer first; an expression
  // answers only when it can without building a value (State viNone: use Eval).
  virtual bool IsPure() const { return false; }
  virtual TVarInt VarInt(TFrame&) { return {}; }
  // Lays the expression out as flat code (platform/pascal/FlatCode.h) with its value in slot
  // dst; false leaves it to the tree.
  virtual bool Flatten(TFlatBuilder&, int /*dst*/) { return false; }
};

// An assignable expression. Values handed to Store already have the expression's type.
struct TLValue : TExpr {
  virtual void Store(TFrame& f, TValue v) = 0;
  virtual void StoreInt(TFrame& f, int64_t v) {
    TValue x = TValue::Int(v, Type->Sub);
    if (Type->Kind == tkBool) x.K = vkBool;
    Store(f, std::move(x));
  }
  virtual void StoreFloat(TFrame& f, double v) { Store(f, TValue::Float(v, Type->Sub)); }
};

struct TStmt : TNode {
  virtual TFlow Exec(TFrame& f) = 0;
  // Lays the statement out as flat code; false leaves it to the tree.
  virtual bool Flatten(TFlatBuilder&) { return false; }
};

// Records where a run-time error happened; the innermost position wins.
inline void MarkError(TFrame& f, const TNode* n) {
  if (f.RT && f.RT->ErrRow == 0) {
    f.RT->ErrRow = n->Row;
    f.RT->ErrCol = n->Col;
  }
}
// Raises one of the class library's exceptions with the node's position attached.
template <class E>
[[noreturn]] void RaiseAt(TFrame& f, const TNode* n, E e) {
  MarkError(f, n);
  throw e;
}

// Stores keep the width and precision of the target type.
inline double RoundFloatFor(const TType* t, double v) {
  if (t->Sub == vtSingle) return double(float(v));
  if (t->Sub == vtCurrency) return std::nearbyint(v * 10000.0) / 10000.0;
  return v;
}

}  // namespace kelvat::pascal
