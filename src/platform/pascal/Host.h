// The host interface of one engine: the enumerations, sets, constants, classes, objects and
// global functions a host registers by their Pascal declaration texts. A class member registered
// with its C++ code (here, or in its class's type information: platform/rtl/ScriptMembers.h) is
// bound to it; any other reaches the host through the three dispatchers (call method, get
// property, set property) by its upper-case name and that name's interned key. Names are resolved
// when the script compiles, so a call costs no name look-up at run time.
#pragma once

#include "platform/pascal/Program.h"

#include "platform/rtl/Object.h"
#include "platform/rtl/ScriptMembers.h"
#include "platform/rtl/Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>

class TClassInfo;  // the component model's type information (platform/rtl/TypeInfo.h)
class TComponent;

namespace kelvat::pascal {

// A class or member name as the dispatchers receive it: the text, and a key interned when the
// script compiled. The key is the same for the same text in every engine of the process, so a
// dispatcher's tables, built once from THostName::KeyOf, find a handler by the key without
// hashing or comparing text on each call. It is a QString, so a dispatcher that goes by the text
// alone takes it as one.
class THostName : public QString {
public:
  THostName() = default;
  explicit THostName(const QString& text) : QString(text), Key(KeyOf(text)) {}
  int Key = 0;  // 0 for the empty text
  // The key of a text, interned on first use; callable from any thread.
  static int KeyOf(const QString& text);
};

// instance (null for a global function or a constructor), the class the member was registered
// on, the member name in upper case ("ITEMS.GET" for an indexed property), the arguments by
// position with defaults filled in; var arguments written into args go back to the script.
using THostCallMethod = std::function<TVariant(TObject* instance, const THostName& className, const THostName& name,
                                               QList<TVariant>& args)>;
using THostGetProp = std::function<TVariant(TObject* instance, const THostName& className, const THostName& name)>;
using THostSetProp =
    std::function<void(TObject* instance, const THostName& className, const THostName& name, const TVariant& value)>;

class THostInterface;

// The handlers a dispatcher runs for a member, as it keeps them.
using THostMemberCall = std::function<TVariant(TObject* instance, QList<TVariant>& args)>;
using THostMemberGet = std::function<TVariant(TObject* instance)>;
using THostMemberSet = std::function<void(TObject* instance, const TVariant& value)>;

// A dispatcher that can tell which handler it would run for a member routed by name, so that a
// compiled access keeps the answer and calls the handler directly, with no look-up, for as long
// as the dispatcher's rows stay as they were: every added row moves Generation on, and each kept
// answer is asked again. A null answer (no handler: a published property, an unserved member)
// sends the access through the dispatcher routines as before.
class IHostResolver {
public:
  virtual ~IHostResolver() = default;
  virtual const THostMemberCall* ResolveCall(const THostName& cls, const THostName& name) const = 0;
  virtual const THostMemberGet* ResolveGet(const THostName& cls, const THostName& name) const = 0;
  virtual const THostMemberSet* ResolveSet(const THostName& cls, const THostName& name) const = 0;
  // Never the same twice in the process, so an answer kept from a resolver that is gone never
  // fits one made in its place.
  static quint64 NewGeneration();
  quint64 Generation = NewGeneration();
};

// What one compiled access keeps of a resolver's answer.
template <class H>
struct THostResolved {
  const IHostResolver* Resolver = nullptr;
  quint64 Generation = 0;
  const H* Handler = nullptr;
};

// Turns an event's native arguments (Sender first) into the script procedure's and writes the
// procedure's var values back (a shift state split into three Booleans, a point into X and Y).
// Without one, the procedure takes the native arguments as they are, var ones written back.
struct TEventAdapter {
  std::function<QList<TVariant>(const QList<TVariant>& native)> ToScript;
  std::function<void(const QList<TVariant>& script, QList<TVariant>& native)> FromScript;
  explicit operator bool() const { return bool(ToScript); }
};

// A registered class. Members not found here continue with the ancestor's entry, then with the
// published properties of the component model's class of the same name.
struct THostClass : TScriptClass {
  struct TProperty {
    QString Name;  // upper case
    TType* Type = nullptr;
    bool ReadOnly = false;
    int IndexCount = 0;  // 0: a plain property; 1 or 2: indexed
    std::vector<TType*> IndexTypes;
    // Bound code; without it the property goes through the dispatchers.
    TScriptGetter Get;
    TScriptSetter Set;
    TScriptDirect DirectGet, DirectSet;  // the same with plain numbers, when the type fits
    TScriptMethod IndexGet, IndexPut;
    bool Bound() const { return Get || IndexGet; }
  };
  struct TEvent {
    QString Name;
    std::vector<TParam> Params;  // the script procedure's parameters, in order
    TEventAdapter Adapter;
  };
  THostInterface* Owner = nullptr;
  TType* Type = nullptr;                       // the class as a script type
  QHash<QString, TRoutine*> Methods;           // upper-case name -> routine (Self first)
  QHash<QString, TScriptMethod> MethodCode;    // the bound methods' code, by the same names
  QHash<QString, TScriptDirect> MethodDirect;  // the same with plain numbers, where the declaration fits
  TRoutine* Constructor = nullptr;
  bool ConstructorBound = false;  // the constructor runs its own code, not the dispatcher
  // Whether an object may be handed to this class's bound code; null: the code takes any.
  bool (*IsInstance)(const TObject*) = nullptr;
  QHash<QString, TProperty> Properties;
  QString DefaultProperty;  // upper case; empty when none
  QHash<QString, TEvent> Events;
  const TClassInfo* Published = nullptr;  // the component model's class, when there is one

