// The pictures of the main form's image lists, taken from the installed icon theme: the action
// buttons' in the order of their icon names (New, Edit, Delete, OK, Cancel, Search, Printer,
// Report, Save, Exit, Excel, Database), the picture field's tool buttons and the file field's
// buttons.
#pragma once

class TImageList;

// Adds one picture per icon name at the list's size; a picture the theme lacks is added empty,
// so the later ones keep their indexes.
void FillButtonIcons(TImageList& list);
// The picture field's tool buttons: open, save, delete.
void FillPictureFieldIcons(TImageList& list);
// The file field's buttons: the menu button's normal, hot, pressed and disabled looks, then the
// pick button's normal, hot and pressed looks.
void FillFileFieldIcons(TImageList& list);
