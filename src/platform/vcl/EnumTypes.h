// The names of the visual class library's enumerations and sets, shared by the type information
// of every class that publishes them and by the script engine's registrations.
#pragma once

#include "platform/rtl/TypeInfo.h"

const TEnumTypeInfo& AlignType();          // TAlign
const TEnumTypeInfo& AnchorsType();        // TAnchors (set of TAnchorKind)
const TEnumTypeInfo& AlignmentType();      // TAlignment
const TEnumTypeInfo& TextLayoutType();     // TTextLayout
const TEnumTypeInfo& BorderStyleType();    // TFormBorderStyle / TBorderStyle
const TEnumTypeInfo& FontStylesType();     // TFontStyles
const TEnumTypeInfo& FontPitchType();      // TFontPitch
const TEnumTypeInfo& BorderIconsType();    // TBorderIcons
const TEnumTypeInfo& PositionType();       // TPosition
const TEnumTypeInfo& WindowStateType();    // TWindowState
const TEnumTypeInfo& FormStyleType();      // TFormStyle
const TEnumTypeInfo& EditCharCaseType();   // TEditCharCase
const TEnumTypeInfo& ScrollStyleType();    // TScrollStyle
const TEnumTypeInfo& CheckBoxStateType();  // TCheckBoxState
const TEnumTypeInfo& ComboBoxStyleType();  // TComboBoxStyle
const TEnumTypeInfo& PanelBevelType();     // TPanelBevel
const TEnumTypeInfo& TabPositionType();    // TTabPosition
const TEnumTypeInfo& DateTimeKindType();   // TDateTimeKind
const TEnumTypeInfo& DTDateFormatType();   // TDTDateFormat
const TEnumTypeInfo& ButtonLayoutType();   // TButtonLayout
const TEnumTypeInfo& BitBtnKindType();     // TBitBtnKind
const TEnumTypeInfo& ColorDepthType();     // TColorDepth
const TEnumTypeInfo& ShiftStateType();     // TShiftState
const TEnumTypeInfo& MouseButtonType();    // TMouseButton
const TEnumTypeInfo& CloseActionType();    // TCloseAction
