// The script layer as the shell reaches it. The shell sits below the script layer, so it only
// declares what it needs: IScriptCaller, which the main form's engine component (fsScript)
// implements for calls of script routines by name, and IScriptBridge, which the script layer
// installs before the main form is made (the program block does so) to make that component,
// run the script and keep the designer channel. Without a bridge the engine is a stand-in, no
// script runs, and every call by name gives Null.
#pragma once

#include "platform/rtl/Variant.h"

#include <QList>
#include <QString>
#include <memory>

class TComponent;
class TfrmMainKelvat;

class IScriptCaller {
public:
  virtual ~IScriptCaller() = default;
  // Calls a routine of the script by name (letter case ignored); Null when there is none.
  virtual TVariant CallFunction(const QString& name, const QList<TVariant>& args) = 0;
  // The same, writing each parameter's final value back into args (var arguments).
  virtual TVariant CallFunction1(const QString& name, QList<TVariant>& args) = 0;
};

class IScriptBridge {
public:
  virtual ~IScriptBridge() = default;
  // The main form's engine component, owned by owner and named "fsScript".
  virtual TComponent* CreateEngineComponent(TComponent* owner) = 0;
  virtual void OpenErrorChannel(TfrmMainKelvat& mainForm) = 0;
  virtual void CloseErrorChannel() = 0;
  virtual void CreateScriptRunner(TfrmMainKelvat& mainForm) = 0;
  virtual void FreeScriptRunner() = 0;
  virtual void RunScript() = 0;
};

void SetScriptBridge(std::unique_ptr<IScriptBridge> bridge);
IScriptBridge* ScriptBridge();

// The bridge's engine component, or a stand-in when no bridge is installed.
TComponent* CreateScriptComponent(TComponent* owner);
// Calls by name through an engine component; Null when it is a stand-in or lacks the routine.
TVariant CallScript(TComponent* engine, const QString& name, const QList<TVariant>& args);
TVariant CallScript1(TComponent* engine, const QString& name, QList<TVariant>& args);
