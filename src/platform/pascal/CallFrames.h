// What every way of calling a script routine shares: loading the arguments into the callee's
// frame, releasing them and copying var arguments back. Used by the tree's calls and by flat code.
#pragma once

#include "platform/pascal/Exprs.h"

#include <bit>

namespace kelvat::pascal {

// Out of line: the exception object would otherwise take room in every call's native frame.
[[noreturn, gnu::noinline, gnu::cold]] void RaiseStackOverflow(TFrame& f, const TNode* site);

// Arguments that are values rather than numbers: out of line, so their temporaries take no room
// in the native frame of every call (each level of a recursion holds one).
[[gnu::noinline]] void LoadValueArg(TFrame& f, const TArg& a, TValue& slot);

// Answers the slot past the last argument, where the routine's locals begin.
[[gnu::always_inline]] inline TValue* LoadArgs(TFrame& f, const std::vector<TArg>& args, TValue* base) {
  // The bounds are read once: the arguments' evaluation cannot change the list. Walking by
  // pointer spares a division by the element size on every call.
  const TArg* a = args.data();
  const TArg* end = a + args.size();
  TValue* slot = base;
  for (; a != end; ++a, ++slot) {
    // The slot is empty here, so a number can be written straight in.
    if (a->RawKind == vkInt || a->RawKind == vkBool) {
      int64_t v = a->E->EvalInt(f);
      slot->K = TValueKind(a->RawKind);
      slot->Sub = a->RawSub;
      slot->I = v;
    } else if (a->RawKind == vkFloat) {
      double v = a->E->EvalFloat(f);
      slot->K = vkFloat;
      slot->Sub = a->RawSub;
      slot->D = v;
    } else if (a->Borrow >= 0) {
      const TValue& v = f.L[a->Borrow];
      slot->K = v.K;
      slot->Sub = v.Sub;
      slot->I = v.I;
    } else LoadValueArg(f, *a, *slot);
  }
  return slot;
}

// Out of line for the same reason: releasing a box may free a whole tree of them.
[[gnu::noinline]] void ReleaseArgs(TValue* base, const std::vector<int>& slots);

// Empties the slots of borrowed arguments without touching their boxes, which their callers own.
[[gnu::always_inline]] inline void ForgetBorrowed(TValue* base, uint64_t borrowed) {
  for (; borrowed; borrowed &= borrowed - 1) {
    TValue& v = base[std::countr_zero(borrowed)];
    v.K = vkEmpty;
    v.I = 0;
  }
}

void StoreBack(TFrame& f, const std::vector<TArg>& args, TValue* base);

}  // namespace kelvat::pascal
