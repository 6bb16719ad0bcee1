// TdbLabel: a label that keeps the script procedures of its mouse events; transparent and in its
// parent's font from the start.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/StdCtrls.h"

#include <pugixml.hpp>

class TdbLabel : public TLabel, public TScriptProcedures {
  KELVAT_CLASS(TdbLabel)
public:
  explicit TdbLabel(TComponent* AOwner);
};

// AutoSize and WordWrap are read before the label is placed in its parent.
void LoadLabelAttributes(TdbLabel& label, TWinControl* parent, const pugi::xml_node& element);
