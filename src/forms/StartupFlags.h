// The two start-up flags that the form loader sets from the main form's definition and that the
// start-up sequence reads afterwards. Both are false until the loader runs.
#pragma once

// The main form's definition enables the application's script.
extern bool ScriptEnabled;
// The script is enabled and its directives ask to skip the built-in MySQL login (the script
// connects by itself).
extern bool DisableConnectDialog;
