// The pictures of the main form's button image list, in the order of the buttons' icon names
// (New, Edit, Delete, OK, Cancel, Search, Printer, Report, Save, Exit, Excel, Database), taken
// from the installed icon theme.
#pragma once

class TImageList;

// Adds one picture per icon name at the list's size; a picture the theme lacks is added empty,
// so the later ones keep their indexes.
void FillButtonIcons(TImageList& list);
