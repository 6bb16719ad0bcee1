// TdbPanel: a panel container that keeps the script procedures of its events and paints its own
// background rather than its parent's.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/ExtCtrls.h"

#include <pugixml.hpp>

class TdbPanel : public TPanel, public TScriptProcedures {
  KELVAT_CLASS(TdbPanel)
public:
  explicit TdbPanel(TComponent* AOwner);

  // Kept for the program to read: the panel keeps the size forms.xml gives it, and its caption
  // sits in the middle.
  bool AutoSize() const { return FAutoSize; }
  // An ordinal of VerticalAlignmentType() (forms/PropertyConverters.h).
  int VerticalAlignment() const { return FVerticalAlignment; }

private:
  friend void LoadPanelAttributes(TdbPanel& panel, TWinControl* parent, const pugi::xml_node& element);
  bool FAutoSize = false;
  int FVerticalAlignment;
};

void LoadPanelAttributes(TdbPanel& panel, TWinControl* parent, const pugi::xml_node& element);
