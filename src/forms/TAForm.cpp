// TAForm's properties, its own window on the desktop, and the two methods scripts call.
#include "forms/TAForm.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

TShowRecordHook& ShowRecordHook() {
  static TShowRecordHook hook;
  return hook;
}

}  // namespace

KELVAT_REGISTER_CLASS(TAForm)
const TClassInfo& TAForm::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TAForm>(QStringLiteral("TAForm"), &TForm::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("dbAction"), &TAForm::dbAction, &TAForm::SetdbAction)
          // Typed as a form: TAForm's own information is still being built here.
          .Object<TForm>(
              QStringLiteral("CalledForm"), [](const TAForm* form) -> TForm* { return form->CalledForm(); },
              [](TAForm* form, TForm* value) {
                auto* opener = dynamic_cast<TAForm*>(value);
                if (value && !opener) throw EPropertyConvertError(QStringLiteral("Invalid property value"));
                form->SetCalledForm(opener);
              })
          .String(QStringLiteral("dbOnClick"), &TAForm::dbOnClick, &TAForm::SetdbOnClick)
          .String(QStringLiteral("dbOnClose"), &TAForm::dbOnClose, &TAForm::SetdbOnClose)
          .String(QStringLiteral("dbOnDoubleClick"), &TAForm::dbOnDoubleClick, &TAForm::SetdbOnDoubleClick)
          .String(QStringLiteral("dbOnKeyDown"), &TAForm::dbOnKeyDown, &TAForm::SetdbOnKeyDown)
          .String(QStringLiteral("dbOnKeyPress"), &TAForm::dbOnKeyPress, &TAForm::SetdbOnKeyPress)
          .String(QStringLiteral("dbOnKeyUp"), &TAForm::dbOnKeyUp, &TAForm::SetdbOnKeyUp)
          .String(QStringLiteral("dbOnMouseDown"), &TAForm::dbOnMouseDown, &TAForm::SetdbOnMouseDown)
          .String(QStringLiteral("dbOnMouseEnter"), &TAForm::dbOnMouseEnter, &TAForm::SetdbOnMouseEnter)
          .String(QStringLiteral("dbOnMouseLeave"), &TAForm::dbOnMouseLeave, &TAForm::SetdbOnMouseLeave)
          .String(QStringLiteral("dbOnMouseMove"), &TAForm::dbOnMouseMove, &TAForm::SetdbOnMouseMove)
          .String(QStringLiteral("dbOnMouseUp"), &TAForm::dbOnMouseUp, &TAForm::SetdbOnMouseUp)
          .String(QStringLiteral("dbOnResize"), &TAForm::dbOnResize, &TAForm::SetdbOnResize)
          .String(QStringLiteral("dbOnShow"), &TAForm::dbOnShow, &TAForm::SetdbOnShow)
          .Build();
  return info;
}

TAForm::TAForm(TComponent* AOwner) : TForm(AOwner) {}

void TAForm::SetCalledForm(TAForm* value) {
  if (value == FCalledForm) return;
  if (FCalledForm) FCalledForm->RemoveFreeNotification(this);
  FCalledForm = value;
  // The opening form may be freed first; the reference must not outlive it.
  if (FCalledForm) FCalledForm->FreeNotification(this);
}

void TAForm::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  if (operation == opRemove && component == FCalledForm) FCalledForm = nullptr;
}

void TAForm::SetFocusNextControl() { SelectNext(ActiveControl(), true, true); }

void TAForm::ShowRecord(const QString& TableName, int ID) {
  if (ShowRecordHook()) ShowRecordHook()(this, TableName, ID);
}

void TAForm::CreateParams() {
  QWidget* widget = Handle();
  if (!widget) return;
  // Dialog and tool windows are kept off the taskbar by the desktop, so the window keeps the
  // plain window type whatever its border; its border style stays with the frame hints. A form
  // a script put into another window (SetParent) stays a child there.
  const Qt::WindowType type = widget->windowType();
  if (type != Qt::Window && !widget->parentWidget()) {
    const bool visible = widget->isVisible();
    widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    if (visible) widget->show();
  }
  if (QWindow* window = widget->windowHandle()) window->setTransientParent(nullptr);
}

void TAForm::SetVisible(bool value) {
  // A border style set since the window was made gives it a dialog or tool type again.
  if (value && !Visible() && Handle()) CreateParams();
  TForm::SetVisible(value);
}

void TAForm::InitWidget() {
  TForm::InitWidget();
  CreateParams();
}

bool TAForm::WidgetEvent(QObject* watched, QEvent* event) {
  // A modal loop may have tied the window to another one since it was made: undone just before
  // it appears.
  if (event->type() == QEvent::Show && watched == Handle())
    if (QWindow* window = Handle()->windowHandle()) window->setTransientParent(nullptr);
  return TForm::WidgetEvent(watched, event);
}

void SetShowRecordHook(TShowRecordHook hook) { ShowRecordHook() = std::move(hook); }
