// What the data-bound controls keep besides their class-library state: the table and field they
// stand for, the search settings, and the names of the script procedures that answer their
// events. Each control derives from the pieces it has and publishes, in its own order, the ones
// its forms.xml element names, so every setting is declared once and read by name by the loader,
// the relays and the script alike.
#pragma once

#include "platform/rtl/TypeInfo.h"

#include <QString>
#include <cstddef>

// The binding to a table's field, with the comparison a search uses and the button a change
// clicks (dbIncremSearch).
struct TDataBinding {
  QString FTable;
  QString FField;
  QString FFilter = QStringLiteral("=");
  QString FIncremSearch;
};

// A script procedure name per event, empty for none.
struct TScriptProcedures {
  QString FOnAfterClick, FOnChange, FOnChanging, FOnClick, FOnCloseUp, FOnDoubleClick, FOnDropDown, FOnEnter, FOnExit,
      FOnKeyDown, FOnKeyPress, FOnKeyUp, FOnMouseDown, FOnMouseEnter, FOnMouseLeave, FOnMouseMove, FOnMouseUp,
      FOnResize;
  // The record grid's own.
  QString FOnAfterSort, FOnCellClick, FOnCellDoubleClick, FOnColumnResize, FOnFooterClick, FOnHeaderClick,
      FOnHeaderDoubleClick, FOnLoadProgress, FOnSortColumn;
  // The file field's buttons.
  QString FOnLeftButtonClick, FOnRightButtonClick;
};

// The field that keeps the procedure of a "dbOn..." name; raises EPropertyError for a name that
// is none of them (a misspelt list in a control's code).
QString TScriptProcedures::*ScriptProcedureField(const char* name);

// Publishes the listed "dbOn..." names, in their order, as string properties of the class.
template <class C, std::size_t N>
void PublishScriptProcedures(TClassBuilder<C>& builder, const char* const (&names)[N]) {
  for (const char* name : names) builder.Field(QString::fromLatin1(name), ScriptProcedureField(name));
}
