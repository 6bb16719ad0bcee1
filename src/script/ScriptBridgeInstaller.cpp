// The shell's script bridge as the running program has it: one runner per run, bound to the
// main form's engine component.
#include "script/ScriptBridgeInstaller.h"

#include "data/SqlExecution.h"
#include "platform/media/MediaPlayer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetBridge.h"
#include "script/DesignerChannel.h"
#include "script/RuntimeHandlers.h"
#include "script/Script.h"
#include "script/ScriptInterface.h"
#include "script/TfsScript.h"
#include "script/globals/GlobalFunctions.h"
#include "shell/ScriptBridge.h"
#include "shell/Startup.h"
#include "shell/frmMainKelvat.h"

#include <QWidget>
#include <memory>

namespace kelvat {

namespace {

// FRunner is the only state and is set by CreateScriptRunner; until then, and after
// FreeScriptRunner, RunScript does nothing. The closures made here hold the engine pointer and a
// reference to the main form, so both must outlive the runner and the SQL hook.
class TScriptBridge : public IScriptBridge {
public:
  TComponent* CreateEngineComponent(TComponent* owner) override { return new TfsScript(owner); }

  void OpenErrorChannel(TfrmMainKelvat& mainForm) override {
    // The window handle has to exist before WidgetOf and winId are asked for it; without a widget
    // the channel is opened with 0.
    mainForm.HandleNeeded();
    QWidget* window = WidgetOf(&mainForm);
    kelvat::OpenErrorChannel(window ? static_cast<std::uint32_t>(window->winId()) : 0);
  }

  // The qualification is needed: an unqualified call would find this method and recurse.
  void CloseErrorChannel() override { kelvat::CloseErrorChannel(); }

  void CreateScriptRunner(TfrmMainKelvat& mainForm) override {
    // Without an engine of this class no runner is made, and RunScript later returns quietly.
    auto* engine = dynamic_cast<TfsScript*>(mainForm.fsScript);
    if (!engine) return;
    TScriptContext context;
    context.AppFolder = ApplicationFolder(mainForm.Arguments());
    context.Arguments = mainForm.Arguments();
    context.MainForm = &mainForm;
    // Evaluated when the script starts, so it lists the forms that exist then.
    context.Forms = [] { return Screen ? Screen->FormList() : QList<TForm*>(); };
    AddRuntimeHandlers(engine->Dispatcher(), [&mainForm] { return mainForm.IdHTTP; });
    AddMainFormGlobals(engine->Dispatcher(), mainForm);
    // TScript calls this after clearing the engine. The parameter is ignored because the captured
    // pointer is the same engine with its full type, which gives access to the host.
    context.Registration = [engine, &mainForm](IScriptEngine&) {
      RegisterScriptInterface(engine->Engine().Host(), [&mainForm](const QString& name) -> TObject* {
        if (name == u"Screen") return Screen;
        if (name == u"MediaPlayer") return mainForm.MediaPlayer;
        return nullptr;
      });
    };
    FRunner = std::make_unique<TScript>(*engine, std::move(context));
    // The SQL helpers offer every failed statement to the script first, for the whole run.
    SetOnSQLExceptionHook([engine](TObject* sender, const QString& message, const QString& sql) {
      const TVariant handled =
          CallScript(engine, QStringLiteral("OnSQLException"), {TVariant(sender), TVariant(message), TVariant(sql)});
      // A null answer counts as not handled, so the statement's error takes its normal course.
      return !handled.IsNull() && handled.ToBoolean();
    });
  }

  void FreeScriptRunner() override {
    // The hook holds a raw engine pointer, so it must not stay installed after the run.
    SetOnSQLExceptionHook({});
    FRunner.reset();
  }

  void RunScript() override {
    if (FRunner) FRunner->RunScript();
  }

private:
  std::unique_ptr<TScript> FRunner;
};

}  // namespace

void InstallScriptBridge() { SetScriptBridge(std::make_unique<TScriptBridge>()); }

}  // namespace kelvat
