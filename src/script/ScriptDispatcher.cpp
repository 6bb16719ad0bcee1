// The dispatcher's tables and its answers for members that have no handler.
#include "script/ScriptDispatcher.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"
#include "script/ScriptInterface.h"

namespace kelvat {

using pascal::THostName;

namespace {

// The class fills the high 32 bits and the member the low ones: class 2 with member 5 gives
// 0x0000000200000005. The casts to unsigned stop a negative member key from sign-extending over
// the class half.
quint64 KeyOf(int cls, int member) { return quint64(unsigned(cls)) << 32 | unsigned(member); }

// Registered names are upper-cased first, which makes lookups independent of the spelling used at
// registration.
quint64 KeyOf(const QString& cls, const QString& member) {
  return KeyOf(THostName::KeyOf(cls.toUpper()), THostName::KeyOf(member.toUpper()));
}

// A published property of the instance's class, for a registered property without a handler.
const TPropInfo* Published(TObject* self, const QString& upper, TPersistent*& persistent) {
  // A nil instance, or one that is not a TPersistent, has no type information to offer and gives
  // null, so the caller ends in NotAvailable.
  persistent = dynamic_cast<TPersistent*>(self);
  if (!persistent) return nullptr;
  const TPropInfo* p = persistent->ClassInfo().FindProperty(upper);
  // Event properties are excluded; they need a handler of their own.
  return p && p->Kind != TTypeKind::tkMethod ? p : nullptr;
}

}  // namespace

void RaiseAccessViolation() { throw EAccessViolation(QStringLiteral("Access violation")); }

template <class H>
void TScriptDispatcher::TResolved<H>::Insert(quint64 key, const H* handler) {
  // The table stays at most half full, so a probe always meets a free row and ends. It starts at
  // 64 rows; the 32nd key still fits (64 > 64 is false), the 33rd doubles it to 128. Sizes remain
  // powers of two, which the mask needs.
  if ((FCount + 1) * 2 > FRows.size()) {
    std::vector<TRow> old = std::move(FRows);
    FRows.assign(old.empty() ? 64 : old.size() * 2, TRow{});
    FMask = FRows.size() - 1;
    // Reinserting counts the rows again, and their slots change with the mask, so they cannot
    // simply be copied over.
    FCount = 0;
    for (const TRow& r : old)
      if (r.Key) Insert(r.Key, r.Handler);
  }
  // Key 0 marks a free row; collisions move on to the next row and wrap at the end.
  std::size_t i = Slot(key);
  while (FRows[i].Key && FRows[i].Key != key) i = (i + 1) & FMask;
  FCount += FRows[i].Key ? 0 : 1;
  FRows[i] = {key, handler};
}

void TScriptDispatcher::ForgetResolved() {
  Generation = NewGeneration();
  FResolvedCalls.Clear();
  FResolvedGets.Clear();
  FResolvedSets.Clear();
}

// A second registration of the same pair replaces the first handler.
void TScriptDispatcher::AddMethod(const QString& className, const QString& name, TCall call) {
  ForgetResolved();
  FCalls.insert(KeyOf(className, name), std::move(call));
}

void TScriptDispatcher::AddProperty(const QString& className, const QString& name, TGet get, TSet set) {
  ForgetResolved();
  const quint64 key = KeyOf(className, name);
  FGets.insert(key, std::move(get));
  // An empty setter is not stored; that absence is how SetProp later recognises a read-only
  // property.
  if (set) FSets.insert(key, std::move(set));
}

void TScriptDispatcher::Install() {
  FHost.SetDispatchers(
      [this](TObject* self, const THostName& cls, const THostName& name, QList<TVariant>& args) {
        return CallMethod(self, cls, name, args);
      },
      [this](TObject* self, const THostName& cls, const THostName& name) { return GetProp(self, cls, name); },
      [this](TObject* self, const THostName& cls, const THostName& name, const TVariant& value) {
        SetProp(self, cls, name, value);
      });
  FHost.SetResolver(this);
}

// The pointer refers to an entry of the table and holds only until the next registration. The base
// class walk is on here, so this is not the lookup for a constructor.
const TScriptDispatcher::TCall* TScriptDispatcher::ResolveCall(const THostName& cls, const THostName& name) const {
  return Resolve(FCalls, FResolvedCalls, cls, name);
}

// Covers handlers only: a property that GetProp would read through type information gives null
// here.
const TScriptDispatcher::TGet* TScriptDispatcher::ResolveGet(const THostName& cls, const THostName& name) const {
  return Resolve(FGets, FResolvedGets, cls, name);
}

const TScriptDispatcher::TSet* TScriptDispatcher::ResolveSet(const THostName& cls, const THostName& name) const {
  return Resolve(FSets, FResolvedSets, cls, name);
}

int TScriptDispatcher::ClassKey(const THostName& cls) const {
  // Must equal THostName::KeyOf of an empty string, because AddMethod stores global functions
  // under that key.
  if (cls.isEmpty()) return 0;
  auto it = FClassKeys.constFind(cls.Key);
  // The upper-case key is worked out once per class name and then remembered, sparing a string
  // conversion at later lookups.
  if (it == FClassKeys.constEnd()) it = FClassKeys.insert(cls.Key, THostName::KeyOf(cls.toUpper()));
  return *it;
}

template <class H>
const H* TScriptDispatcher::Find(const QHash<quint64, H>& table, const THostName& cls, const THostName& name,
                                 bool walk) const {
  // The class's own row comes first, so a derived class's handler hides one of its base.
  if (auto it = table.constFind(KeyOf(ClassKey(cls), name.Key)); it != table.constEnd()) return &*it;
  if (!walk || cls.isEmpty()) return nullptr;
  const pascal::TScriptClass* c = FHost.ClassNamed(cls);
  // Starts at the parent, since the class itself was just tried, and stops at the first ancestor
  // that is not a host class. A class the host does not know has no chain to walk.
  for (c = c ? c->Parent : nullptr; c && c->IsHost; c = c->Parent)
    if (auto it = table.constFind(KeyOf(THostName::KeyOf(c->Name.toUpper()), name.Key)); it != table.constEnd())
      return &*it;
  return nullptr;
}

template <class H>
const H* TScriptDispatcher::Resolve(const QHash<quint64, H>& table, TResolved<H>& resolved, const THostName& cls,
                                    const THostName& name, bool walk) const {
  // The names' keys as the script passed them; a constructor's pair is apart from a method's.
  const quint64 key = quint64(unsigned(cls.Key)) << 32 | unsigned(name.Key) | (walk ? 0u : 0x80000000u);
  bool found = false;
  const H* handler = resolved.Lookup(key, found);
  if (found) return handler;
  handler = Find(table, cls, name, walk);
  // A miss is stored too, as null, so a member without a handler does not walk the chain again.
  resolved.Insert(key, handler);
  return handler;
}

// Uses Find rather than Resolve, so asking leaves the caches untouched. The member is upper-cased
// here because Find compares its key as it stands.
bool TScriptDispatcher::Serves(TAccess access, const QString& cls, const QString& name) const {
  const THostName c(cls), n(name.toUpper());
  switch (access) {
    case TAccess::Call: return Find(FCalls, c, n) != nullptr;
    case TAccess::Construct: return Find(FCalls, c, n, false) != nullptr;
    case TAccess::Get: return Find(FGets, c, n) != nullptr;
    case TAccess::Set: return Find(FSets, c, n) != nullptr;
  }
  return false;
}

TVariant TScriptDispatcher::CallMethod(TObject* self, const THostName& cls, const THostName& name,
                                       QList<TVariant>& args) const {
  // A constructor makes its own class: a base class's Create would make the wrong object.
  if (const TCall* h = Resolve(FCalls, FResolvedCalls, cls, name, self != nullptr || cls.isEmpty()))
    return (*h)(self, args);
  // NotAvailable does not return, so no result is needed after it.
  NotAvailable(cls, name);
}

TVariant TScriptDispatcher::GetProp(TObject* self, const THostName& cls, const THostName& name) const {
  // A handler takes precedence over a published property of the same name.
  if (const TGet* h = Resolve(FGets, FResolvedGets, cls, name)) return (*h)(self);
  TPersistent* p = nullptr;
  if (const TPropInfo* info = Published(self, name, p)) return GetPropValue(p, *info);
  NotAvailable(cls, name);
}

void TScriptDispatcher::SetProp(TObject* self, const THostName& cls, const THostName& name,
                                const TVariant& value) const {
  if (const TSet* h = Resolve(FSets, FResolvedSets, cls, name)) return (*h)(self, value);
  TPersistent* p = nullptr;
  if (const TPropInfo* info = Published(self, name, p)) return SetPropValue(p, *info, value);
  // Reached only when neither a setter nor a published property exists; a getter alone then means
  // read-only, which gives a clearer error than "not available".
  if (Find(FGets, cls, name)) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(name));
  NotAvailable(cls, name);
}

