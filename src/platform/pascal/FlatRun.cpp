// Running flat code: one native loop for a routine and every flat routine it calls, however
// deep; a call of any other routine, and everything left to the tree, is evaluated as a tree.
#include "platform/pascal/CallFrames.h"
#include "platform/pascal/FlatCode.h"

#include <bit>
#include <iterator>

namespace kelvat::pascal {

namespace {

// Pops the frames a loop pushed above its entry, innermost first, as the calls' guards would.
void Unwind(TRuntime& rt, TFlatFrame* entry, TFlatFrame* top) {
  for (; top != entry; --top) {
    const TFlatOp& call = top[-1].Pc[-1];
    auto* c = static_cast<TCall*>(call.N);
    ForgetBorrowed(top->F.L, c->Borrowed);
    if (call.Flags & TFlatOp::ffRelease) ReleaseArgs(top->F.L, c->R->BoxParams);
    rt.Sp = top->F.L;
  }
  rt.FlatTop = entry;
}

// Marks where an error passed, innermost frame first, as the blocks it leaves would.
void MarkFrames(TFlatFrame* entry, TFlatFrame* top, const TFlatOp* pc) {
  if (pc[-1].Site) MarkError(top->F, pc[-1].Site);
  for (; top != entry; --top)
    if (const TNode* site = top[-1].Pc[-1].Site) MarkError(top[-1].F, site);
}

}  // namespace

TFlow TFlatBody::Exec(TFrame& entry) {
  TRuntime& rt = *entry.RT;
  rt.EnsureFlat();
  if (rt.FlatTop == rt.FlatEnd) [[unlikely]]
    RaiseStackOverflow(entry, this);
  TFlatFrame* const first = rt.FlatTop;
  TFlatFrame* cur = first;
  cur->F = entry;
  rt.FlatTop = cur + 1;
  const TFlatOp* pc = Ops.data();
  // Each operation jumps to the next one itself (threaded code): with one jump per operation
  // the processor learns which operation follows which, where a single shared dispatch jump
  // would be mispredicted most of the time. The table follows the order of TFlatCode.
  static const void* const kJump[] = {
      &&EvalInt,       &&EvalFloat,  &&EvalBool,  &&Exec,      &&Jump,      &&JumpIfNot,   &&JumpIf,
      &&JumpIfNotTree, &&UnlessEqI,  &&UnlessNeI, &&UnlessLtI, &&UnlessGtI, &&UnlessLeI,   &&UnlessGeI,
      &&Call,          &&Move,       &&Const,     &&AddI,      &&SubI,      &&MulI,        &&EqI,
      &&NeI,           &&LtI,        &&GtI,       &&LeI,       &&GeI,       &&AddF,        &&SubF,
      &&MulF,          &&IntToFloat, &&Truncate,  &&Not,       &&HighL,     &&SetLocalInt, &&SetLocalFloat,
      &&StoreInt,      &&StoreFloat, &&StoreBool, &&AccumAddI, &&AccumSubI, &&Return,
  };
  static_assert(std::size(kJump) == fcReturn + 1, "a jump for every operation");
  const TFlatOp* op;
  TValue* L = cur->F.L;
// The right operand of a binary operation: slot B, or the constant K when B is -1.
#define RIGHT_I (op->B < 0 ? op->K : L[op->B].I)
#define RIGHT_F (op->B < 0 ? std::bit_cast<double>(op->K) : L[op->B].D)
#define NEXT() goto* kJump[(op = pc++)->Code]
  try {
    NEXT();
  EvalInt:
    L[op->Dst].I = static_cast<TExpr*>(op->N)->EvalInt(cur->F);
    NEXT();
  EvalFloat:
    L[op->Dst].D = static_cast<TExpr*>(op->N)->EvalFloat(cur->F);
    NEXT();
  EvalBool:
    L[op->Dst].I = static_cast<TExpr*>(op->N)->EvalBool(cur->F) ? 1 : 0;
    NEXT();
  Exec:
    // Break and Continue stay inside the loops left to the tree; Exit leaves the routine.
    if (static_cast<TStmt*>(op->N)->Exec(cur->F) == flExit) goto Return;
    NEXT();
  Jump:
    pc = op->To;
    NEXT();
  JumpIfNot:
    if (!L[op->A].I) pc = op->To;
    NEXT();
  JumpIf:
    if (L[op->A].I) pc = op->To;
    NEXT();
  JumpIfNotTree:
    if (!static_cast<TExpr*>(op->N)->EvalBool(cur->F)) pc = op->To;
    NEXT();
  UnlessEqI:
    if (!(L[op->A].I == RIGHT_I)) pc = op->To;
    NEXT();
  UnlessNeI:
    if (!(L[op->A].I != RIGHT_I)) pc = op->To;
    NEXT();
  UnlessLtI:
    if (!(L[op->A].I < RIGHT_I)) pc = op->To;
    NEXT();
  UnlessGtI:
    if (!(L[op->A].I > RIGHT_I)) pc = op->To;
    NEXT();
  UnlessLeI:
    if (!(L[op->A].I <= RIGHT_I)) pc = op->To;
    NEXT();
  UnlessGeI:
    if (!(L[op->A].I >= RIGHT_I)) pc = op->To;
    NEXT();
  Call : {
    auto* c = static_cast<TCall*>(op->N);
    TRoutine* r = c->R;
    if (TFlatBody* callee = r->Flat; callee && !r->Tracked) [[likely]] {
      if (rt.Sp + r->FrameSize + 1 > rt.StackEnd || cur + 1 == rt.FlatEnd) [[unlikely]]
        RaiseStackOverflow(cur->F, c);
      TValue* base = rt.Sp;
      rt.Sp += r->FrameSize;
      // The callee's frame is on the list before its arguments load, so an error there
      // pops it with the rest.
      cur->Pc = pc;
      TFrame* up = &cur->F;
      for (int i = 0; i < c->UpDepth; ++i) up = up->Up;
      TFlatFrame* next = cur + 1;
      next->F = TFrame{base, up, &rt};
      rt.FlatTop = next + 1;
      const TValue* init = r->SlotInit.data();
      // The slots that only hold values between operations need no start value.
      TValue* end = base + callee->InitEnd;
      for (TValue* slot = LoadArgs(cur->F, c->Args, base); slot != end; ++slot) {
        const TValue& v = init[slot - base];
        slot->K = v.K;
        slot->Sub = v.Sub;
        slot->I = v.I;
      }
      cur = next;
      L = base;
      pc = callee->Ops.data();
      NEXT();
    }
    if (op->K == frInt) L[op->Dst].I = c->EvalInt(cur->F);
    else if (op->K == frFloat) L[op->Dst].D = c->EvalFloat(cur->F);
    else c->Eval(cur->F);
    NEXT();
  }
  Move:
    L[op->Dst].I = L[op->A].I;
    NEXT();
  Const:
    L[op->Dst].I = op->K;
    NEXT();
  AddI:
    L[op->Dst].I = OAdd()(L[op->A].I, RIGHT_I);
    NEXT();
  SubI:
    L[op->Dst].I = OSub()(L[op->A].I, RIGHT_I);
    NEXT();
  MulI:
    L[op->Dst].I = OMul()(L[op->A].I, RIGHT_I);
    NEXT();
  EqI:
    L[op->Dst].I = L[op->A].I == RIGHT_I;
    NEXT();
  NeI:
    L[op->Dst].I = L[op->A].I != RIGHT_I;
    NEXT();
  LtI:
    L[op->Dst].I = L[op->A].I < RIGHT_I;
    NEXT();
  GtI:
    L[op->Dst].I = L[op->A].I > RIGHT_I;
    NEXT();
  LeI:
    L[op->Dst].I = L[op->A].I <= RIGHT_I;
    NEXT();
  GeI:
    L[op->Dst].I = L[op->A].I >= RIGHT_I;
    NEXT();
  AddF:
    L[op->Dst].D = L[op->A].D + RIGHT_F;
    NEXT();
  SubF:
    L[op->Dst].D = L[op->A].D - RIGHT_F;
    NEXT();
  MulF:
    L[op->Dst].D = L[op->A].D * RIGHT_F;
    NEXT();
  IntToFloat:
    L[op->Dst].D = double(L[op->A].I);
    NEXT();
  Truncate:
    L[op->Dst].I = kelvat::pascal::Truncate(op->T, L[op->A].I);
    NEXT();
  Not:
    L[op->Dst].I = !L[op->A].I;
    NEXT();
  HighL : {
    const TValue& a = L[op->A];
    L[op->Dst].I = (a.K == vkArray && a.B ? a.Arr()->Count() : 0) - 1;
    NEXT();
  }
  SetLocalInt:
    L[op->Dst].I = kelvat::pascal::Truncate(op->T, L[op->A].I);
    NEXT();
  SetLocalFloat:
    L[op->Dst].D = op->T ? RoundFloatFor(op->T, L[op->A].D) : L[op->A].D;
    NEXT();
  StoreInt : {
    auto* l = static_cast<TLValue*>(op->N);
    l->StoreInt(cur->F, kelvat::pascal::Truncate(l->Type, L[op->A].I));
    NEXT();
  }
  StoreFloat : {
    auto* l = static_cast<TLValue*>(op->N);
    l->StoreFloat(cur->F, RoundFloatFor(l->Type, L[op->A].D));
    NEXT();
  }
  StoreBool:
    static_cast<TLValue*>(op->N)->StoreInt(cur->F, L[op->A].I ? 1 : 0);
    NEXT();
  AccumAddI:
    L[op->Dst].I = kelvat::pascal::Truncate(op->T, OAdd()(L[op->Dst].I, L[op->A].I));
    NEXT();
  AccumSubI:
    L[op->Dst].I = kelvat::pascal::Truncate(op->T, OSub()(L[op->Dst].I, L[op->A].I));
    NEXT();
  Return : {
    if (cur == first) {
      rt.FlatTop = first;
      return flNormal;
    }
    TFlatFrame* caller = cur - 1;
    const TFlatOp& call = caller->Pc[-1];
    TValue* base = cur->F.L;
    if (call.Flags) [[unlikely]] {
      auto* c = static_cast<TCall*>(call.N);
      // Var arguments go back while the callee's frame is still on the list, so an error
      // storing them pops it.
      if (call.Flags & TFlatOp::ffVar) StoreBack(caller->F, c->Args, base);
      if (call.Dst >= 0) caller->F.L[call.Dst].I = base[call.B].I;
      ForgetBorrowed(base, c->Borrowed);
      if (call.Flags & TFlatOp::ffRelease) ReleaseArgs(base, c->R->BoxParams);
    } else if (call.Dst >= 0) {
      caller->F.L[call.Dst].I = base[call.B].I;
    }
    rt.Sp = base;
    rt.FlatTop = cur;
    cur = caller;
    L = caller->F.L;
    pc = caller->Pc;
    NEXT();
  }
#undef NEXT
#undef RIGHT_F
#undef RIGHT_I
  } catch (const Exception&) {
    MarkFrames(first, rt.FlatTop - 1, pc);
    Unwind(rt, first, rt.FlatTop - 1);
    throw;
  } catch (...) {
    Unwind(rt, first, rt.FlatTop - 1);
    throw;
  }
}

}  // namespace kelvat::pascal
