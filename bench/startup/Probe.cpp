// The runtime's side of the start-up benchmark: the program block of kelvat itself, ending as
// soon as the main form has been shown for the first time.
#include "platform/vcl/Forms.h"
#include "shell/Program.h"

#include <QTimer>

int main(int argc, char** argv) {
  TProgramHooks hooks;
  hooks.FirstShown = [] { QTimer::singleShot(0, [] { Application->Terminate(); }); };
  return RunProgram(argc, argv, hooks);
}
