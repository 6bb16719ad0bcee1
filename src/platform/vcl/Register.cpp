// The visual class library's classes in the class registry.
#include "platform/vcl/Register.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

// Hands the type records of the visual classes to the class registry, one RegisterClass call per
// entry. Fetching a record through StaticClassInfo is also what builds it if nothing has asked for
// it before. It belongs at start-up, before anything looks up one of these classes by name.
void RegisterVclClasses() {
  // A class that this call should register needs its own entry here; listing a descendant does not
  // register its ancestor through this loop.
  for (const TClassInfo* info : {
           &TPersistent::StaticClassInfo(), &TComponent::StaticClassInfo(), &TFont::StaticClassInfo(),
           &TPicture::StaticClassInfo(), &TBitmap::StaticClassInfo(), &TControl::StaticClassInfo(),
           &TGraphicControl::StaticClassInfo(), &TWinControl::StaticClassInfo(), &TForm::StaticClassInfo(),
           &TApplication::StaticClassInfo(), &TScreen::StaticClassInfo(), &TMenuItem::StaticClassInfo(),
           &TMenu::StaticClassInfo(), &TMainMenu::StaticClassInfo(), &TPopupMenu::StaticClassInfo(),
           &TLabel::StaticClassInfo(), &TButton::StaticClassInfo(), &TEdit::StaticClassInfo(),
           &TMemo::StaticClassInfo(), &TCheckBox::StaticClassInfo(), &TRadioButton::StaticClassInfo(),
           &TComboBox::StaticClassInfo(), &TGroupBox::StaticClassInfo(), &TPanel::StaticClassInfo(),
           &TImage::StaticClassInfo(), &TLinkLabel::StaticClassInfo(), &TTimer::StaticClassInfo(),
           &TTabSheet::StaticClassInfo(), &TPageControl::StaticClassInfo(),
           &TDateTimePicker::StaticClassInfo(), &TMonthCalendar::StaticClassInfo(),
           &TSpeedButton::StaticClassInfo(), &TBitBtn::StaticClassInfo(), &TImageList::StaticClassInfo(),
       })
    RegisterClass(*info);
}
