// TdbTabSheet: a page of a TdbPageControl that keeps the script procedures of its events. Made
// from forms.xml only inside a page control; it fills the page control and reads no geometry.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/ComCtrls.h"

#include <pugixml.hpp>

class TdbTabSheet : public TTabSheet, public TScriptProcedures {
  KELVAT_CLASS(TdbTabSheet)
public:
  using TTabSheet::TTabSheet;
};

// parent is the TdbPageControl the sheet becomes a page of.
void LoadTabSheetAttributes(TdbTabSheet& sheet, TWinControl* parent, const pugi::xml_node& element);
