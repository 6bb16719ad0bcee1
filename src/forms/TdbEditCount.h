// TdbEditCount: a read-only numeric edit that shows a table's record counter. The actions and
// record loading write its value; nothing typed or pasted that is not a digit gets in, also when
// a script has made it writable.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/StdCtrls.h"

#include <pugixml.hpp>

class TdbEditCount : public TEdit, public TDataBinding, public TScriptProcedures {
  KELVAT_CLASS(TdbEditCount)
public:
  explicit TdbEditCount(TComponent* AOwner);

  QString dbTable() const { return FTable; }
  // The counter's first value.
  int dbBeginValue() const { return FBeginValue; }

protected:
  void TextEdited(const QString& text) override;

private:
  friend void LoadEditCountAttributes(TdbEditCount& edit, TWinControl* parent, const pugi::xml_node& element);
  int FBeginValue = 0;
  bool FAutoSize = true;
};

void LoadEditCountAttributes(TdbEditCount& edit, TWinControl* parent, const pugi::xml_node& element);
