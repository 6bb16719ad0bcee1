// The components of the main form that the controls share (image lists, file dialogs), found by
// their names, since the controls live below the shell that makes the main form.
#pragma once

#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Forms.h"

#include <memory>

// The main form's component of that name and class; null when there is no main form yet or it
// has none such (a control made outside the program then goes without it).
template <class T>
T* MainFormComponent(const char* name) {
  TForm* main = Application ? Application->MainForm() : nullptr;
  return main ? dynamic_cast<T*>(main->FindComponent(QString::fromLatin1(name))) : nullptr;
}

// A save dialog's confirmation before it replaces a file that exists.
inline void AskBeforeOverwriting(TOpenDialog& dialog) {
  dialog.SetOptions(dialog.Options() | TOpenOptions(1u << ofOverwritePrompt));
}

// The main form's dialog of that name, or, without one, a dialog of the class made for this use
// and set up as the main form sets up its own.
template <class D>
class TSharedDialog {
public:
  explicit TSharedDialog(const char* name, void (*setUp)(TOpenDialog&) = nullptr)
      : FDialog(MainFormComponent<D>(name)) {
    if (FDialog) return;
    FOwn = std::make_unique<D>(nullptr);
    if (setUp) setUp(*FOwn);
    FDialog = FOwn.get();
  }
  D* operator->() const { return FDialog; }

private:
  std::unique_ptr<D> FOwn;
  D* FDialog;
};
