// TPersistent and TComponent: ownership, names and free notification.
#include "platform/rtl/Component.h"

#include "platform/rtl/ScriptMembers.h"
#include "platform/rtl/TypeInfo.h"

#include <utility>

// Implements the root of the component model: class information by name, ownership in a tree,
// unique names among siblings and notice of a component's end. Ownership is held twice, in the
// owner's list and in the child's FOwner, with an index of lower-case names beside it; Insert and
// Remove change all three together. The public calls add the checks and Notification around them.
// FreeNotification links are kept in the sets of both components, so whichever goes first can take
// itself out of the other.
TPersistent::~TPersistent() = default;

KELVAT_REGISTER_CLASS(TPersistent)
const TClassInfo& TPersistent::StaticClassInfo() {
  // Built at the first call and kept for the life of the process. Having the parent's information
  // come from a function, as TComponent does, makes the order of static initialization irrelevant.
  static const TClassInfo info = TClassBuilder<TPersistent>(QStringLiteral("TPersistent"), nullptr)
                                     .Script(TScriptMembersOf<TPersistent>().Method(
                                         QStringLiteral("procedure Assign(Source: TPersistent)"), &TPersistent::Assign))
                                     .Build();
  return info;
}

QString TPersistent::ClassName() const { return ClassInfo().ClassName(); }

bool TPersistent::InheritsFrom(const QString& className) const { return ClassInfo().InheritsFrom(className); }

bool TPersistent::InheritsFrom(const TClassInfo& classInfo) const { return ClassInfo().InheritsFrom(classInfo); }

// There is nothing to copy at this level, so the base version always raises; a derived Assign that
// reaches it reports an unsupported source.
void TPersistent::Assign(const TPersistent* source) { AssignError(source); }

void TPersistent::AssignError(const TPersistent* source) const {
  const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

// Event names are stored in lower case, so OnClick and ONCLICK find the same entry; an unknown
// event gives an empty string.
QString TPersistent::EventMethodName(const QString& eventName) const {
  return FEventMethodNames.value(eventName.toLower());
}

void TPersistent::SetEventMethodName(const QString& eventName, const QString& methodName) {
  if (methodName.isEmpty()) FEventMethodNames.remove(eventName.toLower());
  else FEventMethodNames.insert(eventName.toLower(), methodName);
}

// Only ASCII letters count, so a name with Cyrillic or accented letters is refused.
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
          .Script(TScriptMembersOf<TComponent>()
                      .Method(QStringLiteral("function FindComponent(const AName: string): TComponent"),
                              &TComponent::FindComponent)
                      .Method(QStringLiteral("procedure InsertComponent(AComponent: TComponent)"),
                              &TComponent::InsertComponent)
                      .Method(QStringLiteral("procedure RemoveComponent(AComponent: TComponent)"),
                              &TComponent::RemoveComponent)
                      .Method(QStringLiteral("procedure DestroyComponents"), &TComponent::DestroyComponents)
                      .Property(QStringLiteral("Owner"), QStringLiteral("TComponent"), &TComponent::Owner, nullptr)
                      .Property(QStringLiteral("ComponentCount"), QStringLiteral("Integer"),
                                &TComponent::ComponentCount, nullptr)
                      .Property(QStringLiteral("ComponentIndex"), QStringLiteral("Integer"),
                                &TComponent::ComponentIndex, nullptr)
                      .IndexProperty(QStringLiteral("Components"), QStringLiteral("Integer"),
                                     QStringLiteral("TComponent"), &TComponent::Components, nullptr))
          .Build();
  return info;
}

