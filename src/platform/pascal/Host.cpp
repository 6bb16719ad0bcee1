// Registration of the host interface and the calls that reach the host's dispatchers.
#include "platform/pascal/Host.h"
#include "platform/pascal/Classes.h"
#include "platform/pascal/Compiler.h"
#include "platform/pascal/Convert.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"

#include <QMutex>
#include <atomic>

namespace kelvat::pascal {

quint64 IHostResolver::NewGeneration() {
  static std::atomic<quint64> last{0};
  return ++last;
}

int THostName::KeyOf(const QString& text) {
  if (text.isEmpty()) return 0;
  static QMutex lock;
  static QHash<QString, int> keys;
  QMutexLocker hold(&lock);
  auto it = keys.constFind(text);
  if (it == keys.constEnd()) it = keys.insert(text, int(keys.size()) + 1);
  return *it;
}

namespace {

QStringList SplitMembers(const QString& members) {
  QStringList out;
  for (const QString& m : members.split(u','))
    if (QString t = m.trimmed(); !t.isEmpty()) out << t;
  return out;
}

// A script error from a procedure the host ran meanwhile (an event) enters the calling script as
// an exception of its class, as host exceptions do.
TVariant CallHost(const THostInterface* host, TObject* self, const THostName& cls, const THostName& name,
                  QList<TVariant>& args) {
  try {
    return host->CallMethod(self, cls, name, args);
  } catch (const TScriptError& e) {
    throw e.ToException();
  }
}

// Whether direct code's number kind is the script type's own, so no conversion is lost.
bool DirectFits(TScriptNumberKind k, const TType* t) {
  switch (k) {
    case snInteger: return t->Kind == tkInt && t->Size == 4 && t->Signed;
    case snBoolean: return t->Kind == tkBool;
    case snDouble: return t->Kind == tkFloat && t->Sub == vtDouble;
    case snNone: break;
  }
  return false;
}

// A method's direct code, when it takes the declared parameters (after Self) as they are.
TScriptDirect DirectFor(const TScriptDirect& code, const TRoutine& r) {
  if (!code || size_t(code.ArgCount) + 1 != r.Params.size()) return {};
  for (size_t i = 0; i < code.ArgCount; ++i) {
    const TParam& p = r.Params[i + 1];
    if ((p.Mode != pmValue && p.Mode != pmConst) || !DirectFits(code.Args[i], p.Type)) return {};
  }
  if (r.Result && !DirectFits(code.Result, r.Result)) return {};
  return code;
}

}  // namespace

TObject* HostObject(const TValue& v) {
  if (v.K != vkObject || !v.B) return nullptr;
  return v.Obj()->Host.Get();
}

TValue HostValue(TObject* object, const THostClass* cls) {
  if (!object) return TValue::Box(vkObject, nullptr);
  auto* box = new TObjectBox;
  box->Host = TObjectRef(object);
  box->ForHost = true;
  box->Class = cls;
  if (cls) box->Name = cls->Name;
  return TValue::Box(vkObject, box);
}

bool ObjectIs(const TObjectBox& box, const TScriptClass* c) {
  if (c == ObjectClass() || (box.Class && box.Class->InheritsFrom(c))) return true;
  if (!box.ForHost || !c || !c->IsHost) return false;
  const TObject* object = box.Host.Get();
  if (!object) return false;
  const auto* h = static_cast<const THostClass*>(c);
  if (h->IsInstance) return h->IsInstance(object);
  const auto* p = dynamic_cast<const TPersistent*>(object);
  return p && p->ClassInfo().InheritsFrom(h->Name);
}

// ---- class look-up ----

TRoutine* THostClass::FindMethod(const QString& upper, const THostClass** where) const {
  for (const TScriptClass* c = this; c; c = c->Parent) {
    if (!c->IsHost) break;
    auto* h = static_cast<const THostClass*>(c);
    if (auto it = h->Methods.constFind(upper); it != h->Methods.constEnd()) {
      if (where) *where = h;
      return *it;
    }
  }
  return nullptr;
}

const THostClass::TProperty* THostClass::FindProperty(const QString& upper, const THostClass** where) const {
  for (const TScriptClass* c = this; c; c = c->Parent) {
    if (!c->IsHost) break;
    auto* h = static_cast<const THostClass*>(c);
    if (auto it = h->Properties.constFind(upper); it != h->Properties.constEnd()) {
      if (where) *where = h;
      return &*it;
    }
  }
  return nullptr;
}

const THostClass::TEvent* THostClass::FindEvent(const QString& upper) const {
  for (const TScriptClass* c = this; c; c = c->Parent) {
    if (!c->IsHost) break;
    auto* h = static_cast<const THostClass*>(c);
    if (auto it = h->Events.constFind(upper); it != h->Events.constEnd()) return &*it;
  }
  return nullptr;
}

const THostClass::TProperty* THostClass::FindDefaultProperty(const THostClass** where) const {
  for (const TScriptClass* c = this; c; c = c->Parent) {
    if (!c->IsHost) break;
    auto* h = static_cast<const THostClass*>(c);
    if (!h->DefaultProperty.isEmpty()) return h->FindProperty(h->DefaultProperty, where);
  }
  return nullptr;
}

const TClassInfo* THostClass::FindPublished() const {
  for (const TScriptClass* c = this; c; c = c->Parent) {
    if (!c->IsHost) break;
    if (auto* p = static_cast<const THostClass*>(c)->Published) return p;
  }
  return nullptr;
}

// ---- the interface ----

THostInterface::THostInterface() { Clear(); }
THostInterface::~THostInterface() = default;

void THostInterface::Clear() {
  FScope.Names.clear();
  FScope.Parent = FParent ? &FParent->FScope : const_cast<TScope*>(&StandardLibrary().Scope);
  FScope.Level = 0;
  FClassByName.clear();
  FClasses.clear();
  FArena.Nodes.clear();
  FArena.Routines.clear();
  FArena.Types.clear();
}

void THostInterface::SetDispatchers(THostCallMethod callMethod, THostGetProp getProp, THostSetProp setProp) {
  FResolver = nullptr;
  FCallMethod = std::move(callMethod);
  FGetProp = std::move(getProp);
  FSetProp = std::move(setProp);
}

void THostInterface::SetParent(THostInterface* parent) {
  for (THostInterface* p = parent; p; p = p->FParent)
    if (p == this) throw Exception(QStringLiteral("An engine cannot be its own global unit"));
  FParent = parent;
  FScope.Parent = FParent ? &FParent->FScope : const_cast<TScope*>(&StandardLibrary().Scope);
}

bool THostInterface::Known(const QString& upper) const { return FScope.Find(upper) != nullptr; }

void THostInterface::AddMembers(const QString& typeName, const QString& members, bool isSet) {
  const QStringList names = SplitMembers(members);
  TType* t;
  if (isSet) {
    // A set's members are plain integers, so they combine by "+" and "or" as scripts do.
    t = const_cast<TType*>(StandardLibrary().Integer);
  } else {
    t = FArena.NewType(tkEnum);
    t->Name = typeName;
    t->EnumNames = names;
    t->High = names.size() - 1;
    t->Size = 4;
  }
  if (!Known(typeName.toUpper())) {
    TSymbol type;
    type.Kind = skType;
    type.Type = t;
    FScope.Names.insert(typeName.toUpper(), type);
  }
  for (qsizetype i = 0; i < names.size(); ++i) {
    TSymbol s;
    s.Kind = skConst;
    s.Type = t;
    s.Value = TValue::Int(isSet ? (int64_t(1) << i) : i);
    FScope.Names.insert(names[i].toUpper(), s);  // a later member hides an earlier one
  }
}

void THostInterface::AddEnumSet(const QString& typeName, const QString& members) {
  AddMembers(typeName, members, true);
}
void THostInterface::AddEnum(const QString& typeName, const QString& members) { AddMembers(typeName, members, false); }

void THostInterface::AddConst(const QString& name, const QString& typeName, const TVariant& value) {
  if (Known(name.toUpper())) return;
  TSymbol s;
  s.Kind = skConst;
  s.Type = ResolveType(typeName);
  s.Value = ConvertTo(FromVariant(value), s.Type);
  FScope.Names.insert(name.toUpper(), s);
}

TType* THostInterface::ResolveType(const QString& typeName) {
  const QString name = typeName.trimmed();
  const TSymbol* s = FScope.Find(name.toUpper());
  if (s && s->Kind == skType) return s->Type;
  // A class of the component model that no one registered yet is known by its type information.
  if (const TClassInfo* info = GetClass(name)) return ClassFor(info)->Type;
  return const_cast<TType*>(StandardLibrary().Variant);  // a type the host never registered
}

THostClass* THostInterface::ClassNamed(const QString& className) {
  if (THostClass* c = FClassByName.value(className.toUpper(), nullptr)) return c;
  return FParent ? FParent->ClassNamed(className) : nullptr;
}

bool THostInterface::HasClass(const QString& className) const {
  return FClassByName.contains(className.toUpper()) || (FParent && FParent->HasClass(className));
}

THostClassEntry THostInterface::AddClass(const QString& className, const QString& ancestor) {
  if (THostClass* existing = ClassNamed(className)) return THostClassEntry(*this, *existing);
  THostClass& c = FClasses.emplace_back();
  c.IsHost = true;
  c.Name = className;
  c.Owner = this;
  if (!ancestor.isEmpty()) {
    if (THostClass* p = ClassNamed(ancestor)) c.Parent = p;
    else if (const TClassInfo* info = GetClass(ancestor)) c.Parent = ClassFor(info);
    // An exception class of the host descends from the engine's own exception classes, so
    // "on E: EIniFileException do" catches it and E.Message reads it.
    else if (const TScriptClass* builtin = BuiltinClass(ancestor)) c.Parent = const_cast<TScriptClass*>(builtin);
  } else if (const TClassInfo* info = GetClass(className); info && info->Parent()) {
    // Registered without an ancestor, a class of the component model takes its own, so that one
    // of its objects passes where its ancestor is asked for (an export filter for a filter).
    c.Parent = ClassFor(info->Parent());
  }
  if (!c.Parent) c.Parent = const_cast<TScriptClass*>(ObjectClass());
  c.Type = FArena.NewType(tkClass);
  c.Type->Name = className;
  c.Type->Class = &c;
  FClassByName.insert(className.toUpper(), &c);
  if (!Known(className.toUpper())) {
    TSymbol s;
    s.Kind = skType;
    s.Type = c.Type;
    FScope.Names.insert(className.toUpper(), s);
  }
  Adopt(c, GetClass(className));
  return THostClassEntry(*this, c);
}

void THostInterface::Adopt(THostClass& c, const TClassInfo* info) {
  c.Published = info;
  if (const TScriptMembers* members = info ? info->ScriptMembers() : nullptr)
    THostClassEntry(*this, c).AddMembers(*members);
}

THostClassEntry THostInterface::FindClass(const QString& className) { return AddClass(className, QString()); }

THostClass* THostInterface::ClassFor(const TClassInfo* info) {
  if (!info) return nullptr;
  if (THostClass* c = ClassNamed(info->ClassName())) {
    if (!c->Published) Adopt(*c, info);  // a class registered before its objects were seen
    return c;
  }
  if (info->Parent()) ClassFor(info->Parent());
  THostClass& c = AddClass(info->ClassName(), info->Parent() ? info->Parent()->ClassName() : QString()).Class();
  if (c.Published != info) Adopt(c, info);
  return &c;
}

void THostInterface::AddObject(const QString& name, TObject* object, const QString& className) {
  if (Known(name.toUpper())) return;
  THostClass* cls = ClassNamed(className);
  if (!cls) {
    auto* persistent = dynamic_cast<TPersistent*>(object);
    cls = persistent ? ClassFor(&persistent->ClassInfo()) : &AddClass(className, QString()).Class();
  }
  TSymbol s;
  s.Kind = skConst;
  s.Type = cls->Type;
  s.Value = HostValue(object, cls);
  FScope.Names.insert(name.toUpper(), s);
}

void THostInterface::AddForm(TComponent* form) {
  if (!form) return;
  AddObject(form->Name(), form, form->ClassName());
  // The form's components are members of its class entry, found by name when a script names them.
  ClassFor(&form->ClassInfo());
  for (TComponent* c : form->ComponentList()) ClassFor(&c->ClassInfo());
}

TRoutine* THostInterface::CompileDeclaration(const QString& declaration, TType* self) {
  const TLibrary& lib = StandardLibrary();
  TCompiler c(lib, FArena, nullptr);
  c.SetLenientTypes(true);
  TRoutine* r = c.CompileHeading(declaration, &FScope);
  if (self) r->Params.insert(r->Params.begin(), TParam{QStringLiteral("Self"), self, pmValue, nullptr});
  return r;
}

const TRoutine* THostInterface::AddMethod(const QString& declaration, TScriptMethod code) {
  TRoutine* r = CompileDeclaration(declaration, nullptr);
  const THostName upper(r->Name.toUpper());
  const THostInterface* host = this;
  r->Native = [host, upper, r, code](TNativeCall& c) -> TValue {
    QList<TVariant> args;
    args.reserve(c.Count);
    for (int i = 0; i < c.Count; ++i) args.append(ToVariant(c.Args[i]));
    TVariant result;
    if (code) {
      try {
        result = code(nullptr, args.data(), int(args.size()));
      } catch (const TScriptError& e) {
        throw e.ToException();
      }
    } else {
      result = CallHost(host, nullptr, THostName(), upper, args);
    }
    for (int i = 0; i < c.Count && i < args.size(); ++i)
      if (r->Params[size_t(i)].Mode == pmVar || r->Params[size_t(i)].Mode == pmOut)
        c.Args[i] = ConvertTo(FromVariant(args[i]), r->Params[size_t(i)].Type);
    return r->Result ? ConvertTo(FromVariant(result), r->Result) : TValue();
  };
  TSymbol s;
  s.Kind = skRoutine;
  s.Routine = r;
  FScope.Names.insert(upper, s);  // global functions hide standard routines of the same name
  return r;
}

void THostInterface::NoDispatcher(const QString& name) {
  throw Exception(QStringLiteral("No host serves '%1'").arg(name));
}

// ---- class members ----

namespace {

// By address, each with a reference that reads null once the object is gone, so an address a
// later object reuses is not taken for the earlier one. Scripts run on the GUI thread only.
QHash<const TObject*, TObjectRef>& ScriptMade() {
  static QHash<const TObject*, TObjectRef> made;
  return made;
}

}  // namespace

void NoteMadeByScript(TObject* object) {
  if (!object) return;
  auto& made = ScriptMade();
  static qsizetype sweepAt = 1024;
  if (made.size() >= sweepAt) {
    made.removeIf([](const auto& entry) { return entry.value().Get() != entry.key(); });
    sweepAt = std::max<qsizetype>(1024, 2 * made.size());
  }
  made.insert(object, TObjectRef(object));
}

bool MadeByScript(const TObject* object) {
  auto& made = ScriptMade();
  const auto it = made.constFind(object);
  if (it == made.constEnd()) return false;
  if (it->Get() == object) return true;
  made.erase(it);
  return false;
}

TNativeFn ConstructorCall(const THostInterface* host, const THostClass* cls, const QString& name, TScriptMethod code) {
  const THostName clsName(cls->Name), upper(name.toUpper());
  return [host, cls, clsName, upper, code](TNativeCall& c) -> TValue {
    QList<TVariant> args;
    for (int i = 0; i < c.Count; ++i) args.append(ToVariant(c.Args[i]));
    TVariant result;
    try {
      result = code ? code(nullptr, args.data(), int(args.size())) : host->CallMethod(nullptr, clsName, upper, args);
    } catch (const TScriptError& e) {
      throw e.ToException();
    }
    TObject* made = result.ToObject();
    NoteMadeByScript(made);
    return HostValue(made, cls);
  };
}

// A class's members live as long as the class: declarations and types go into the arena of the
// host that owns it, also when another engine extends a class of its global unit, so a member
// outlives the engine that added it. A member without code then reaches the dispatchers of the
// engine whose script calls it (CompileHost.cpp), never those of the engine that added it.
THostClassEntry& THostClassEntry::AddConstructor(const QString& declaration, TScriptMethod code) {
  THostInterface& home = *FClass.Owner;
  if (&home != &FHost && FClass.Constructor) return *this;  // an extension's: the first stands
  TRoutine* r = home.CompileDeclaration(declaration, nullptr);
  r->Result = FClass.Type;
  r->Native = ConstructorCall(&home, &FClass, r->Name, code);
  FClass.Constructor = r;
  FClass.ConstructorBound = bool(code);
  return *this;
}

THostClassEntry& THostClassEntry::AddMethod(const QString& declaration, TScriptMethod code,
                                            const TScriptDirect& direct) {
  TRoutine* r = FClass.Owner->CompileDeclaration(declaration, FClass.Type);
  const QString upper = r->Name.toUpper();
  if (FClass.Methods.contains(upper)) return *this;  // registered twice: the first stands
  // Calls are THostMethodCall nodes (CompileHost.cpp), which reach the code or the dispatcher
  // directly; the argument checks they share with native routines need a native here.
  r->Native = [](TNativeCall&) -> TValue { return TValue(); };
  FClass.Methods.insert(upper, r);
  if (!code) return *this;
  FClass.MethodCode.insert(upper, std::move(code));
  // Direct code serves only alongside the general code it stands for, and only at its own types.
  if (TScriptDirect d = DirectFor(direct, *r)) FClass.MethodDirect.insert(upper, d);
  return *this;
}

THostClassEntry& THostClassEntry::AddProperty(const QString& name, const QString& typeName, TScriptGetter get,
                                              TScriptSetter set, const TScriptDirect& directGet,
                                              const TScriptDirect& directSet) {
  if (FClass.Properties.contains(name.toUpper())) return *this;
  AddProperty(name, typeName, !set);
  THostClass::TProperty& p = FClass.Properties[name.toUpper()];
  p.Get = std::move(get);
  p.Set = std::move(set);
  if (p.Get && directGet && directGet.ArgCount == 0 && DirectFits(directGet.Result, p.Type)) p.DirectGet = directGet;
  if (p.Set && directSet && directSet.ArgCount == 1 && DirectFits(directSet.Args[0], p.Type)) p.DirectSet = directSet;
  return *this;
}

THostClassEntry& THostClassEntry::AddMembers(const TScriptMembers& members) {
  if (members.IsInstance) FClass.IsInstance = members.IsInstance;
  for (const TScriptMember& m : members.Items()) {
    switch (m.Kind) {
      case TScriptMember::smConstructor: AddConstructor(m.Declaration, m.Call); break;
      case TScriptMember::smMethod: AddMethod(m.Declaration, m.Call, m.Direct); break;
      case TScriptMember::smProperty: AddProperty(m.Name, m.TypeName, m.Get, m.Set, m.Direct, m.DirectSet); break;
      case TScriptMember::smIndexProperty: AddIndexProperty(m.Name, m.IndexTypes, m.TypeName, m.Call, m.Put); break;
      case TScriptMember::smDefaultProperty: AddDefaultProperty(m.Name, m.IndexTypes, m.TypeName, m.Call, m.Put); break;
    }
  }
  return *this;
}

THostClassEntry& THostClassEntry::AddProperty(const QString& name, const QString& typeName, bool readOnly) {
  if (FClass.Properties.contains(name.toUpper())) return *this;
  THostClass::TProperty p;
  p.Name = name.toUpper();
  p.Type = FClass.Owner->ResolveType(typeName);
  p.ReadOnly = readOnly;
  FClass.Properties.insert(p.Name, p);
  return *this;
}

THostClassEntry& THostClassEntry::AddIndexProperty(const QString& name, const QString& indexTypes,
                                                   const QString& typeName, TScriptMethod get, TScriptMethod put) {
  if (FClass.Properties.contains(name.toUpper())) return *this;
  THostInterface& home = *FClass.Owner;
  THostClass::TProperty p;
  p.Name = name.toUpper();
  p.Type = home.ResolveType(typeName);
  // Through the dispatcher every indexed property is writable; bound code says what it serves.
  p.ReadOnly = get && !put;
  p.IndexGet = std::move(get);
  p.IndexPut = std::move(put);
  for (const QString& t : SplitMembers(indexTypes)) p.IndexTypes.push_back(home.ResolveType(t));
  p.IndexCount = int(p.IndexTypes.size());
  if (p.IndexCount == 0) {
    p.IndexTypes.push_back(home.ResolveType(QStringLiteral("Variant")));
    p.IndexCount = 1;
  }
  FClass.Properties.insert(p.Name, p);
  return *this;
}

THostClassEntry& THostClassEntry::AddDefaultProperty(const QString& name, const QString& indexTypes,
                                                     const QString& typeName, TScriptMethod get, TScriptMethod put) {
  AddIndexProperty(name, indexTypes, typeName, std::move(get), std::move(put));
  FClass.DefaultProperty = name.toUpper();
  return *this;
}

THostClassEntry& THostClassEntry::AddEvent(const QString& name, const QString& params, TEventAdapter adapter) {
  TRoutine* r = FClass.Owner->CompileDeclaration(QStringLiteral("procedure E(%1)").arg(params), nullptr);
  THostClass::TEvent e;
  e.Name = name.toUpper();
  e.Params = r->Params;
  e.Adapter = std::move(adapter);
  FClass.Events.insert(e.Name, e);
  return *this;
}

}  // namespace kelvat::pascal
