// The kelvat executable: `kelvat [/debug] [APP_FOLDER]` runs the application in APP_FOLDER (or in
// the executable's own folder) until its main form closes.
#include "script/ScriptBridgeInstaller.h"
#include "shell/Program.h"

int main(int argc, char** argv) {
  kelvat::InstallScriptBridge();
  return RunProgram(argc, argv);
}
