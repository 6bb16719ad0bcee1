// What a running program needs besides its instructions: the value stack that holds every
// routine's frame, the globals, the call depth and the I/O hooks. One per engine, so engines
// and nested calls (a host callback that calls the script again) never share state.
#pragma once

#include "platform/pascal/Value.h"

#include <QString>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace kelvat::pascal {

struct TRuntime;
struct TRoutine;

struct TFrame {
  TValue* L;   // this routine's slots (the globals for the main block)
  TFrame* Up;  // the frame of the lexically enclosing routine
  TRuntime* RT;
};

enum TFlow : int { flNormal = 0, flBreak, flContinue, flExit };

// A frame of flat code (platform/pascal/FlatCode.h). One native loop runs a row of them, the
// innermost last; a caller's frame is the one just below its callee's.
struct TFlatOp;
struct TFlatFrame {
  TFrame F;
  const TFlatOp* Pc;  // in a caller: the operation after its call
};

struct TRuntime {
  // Call depth is bounded by the native budget (platform/pascal/ScriptStack.h) and by these
  // slots of the value stack.
  static constexpr size_t StackSlots = 1 << 21;

  // Zeroed memory is a row of empty values; calloc leaves the pages untouched until a call
  // reaches them, so a small program never pays for the whole stack.
  struct TFree {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<TValue[], TFree> Stack;
  TValue* Sp = nullptr;
  TValue* StackEnd = nullptr;
  // Routine bodies entered natively and running; above zero while any script code runs (calls
  // inside flat code are not counted: the loop's own entry already is).
  int Depth = 0;
  // The frames of flat code, as many as the value stack has slots (a flat frame takes at least
  // one); FlatTop is the first free one.
  std::unique_ptr<TFlatFrame[], TFree> Flat;
  TFlatFrame* FlatTop = nullptr;
  TFlatFrame* FlatEnd = nullptr;
  std::vector<TValue> Globals;
  // Where the innermost failing statement was, set on the way out of the first block it crosses.
  int ErrRow = 0, ErrCol = 0;
  // The exception being handled, for a bare "raise" and ExceptionMessage.
  QString ExcClass, ExcMessage;
  std::function<void(const QString&)> Write;
  std::function<bool(QString&)> ReadLine;
  std::function<void(const QString&)> ShowMessage;
  // Routines entered from outside the script (calls by name, events), innermost last, so an
  // event raised again from inside its own procedure is skipped.
  std::vector<const TRoutine*> Running;
  // Handlers given to host objects hold this weakly: they do nothing once the runtime is gone.
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
  // The script's own routine of a name (events assigned by name); set by the engine.
  std::function<TRoutine*(const QString&)> FindRoutine;

  void EnsureStack() {
    if (!Stack) {
      Stack.reset(static_cast<TValue*>(std::calloc(StackSlots, sizeof(TValue))));
      if (!Stack) throw std::bad_alloc();
      Sp = Stack.get();
      StackEnd = Sp + StackSlots;
    }
  }
  void EnsureFlat() {
    if (!Flat) {
      Flat.reset(static_cast<TFlatFrame*>(std::calloc(StackSlots, sizeof(TFlatFrame))));
      if (!Flat) throw std::bad_alloc();
      FlatTop = Flat.get();
      FlatEnd = Flat.get() + StackSlots;
    }
  }
};

}  // namespace kelvat::pascal
