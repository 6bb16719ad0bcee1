// Calls: frames on the runtime's value stack, a bounded depth, var arguments copied back; the
// errors of the hot paths, raised out of line.
#include "platform/pascal/CallFrames.h"
#include "platform/pascal/ScriptStack.h"

namespace kelvat::pascal {

namespace {

// Releases a frame's slots and pops it, also when the routine leaves by an exception.
struct TFrameGuard {
  TRuntime& RT;
  TValue* Base;
  int Size;
  ~TFrameGuard() {
    for (int i = 0; i < Size; ++i) Base[i] = TValue();
    RT.Sp = Base;
  }
};
// A frame of numbers only: the slots may keep their bits, as no box is left behind.
struct TRawFrameGuard {
  TRuntime& RT;
  TValue* Base;
  ~TRawFrameGuard() { RT.Sp = Base; }
};

[[gnu::always_inline]] inline TValue* PushFrame(TFrame& f, TRoutine* r, const TNode* site) {
  TRuntime& rt = *f.RT;
  rt.EnsureStack();
  if (rt.Sp + r->FrameSize + 1 > rt.StackEnd || !NativeRoomLeft()) [[unlikely]]
    RaiseStackOverflow(f, site);
  TValue* base = rt.Sp;
  rt.Sp += r->FrameSize;
  return base;
}

}  // namespace

[[noreturn, gnu::noinline, gnu::cold]] void RaiseStackOverflow(TFrame& f, const TNode* site) {
  RaiseAt(f, site, EStackOverflowError());
}

[[gnu::noinline]] void LoadValueArg(TFrame& f, const TArg& a, TValue& slot) {
  if (a.Var) slot = a.OutEmpty ? DefaultValue(a.OutEmpty) : a.Var->Eval(f);
  else if (a.Clone) slot = CloneValue(a.E->Eval(f));
  else if (a.CopyIfWritten && *a.CopyIfWritten) slot = CopyArray(a.E->Eval(f));
  else slot = a.E->Eval(f);
}

[[gnu::noinline]] void ReleaseArgs(TValue* base, const std::vector<int>& slots) {
  for (int i : slots)
    if (base[i].Boxed()) base[i] = TValue();
}

void TCall::SettleBorrows() {
  Borrowed = 0;
  for (size_t i = 0; i < Args.size(); ++i) {
    TArg& a = Args[i];
    a.Borrow = -1;
    // A callee that writes to its array gets a copy of its own instead.
    if (a.BorrowFrom < 0 || i >= 64 || !a.CopyIfWritten || *a.CopyIfWritten) continue;
    a.Borrow = a.BorrowFrom;
    Borrowed |= uint64_t(1) << i;
  }
}

void StoreBack(TFrame& f, const std::vector<TArg>& args, TValue* base) {
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].Var) args[i].Var->Store(f, std::move(base[i]));
}

[[gnu::noinline, gnu::cold]] void RaiseIndexError(TFrame& f, const TNode* site, int64_t index) {
  RaiseAt(f, site, ERangeError(QStringLiteral("Index out of range (%1)").arg(index)));
}

[[gnu::noinline, gnu::cold]] void RaiseDivByZero(TFrame& f, const TNode* site) {
  RaiseAt(f, site, EDivByZero(QStringLiteral("Division by zero")));
}

[[gnu::noinline, gnu::cold]] void RaiseFloatDivByZero(TFrame& f, const TNode* site, double dividend) {
  if (dividend == 0 || std::isnan(dividend))
    RaiseAt(f, site, EInvalidOp(QStringLiteral("Invalid floating point operation")));
  RaiseAt(f, site, EZeroDivide(QStringLiteral("Floating point division by zero")));
}

Exception EStackOverflowError() {
  return Exception(QStringLiteral("EStackOverflow"), QStringLiteral("Stack overflow"));
}

[[gnu::always_inline]] static inline void RunBody(TRuntime& rt, TRoutine* r, TFrame* up, TValue* base,
                                                  const TNode* site) {
  const TValue* init = r->SlotInit.data();
  int first = int(r->Params.size());
  if (r->AllRaw) {
    // Unboxed start values: their bits are the whole value. Frames are small, so a loop in
    // line beats a call of memcpy.
    for (int i = first; i < r->FrameSize; ++i) {
      base[i].K = init[i].K;
      base[i].Sub = init[i].Sub;
      base[i].I = init[i].I;
    }
  } else
    for (int i = first; i < r->FrameSize; ++i) {
      // Start values of unboxed kinds are copied bitwise into the empty slots.
      if (init[i].Boxed()) base[i] = init[i];
      else {
        base[i].K = init[i].K;
        base[i].Sub = init[i].Sub;
        base[i].I = init[i].I;
      }
    }
  if (!r->CloneSlots.empty()) [[unlikely]]
    for (int i : r->CloneSlots) base[i] = CloneValue(r->SlotInit[size_t(i)]);
  TFrame nf{base, up, &rt};
  ++rt.Depth;
  struct TDepth {
    TRuntime& RT;
    ~TDepth() { --RT.Depth; }
  } depth{rt};
  if (!r->Body) [[unlikely]] {
    TFrame tmp{base, up, &rt};
    if (site) MarkError(tmp, site);
    throw Exception(QStringLiteral("Routine '%1' is declared but not implemented").arg(r->Name));
  }
  if (r->Tracked) [[unlikely]] {
    ++r->Active;
    struct TActive {
      TRoutine* R;
      ~TActive() { --R->Active; }
    } active{r};
    r->Body->Exec(nf);
    return;
  }
  r->Body->Exec(nf);
}

