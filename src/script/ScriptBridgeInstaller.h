// Installs the script layer into the shell: the engine component, the runner (and with it the SQL
// helpers' OnSQLException hook) and the designer channel. The program block calls it once,
// before the main form is made.
#pragma once

namespace kelvat {

void InstallScriptBridge();

}  // namespace kelvat
