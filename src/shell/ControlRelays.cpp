// The main form's relays for the events of the controls on every form: each finds the script
// procedure that its sender names for the event (which property, by the sender's class), calls it
// with the sender's name and the event's arguments, copies back the arguments the event lets a
// handler change, then hands the event to the control's own handling. The form loader assigns
// them by name. An error of the script goes up to the caller of the event, which reports it
// through the class library's default handler, and the rest of the relay is skipped.
#include "shell/frmMainKelvat.h"

#include "forms/TdbButton.h"
#include "forms/TdbEdit.h"
#include "forms/TdbFileToDatabase.h"
#include "forms/TdbImageDataBase.h"
#include "forms/TdbStringGridEx.h"
#include "platform/vcl/UserInterface.h"
#include "shell/InitStages.h"
#include "shell/LinkAddress.h"

#include <initializer_list>

namespace {

using TClassNames = std::initializer_list<const char*>;

// The classes whose procedures each kind of event reads.
const TClassNames EnterExitClasses = {"TdbButton",         "TdbEdit",        "TdbMemo",           "TdbEditCount",
                                      "TdbComboBox",       "TdbCheckBox",    "TdbDateTimePicker", "TdbMonthCalendar",
                                      "TdbFileToDatabase", "TdbPanel",       "TdbGroupBox",       "TdbPageControl",
                                      "TdbTabSheet",       "TdbStringGridEx"};
const TClassNames KeyClasses = {"TAForm",           "TdbButton",         "TdbEdit",        "TdbMemo",
                                "TdbEditCount",     "TdbComboBox",       "TdbCheckBox",    "TdbDateTimePicker",
                                "TdbMonthCalendar", "TdbFileToDatabase", "TdbStringGridEx"};
const TClassNames MouseClasses = {"TAForm",           "TdbLabel",          "TdbButton",      "TdbEdit",
                                  "TdbMemo",          "TdbEditCount",      "TdbCheckBox",    "TdbImage",
                                  "TdbImageDataBase", "TdbFileToDatabase", "TdbPanel",       "TdbGroupBox",
                                  "TdbPageControl",   "TdbTabSheet",       "TdbStringGridEx"};
const TClassNames MouseHoverClasses = {
    "TAForm",         "TdbLabel",    "TdbButton",        "TdbEdit",           "TdbMemo",           "TdbEditCount",
    "TdbCheckBox",    "TdbImage",    "TdbImageDataBase", "TdbFileToDatabase", "TdbPanel",          "TdbGroupBox",
    "TdbPageControl", "TdbTabSheet", "TdbStringGridEx",  "TdbComboBox",       "TdbDateTimePicker", "TdbMonthCalendar"};
// TdbEdit and TdbDateTimePicker also have a dbOnChange, but OnEditChange and
// OnDateTimePickerChange read it through their own lists, since they do more work after the
// procedure.
const TClassNames ChangeClasses = {"TdbMemo", "TdbEditCount", "TdbComboBox", "TdbFileToDatabase", "TdbPageControl"};
// TdbCheckBox and TdbStringGridEx are not here because OnCheckBoxClick and OnStringGridOnClick
// read their dbOnClick and then start the incremental search.
const TClassNames ClickClasses = {"TAForm",       "TdbLabel",         "TdbEdit",           "TdbMemo",
                                  "TdbEditCount", "TdbComboBox",      "TdbDateTimePicker", "TdbMonthCalendar",
                                  "TdbImage",     "TdbImageDataBase", "TdbFileToDatabase", "TdbPanel",
                                  "TdbGroupBox"};
// TdbEdit is served by OnEditDblClick, which also opens links. For the grid this is
// dbOnDoubleClick, a separate property from the dbOnCellDoubleClick that OnGridCellDoubleClick
// reads.
const TClassNames DblClickClasses = {
    "TAForm",   "TdbLabel",         "TdbMemo",           "TdbEditCount", "TdbComboBox", "TdbMonthCalendar",
    "TdbImage", "TdbImageDataBase", "TdbFileToDatabase", "TdbPanel",     "TdbGroupBox", "TdbStringGridEx"};
const TClassNames ResizeClasses = {"TAForm", "TdbPanel", "TdbPageControl", "TdbTabSheet", "TdbStringGridEx"};
const TClassNames DropClasses = {"TdbComboBox", "TdbDateTimePicker"};
const TClassNames FileFieldClass = {"TdbFileToDatabase"};
const TClassNames PageControlClass = {"TdbPageControl"};
const TClassNames GridClass = {"TdbStringGridEx"};
const TClassNames EditClass = {"TdbEdit"};
const TClassNames CheckBoxClass = {"TdbCheckBox"};
const TClassNames DatePickerClass = {"TdbDateTimePicker"};
const TClassNames CalendarClass = {"TdbMonthCalendar"};

// The text of a published string property, empty when the object's class has none.
QString PropertyText(const TPersistent* object, const char* property) {
  // A null object, an unknown property and one without a getter all end in the same empty text, so
  // callers need no check of their own before asking.
  const TPropInfo* info = object ? object->ClassInfo().FindProperty(QString::fromLatin1(property)) : nullptr;
  return info && info->Get ? GetPropValue(object, *info).ToString() : QString();
}

// The procedure the sender keeps in property for this event, when its class is one of classes.
QString ProcedureOf(const TObject* sender, TClassNames classes, const char* property) {
  const auto* object = dynamic_cast<const TPersistent*>(sender);
  if (!object) return QString();
  // InheritsFrom lets a class derived from a listed one count as well. The order of the names does
  // not matter, as the same property is read whichever name matches.
  for (const char* name : classes)
    if (object->InheritsFrom(QString::fromLatin1(name))) return PropertyText(object, property);
  return QString();
}

QString NameOf(const TObject* sender) {
  const auto* component = dynamic_cast<const TComponent*>(sender);
  return component ? component->Name() : QString();
}

// Shift, Alt and Ctrl as the script receives them.
void AddShiftState(QList<TVariant>& args, TShiftState shift) {
  // The flags are appended, so whatever the caller put first keeps its index; RelayKey relies on
  // this to find the key at index 0 after the call.
  args << TVariant(bool(shift & ssShift)) << TVariant(bool(shift & ssAlt)) << TVariant(bool(shift & ssCtrl));
}

// The component named name on the sender's form (the sender's owner for a control placed in no
// form yet).
TComponent* FindOnForm(TObject* sender, const QString& name) {
  TComponent* form = nullptr;
  // The form is preferred to the owner because component names are looked up there, however deeply
  // the sender is nested in panels or tab sheets.
  if (auto* control = dynamic_cast<TControl*>(sender)) form = GetParentForm(control);
  if (!form)
    if (auto* component = dynamic_cast<TComponent*>(sender)) form = component->Owner();
  return form ? form->FindComponent(name) : nullptr;
}

// Clicks the search or SQL button that the sender names in dbIncremSearch. A button whose result
// grid is still building its search (the change came from that build, say an edit it cleared)
// is left alone: a second search inside the first would run on half-read controls.
void IncrementalSearchClick(TObject* sender) {
  const QString buttonName = PropertyText(dynamic_cast<const TPersistent*>(sender), "dbIncremSearch");
  if (buttonName.isEmpty()) return;
  // A name that finds no button, or a button with another action, is ignored without an error, so
  // a change in a field cannot set off, say, a button that deletes or saves.
  auto* button = dynamic_cast<TdbButton*>(FindOnForm(sender, buttonName));
  if (!button || (button->dbActionType() != adbSearch && button->dbActionType() != adbSQL)) return;
  // The grid is looked up from the button, not from the original sender. A result control that is
  // not a grid gives null here, and the click goes ahead.
  if (auto* grid = dynamic_cast<TdbStringGridEx*>(FindOnForm(button, button->dbResultControl()));
      grid && grid->BuildingSearch())
    return;
  button->Click();
}

}  // namespace

