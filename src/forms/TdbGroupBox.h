// TdbGroupBox: a group box container that keeps the script procedures of its events.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/StdCtrls.h"

#include <pugixml.hpp>

class TdbGroupBox : public TGroupBox, public TScriptProcedures {
  KELVAT_CLASS(TdbGroupBox)
public:
  using TGroupBox::TGroupBox;
};

void LoadGroupBoxAttributes(TdbGroupBox& box, TWinControl* parent, const pugi::xml_node& element);
