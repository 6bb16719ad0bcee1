// The element names of every enumeration the loaders convert, and the converters over them.
#include "forms/PropertyConverters.h"

namespace {

TEnumTypeInfo MakeType(const char* name, std::initializer_list<const char*> names) {
  TEnumTypeInfo info;
  info.Name = QString::fromLatin1(name);
  for (const char* n : names) info.Names << QString::fromLatin1(n);
  return info;
}

int Ordinal(const TEnumTypeInfo& type, const char* name) {
  return int(type.Names.indexOf(QLatin1String(name)));
}

}  // namespace

#define KELVAT_ENUM_TYPE(Function, TypeName, ...)            \
  const TEnumTypeInfo& Function() {                          \
    static const TEnumTypeInfo info = MakeType(TypeName, {__VA_ARGS__}); \
    return info;                                             \
  }

KELVAT_ENUM_TYPE(PositionTypeInfo, "TPosition", "poDesigned", "poDefault", "poDefaultPosOnly",
                 "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                 "poOwnerFormCenter")
KELVAT_ENUM_TYPE(BiDiModeTypeInfo, "TBiDiMode", "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                 "bdRightToLeftReadingOnly")
KELVAT_ENUM_TYPE(AlignmentTypeInfo, "TAlignment", "taLeftJustify", "taRightJustify", "taCenter")
KELVAT_ENUM_TYPE(LeftRightTypeInfo, "TLeftRight", "taLeftJustify", "taRightJustify")
KELVAT_ENUM_TYPE(BevelCutTypeInfo, "TBevelCut", "bvNone", "bvLowered", "bvRaised", "bvSpace")
KELVAT_ENUM_TYPE(BevelKindTypeInfo, "TBevelKind", "bkNone", "bkTile", "bkSoft", "bkFlat")
KELVAT_ENUM_TYPE(BorderStyleTypeInfo, "TBorderStyle", "bsNone", "bsSingle")
KELVAT_ENUM_TYPE(FormBorderStyleTypeInfo, "TFormBorderStyle", "bsNone", "bsSingle", "bsSizeable", "bsDialog",
                 "bsToolWindow", "bsSizeToolWin")
KELVAT_ENUM_TYPE(WindowStateTypeInfo, "TWindowState", "wsNormal", "wsMinimized", "wsMaximized")
KELVAT_ENUM_TYPE(DefaultMonitorTypeInfo, "TDefaultMonitor", "dmDesktop", "dmPrimary", "dmMainForm",
                 "dmActiveForm")
KELVAT_ENUM_TYPE(TextLayoutTypeInfo, "TTextLayout", "tlTop", "tlCenter", "tlBottom")
KELVAT_ENUM_TYPE(ImageAlignmentTypeInfo, "TImageAlignment", "iaLeft", "iaRight", "iaTop", "iaBottom", "iaCenter")
KELVAT_ENUM_TYPE(ButtonStyleTypeInfo, "TButtonStyle", "bsPushButton", "bsCommandLink", "bsSplitButton")
KELVAT_ENUM_TYPE(EditCharCaseTypeInfo, "TEditCharCase", "ecNormal", "ecUpperCase", "ecLowerCase")
KELVAT_ENUM_TYPE(ScrollStyleTypeInfo, "TScrollStyle", "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
KELVAT_ENUM_TYPE(ComboBoxStyleTypeInfo, "TComboBoxStyle", "csDropDown", "csSimple", "csDropDownList",
                 "csOwnerDrawFixed", "csOwnerDrawVariable")
KELVAT_ENUM_TYPE(CalAlignmentTypeInfo, "TDTCalAlignment", "dtaLeft", "dtaRight")
KELVAT_ENUM_TYPE(VerticalAlignmentTypeInfo, "TVerticalAlignment", "taAlignTop", "taAlignBottom",
                 "taVerticalCenter")
KELVAT_ENUM_TYPE(GridLinesStyleTypeInfo, "TGridLinesStyle", "lsNormal", "lsActiveHorzOnly", "lsActiveRows",
                 "lsFramed", "lsHorizontalOnly", "lsVerticalOnly")
KELVAT_ENUM_TYPE(GridStyleTypeInfo, "TGridStyle", "gsReport", "gsSlides")
KELVAT_ENUM_TYPE(HeaderStyleTypeInfo, "THeaderStyle", "hsAuto", "hsFlatBorders", "hsOffice2007",
                 "hsOffice2010", "hsOldStyle", "hsOutlook", "hsVista")
KELVAT_ENUM_TYPE(HomeEndBehaviourTypeInfo, "THomeEndBehaviour", "hebTopBottom", "hebLeftRight")
KELVAT_ENUM_TYPE(SelectionMoveDirectionTypeInfo, "TSelectionMoveDirection", "mdNone", "mdUp", "mdDown",
                 "mdLeft", "mdRight")
KELVAT_ENUM_TYPE(SortedStyleTypeInfo, "TSortedStyle", "soDefault", "soDarker", "soWhite")
KELVAT_ENUM_TYPE(BorderIconsTypeInfo, "TBorderIcon", "biSystemMenu", "biMinimize", "biMaximize", "biHelp")

#undef KELVAT_ENUM_TYPE

int StrToEnum(const TEnumTypeInfo& type, const QString& text, int defaultOrdinal) {
  return EnumOrdinalByName(type.Names, text, defaultOrdinal);
}

unsigned StrToSet(const TEnumTypeInfo& type, const QString& text) {
  return StrToSetBits(type.Names, text);
}

// Each converter names its default by the element name, so the tables above stay the one place
// where ordinals come from.
#define KELVAT_CONVERTER(Function, Type, Default)                                  \
  int Function(const QString& text) {                                              \
    static const int defaultOrdinal = Ordinal(Type(), Default);                    \
    return StrToEnum(Type(), text, defaultOrdinal);                                \
  }

KELVAT_CONVERTER(StrToPosition, PositionTypeInfo, "poScreenCenter")
KELVAT_CONVERTER(StrToBiDiMode, BiDiModeTypeInfo, "bdLeftToRight")
KELVAT_CONVERTER(StrToAlignment, AlignmentTypeInfo, "taLeftJustify")
KELVAT_CONVERTER(StrToLeftRight, LeftRightTypeInfo, "taRightJustify")
KELVAT_CONVERTER(StrToBevelKind, BevelKindTypeInfo, "bkNone")
KELVAT_CONVERTER(StrToFormBorderStyle, FormBorderStyleTypeInfo, "bsSingle")
KELVAT_CONVERTER(StrToWindowState, WindowStateTypeInfo, "wsNormal")
KELVAT_CONVERTER(StrToDefaultMonitor, DefaultMonitorTypeInfo, "dmActiveForm")
KELVAT_CONVERTER(StrToTextLayout, TextLayoutTypeInfo, "tlTop")
KELVAT_CONVERTER(StrToButtonStyle, ButtonStyleTypeInfo, "bsPushButton")
KELVAT_CONVERTER(StrToEditCharCase, EditCharCaseTypeInfo, "ecNormal")
KELVAT_CONVERTER(StrToScrollStyle, ScrollStyleTypeInfo, "ssNone")
KELVAT_CONVERTER(StrToComboStyle, ComboBoxStyleTypeInfo, "csDropDownList")
KELVAT_CONVERTER(StrToCalAlignment, CalAlignmentTypeInfo, "dtaLeft")
KELVAT_CONVERTER(StrToVerticalAlignment, VerticalAlignmentTypeInfo, "taVerticalCenter")
KELVAT_CONVERTER(StrToGridLinesStyle, GridLinesStyleTypeInfo, "lsActiveRows")
KELVAT_CONVERTER(StrToGridStyle, GridStyleTypeInfo, "gsReport")
KELVAT_CONVERTER(StrToHeaderStyle, HeaderStyleTypeInfo, "hsAuto")
KELVAT_CONVERTER(StrToHomeEndBehaviour, HomeEndBehaviourTypeInfo, "hebTopBottom")
KELVAT_CONVERTER(StrToSelectionMoveDirection, SelectionMoveDirectionTypeInfo, "mdDown")
KELVAT_CONVERTER(StrToSortedStyle, SortedStyleTypeInfo, "soDefault")

#undef KELVAT_CONVERTER

int StrToImageAlignment(const QString& text) {
  // The bottom alignment is a value of the type but not a name the loader accepts.
  const int left = Ordinal(ImageAlignmentTypeInfo(), "iaLeft");
  if (text == QLatin1String("iaBottom")) return left;
  return StrToEnum(ImageAlignmentTypeInfo(), text, left);
}

int StrToBevelCut(const QString& text, bool outer, bool isPanel) {
  const char* fallback = isPanel ? (outer ? "bvRaised" : "bvNone") : (outer ? "bvLowered" : "bvRaised");
  return StrToEnum(BevelCutTypeInfo(), text, Ordinal(BevelCutTypeInfo(), fallback));
}

int StrToBorderStyle(const QString& text, bool isPanel) {
  return StrToEnum(BorderStyleTypeInfo(), text, Ordinal(BorderStyleTypeInfo(), isPanel ? "bsNone" : "bsSingle"));
}
