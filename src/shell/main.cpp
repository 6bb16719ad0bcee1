// The kelvat executable: `kelvat [/debug] [APP_FOLDER]` runs the application in APP_FOLDER (or in
// the executable's own folder) until its main form closes.
#include "shell/Program.h"

int main(int argc, char** argv) {
  return RunProgram(argc, argv);
}
