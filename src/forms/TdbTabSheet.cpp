// TdbTabSheet's type information and forms.xml grammar.
#include "forms/TdbTabSheet.h"

#include "forms/ControlGrammar.h"
#include "forms/TdbPageControl.h"

namespace {
// Registers the page sheet class and fills a sheet from its forms.xml element. One list of
// procedure names serves both the type information and the attribute reader, so a name added here
// is published and read alike. The grammar accepts the element only where InPageControl finds a
// TdbPageControl as parent.
const char* const TabSheetProcedures[] = {"dbOnEnter",      "dbOnExit",      "dbOnMouseDown", "dbOnMouseEnter",
                                          "dbOnMouseLeave", "dbOnMouseMove", "dbOnMouseUp",   "dbOnResize"};

bool InPageControl(const TWinControl* parent) { return dynamic_cast<const TdbPageControl*>(parent) != nullptr; }
}  // namespace

KELVAT_REGISTER_CLASS(TdbTabSheet)
KELVAT_REGISTER_GRAMMAR(TdbTabSheet, "TdbTabSheet", LoadTabSheetAttributes, InPageControl)
const TClassInfo& TdbTabSheet::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TdbTabSheet>(QStringLiteral("TdbTabSheet"), &TTabSheet::StaticClassInfo())
          .Creatable()
          .Group([](auto& b) { PublishScriptProcedures(b, TabSheetProcedures); })
          .Build();
  return info;
}

void LoadTabSheetAttributes(TdbTabSheet& sheet, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  auto* pages = dynamic_cast<TdbPageControl*>(parent);
  // A parent of another kind gives null here, and ArrangePages is then skipped.
  sheet.SetPageControl(pages);
  r.Name(sheet);
  sheet.SetCaption(r.Text("Caption"));
  // PageIndex is kept in the Tag, 0 when absent, and set before ArrangePages runs.
  sheet.SetTag(r.Integer("PageIndex", 0));
  if (pages) pages->ArrangePages();
  sheet.SetTabVisible(r.Boolean("TabVisible", true));
  r.ScriptProcedures(sheet, TabSheetProcedures);
}
