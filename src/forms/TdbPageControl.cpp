// TdbPageControl's type information, page order and forms.xml grammar.
#include "forms/TdbPageControl.h"

#include "forms/ControlGrammar.h"

namespace {
// Registers a page control with the class and grammar registries, publishes its script procedures
// and starting tab, puts its pages in order and reads its element. This list of names serves
// StaticClassInfo, which publishes the procedures, and LoadPageControlAttributes, which reads
// them, so a new event needs one entry here. The loader only stores the tab index; ArrangePages
// works on sheets that are already there with their Tag set.
const char* const PageControlProcedures[] = {"dbOnChange",    "dbOnChanging",   "dbOnEnter",      "dbOnExit",
                                             "dbOnMouseDown", "dbOnMouseEnter", "dbOnMouseLeave", "dbOnMouseMove",
                                             "dbOnMouseUp",   "dbOnResize"};
}  // namespace

KELVAT_REGISTER_CLASS(TdbPageControl)
KELVAT_REGISTER_GRAMMAR(TdbPageControl, "TdbPageControl", LoadPageControlAttributes)
const TClassInfo& TdbPageControl::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TdbPageControl>(QStringLiteral("TdbPageControl"), &TPageControl::StaticClassInfo())
          .Creatable()
          .Group([](auto& b) { PublishScriptProcedures(b, PageControlProcedures); })
          .Field(QStringLiteral("dbTabIndex"), &TdbPageControl::FdbTabIndex)
          .Build();
  return info;
}

void TdbPageControl::ArrangePages() {
  const int count = PageCount();
  if (count == 0) return;
  // Positions are looked up afresh because SetPageIndex shifts the other pages. With tags 1, 0 the
  // second page moves to the front at place 0, and place 1 then finds the first page already
  // there.
  for (int place = 0; place < count; ++place)
    for (int position = 0; position < count; ++position) {
      TTabSheet* page = Pages(position);
      if (page->Tag() == place) page->SetPageIndex(place);
    }
  SetActivePage(Pages(count - 1));
}

void LoadPageControlAttributes(TdbPageControl& pages, TWinControl* parent, const pugi::xml_node& element) {
  const TAttributeReader r(element);
  pages.SetParent(parent);
  r.Name(pages);
  r.Geometry(pages);
  // The designer writes the styles in this order, not the type's.
  static const TEnumTypeInfo styles{
      QStringLiteral("TTabStyle"),
      {QStringLiteral("tsTabs"), QStringLiteral("tsFlatButtons"), QStringLiteral("tsButtons")}};
  const TTabStyle byName[] = {tsTabs, tsFlatButtons, tsButtons};
  // The index returned here picks from byName, so both lists must keep the same order; -1 leaves
  // the style unchanged.
  const int style = r.NameList("Style", styles, -1);
  if (style >= 0) pages.SetStyle(byName[style]);
  pages.SetTabPosition(TTabPosition(r.NameList("TabPosition", EnumTypeOf<TTabPosition>(), pages.TabPosition())));
  r.Anchors(pages);
  pages.SetHotTrack(r.Boolean("HotTrack", false));
  pages.SetMultiLine(r.Boolean("Multiline", false));
  pages.SetRaggedRight(r.Boolean("RaggedRight", false));
  pages.SetScrollOpposite(r.Boolean("ScrollOpposite", false));
  pages.FdbTabIndex = r.Integer("TabIndex", 0);
  r.ScriptProcedures(pages, PageControlProcedures);
}
