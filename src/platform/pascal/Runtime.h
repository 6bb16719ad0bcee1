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
  TValue* L;      // this routine's slots (the globals for the main block)
  TFrame* Up;     // the frame of the lexically enclosing routine
  TRuntime* RT;
};

enum TFlow : int { flNormal = 0, flBreak, flContinue, flExit };

struct TRuntime {
  // Call depth is bounded by the native budget (platform/pascal/ScriptStack.h) and by these
  // slots of the value stack.
  static constexpr size_t StackSlots = 1 << 21;

  // Zeroed memory is a row of empty values; calloc leaves the pages untouched until a call
  // reaches them, so a small program never pays for the whole stack.
  struct TFree { void operator()(TValue* p) const { std::free(p); } };
  std::unique_ptr<TValue[], TFree> Stack;
  TValue* Sp = nullptr;
  TValue* StackEnd = nullptr;
  int Depth = 0;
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

};

}  // namespace kelvat::pascal
