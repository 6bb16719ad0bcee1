// The engine component. The engine reports its own errors as positioned script errors; here
// they become the class library's exceptions, so the default handlers show them like any other.
#include "script/TfsScript.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UserInterface.h"
#include "script/globals/GlobalFunctions.h"
#include "script/packs/Packs.h"

#include <cstdio>

namespace kelvat {

namespace {

// How many script calls are running, the runtime's calls back into the script included.
int CallDepth = 0;

// A transaction the script began is rolled back when the outermost call ends in an error, so no
// later save of the runtime lands in a transaction that is never committed.
template <class F>
auto Guarded(F&& run) -> decltype(run()) {
  struct TDepth {
    TDepth() { ++CallDepth; }
    ~TDepth() { --CallDepth; }
  };
  try {
    TDepth depth;
    return run();
  } catch (const pascal::TScriptError& error) {
    if (CallDepth == 0) RollBackScriptTransactions();
    throw error.ToException();
  } catch (...) {
    if (CallDepth == 0) RollBackScriptTransactions();
    throw;
  }
}

}  // namespace

const TClassInfo& TfsScript::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfsScript>(QStringLiteral("TfsScript"), &TComponent::StaticClassInfo())
          .String(QStringLiteral("SyntaxType"), &TfsScript::SyntaxType, &TfsScript::SetSyntaxType)
          .Build();
  return info;
}

TfsScript::TfsScript(TComponent* AOwner) : TComponent(AOwner) {
  FDispatcher.Install();
  SetName(QStringLiteral("fsScript"));
  AddStandardLibrary();
  FEngine.SetMessageHandler([](const QString& text) { UI().ShowMessage(text); });
  FEngine.SetWriter([](const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
  });
}

void TfsScript::Clear() {
  FEngine.Clear();
  AddStandardLibrary();
}

// The engine's standard classes and the application object, which every script sees before the
// runtime's own interface.
void TfsScript::AddStandardLibrary() {
  packs::RegisterStandardPacks(FEngine.Host());
  if (Application) FEngine.Host().AddObject(QStringLiteral("Application"), Application, QStringLiteral("TApplication"));
}

void TfsScript::AddForm(TForm* form) { FEngine.AddForm(form); }

void TfsScript::AddIncludeFolder(const QString& folder) { FEngine.IncludePath().append(folder); }

bool TfsScript::LoadFromFile(const QString& path) { return FEngine.LoadFromFile(path); }

void TfsScript::SetText(const QString& text) { FEngine.SetText(text); }

// The compiled-code cache is the engine's own checked format: a damaged or foreign file loads
// nothing, and the stub compiled after a load keeps the loaded program.
bool TfsScript::SetILCode(const QByteArray& code) { return FEngine.SetILCode(code); }

bool TfsScript::GetILCode(QByteArray& code) { return FEngine.GetILCode(code); }

bool TfsScript::Compile() { return FEngine.Compile(); }

QString TfsScript::ErrorMsg() const { return FEngine.ErrorMsg(); }

QString TfsScript::ErrorPos() const { return FEngine.ErrorPos(); }

void TfsScript::Execute() {
  Guarded([&] { FEngine.Execute(); });
}

TVariant TfsScript::CallFunction(const QString& name, const QList<TVariant>& args) {
  return Guarded([&] { return FEngine.CallFunction(name, args); });
}

TVariant TfsScript::CallFunction1(const QString& name, QList<TVariant>& args) {
  return Guarded([&] { return FEngine.CallFunction1(name, args); });
}

}  // namespace kelvat
