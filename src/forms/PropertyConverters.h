// The enumeration converters of the form and control loaders: each compares an attribute text with
// the element names of its type exactly (letter case included, nothing trimmed) and gives the
// matching ordinal, or its own default. The element names are kept as type information
// (TEnumTypeInfo), so the script interface reads and writes the same names.
#pragma once

#include <QString>

#include "forms/TextToValue.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The enumerations the converters read that the visual class library does not declare itself
// (it declares TPosition, TAlignment, TPanelBevel, TFormBorderStyle, TWindowState, TTextLayout,
// TEditCharCase, TScrollStyle, TComboBoxStyle, TDTCalAlignment, TBiDiMode, TDefaultMonitor and
// TBorderIcons: EnumTypeOf / SetTypeOf; the first two below return those), in their types'
// order (ordinal 0 first).
const TEnumTypeInfo& BiDiModeType();                // bdLeftToRight ... bdRightToLeftReadingOnly
const TEnumTypeInfo& LeftRightType();               // taLeftJustify, taRightJustify
const TEnumTypeInfo& ControlBorderStyleType();      // bsNone, bsSingle
const TEnumTypeInfo& DefaultMonitorType();          // dmDesktop ... dmActiveForm
const TEnumTypeInfo& ImageAlignmentType();          // iaLeft, iaRight, iaTop, iaBottom, iaCenter
const TEnumTypeInfo& ButtonStyleType();             // bsPushButton, bsCommandLink, bsSplitButton
const TEnumTypeInfo& VerticalAlignmentType();       // taAlignTop, taAlignBottom, taVerticalCenter
const TEnumTypeInfo& GridLinesStyleType();          // lsNormal ... lsVerticalOnly
const TEnumTypeInfo& GridStyleType();               // gsReport, gsSlides
const TEnumTypeInfo& HeaderStyleType();             // hsAuto ... hsVista
const TEnumTypeInfo& HomeEndBehaviourType();        // hebTopBottom, hebLeftRight
const TEnumTypeInfo& SelectionMoveDirectionType();  // mdNone, mdUp, mdDown, mdLeft, mdRight
const TEnumTypeInfo& SortedStyleType();             // soDefault, soDarker, soWhite

// The ordinal of the name in type that equals the text exactly; defaultOrdinal when none does.
int StrToEnum(const TEnumTypeInfo& type, const QString& text, int defaultOrdinal);
// A set text over type's element names as a bit mask (bit n: ordinal n); see StrToSetBits.
unsigned StrToSet(const TEnumTypeInfo& type, const QString& text);

// One converter per enumeration; each gives an ordinal of its type.
int StrToPosition(const QString& text);   // default poScreenCenter
int StrToBiDiMode(const QString& text);   // default bdLeftToRight
int StrToAlignment(const QString& text);  // default taLeftJustify
int StrToLeftRight(const QString& text);  // default taRightJustify
// Default: a panel's inner bevel bvNone and outer bvRaised; another control's inner bvRaised
// and outer bvLowered.
int StrToBevelCut(const QString& text, bool outer, bool isPanel);
int StrToBevelKind(const QString& text);                  // default bkNone
int StrToBorderStyle(const QString& text, bool isPanel);  // default bsNone for a panel, else bsSingle
int StrToFormBorderStyle(const QString& text);            // default bsSingle
int StrToWindowState(const QString& text);                // default wsNormal
int StrToDefaultMonitor(const QString& text);             // default dmActiveForm
int StrToTextLayout(const QString& text);                 // default tlTop
int StrToImageAlignment(const QString& text);             // default iaLeft; "iaBottom" is not accepted
int StrToButtonStyle(const QString& text);                // default bsPushButton
int StrToEditCharCase(const QString& text);               // default ecNormal
int StrToScrollStyle(const QString& text);                // default ssNone
int StrToComboStyle(const QString& text);                 // default csDropDownList
int StrToCalAlignment(const QString& text);               // default dtaLeft
int StrToVerticalAlignment(const QString& text);          // default taVerticalCenter
int StrToGridLinesStyle(const QString& text);             // default lsActiveRows
int StrToGridStyle(const QString& text);                  // default gsReport
int StrToHeaderStyle(const QString& text);                // default hsAuto
int StrToHomeEndBehaviour(const QString& text);           // default hebTopBottom
int StrToSelectionMoveDirection(const QString& text);     // default mdDown
int StrToSortedStyle(const QString& text);                // default soDefault
