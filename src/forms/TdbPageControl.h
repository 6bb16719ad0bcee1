// TdbPageControl: a page control whose tab sheets (TdbTabSheet) take the places forms.xml asks for
// with their PageIndex, and which shows its dbTabIndex once the whole form is loaded.
#pragma once

#include "forms/DataBinding.h"
#include "platform/vcl/ComCtrls.h"

#include <pugixml.hpp>

class TdbPageControl : public TPageControl, public TScriptProcedures {
  KELVAT_CLASS(TdbPageControl)
public:
  using TPageControl::TPageControl;

  int dbTabIndex() const { return FdbTabIndex; }

  // Puts each page whose Tag (the place it asked for) is i at place i, for i from 0 up, so pages
  // with distinct places inside the page count end in that order and a later page asking for a
  // taken place goes in front; then the last page is the active one. Pages are only moved on the
  // way, never shown, so no page is activated in passing and no change event fires.
  void ArrangePages();

private:
  friend void LoadPageControlAttributes(TdbPageControl& pages, TWinControl* parent, const pugi::xml_node& element);
  int FdbTabIndex = 0;
};

void LoadPageControlAttributes(TdbPageControl& pages, TWinControl* parent, const pugi::xml_node& element);
