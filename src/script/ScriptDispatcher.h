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
#include <cstddef>
#include <functional>
#include <vector>

namespace kelvat {

class TScriptDispatcher : public pascal::IHostResolver {
public:
  using TCall = pascal::THostMemberCall;  // (self, args)
  using TGet = pascal::THostMemberGet;    // (self)
  using TSet = pascal::THostMemberSet;    // (self, value)

  explicit TScriptDispatcher(pascal::THostInterface& host) : FHost(host) {}
  TScriptDispatcher(const TScriptDispatcher&) = delete;
  TScriptDispatcher& operator=(const TScriptDispatcher&) = delete;

  // className empty: a global function. A constructor is the method "Create" of its class.
  void AddMethod(const QString& className, const QString& name, TCall call);
  // Without set the property is read-only here.
  void AddProperty(const QString& className, const QString& name, TGet get, TSet set = {});
  // Binds the three routines to the host, and the dispatcher as the host's resolver, so compiled
  // accesses keep their handlers; the dispatcher must outlive the host's use of them.
  void Install();

  // IHostResolver: the handler a method call or a property access with an instance runs.
  const TCall* ResolveCall(const pascal::THostName& cls, const pascal::THostName& name) const override;
  const TGet* ResolveGet(const pascal::THostName& cls, const pascal::THostName& name) const override;
  const TSet* ResolveSet(const pascal::THostName& cls, const pascal::THostName& name) const override;

  // Whether a handler serves the member as a script reaches it: cls as the member was registered
  // on (empty for a global function), walking its registered ancestors except for a constructor.
  enum class TAccess { Call, Construct, Get, Set };
  bool Serves(TAccess access, const QString& cls, const QString& name) const;

  TVariant CallMethod(TObject* self, const pascal::THostName& cls, const pascal::THostName& name,
                      QList<TVariant>& args) const;
  TVariant GetProp(TObject* self, const pascal::THostName& cls, const pascal::THostName& name) const;
  void SetProp(TObject* self, const pascal::THostName& cls, const pascal::THostName& name, const TVariant& value) const;

private:
  pascal::THostInterface& FHost;
  QHash<quint64, TCall> FCalls;
  QHash<quint64, TGet> FGets;
  QHash<quint64, TSet> FSets;
  // The key of a class name's upper-case form by the key of the name as registered.
  mutable QHash<int, int> FClassKeys;
  int ClassKey(const pascal::THostName& cls) const;

  // What a (class, member) pair as the compiled script passes it resolved to, walk and all, null
  // when nothing serves it: a call finds its handler in one probe of a flat table. Emptied by
  // every registration, since a new row may serve a pair or move the tables' entries (which also
  // moves the resolver's generation on, for the answers compiled accesses keep).
  template <class H>
  class TResolved {
  public:
    // Null with found false when the pair is not known yet.
    const H* Lookup(quint64 key, bool& found) const {
      if (FRows.empty()) return found = false, nullptr;
      for (std::size_t i = Slot(key);; i = (i + 1) & FMask) {
        const TRow& r = FRows[i];
        if (r.Key == key) return found = true, r.Handler;
        if (!r.Key) return found = false, nullptr;
      }
    }
    void Insert(quint64 key, const H* handler);
    void Clear() { FRows.clear(), FCount = 0, FMask = 0; }

  private:
    struct TRow {
      quint64 Key = 0;
      const H* Handler = nullptr;
    };
    std::vector<TRow> FRows;
    std::size_t FMask = 0, FCount = 0;
    std::size_t Slot(quint64 key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & FMask; }
  };
  mutable TResolved<TCall> FResolvedCalls;
  mutable TResolved<TGet> FResolvedGets;
  mutable TResolved<TSet> FResolvedSets;
  void ForgetResolved();

  template <class H>
  const H* Find(const QHash<quint64, H>& table, const pascal::THostName& cls, const pascal::THostName& name,
                bool walk = true) const;
  template <class H>
  const H* Resolve(const QHash<quint64, H>& table, TResolved<H>& resolved, const pascal::THostName& cls,
                   const pascal::THostName& name, bool walk = true) const;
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
