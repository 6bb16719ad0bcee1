// The control loader. The data-bound control classes come with their own loaders; until they do,
// a form's control elements create nothing, which is what an element outside the class table
// does anyway.
#include "forms/ControlLoader.h"

void LoadFormControls(TWinControl* parent, const pugi::xml_node& element) {
  (void)parent;
  (void)element;
}
