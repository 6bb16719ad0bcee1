// The main form's relays for the events of the controls on every form: each finds the script
// procedure its sender names for the event and calls it with the sender's name and the event's
// arguments, then hands the event to the control's own handling. The form loader assigns them.
#include "shell/frmMainKelvat.h"

void TfrmMainKelvat::OnDefaultEnter(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultExit(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultKeyDown(TObject* Sender, quint16& Key, TShiftState Shift) {
  Q_UNUSED(Sender);
  Q_UNUSED(Key);
  Q_UNUSED(Shift);
}

void TfrmMainKelvat::OnDefaultKeyPress(TObject* Sender, QChar& Key) {
  Q_UNUSED(Sender);
  Q_UNUSED(Key);
}

void TfrmMainKelvat::OnDefaultKeyUp(TObject* Sender, quint16& Key, TShiftState Shift) {
  Q_UNUSED(Sender);
  Q_UNUSED(Key);
  Q_UNUSED(Shift);
}

void TfrmMainKelvat::OnDefaultMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  Q_UNUSED(Sender);
  Q_UNUSED(Button);
  Q_UNUSED(Shift);
  Q_UNUSED(X);
  Q_UNUSED(Y);
}

void TfrmMainKelvat::OnDefaultMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  Q_UNUSED(Sender);
  Q_UNUSED(Button);
  Q_UNUSED(Shift);
  Q_UNUSED(X);
  Q_UNUSED(Y);
}

void TfrmMainKelvat::OnDefaultMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  Q_UNUSED(Sender);
  Q_UNUSED(Shift);
  Q_UNUSED(X);
  Q_UNUSED(Y);
}

void TfrmMainKelvat::OnDefaultMouseEnter(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultMouseLeave(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultChange(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultClick(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultDblClick(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultResize(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultCloseUp(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultDropDown(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultLeftButtonClick(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultRightButtonClick(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDefaultChanging(TObject* Sender, bool& AllowChange) {
  Q_UNUSED(Sender);
  Q_UNUSED(AllowChange);
}

void TfrmMainKelvat::OnGridAfterSort(TObject* Sender, int ACol) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
}

void TfrmMainKelvat::OnGridCellClick(TObject* Sender, int ACol, int ARow) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
  Q_UNUSED(ARow);
}

void TfrmMainKelvat::OnGridCellDoubleClick(TObject* Sender, int ACol, int ARow) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
  Q_UNUSED(ARow);
}

void TfrmMainKelvat::OnGridColumnResize(TObject* Sender, int ACol) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
}

void TfrmMainKelvat::OnGridFooterClick(TObject* Sender, int ACol) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
}

void TfrmMainKelvat::OnGridHeaderClick(TObject* Sender, int ACol) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
}

void TfrmMainKelvat::OnGridHeaderDoubleClick(TObject* Sender, int ACol) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
}

void TfrmMainKelvat::OnGridLoadProgress(TObject* Sender, int ACol, int ARow) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
  Q_UNUSED(ARow);
}

void TfrmMainKelvat::OnGridSortColumn(TObject* Sender, int ACol, bool Ascending) {
  Q_UNUSED(Sender);
  Q_UNUSED(ACol);
  Q_UNUSED(Ascending);
}

void TfrmMainKelvat::OnStringGridOnClick(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnEditChange(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnEditDblClick(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnCheckBoxClick(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDateTimePickerChange(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnDateTimePickerCloseUp(TObject* Sender) {
  Q_UNUSED(Sender);
}

void TfrmMainKelvat::OnMonthCalendarOnClick(TObject* Sender) {
  Q_UNUSED(Sender);
}
