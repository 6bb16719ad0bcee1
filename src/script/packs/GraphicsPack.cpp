// The graphics pack: fonts, pens, brushes, the canvas, pictures and bitmaps, the colour
// identifiers and the styles their properties take.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"

namespace kelvat::packs {

void RegisterGraphicsPack(pascal::THostInterface& host) {
  for (const auto& [name, color] : ColorIdentifiers())
    host.AddConst(name, QStringLiteral("Integer"), TVariant(int(color)));
  host.AddEnumSet(SetTypeOf<TFontStyle>().Name, SetTypeOf<TFontStyle>().MembersText());
  for (const TEnumTypeInfo* e : {&EnumTypeOf<TFontPitch>(), &EnumTypeOf<TPenStyle>(), &EnumTypeOf<TBrushStyle>()})
    host.AddEnum(e->Name, e->MembersText());
  host.AddMethod(QStringLiteral("function ColorToRGB(Color: TColor): Longint"),
                 [](TObject*, TVariant* a, int) -> TVariant { return TVariant(int(ColorToRGB(a[0].ToInteger()))); });

  for (auto [name, ancestor] : std::initializer_list<std::pair<const char*, const char*>>{
           {"TGraphicsObject", "TPersistent"},
           {"TFont", "TGraphicsObject"},
           {"TPen", "TGraphicsObject"},
           {"TBrush", "TGraphicsObject"},
           {"TCanvas", "TPersistent"},
           {"TGraphic", "TPersistent"},
           // Every picture here is a graphic too, so a TPicture or TBitmap passes where one is asked.
           {"TPicture", "TGraphic"},
           {"TBitmap", "TPicture"}})
    AddComponentClass(host, QString::fromLatin1(name), QString::fromLatin1(ancestor));
  host.AddClass(QStringLiteral("EInvalidGraphic"), QStringLiteral("Exception"));
}

}  // namespace kelvat::packs