  // Looked up through the ancestors; null when none.
  TRoutine* FindMethod(const QString& upper, const THostClass** where = nullptr) const;
  const TProperty* FindProperty(const QString& upper, const THostClass** where = nullptr) const;
  const TEvent* FindEvent(const QString& upper) const;
  const TProperty* FindDefaultProperty(const THostClass** where = nullptr) const;
  const TClassInfo* FindPublished() const;
};

// Registration entry point. Every "Add" that takes a declaration text accepts the texts as the
// designer's interface writes them, irregular ones included; an unusable text raises TScriptError.
class THostClassEntry {
public:
  THostClassEntry(THostInterface& host, THostClass& cls) : FHost(host), FClass(cls) {}
  // Without code, a member reaches the dispatchers; with code, the member is bound to it.
  THostClassEntry& AddConstructor(const QString& declaration, TScriptMethod code = {});
  // direct: the same code with plain numbers, taken where the declared types are its own.
  THostClassEntry& AddMethod(const QString& declaration, TScriptMethod code = {}, const TScriptDirect& direct = {});
  THostClassEntry& AddProperty(const QString& name, const QString& typeName, bool readOnly = false);
  // Read-only when set is empty.
  THostClassEntry& AddProperty(const QString& name, const QString& typeName, TScriptGetter get, TScriptSetter set,
                               const TScriptDirect& directGet = {}, const TScriptDirect& directSet = {});
  // Bound: get takes the indexes, put the indexes and then the value (empty: read-only).
  THostClassEntry& AddIndexProperty(const QString& name, const QString& indexTypes, const QString& typeName,
                                    TScriptMethod get = {}, TScriptMethod put = {});
  THostClassEntry& AddDefaultProperty(const QString& name, const QString& indexTypes, const QString& typeName,
                                      TScriptMethod get = {}, TScriptMethod put = {});
  // A class's members as its type information declares them; their instance check with them.
  THostClassEntry& AddMembers(const TScriptMembers& members);
  // params: the script procedure's parameter list as a declaration ("Sender: TObject; var Key: Integer").
  THostClassEntry& AddEvent(const QString& name, const QString& params, TEventAdapter adapter = {});
  THostClass& Class() { return FClass; }

private:
  THostInterface& FHost;
  THostClass& FClass;
};

class THostInterface {
public:
  THostInterface();
  ~THostInterface();
  THostInterface(const THostInterface&) = delete;
  THostInterface& operator=(const THostInterface&) = delete;

  // Forgets a resolver set before: these routines are the whole story until SetResolver.
  void SetDispatchers(THostCallMethod callMethod, THostGetProp getProp, THostSetProp setProp);
  // The dispatcher behind the routines answers for members once; null: none does.
  void SetResolver(const IHostResolver* resolver) { FResolver = resolver; }
  // The global unit shared by several engines: names not found here are looked up there.
  void SetParent(THostInterface* parent);

  // Members take the values 1, 2, 4 ... (sets) or 0, 1, 2 ... (enumerations); the list is one
  // comma-separated text. A later member hides an earlier one of the same name.
  void AddEnumSet(const QString& typeName, const QString& members);
  void AddEnum(const QString& typeName, const QString& members);
  // A name already known (here or in the standard library) keeps its first registration.
  void AddConst(const QString& name, const QString& typeName, const TVariant& value);
  // Registering a class again merges the new members into the existing entry.
  THostClassEntry AddClass(const QString& className, const QString& ancestor);
  THostClassEntry FindClass(const QString& className);
  bool HasClass(const QString& className) const;
  void AddObject(const QString& name, TObject* object, const QString& className);
  // A form as a global object; its components become members of it by their names.
  void AddForm(TComponent* form);
  // The routine as declared (parameters, defaults, result), for callers that check it. Without
  // code it reaches the call-method dispatcher; with code it runs that (no instance).
  const TRoutine* AddMethod(const QString& declaration, TScriptMethod code = {});