// The sender's name is in the list only during the call. RelayKey passes {Key, Shift, Alt, Ctrl},
// the procedure gets the name and then those four, and afterwards index 0 is the key again.
// Without the removal, callers that read arguments back would take the name for their value. When
// the script raises an error the name stays in the list, but the relay that owns the list is left
// as well.
TVariant TfrmMainKelvat::CallRelayProcedure(TObject* Sender, const QString& procedure, QList<TVariant>& args) {
  // Most relays pass the result of ProcedureOf straight in, so an event with no procedure named
  // for it ends here, before the script engine is involved.
  if (procedure.isEmpty()) return TVariant::Null();
  args.prepend(TVariant(NameOf(Sender)));
  TVariant result = FStages->CallScriptFunction(procedure, args);
  args.removeFirst();
  return result;
}

// For events that carry nothing but their sender; the procedure's result is dropped.
void TfrmMainKelvat::CallRelayProcedure(TObject* Sender, const QString& procedure) {
  QList<TVariant> args;
  CallRelayProcedure(Sender, procedure, args);
}

void TfrmMainKelvat::OnDefaultEnter(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, EnterExitClasses, "dbOnEnter"));
}

void TfrmMainKelvat::OnDefaultExit(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, EnterExitClasses, "dbOnExit"));
}

