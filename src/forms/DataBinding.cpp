// The table from "dbOn..." names to the fields that keep them.
#include "forms/DataBinding.h"

#include <cstring>

// Resolves a published event name to a pointer to member, which names a QString slot in
// TScriptProcedures without being tied to any object. PublishScriptProcedures calls it once per
// listed name and hands the result to the class builder, so one table serves every control class
// that publishes such names. The table is static and const, built once and shared by all calls. A
// new event needs both a field in the struct and a row here.
QString TScriptProcedures::*ScriptProcedureField(const char* name) {
  static const struct {
    const char* Name;
    QString TScriptProcedures::*Field;
  } fields[] = {
      {"dbOnAfterClick", &TScriptProcedures::FOnAfterClick},
      {"dbOnChange", &TScriptProcedures::FOnChange},
      {"dbOnChanging", &TScriptProcedures::FOnChanging},
      {"dbOnClick", &TScriptProcedures::FOnClick},
      {"dbOnCloseUp", &TScriptProcedures::FOnCloseUp},
      {"dbOnDoubleClick", &TScriptProcedures::FOnDoubleClick},
      {"dbOnDropDown", &TScriptProcedures::FOnDropDown},
      {"dbOnEnter", &TScriptProcedures::FOnEnter},
      {"dbOnExit", &TScriptProcedures::FOnExit},
      {"dbOnKeyDown", &TScriptProcedures::FOnKeyDown},
      {"dbOnKeyPress", &TScriptProcedures::FOnKeyPress},
      {"dbOnKeyUp", &TScriptProcedures::FOnKeyUp},
      {"dbOnMouseDown", &TScriptProcedures::FOnMouseDown},
      {"dbOnMouseEnter", &TScriptProcedures::FOnMouseEnter},
      {"dbOnMouseLeave", &TScriptProcedures::FOnMouseLeave},
      {"dbOnMouseMove", &TScriptProcedures::FOnMouseMove},
      {"dbOnMouseUp", &TScriptProcedures::FOnMouseUp},
      {"dbOnResize", &TScriptProcedures::FOnResize},
      {"dbOnAfterSort", &TScriptProcedures::FOnAfterSort},
      {"dbOnCellClick", &TScriptProcedures::FOnCellClick},
      {"dbOnCellDoubleClick", &TScriptProcedures::FOnCellDoubleClick},
      {"dbOnColumnResize", &TScriptProcedures::FOnColumnResize},
      {"dbOnFooterClick", &TScriptProcedures::FOnFooterClick},
      {"dbOnHeaderClick", &TScriptProcedures::FOnHeaderClick},
      {"dbOnHeaderDoubleClick", &TScriptProcedures::FOnHeaderDoubleClick},
      {"dbOnLoadProgress", &TScriptProcedures::FOnLoadProgress},
      {"dbOnSortColumn", &TScriptProcedures::FOnSortColumn},
      {"dbOnLeftButtonClick", &TScriptProcedures::FOnLeftButtonClick},
      {"dbOnRightButtonClick", &TScriptProcedures::FOnRightButtonClick},
  };
  // The match is exact and case-sensitive, so the order of rows doesn't matter while names stay
  // unique: "dbOnClick" passes three rows and returns FOnClick from the fourth. The name must be a
  // non-null, terminated string, as strcmp requires.
  for (const auto& f : fields)
    if (std::strcmp(f.Name, name) == 0) return f.Field;
  // Throwing here keeps a null member pointer from reaching the builder. "dbOnShow", which the
  // form loader uses for forms, has no row and would end here.
  throw EPropertyError(QStringLiteral("No script procedure property %1").arg(QString::fromLatin1(name)));
}
