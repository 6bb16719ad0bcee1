// TdbGroupBox's type information and forms.xml grammar.
#include "forms/TdbGroupBox.h"

#include "forms/ControlGrammar.h"

namespace {
// The type information and the attribute loader both take the event names from this one list, so a
// name added here is published and read from forms.xml together.
const char* const GroupBoxProcedures[] = {"dbOnClick",      "dbOnDoubleClick", "dbOnEnter",
                                          "dbOnExit",       "dbOnMouseDown",   "dbOnMouseEnter",
                                          "dbOnMouseLeave", "dbOnMouseMove",   "dbOnMouseUp"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbGroupBox)
KELVAT_REGISTER_GRAMMAR(TdbGroupBox, "TdbGroupBox", LoadGroupBoxAttributes)
const TClassInfo& TdbGroupBox::StaticClassInfo() {
  // Built on the first call and shared by later ones.
  static const TClassInfo info =
      TClassBuilder<TdbGroupBox>(QStringLiteral("TdbGroupBox"), &TGroupBox::StaticClassInfo())
          .Creatable()
          .Group([](auto& b) { PublishScriptProcedures(b, GroupBoxProcedures); })
          .Build();
  return info;
}

// The box joins its parent first, so name, geometry and anchors are applied to a control already
// in place.
void LoadGroupBoxAttributes(TdbGroupBox& box, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  box.SetParent(parent);
  r.Name(box);
  box.SetCaption(r.Text("Caption"));
  r.Geometry(box);
  r.Anchors(box);
  r.ScriptProcedures(box, GroupBoxProcedures);
}