// With no procedure named, Key is left untouched. Otherwise the procedure's value replaces it: a
// procedure that sets 0 swallows the key, which OnDefaultKeyDown checks before passing it to the
// grid.
void TfrmMainKelvat::RelayKey(TObject* Sender, const char* property, quint16& Key, TShiftState Shift) {
  const QString procedure = ProcedureOf(Sender, KeyClasses, property);
  if (procedure.isEmpty()) return;
  QList<TVariant> args{TVariant(int(Key))};
  AddShiftState(args, Shift);
  CallRelayProcedure(Sender, procedure, args);
  // The cast keeps the low 16 bits, so 65549 would come back as 13. The default holds the old key
  // should the list come back empty.
  Key = quint16(args.value(0, TVariant(int(Key))).ToInteger());
}

void TfrmMainKelvat::OnDefaultKeyDown(TObject* Sender, quint16& Key, TShiftState Shift) {
  RelayKey(Sender, "dbOnKeyDown", Key, Shift);
  // The grid sees the key as the procedure left it, so a replaced key acts as the new one and a
  // zeroed key does nothing.
  if (auto* grid = dynamic_cast<TdbStringGridEx*>(Sender); grid && Key != 0)
    grid->StringGridKeyDown(Sender, Key, Shift);
}

void TfrmMainKelvat::OnDefaultKeyPress(TObject* Sender, QChar& Key) {
  const QString procedure = ProcedureOf(Sender, KeyClasses, "dbOnKeyPress");
  if (!procedure.isEmpty()) {
    const QString typed(Key);
    QList<TVariant> args{TVariant(typed)};
    CallRelayProcedure(Sender, procedure, args);
    const QString text = args.value(0, TVariant(typed)).ToString();
    // The script handles text while the event holds one character: "ab" becomes 'a', and an empty
    // text becomes the null character, which keeps the key from the grid below. Unchanged text
    // leaves Key alone.
    if (text != typed) Key = text.isEmpty() ? QChar() : text.at(0);
  }
  if (auto* grid = dynamic_cast<TdbStringGridEx*>(Sender); grid && !Key.isNull()) grid->StringGridKeyPress(Sender, Key);
}

void TfrmMainKelvat::OnDefaultKeyUp(TObject* Sender, quint16& Key, TShiftState Shift) {
  RelayKey(Sender, "dbOnKeyUp", Key, Shift);
  // Up and Down change the current row, so the search runs on key-up, once the grid has handled
  // the key-down. The test uses the key as the procedure left it, so setting it to 0 also prevents
  // the search.
  if (dynamic_cast<TdbStringGridEx*>(Sender) && (Key == VK_UP || Key == VK_DOWN)) IncrementalSearchClick(Sender);
}

void TfrmMainKelvat::RelayMouseButton(TObject* Sender, const char* property, TMouseButton Button, TShiftState Shift,
                                      int X, int Y) {
  const QString procedure = ProcedureOf(Sender, MouseClasses, property);
  if (procedure.isEmpty()) return;
  // The button goes to the script as three flags, left, right and middle. A plain left press at
  // 10, 20 sends True, False, False, then three False for the shift keys, then 10 and 20. None of
  // them is read back.
  QList<TVariant> args{TVariant(Button == mbLeft), TVariant(Button == mbRight), TVariant(Button == mbMiddle)};
  AddShiftState(args, Shift);
  args << TVariant(X) << TVariant(Y);
  CallRelayProcedure(Sender, procedure, args);
}

void TfrmMainKelvat::OnDefaultMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  RelayMouseButton(Sender, "dbOnMouseDown", Button, Shift, X, Y);
  // Unlike a key, a mouse press cannot be swallowed by setting an argument: the grid handles it
  // after the procedure, with the original values.
  if (auto* grid = dynamic_cast<TdbStringGridEx*>(Sender)) grid->StringGridMouseDown(Sender, Button, Shift, X, Y);
}

void TfrmMainKelvat::OnDefaultMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  RelayMouseButton(Sender, "dbOnMouseUp", Button, Shift, X, Y);
}

void TfrmMainKelvat::OnDefaultMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  const QString procedure = ProcedureOf(Sender, MouseClasses, "dbOnMouseMove");
  // Moves come in quick succession, so a control without a procedure leaves before any argument
  // list is built.
  if (procedure.isEmpty()) return;
  QList<TVariant> args;
  AddShiftState(args, Shift);
  args << TVariant(X) << TVariant(Y);
  CallRelayProcedure(Sender, procedure, args);
}

