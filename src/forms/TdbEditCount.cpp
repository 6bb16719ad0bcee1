// TdbEditCount's type information, digit filter and forms.xml grammar.
#include "forms/TdbEditCount.h"

#include "forms/ControlGrammar.h"
#include "platform/vcl/WidgetBridge.h"

#include <QLineEdit>

namespace {
// Keeps a counter edit down to digits, whatever way text gets into its widget. The constructor
// makes the edit read-only and numeric, the loader may lift the read-only state, and TextEdited
// then filters each change, stores the digits and pushes them back to the widget. The begin value
// is only stored and published here; loading leaves the text cleared.
const char* const EditCountProcedures[] = {
    "dbOnChange", "dbOnClick",     "dbOnDoubleClick", "dbOnEnter",      "dbOnExit",      "dbOnKeyDown", "dbOnKeyPress",
    "dbOnKeyUp",  "dbOnMouseDown", "dbOnMouseEnter",  "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp"};

// The filtered text, also when it is what the model held already.
void PushCountText(const TdbEditCount& c, QLineEdit& w) {
  // Setting the text moves the cursor and drops the undo history, so an equal text is left alone.
  if (w.text() != c.Text()) w.setText(c.Text());
}
}  // namespace

KELVAT_REGISTER_CLASS(TdbEditCount)
KELVAT_REGISTER_GRAMMAR(TdbEditCount, "TdbEditCount", LoadEditCountAttributes)
const TClassInfo& TdbEditCount::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TdbEditCount>(QStringLiteral("TdbEditCount"), &TEdit::StaticClassInfo())
                                     .Creatable()
                                     .Field(QStringLiteral("dbTable"), &TdbEditCount::FTable)
                                     .Field(QStringLiteral("dbBeginValue"), &TdbEditCount::FBeginValue)
                                     .Group([](auto& b) { PublishScriptProcedures(b, EditCountProcedures); })
                                     .Field(QStringLiteral("AutoSize"), &TdbEditCount::FAutoSize)
                                     .Build();
  return info;
}

TdbEditCount::TdbEditCount(TComponent* AOwner) : TEdit(AOwner) {
  SetReadOnly(true);
  SetNumbersOnly(true);
  Clear();
}

void TdbEditCount::TextEdited(const QString& text) {
  if (!NumbersOnly()) {
    TEdit::TextEdited(text);
    return;
  }
  // The numeric style filters typed keys only; a paste or a drop is filtered here.
  QString digits;
  // Only the characters 0 to 9 stay, so signs, separators and digits of other scripts go: "-1a2"
  // becomes "12".
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  SetText(digits);
  // The widget still holds the unfiltered text at this point. The push is needed even if the
  // digits equal the old value, as when letters are pasted into "12".
  PushWidget(*this, PushCountText);
}

void LoadEditCountAttributes(TdbEditCount& edit, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  edit.SetParent(parent);
  r.Name(edit);
  r.Geometry(edit);
  r.Anchors(edit);
  // The default repeats the constructor's setting, so an element without the attribute stays
  // read-only.
  edit.SetReadOnly(r.Boolean("ReadOnly", true));
  edit.FTable = r.Text("dbTable");
  edit.FBeginValue = r.Integer("dbBeginValue", 0);
  edit.Clear();
  edit.SetAutoSelect(r.Boolean("AutoSelect", true));
  edit.FAutoSize = r.Boolean("AutoSize", true);
  r.ScriptProcedures(edit, EditCountProcedures);
}
