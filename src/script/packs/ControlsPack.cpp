// The forms pack: the control classes, the standard controls and the form, the application and
// the types their properties and events take. Members and events come with each class's type
// information; this pack names the classes under their ancestors, in the class library's order.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInterface.h"

namespace kelvat::packs {

void RegisterControlsPack(pascal::THostInterface& host) {
  host.AddEnumSet(QStringLiteral("TShiftState"), ShiftStateType().MembersText());
  for (const TEnumTypeInfo* e :
       {&EnumTypeOf<TMouseButton>(), &EnumTypeOf<TAlign>(), &EnumTypeOf<TAlignment>(), &EnumTypeOf<TTextLayout>(),
        &EnumTypeOf<TFormBorderStyle>(), &EnumTypeOf<TCloseAction>(), &EnumTypeOf<TPosition>(),
        &EnumTypeOf<TWindowState>(), &EnumTypeOf<TFormStyle>(), &EnumTypeOf<TEditCharCase>(),
        &EnumTypeOf<TScrollStyle>(), &EnumTypeOf<TCheckBoxState>(), &EnumTypeOf<TComboBoxStyle>()})
    host.AddEnum(e->Name, e->MembersText());
  for (const TEnumTypeInfo* e : {&SetTypeOf<TAnchorKind>(), &SetTypeOf<TBorderIcon>()})
    host.AddEnumSet(e->Name, e->MembersText());
  for (auto [name, value] : std::initializer_list<std::pair<const char*, int>>{{"mrNone", mrNone},
                                                                               {"mrOk", mrOk},
                                                                               {"mrCancel", mrCancel},
                                                                               {"mrAbort", mrAbort},
                                                                               {"mrRetry", mrRetry},
                                                                               {"mrIgnore", mrIgnore},
                                                                               {"mrYes", mrYes},
                                                                               {"mrNo", mrNo},
                                                                               {"mrAll", mrAll},
                                                                               {"mrNoToAll", mrNoToAll},
                                                                               {"mrYesToAll", mrYesToAll},
                                                                               {"mrClose", mrClose}})
    host.AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), TVariant(value));

  for (auto [name, ancestor] :
       std::initializer_list<std::pair<const char*, const char*>>{{"TControl", "TComponent"},
                                                                  {"TGraphicControl", "TControl"},
                                                                  {"TWinControl", "TControl"},
                                                                  {"TLabel", "TGraphicControl"},
                                                                  {"TButtonControl", "TWinControl"},
                                                                  {"TButton", "TButtonControl"},
                                                                  {"TCheckBox", "TButtonControl"},
                                                                  {"TRadioButton", "TButtonControl"},
                                                                  {"TEdit", "TWinControl"},
                                                                  {"TMemo", "TWinControl"},
                                                                  {"TComboBox", "TWinControl"},
                                                                  {"TGroupBox", "TWinControl"},
                                                                  {"TForm", "TWinControl"},
                                                                  {"TApplication", "TComponent"}})
    AddComponentClass(host, QString::fromLatin1(name), QString::fromLatin1(ancestor));
  // The library's base for controls that paint themselves; the runtime's own such classes name it.
  host.AddClass(QStringLiteral("TCustomControl"), QStringLiteral("TWinControl"));
  // The base of controls that host an embedded object (the web browser): a windowed control, so
  // a script places and sizes it as any other.
  host.AddClass(QStringLiteral("TOleControl"), QStringLiteral("TWinControl"));
}

}  // namespace kelvat::packs
