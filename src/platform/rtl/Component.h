// TPersistent and TComponent: the non-visual root of the component model. A component has a
// Name, an Owner that frees it, an ordered list of the components it owns, and a way to hear that
// another component is being freed so that references to it can be cleared before they dangle.
// Every class here carries type information (platform/rtl/TypeInfo.h), so the form loader and the
// script engine reach its published properties by name.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class TClassInfo;

KELVAT_DECLARE_EXCEPTION(EComponentError, Exception)

// The event slot every component uses for "something happened to Sender".
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Declares the type information of a class: put it first in the class body. The class's .cpp
// defines StaticClassInfo() with a TClassBuilder (platform/rtl/TypeInfo.h).
#define KELVAT_CLASS(Name)                                                         \
public:                                                                            \
  static const TClassInfo& StaticClassInfo();                                      \
  const TClassInfo& ClassInfo() const override { return Name::StaticClassInfo(); } \
                                                                                   \
private:

class TPersistent : public TObject {
public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  ~TPersistent() override;

  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  QString ClassName() const;
  // True when this object's class is className or derives from it (compared without case).
  bool InheritsFrom(const QString& className) const;
  bool InheritsFrom(const TClassInfo& classInfo) const;

  // Copies another object's state; the base raises EConvertError "Cannot assign a TX to a TY".
  virtual void Assign(const TPersistent* source);

  // The name of the method last assigned to an event property by name (SetMethodProp), kept so
  // that reading the event back as text gives it; '' when none.
  QString EventMethodName(const QString& eventName) const;
  void SetEventMethodName(const QString& eventName, const QString& methodName);

protected:
  // Derived Assign calls this for sources it does not know, so the error names both classes.
  [[noreturn]] void AssignError(const TPersistent* source) const;

private:
  QHash<QString, QString> FEventMethodNames;
};

enum TOperation { opInsert, opRemove };

// ComponentState flags.
enum TComponentStateFlag : unsigned {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csDestroying = 1u << 2,
  csDesigning = 1u << 3,
};
using TComponentState = unsigned;

class TComponent : public TPersistent {
  KELVAT_CLASS(TComponent)
public:
  // The owner (may be null) takes the new component into its list and frees it with itself.
  explicit TComponent(TComponent* AOwner);
  // Tells those who asked (FreeNotification) that this component goes, frees the owned components
  // (last first), then leaves the owner's list, which the owner hears. Each step costs the same
  // however many components the owner holds, so closing a form of thousands stays linear.
  ~TComponent() override;

  QString Name() const { return FName; }
  // Raises EComponentError when the name is not an identifier ("'1a' is not a valid component
  // name") or another component of the same owner has it ("A component named X already exists").
  // The empty name is always allowed.
  virtual void SetName(const QString& value);
  qint64 Tag() const { return FTag; }
  void SetTag(qint64 value) { FTag = value; }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  // Raises EListError "List index out of bounds (N)" outside 0..ComponentCount-1.
  TComponent* Components(int index) const;
  const QList<TComponent*>& ComponentList() const { return FComponents; }
  // This component's place in its owner's list, -1 without owner.
  int ComponentIndex() const;
  // The owned component with that name (letter case ignored, as the class library does), or null;
  // found through an index of the owned components' names.
  TComponent* FindComponent(const QString& name) const;

  // Moves a component into this one's list (out of its previous owner's) / out of it.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last first.
  void DestroyComponents();

  // Asks to hear (through Notification with opRemove) when component is freed, and stops asking.
  // The link goes both ways: either hears of the other's going. Only components that asked hear
  // of a free; the owner hears of every component that leaves its list.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  TComponentState ComponentState() const { return FComponentState; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
  // The form loader brackets the setting of a component's properties with these; Loaded runs once
  // the last property is set.
  void BeginLoading() { FComponentState |= csLoading; }
  void EndLoading();
  virtual void Loaded() {}

  // Frees the component; null-safe counterpart of the class library's Free.
  static void Free(TComponent* component) {
    if (component) component->ReleaseReferences();
    delete component;
  }

protected:
  // Called with opInsert when a component joins this one's list, with opRemove when a component
  // this one owns leaves (freed or moved) or one it asked about is freed. Overrides clear their
  // references and call up.
  virtual void Notification(TComponent* component, TOperation operation);

private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);

  QString FName;
  qint64 FTag = 0;
  TComponent* FOwner = nullptr;
  QList<TComponent*> FComponents;
  QHash<QString, TComponent*> FNames;  // the owned components by lower-case name
  QSet<TComponent*> FFreeNotifies;
  TComponentState FComponentState = 0;
};

// True when name is a Pascal identifier (a letter or '_', then letters, digits, '_').
bool IsValidIdent(const QString& name);