void TfrmMainKelvat::OnDefaultMouseEnter(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, MouseHoverClasses, "dbOnMouseEnter"));
  // The picture field's own reaction runs whether or not a procedure is named; the matching leave
  // relay works the same way.
  if (auto* image = dynamic_cast<TdbImageDataBase*>(Sender)) image->OnMouseImageEnter(Sender);
}

void TfrmMainKelvat::OnDefaultMouseLeave(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, MouseHoverClasses, "dbOnMouseLeave"));
  if (auto* image = dynamic_cast<TdbImageDataBase*>(Sender)) image->OnMouseImageLeave(Sender);
}

void TfrmMainKelvat::OnDefaultChange(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, ChangeClasses, "dbOnChange"));
}

void TfrmMainKelvat::OnDefaultClick(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, ClickClasses, "dbOnClick"));
  if (auto* image = dynamic_cast<TdbImageDataBase*>(Sender)) image->OnImageClick(Sender);
}

void TfrmMainKelvat::OnDefaultDblClick(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, DblClickClasses, "dbOnDoubleClick"));
}

void TfrmMainKelvat::OnDefaultResize(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, ResizeClasses, "dbOnResize"));
}

void TfrmMainKelvat::OnDefaultCloseUp(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, DropClasses, "dbOnCloseUp"));
}

void TfrmMainKelvat::OnDefaultDropDown(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, DropClasses, "dbOnDropDown"));
}

void TfrmMainKelvat::OnDefaultLeftButtonClick(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, FileFieldClass, "dbOnLeftButtonClick"));
  // The file field acts after its procedure, so the procedure can still prepare the field before
  // the button does its work.
  if (auto* file = dynamic_cast<TdbFileToDatabase*>(Sender)) file->LeftButtonClick(Sender);
}

void TfrmMainKelvat::OnDefaultRightButtonClick(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, FileFieldClass, "dbOnRightButtonClick"));
  if (auto* file = dynamic_cast<TdbFileToDatabase*>(Sender)) file->RightButtonClick(Sender);
}

void TfrmMainKelvat::OnDefaultChanging(TObject* Sender, bool& AllowChange) {
  const QString procedure = ProcedureOf(Sender, PageControlClass, "dbOnChanging");
  if (procedure.isEmpty()) return;
  QList<TVariant> args{TVariant(AllowChange)};
  CallRelayProcedure(Sender, procedure, args);
  // A procedure that sets the argument to False keeps the page control on its current page.
  // Without a procedure the caller's AllowChange stands.
  AllowChange = args.value(0, TVariant(AllowChange)).ToBoolean();
}

// args is taken by value so that the grid relays can pass a braced list, while CallRelayProcedure
// needs a variable to work on. Whatever the script changes stays in this copy: the Ascending flag
// of OnGridSortColumn, for one, does not go back to the grid.
void TfrmMainKelvat::RelayGrid(TObject* Sender, const char* property, QList<TVariant> args) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, GridClass, property), args);
}

void TfrmMainKelvat::OnGridAfterSort(TObject* Sender, int ACol) {
  RelayGrid(Sender, "dbOnAfterSort", {TVariant(ACol)});
}

void TfrmMainKelvat::OnGridCellClick(TObject* Sender, int ACol, int ARow) {
  RelayGrid(Sender, "dbOnCellClick", {TVariant(ACol), TVariant(ARow)});
}

void TfrmMainKelvat::OnGridCellDoubleClick(TObject* Sender, int ACol, int ARow) {
  RelayGrid(Sender, "dbOnCellDoubleClick", {TVariant(ACol), TVariant(ARow)});
  // The grid's own double-click work gets the cell from the event, even if the procedure has moved
  // the selection meanwhile.
  if (auto* grid = dynamic_cast<TdbStringGridEx*>(Sender)) grid->StringGridDblClick(Sender, ACol, ARow);
}

void TfrmMainKelvat::OnGridColumnResize(TObject* Sender, int ACol) {
  RelayGrid(Sender, "dbOnColumnResize", {TVariant(ACol)});
}

void TfrmMainKelvat::OnGridFooterClick(TObject* Sender, int ACol) {
  RelayGrid(Sender, "dbOnFooterClick", {TVariant(ACol)});
}

void TfrmMainKelvat::OnGridHeaderClick(TObject* Sender, int ACol) {
  RelayGrid(Sender, "dbOnHeaderClick", {TVariant(ACol)});
}

