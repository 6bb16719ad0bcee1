// What a running program needs besides its instructions: the value stack that holds every
// routine's frame, the globals, the call depth and the I/O hooks. One per engine, so engines
// and nested calls (a host callback that calls the script again) never share state.
#pragma once

#include "platform/pascal/Value.h"

#include <QString>
#include <functional>
#include <vector>

namespace kelvat::pascal {

struct TRuntime;

struct TFrame {
  TValue* L;      // this routine's slots (the globals for the main block)
  TFrame* Up;     // the frame of the lexically enclosing routine
  TRuntime* RT;
};

enum TFlow : int { flNormal = 0, flBreak, flContinue, flExit };

struct TRuntime {
  static constexpr int MaxDepth = 1000;
  static constexpr size_t StackSlots = 1 << 18;

  std::vector<TValue> Stack;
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

  void EnsureStack() {
    if (Stack.empty()) {
      Stack.resize(StackSlots);
      Sp = Stack.data();
      StackEnd = Sp + Stack.size();
    }
  }
};

}  // namespace kelvat::pascal
