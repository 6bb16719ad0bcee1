// The three routines through which scripts reach the runtime: call a method (constructors,
// methods, indexed properties as NAME.GET and NAME.SET, global functions), get a property and
// set a property. Each finds its handler by (class, upper-case member) in tables, walking the
// registered class chain, so a handler of a base class serves every class below it. A member
// without a handler is a clear script error naming it, never a silent 0; a property without one
// that the object's type information publishes is read and written through it.
//
// Objects cross as object references only: a handler takes its instance and its object
// arguments through Self and ObjectArg, which check the class, so a freed (nil) or wrong object
// is the script error "Access violation" instead of a stray pointer.
#pragma once

#include "platform/pascal/Host.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace kelvat {

class TScriptDispatcher {
public:
  using TCall = std::function<TVariant(TObject* self, QList<TVariant>& args)>;
  using TGet = std::function<TVariant(TObject* self)>;
  using TSet = std::function<void(TObject* self, const TVariant& value)>;

  explicit TScriptDispatcher(pascal::THostInterface& host) : FHost(host) {}
  TScriptDispatcher(const TScriptDispatcher&) = delete;
  TScriptDispatcher& operator=(const TScriptDispatcher&) = delete;

  // className empty: a global function. A constructor is the method "Create" of its class.
  void AddMethod(const QString& className, const QString& name, TCall call);
  // Without set the property is read-only here.
  void AddProperty(const QString& className, const QString& name, TGet get, TSet set = {});
  // Binds the three routines to the host; the dispatcher must outlive the host's use of them.
  void Install();

  // Whether a handler serves the member as a script reaches it: cls as the member was registered
  // on (empty for a global function), walking its registered ancestors except for a constructor.
  enum class TAccess { Call, Construct, Get, Set };
  bool Serves(TAccess access, const QString& cls, const QString& name) const;

  TVariant CallMethod(TObject* self, const pascal::THostName& cls, const pascal::THostName& name,
                      QList<TVariant>& args) const;
  TVariant GetProp(TObject* self, const pascal::THostName& cls, const pascal::THostName& name) const;
  void SetProp(TObject* self, const pascal::THostName& cls, const pascal::THostName& name,
               const TVariant& value) const;

private:
  pascal::THostInterface& FHost;
  QHash<quint64, TCall> FCalls;
  QHash<quint64, TGet> FGets;
  QHash<quint64, TSet> FSets;
  // The key of a class name's upper-case form by the key of the name as registered.
  mutable QHash<int, int> FClassKeys;
  int ClassKey(const pascal::THostName& cls) const;

  template <class H>
  const H* Find(const QHash<quint64, H>& table, const pascal::THostName& cls, const pascal::THostName& name,
                bool walk = true) const;
  [[noreturn]] void NotAvailable(const pascal::THostName& cls, const pascal::THostName& name) const;
};

// The "Access violation" a nil, freed or wrong object gives.
[[noreturn]] void RaiseAccessViolation();

// The instance as the handler's class.
template <class T>
T& Self(TObject* self) {
  T* t = dynamic_cast<T*>(self);
  if (!t) RaiseAccessViolation();
  return *t;
}

// An object argument of class T: only an object value (nil gives null), of that class.
template <class T>
T* ObjectArg(const TVariant& value) {
  if (value.IsEmpty() || value.IsNull()) return nullptr;
  if (value.VarType() != varObject) RaiseAccessViolation();
  TObject* o = static_cast<TObject*>(value.ToPointer());
  if (!o) return nullptr;
  T* t = dynamic_cast<T*>(o);
  if (!t) RaiseAccessViolation();
  return t;
}

// The same, where the handler cannot go on without an object.
template <class T>
T& RequiredObjectArg(const TVariant& value) {
  T* t = ObjectArg<T>(value);
  if (!t) RaiseAccessViolation();
  return *t;
}

}  // namespace kelvat
