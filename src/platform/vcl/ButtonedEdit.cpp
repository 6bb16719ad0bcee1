// The buttoned edit on Qt's line edit, its buttons as the line edit's leading and trailing actions.
#include "platform/vcl/ButtonedEdit.h"

#include "platform/vcl/WidgetBridge.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>

namespace {

// Keeps two button objects and the leading and trailing actions of a QLineEdit in step. A change
// to a button, or to the edit's image list, ends in ButtonsChanged, which pushes both buttons to
// the widget anew. The push finds each action by the object name below, so CreateWidget has to
// name the actions before InitWidget pushes the first state. A click runs the other way, from the
// triggered action through ButtonClick to the matching event.
const char* const LeftName = "kelvatLeftButton";
const char* const RightName = "kelvatRightButton";

// Looks the action up by name on each push, so the edit holds no action pointer that could dangle;
// PushButton does nothing on a null result.
QAction* ButtonAction(QLineEdit& widget, bool left) {
  for (QAction* action : widget.actions())
    if (action->objectName() == QLatin1String(left ? LeftName : RightName)) return action;
  return nullptr;
}

// No list, or an index outside 0..Count()-1 (the default -1 included), gives a null pixmap, which
// callers test for with isNull.
QPixmap ImageOf(const TImageList* images, int index) {
  if (!images || index < 0 || index >= images->Count()) return QPixmap();
  return QPixmap::fromImage(images->Image(index));
}

void PushButton(const TButtonedEdit& edit, const TEditButton& button, QLineEdit& widget) {
  QAction* action = ButtonAction(widget, button.IsLeft());
  if (!action) return;
  const QPixmap normal = ImageOf(edit.Images(), button.ImageIndex());
  QIcon icon(normal);
  // A hot or disabled pixmap is added only if there is one; otherwise the icon derives that look
  // from the normal pixmap.
  if (const QPixmap hot = ImageOf(edit.Images(), button.HotImageIndex()); !hot.isNull()) {
    icon.addPixmap(hot, QIcon::Active);
    icon.addPixmap(hot, QIcon::Selected);
  }
  if (const QPixmap disabled = ImageOf(edit.Images(), button.DisabledImageIndex()); !disabled.isNull())
    icon.addPixmap(disabled, QIcon::Disabled);
  action->setIcon(icon);
  // Without a normal image the button stays hidden, even when Visible is set and a hot or disabled
  // image exists.
  action->setVisible(button.Visible() && !normal.isNull());
  action->setEnabled(button.Enabled());
  action->setToolTip(button.Hint());
}

void PushButtons(const TButtonedEdit& edit, QLineEdit& widget) {
  PushButton(edit, *edit.LeftButton(), widget);
  PushButton(edit, *edit.RightButton(), widget);
}

}  // namespace

KELVAT_REGISTER_CLASS(TEditButton)
const TClassInfo& TEditButton::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TEditButton>(QStringLiteral("TEditButton"), &TPersistent::StaticClassInfo())
          .Integer(QStringLiteral("DisabledImageIndex"), &TEditButton::DisabledImageIndex,
                   &TEditButton::SetDisabledImageIndex, QStringLiteral("TImageIndex"))
          .Boolean(QStringLiteral("Enabled"), &TEditButton::Enabled, &TEditButton::SetEnabled)
          .String(QStringLiteral("Hint"), &TEditButton::Hint, &TEditButton::SetHint)
          .Integer(QStringLiteral("HotImageIndex"), &TEditButton::HotImageIndex, &TEditButton::SetHotImageIndex,
                   QStringLiteral("TImageIndex"))
          .Integer(QStringLiteral("ImageIndex"), &TEditButton::ImageIndex, &TEditButton::SetImageIndex,
                   QStringLiteral("TImageIndex"))
          .Boolean(QStringLiteral("Visible"), &TEditButton::Visible, &TEditButton::SetVisible)
          .Build();
  return info;
}

