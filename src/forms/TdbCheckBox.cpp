// TdbCheckBox's type information, SQL literal and forms.xml grammar.
#include "forms/TdbCheckBox.h"

#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"

namespace {
// One list serves both PublishScriptProcedures and the loader's ScriptProcedures call, so an event
// name added here is published and read from the element alike.
const char* const CheckBoxProcedures[] = {"dbOnClick",      "dbOnEnter",     "dbOnExit",      "dbOnKeyDown",
                                          "dbOnKeyPress",   "dbOnKeyUp",     "dbOnMouseDown", "dbOnMouseEnter",
                                          "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbCheckBox)
KELVAT_REGISTER_GRAMMAR(TdbCheckBox, "TdbCheckBox", LoadCheckBoxAttributes)
const TClassInfo& TdbCheckBox::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TdbCheckBox>(QStringLiteral("TdbCheckBox"), &TCheckBox::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("dbTable"), &TdbCheckBox::FTable)
          .Field(QStringLiteral("dbField"), &TdbCheckBox::FField)
          .Field(QStringLiteral("dbDefaultState"), &TdbCheckBox::FDefaultState)
          .Field(QStringLiteral("dbIncremSearch"), &TdbCheckBox::FIncremSearch)
          .String(QStringLiteral("sqlValue"), &TdbCheckBox::sqlValue, nullptr)
          .Group([](auto& b) { PublishScriptProcedures(b, CheckBoxProcedures); })
          .Build();
  return info;
}

// The grayed state has no case of its own and falls to the default branch, so NULL is also the
// answer for a state value outside the enumeration.
QString TdbCheckBox::sqlValue() const {
  switch (State()) {
    case cbChecked: return QStringLiteral("1");
    case cbUnchecked: return QStringLiteral("0");
    default: return QStringLiteral("NULL");
  }
}

void LoadCheckBoxAttributes(TdbCheckBox& box, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  box.SetParent(parent);
  r.Name(box);
  r.Geometry(box);
  r.Anchors(box);
  box.SetCaption(r.Text("Caption"));
  box.FIncremSearch = r.Text("dbIncremSearch");
  box.FTable = r.Text("dbTable");
  box.FField = r.Text("dbField");
  box.SetAllowGrayed(r.ExactTrue("AllowGrayed"));
  // The fallback handed over is the member's initial value, cbUnchecked, so an element without
  // this attribute starts unchecked.
  box.FDefaultState = TCheckBoxState(r.NameList("dbDefaultState", EnumTypeOf<TCheckBoxState>(), box.FDefaultState));
  // The default is also the opening state: with dbDefaultState at cbGrayed, sqlValue gives NULL
  // before the first click, even when AllowGrayed was just set to false, since that limits only
  // the user's clicks.
  box.SetState(box.FDefaultState);
  box.SetWordWrap(r.Boolean("WordWrap", false));
  box.SetAlignment(TAlignment(StrToLeftRight(r.Text("Alignment"))));
  r.ScriptProcedures(box, CheckBoxProcedures);
}
