// Names of the grid component's enumerations and sets, in ordinal (bit) order.
#include "platform/grid/GridTypes.h"

#define KELVAT_GRID_ENUM(Function, TypeName, ...)                                        \
  const TEnumTypeInfo& Function() {                                                      \
    static const TEnumTypeInfo info{QStringLiteral(TypeName), QStringList{__VA_ARGS__}}; \
    return info;                                                                         \
  }

KELVAT_GRID_ENUM(GridOptionsType, "TGridOptions", "goArrowKeyExitEditing", "goCanHideColumn",
                 "goDisableColumnMoving", "goDisableKeys", "goEscClearEdit", "goFooter", "goGrid",
                 "goHeader", "goIndicator", "goInput", "goLockFixedCols", "goMultiSelect",
                 "goRowResizing", "goRowMoving", "goSecondClickEdit", "goSelectFullRow",
                 "goUseDefaultValues", "goInplaceEditEvents")
KELVAT_GRID_ENUM(AppearanceOptionsType, "TAppearanceOptions", "ao3DGridLines", "aoAlphaBlendedSelection",
                 "aoBoldTextSelection", "aoDontFillCells", "aoHideFocus", "aoHideSelection",
                 "aoHighlightSlideCells", "aoHintMarks", "aoIndicateSelectedCell", "aoIndicateSortedColumn")
KELVAT_GRID_ENUM(ColumnOptionsType, "TColumnOptions", "coAutoSize", "coCanClick", "coCanInput", "coCanSort",
                 "coDisableMoving", "coDontHighlight", "coEditing", "coEditorAutoSelect", "coFixedSize",
                 "coImageForIcon", "coPublicUsing", "coFullResort", "coSearchColumn", "coShowTextFitHint",
                 "coTextForCaption")
KELVAT_GRID_ENUM(NumberEditOptionsType, "TNumberEditOptions", "eoAllowFloat", "eoAllowSigns")
KELVAT_GRID_ENUM(GridLinesStyleType, "TGridLinesStyle", "lsNormal", "lsActiveRows", "lsHorizontalOnly", "lsVerticalOnly")
KELVAT_GRID_ENUM(GridStyleType, "TGridStyle", "gsReport", "gsSlides")
KELVAT_GRID_ENUM(HeaderStyleType, "THeaderStyle", "hsAuto", "hsFlat", "hsOldStyle")
KELVAT_GRID_ENUM(HomeEndBehaviourType, "THomeEndBehaviour", "hebTopBottom", "hebLeftRight")
KELVAT_GRID_ENUM(SelectionMoveDirectionType, "TSelectionMoveDirection", "mdDown", "mdRight", "mdNone")
KELVAT_GRID_ENUM(SortedStyleType, "TSortedStyle", "soDefault", "soHighlight", "soNone")
KELVAT_GRID_ENUM(FormulaKindType, "TFormulaKind", "fkNone", "fkAverage", "fkCount", "fkDistinct", "fkMaximum",
                 "fkMinimum", "fkSum", "fkCustom")
KELVAT_GRID_ENUM(FormatMaskKindType, "TFormatMaskKind", "mkText", "mkFloat")
KELVAT_GRID_ENUM(BestFitModeType, "TBestFitMode", "bfCells", "bfHeader", "bfBoth")
KELVAT_GRID_ENUM(SortKindType, "TSortKind", "skAscending", "skDescending")
KELVAT_GRID_ENUM(BiDiModeType, "TBiDiMode", "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                 "bdRightToLeftReadingOnly")
