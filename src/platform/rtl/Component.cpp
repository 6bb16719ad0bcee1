// TPersistent and TComponent: ownership, names and free notification.
#include "platform/rtl/Component.h"

#include "platform/rtl/TypeInfo.h"

TPersistent::~TPersistent() = default;

KELVAT_REGISTER_CLASS(TPersistent)
const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TPersistent>(QStringLiteral("TPersistent"), nullptr).Build();
  return info;
}

QString TPersistent::ClassName() const { return ClassInfo().ClassName(); }

bool TPersistent::InheritsFrom(const QString& className) const {
  return ClassInfo().InheritsFrom(className);
}

bool TPersistent::InheritsFrom(const TClassInfo& classInfo) const {
  return ClassInfo().InheritsFrom(classInfo);
}

void TPersistent::Assign(const TPersistent* source) { AssignError(source); }

void TPersistent::AssignError(const TPersistent* source) const {
  const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

QString TPersistent::EventMethodName(const QString& eventName) const {
  return FEventMethodNames.value(eventName.toLower());
}

void TPersistent::SetEventMethodName(const QString& eventName, const QString& methodName) {
  if (methodName.isEmpty())
    FEventMethodNames.remove(eventName.toLower());
  else
    FEventMethodNames.insert(eventName.toLower(), methodName);
}

bool IsValidIdent(const QString& name) {
  if (name.isEmpty()) return false;
  auto isAlpha = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
  if (!isAlpha(name.at(0))) return false;
  for (QChar c : name)
    if (!isAlpha(c) && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

KELVAT_REGISTER_CLASS(TComponent)
const TClassInfo& TComponent::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TComponent>(QStringLiteral("TComponent"), &TPersistent::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("Name"), &TComponent::Name, &TComponent::SetName)
          .Int64(QStringLiteral("Tag"), &TComponent::Tag, &TComponent::SetTag)
          .Build();
  return info;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState |= csDestroying;
  // Everyone holding a reference hears first, while this object is still whole.
  const QList<TComponent*> notifies = FFreeNotifies;
  FFreeNotifies.clear();
  for (TComponent* other : notifies) {
    other->FFreeNotifies.removeAll(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const QString& value) {
  if (value == FName) return;
  if (!value.isEmpty() && !IsValidIdent(value))
    throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(value));
  if (!value.isEmpty() && FOwner) {
    TComponent* same = FOwner->FindComponent(value);
    if (same && same != this)
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(value));
  }
  FName = value;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= FComponents.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FComponents.at(index);
}

int TComponent::ComponentIndex() const { return FOwner ? int(FOwner->FComponents.indexOf(this)) : -1; }

TComponent* TComponent::FindComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  for (TComponent* c : FComponents)
    if (c->FName.compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  if (!component->FName.isEmpty()) {
    TComponent* same = FindComponent(component->FName);
    if (same)
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(component->FName));
  }
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  NotifyAll(component, opRemove);
  Remove(component);
}

void TComponent::DestroyComponents() {
  while (!FComponents.isEmpty()) {
    TComponent* last = FComponents.takeLast();
    last->FOwner = nullptr;
    // Siblings hear of it before it goes, so their references are cleared.
    NotifyAll(last, opRemove);
    delete last;
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (!FFreeNotifies.contains(component)) FFreeNotifies.append(component);
  if (!component->FFreeNotifies.contains(this)) component->FFreeNotifies.append(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  FFreeNotifies.removeAll(component);
  component->FFreeNotifies.removeAll(this);
}

void TComponent::EndLoading() {
  if (!(FComponentState & csLoading)) return;
  FComponentState &= ~csLoading;
  Loaded();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) {
    // A component that is going no longer needs to tell us about itself.
    FFreeNotifies.removeAll(component);
  }
}

void TComponent::NotifyAll(TComponent* component, TOperation operation) {
  Notification(component, operation);
  const QList<TComponent*> owned = FComponents;
  for (TComponent* c : owned)
    if (c != component && FComponents.contains(c)) c->Notification(component, operation);
}

void TComponent::Insert(TComponent* component) {
  FComponents.append(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  FComponents.removeAll(component);
  component->FOwner = nullptr;
}
