// The compiler's expressions: precedence, typing, implicit conversions, constant folding,
// designators (variables, indices, fields, members, calls) and the built-ins it expands.
#include "platform/pascal/Compiler.h"
#include "platform/pascal/CompilerNodes.h"
#include "platform/pascal/HostNodes.h"
#include "platform/pascal/WideSets.h"

namespace kelvat::pascal {

namespace {

// Parses expressions by precedence and turns them into typed, executable nodes. ParseExpr,
// ParseSimpleExpr, ParseTerm and ParseFactor go from the loosest to the tightest binding and hand
// operands to MakeBinary and MakeUnary, which check types, convert through Coerce and fold
// constants. Names go through ParseIdentifier, then ParsePostfix for indexes and members, and
// MakeCall for calls. The helpers here choose specialised nodes for locals and constants, and a
// node's Shape records that choice so that later steps, such as AccumulateForm, can recognise it.
// Nodes come from the arena, and positions and types must be set before folding, since Fold copies
// them.
template <class Op>
TExpr* IntCmp(TArena& a, TExpr* x, TExpr* y) {
  auto* n = a.New<TIntCmp<Op>>();
  n->A = x;
  n->B = y;
  n->BFirst = ReadsAfter(x, y);
  return n;
}
template <class Op>
TExpr* FloatCmp(TArena& a, TExpr* x, TExpr* y) {
  auto* n = a.New<TFloatCmp<Op>>();
  n->A = x;
  n->B = y;
  n->BFirst = ReadsAfter(x, y);
  return n;
}
template <class Op>
TExpr* StrCmp(TArena& a, TExpr* x, TExpr* y) {
  auto* n = a.New<TStrCmp<Op>>();
  n->A = x;
  n->B = y;
  return n;
}
// Declared early because FloatBin below calls it with arguments that do not depend on its template
// parameter.
int LocalSlotOf(TExpr* e);
// LE falls back to EL, so the comparisons can leave it out; IntShape then builds the
// local-on-the-left form just where LE has a member B.
template <class Op, template <class> class K, template <class> class LK, template <class> class LL,
          template <class> class EL, template <class> class Gen, template <class> class LE = EL>
TExpr* IntShape(TArena& a, TExpr* x, TExpr* y);
template <class Op>
TExpr* IntBin(TArena& a, TExpr* x, TExpr* y) {
  return IntShape<Op, TIntBinK, TIntBinLK, TIntBinLL, TIntBinEL, TIntBin, TIntBinLE>(a, x, y);
}
// The operator an arithmetic functor stands for in a shape; -1 for the others (comparisons,
// bit operations).
template <class Op>
constexpr int ArithOp() {
  if constexpr (std::is_same_v<Op, OAdd> || std::is_same_v<Op, FAdd>) return opAdd;
  else if constexpr (std::is_same_v<Op, OSub> || std::is_same_v<Op, FSub>) return opSub;
  else if constexpr (std::is_same_v<Op, OMul> || std::is_same_v<Op, FMul>) return opMul;
  else return -1;
}
// Marks a node with its shape for add, subtract and multiply only. AccumulateForm casts on the
// strength of Shape, so a node such as IntBin<OAndI> must stay unmarked or it would be taken for
// another type.
template <class Op>
TExpr* Described(TExpr* n, TShape::TKind kind, int slot) {
  if constexpr (ArithOp<Op>() >= 0) n->Shape = TShape{kind, uint8_t(ArithOp<Op>()), slot};
  return n;
}

template <class Op>
TExpr* FloatBin(TArena& a, TExpr* x, TExpr* y) {
  int sx = LocalSlotOf(x);
  if (y->IsConst() && !x->IsConst()) {
    // Constants are evaluated with a frame of null pointers, so a node may report IsConst only if
    // its evaluation does not touch the frame.
    TFrame dummy{nullptr, nullptr, nullptr};
    if (sx >= 0) {
      auto* n = a.New<TFloatBinLK<Op>>();
      n->Slot = sx;
      n->K = y->EvalFloat(dummy);
      return Described<Op>(n, TShape::shLocalFloatK, sx);
    }
    auto* n = a.New<TFloatBinK<Op>>();
    n->A = x;
    n->K = y->EvalFloat(dummy);
    return n;
  }
  if (sx >= 0) {
    auto* n = a.New<TFloatBinLE<Op>>();
    n->Slot = sx;
    n->B = y;
    return Described<Op>(n, TShape::shLocalFloatE, sx);
  }
  auto* n = a.New<TFloatBin<Op>>();
  n->A = x;
  n->B = y;
  n->BFirst = ReadsAfter(x, y);
  return n;
}

// Kind 1 compares doubles and kind 2 strings; the caller must already have converted both operands
// to match.
template <class Cmp>
TExpr* CmpByKind(TArena& a, int kind, TExpr* x, TExpr* y) {
  if (kind == 0) return IntCmp<Cmp>(a, x, y);
  if (kind == 1) return FloatCmp<Cmp>(a, x, y);
  return StrCmp<Cmp>(a, x, y);
}

// Answers -1 for everything but a plain variable of the current frame. Slot numbers start at 0, so
// callers must test for >= 0 and not for non-zero.
int LocalSlotOf(TExpr* e) { return e->Shape.Kind == TShape::shLocal ? e->Shape.Slot : -1; }

// Integer operators and comparisons on locals and constants avoid the operand calls.
template <class Op, template <class> class K, template <class> class LK, template <class> class LL,
          template <class> class EL, template <class> class Gen, template <class> class LE>
TExpr* IntShape(TArena& a, TExpr* x, TExpr* y) {
  // The tests go from the most special form to the general one. With i and j locals, i < 10 uses
  // LK, f(x) < 10 uses K, i < j uses LL and f(x) < j uses EL; i + f(x) uses LE where there is one.
  // What is left goes to Gen.
  int sx = LocalSlotOf(x), sy = LocalSlotOf(y);
  if (y->IsConst() && !x->IsConst()) {
    TFrame dummy{nullptr, nullptr, nullptr};
    int64_t k = y->EvalInt(dummy);
    if (sx >= 0) {
      auto* n = a.New<LK<Op>>();
      n->Slot = sx;
      n->K = k;
      // The type test keeps comparison nodes, which come through here too, from being described as
      // arithmetic.
      if constexpr (std::is_same_v<LK<Op>, TIntBinLK<Op>>) Described<Op>(n, TShape::shLocalIntK, sx);
      return n;
    }
    auto* n = a.New<K<Op>>();
    n->A = x;
    n->K = k;
    return n;
  }
  if (sx >= 0 && sy >= 0) {
    auto* n = a.New<LL<Op>>();
    n->SlotA = sx;
    n->SlotB = sy;
    return n;
  }
  if (sy >= 0) {
    auto* n = a.New<EL<Op>>();
    n->A = x;
    n->Slot = sy;
    return n;
  }
  // Decided while compiling the template: without a member B in LE the whole block is dropped, and
  // such operands go to the general node.
  if constexpr (requires { LE<Op>::B; }) {
    if (sx >= 0 && !y->IsConst()) {
      auto* n = a.New<LE<Op>>();
      n->Slot = sx;
      n->B = y;
      if constexpr (std::is_same_v<LE<Op>, TIntBinLE<Op>>) Described<Op>(n, TShape::shLocalIntE, sx);
      return n;
    }
  }
  auto* n = a.New<Gen<Op>>();
  n->A = x;
  n->B = y;
  n->BFirst = ReadsAfter(x, y);
  return n;
}

// Kind 0 means both operands are ordinals and goes through IntShape for its slot and constant
// forms; the other kinds have one node type per operator. In each switch the default stands for
// opGe, so op must be a comparison.
TExpr* MakeCompare(TArena& a, TOp op, int kind, TExpr* x, TExpr* y) {
  if (kind == 0) {
    switch (op) {
      case opEq: return IntShape<std::equal_to<>, TIntCmpK, TIntCmpLK, TIntCmpLL, TIntCmpEL, TIntCmp>(a, x, y);
      case opNe: return IntShape<std::not_equal_to<>, TIntCmpK, TIntCmpLK, TIntCmpLL, TIntCmpEL, TIntCmp>(a, x, y);
      case opLt: return IntShape<std::less<>, TIntCmpK, TIntCmpLK, TIntCmpLL, TIntCmpEL, TIntCmp>(a, x, y);
      case opGt: return IntShape<std::greater<>, TIntCmpK, TIntCmpLK, TIntCmpLL, TIntCmpEL, TIntCmp>(a, x, y);
      case opLe: return IntShape<std::less_equal<>, TIntCmpK, TIntCmpLK, TIntCmpLL, TIntCmpEL, TIntCmp>(a, x, y);
      default: return IntShape<std::greater_equal<>, TIntCmpK, TIntCmpLK, TIntCmpLL, TIntCmpEL, TIntCmp>(a, x, y);
    }
  }
  switch (op) {
    case opEq: return CmpByKind<std::equal_to<>>(a, kind, x, y);
    case opNe: return CmpByKind<std::not_equal_to<>>(a, kind, x, y);
    case opLt: return CmpByKind<std::less<>>(a, kind, x, y);
    case opGt: return CmpByKind<std::greater<>>(a, kind, x, y);
    case opLe: return CmpByKind<std::less_equal<>>(a, kind, x, y);
    default: return CmpByKind<std::greater_equal<>>(a, kind, x, y);
  }
}

// Depends on the comparisons standing together in TOp, from opEq to opGe.
bool IsCompare(TOp op) { return op >= opEq && op <= opGe; }

// Each operator has its own node class, so the operator is fixed when the tree is built. The unary
// opNeg and opNot are here too; the default is opNot, so an operator added to TOp needs its own
// case.
TVariantBin* NewVariantBin(TArena& a, TOp op) {
  switch (op) {
    case opAdd: return a.New<TVariantBinOf<opAdd>>();
    case opSub: return a.New<TVariantBinOf<opSub>>();
    case opMul: return a.New<TVariantBinOf<opMul>>();
    case opDiv: return a.New<TVariantBinOf<opDiv>>();
    case opIntDiv: return a.New<TVariantBinOf<opIntDiv>>();
    case opMod: return a.New<TVariantBinOf<opMod>>();
    case opAnd: return a.New<TVariantBinOf<opAnd>>();
    case opOr: return a.New<TVariantBinOf<opOr>>();
    case opXor: return a.New<TVariantBinOf<opXor>>();
    case opShl: return a.New<TVariantBinOf<opShl>>();
    case opShr: return a.New<TVariantBinOf<opShr>>();
    case opEq: return a.New<TVariantBinOf<opEq>>();
    case opNe: return a.New<TVariantBinOf<opNe>>();
    case opLt: return a.New<TVariantBinOf<opLt>>();
    case opGt: return a.New<TVariantBinOf<opGt>>();
    case opLe: return a.New<TVariantBinOf<opLe>>();
    case opGe: return a.New<TVariantBinOf<opGe>>();
    case opNeg: return a.New<TVariantBinOf<opNeg>>();
    default: return a.New<TVariantBinOf<opNot>>();
  }
}

}  // namespace

// Recognises an assignment of the form v := v op e to a local and answers one statement that
// updates the slot in place, or nullptr when the form does not fit. The casts rely on Described
// having set the Shape, whose kind and operator together name the node's exact type.
TStmt* TCompiler::AccumulateForm(int slot, TExpr* rhs, TType* t, const TToken& at) {
  auto make = [&](auto* n) {
    n->Row = at.Row;
    n->Col = at.Col;
    return n;
  };
  const TShape& sh = rhs->Shape;
  if (t->Kind == tkInt || t->Kind == tkChar || t->Kind == tkEnum) {
    auto inc = [&](int64_t by) {
      auto* n = make(A.New<TIncLocal>());
      n->Slot = slot;
      n->By = by;
      n->T = t;
      return n;
    };
    if (sh.Is(TShape::shLocalIntK, slot)) {
      if (sh.Op == opAdd) return inc(static_cast<TIntBinLK<OAdd>*>(rhs)->K);
      // Negated as unsigned, because negating the smallest int64 as a signed number would
      // overflow. i := i - 5 gives By = -5.
      if (sh.Op == opSub) return inc(int64_t(0 - uint64_t(static_cast<TIntBinLK<OSub>*>(rhs)->K)));
    }
    auto accum = [&](TExpr* e, auto* n) -> TStmt* {
      n->Slot = slot;
      n->E = e;
      n->T = t;
      return n;
    };
    // Handles i := i + f(x) and i := i - f(x). A product such as i := i * f(x) has the same shape
    // kind but falls through to nullptr.
    if (sh.Is(TShape::shLocalIntE, slot)) {
      if (sh.Op == opAdd) return accum(static_cast<TIntBinLE<OAdd>*>(rhs)->B, make(A.New<TIntAccumLocal<OAdd>>()));
      if (sh.Op == opSub) return accum(static_cast<TIntBinLE<OSub>*>(rhs)->B, make(A.New<TIntAccumLocal<OSub>>()));
    }
    return nullptr;
  }
  // The float nodes are given no type, unlike the integer ones that receive T, so Single and
  // Currency variables are left out.
  if (t->Kind == tkFloat && t->Sub != vtSingle && t->Sub != vtCurrency) {
    auto accum = [&](auto* n, TExpr* e) -> TStmt* {
      n->Slot = slot;
      n->E = e;
      return n;
    };
    // Only adding a constant has a node here: x := x + 0.5 is taken, x := x - 0.5 answers nullptr.
    if (sh.Is(TShape::shLocalFloatK, slot) && sh.Op == opAdd) {
      auto* n = make(A.New<TFloatIncLocal>());
      n->Slot = slot;
      n->By = static_cast<TFloatBinLK<FAdd>*>(rhs)->K;
      return n;
    }
    if (sh.Is(TShape::shLocalFloatE, slot)) {
      switch (sh.Op) {
        case opAdd: return accum(make(A.New<TFloatAccumLocal<FAdd>>()), static_cast<TFloatBinLE<FAdd>*>(rhs)->B);
        case opSub: return accum(make(A.New<TFloatAccumLocal<FSub>>()), static_cast<TFloatBinLE<FSub>*>(rhs)->B);
        case opMul: return accum(make(A.New<TFloatAccumLocal<FMul>>()), static_cast<TFloatBinLE<FMul>*>(rhs)->B);
        default: break;
      }
    }
    return nullptr;
  }
  if (t->Kind == tkVariant) {
    if (sh.Kind != TShape::shVariantOp) return nullptr;
    auto* b = static_cast<TVariantBin*>(rhs);
    // The variable must be the left operand. v := 'a' + v is not taken, since joining strings in
    // the other order gives another result.
    if (b->A.Mode != omLocal || b->A.Slot != slot) return nullptr;
    auto accum = [&](auto* n) -> TStmt* {
      n->Slot = slot;
      n->E = b->B;
      return n;
    };
    switch (b->Op) {
      case opAdd: return accum(make(A.New<TVariantAccumLocal<opAdd>>()));
      case opSub: return accum(make(A.New<TVariantAccumLocal<opSub>>()));
      case opMul: return accum(make(A.New<TVariantAccumLocal<opMul>>()));
      default: return nullptr;
    }
  }
  return nullptr;
}

TExpr* TCompiler::MakeConst(TValue v, TType* t, const TToken& at) {
  auto* c = Node<TConst>(at);
  c->V = std::move(v);
  c->Type = t;
  return c;
}

// Evaluates a constant tree now and replaces it with its value. Type and position are copied from
// e, so they must be set beforehand. A library exception raised by the evaluation is reported as a
// compile error at that position.
TExpr* TCompiler::Fold(TExpr* e) {
  TFrame dummy{nullptr, nullptr, nullptr};
  try {
    TValue v = e->Eval(dummy);
    auto* c = A.New<TConst>();
    c->Row = e->Row;
    c->Col = e->Col;
    c->V = std::move(v);
    c->Type = e->Type;
    return c;
  } catch (const Exception& ex) {
    FailAt(ex.Message(), e->Row, e->Col);
  }
}

// Changes the static type by wrapping the expression, not by editing it, since the node may be in
// use elsewhere. A constant is folded at once, so the result still counts as constant for ConstInt
// and the index checks.
TExpr* TCompiler::Retype(TExpr* e, TType* t) {
  auto* n = A.New<TRetype>();
  n->Row = e->Row;
  n->Col = e->Col;
  n->A = e;
  n->Type = t;
  return e->IsConst() ? Fold(n) : n;
}

// Accepts constant characters, Booleans and enumeration values as well as integers, since it asks
// for any ordinal type.
int64_t TCompiler::ConstInt(TExpr* e, const TToken& at) {
  if (!e->IsConst() || !e->Type->IsOrdinal()) FailAt(msg::ConstantExpressionExpected, at.Row, at.Col);
  TFrame dummy{nullptr, nullptr, nullptr};
  return e->EvalInt(dummy);
}

// Currency survives beside an integer or another Currency, but Currency with Double gives Double.
// Among integers, one 8-byte operand makes the result Int64; otherwise it is Integer, even for two
// Byte operands.
TType* TCompiler::CommonNumeric(TType* a, TType* b) const {
  if (a->Kind == tkFloat || b->Kind == tkFloat) {
    if (a->Kind == tkFloat && a->Sub == vtCurrency && (b->Kind != tkFloat || b->Sub == vtCurrency)) return L.Currency;
    if (b->Kind == tkFloat && b->Sub == vtCurrency && a->Kind != tkFloat) return L.Currency;
    return L.Double;
  }
  return (a->Size == 8 || b->Size == 8) ? L.Int64 : L.Integer;
}

// Judges types alone. Coerce also looks at the expression, so it accepts bracket lists and
// one-character string constants that are refused here, and it refuses a wide set for a narrow
// one, which passes here.
bool TCompiler::Assignable(const TType* from, const TType* to) const {
  if (from == to) return true;
  switch (to->Kind) {
    case tkVariant: return from->Kind != tkVoid;
    case tkInt: return from->Kind == tkInt || from->Kind == tkVariant;
    case tkFloat: return from->IsNumeric() || from->Kind == tkVariant;
    case tkString: return from->Kind == tkString || from->Kind == tkChar || from->Kind == tkVariant;
    case tkChar: return from->Kind == tkChar || from->Kind == tkVariant;
    case tkBool: return from->Kind == tkBool || from->Kind == tkVariant;
    case tkEnum: return from->Kind == tkVariant;
    case tkSet: return from->Kind == tkSet;
    case tkClass:
      return from->Kind == tkNil || from->Kind == tkVariant ||
             (from->Kind == tkClass && from->Class->InheritsFrom(to->Class));
    // Arrays match when their element types are the same or of one kind, whatever the size of the
    // elements; record elements must be the identical type.
    case tkArray:
      return from->Kind == tkNil ||
             (from->Kind == tkArray &&
              (from->Elem == to->Elem ||
               (from->Elem && to->Elem && from->Elem->Kind == to->Elem->Kind && from->Elem->Kind != tkRecord)));
    case tkRoutine: return from->Kind == tkNil || from->Kind == tkRoutine;
    default: return false;
  }
}

// Answers an expression usable as type t: e itself when nothing needs doing, a conversion node
// around it, or a folded constant. Failure goes through FailAt and does not return. Callers must
// go on with the result, since e is left unconverted.
TExpr* TCompiler::Coerce(TExpr* e, TType* t, const TToken& at) {
  TType* s = e->Type;
  if (s->Kind == tkVoid) FailAt(msg::ExpressionHasNoValue, e->Row ? e->Row : at.Row, e->Row ? e->Col : at.Col);
  if (s == t) return e;
  // A bracket list has no settled type until it meets a target: the same [1, 2] becomes a wide
  // set, a narrow set or an array. Its items are converted to the target's element type one by
  // one.
  if (e->Shape.Kind == TShape::shBracket) {
    auto* br = static_cast<TBracket*>(e);
    if (t->IsWideSet()) {
      auto* n = Node<TWideSetBuild>(at);
      n->Type = t;
      bool allConst = true;
      for (auto& [lo, hi] : br->Items) {
        TExpr* l = Coerce(lo, t->Elem, at);
        TExpr* h = hi ? Coerce(hi, t->Elem, at) : nullptr;
        allConst = allConst && l->IsConst() && (!h || h->IsConst());
        n->Items.push_back({l, h});
      }
      return allConst ? Fold(n) : n;
    }
    if (t->Kind == tkSet) {
      auto* n = Node<TSetBuild>(at);
      n->Type = t;
      for (auto& [lo, hi] : br->Items) {
        TExpr* l = Coerce(lo, t->Elem, at);
        TExpr* h = hi ? Coerce(hi, t->Elem, at) : nullptr;
        n->Items.push_back({l, h});
      }
      bool allConst = true;
      for (auto& [lo, hi] : n->Items) allConst = allConst && lo->IsConst() && (!hi || hi->IsConst());
      return allConst ? Fold(n) : n;
    }
    if (t->Kind == tkArray || t->Kind == tkVariant) {
      // A Variant target receives an array of the VariantArray type.
      TType* at2 = t->Kind == tkArray ? t : L.VariantArray;
      auto* n = Node<TArrayCtor>(at);
      n->Type = at2;
      for (auto& [lo, hi] : br->Items) {
        if (hi) FailAt(msg::RangeInArrayConstructor, at.Row, at.Col);
        n->Items.push_back(Coerce(lo, at2->Elem, at));
      }
      // An array with fixed bounds needs exactly as many elements as it declares: array[1..3]
      // takes 3 - 1 + 1 = 3.
      if (!at2->Dynamic && int64_t(n->Items.size()) != at2->High - at2->Low + 1)
        FailAt(msg::ElementCountDiffers, at.Row, at.Col);
      return n;
    }
  }
  if (t->Kind == tkVariant) {
    // Characters are stored as integer codes, so a Char has to become a string before it goes into
    // a Variant.
    if (s->Kind == tkChar) {
      auto* n = Node<TCharToStr>(at);
      n->A = e;
      n->Type = L.String;
      return e->IsConst() ? Fold(n) : n;
    }
    if (s->Kind == tkRecord) FailAt(msg::IncompatibleWithVariant.arg(TypeName(s)), at.Row, at.Col);
    return e;
  }
  // What a Variant holds is known only when the script runs, so the conversion is left to a node.
  // Records and arrays are excluded and end in the error below.
  if (s->Kind == tkVariant && t->Kind != tkRecord && t->Kind != tkArray) {
    auto* n = Node<TConvert>(at);
    n->A = e;
    n->Type = t;
    return n;
  }
  switch (t->Kind) {
    case tkInt:
      if (s->Kind == tkInt) {
        // Constants are brought to the narrower type here. Other integer expressions pass through
        // unchanged, so no narrowing of a running value may be expected from this step.
        if (e->IsConst() && t->Size < 8) return Retype(e, t);
        return e;
      }
      break;
    case tkFloat:
      // A local integer is read straight from its slot, which spares evaluating a variable node.
      if (s->Kind == tkInt && LocalSlotOf(e) >= 0) {
        auto* n = Node<TLocalIntToFloat>(at);
        n->Slot = LocalSlotOf(e);
        n->Type = t;
        return n;
      }
      if (s->Kind == tkInt) {
        auto* n = Node<TIntToFloat>(at);
        n->A = e;
        n->Type = t;
        return e->IsConst() ? Fold(n) : n;
      }
      if (s->Kind == tkFloat) return e;
      break;
    case tkString:
      if (s->Kind == tkString) return e;
      if (s->Kind == tkChar) {
        auto* n = Node<TCharToStr>(at);
        n->A = e;
        n->Type = t;
        return e->IsConst() ? Fold(n) : n;
      }
      break;
    case tkChar:
      if (s->Kind == tkChar) return e;
      // Covers string constants that come out one character long, as from a declared constant; a
      // one-character literal is already a Char.
      if (s->Kind == tkString && e->IsConst()) {
        TFrame dummy{nullptr, nullptr, nullptr};
        QString v = e->EvalStr(dummy);
        if (v.size() == 1) return MakeConst(TValue::Int(v[0].unicode(), vtCharSub), L.Char, at);
      }
      break;
    case tkBool:
      if (s->Kind == tkBool) return e;
      break;
    case tkEnum: break;
    case tkSet:
      // Sets of equal width share a representation. A narrow set can be widened, but there is no
      // way back, so wide to narrow ends in the error below.
      if (s->Kind == tkSet && s->IsWideSet() == t->IsWideSet()) return e;
      if (s->Kind == tkSet && t->IsWideSet()) {
        auto* n = Node<TWideSetOfMask>(at);
        n->A = e;
        n->Type = t;
        return e->IsConst() ? Fold(n) : n;
      }
      break;
    case tkArray:
      if (Assignable(s, t)) {
        // The nil constant is boxed as an object, so an array target gets an empty box of its own
        // kind instead.
        if (s->Kind == tkNil) return MakeConst(TValue::Box(vkArray, nullptr), t, at);
        return e;
      }
      break;
    case tkClass:
    case tkRoutine:
      if (Assignable(s, t)) return e;
      break;
    default: break;
  }
  FailAt(msg::IncompatibleTypes.arg(TypeName(t), TypeName(s)), e->Row ? e->Row : at.Row, e->Row ? e->Col : at.Col);
}

// Call this for a target that is about to be written: besides checking it, it notes the write for
// open-array parameters. Read-only host properties are TLValues too, which is why they need
// separate tests.
TLValue* TCompiler::AsLValue(TExpr* e, const TToken& at) {
  auto* lv = dynamic_cast<TLValue*>(e);
  if (!lv) FailAt(msg::VariableRequired, at.Row, at.Col);
  if (auto* p = dynamic_cast<THostProp*>(e); p && p->ReadOnly) FailAt(msg::ReadOnlyProperty, at.Row, at.Col);
  if (auto* p = dynamic_cast<THostIndexProp*>(e); p && p->ReadOnly) FailAt(msg::ReadOnlyProperty, at.Row, at.Col);
  NoteWrite(e, false);
  return lv;
}

// A write through e (or, with whole, e itself handed on as an array others may write): when it
// reaches a value open-array parameter of a routine being compiled, that routine's calls give
// it a copy of its own; an open array it only reads is passed without copying.
void TCompiler::NoteWrite(TExpr* e, bool whole) {
  int slot = -1, depth = 0;
  // Walks from the written place back to the variable that holds it: a[i].F leads through the
  // field and the index to a. Globals and call results end the search, since they are not
  // parameters. With whole set, just a plain variable counts.
  while (e && slot < 0) {
    if (auto* v = dynamic_cast<TVar<TLocalSlot>*>(e)) slot = v->W.Slot;
    else if (auto* v = dynamic_cast<TVar<TOuterSlot>*>(e)) {
      slot = v->W.Slot;
      depth = v->W.Depth;
    } else if (whole) return;
    else if (auto* x = dynamic_cast<TIndexOf<TSlotArray<TLocalSlot>>*>(e)) slot = x->W.S.Slot;
    else if (auto* x = dynamic_cast<TIndex*>(e)) e = x->W.A;
    else if (auto* x = dynamic_cast<TFieldRef*>(e)) e = x->A;
    else if (auto* x = dynamic_cast<TStrIndex*>(e)) e = x->A;
    else return;
  }
  if (slot < 0) return;
  int level = FScope->Level - depth;
  for (TScope* s = FScope; s; s = s->Parent) {
    // Scopes without a routine are passed over until the one that owns the slot's level is found.
    if (s->Level != level || !s->Routine) continue;
    // Arguments occupy the first slots of a frame and locals follow, so a slot below the parameter
    // count is a parameter.
    if (size_t(slot) < s->Routine->Params.size()) {
      TParam& p = s->Routine->Params[size_t(slot)];
      if (p.Mode != pmVar && p.Mode != pmOut && p.Type->Kind == tkArray && p.Type->Open) p.Written = true;
    }
    return;
  }
}

// Chooses how the variable is reached from the current scope. The main block reads its own level 0
// variables as locals, a routine reads them as globals, and a nested routine climbs Depth levels
// for an enclosing one's: from level 3 to level 1 is 2. Only the local form gets a Shape, so the
// slot shortcuts cannot pick a slot of another frame.
TExpr* TCompiler::MakeVar(const TSymbol& s, const TToken& at) {
  TLValue* v;
  if (s.Level == 0 && FScope->Level != 0) {
    auto* n = Node<TVar<TGlobalSlot>>(at);
    n->W.Slot = s.Slot;
    v = n;
  } else if (s.Level == FScope->Level) {
    auto* n = Node<TVar<TLocalSlot>>(at);
    n->W.Slot = s.Slot;
    n->Shape = TShape{TShape::shLocal, 0, s.Slot};
    v = n;
  } else {
    auto* n = Node<TVar<TOuterSlot>>(at);
    n->W.Slot = s.Slot;
    n->W.Depth = FScope->Level - s.Level;
    v = n;
  }
  v->Type = s.Type;
  return v;
}

// ---- precedence levels ----

TExpr* TCompiler::ParseExpr() {
  // Parentheses, indexes and arguments recurse through here, while chains of signs and NOT recurse
  // through ParseFactor alone, so both hold a guard.
  TNestGuard guard(*this);
  TExpr* a = ParseSimpleExpr();
  while (true) {
    // Copied before the operator is consumed, so that errors and the new node point at the
    // operator. The loop makes operators of one level group to the left: a = b = c is (a = b) = c.
    TToken at = Tok();
    TOp op;
    switch (at.Kind) {
      case tEq: op = opEq; break;
      case tNe: op = opNe; break;
      case tLt: op = opLt; break;
      case tGt: op = opGt; break;
      case tLe: op = opLe; break;
      case tGe: op = opGe; break;
      default:
        if (IsKw("IN")) {
          Next();
          TExpr* b = ParseSimpleExpr();
          if (!a->Type->IsOrdinal()) FailAt(msg::OrdinalTypeExpected, at.Row, at.Col);
          // With a bracket list on the right no set is built: x in [1..5, 9] keeps the pairs 1 to
          // 5 and 9 with nullptr, converted to the type of x. This way the items may also be
          // expressions.
          if (auto* br = dynamic_cast<TBracket*>(b)) {
            auto* n = Node<TInRanges>(at);
            n->A = a;
            n->Type = L.Boolean;
            for (auto& [lo, hi] : br->Items)
              n->Items.push_back({Coerce(lo, a->Type, at), hi ? Coerce(hi, a->Type, at) : nullptr});
            a = n;
          } else {
            if (b->Type->Kind != tkSet) FailAt(msg::SetExpected, at.Row, at.Col);
            auto in = [&](auto* n) {
              n->A = a;
              n->S = b;
              n->Type = L.Boolean;
              return n;
            };
            // The cast gives both branches a common pointer type, which the conditional operator
            // needs.
            a = b->Type->IsWideSet() ? static_cast<TExpr*>(in(Node<TWideInSet>(at))) : in(Node<TInSet>(at));
          }
          continue;
        }
        if (IsKw("IS")) {
          Next();
          TToken ct = Tok();
          TType* t = NamedType(Tok().Upper);
          if (!t || t->Kind != tkClass) FailAt(msg::ClassTypeExpected, ct.Row, ct.Col);
          Next();
          auto* n = Node<TIsClass>(at);
          n->A = a;
          n->Class = t->Class;
          n->Type = L.Boolean;
          a = n;
          continue;
        }
        return a;
    }
    Next();
    a = MakeBinary(op, a, ParseSimpleExpr(), at);
  }
}

TExpr* TCompiler::ParseSimpleExpr() {
  TExpr* a = ParseTerm();
  while (true) {
    TToken at = Tok();
    TOp op;
    if (at.Kind == tPlus) op = opAdd;
    else if (at.Kind == tMinus) op = opSub;
    else if (IsKw("OR")) op = opOr;
    else if (IsKw("XOR")) op = opXor;
    else return a;
    Next();
    a = MakeBinary(op, a, ParseTerm(), at);
  }
}

// AND stands on the level of multiplication, as Pascal has it, so a > 0 and b > 0 without
// parentheses reads as a > (0 and b) > 0. AS shares the level and takes a class name instead of an
// operand.
TExpr* TCompiler::ParseTerm() {
  TExpr* a = ParseFactor();
  while (true) {
    TToken at = Tok();
    TOp op;
    if (at.Kind == tStar) op = opMul;
    else if (at.Kind == tSlash) op = opDiv;
    else if (IsKw("DIV")) op = opIntDiv;
    else if (IsKw("MOD")) op = opMod;
    else if (IsKw("AND")) op = opAnd;
    else if (IsKw("SHL")) op = opShl;
    else if (IsKw("SHR")) op = opShr;
    else if (IsKw("AS")) {
      Next();
      TToken ct = Tok();
      TType* t = NamedType(Tok().Upper);
      if (!t || t->Kind != tkClass) FailAt(msg::ClassTypeExpected, ct.Row, ct.Col);
      Next();
      auto* n = Node<TAsClass>(at);
      n->A = a;
      n->Class = t->Class;
      n->Type = t;
      a = n;
      continue;
    } else return a;
    Next();
    a = MakeBinary(op, a, ParseFactor(), at);
  }
}

TExpr* TCompiler::ParseFactor() {
  TNestGuard guard(*this);
  TToken at = Tok();
  switch (at.Kind) {
    case tInt:
      // A literal outside the 32-bit range becomes Int64, and the value's tag and the static type
      // must agree: 3000000000 is above 2147483647, so both say Int64.
      Next();
      return MakeConst(TValue::Int(at.I, at.I > INT32_MAX || at.I < INT32_MIN ? vtInt64 : vtInteger),
                       at.I > INT32_MAX || at.I < INT32_MIN ? L.Int64 : L.Integer, at);
    case tFloat: Next(); return MakeConst(TValue::Float(at.D), L.Double, at);
    case tString: {
      Next();
      // A literal of one character is a Char; Coerce turns it into a string where one is wanted.
      // An empty literal stays a string.
      TExpr* e = at.Text.size() == 1 ? MakeConst(TValue::Int(at.Text[0].unicode(), vtCharSub), L.Char, at)
                                     : MakeConst(TValue::Str(at.Text), L.String, at);
      return ParsePostfix(e);
    }
    case tLParen: {
      Next();
      TExpr* e = ParseExpr();
      Expect(tRParen, ")");
      return ParsePostfix(e);
    }
    case tLBrack: {
      Next();
      auto* b = Node<TBracket>(at);
      // A provisional type; Coerce settles the real one from the target.
      b->Type = L.EmptySet;
      if (!Accept(tRBrack)) {
        do {
          TExpr* lo = ParseExpr();
          TExpr* hi = nullptr;
          if (Accept(tDotDot)) hi = ParseExpr();
          b->Items.push_back({lo, hi});
        } while (Accept(tComma));
        Expect(tRBrack, "]");
      }
      return b;
    }
    case tMinus: {
      Next();
      // The sign applies to the next factor alone, so -a * b is (-a) * b.
      return MakeUnary(opNeg, ParseFactor(), at);
    }
    case tPlus: {
      Next();
      TExpr* e = ParseFactor();
      // A plus sign adds no node, so the operand's type must be checked here for +'x' to be
      // refused.
      if (!e->Type->IsNumeric() && e->Type->Kind != tkVariant) FailAt(msg::NumberExpected, at.Row, at.Col);
      return e;
    }
    case tAt: {
      Next();
      TToken id = Tok();
      QString name = ExpectIdent();
      const TSymbol* s = FScope->Find(id.Upper);
      if (!s) FailAt(msg::UndeclaredIdentifier.arg(name), id.Row, id.Col);
      if (s->Kind == skRoutine) {
        TValue v;
        v.K = vkRoutine;
        v.B = nullptr;
        // The routine's address travels in the integer field as a constant; B is cleared because
        // there is no box behind it.
        v.I = reinterpret_cast<intptr_t>(s->Routine);
        return MakeConst(v, L.Routine, at);
      }
      // For a variable, @ answers the variable itself, not a pointer to it.
      if (s->Kind == skVar) return MakeVar(*s, id);
      FailAt(msg::VariableOrRoutineExpected, id.Row, id.Col);
    }
    case tIdent:
      if (at.Upper == u"NOT") {
        Next();
        // NOT takes a single factor: not a = b reads as (not a) = b.
        return MakeUnary(opNot, ParseFactor(), at);
      }
      if (at.Upper == u"NIL") {
        Next();
        return MakeConst(TValue::Box(vkObject, nullptr), L.Nil, at);
      }
      return ParseDesignator();
    default: Fail(msg::ExpressionExpected.arg(TokDesc(at)));
  }
}

// Builds negation or NOT by the operand's type. Reaching the end without a node means that the
// operator does not apply, as with minus on a string.
TExpr* TCompiler::MakeUnary(TOp op, TExpr* a, const TToken& at) {
  TType* t = a->Type;
  TExpr* r = nullptr;
  if (t->Kind == tkVariant) {
    auto* n = NewVariantBin(A, op);
    n->Row = at.Row;
    n->Col = at.Col;
    n->A.Set(a);
    // Variant operators share one two-operand node, so a unary one gets an empty constant as its
    // second operand.
    n->B.Set(MakeConst(TValue(), L.Variant, at));
    n->Op = op;
    n->Type = L.Variant;
    r = n;
  } else if (op == opNeg) {
    if (t->Kind == tkInt) {
      auto* n = Node<TIntNeg>(at);
      n->A = a;
      // Negation widens small integers to Integer, so minus a Byte can be negative. NOT below
      // keeps the operand's type.
      n->Type = t->Size == 8 ? L.Int64 : L.Integer;
      r = n;
    } else if (t->Kind == tkFloat) {
      auto* n = Node<TFloatNeg>(at);
      n->A = a;
      n->Type = t;
      r = n;
    }
  } else if (t->Kind == tkBool) {
    auto* n = Node<TNotB>(at);
    n->A = a;
    n->Type = L.Boolean;
    r = n;
  } else if (t->Kind == tkInt) {
    auto* n = Node<TIntNot>(at);
    n->A = a;
    n->Type = t;
    r = n;
  }
  if (!r) FailAt(msg::OperatorNotApplicable, at.Row, at.Col);
  return a->IsConst() ? Fold(r) : r;
}

// Works from the most particular pairing to the general one: sets with brackets, wide sets,
// Variants, comparisons, then the operator switch. r stays null until a branch has built the node,
// and the later steps are skipped once it is set. ta and tb must follow when a or b is converted,
// since the branches below choose by them.
TExpr* TCompiler::MakeBinary(TOp op, TExpr* a, TExpr* b, const TToken& at) {
  TType *ta = a->Type, *tb = b->Type;
  if (ta->Kind == tkVoid || tb->Kind == tkVoid) FailAt(msg::ExpressionHasNoValue, at.Row, at.Col);
  auto incompatible = [&]() -> TExpr* {
    FailAt(msg::IncompatibleTypes.arg(TypeName(ta), TypeName(tb)), at.Row, at.Col);
  };
  // The operands' shapes as they came; conversions below build new nodes.
  const bool bracketA = a->Shape.Kind == TShape::shBracket, bracketB = b->Shape.Kind == TShape::shBracket;
  if (bracketA && tb->Kind == tkSet) {
    a = Coerce(a, tb, at);
    ta = tb;
  }
  if (bracketB && ta->Kind == tkSet) {
    b = Coerce(b, ta, at);
    tb = ta;
  }
  TExpr* r = nullptr;
  bool logical = op == opAnd || op == opOr;
  if (ta->Kind == tkSet && tb->Kind == tkSet && (ta->IsWideSet() || tb->IsWideSet())) {
    // One wide operand is enough: the narrow one is widened to its type. Equality and inclusion
    // have a comparison node, but < and > have no meaning for sets.
    TType* t = ta->IsWideSet() ? ta : tb;
    a = Coerce(a, t, at);
    b = Coerce(b, t, at);
    if (IsCompare(op) && op != opLt && op != opGt) {
      auto* n = Node<TWideSetCmp>(at);
      n->A = a;
      n->B = b;
      n->Op = op;
      n->Type = L.Boolean;
      r = n;
    } else if (op == opAdd || op == opSub || op == opMul) {
      auto* n = Node<TWideSetOp>(at);
      n->A = a;
      n->B = b;
      n->Op = op;
      n->Type = t;
      r = n;
    } else {
      incompatible();
    }
  }
  if (ta->Kind == tkVariant || tb->Kind == tkVariant) {
    // One Boolean side makes the whole a Boolean operation: the Variant is converted and r stays
    // null, so the ordinary Boolean AND or OR is built below.
    if (logical && (ta->Kind == tkBool || tb->Kind == tkBool)) {
      a = Coerce(a, L.Boolean, at);
      b = Coerce(b, L.Boolean, at);
      ta = tb = L.Boolean;
    } else {
      auto* n = NewVariantBin(A, op);
      n->Row = at.Row;
      n->Col = at.Col;
      n->A.Set(Coerce(a, L.Variant, at));
      n->B.Set(Coerce(b, L.Variant, at));
      n->Op = op;
      n->Pure = n->A.E->IsPure() && n->B.E->IsPure();
      n->Type = IsCompare(op) ? L.Boolean : L.Variant;
      r = n;
    }
  }
  if (!r && IsCompare(op)) {
    if (ta->IsOrdinal() && tb->IsOrdinal() && (ta->Kind == tb->Kind || (ta->Kind == tkInt && tb->Kind == tkInt))) {
      // Values of two different enumerations are both ordinals but must not be compared.
      if (ta->Kind == tkEnum && ta != tb) incompatible();
      r = MakeCompare(A, op, 0, a, b);
    } else if (ta->IsNumeric() && tb->IsNumeric()) {
      // Mixed numbers are compared as doubles. A Char beside a String fails both tests above and
      // is compared as text below, whereas two Chars are compared by code.
      r = MakeCompare(A, op, 1, Coerce(a, L.Double, at), Coerce(b, L.Double, at));
    } else if ((ta->Kind == tkString || ta->Kind == tkChar) && (tb->Kind == tkString || tb->Kind == tkChar)) {
      r = MakeCompare(A, op, 2, Coerce(a, L.String, at), Coerce(b, L.String, at));
    } else if (ta->Kind == tkSet && tb->Kind == tkSet && op != opLt && op != opGt) {
      auto* n = Node<TSetCmp>(at);
      n->A = a;
      n->B = b;
      n->Op = op;
      r = n;
    } else if ((op == opEq || op == opNe) &&
               (ta->Kind == tkClass || ta->Kind == tkNil || ta->Kind == tkRoutine || ta->Kind == tkArray) &&
               (tb->Kind == tkClass || tb->Kind == tkNil || tb->Kind == tkRoutine || tb->Kind == tkArray)) {
      auto* n = Node<TIdentityCmp>(at);
      n->A = a;
      n->B = b;
      n->Equal = op == opEq;
      r = n;
    } else {
      incompatible();
    }
    r->Type = L.Boolean;
  }
  if (!r) {
    switch (op) {
      case opAdd:
        if ((ta->Kind == tkString || ta->Kind == tkChar) && (tb->Kind == tkString || tb->Kind == tkChar)) {
          auto* n = Node<TConcat>(at);
          n->Type = L.String;
          // A chain is kept flat: a + b + c makes one node with three parts instead of nested
          // pairs. The parts are copied, so the left node itself is not changed.
          if (a->Shape.Kind == TShape::shConcat) n->Parts = static_cast<TConcat*>(a)->Parts;
          else n->Parts.push_back(Coerce(a, L.String, at));
          n->Parts.push_back(Coerce(b, L.String, at));
          r = n;
          // This branch returns early and so skips the depth count below, which a flat list of
          // parts does not need.
          if (a->IsConst() && b->IsConst()) return Fold(n);
          return r;
        }
        [[fallthrough]];
      case opSub:
      case opMul:
        if (ta->Kind == tkSet && tb->Kind == tkSet) {
          // Narrow sets are bit masks in an integer, so union is OR and intersection is AND: [1,
          // 2] + [2, 3] is 0110 or 1100, giving 1110, the set [1, 2, 3].
          r = op == opAdd ? IntBin<OOrI>(A, a, b) : op == opSub ? IntBin<OSetDiff>(A, a, b) : IntBin<OAndI>(A, a, b);
          // An empty set may have no element type; the other operand then supplies the result's
          // type.
          r->Type = ta->Elem ? ta : tb;
          break;
        }
        if (!ta->IsNumeric() || !tb->IsNumeric()) incompatible();
        if (ta->Kind == tkInt && tb->Kind == tkInt) {
          r = op == opAdd ? IntBin<OAdd>(A, a, b) : op == opSub ? IntBin<OSub>(A, a, b) : IntBin<OMul>(A, a, b);
          r->Type = CommonNumeric(ta, tb);
        } else {
          // The date type is kept for a date on the left, except when another date is subtracted:
          // that difference has the common type, Double.
          TType* t = CommonNumeric(ta, tb);
          // Date arithmetic keeps the date type: Now + 1, d2 - d1 stay dates.
          if (ta->Kind == tkFloat && ta->Sub == vtDate && (op != opSub || tb->Sub != vtDate)) t = ta;
          a = Coerce(a, L.Double, at);
          b = Coerce(b, L.Double, at);
          r = op == opAdd ? FloatBin<FAdd>(A, a, b) : op == opSub ? FloatBin<FSub>(A, a, b) : FloatBin<FMul>(A, a, b);
          r->Type = t;
        }
        break;
      case opDiv: {
        if (!ta->IsNumeric() || !tb->IsNumeric()) incompatible();
        auto* n = Node<TFloatDiv>(at);
        // The operator / gives a Double for integers as well: 7 / 2 is 3.5.
        n->A = Coerce(a, L.Double, at);
        n->B = Coerce(b, L.Double, at);
        n->Type = L.Double;
        r = n;
        break;
      }
      case opIntDiv:
      case opMod: {
        if (ta->Kind != tkInt || tb->Kind != tkInt) incompatible();
        if (b->IsConst() && !a->IsConst()) {
          TFrame dummy{nullptr, nullptr, nullptr};
          int64_t k = b->EvalInt(dummy);
          // A divisor of 0 has no quotient, and dividing the smallest int64 by -1 overflows, so
          // these two go to the general node. The others can use the form with the divisor built
          // in.
          if (k != 0 && k != -1) {
            auto* n = Node<TIntDivModK>(at);
            n->A = a;
            n->K = k;
            n->Mod = op == opMod;
            n->Type = CommonNumeric(ta, tb);
            r = n;
            break;
          }
        }
        auto* n = Node<TIntDivMod>(at);
        n->A = a;
        n->B = b;
        n->Mod = op == opMod;
        n->Type = CommonNumeric(ta, tb);
        r = n;
        break;
      }
      case opAnd:
      case opOr:
      case opXor:
        // Booleans and integers share the operator words but get different nodes; mixing the two
        // is an error.
        if (ta->Kind == tkBool && tb->Kind == tkBool) {
          if (op == opAnd) {
            auto* n = Node<TAnd>(at);
            n->A = a;
            n->B = b;
            r = n;
          } else if (op == opOr) {
            auto* n = Node<TOr>(at);
            n->A = a;
            n->B = b;
            r = n;
          } else {
            auto* n = Node<TXorB>(at);
            n->A = a;
            n->B = b;
            r = n;
          }
          r->Type = L.Boolean;
        } else if (ta->Kind == tkInt && tb->Kind == tkInt) {
          r = op == opAnd ? IntBin<OAndI>(A, a, b) : op == opOr ? IntBin<OOrI>(A, a, b) : IntBin<OXorI>(A, a, b);
          r->Type = CommonNumeric(ta, tb);
        } else {
          incompatible();
        }
        break;
      case opShl:
      case opShr:
        if (ta->Kind != tkInt || tb->Kind != tkInt) incompatible();
        // The left operand alone fixes the width and sign: 8 bytes shift as Int64, unsigned 4
        // bytes as Cardinal, and the rest, Byte included, as Integer. The type of the shift count
        // plays no part.
        if (ta->Size == 8) {
          r = op == opShl ? IntBin<OShl>(A, a, b) : IntBin<OShr>(A, a, b);
          r->Type = L.Int64;
        } else if (ta->Size == 4 && !ta->Signed) {
          r = op == opShl ? IntBin<OShl32U>(A, a, b) : IntBin<OShr32U>(A, a, b);
          r->Type = L.Cardinal;
        } else {
          r = op == opShl ? IntBin<OShl32>(A, a, b) : IntBin<OShr32>(A, a, b);
          r->Type = L.Integer;
        }
        break;
      default: incompatible();
    }
  }
  // The nodes built through the arena helpers have no position yet, and Fold needs one for its
  // error, so it is set before folding.
  r->Row = at.Row;
  r->Col = at.Col;
  // An unconverted bracket list has no value of its own to compute with, so it is kept out of
  // folding.
  if (a->IsConst() && b->IsConst() && a->Shape.Kind != TShape::shBracket && b->Shape.Kind != TShape::shBracket)
    return Fold(r);
  r->Depth = std::max(a->Depth, b->Depth) + 1;
  // The operator loops build long chains without nesting the parser, so the depth of the tree
  // needs its own limit: evaluation recurses from node to node down the chain.
  if (r->Depth > 2000) FailAt(msg::ExpressionTooComplex, at.Row, at.Col);
  return r;
}

// ---- designators ----

TExpr* TCompiler::ParseDesignator() {
  TToken id = Tok();
  if (id.Kind != tIdent || IsReserved(id.Upper)) {
    // A designator may also begin with a parenthesis or a string literal; ParseFactor then reads
    // the postfix part itself.
    if (id.Kind == tLParen || id.Kind == tString) return ParseFactor();
    Fail(msg::IdentifierExpected.arg(TokDesc(id)));
  }
  Next();
  return ParsePostfix(ParseIdentifier(id));
}

// Expects the opening parenthesis to be consumed already and takes the closing one itself. Empty
// parentheses give an empty list.
std::vector<TExpr*> TCompiler::ParseArgList() {
  std::vector<TExpr*> args;
  if (Accept(tRParen)) return args;
  do args.push_back(ParseExpr());
  while (Accept(tComma));
  Expect(tRParen, ")");
  return args;
}

TExpr* TCompiler::ParseIdentifier(const TToken& id) {
  const TSymbol* s = FScope->Find(id.Upper);
  if (!s) FailAt(msg::UndeclaredIdentifier.arg(id.Text), id.Row, id.Col);
  switch (s->Kind) {
    case skVar: return MakeVar(*s, id);
    case skConst: return MakeConst(s->Value, s->Type, id);
    case skField:
      // Inside a WITH on a record the bare name becomes a field of the base. Without a field index
      // it is looked up as a class member instead.
      if (s->FieldIndex >= 0) {
        auto* n = Node<TFieldRef>(id);
        n->A = s->WithBase;
        n->Index = s->FieldIndex;
        n->Type = s->Type;
        return n;
      }
      return ParseMember(s->WithObject ? s->WithObject : s->WithBase, id);
    case skRoutine: {
      std::vector<TExpr*> args;
      // The parentheses are optional, so a routine's bare name is a call without arguments. Use @
      // to get the routine itself.
      if (Accept(tLParen)) args = ParseArgList();
      return MakeCall(s->Routine, std::move(args), id);
    }
    case skSpecial: return ParseSpecialExpr(s->Special, id);
    case skType: {
      TType* t = s->Type;
      if (Accept(tLParen)) {
        // A typecast: Integer(x), TColor(2), Char(65), TX(obj), String(v).
        TExpr* e = ParseExpr();
        Expect(tRParen, ")");
        // Between ordinals a cast just changes the type. Casts that are not between ordinals or
        // classes go through Coerce and fail where an assignment would.
        if (t->IsOrdinal() && e->Type->IsOrdinal()) return Retype(e, t);
        if (t->Kind == tkClass && (e->Type->Kind == tkClass || e->Type->Kind == tkNil)) {
          // The object keeps its value; only the static type changes.
          auto* c = Node<TAsClass>(id);
          c->A = e;
          c->Class = ObjectClass();
          c->Type = t;
          return c;
        }
        return Coerce(e, t, id);
      }
      // A type name without parentheses stands for the type itself, which lets ParseMember tell
      // TFoo.Create from a member of an object.
      auto* n = Node<TTypeRef>(id);
      n->Type = t;
      return n;
    }
  }
  FailAt(msg::UndeclaredIdentifier.arg(id.Text), id.Row, id.Col);
}

TExpr* TCompiler::ParsePostfix(TExpr* e) {
  while (true) {
    TToken at = Tok();
    // Tested before the bracket is consumed, because ParseHostIndex is handed the expression with
    // the bracket still to be read.
    if (at.Kind == tLBrack && e->Type->Kind == tkClass && e->Type->Class && e->Type->Class->IsHost) {
      e = ParseHostIndex(e, at, QString());  // the class's default property
      continue;
    }
    if (Accept(tLBrack)) {
      // Commas repeat the step on the previous result, so a[i, j] builds the same nodes as
      // a[i][j].
      do {
        TToken it = Tok();
        TExpr* idx = ParseExpr();
        TType* t = e->Type;
        if (t->Kind == tkString) {
          auto* n = Node<TStrIndex>(at);
          n->A = e;
          n->Idx = Coerce(idx, L.Int64, it);
          n->Type = L.Char;
          e = n;
        } else if (t->Kind == tkArray) {
          TIndexOf<TAnyArray>* n = nullptr;
          TLValue* bySlot = nullptr;
          // Arrays held directly in a local or global variable get a node that knows the slot.
          // Arrays from fields, calls, outer frames or other indexes take the general TIndex
          // below.
          if (auto* v = dynamic_cast<TVar<TLocalSlot>*>(e)) {
            auto* x = Node<TIndexOf<TSlotArray<TLocalSlot>>>(at);
            x->W.S = v->W;
            bySlot = x;
          } else if (auto* v = dynamic_cast<TVar<TGlobalSlot>*>(e)) {
            auto* x = Node<TIndexOf<TSlotArray<TGlobalSlot>>>(at);
            x->W.S = v->W;
            bySlot = x;
          }
          if (bySlot) {
            if (!idx->Type->IsOrdinal()) FailAt(msg::OrdinalTypeExpected, it.Row, it.Col);
            auto setup = [&](auto* x) {
              x->Idx = idx;
              x->IdxSlot = LocalSlotOf(idx);
              // Dynamic arrays start at 0, others at their declared lower bound: array[5..9] has
              // Low = 5. An array without an element type yields Variants.
              x->Low = t->Dynamic ? 0 : t->Low;
              x->Type = t->Elem ? t->Elem : L.Variant;
            };
            // The setup needs the node's exact type, so it is recovered by a cast; the alternative
            // can only be the global form, as bySlot is set in two places.
            if (auto* x = dynamic_cast<TIndexOf<TSlotArray<TLocalSlot>>*>(bySlot)) setup(x);
            else setup(static_cast<TIndexOf<TSlotArray<TGlobalSlot>>*>(bySlot));
            // With fixed bounds a constant index can be checked now: for array[1..3], a[4] is a
            // compile error.
            if (!t->Dynamic && idx->IsConst()) {
              int64_t i = ConstInt(idx, it);
              if (i < t->Low || i > t->High) FailAt(msg::ConstantIndexOutOfRange, it.Row, it.Col);
            }
            e = bySlot;
            continue;
          }
          n = Node<TIndex>(at);
          n->W.A = e;
          if (!idx->Type->IsOrdinal()) FailAt(msg::OrdinalTypeExpected, it.Row, it.Col);
          n->Idx = idx;
          n->Low = t->Dynamic ? 0 : t->Low;
          n->Type = t->Elem ? t->Elem : L.Variant;
          if (!t->Dynamic && idx->IsConst()) {
            int64_t i = ConstInt(idx, it);
            if (i < t->Low || i > t->High) FailAt(msg::ConstantIndexOutOfRange, it.Row, it.Col);
          }
          e = n;
        } else {
          FailAt(msg::ArrayTypeRequired, at.Row, at.Col);
        }
      } while (Accept(tComma));
      Expect(tRBrack, "]");
      continue;
    }
    if (Accept(tDot)) {
      TToken name = Tok();
      ExpectIdent();
      if (e->Type->Kind == tkRecord) {
        int i = e->Type->FieldIndex(name.Text);
        if (i < 0) FailAt(msg::UndeclaredIdentifier.arg(name.Text), name.Row, name.Col);
        auto* n = Node<TFieldRef>(name);
        n->A = e;
        n->Index = i;
        n->Type = e->Type->Fields[size_t(i)].Type;
        e = n;
      } else if (e->Type->Kind == tkClass) {
        e = ParseMember(e, name);
      } else {
        FailAt(msg::StructuredTypeRequired, name.Row, name.Col);
      }
      continue;
    }
    // A caret is accepted after an expression and changes nothing.
    if (Accept(tCaret)) continue;
    return e;
  }
}

TExpr* TCompiler::ParseMember(TExpr* obj, const TToken& name) {
  bool isType = dynamic_cast<TTypeRef*>(obj) != nullptr;
  const TScriptClass* cls = obj->Type->Class;
  const QString& m = name.Upper;
  // The host's members come first and win over the built-in names below; nullptr means that the
  // host class does not know the name.
  if (cls && cls->IsHost)
    if (TExpr* e = ParseHostMember(obj, name, isType)) return e;
  if (m == u"CLASSNAME") {
    if (Accept(tLParen)) Expect(tRParen, ")");
    auto* n = Node<TObjClassName>(name);
    n->A = obj;
    n->Type = L.String;
    return n;
  }
  // Constructors are accepted on a type name alone; on an object the name falls through to the
  // undeclared identifier error.
  if (isType && (m == u"CREATE" || m == u"CREATEFMT")) {
    auto* n = Node<TNewObject>(name);
    n->Class = cls;
    n->Type = obj->Type;
    std::vector<TExpr*> args;
    if (Accept(tLParen)) args = ParseArgList();
    bool isException = cls->InheritsFrom(ExceptionClass());
    if (m == u"CREATEFMT") {
      if (args.size() != 2) FailAt(msg::WrongNumberOfParameters, name.Row, name.Col);
      const TSymbol* fmt = L.Scope.Find(QStringLiteral("FORMAT"));
      // CreateFmt is compiled as a call of the script routine Format, whose result becomes the
      // message; both arguments are checked by MakeCall.
      n->Message = MakeCall(fmt->Routine, args, name);
    } else if (isException) {
      if (args.size() != 1) FailAt(msg::WrongNumberOfParameters, name.Row, name.Col);
      n->Message = Coerce(args[0], L.String, name);
    } else if (!args.empty()) {
      FailAt(msg::TooManyActualParameters, name.Row, name.Col);
    }
    return n;
  }
  if (!isType) {
    if (m == u"MESSAGE" && cls->InheritsFrom(ExceptionClass())) {
      auto* n = Node<TObjMessage>(name);
      n->A = obj;
      n->Type = L.String;
      return n;
    }
    if (m == u"FREE" || m == u"DESTROY") {
      if (Accept(tLParen)) Expect(tRParen, ")");
      // Free and Destroy become a TNoop typed Void, so the call stands as a statement but is
      // refused as a value.
      auto* n = Node<TNoop>(name);
      n->A = obj;
      n->Type = L.Void;
      return n;
    }
  }
  FailAt(msg::UndeclaredIdentifier.arg(name.Text), name.Row, name.Col);
}

// How well an argument fits a parameter, higher is closer; -1 when it cannot be passed.
int TCompiler::ArgFit(TExpr* e, const TParam& p) const {
  TType *s = e->Type, *t = p.Type;
  // A var or out argument must be a place that can be written. The identical type scores 100,
  // another type of the same kind 80; records and enumerations need the identical type.
  if (p.Mode == pmVar || p.Mode == pmOut) {
    if (!dynamic_cast<TLValue*>(e)) return -1;
    return s == t ? 100 : s->Kind == t->Kind && s->Kind != tkRecord && s->Kind != tkEnum ? 80 : -1;
  }
  if (s == t) return 100;
  if (dynamic_cast<TBracket*>(e)) return t->Kind == tkSet || t->Kind == tkArray ? 70 : t->Kind == tkVariant ? 30 : -1;
  // The narrowest type that holds the value wins: a Byte scores 90 - 3 = 87 for an Integer and 90
  // - 7 = 83 for an Int64. An Int64 for an Integer would narrow and scores 60.
  if (s->Kind == tkInt && t->Kind == tkInt) return t->Size >= s->Size ? 90 - (t->Size - s->Size) : 60;
  if (s->Kind == tkInt && t->Kind == tkFloat) return t->Sub == vtDouble ? 50 : 45;
  if (s->Kind == tkFloat && t->Kind == tkFloat) return 85;
  if (s->Kind == tkChar && t->Kind == tkString) return 70;
  if (s->Kind == tkString && t->Kind == tkChar) {
    TFrame dummy{nullptr, nullptr, nullptr};
    return e->IsConst() && e->EvalStr(dummy).size() == 1 ? 60 : -1;
  }
  // Variants score lowest in both directions, so they win only when no closer match exists.
  if (t->Kind == tkVariant) return s->Kind == tkRecord || s->Kind == tkVoid ? -1 : 30;
  if (s->Kind == tkVariant) return t->Kind == tkRecord || t->Kind == tkArray ? -1 : 30;
  if (s->Kind == t->Kind && s->Kind != tkEnum && s->Kind != tkRecord) return Assignable(s, t) ? 80 : -1;
  return Assignable(s, t) ? 60 : -1;
}

// Among routines of one name declared "overload", the one whose parameters fit the
// arguments best; the first declared wins a tie.
TRoutine* TCompiler::PickOverload(TRoutine* r, const std::vector<TExpr*>& args, const TToken& at) const {
  TRoutine* best = nullptr;
  // Starting at -1 lets a routine without parameters, whose score is 0, be picked.
  int bestScore = -1;
  for (TRoutine* c = r; c; c = c->NextOverload) {
    if (args.size() > c->Params.size()) continue;
    int score = 0;
    for (size_t i = 0; i < c->Params.size() && score >= 0; ++i) {
      if (i >= args.size()) {
        // An omitted argument needs a default and adds nothing to the score.
        score = c->Params[i].Default ? score : -1;
        continue;
      }
      int fit = ArgFit(args[i], c->Params[i]);
      score = fit < 0 ? -1 : score + fit;
    }
    if (score > bestScore) {
      best = c;
      bestScore = score;
    }
  }
  if (!best) FailAt(msg::NoOverloadFits.arg(r->Name), at.Row, at.Col);
  return best;
}

// Matches the arguments to the parameters and prepares one TArg per parameter, which LoadArgs
// later walks to fill the callee's slots; their order is therefore the order of the slots.
TExpr* TCompiler::MakeCall(TRoutine* r, std::vector<TExpr*> args, const TToken& at) {
  if (r->NextOverload) r = PickOverload(r, args, at);
  if (args.size() > r->Params.size()) FailAt(msg::TooManyActualParameters, at.Row, at.Col);
  std::vector<TArg> out(r->Params.size());
  for (size_t i = 0; i < r->Params.size(); ++i) {
    const TParam& p = r->Params[i];
    if (i >= args.size()) {
      if (!p.Default) FailAt(msg::NotEnoughActualParameters, at.Row, at.Col);
      // The default's node is shared by the calls that omit the argument, so it must not be
      // changed for one of them.
      out[i].E = p.Default;
      continue;
    }
    TExpr* e = args[i];
    if (p.Mode == pmVar || p.Mode == pmOut) {
      TLValue* lv = dynamic_cast<TLValue*>(e);
      if (!lv) FailAt(msg::VariableRequired, e->Row ? e->Row : at.Row, e->Row ? e->Col : at.Col);
      bool ok = lv->Type == p.Type || (p.Type->Kind == tkVariant && lv->Type->Kind == tkVariant) ||
                (lv->Type->Kind == p.Type->Kind && lv->Type->Kind != tkRecord && lv->Type->Kind != tkEnum &&
                 (lv->Type->Kind != tkArray || Assignable(lv->Type, p.Type)));
      if (!ok) FailAt(msg::VarParameterTypeDiffers, e->Row, e->Col);
      out[i].Var = lv;
      NoteWrite(lv, false);
      // Out parameters of these types are marked with the type to be emptied; numbers and records
      // are not.
      if (p.Mode == pmOut &&
          (p.Type->Kind == tkString || p.Type->Kind == tkVariant || (p.Type->Kind == tkArray && p.Type->Dynamic)))
        out[i].OutEmpty = p.Type;
      continue;
    }
    // A parameter that is not an open array may pass the array on to be written, so handing over
    // an open-array parameter whole counts as a write to it.
    if (p.Type->Kind == tkArray && p.Mode == pmValue && !p.Type->Open) NoteWrite(e, true);
    // Keeps the address of the flag, not its value: in a recursive call the callee's body is still
    // being compiled, and a write may be found later.
    if (p.Type->Kind == tkArray && p.Type->Open && !r->Native) out[i].CopyIfWritten = &p.Written;
    out[i].E = Coerce(e, p.Type, at);
    // Only a routine's own locals can be lent: the main block's are globals, which the callee
    // may change, and a routine nested in the caller reaches the caller's frame.
    if (out[i].CopyIfWritten && p.Mode != pmVar && p.Mode != pmOut && FScope->Level >= 1 &&
        FScope->Level - (r->Level - 1) >= 1 && out[i].E->Shape.Kind == TShape::shLocal)
      out[i].BorrowFrom = out[i].E->Shape.Slot;
    // Records and fixed arrays passed by value are marked for copying, so that the callee cannot
    // change the caller's. Dynamic arrays are not marked here.
    out[i].Clone = p.Mode == pmValue && (p.Type->Kind == tkRecord || (p.Type->Kind == tkArray && !p.Type->Dynamic));
    // RawKind lets LoadArgs evaluate a number straight into the slot. Narrow sets count as
    // integers, being masks; wide sets are values and leave it unset. The tag comes from the
    // parameter, not from the argument's own type.
    if (p.Type->Kind == tkInt || p.Type->Kind == tkEnum || (p.Type->Kind == tkSet && !p.Type->IsWideSet())) {
      out[i].RawKind = vkInt;
      out[i].RawSub = p.Type->Sub;
    } else if (p.Type->Kind == tkChar) {
      out[i].RawKind = vkInt;
      out[i].RawSub = vtCharSub;
    } else if (p.Type->Kind == tkBool) {
      out[i].RawKind = vkBool;
      out[i].RawSub = vtBoolean;
    } else if (p.Type->Kind == tkFloat) {
      out[i].RawKind = vkFloat;
      out[i].RawSub = p.Type->Sub;
    }
  }
  bool hasVar = false;
  for (const TArg& a : out) hasVar = hasVar || a.Var;
  TExpr* call;
  if (r->Native) {
    auto* n = Node<TNativeCallExpr>(at);
    n->R = r;
    n->Args = std::move(out);
    call = n;
  } else {
    auto* n = Node<TCall>(at);
    n->R = r;
    n->Args = std::move(out);
    // The number of levels from the caller up to the scope that encloses the callee: a level 1
    // routine calling another of level 1 gives 1 - (1 - 1) = 1, and calling one nested in itself
    // gives 1 - (2 - 1) = 0.
    n->UpDepth = FScope->Level - (r->Level - 1);
    n->HasVar = hasVar;
    for (const TArg& a : n->Args)
      if (a.BorrowFrom >= 0) {
        // BorrowFrom just names a candidate, while LoadArgs acts on Borrow, so the call is listed
        // to be settled separately. The break keeps it from being listed twice.
        FBorrowingCalls.push_back(n);
        break;
      }
    call = n;
  }
  // A procedure has the type Void, which MakeBinary and Coerce refuse as a value.
  call->Type = r->Result ? r->Result : L.Void;
  return call;
}

// Compiles a text that must be one whole expression, resolving names from the program's global
// scope; anything left over, as in 1 + 2 3, is an error. FProg and FScope keep pointing into prog
// afterwards, so it must outlive their use.
TExpr* TCompiler::CompileExpression(const QString& text, TProgram& prog) {
  FProg = &prog;
  FScope = &prog.Globals;
  Load(text);
  TExpr* e = ParseExpr();
  if (Tok().Kind != tEof) Fail(msg::TextAfterExpression.arg(TokDesc(Tok())));
  return e;
}

}  // namespace kelvat::pascal
