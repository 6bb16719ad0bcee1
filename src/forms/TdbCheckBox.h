// TdbCheckBox: a check box bound to a field, whose state is the field's SQL literal ("1", "0", or
// NULL while grayed). A program may gray it even when the user may not (AllowGrayed off): the
// user's clicks then go between checked and unchecked only.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/StdCtrls.h"

#include <pugixml.hpp>

class TdbCheckBox : public TCheckBox, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbCheckBox)
public:
  using TCheckBox::TCheckBox;

  QString dbTable() const { return FTable; }
  QString dbField() const { return FField; }
  // The state the new-record action gives the box.
  TCheckBoxState dbDefaultState() const { return FDefaultState; }
  QString sqlValue() const;

private:
  friend void LoadCheckBoxAttributes(TdbCheckBox& box, TWinControl* parent, const pugi::xml_node& element);
  TCheckBoxState FDefaultState = cbUnchecked;
};

void LoadCheckBoxAttributes(TdbCheckBox& box, TWinControl* parent, const pugi::xml_node& element);
