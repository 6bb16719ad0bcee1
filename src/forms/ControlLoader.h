// The control loader: turns the child elements of one forms.xml element into the data-bound
// controls of a form or container. The form loader calls it for every form.
#pragma once

#include <QString>
#include <pugixml.hpp>

class TObject;
class TWinControl;

// Creates the controls that element's children describe inside parent (a TAForm or a windowed
// container), wires their events to the relay methods that relays publishes (the main form; null
// takes Application's main form), applies the attributes every control shares, descends into
// containers, and sets the tab order of the windowed controls placed in parent. A relay the
// object does not publish leaves its event unwired. Errors propagate; what was made stays.
void LoadFormControls(TWinControl* parent, const pugi::xml_node& element, TObject* relays = nullptr);

// The number a tab-order text stands for: an integer, or 999 when it is empty or none.
int TabOrderNumber(const QString& text);
