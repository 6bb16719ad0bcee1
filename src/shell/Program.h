// The program block: the application object, the five forms in their order, the main form's Init,
// and the message loop until the main form closes.
#pragma once

#include <functional>

struct TProgramHooks {
  // Called once, when the main form has been shown for the first time (the start-up benchmark
  // ends there).
  std::function<void()> FirstShown;
  // Called after the five forms exist and before Init, so a higher layer (the script bridge)
  // installs its hooks on them.
  std::function<void()> FormsCreated;
};

// Runs the program; returns its exit code: 0 after the main form closed, 1 when start-up failed.
int RunProgram(int argc, char** argv, const TProgramHooks& hooks = {});
