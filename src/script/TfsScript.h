// TfsScript: the main form's script engine component ("fsScript"). It owns the Pascal engine,
// serves the runner through IScriptEngine and the rest of the runtime's calls by name through
// IScriptCaller, and binds the engine's dispatchers to its own handler tables. The engine's
// ShowMessage goes to the user-interaction service and its Write to the process's standard output.
#pragma once

#include "platform/pascal/Engine.h"
#include "platform/rtl/Component.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptEngine.h"
#include "shell/ScriptBridge.h"

namespace kelvat {

class TfsScript : public TComponent, public IScriptEngine, public IScriptCaller {
  KELVAT_CLASS(TfsScript)
public:
  explicit TfsScript(TComponent* AOwner);

  pascal::TPascalEngine& Engine() { return FEngine; }
  // Serves the registered members' calls from scripts for as long as the engine lives.
  TScriptDispatcher& Dispatcher() { return FDispatcher; }
  QString SyntaxType() const { return FSyntaxType; }
  void SetSyntaxType(const QString& value) { FSyntaxType = value; }

  // IScriptEngine
  void Clear() override;
  void AddForm(TForm* form) override;
  void AddIncludeFolder(const QString& folder) override;
  bool LoadFromFile(const QString& path) override;
  void SetText(const QString& text) override;
  bool SetILCode(const QByteArray& code) override;
  bool GetILCode(QByteArray& code) override;
  bool Compile() override;
  QString ErrorMsg() const override;
  QString ErrorPos() const override;
  void Execute() override;

  // IScriptCaller
  TVariant CallFunction(const QString& name, const QList<TVariant>& args) override;
  TVariant CallFunction1(const QString& name, QList<TVariant>& args) override;

private:
  void AddStandardLibrary();
  pascal::TPascalEngine FEngine;
  TScriptDispatcher FDispatcher{FEngine.Host()};
  QString FSyntaxType = QStringLiteral("PascalScript");
};

}  // namespace kelvat
