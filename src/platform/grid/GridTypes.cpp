// The grid component's option sets: their names in bit order.
#include "platform/grid/GridTypes.h"

namespace {

// Registers the bit-mask option types by name: the flags first, as an enumeration, then the set
// over them. The names count by position, the first being bit 0, so their order has to match the
// flags in the header. Each public function keeps its result in a static and so registers once,
// and the array at the end calls all four at program start.
const TEnumTypeInfo& BitSet(const char* setName, const char* elementName, const char* names) {
  return RegisterSetType(QString::fromLatin1(setName),
                         RegisterEnumType(QString::fromLatin1(elementName), QString::fromLatin1(names)));
}

}  // namespace

const TEnumTypeInfo& GridOptionsType() {
  // The 18 names fill bits 0 to 17. A flag inserted before the last one shifts it and stops the
  // build here until the names are brought in line; one added after it passes unnoticed and needs
  // its name added by hand.
  static_assert(goInplaceEditEvents == 1u << 17);
  static const TEnumTypeInfo& info =
      BitSet("TGridOptions", "TGridOption",
             "goArrowKeyExitEditing,goCanHideColumn,goDisableColumnMoving,goDisableKeys,goEscClearEdit,goFooter,goGrid,"
             "goHeader,goIndicator,goInput,goLockFixedCols,goMultiSelect,goRowResizing,goRowMoving,goSecondClickEdit,"
             "goSelectFullRow,goUseDefaultValues,goInplaceEditEvents");
  return info;
}

const TEnumTypeInfo& AppearanceOptionsType() {
  static_assert(aoIndicateSortedColumn == 1u << 9);
  static const TEnumTypeInfo& info =
      BitSet("TAppearanceOptions", "TAppearanceOption",
             "ao3DGridLines,aoAlphaBlendedSelection,aoBoldTextSelection,aoDontFillCells,aoHideFocus,aoHideSelection,"
             "aoHighlightSlideCells,aoHintMarks,aoIndicateSelectedCell,aoIndicateSortedColumn");
  return info;
}

const TEnumTypeInfo& ColumnOptionsType() {
  // Fifteen names for bits 0 to 14: coPublicUsing, for one, is bit 10 and so has to stay the
  // eleventh name.
  static_assert(coTextForCaption == 1u << 14);
  static const TEnumTypeInfo& info =
      BitSet("TColumnOptions", "TColumnOption",
             "coAutoSize,coCanClick,coCanInput,coCanSort,coDisableMoving,coDontHighlight,coEditing,coEditorAutoSelect,"
             "coFixedSize,coImageForIcon,coPublicUsing,coFullResort,coSearchColumn,coShowTextFitHint,coTextForCaption");
  return info;
}

const TEnumTypeInfo& NumberEditOptionsType() {
  static_assert(eoAllowSigns == 1u << 1);
  static const TEnumTypeInfo& info = BitSet("TNumberEditOptions", "TNumberEditOption", "eoAllowFloat,eoAllowSigns");
  return info;
}

namespace {
// Listed with the other declared enumerations from the start, for the script's registration.
const TEnumTypeInfo* const Registered[] = {&GridOptionsType(), &AppearanceOptionsType(), &ColumnOptionsType(),
                                           &NumberEditOptionsType()};
}  // namespace
