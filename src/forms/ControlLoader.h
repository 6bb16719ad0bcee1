// The control loader: turns the child elements of one forms.xml element into the data-bound
// controls of a form or container. The form loader calls it for every form.
#pragma once

#include <pugixml.hpp>

class TWinControl;

// Creates the controls that element's children describe inside parent (a TAForm or a windowed
// container), descending into containers, and sets their tab order. Errors propagate.
void LoadFormControls(TWinControl* parent, const pugi::xml_node& element);
