// TAForm: the form class of every window the runtime shows for the application, the main form
// and each form made from forms.xml. Besides the class library's form it keeps the action that
// opened or last touched it, the form that opened it, and the names of the script procedures that
// answer its own events (an empty name calls nothing). Every TAForm is a window of its own on the
// desktop's taskbar, modal or not.
#pragma once

#include "platform/vcl/Forms.h"

#include <functional>

class TAForm : public TForm {
  KELVAT_CLASS(TAForm)
public:
  explicit TAForm(TComponent* AOwner);

  QString dbAction() const { return FAction; }
  void SetdbAction(const QString& value) { FAction = value; }
  TAForm* CalledForm() const { return FCalledForm; }
  void SetCalledForm(TAForm* value);
  QString dbOnClick() const { return FOnClick; }
  void SetdbOnClick(const QString& value) { FOnClick = value; }
  QString dbOnClose() const { return FOnClose; }
  void SetdbOnClose(const QString& value) { FOnClose = value; }
  QString dbOnDoubleClick() const { return FOnDoubleClick; }
  void SetdbOnDoubleClick(const QString& value) { FOnDoubleClick = value; }
  QString dbOnKeyDown() const { return FOnKeyDown; }
  void SetdbOnKeyDown(const QString& value) { FOnKeyDown = value; }
  QString dbOnKeyPress() const { return FOnKeyPress; }
  void SetdbOnKeyPress(const QString& value) { FOnKeyPress = value; }
  QString dbOnKeyUp() const { return FOnKeyUp; }
  void SetdbOnKeyUp(const QString& value) { FOnKeyUp = value; }
  QString dbOnMouseDown() const { return FOnMouseDown; }
  void SetdbOnMouseDown(const QString& value) { FOnMouseDown = value; }
  QString dbOnMouseEnter() const { return FOnMouseEnter; }
  void SetdbOnMouseEnter(const QString& value) { FOnMouseEnter = value; }
  QString dbOnMouseLeave() const { return FOnMouseLeave; }
  void SetdbOnMouseLeave(const QString& value) { FOnMouseLeave = value; }
  QString dbOnMouseMove() const { return FOnMouseMove; }
  void SetdbOnMouseMove(const QString& value) { FOnMouseMove = value; }
  QString dbOnMouseUp() const { return FOnMouseUp; }
  void SetdbOnMouseUp(const QString& value) { FOnMouseUp = value; }
  QString dbOnResize() const { return FOnResize; }
  void SetdbOnResize(const QString& value) { FOnResize = value; }
  QString dbOnShow() const { return FOnShow; }
  void SetdbOnShow(const QString& value) { FOnShow = value; }

  // Moves the focus from the active control to the next one in tab order that has a tab stop,
  // wrapping after the last; it becomes the active control.
  void SetFocusNextControl();
  // Loads record ID of TableName into this form through the script's ShowRecord function.
  void ShowRecord(const QString& TableName, int ID);

  void SetVisible(bool value) override;
  bool WidgetEvent(QObject* watched, QEvent* event) override;

protected:
  // The window's own place on the desktop: a top-level window with no window it stands for, so
  // the desktop gives it a taskbar entry.
  void CreateParams();
  void InitWidget() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  QString FAction;
  TAForm* FCalledForm = nullptr;
  QString FOnClick;
  QString FOnClose;
  QString FOnDoubleClick;
  QString FOnKeyDown;
  QString FOnKeyPress;
  QString FOnKeyUp;
  QString FOnMouseDown;
  QString FOnMouseEnter;
  QString FOnMouseLeave;
  QString FOnMouseMove;
  QString FOnMouseUp;
  QString FOnResize;
  QString FOnShow;
};

// The script layer installs what ShowRecord calls: its global ShowRecord function with the form,
// the table name and the id. Until then ShowRecord does nothing.
using TShowRecordHook = std::function<void(TAForm* form, const QString& tableName, int id)>;
void SetShowRecordHook(TShowRecordHook hook);
