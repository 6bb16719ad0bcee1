// The menus pack: menu items with their sub-items, the main and pop-up menus, and short cuts.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/vcl/Menus.h"

namespace kelvat::packs {

// Adds the short cut constants and conversions, then the menu classes, which get their members and
// events through AddComponentClass.
void RegisterMenusPack(pascal::THostInterface& host) {
  // The modifiers are integers, so a script can combine them with a key code in one number.
  for (auto [name, value] :
       std::initializer_list<std::pair<const char*, int>>{{"scShift", scShift}, {"scCtrl", scCtrl}, {"scAlt", scAlt}})
    host.AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), TVariant(value));
  // Short cuts cross between script and library as plain numbers in both directions.
  host.AddMethod(QStringLiteral("function ShortCutToText(ShortCut: TShortCut): string"),
                 [](TObject*, TVariant* a, int) -> TVariant { return ShortCutToText(a[0].ToInteger()); });
  host.AddMethod(QStringLiteral("function TextToShortCut(Text: string): TShortCut"),
                 [](TObject*, TVariant* a, int) -> TVariant { return TVariant(TextToShortCut(a[0].ToString())); });
  // TMenu stands before TMainMenu and TPopupMenu, which name it as ancestor.
  for (auto [name, ancestor] : std::initializer_list<std::pair<const char*, const char*>>{
           {"TMenuItem", "TComponent"}, {"TMenu", "TComponent"}, {"TMainMenu", "TMenu"}, {"TPopupMenu", "TMenu"}})
    AddComponentClass(host, QString::fromLatin1(name), QString::fromLatin1(ancestor));
  // An exception is no component, so it is registered by name and ancestor alone.
  host.AddClass(QStringLiteral("EMenuError"), QStringLiteral("Exception"));
}

}  // namespace kelvat::packs
