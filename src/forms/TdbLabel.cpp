// TdbLabel's type information and forms.xml grammar.
#include "forms/TdbLabel.h"

#include "forms/ControlGrammar.h"
#include "forms/PropertyConverters.h"

namespace {
// The label adds no behaviour of its own beyond its starting look; its events are named in this
// list, which the type information and the attribute loader share.
const char* const LabelProcedures[] = {"dbOnClick",      "dbOnDoubleClick", "dbOnMouseDown", "dbOnMouseEnter",
                                       "dbOnMouseLeave", "dbOnMouseMove",   "dbOnMouseUp"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbLabel)
KELVAT_REGISTER_GRAMMAR(TdbLabel, "TdbLabel", LoadLabelAttributes)
const TClassInfo& TdbLabel::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TdbLabel>(QStringLiteral("TdbLabel"), &TLabel::StaticClassInfo())
                                     .Creatable()
                                     .Group([](auto& b) { PublishScriptProcedures(b, LabelProcedures); })
                                     .Build();
  return info;
}

TdbLabel::TdbLabel(TComponent* AOwner) : TLabel(AOwner) {
  // The loader sets Transparent again with the same fallback, so the two values should be kept
  // alike. It does not touch ParentFont, which therefore rests on this constructor.
  SetTransparent(true);
  SetParentFont(true);
}

void LoadLabelAttributes(TdbLabel& label, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  label.SetAutoSize(r.Boolean("AutoSize", false));
  label.SetWordWrap(r.Boolean("WordWrap", false));
  label.SetParent(parent);
  r.Name(label);
  label.SetCaption(r.Text("Caption"));
  r.Geometry(label);
  r.Anchors(label);
  // An element without a Layout attribute passes through the converter as well, so the converter
  // decides the layout used then.
  label.SetLayout(TTextLayout(StrToTextLayout(r.Text("Layout"))));
  label.SetTransparent(r.Boolean("Transparent", true));
  r.ScriptProcedures(label, LabelProcedures);
}
