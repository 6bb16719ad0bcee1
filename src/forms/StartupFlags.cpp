// Storage of the start-up flags; nothing but the form loader writes them.
#include "forms/StartupFlags.h"

bool ScriptEnabled = false;
bool DisableConnectDialog = false;
