// The components of the main form that the controls share (image lists, file dialogs), found by
// their names, since the controls live below the shell that makes the main form.
#pragma once

#include "platform/vcl/Forms.h"

// The main form's component of that name and class; null when there is no main form yet or it
// has none such (a control made outside the program then goes without it).
template <class T>
T* MainFormComponent(const char* name) {
  TForm* main = Application ? Application->MainForm() : nullptr;
  return main ? dynamic_cast<T*>(main->FindComponent(QString::fromLatin1(name))) : nullptr;
}
