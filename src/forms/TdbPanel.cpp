// TdbPanel's type information and forms.xml grammar.
#include "forms/TdbPanel.h"

#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"

namespace {
// Describes a panel to the type system and fills it from its element. The names listed here are
// published by StaticClassInfo and read by LoadPanelAttributes, so the two cannot drift apart. The
// vertical alignment is held as an ordinal that comes from StrToVerticalAlignment both in the
// constructor and in the loader.
const char* const PanelProcedures[] = {"dbOnClick",     "dbOnDoubleClick", "dbOnEnter",      "dbOnExit",
                                       "dbOnMouseDown", "dbOnMouseEnter",  "dbOnMouseLeave", "dbOnMouseMove",
                                       "dbOnMouseUp",   "dbOnResize"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbPanel)
KELVAT_REGISTER_GRAMMAR(TdbPanel, "TdbPanel", LoadPanelAttributes)
const TClassInfo& TdbPanel::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TdbPanel>(QStringLiteral("TdbPanel"), &TPanel::StaticClassInfo())
          .Creatable()
          .Field(QStringLiteral("AutoSize"), &TdbPanel::FAutoSize)
          .Enumeration(QStringLiteral("VerticalAlignment"), VerticalAlignmentType(), &TdbPanel::VerticalAlignment,
                       [](TdbPanel* p, int value) { p->FVerticalAlignment = value; })
          .Group([](auto& b) { PublishScriptProcedures(b, PanelProcedures); })
          .Build();
  return info;
}

// FVerticalAlignment has no initialiser in the class, so it is set here; the empty text gives the
// same ordinal as an empty attribute does on loading.
TdbPanel::TdbPanel(TComponent* AOwner) : TPanel(AOwner), FVerticalAlignment(StrToVerticalAlignment(QString())) {
  SetParentColor(false);
}

void LoadPanelAttributes(TdbPanel& panel, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  panel.SetParent(parent);
  r.Name(panel);
  r.Geometry(panel);
  r.Anchors(panel);
  // Written straight to the field, which the loader may do as a friend; no TPanel setter is
  // involved.
  panel.FAutoSize = r.Boolean("AutoSize", false);
  panel.SetBevelWidth(r.Integer("BevelWidth", 0));
  panel.SetBorderWidth(r.Integer("BorderWidth", 0));
  panel.SetCaption(r.Text("Caption"));
  panel.SetShowCaption(r.Boolean("ShowCaption", false));
  panel.FVerticalAlignment = StrToVerticalAlignment(r.Text("VerticalAlignment"));
  r.ScriptProcedures(panel, PanelProcedures);
}
