// The element names of every enumeration the loaders convert, and the converters over them.
#include "forms/PropertyConverters.h"

namespace {

// The order of names is kept, since a name's position in the list is its ordinal.
TEnumTypeInfo MakeType(const char* name, std::initializer_list<const char*> names) {
  TEnumTypeInfo info;
  info.Name = QString::fromLatin1(name);
  for (const char* n : names) info.Names << QString::fromLatin1(n);
  return info;
}

// Gives -1 when the type has no such name, so a default handed to a converter must be spelled
// exactly as in its table.
int Ordinal(const TEnumTypeInfo& type, const char* name) { return int(type.Names.indexOf(QLatin1String(name))); }

}  // namespace

// The table is a function-local static: it is built on the first call, whatever the order in which
// source files initialise, and the returned reference stays valid afterwards. The names are
// variadic so that one macro serves lists of different lengths.
#define KELVAT_ENUM_TYPE(Function, TypeName, ...)                        \
  const TEnumTypeInfo& Function() {                                      \
    static const TEnumTypeInfo info = MakeType(TypeName, {__VA_ARGS__}); \
    return info;                                                         \
  }

const TEnumTypeInfo& BiDiModeType() { return EnumTypeOf<TBiDiMode>(); }
// Positions count from 0, so taLeftJustify is 0 and taRightJustify is 1. Inserting or moving a
// name in one of these lists changes the numbers that the converters return and must keep step
// with the code that uses those ordinals.
KELVAT_ENUM_TYPE(LeftRightType, "TLeftRight", "taLeftJustify", "taRightJustify")
KELVAT_ENUM_TYPE(ControlBorderStyleType, "TBorderStyle", "bsNone", "bsSingle")
const TEnumTypeInfo& DefaultMonitorType() { return EnumTypeOf<TDefaultMonitor>(); }
// iaBottom is listed although StrToImageAlignment turns it away, because iaCenter has to keep
// ordinal 4 and the type information has to know the name.
KELVAT_ENUM_TYPE(ImageAlignmentType, "TImageAlignment", "iaLeft", "iaRight", "iaTop", "iaBottom", "iaCenter")
KELVAT_ENUM_TYPE(ButtonStyleType, "TButtonStyle", "bsPushButton", "bsCommandLink", "bsSplitButton")
KELVAT_ENUM_TYPE(VerticalAlignmentType, "TVerticalAlignment", "taAlignTop", "taAlignBottom", "taVerticalCenter")
KELVAT_ENUM_TYPE(GridLinesStyleType, "TGridLinesStyle", "lsNormal", "lsActiveHorzOnly", "lsActiveRows", "lsFramed",
                 "lsHorizontalOnly", "lsVerticalOnly")
KELVAT_ENUM_TYPE(GridStyleType, "TGridStyle", "gsReport", "gsSlides")
KELVAT_ENUM_TYPE(HeaderStyleType, "THeaderStyle", "hsAuto", "hsFlatBorders", "hsOffice2007", "hsOffice2010",
                 "hsOldStyle", "hsOutlook", "hsVista")
KELVAT_ENUM_TYPE(HomeEndBehaviourType, "THomeEndBehaviour", "hebTopBottom", "hebLeftRight")
KELVAT_ENUM_TYPE(SelectionMoveDirectionType, "TSelectionMoveDirection", "mdNone", "mdUp", "mdDown", "mdLeft", "mdRight")
KELVAT_ENUM_TYPE(SortedStyleType, "TSortedStyle", "soDefault", "soDarker", "soWhite")

#undef KELVAT_ENUM_TYPE

int StrToEnum(const TEnumTypeInfo& type, const QString& text, int defaultOrdinal) {
  // defaultOrdinal is handed on without a check that it lies within the type, so the caller
  // answers for it.
  return EnumOrdinalByName(type.Names, text, defaultOrdinal);
}

// An element sets the bit of its position: in a type whose names are a, b and c, the set of a and
// c is 1 + 4 = 5.
unsigned StrToSet(const TEnumTypeInfo& type, const QString& text) { return StrToSetBits(type.Names, text); }

