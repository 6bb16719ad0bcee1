// Running flat code: one native loop for a routine and every flat routine it calls, however
// deep; a call of any other routine, and everything left to the tree, is evaluated as a tree.
#include "platform/pascal/CallFrames.h"
#include "platform/pascal/FlatCode.h"

#include <bit>

namespace kelvat::pascal {

namespace {

// Pops the frames a loop pushed above its entry, innermost first, as the calls' guards would.
void Unwind(TRuntime& rt, TFlatFrame* entry, TFlatFrame* top) {
  for (; top != entry; --top) {
    const TFlatOp& call = top[-1].Pc[-1];
    if (call.Flags & TFlatOp::ffRelease) ReleaseArgs(top->F.L, static_cast<TCall*>(call.N)->R->BoxParams);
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
  if (rt.FlatTop == rt.FlatEnd) [[unlikely]] RaiseStackOverflow(entry, this);
  TFlatFrame* const first = rt.FlatTop;
  TFlatFrame* cur = first;
  cur->F = entry;
  rt.FlatTop = cur + 1;
  const TFlatOp* pc = Ops.data();
  try {
    for (;;) {
      const TFlatOp& op = *pc++;
      TValue* L = cur->F.L;
      switch (op.Code) {
        case fcEvalInt: L[op.Dst].I = static_cast<TExpr*>(op.N)->EvalInt(cur->F); break;
        case fcEvalFloat: L[op.Dst].D = static_cast<TExpr*>(op.N)->EvalFloat(cur->F); break;
        case fcEvalBool: L[op.Dst].I = static_cast<TExpr*>(op.N)->EvalBool(cur->F) ? 1 : 0; break;
        case fcExec:
          // Break and Continue stay inside the loops left to the tree; Exit leaves the routine.
          if (static_cast<TStmt*>(op.N)->Exec(cur->F) == flExit) goto leave;
          break;
        case fcJump: pc = op.To; break;
        case fcJumpIfNot: if (!L[op.A].I) pc = op.To; break;
        case fcJumpIf: if (L[op.A].I) pc = op.To; break;
        case fcJumpIfNotTree: if (!static_cast<TExpr*>(op.N)->EvalBool(cur->F)) pc = op.To; break;
        case fcUnlessEqI: if (!(L[op.A].I == (op.B < 0 ? op.K : L[op.B].I))) pc = op.To; break;
        case fcUnlessNeI: if (!(L[op.A].I != (op.B < 0 ? op.K : L[op.B].I))) pc = op.To; break;
        case fcUnlessLtI: if (!(L[op.A].I < (op.B < 0 ? op.K : L[op.B].I))) pc = op.To; break;
        case fcUnlessGtI: if (!(L[op.A].I > (op.B < 0 ? op.K : L[op.B].I))) pc = op.To; break;
        case fcUnlessLeI: if (!(L[op.A].I <= (op.B < 0 ? op.K : L[op.B].I))) pc = op.To; break;
        case fcUnlessGeI: if (!(L[op.A].I >= (op.B < 0 ? op.K : L[op.B].I))) pc = op.To; break;
        case fcCall: {
          auto* c = static_cast<TCall*>(op.N);
          TRoutine* r = c->R;
          if (TFlatBody* callee = r->Flat; callee && !r->Tracked) [[likely]] {
            if (rt.Sp + r->FrameSize + 1 > rt.StackEnd || cur + 1 == rt.FlatEnd) [[unlikely]] RaiseStackOverflow(cur->F, c);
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
            pc = callee->Ops.data();
            break;
          }
          if (op.K == frInt) L[op.Dst].I = c->EvalInt(cur->F);
          else if (op.K == frFloat) L[op.Dst].D = c->EvalFloat(cur->F);
          else c->Eval(cur->F);
          break;
        }
        case fcMove: L[op.Dst].I = L[op.A].I; break;
        case fcConst: L[op.Dst].I = op.K; break;
        case fcAddI: L[op.Dst].I = OAdd()(L[op.A].I, op.B < 0 ? op.K : L[op.B].I); break;
        case fcSubI: L[op.Dst].I = OSub()(L[op.A].I, op.B < 0 ? op.K : L[op.B].I); break;
        case fcMulI: L[op.Dst].I = OMul()(L[op.A].I, op.B < 0 ? op.K : L[op.B].I); break;
        case fcEqI: L[op.Dst].I = L[op.A].I == (op.B < 0 ? op.K : L[op.B].I); break;
        case fcNeI: L[op.Dst].I = L[op.A].I != (op.B < 0 ? op.K : L[op.B].I); break;
        case fcLtI: L[op.Dst].I = L[op.A].I < (op.B < 0 ? op.K : L[op.B].I); break;
        case fcGtI: L[op.Dst].I = L[op.A].I > (op.B < 0 ? op.K : L[op.B].I); break;
        case fcLeI: L[op.Dst].I = L[op.A].I <= (op.B < 0 ? op.K : L[op.B].I); break;
        case fcGeI: L[op.Dst].I = L[op.A].I >= (op.B < 0 ? op.K : L[op.B].I); break;
        case fcAddF: L[op.Dst].D = L[op.A].D + (op.B < 0 ? std::bit_cast<double>(op.K) : L[op.B].D); break;
        case fcSubF: L[op.Dst].D = L[op.A].D - (op.B < 0 ? std::bit_cast<double>(op.K) : L[op.B].D); break;
        case fcMulF: L[op.Dst].D = L[op.A].D * (op.B < 0 ? std::bit_cast<double>(op.K) : L[op.B].D); break;
        case fcIntToFloat: L[op.Dst].D = double(L[op.A].I); break;
        case fcTruncate: L[op.Dst].I = Truncate(op.T, L[op.A].I); break;
        case fcNot: L[op.Dst].I = !L[op.A].I; break;
        case fcSetLocalInt: L[op.Dst].I = Truncate(op.T, L[op.A].I); break;
        case fcSetLocalFloat: L[op.Dst].D = op.T ? RoundFloatFor(op.T, L[op.A].D) : L[op.A].D; break;
        case fcStoreInt: {
          auto* l = static_cast<TLValue*>(op.N);
          l->StoreInt(cur->F, Truncate(l->Type, L[op.A].I));
          break;
        }
        case fcStoreFloat: {
          auto* l = static_cast<TLValue*>(op.N);
          l->StoreFloat(cur->F, RoundFloatFor(l->Type, L[op.A].D));
          break;
        }
        case fcStoreBool: static_cast<TLValue*>(op.N)->StoreInt(cur->F, L[op.A].I ? 1 : 0); break;
        case fcAccumAddI: L[op.Dst].I = Truncate(op.T, OAdd()(L[op.Dst].I, L[op.A].I)); break;
        case fcAccumSubI: L[op.Dst].I = Truncate(op.T, OSub()(L[op.Dst].I, L[op.A].I)); break;
        case fcReturn:
        leave: {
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
            if (call.Flags & TFlatOp::ffRelease) ReleaseArgs(base, c->R->BoxParams);
          } else if (call.Dst >= 0) {
            caller->F.L[call.Dst].I = base[call.B].I;
          }
          rt.Sp = base;
          rt.FlatTop = cur;
          cur = caller;
          pc = caller->Pc;
          break;
        }
        default: __builtin_unreachable();
      }
    }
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
