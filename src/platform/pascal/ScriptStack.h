// The native stack scripts run on: one large region per thread, reserved once and filled only as
// deep as a script goes, with a guard page at its end. Every script call checks how much of it
// is left, so deep recursion (also recursion through long expressions or through the host) ends
// with the script's stack overflow error instead of a crash.
#pragma once

#include <functional>

namespace kelvat::pascal {

// The lowest address a script call may start at on this thread; nullptr outside a script run.
extern thread_local constinit char* NativeFloor;
// The deepest address a script call reached in the current run.
extern thread_local constinit char* NativeLowWater;

// Runs fn on this thread's script stack; when a script already runs there (a host callback
// that calls a script again), fn runs in place. Exceptions thrown by fn reach the caller.
void RunOnScriptStack(const std::function<void()>& fn);

// True while enough of the native budget is left for one more script call.
[[gnu::always_inline]] inline bool NativeRoomLeft() {
  char* here = static_cast<char*>(__builtin_frame_address(0));
  if (here < NativeLowWater) NativeLowWater = here;
  return here >= NativeFloor;
}

}  // namespace kelvat::pascal
