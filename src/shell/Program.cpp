// The program block.
#include "shell/Program.h"

#include "forms/TAForm.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/LazyIconStyle.h"
#include "platform/vcl/QtUserInterface.h"
#include "platform/vcl/WidgetBridge.h"
#include "shell/ControlDump.h"
#include "shell/FixedDialogs.h"
#include "shell/frmKelvatAbout.h"
#include "shell/frmMainKelvat.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace {

// Tells the hook when the watched window is first shown, then stops watching.
class TFirstShownFilter : public QObject {
public:
  TFirstShownFilter(QWidget* window, std::function<void()> shown) : FWindow(window), FShown(std::move(shown)) {
    FWindow->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FWindow && event->type() == QEvent::Show && FShown) {
      auto shown = std::move(FShown);
      FShown = nullptr;
      FWindow->removeEventFilter(this);
      shown();
    }
    return false;
  }

private:
  QWidget* FWindow;
  std::function<void()> FShown;
};

// Start-up has no handler of its own: what escapes it ends the program after its message, which
// also goes to the error output for whoever started the program without a screen to read.
void Fail(const QString& className, const QString& message) {
  std::fprintf(stderr, "kelvat: %s\n", qPrintable(message));
  UI().ShowException(className, message);
}

void CreateForms() {
  frmMainKelvat = Application->CreateForm<TfrmMainKelvat>();
  frmMainKelvat->SetArguments(QCoreApplication::arguments());
  frmMainKelvat->DoCreate();
  frmKelvatImageViewer = Application->CreateForm<TfrmKelvatImageViewer>();
  frmOptionsKelvat = Application->CreateForm<TfrmOptionsKelvat>();
  frmKelvatAbout = Application->CreateForm<TfrmKelvatAbout>();
  frmMySQLLogin = Application->CreateForm<TfrmMySQLLogin>();
}

void FreeForms() {
  // The application object owns the forms; freeing them runs the main form's destroy handler.
  Application->DestroyComponents();
  frmMainKelvat = nullptr;
  frmKelvatImageViewer = nullptr;
  frmOptionsKelvat = nullptr;
  frmKelvatAbout = nullptr;
  frmMySQLLogin = nullptr;
}

}  // namespace

int RunProgram(int argc, char** argv, const TProgramHooks& hooks) {
  QApplication app(argc, argv);
  InstallLazyIconStyle();
  // A box belongs over its form's window only once that is shown: a window made early (the
  // designer channel of a "/debug" run needs one) sits hidden at the screen's corner until its
  // first showing places it, and a box centred on it would sit there too.
  auto ui = std::make_unique<TQtUserInterface>(
      [](TForm* form) {
        QWidget* window = WidgetOf(form);
        return window && window->isVisible() ? window : nullptr;
      },
      [](TControl* control) { return WidgetOf(control); });
  TQtUserInterface* qtUI = ui.get();
  SetUserInterface(std::move(ui));

  int exitCode = 0;
  try {
    CreateForms();
    if (hooks.FormsCreated) hooks.FormsCreated();
    frmMainKelvat->Init();
    qtUI->SetApplicationTitle(Application->Title());
    Application->SetMainFormOnTaskBar(true);
    std::unique_ptr<TFirstShownFilter> firstShown;
    if (hooks.FirstShown) {
      frmMainKelvat->HandleNeeded();
      firstShown = std::make_unique<TFirstShownFilter>(WidgetOf(frmMainKelvat), hooks.FirstShown);
    }
    Application->Run();
    WriteControlDumpIfAsked();
  } catch (const Exception& error) {
    Fail(error.ClassName(), error.Message());
    exitCode = 1;
  } catch (const std::exception& error) {
    Fail(QString(), QString::fromLocal8Bit(error.what()));
    exitCode = 1;
  }
  FreeForms();
  SetUserInterface(nullptr);
  return exitCode;
}
