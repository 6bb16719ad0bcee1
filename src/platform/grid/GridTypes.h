// The grid component's option sets, styles and event slots: the names that forms.xml, the record
// grid and the script see, each declared with its type information.
#pragma once

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"

#include <QString>
#include <functional>

class TObject;

// Options: what the grid lets the user do and which of its parts it shows.
enum TGridOption : unsigned {
  goArrowKeyExitEditing = 1u << 0,
  goCanHideColumn = 1u << 1,
  goDisableColumnMoving = 1u << 2,
  goDisableKeys = 1u << 3,
  goEscClearEdit = 1u << 4,
  goFooter = 1u << 5,
  goGrid = 1u << 6,
  goHeader = 1u << 7,
  goIndicator = 1u << 8,
  goInput = 1u << 9,
  goLockFixedCols = 1u << 10,
  goMultiSelect = 1u << 11,
  goRowResizing = 1u << 12,
  goRowMoving = 1u << 13,
  goSecondClickEdit = 1u << 14,
  goSelectFullRow = 1u << 15,
  goUseDefaultValues = 1u << 16,
  goInplaceEditEvents = 1u << 17,
};
using TGridOptions = unsigned;
inline constexpr TGridOptions DefaultGridOptions =
    goGrid | goHeader | goSelectFullRow | goDisableColumnMoving | goSecondClickEdit;

// How cells and the selection are drawn.
enum TAppearanceOption : unsigned {
  ao3DGridLines = 1u << 0,
  aoAlphaBlendedSelection = 1u << 1,
  aoBoldTextSelection = 1u << 2,
  aoDontFillCells = 1u << 3,
  aoHideFocus = 1u << 4,
  aoHideSelection = 1u << 5,
  aoHighlightSlideCells = 1u << 6,
  aoHintMarks = 1u << 7,
  aoIndicateSelectedCell = 1u << 8,
  aoIndicateSortedColumn = 1u << 9,
};
using TAppearanceOptions = unsigned;

// Per column: what the user may do with it.
enum TColumnOption : unsigned {
  coAutoSize = 1u << 0,
  coCanClick = 1u << 1,
  coCanInput = 1u << 2,
  coCanSort = 1u << 3,
  coDisableMoving = 1u << 4,
  coDontHighlight = 1u << 5,
  coEditing = 1u << 6,
  coEditorAutoSelect = 1u << 7,
  coFixedSize = 1u << 8,
  coImageForIcon = 1u << 9,
  coPublicUsing = 1u << 10,
  coFullResort = 1u << 11,
  coSearchColumn = 1u << 12,
  coShowTextFitHint = 1u << 13,
  coTextForCaption = 1u << 14,
};
using TColumnOptions = unsigned;
inline constexpr TColumnOptions DefaultColumnOptions =
    coCanClick | coCanInput | coCanSort | coPublicUsing | coShowTextFitHint;

// What a number column's editor accepts besides digits.
enum TNumberEditOption : unsigned { eoAllowFloat = 1u << 0, eoAllowSigns = 1u << 1 };
using TNumberEditOptions = unsigned;

// Grid lines on every row (lsNormal), only on rows that hold data (lsActiveRows), or one direction.
KELVAT_ENUM(TGridLinesStyle, lsNormal, lsActiveRows, lsHorizontalOnly, lsVerticalOnly)
KELVAT_ENUM(TGridStyle, gsReport, gsSlides)
// The header's look, in the script's order: hsFlatBorders draws sections without borders, the
// others the desktop's own header.
KELVAT_ENUM(THeaderStyle, hsAuto, hsFlatBorders, hsOffice2007, hsOffice2010, hsOldStyle, hsOutlook, hsVista)
// Home and End: first and last row, or first and last column.
KELVAT_ENUM(THomeEndBehaviour, hebTopBottom, hebLeftRight)
// Where the selection goes after Enter has applied an edit.
KELVAT_ENUM(TSelectionMoveDirection, mdDown, mdRight, mdNone)
// The sorted column: an arrow in its header (soDefault), the arrow and tinted cells (soHighlight),
// or no mark (soNone).
KELVAT_ENUM(TSortedStyle, soDefault, soHighlight, soNone)
KELVAT_ENUM(TFormulaKind, fkNone, fkAverage, fkCount, fkDistinct, fkMaximum, fkMinimum, fkSum, fkCustom)
// A footer's FormatMask applies to its value as a number (mkFloat) or is not used (mkText).
KELVAT_ENUM(TFormatMaskKind, mkText, mkFloat)
KELVAT_ENUM(TBestFitMode, bfBoth, bfCells, bfHeader)
KELVAT_ENUM(TSortKind, skAscending, skDescending)
// How a column orders its cells, in the script's order. A column starts with the type of its kind
// (DefaultSortType); stNumeric and stDate read texts as numbers or dates, stBoolean orders values,
// the rest order every cell by the text it shows.
KELVAT_ENUM(TSortType, stAlphabetic, stBoolean, stCaseInsensitive, stCustom, stNumeric, stDate, stIP,
            stUnicodeAlphabetic)

// What SaveToHtml writes besides the shown rows' cells (the script's TNxHtmlSaveSettings, bits in
// its order).
enum THtmlSaveSetting : unsigned {
  hsAllRows = 1u << 0,
  hsCreateStyleSheet = 1u << 1,
  hsSaveHeaders = 1u << 2,
  hsSaveFooter = 1u << 3,
  hsSaveCaption = 1u << 4,
};
using THtmlSaveSettings = unsigned;

// The option sets are bit masks, so their type information (a set over its flags' names in bit
// order) is registered by hand, as the class library does for TShiftState.
const TEnumTypeInfo& GridOptionsType();        // TGridOptions
const TEnumTypeInfo& AppearanceOptionsType();  // TAppearanceOptions
const TEnumTypeInfo& ColumnOptionsType();      // TColumnOptions
const TEnumTypeInfo& NumberEditOptionsType();  // TNumberEditOptions

// Event slots. Rows and columns are 0-based; ACol is the column's index.
using TCellClickEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TColumnNotifyEvent = std::function<void(TObject* Sender, int ACol)>;
using TSortColumnEvent = std::function<void(TObject* Sender, int ACol, bool Ascending)>;
// The same slot type as a form's OnCloseQuery (Sender, var Accept).
using TInputAcceptEvent = std::function<void(TObject* Sender, bool& Accept)>;
using TEditAcceptEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value, bool& Accept)>;
using TAfterEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
using TRowMoveEvent = std::function<void(TObject* Sender, int FromPos, int ToPos, bool& Accept)>;
// The same slot type as a cell click (Sender, FromPos, ToPos).
using TAfterRowMoveEvent = TCellClickEvent;

KELVAT_EVENT_TYPE(TCellClickEvent, "Sender", "ACol", "ARow")
KELVAT_EVENT_TYPE(TColumnNotifyEvent, "Sender", "ACol")
KELVAT_EVENT_TYPE(TSortColumnEvent, "Sender", "ACol", "Ascending")
KELVAT_EVENT_TYPE(TEditAcceptEvent, "Sender", "ACol", "ARow", "Value", "Accept")
KELVAT_EVENT_TYPE(TAfterEditEvent, "Sender", "ACol", "ARow", "Value")
KELVAT_EVENT_TYPE(TRowMoveEvent, "Sender", "FromPos", "ToPos", "Accept")
