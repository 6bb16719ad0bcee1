// The enumeration converters of the form and control loaders: each compares an attribute text with
// the element names of its type exactly (letter case included, nothing trimmed) and gives the
// matching ordinal, or its own default. The element names are kept as type information
// (TEnumTypeInfo), so the script interface reads and writes the same names.
#pragma once

#include <QString>

#include "forms/TextToValue.h"
#include "platform/rtl/TypeInfo.h"

// The enumeration types the converters read, in their types' order (ordinal 0 first).
const TEnumTypeInfo& PositionTypeInfo();           // poDesigned ... poOwnerFormCenter
const TEnumTypeInfo& BiDiModeTypeInfo();           // bdLeftToRight ...
const TEnumTypeInfo& AlignmentTypeInfo();          // taLeftJustify, taRightJustify, taCenter
const TEnumTypeInfo& LeftRightTypeInfo();          // taLeftJustify, taRightJustify
const TEnumTypeInfo& BevelCutTypeInfo();           // bvNone, bvLowered, bvRaised, bvSpace
const TEnumTypeInfo& BevelKindTypeInfo();          // bkNone, bkTile, bkSoft, bkFlat
const TEnumTypeInfo& BorderStyleTypeInfo();        // bsNone, bsSingle
const TEnumTypeInfo& FormBorderStyleTypeInfo();    // bsNone ... bsSizeToolWin
const TEnumTypeInfo& WindowStateTypeInfo();        // wsNormal, wsMinimized, wsMaximized
const TEnumTypeInfo& DefaultMonitorTypeInfo();     // dmDesktop ... dmActiveForm
const TEnumTypeInfo& TextLayoutTypeInfo();         // tlTop, tlCenter, tlBottom
const TEnumTypeInfo& ImageAlignmentTypeInfo();     // iaLeft, iaRight, iaTop, iaBottom, iaCenter
const TEnumTypeInfo& ButtonStyleTypeInfo();        // bsPushButton, bsCommandLink, bsSplitButton
const TEnumTypeInfo& EditCharCaseTypeInfo();       // ecNormal, ecUpperCase, ecLowerCase
const TEnumTypeInfo& ScrollStyleTypeInfo();        // ssNone, ssHorizontal, ssVertical, ssBoth
const TEnumTypeInfo& ComboBoxStyleTypeInfo();      // csDropDown ... csOwnerDrawVariable
const TEnumTypeInfo& CalAlignmentTypeInfo();       // dtaLeft, dtaRight
const TEnumTypeInfo& VerticalAlignmentTypeInfo();  // taAlignTop, taAlignBottom, taVerticalCenter
const TEnumTypeInfo& GridLinesStyleTypeInfo();     // lsNormal ... lsVerticalOnly
const TEnumTypeInfo& GridStyleTypeInfo();          // gsReport, gsSlides
const TEnumTypeInfo& HeaderStyleTypeInfo();        // hsAuto ... hsVista
const TEnumTypeInfo& HomeEndBehaviourTypeInfo();   // hebTopBottom, hebLeftRight
const TEnumTypeInfo& SelectionMoveDirectionTypeInfo();  // mdNone, mdUp, mdDown, mdLeft, mdRight
const TEnumTypeInfo& SortedStyleTypeInfo();        // soDefault, soDarker, soWhite
const TEnumTypeInfo& BorderIconsTypeInfo();        // biSystemMenu, biMinimize, biMaximize, biHelp

// The ordinal of the name in type that equals the text exactly; defaultOrdinal when none does.
int StrToEnum(const TEnumTypeInfo& type, const QString& text, int defaultOrdinal);
// A set text over type's element names as a bit mask (bit n: ordinal n); see StrToSetBits.
unsigned StrToSet(const TEnumTypeInfo& type, const QString& text);

// One converter per enumeration; each gives an ordinal of its type.
int StrToPosition(const QString& text);           // default poScreenCenter
int StrToBiDiMode(const QString& text);           // default bdLeftToRight
int StrToAlignment(const QString& text);          // default taLeftJustify
int StrToLeftRight(const QString& text);          // default taRightJustify
// Default: a panel's inner bevel bvNone and outer bvRaised; another control's inner bvRaised
// and outer bvLowered.
int StrToBevelCut(const QString& text, bool outer, bool isPanel);
int StrToBevelKind(const QString& text);          // default bkNone
int StrToBorderStyle(const QString& text, bool isPanel);  // default bsNone for a panel, else bsSingle
int StrToFormBorderStyle(const QString& text);    // default bsSingle
int StrToWindowState(const QString& text);        // default wsNormal
int StrToDefaultMonitor(const QString& text);     // default dmActiveForm
int StrToTextLayout(const QString& text);         // default tlTop
int StrToImageAlignment(const QString& text);     // default iaLeft; "iaBottom" is not accepted
int StrToButtonStyle(const QString& text);        // default bsPushButton
int StrToEditCharCase(const QString& text);       // default ecNormal
int StrToScrollStyle(const QString& text);        // default ssNone
int StrToComboStyle(const QString& text);         // default csDropDownList
int StrToCalAlignment(const QString& text);       // default dtaLeft
int StrToVerticalAlignment(const QString& text);  // default taVerticalCenter
int StrToGridLinesStyle(const QString& text);     // default lsActiveRows
int StrToGridStyle(const QString& text);          // default gsReport
int StrToHeaderStyle(const QString& text);        // default hsAuto
int StrToHomeEndBehaviour(const QString& text);   // default hebTopBottom
int StrToSelectionMoveDirection(const QString& text);  // default mdDown
int StrToSortedStyle(const QString& text);        // default soDefault