void TfrmMainKelvat::OnGridHeaderDoubleClick(TObject* Sender, int ACol) {
  RelayGrid(Sender, "dbOnHeaderDoubleClick", {TVariant(ACol)});
}

void TfrmMainKelvat::OnGridLoadProgress(TObject* Sender, int ACol, int ARow) {
  RelayGrid(Sender, "dbOnLoadProgress", {TVariant(ACol), TVariant(ARow)});
}

void TfrmMainKelvat::OnGridSortColumn(TObject* Sender, int ACol, bool Ascending) {
  RelayGrid(Sender, "dbOnSortColumn", {TVariant(ACol), TVariant(Ascending)});
}

void TfrmMainKelvat::OnStringGridOnClick(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, GridClass, "dbOnClick"));
  // The search comes after the procedure, so it reads the controls as the procedure left them. The
  // edit, check box, date and calendar relays keep the same order.
  IncrementalSearchClick(Sender);
}

void TfrmMainKelvat::OnEditChange(TObject* Sender) {
  auto* edit = dynamic_cast<TdbEdit*>(Sender);
  if (!edit) return;
  // The look is noted before the call so that only what the procedure changes counts as a new
  // default. If the edit already shows the link look and the procedure leaves it alone, nothing
  // differs, and the look from before the link stays stored for the day the text is no longer a
  // link.
  const TCursor cursor = edit->Cursor();
  const TColor color = edit->Font()->Color();
  const TFontStyles style = edit->Font()->Style();
  CallRelayProcedure(Sender, ProcedureOf(Sender, EditClass, "dbOnChange"));
  // What the procedure set becomes the edit's own look, which the link look gives way to.
  if (edit->Cursor() != cursor) edit->SetdbDefaultCursor(edit->Cursor());
  if (edit->Font()->Color() != color) edit->SetdbDefaultFontColor(edit->Font()->Color());
  if (edit->Font()->Style() != style) edit->SetdbDefaultFontStyle(edit->Font()->Style());
  // Comes after the procedure, so text that the procedure itself put into the edit does not leave
  // it marked as modified either.
  edit->SetModified(false);
  if (IsLinkText(edit->Text())) {
    edit->SetCursor(crHandPoint);
    edit->Font()->SetColor(clHotLight);
    // Of the noted styles only bold survives: bold with italic becomes bold with underline, and
    // italic alone becomes underline alone.
    edit->Font()->SetStyle(style & FontStyle(fsBold) ? FontStyle(fsBold) | FontStyle(fsUnderline)
                                                     : FontStyle(fsUnderline));
  } else {
    edit->SetCursor(edit->dbDefaultCursor());
    // An edit that takes its font from its parent gets only its cursor back; writing the stored
    // colour and style would put its own look over the parent's.
    if (!edit->ParentFont()) {
      edit->Font()->SetColor(edit->dbDefaultFontColor());
      edit->Font()->SetStyle(edit->dbDefaultFontStyle());
    }
  }
  IncrementalSearchClick(Sender);
}

void TfrmMainKelvat::OnEditDblClick(TObject* Sender) {
  auto* edit = dynamic_cast<TdbEdit*>(Sender);
  if (!edit) return;
  CallRelayProcedure(Sender, ProcedureOf(Sender, EditClass, "dbOnDoubleClick"));
  // The text is read after the procedure, so an address that the procedure has just filled in is
  // the one that opens.
  if (!IsLinkText(edit->Text())) return;
  // Only a text that is one web address as a whole reaches the desktop, and as that address: it
  // is never a command line nor a local file.
  const QString address = LinkAddress(edit->Text());
  if (!address.isEmpty()) UI().OpenDocument(address);
}

void TfrmMainKelvat::OnCheckBoxClick(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, CheckBoxClass, "dbOnClick"));
  IncrementalSearchClick(Sender);
}

void TfrmMainKelvat::OnDateTimePickerChange(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, DatePickerClass, "dbOnChange"));
  IncrementalSearchClick(Sender);
}

void TfrmMainKelvat::OnDateTimePickerCloseUp(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, DatePickerClass, "dbOnCloseUp"));
  // No date is compared here, so closing the drop-down starts the search even when the date stayed
  // the same. OnDefaultCloseUp, which also accepts this class, calls the procedure without
  // searching.
  IncrementalSearchClick(Sender);
}

void TfrmMainKelvat::OnMonthCalendarOnClick(TObject* Sender) {
  CallRelayProcedure(Sender, ProcedureOf(Sender, CalendarClass, "dbOnClick"));
  IncrementalSearchClick(Sender);
}
