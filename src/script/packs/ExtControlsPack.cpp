// The extended controls pack: panels, images, links, timers, page controls and their sheets, the
// date pickers and calendars, the glyph buttons, masked and buttoned edits, tool bars, image
// lists and tree views. Members and events come with each class's type information.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/vcl/ButtonedEdit.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/TreeView.h"

namespace kelvat::packs {

void RegisterExtControlsPack(pascal::THostInterface& host) {
  for (const TEnumTypeInfo* e :
       {&EnumTypeOf<TPanelBevel>(), &EnumTypeOf<TBevelKind>(), &EnumTypeOf<TTabPosition>(), &EnumTypeOf<TTabStyle>(),
        &EnumTypeOf<TDateTimeKind>(), &EnumTypeOf<TDTDateFormat>(), &EnumTypeOf<TButtonLayout>(),
        &EnumTypeOf<TBitBtnKind>(), &EnumTypeOf<TToolButtonStyle>(), &EnumTypeOf<TSysLinkType>()})
    host.AddEnum(e->Name, e->MembersText());
  host.AddEnumSet(SetTypeOf<TBevelEdge>().Name, SetTypeOf<TBevelEdge>().MembersText());

  for (auto [name, ancestor] :
       std::initializer_list<std::pair<const char*, const char*>>{{"TPanel", "TWinControl"},
                                                                  {"TImage", "TGraphicControl"},
                                                                  {"TLinkLabel", "TWinControl"},
                                                                  {"TTimer", "TComponent"},
                                                                  {"TPageControl", "TWinControl"},
                                                                  {"TTabSheet", "TWinControl"},
                                                                  {"TDateTimePicker", "TWinControl"},
                                                                  {"TMonthCalendar", "TWinControl"},
                                                                  {"TSpeedButton", "TGraphicControl"},
                                                                  {"TBitBtn", "TButton"},
                                                                  {"TMaskEdit", "TEdit"},
                                                                  {"TEditButton", "TPersistent"},
                                                                  {"TButtonedEdit", "TEdit"},
                                                                  {"TToolBar", "TWinControl"},
                                                                  {"TToolButton", "TGraphicControl"},
                                                                  {"TImageList", "TComponent"},
                                                                  {"TTreeView", "TWinControl"}})
    AddComponentClass(host, QString::fromLatin1(name), QString::fromLatin1(ancestor));
  // A tree view's nodes are no components: their members come with their type information.
  host.AddClass(QStringLiteral("TTreeNode"), QStringLiteral("TPersistent"));
  host.AddClass(QStringLiteral("TTreeNodes"), QStringLiteral("TPersistent"));
}

}  // namespace kelvat::packs