// Runs before any derived constructor, so the owner's Notification with opInsert sees only the
// TComponent part of the newcomer, still without a name.
TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState |= csDestroying;
  ReleaseReferences();
  // Everyone holding a reference hears first, while this object is still whole.
  const QSet<TComponent*> notifies = std::exchange(FFreeNotifies, {});
  // The set was moved out first, so a listener that edits this component's links while it is being
  // told does not disturb the loop.
  for (TComponent* other : notifies) {
    // The way back is cut before the call; otherwise the other component's destructor would later
    // notify an object that is gone.
    other->FFreeNotifies.remove(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  // When the owner itself is freeing this component, DestroyComponents has already cleared FOwner,
  // so the owner is not told twice.
  if (FOwner) FOwner->RemoveComponent(this);
}

namespace {

QString NameKey(const QString& name) { return name.toLower(); }

}  // namespace

// Both checks come before any change, so a raise leaves the name and the owner's index as they
// were. Changing only the letter case, Edit1 to edit1, passes because the component found is this
// one.
void TComponent::SetName(const QString& value) {
  if (value == FName) return;
  if (!value.isEmpty() && !IsValidIdent(value))
    throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(value));
  if (!value.isEmpty() && FOwner) {
    TComponent* same = FOwner->FindComponent(value);
    if (same && same != this) throw EComponentError(QStringLiteral("A component named %1 already exists").arg(value));
  }
  if (FOwner) {
    // The old key goes before the new one is added: in a change of letter case both keys are
    // equal, and the reverse order would erase the fresh entry.
    if (!FName.isEmpty()) FOwner->FNames.remove(NameKey(FName));
    if (!value.isEmpty()) FOwner->FNames.insert(NameKey(value), this);
  }
  FName = value;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= FComponents.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FComponents.at(index);
}

// Searches the owner's list, so the cost grows with the number of siblings.
int TComponent::ComponentIndex() const { return FOwner ? int(FOwner->FComponents.indexOf(this)) : -1; }

TComponent* TComponent::FindComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return FNames.value(NameKey(name), nullptr);
}

// A name clash is found before the component leaves its previous owner, so a raise leaves it where
// it was. The previous owner hears opRemove first; this one hears opInsert once the component is
// in its list.
void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  if (!component->FName.isEmpty()) {
    TComponent* same = FindComponent(component->FName);
    if (same) throw EComponentError(QStringLiteral("A component named %1 already exists").arg(component->FName));
  }
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // Told before the unlinking, so a handler still finds the component in the list with its Owner
  // set.
  Notification(component, opRemove);
  Remove(component);
}

// Takes the last entry afresh on each round, since a notification or a destructor may change the
// list meanwhile.
void TComponent::DestroyComponents() {
  while (!FComponents.isEmpty()) {
    TComponent* last = FComponents.last();
    last->ReleaseReferences();
    // The owner hears of it before it goes; those that asked hear from its destructor.
    Notification(last, opRemove);
    // Unlinked before the delete, so the destructor finds no owner and does not call back into
    // this list.
    Remove(last);
    delete last;
  }
}

// Asking twice has no further effect, as both sides are sets.
void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  FFreeNotifies.insert(component);
  component->FFreeNotifies.insert(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  FFreeNotifies.remove(component);
  component->FFreeNotifies.remove(this);
}

// The flag is cleared before Loaded runs, so Loaded sees a finished component, and a second call
// does nothing.
void TComponent::EndLoading() {
  if (!(FComponentState & csLoading)) return;
  FComponentState &= ~csLoading;
  Loaded();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) {
    // A component that is going no longer needs to tell us about itself.
    FFreeNotifies.remove(component);
  }
}

// Links without checks or notice: the caller has already ruled out a name clash and a previous
// owner.
void TComponent::Insert(TComponent* component) {
  FComponents.append(component);
  if (!component->FName.isEmpty()) FNames.insert(NameKey(component->FName), component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  // Components leave in the order they came (forms released one by one) or in reverse (an owner
  // freeing its own): searching from both ends makes either constant time, and the list gives
  // up its first or last entry without moving the others.
  for (qsizetype lo = 0, hi = FComponents.size() - 1; lo <= hi; ++lo, --hi) {
    if (FComponents.at(hi) == component) {
      FComponents.remove(hi);
      break;
    }
    if (FComponents.at(lo) == component) {
      FComponents.remove(lo);
      break;
    }
  }
  if (!component->FName.isEmpty()) {
    auto it = FNames.find(NameKey(component->FName));
    // The entry is erased only if it points to this component, so another one under the same key
    // keeps its place.
    if (it != FNames.end() && it.value() == component) FNames.erase(it);
  }
  component->FOwner = nullptr;
}
