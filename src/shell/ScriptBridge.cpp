// The installed script bridge and the calls by name through the main form's engine.
#include "shell/ScriptBridge.h"

#include "shell/StandInComponent.h"

namespace {

// Made on first call, so static initialization elsewhere cannot reach it too early.
std::unique_ptr<IScriptBridge>& Installed() {
  static std::unique_ptr<IScriptBridge> bridge;
  return bridge;
}

}  // namespace

// Replacing a bridge destroys the old one, so pointers kept from ScriptBridge() then dangle;
// passing null uninstalls it.
void SetScriptBridge(std::unique_ptr<IScriptBridge> bridge) { Installed() = std::move(bridge); }

IScriptBridge* ScriptBridge() { return Installed().get(); }

TComponent* CreateScriptComponent(TComponent* owner) {
  if (IScriptBridge* bridge = ScriptBridge()) return bridge->CreateEngineComponent(owner);
  return new TStandInComponent(owner, QStringLiteral("fsScript"), QStringLiteral("TfsScript"));
}

TVariant CallScript(TComponent* engine, const QString& name, const QList<TVariant>& args) {
  if (auto* caller = dynamic_cast<IScriptCaller*>(engine)) return caller->CallFunction(name, args);
  return TVariant::Null();
}

TVariant CallScript1(TComponent* engine, const QString& name, QList<TVariant>& args) {
  // Without a caller, args keeps the values passed in.
  if (auto* caller = dynamic_cast<IScriptCaller*>(engine)) return caller->CallFunction1(name, args);
  return TVariant::Null();
}