void TEditButton::Changed() {
  if (FEdit) FEdit->ButtonsChanged();
}

// Copies the fields directly instead of through the setters, so the widget is refreshed once at
// the end and not once per field. FEdit and FLeft are left alone: the button keeps its edit and
// its side.
void TEditButton::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TEditButton*>(source);
  // The lines below read other, so they rely on AssignError not returning.
  if (!other) AssignError(source);
  FImageIndex = other->FImageIndex;
  FHotImageIndex = other->FHotImageIndex;
  FDisabledImageIndex = other->FDisabledImageIndex;
  FVisible = other->FVisible;
  FEnabled = other->FEnabled;
  FHint = other->FHint;
  Changed();
}

KELVAT_REGISTER_CLASS(TButtonedEdit)
const TClassInfo& TButtonedEdit::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TButtonedEdit>(QStringLiteral("TButtonedEdit"), &TEdit::StaticClassInfo())
          .Creatable()
          .Object<TImageList>(QStringLiteral("Images"), &TButtonedEdit::Images, &TButtonedEdit::SetImages)
          .Object<TEditButton>(QStringLiteral("LeftButton"), &TButtonedEdit::LeftButton)
          .Object<TEditButton>(QStringLiteral("RightButton"), &TButtonedEdit::RightButton)
          .Event(QStringLiteral("OnLeftButtonClick"), &TButtonedEdit::OnLeftButtonClick)
          .Event(QStringLiteral("OnRightButtonClick"), &TButtonedEdit::OnRightButtonClick)
          .Build();
  return info;
}

TButtonedEdit::TButtonedEdit(TComponent* AOwner)
    : TEdit(AOwner), FLeftButton(new TEditButton(this, true)), FRightButton(new TEditButton(this, false)) {}

TButtonedEdit::~TButtonedEdit() {
  if (FImages) FImages->RemoveFreeNotification(this);
  // The widget goes before the buttons, since its click handler and the push functions read them.
  DestroyWidget();
  delete FLeftButton;
  delete FRightButton;
}

void TButtonedEdit::SetImages(TImageList* value) {
  if (value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  // Registering with the list lets Notification clear FImages when the list is destroyed first.
  if (FImages) FImages->FreeNotification(this);
  ButtonsChanged();
}

void TButtonedEdit::ButtonsChanged() { PushWidget(*this, PushButtons); }

// Checks the state itself, so a direct call obeys the same rule as a click on the action.
void TButtonedEdit::ButtonClick(bool left) {
  const TEditButton* button = left ? FLeftButton : FRightButton;
  if (!button->Visible() || !button->Enabled()) return;
  TNotifyEvent& event = left ? OnLeftButtonClick : OnRightButtonClick;
  if (event) event(this);
}

QWidget* TButtonedEdit::CreateWidget(QWidget* parentWidget) {
  auto* edit = qobject_cast<QLineEdit*>(TEdit::CreateWidget(parentWidget));
  for (bool left : {true, false}) {
    QAction* action = edit->addAction(QIcon(), left ? QLineEdit::LeadingPosition : QLineEdit::TrailingPosition);
    action->setObjectName(QLatin1String(left ? LeftName : RightName));
    action->setVisible(false);
    // The edit widget is the connection's context object, so the connection ends with the widget;
    // left is captured by value, one value per action.
    QObject::connect(action, &QAction::triggered, edit,
                     [this, left] { CallSafely(this, [this, left] { ButtonClick(left); }); });
  }
  return edit;
}

void TButtonedEdit::InitWidget() {
  TEdit::InitWidget();
  PushWidget(*this, PushButtons);
}

void TButtonedEdit::Notification(TComponent* component, TOperation operation) {
  TEdit::Notification(component, operation);
  if (operation == opRemove && component == FImages) {
    // Cleared before the push, so ImageOf sees no list and both buttons disappear instead of
    // reading the dying one.
    FImages = nullptr;
    ButtonsChanged();
  }
}