void TScriptDispatcher::NotAvailable(const THostName& cls, const THostName& name) const {
  // Named as the script declares it: "TdbEdit.SelectAll", "TScreen.Forms", "SQLExecute".
  static const QHash<QString, QString> spelling = [] {
    // Built once, at the first such error. The rows are read in order: a class or extension row
    // sets the class for the member rows after it, so "TDBEDIT.SELECTALL" leads to
    // "TdbEdit.SelectAll".
    QHash<QString, QString> names;
    QString className;
    for (const TInterfaceRow& row : ScriptInterfaceRows()) {
      const QString own = InterfaceRowName(row);
      if (row.Kind == TInterfaceEntry::Class || row.Kind == TInterfaceEntry::Extension) className = own;
      else if (row.Kind == TInterfaceEntry::Global) names.insert(own.toUpper(), own);
      else names.insert((className + u'.' + own).toUpper(), className + u'.' + own);
    }
    return names;
  }();
  const QString member = name.section(u'.', 0, 0);  // an indexed property's NAME.GET
  // For a name the interface does not list, the message falls back to the spelling the caller
  // passed.
  const QString key = cls.isEmpty() ? member : cls.toUpper() + u'.' + member;
  throw Exception(
      QStringLiteral("%1 is not available").arg(spelling.value(key, cls.isEmpty() ? member : cls + u'.' + member)));
}

}  // namespace kelvat
