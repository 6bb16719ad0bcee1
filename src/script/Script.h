// TScript: the script runner. Once per run, during start-up, it resets the main form's engine,
// registers the runtime's interface, makes the existing forms known, loads Script/script.pas
// (or, without it, the compiled cache Script/script.dcu), compiles, refreshes the cache in
// "/debug" runs and runs the main block. A compile error is shown to the user and, in "/debug"
// runs, reported to the designer.
#pragma once

#include "script/ScriptEngine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TForm;

namespace kelvat {

struct TScriptContext {
  QString AppFolder;                     // with a trailing separator
  QStringList Arguments;                 // the command line, program first
  TForm* MainForm = nullptr;             // owns the compile error box
  std::function<QList<TForm*>()> Forms;  // the screen's forms, in list order
  // Registers the runtime's interface on the engine, after it was cleared and before the forms.
  std::function<void(IScriptEngine&)> Registration;
  // Reports a compile error to the designer; the designer channel by default.
  std::function<void(const QString& message, int row, int column)> SendError;
};

// The row and column of an engine position text: the text before the first ':' and the text
// after it, each -1 when it is not a number (without a colon the row is -1 and the column is
// read from the whole text).
void ParseErrorPos(const QString& position, int& row, int& column);

class TScript {
public:
  TScript(IScriptEngine& engine, TScriptContext context);

  void RunScript();

private:
  IScriptEngine& FEngine;
  TScriptContext FContext;
};

}  // namespace kelvat
