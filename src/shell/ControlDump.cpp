// The control-tree dump: the state of each form and control that a test or a developer wants to
// see from outside the program, as the model holds it.
#include "shell/ControlDump.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "platform/vcl/Forms.h"

namespace {

// Serves forms as well as the controls on them, so both kinds of entry share these keys. A control
// without a parent gets an empty "parent" string, not a missing key.
QJsonObject ControlEntry(const TControl* control) {
  QJsonObject entry;
  entry[QStringLiteral("class")] = control->ClassName();
  entry[QStringLiteral("name")] = control->Name();
  entry[QStringLiteral("parent")] = control->Parent() ? control->Parent()->Name() : QString();
  entry[QStringLiteral("bounds")] = QJsonArray{control->Left(), control->Top(), control->Width(), control->Height()};
  entry[QStringLiteral("visible")] = control->Visible();
  entry[QStringLiteral("enabled")] = control->Enabled();
  entry[QStringLiteral("text")] = control->Text();
  // Controls that are not windowed have no tab position, so their entries lack both keys instead
  // of showing a made-up value.
  if (const auto* windowed = dynamic_cast<const TWinControl*>(control)) {
    entry[QStringLiteral("tabOrder")] = windowed->TabOrder();
    entry[QStringLiteral("tabStop")] = windowed->TabStop();
  }
  return entry;
}

}  // namespace

QJsonDocument ControlTreeDump() {
  QJsonArray forms;
  // Without a Screen the dump is an empty array, which is still a valid document.
  if (Screen) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      const TForm* form = Screen->Forms(i);
      QJsonObject entry = ControlEntry(form);
      entry[QStringLiteral("activeControl")] = form->ActiveControl() ? form->ActiveControl()->Name() : QString();
      QJsonArray controls;
      // The list is flat: a panel and a button on it stand side by side, and only the button's
      // "parent" tells the nesting. Components that are not controls are left out.
      for (const TComponent* component : form->ComponentList())
        if (const auto* control = dynamic_cast<const TControl*>(component)) controls.append(ControlEntry(control));
      entry[QStringLiteral("controls")] = controls;
      forms.append(entry);
    }
  }
  return QJsonDocument(forms);
}

void WriteControlDumpIfAsked() {
  const QString path = qEnvironmentVariable("KELVAT_CONTROL_DUMP");
  if (path.isEmpty()) return;
  QFile file(path);
  // Truncate keeps a shorter dump from ending in the tail of an earlier, longer one.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(ControlTreeDump().toJson());
}
