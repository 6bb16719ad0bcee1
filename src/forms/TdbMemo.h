// TdbMemo: a multi-line text bound to a field; its SQL literal keeps the line breaks.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/StdCtrls.h"

#include <pugixml.hpp>

class TdbMemo : public TMemo, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbMemo)
public:
  using TMemo::TMemo;

  QString dbTable() const { return FTable; }
  QString dbField() const { return FField; }
  QString dbDefaultValue() const { return FDefaultValue; }
  QString sqlValue() const;

protected:
  void KeyPress(QChar& key) override;

private:
  friend void LoadMemoAttributes(TdbMemo& memo, TWinControl* parent, const pugi::xml_node& element);
  QString FDefaultValue;
  // Read from forms.xml and kept; the memo's widget has no equivalent of its own.
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
};

void LoadMemoAttributes(TdbMemo& memo, TWinControl* parent, const pugi::xml_node& element);