TValue Invoke(TRuntime& rt, TRoutine* r, TFrame* up, TValue* base, const TNode* site) {
  RunBody(rt, r, up, base, site);
  return r->ResultSlot >= 0 ? std::move(base[r->ResultSlot]) : TValue();
}

// Locals holding boxes, routines bound to host events or without a body: out of line, so the
// short call above keeps a small native frame, which each level of a recursion holds.
template <class Take>
[[gnu::noinline]] auto TCall::RunSlow(TFrame& f, Take take, TValue* base) {
  if (R->AllRaw) {
    TRawFrameGuard guard{*f.RT, base};
    LoadArgs(f, Args, base);
    TFrame* up = &f;
    for (int i = 0; i < UpDepth; ++i) up = up->Up;
    RunBody(*f.RT, R, up, base, this);
    if (HasVar) StoreBack(f, Args, base);
    return take(R->ResultSlot >= 0 ? base + R->ResultSlot : nullptr);
  }
  // The borrowed slots are emptied before the guard releases the frame.
  struct TForget {
    TValue* Base;
    uint64_t Borrowed;
    ~TForget() { ForgetBorrowed(Base, Borrowed); }
  };
  TFrameGuard guard{*f.RT, base, R->FrameSize};
  TForget forget{base, Borrowed};
  LoadArgs(f, Args, base);
  TFrame* up = &f;
  for (int i = 0; i < UpDepth; ++i) up = up->Up;
  RunBody(*f.RT, R, up, base, this);
  if (HasVar) StoreBack(f, Args, base);
  return take(R->ResultSlot >= 0 ? base + R->ResultSlot : nullptr);
}

template <class Take>
inline auto TCall::Run(TFrame& f, Take take) {
  TValue* base = PushFrame(f, R, this);
  TRoutine* r = R;
  if (r->LocalsRaw && !r->Tracked && r->Body) [[likely]] {
    // Numbers in every local: the common call, kept short. The slots keep their bits on the
    // way out; only parameters that may hold a box are released.
    TRuntime& rt = *f.RT;
    ++rt.Depth;
    struct TPop {
      TRuntime& RT;
      TValue* Base;
      const TCall* C;
      ~TPop() {
        ForgetBorrowed(Base, C->Borrowed);
        if (!C->R->AllRaw) ReleaseArgs(Base, C->R->BoxParams);
        RT.Sp = Base;
        --RT.Depth;
      }
    } pop{rt, base, this};
    const TValue* init = r->SlotInit.data();
    TValue* end = base + r->FrameSize;  // the parameters are the first slots of the frame
    for (TValue* slot = LoadArgs(f, Args, base); slot != end; ++slot) {
      const TValue& v = init[slot - base];
      slot->K = v.K;
      slot->Sub = v.Sub;
      slot->I = v.I;
    }
    TFrame* up = &f;
    for (int i = 0; i < UpDepth; ++i) up = up->Up;
    TFrame nf{base, up, &rt};
    r->Body->Exec(nf);
    if (HasVar) StoreBack(f, Args, base);
    return take(r->ResultSlot >= 0 ? base + r->ResultSlot : nullptr);
  }
  return RunSlow(f, take, base);
}

// take gets the result slot, or nullptr for a procedure.
TValue TCall::Eval(TFrame& f) {
  return Run(f, [](TValue* v) -> TValue { return v ? std::move(*v) : TValue(); });
}
int64_t TCall::EvalInt(TFrame& f) {
  return Run(f, [](TValue* v) -> int64_t { return v ? v->I : 0; });
}
double TCall::EvalFloat(TFrame& f) {
  return Run(f, [](TValue* v) -> double { return v ? v->D : 0.0; });
}

TValue TNativeCallExpr::Eval(TFrame& f) {
  TRuntime& rt = *f.RT;
  rt.EnsureStack();
  int n = int(Args.size());
  if (rt.Sp + n + 1 > rt.StackEnd) RaiseAt(f, this, EStackOverflowError());
  TValue* base = rt.Sp;
  rt.Sp += n;
  TFrameGuard guard{rt, base, n};
  LoadArgs(f, Args, base);
  TNativeCall call{&f, base, n, this};
  TValue result;
  try {
    result = R->Native(call);
  } catch (const Exception&) {
    MarkError(f, this);
    throw;
  }
  StoreBack(f, Args, base);
  return result;
}

}  // namespace kelvat::pascal
