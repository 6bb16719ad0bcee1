// Enumeration and set names of the visual class library, in ordinal order.
#include "platform/vcl/EnumTypes.h"

// Defines one accessor function per enumeration or set type, each returning a type name together
// with its list of value names. The information is a function-local static, so it is built on the
// first call and the same object is returned by reference afterwards. Unlike the rows in
// Dialogs.h, which pass bare identifiers, these pass quoted strings. The type name must be a
// string literal because QStringLiteral needs one at compile time.
#define KELVAT_ENUM(Function, TypeName, ...)                                             \
  const TEnumTypeInfo& Function() {                                                      \
    static const TEnumTypeInfo info{QStringLiteral(TypeName), QStringList{__VA_ARGS__}}; \
    return info;                                                                         \
  }

// A name's place in its row is its ordinal, counted from zero: alNone is 0 and alClient is 5.
// Inserting or reordering names shifts those after them, so a row has to change together with the
// values it describes. Set types such as TAnchors list their elements by the same rule. The
// function name and the quoted type name are independent, as in BorderStyleType for
// "TFormBorderStyle". Rows end without a semicolon because each expands to a whole function
// definition.
KELVAT_ENUM(AlignType, "TAlign", "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
KELVAT_ENUM(AnchorsType, "TAnchors", "akLeft", "akTop", "akRight", "akBottom")
KELVAT_ENUM(AlignmentType, "TAlignment", "taLeftJustify", "taRightJustify", "taCenter")
KELVAT_ENUM(TextLayoutType, "TTextLayout", "tlTop", "tlCenter", "tlBottom")
KELVAT_ENUM(BorderStyleType, "TFormBorderStyle", "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
KELVAT_ENUM(FontStylesType, "TFontStyles", "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
KELVAT_ENUM(FontPitchType, "TFontPitch", "fpDefault", "fpVariable", "fpFixed")
KELVAT_ENUM(BorderIconsType, "TBorderIcons", "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
KELVAT_ENUM(PositionType, "TPosition", "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
KELVAT_ENUM(WindowStateType, "TWindowState", "wsNormal", "wsMinimized", "wsMaximized")
KELVAT_ENUM(FormStyleType, "TFormStyle", "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
KELVAT_ENUM(EditCharCaseType, "TEditCharCase", "ecNormal", "ecUpperCase", "ecLowerCase")
KELVAT_ENUM(ScrollStyleType, "TScrollStyle", "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
KELVAT_ENUM(CheckBoxStateType, "TCheckBoxState", "cbUnchecked", "cbChecked", "cbGrayed")
KELVAT_ENUM(ComboBoxStyleType, "TComboBoxStyle", "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")
KELVAT_ENUM(PanelBevelType, "TPanelBevel", "bvNone", "bvLowered", "bvRaised", "bvSpace")
KELVAT_ENUM(TabPositionType, "TTabPosition", "tpTop", "tpBottom", "tpLeft", "tpRight")
KELVAT_ENUM(DateTimeKindType, "TDateTimeKind", "dtkDate", "dtkTime", "dtkDateTime")
KELVAT_ENUM(DTDateFormatType, "TDTDateFormat", "dfShort", "dfLong")
KELVAT_ENUM(ButtonLayoutType, "TButtonLayout", "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
KELVAT_ENUM(BitBtnKindType, "TBitBtnKind", "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll")
KELVAT_ENUM(ColorDepthType, "TColorDepth", "cdDeviceDependent", "cd4Bit", "cd8Bit", "cd16Bit", "cd24Bit", "cd32Bit")
KELVAT_ENUM(ShiftStateType, "TShiftState", "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble")
KELVAT_ENUM(MouseButtonType, "TMouseButton", "mbLeft", "mbRight", "mbMiddle")
KELVAT_ENUM(CloseActionType, "TCloseAction", "caNone", "caHide", "caFree", "caMinimize")
