// The runtime's own modules: the parts only some programs need (the browser engine, the media
// engine) are built as loadable modules and opened at their first use, so a program that needs
// none of them starts without their libraries.
#pragma once

#include <QString>

// Opens the module where the build put it (builtPath), else fileName beside the program, and
// returns its entry point; null, with a warning naming `what` and why, when neither loads or the
// entry is missing. The module stays loaded for the run; callers keep the result.
void* LoadRuntimeModule(const QString& builtPath, const QString& fileName, const char* entry, const char* what);
