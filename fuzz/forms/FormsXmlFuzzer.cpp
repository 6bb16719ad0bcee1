// Feeds arbitrary bytes as forms.xml to the document reader and the form loader together, as
// start-up reads the file: loading must end, either with every form made or with the class
// library's exception that names where it stopped, never with a crash, a hang, a leak or any
// other kind of exception. Every form it made is freed again before the next input.
#include "InputFile.h"
#include "forms/FormLoader.h"
#include "forms/StartupFlags.h"
#include "forms/TAForm.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const QString path = WriteInputFile(QStringLiteral("forms.xml"), data, size);
  if (path.isEmpty()) return 0;

  ScriptEnabled = false;
  DisableConnectDialog = false;
  auto* mainForm = new TAForm(Application);
  mainForm->SetName(QStringLiteral("frmMainKelvat"));
  try {
    LoadForms(mainForm, path);
  } catch (const Exception& e) {
    if (e.Message().isEmpty()) __builtin_trap();  // an error the user could not read
  }
  for (TComponent* component : QList<TComponent*>(Application->ComponentList())) delete component;
  if (!Application->ComponentList().isEmpty()) __builtin_trap();
  return 0;
}