  // The scope scripts see between their own names and the standard library.
  TScope& Scope() { return FScope; }
  // The class entry for a class of the component model (made on first use, members from its
  // published properties only).
  THostClass* ClassFor(const TClassInfo* info);
  THostClass* ClassNamed(const QString& className);
  // Forgets every registration.
  void Clear();

  // Used by compiled code, once per host call: kept inline.
  TVariant CallMethod(TObject* instance, const THostName& cls, const THostName& name, QList<TVariant>& args) const {
    if (!FCallMethod) NoDispatcher(name);
    return FCallMethod(instance, cls, name, args);
  }
  TVariant GetProp(TObject* instance, const THostName& cls, const THostName& name) const {
    if (!FGetProp) NoDispatcher(name);
    return FGetProp(instance, cls, name);
  }
  void SetProp(TObject* instance, const THostName& cls, const THostName& name, const TVariant& value) const {
    if (!FSetProp) NoDispatcher(name);
    FSetProp(instance, cls, name, value);
  }
  // The handler the resolver gives for a member, kept in the access's own record; null when
  // there is no resolver or it has no handler.
  const THostMemberCall* ResolvedCall(THostResolved<THostMemberCall>& kept, const THostName& cls,
                                      const THostName& name) const {
    return Resolved(kept, [&] { return FResolver->ResolveCall(cls, name); });
  }
  const THostMemberGet* ResolvedGet(THostResolved<THostMemberGet>& kept, const THostName& cls,
                                    const THostName& name) const {
    return Resolved(kept, [&] { return FResolver->ResolveGet(cls, name); });
  }
  const THostMemberSet* ResolvedSet(THostResolved<THostMemberSet>& kept, const THostName& cls,
                                    const THostName& name) const {
    return Resolved(kept, [&] { return FResolver->ResolveSet(cls, name); });
  }
  TType* ResolveType(const QString& typeName);
  TArena& Arena() { return FArena; }

private:
  friend class THostClassEntry;
  TArena FArena;
  TScope FScope;
  THostInterface* FParent = nullptr;
  std::deque<THostClass> FClasses;
  QHash<QString, THostClass*> FClassByName;  // upper case
  THostCallMethod FCallMethod;
  THostGetProp FGetProp;
  THostSetProp FSetProp;
  const IHostResolver* FResolver = nullptr;

  template <class H, class F>
  const H* Resolved(THostResolved<H>& kept, F&& resolve) const {
    const IHostResolver* r = FResolver;
    if (!r) return nullptr;
    if (kept.Resolver != r || kept.Generation != r->Generation) kept = {r, r->Generation, resolve()};
    return kept.Handler;
  }
  [[noreturn]] static void NoDispatcher(const QString& name);
  TRoutine* CompileDeclaration(const QString& declaration, TType* self);
  // Links a class entry to the component model's class and takes the script members it declares.
  void Adopt(THostClass& c, const TClassInfo* info);
  bool Known(const QString& upper) const;
  void AddMembers(const QString& typeName, const QString& members, bool isSet);
};

// The native of a constructor: its code, or the dispatcher of host with the name of the class it
// makes; the answer as an object of cls.
TNativeFn ConstructorCall(const THostInterface* host, const THostClass* cls, const QString& name, TScriptMethod code);

// The objects scripts made with a constructor, for as long as they live. A script frees only
// what it made (and controls, which leave their parent and owner): every other object it reaches
// is part of another one (a control's Font or Lines, a grid's Columns) that frees it.
void NoteMadeByScript(TObject* object);
bool MadeByScript(const TObject* object);

// Whether an object value is of class c (or below it). A host object is asked for its own class,
// so one that reached the script as a TObject or TComponent (an event's Sender, FindComponent's
// answer) is still known as the control it is.
bool ObjectIs(const TObjectBox& box, const TScriptClass* c);

// The host object a value holds, or null.
TObject* HostObject(const TValue& v);
// A host object as a script value of the given class.
TValue HostValue(TObject* object, const THostClass* cls);

}  // namespace kelvat::pascal