// Each converter names its default by the element name, so the tables above stay the one place
// where ordinals come from.
#define KELVAT_CONVERTER(Function, Type, Default)               \
  int Function(const QString& text) {                           \
    static const int defaultOrdinal = Ordinal(Type(), Default); \
    return StrToEnum(Type(), text, defaultOrdinal);             \
  }

// Each line makes one function that looks up its default's ordinal on the first call and keeps it
// in a static. StrToGridLinesStyle, for example, returns 2 (lsActiveRows) for an unknown text and
// 0 for "lsNormal", while "LSNORMAL" differs in letter case and gives 2 as well.
KELVAT_CONVERTER(StrToPosition, EnumTypeOf<TPosition>, "poScreenCenter")
KELVAT_CONVERTER(StrToBiDiMode, BiDiModeType, "bdLeftToRight")
KELVAT_CONVERTER(StrToAlignment, EnumTypeOf<TAlignment>, "taLeftJustify")
KELVAT_CONVERTER(StrToLeftRight, LeftRightType, "taRightJustify")
KELVAT_CONVERTER(StrToBevelKind, EnumTypeOf<TBevelKind>, "bkNone")
KELVAT_CONVERTER(StrToFormBorderStyle, EnumTypeOf<TFormBorderStyle>, "bsSingle")
KELVAT_CONVERTER(StrToWindowState, EnumTypeOf<TWindowState>, "wsNormal")
KELVAT_CONVERTER(StrToDefaultMonitor, DefaultMonitorType, "dmActiveForm")
KELVAT_CONVERTER(StrToTextLayout, EnumTypeOf<TTextLayout>, "tlTop")
KELVAT_CONVERTER(StrToButtonStyle, ButtonStyleType, "bsPushButton")
KELVAT_CONVERTER(StrToEditCharCase, EnumTypeOf<TEditCharCase>, "ecNormal")
KELVAT_CONVERTER(StrToScrollStyle, EnumTypeOf<TScrollStyle>, "ssNone")
KELVAT_CONVERTER(StrToComboStyle, EnumTypeOf<TComboBoxStyle>, "csDropDownList")
KELVAT_CONVERTER(StrToCalAlignment, EnumTypeOf<TDTCalAlignment>, "dtaLeft")
KELVAT_CONVERTER(StrToVerticalAlignment, VerticalAlignmentType, "taVerticalCenter")
KELVAT_CONVERTER(StrToGridLinesStyle, GridLinesStyleType, "lsActiveRows")
KELVAT_CONVERTER(StrToGridStyle, GridStyleType, "gsReport")
KELVAT_CONVERTER(StrToHeaderStyle, HeaderStyleType, "hsAuto")
KELVAT_CONVERTER(StrToHomeEndBehaviour, HomeEndBehaviourType, "hebTopBottom")
KELVAT_CONVERTER(StrToSelectionMoveDirection, SelectionMoveDirectionType, "mdDown")
KELVAT_CONVERTER(StrToSortedStyle, SortedStyleType, "soDefault")

#undef KELVAT_CONVERTER

int StrToImageAlignment(const QString& text) {
  // The bottom alignment is a value of the type but not a name the loader accepts.
  const int left = Ordinal(ImageAlignmentType(), "iaLeft");
  // Without this test the lookup below would find iaBottom in the table and return 3; here it
  // gives the same 0 as an unknown name.
  if (text == QLatin1String("iaBottom")) return left;
  return StrToEnum(ImageAlignmentType(), text, left);
}

int StrToBevelCut(const QString& text, bool outer, bool isPanel) {
  // The default depends on two arguments, so it is looked up on each call instead of being kept in
  // a static as the macro's converters do. An unknown text for the outer bevel gives bvRaised on a
  // panel and bvLowered elsewhere.
  const char* fallback = isPanel ? (outer ? "bvRaised" : "bvNone") : (outer ? "bvLowered" : "bvRaised");
  return StrToEnum(EnumTypeOf<TPanelBevel>(), text, Ordinal(EnumTypeOf<TPanelBevel>(), fallback));
}

int StrToBorderStyle(const QString& text, bool isPanel) {
  // An unknown text gives 0 (bsNone) for a panel and 1 (bsSingle) for another control; a text that
  // names an element wins over both.
  return StrToEnum(ControlBorderStyleType(), text, Ordinal(ControlBorderStyleType(), isPanel ? "bsNone" : "bsSingle"));
}
