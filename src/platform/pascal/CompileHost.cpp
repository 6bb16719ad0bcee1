// Compilation of host members: a member of a registered class becomes a direct call of its bound
// code, or of the dispatcher with the name already in upper case, so nothing is looked up by name
// at run time.
#include "platform/pascal/Classes.h"
#include "platform/pascal/Compiler.h"
#include "platform/pascal/CompilerNodes.h"
#include "platform/pascal/HostNodes.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/TypeInfo.h"

namespace kelvat::pascal {

namespace {

// The script type of a published property.
TType* PublishedType(const TLibrary& L, THostInterface& host, const TPropInfo& p) {
  switch (p.Kind) {
    case TTypeKind::tkInteger: return L.Integer;
    case TTypeKind::tkInt64: return L.Int64;
    case TTypeKind::tkFloat: return L.Double;
    case TTypeKind::tkString: return L.String;
    case TTypeKind::tkBoolean: return L.Boolean;
    case TTypeKind::tkClass:
      if (const TClassInfo* c = p.ClassType()) return host.ClassFor(c)->Type;
      // A string list (Lines, Items) is no component: its class is the one registered by name.
      if (THostClass* c = p.TypeName.isEmpty() ? nullptr : host.ClassNamed(p.TypeName)) return c->Type;
      return L.Variant;
    default: return L.Variant;  // enumerations and sets by ordinal, mask or name(s)
  }
}

}  // namespace

TExpr* TCompiler::ParseHostMember(TExpr* obj, const TToken& name, bool isType) {
  auto* cls = static_cast<const THostClass*>(obj->Type->Class);
  THostInterface& host = *cls->Owner;
  // A member without code goes to the dispatchers of the engine compiling this script, also when
  // its class belongs to the global unit that the engine extends.
  const THostInterface* dispatcher = FHost ? FHost : &host;
  const QString& m = name.Upper;
  if (isType) {
    if (m != u"CREATE") return nullptr;
    const THostClass* c = cls;
    while (c && !c->Constructor)
      c = c->Parent && c->Parent->IsHost ? static_cast<const THostClass*>(c->Parent) : nullptr;
    if (!c) return nullptr;
    std::vector<TExpr*> args;
    if (Accept(tLParen)) args = ParseArgList();
    TRoutine* ctor = c->Constructor;
    if (!c->ConstructorBound && (c != cls || dispatcher != &host)) {
      // Dispatched with the class being made, not the ancestor that declared the constructor.
      ctor = A.NewRoutine();
      *ctor = *c->Constructor;
      ctor->Result = cls->Type;
      ctor->Native = ConstructorCall(dispatcher, cls, ctor->Name, {});
    }
    TExpr* call = MakeCall(ctor, std::move(args), name);
    call->Type = cls->Type;
    return call;
  }
  const THostClass* where = nullptr;
  if (TRoutine* r = cls->FindMethod(m, &where)) {
    std::vector<TExpr*> args{obj};
    if (Accept(tLParen)) {
      std::vector<TExpr*> rest = ParseArgList();
      args.insert(args.end(), rest.begin(), rest.end());
    }
    auto* call = static_cast<TNativeCallExpr*>(MakeCall(r, std::move(args), name));
    const QString upper = r->Name.toUpper();
    if (TScriptDirect direct = where->MethodDirect.value(upper)) {
      auto* n = Node<THostNumberCall>(name);
      n->R = r;
      n->Args = std::move(call->Args);
      n->Fixed = FixedHostObject(obj);
      n->Direct = direct;
      n->Check.IsInstance = where->IsInstance;
      n->Check.Settle(n->Fixed);
      n->Type = call->Type;
      return n;
    }
    auto* n = Node<THostMethodCall>(name);
    n->R = r;
    n->Args = std::move(call->Args);
    for (const TArg& a : n->Args) n->HasVar = n->HasVar || a.Var;
    n->Fixed = FixedHostObject(obj);
    n->Host = dispatcher;
    n->Cls = THostName(where->Name);
    n->Name = THostName(upper);
    n->Code = where->MethodCode.value(upper);
    n->Check.IsInstance = where->IsInstance;
    n->Check.Settle(n->Fixed);
    n->Type = call->Type;
    return n;
  }
  if (const THostClass::TProperty* p = cls->FindProperty(m, &where)) {
    if (p->IndexCount > 0) return ParseHostIndex(obj, name, p->Name);
    THostProp* n;
    if (p->DirectGet) {
      auto* d = Node<THostNumberProp>(name);
      d->DirectGet = p->DirectGet;
      d->DirectSet = p->DirectSet;
      n = d;
    } else {
      n = Node<THostProp>(name);
    }
    n->Obj = obj;
    n->Fixed = FixedHostObject(obj);
    n->Host = dispatcher;
    n->Cls = THostName(where->Name);
    n->Name = THostName(p->Name);
    n->ReadOnly = p->ReadOnly;
    n->Get = p->Get;
    n->Set = p->Set;
    n->Check.IsInstance = where->IsInstance;
    n->Check.Settle(n->Fixed);
    n->Type = p->Type;
    return n;
  }
  if (const THostClass::TEvent* e = cls->FindEvent(m)) {
    auto* n = Node<THostEvent>(name);
    n->Obj = obj;
    n->Name = name.Text;
    n->Event = e;
    n->Type = L.Routine;
    return n;
  }
  if (const TClassInfo* info = cls->FindPublished()) {
    if (const TPropInfo* p = info->FindProperty(name.Text); p && p->Kind != TTypeKind::tkMethod) {
      auto* n = Node<TPublishedProp>(name);
      n->Obj = obj;
      n->Name = p->Name;
      n->Class = info;
      n->Info = p;
      n->Type = PublishedType(L, host, *p);
      return n;
    }
  }
  // A component that the object owns, when the object is known now (a form added by name).
  if (auto* k = dynamic_cast<TConst*>(obj)) {
    auto* owner = dynamic_cast<TComponent*>(HostObject(k->V));
    if (TComponent* c = owner ? owner->FindComponent(name.Text) : nullptr) {
      auto* n = Node<TComponentMember>(name);
      n->Obj = obj;
      n->Fixed = owner;
      n->Name = c->Name();
      n->Class = host.ClassFor(&c->ClassInfo());
      n->Type = n->Class->Type;
      return n;
    }
  }
  return nullptr;
}

QStringList TCompiler::HostMemberNames(TExpr* obj) const {
  QStringList names;
  for (const TScriptClass* c = obj->Type->Class; c && c->IsHost; c = c->Parent) {
    auto* h = static_cast<const THostClass*>(c);
    names << h->Methods.keys() << h->Properties.keys() << h->Events.keys();
  }
  if (const TClassInfo* info = static_cast<const THostClass*>(obj->Type->Class)->FindPublished())
    for (const TPropInfo* p : info->Properties())
      if (p->Kind != TTypeKind::tkMethod) names << p->Name.toUpper();
  if (auto* owner = dynamic_cast<TComponent*>(FixedHostObject(obj)))
    for (TComponent* c : owner->ComponentList())
      if (!c->Name().isEmpty()) names << c->Name().toUpper();
  return names;
}

// obj[i] (the default property, propUpper empty) or obj.Name[i, j]; the brackets come next.
TExpr* TCompiler::ParseHostIndex(TExpr* obj, const TToken& at, const QString& propUpper) {
  auto* cls = static_cast<const THostClass*>(obj->Type->Class);
  const THostClass* where = nullptr;
  const THostClass::TProperty* p =
      propUpper.isEmpty() ? cls->FindDefaultProperty(&where) : cls->FindProperty(propUpper, &where);
  if (!p) FailAt(msg::ClassHasNoDefaultProperty, at.Row, at.Col);
  if (Tok().Kind != tLBrack) FailAt(msg::BracketExpected, Tok().Row, Tok().Col);
  Next();
  auto* n = Node<THostIndexProp>(at);
  n->Obj = obj;
  n->Host = FHost ? FHost : cls->Owner;
  n->Cls = THostName(where->Name);
  n->GetName = THostName(p->Name + QStringLiteral(".GET"));
  n->SetName = THostName(p->Name + QStringLiteral(".SET"));
  n->ReadOnly = p->ReadOnly;
  n->Get = p->IndexGet;
  n->Put = p->IndexPut;
  n->Check.IsInstance = where->IsInstance;
  n->Type = p->Type;
  size_t i = 0;
  do {
    TToken it = Tok();
    TExpr* idx = ParseExpr();
    n->Idx.push_back(i < p->IndexTypes.size() ? Coerce(idx, p->IndexTypes[i], it) : idx);
    ++i;
  } while (Accept(tComma));
  Expect(tRBrack, "]");
  if (int(i) != p->IndexCount) FailAt(msg::WrongNumberOfIndexes, at.Row, at.Col);
  return n;
}

}  // namespace kelvat::pascal
