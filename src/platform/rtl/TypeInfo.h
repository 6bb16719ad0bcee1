// Type information of the component model: each class's name, ancestor, published properties
// (with their kinds and, for enumerations and sets, their names), published methods, and a
// registry that finds and creates a class by its name. The form loader, the script engine and the
// tests all read and write properties through it, as a Variant or as the text a form file holds.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

KELVAT_DECLARE_EXCEPTION(EPropertyError, Exception)
KELVAT_DECLARE_EXCEPTION(EPropertyConvertError, Exception)
KELVAT_DECLARE_EXCEPTION(EClassNotFound, Exception)

enum class TTypeKind { tkInteger, tkInt64, tkFloat, tkString, tkBoolean, tkEnumeration, tkSet, tkClass, tkMethod };

// The names of an enumeration's values, or of a set's elements, in ordinal order. A set value is
// a bit mask: bit i is Names[i].
struct TEnumTypeInfo {
  QString Name;       // "TAlign", "TAnchors"
  QStringList Names;  // "alNone", "alTop", ...
  // A set's element enumeration ("TAnchorKind" for "TAnchors"); null for an enumeration.
  const TEnumTypeInfo* Element = nullptr;
  bool IsSet() const { return Element != nullptr; }
  // The ordinal of a name, letter case ignored; -1 when unknown.
  int IndexOf(const QString& name) const;
  // "[akLeft,akTop]" and back; an unknown element raises EPropertyConvertError.
  QString SetToString(unsigned mask) const;
  unsigned StringToSet(const QString& text) const;
  // The members as one comma-separated text ("alNone,alTop,..."), as the script's registration
  // of enumerations and sets takes them.
  QString MembersText() const { return Names.join(QLatin1Char(',')); }
};

// Every enumeration and set declared with KELVAT_ENUM / KELVAT_SET, in registration order; a
// set's element enumeration is listed too (its members are the set's).
QList<const TEnumTypeInfo*> RegisteredEnumTypes();
// Used by the macros: keeps the type information for the life of the program.
const TEnumTypeInfo& RegisterEnumType(const QString& name, const QString& members);
const TEnumTypeInfo& RegisterSetType(const QString& name, const TEnumTypeInfo& element);

// The type information of a declared enumeration (EnumTypeOf<TAlign>()) and of the set declared
// over an element enumeration (SetTypeOf<TAnchorKind>() names "TAnchors").
template <class E>
struct TEnumTraits;
template <class E>
struct TSetTraits;
template <class E>
const TEnumTypeInfo& EnumTypeOf() {
  return TEnumTraits<E>::Info();
}
template <class E>
const TEnumTypeInfo& SetTypeOf() {
  return TSetTraits<E>::Info();
}
template <class E, class = void>
inline constexpr bool IsDeclaredEnum = false;
template <class E>
inline constexpr bool IsDeclaredEnum<E, std::void_t<decltype(TEnumTraits<E>::Info())>> = true;

// Each enumeration is written once, at namespace scope:
//   KELVAT_ENUM(TAlign, alNone, alTop, alBottom)
// gives the C++ enum, its type information with the names, and its place in
// RegisteredEnumTypes(). Members take the ordinals 0, 1, 2 ... in order.
#define KELVAT_ENUM(Name, ...)                                                                                  \
  enum Name { __VA_ARGS__ };                                                                                    \
  template <>                                                                                                   \
  struct TEnumTraits<Name> {                                                                                    \
    static const TEnumTypeInfo& Info() {                                                                        \
      static const TEnumTypeInfo& info = RegisterEnumType(QStringLiteral(#Name), QStringLiteral(#__VA_ARGS__)); \
      return info;                                                                                              \
    }                                                                                                           \
  };                                                                                                            \
  inline const TEnumTypeInfo& KelvatEnumType_##Name = TEnumTraits<Name>::Info();

// A set over a declared enumeration: KELVAT_SET(TAnchors, TAnchorKind) gives the type TAnchors (a
// bit mask, bit i for ordinal i) and its type information.
#define KELVAT_SET(Name, ElementEnum)                                                                       \
  using Name = unsigned;                                                                                    \
  template <>                                                                                               \
  struct TSetTraits<ElementEnum> {                                                                          \
    static const TEnumTypeInfo& Info() {                                                                    \
      static const TEnumTypeInfo& info = RegisterSetType(QStringLiteral(#Name), EnumTypeOf<ElementEnum>()); \
      return info;                                                                                          \
    }                                                                                                       \
  };                                                                                                        \
  inline const TEnumTypeInfo& KelvatSetType_##Name = TSetTraits<ElementEnum>::Info();

// An event's arguments as variants: Sender first, then the event's own; a handler may change the
// entries of var arguments and they are written back into the event.
using TEventArgs = QList<TVariant>;
using TGenericHandler = std::function<void(TEventArgs& args)>;

// One event slot type (TNotifyEvent, TKeyEvent ...): its name, parameter names, and how to build
// a typed slot out of a generic handler (for the script's event adapters).
struct TEventTypeInfo {
  QString Name;
  QStringList ParamNames;
  std::type_index SlotType = typeid(void);  // the std::function type of the slot
  std::function<std::any(TGenericHandler)> FromGeneric;
  // Calls a slot of this type held in a std::any with generic arguments, writing var arguments
  // back into args; raises EPropertyError for slot types whose arguments have no variant form.
  std::function<void(const std::any& slot, TEventArgs& args)> CallSlot;
};

class TClassInfo;
class TScriptMembers;  // platform/rtl/ScriptMembers.h

struct TPropInfo {
  QString Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  // "Integer", "string", "TColor", "TAlign", "TStrings", "TNotifyEvent"; for a property holding a
  // TPersistent it is empty and ClassType() names the class.
  QString TypeName;
  const TEnumTypeInfo* EnumType = nullptr;  // tkEnumeration, tkSet
  // tkClass holding a TPersistent: its class, looked up on use (classes refer to each other).
  const TClassInfo& (*ClassTypeOf)() = nullptr;
  const TClassInfo* ClassType() const { return ClassTypeOf ? &ClassTypeOf() : nullptr; }
  const TEventTypeInfo* EventType = nullptr;  // tkMethod
  std::function<TVariant(const TObject*)> Get;
  std::function<void(TObject*, const TVariant&)> Set;  // empty: read-only
  // Optional text forms, for integer kinds with identifiers (TColor "clRed", TCursor "crDefault")
  // and for objects that read from text (a string list's Text, a component reference's Name).
  std::function<QString(const TObject*)> GetText;
  std::function<void(TObject*, const QString&)> SetText;
  // tkMethod: assigns a slot (std::any holding exactly the slot's std::function type; an empty
  // std::any clears it) and tells whether one is assigned.
  std::function<void(TObject*, const std::any&)> SetHandler;
  std::function<bool(const TObject*)> IsAssigned;

  bool IsReadOnly() const { return !Set && !SetHandler && !SetText; }
};

// A published method: bound to an instance it gives a slot of its event type, so it can be
// assigned to any event property of that type.
struct TMethodInfo {
  QString Name;
  const TEventTypeInfo* Type = nullptr;
  std::function<std::any(TObject* instance)> Bind;
};

class TClassInfo {
public:
  using TCreator = std::function<TComponent*(TComponent* owner)>;
  TClassInfo(const QString& className, const TClassInfo* parent);

  QString ClassName() const { return FClassName; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo& other) const;
  bool InheritsFrom(const QString& className) const;  // letter case ignored

  // Looked up without regard to letter case, own declarations first, then the ancestors'.
  const TPropInfo* FindProperty(const QString& name) const;
  // Every published property, the ancestors' first, each class's in declaration order; a class
  // that redeclares a property replaces the ancestor's entry in place.
  QList<const TPropInfo*> Properties() const;
  const TMethodInfo* FindMethod(const QString& name) const;
  QList<const TMethodInfo*> Methods() const;

  bool IsCreatable() const { return bool(FCreate); }
  // A new instance owned by owner; raises EClassNotFound for a class that cannot be created.
  TComponent* Create(TComponent* owner) const;

  // Building (TClassBuilder uses these).
  TPropInfo& AddProperty(TPropInfo info);
  void AddMethod(TMethodInfo info);
  void SetCreator(TCreator create) { FCreate = std::move(create); }

  // What the class shows to scripts beside its published properties; null when nothing.
  const TScriptMembers* ScriptMembers() const { return FScriptMembers.get(); }
  void SetScriptMembers(std::shared_ptr<const TScriptMembers> members) { FScriptMembers = std::move(members); }

private:
  QString FClassName;
  const TClassInfo* FParent;
  std::deque<TPropInfo> FProps;  // deque: entries keep their address as more are added
  // FProps by case-folded name: the form loader looks up tens of thousands of names at start-up.
  // Positions, not addresses: a class information is built and then copied into place.
  QHash<QString, int> FPropIndex;
  std::deque<TMethodInfo> FMethods;
  TCreator FCreate;
  std::shared_ptr<const TScriptMembers> FScriptMembers;
};

// The class registry. RegisterClass is idempotent. A class registers itself beside its type
// information with KELVAT_REGISTER_CLASS(TName) in its .cpp, so it is loadable by name as soon as
// its library is linked (libraries holding such classes are linked whole, see
// cmake/KelvatLibrary.cmake).
void RegisterClass(const TClassInfo& info);
struct TClassRegistrar {
  explicit TClassRegistrar(const TClassInfo& (*info)()) { RegisterClass(info()); }
};
#define KELVAT_REGISTER_CLASS(Name) static const TClassRegistrar KelvatClassRegistrar_##Name(&Name::StaticClassInfo);
const TClassInfo* GetClass(const QString& className);   // null when unknown; letter case ignored
const TClassInfo& FindClass(const QString& className);  // raises EClassNotFound "Class X not found"
QList<const TClassInfo*> RegisteredClasses();

// ---- reading and writing properties by name ---------------------------------------------------
// A name may be a path through object properties ("Font.Size"). An unknown property raises
// EPropertyError "Unknown property: 'X'"; a read-only one "Property X is read-only"; a value that
// does not fit (an unknown enumeration name, text that is not a number) EPropertyConvertError
// "Invalid property value".

const TPropInfo* GetPropInfo(const TPersistent* instance, const QString& name);  // null when unknown
bool IsPublishedProp(const TPersistent* instance, const QString& name);
// Variant forms: integers and Int64 as such, floats as Double, strings, Booleans, an enumeration as
// its ordinal, a set as its mask, an object as TVariant(TObject*) (a string list as a pointer:
// FromPointer), an event as the assigned method's name ('' when none).
TVariant GetPropValue(const TPersistent* instance, const QString& name);
// The same for a property already found (info of instance's class, no path), without a look-up.
TVariant GetPropValue(const TPersistent* instance, const TPropInfo& info);
// Writing also accepts an enumeration or set by name(s) and numbers as text, as scripts do.
void SetPropValue(TPersistent* instance, const QString& name, const TVariant& value);
void SetPropValue(TPersistent* instance, const TPropInfo& info, const TVariant& value);
// Text forms, as a form file writes them: numbers in C locale, Booleans "True"/"False", an
// enumeration by name, a set as "[a,b]", a component reference by its Name, colours and cursors
// by identifier when they have one.
QString GetPropText(const TPersistent* instance, const QString& name);
// Writing an event by text assigns the published method of that name found on the instance's
// root (the top of its owner chain), as the form reader does.
void SetPropText(TPersistent* instance, const QString& name, const QString& text);

// Events: assign the published method methodName of target (raises EPropertyError when target
// has no such method or its type differs: "Incompatible types: TKeyEvent and TNotifyEvent"), a
// generic handler (the script's adapters), or nothing.
void SetMethodProp(TPersistent* instance, const QString& eventName, TObject* target, const QString& methodName);
void SetEventHandler(TPersistent* instance, const QString& eventName, TGenericHandler handler);
void ClearEventHandler(TPersistent* instance, const QString& eventName);
bool IsEventAssigned(const TPersistent* instance, const QString& eventName);
// Calls the published method methodName of instance with generic arguments (args[0] is the
// Sender); false when it has none.
bool CallPublishedMethod(TObject* instance, const QString& methodName, TEventArgs& args);

// ---- building type information ---------------------------------------------------------------

namespace typeinfo_detail {
// The argument types that have a variant form (everything events pass but exception objects).
template <class U>
inline constexpr bool IsVariantValue = std::is_arithmetic_v<U> || std::is_enum_v<U> || std::is_pointer_v<U> ||
                                       std::is_same_v<U, QString> || std::is_same_v<U, QChar>;

template <class T>
TVariant ToVariant(const T& value) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, TVariant>) return value;  // a Variant member's value as it is
  else if constexpr (std::is_same_v<U, bool>) return TVariant(value);
  else if constexpr (std::is_enum_v<U>) return TVariant(int(value));
  else if constexpr (std::is_same_v<U, QChar>) return TVariant(QString(value));
  else if constexpr (std::is_same_v<U, QString>) return TVariant(value);
  else if constexpr (std::is_floating_point_v<U>) return TVariant(double(value));
  else if constexpr (std::is_integral_v<U> && sizeof(U) >= 4 && !std::is_same_v<U, int>) return TVariant(qint64(value));
  else if constexpr (std::is_integral_v<U>) return TVariant(int(value));
  else if constexpr (std::is_convertible_v<U, const TObject*>)
    return TVariant(const_cast<TObject*>(static_cast<const TObject*>(value)));
  else if constexpr (std::is_pointer_v<U>)
    return TVariant::FromPointer(const_cast<void*>(static_cast<const void*>(value)));
  else if constexpr (std::is_base_of_v<TObject, U>)
    return TVariant(const_cast<TObject*>(static_cast<const TObject*>(&value)));
  else return TVariant::FromPointer(const_cast<void*>(static_cast<const void*>(&value)));
}

template <class U>
U FromVariant(const TVariant& value) {
  static_assert(IsVariantValue<U> || std::is_same_v<U, TVariant>, "no variant form");
  if constexpr (std::is_same_v<U, TVariant>) return value;
  else if constexpr (std::is_same_v<U, bool>) return value.ToBoolean();
  else if constexpr (std::is_enum_v<U>) return static_cast<U>(value.ToInteger());
  else if constexpr (std::is_same_v<U, QChar>) {
    if (value.IsString()) {
      const QString s = value.ToString();
      return s.isEmpty() ? QChar() : s.at(0);
    }
    return QChar(char16_t(value.ToInteger()));
  } else if constexpr (std::is_same_v<U, QString>) return value.ToString();
  else if constexpr (std::is_floating_point_v<U>) return U(value.ToDouble());
  else if constexpr (std::is_integral_v<U> && sizeof(U) >= 4 && !std::is_same_v<U, int>) return U(value.ToInt64());
  else if constexpr (std::is_integral_v<U>) return U(value.ToInteger());
  else if constexpr (std::is_convertible_v<U, const TObject*>) return dynamic_cast<U>(value.ToObject());
  else return static_cast<U>(value.ToPointer());
}

// Writes a var argument back from its variant; values and const references are left alone.
template <class A>
void WriteBack(std::remove_reference_t<A>& arg, const TVariant& value) {
  using R = std::remove_reference_t<A>;
  if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<R> && IsVariantValue<R>) arg = FromVariant<R>(value);
}

[[noreturn]] void RaiseNotCallable(const QString& typeName);

template <class F>
struct TSlotSignature;
template <class... Args>
struct TSlotSignature<std::function<void(Args...)>> {
  using Slot = std::function<void(Args...)>;

  static std::any FromGeneric(TGenericHandler handler) {
    return Slot([handler](Args... args) {
      TEventArgs values{ToVariant(args)...};
      handler(values);
      WriteAll(values, std::index_sequence_for<Args...>{}, args...);
    });
  }

  template <std::size_t... I>
  static void WriteAll(const TEventArgs& values, std::index_sequence<I...>, std::remove_reference_t<Args>&... args) {
    (WriteBack<Args>(args, int(I) < values.size() ? values[int(I)] : TVariant()), ...);
  }

  static void CallSlot(const std::any& slot, TEventArgs& args, const QString& typeName) {
    const Slot* typed = std::any_cast<Slot>(&slot);
    if (!typed || !*typed) return;
    if constexpr ((IsVariantValue<std::decay_t<Args>> && ...)) {
      Call(*typed, args, std::index_sequence_for<Args...>{});
    } else {
      RaiseNotCallable(typeName);
    }
  }

  template <std::size_t... I>
  static void Call(const Slot& slot, TEventArgs& args, std::index_sequence<I...>) {
    std::tuple<std::decay_t<Args>...> values{
        FromVariant<std::decay_t<Args>>(int(I) < args.size() ? args[int(I)] : TVariant())...};
    slot(std::get<I>(values)...);
    while (args.size() < int(sizeof...(Args))) args.append(TVariant());
    ((args[int(I)] = ToVariant(std::get<I>(values))), ...);
  }
};

template <class M>
struct TSetterArg;
template <class R, class K, class A>
struct TSetterArg<R (K::*)(A)> {
  using type = std::decay_t<A>;
};

// Finds a component by name for a reference property: the instance's root and its components.
TComponent* FindReferencedComponent(const TObject* instance, const QString& name);
}  // namespace typeinfo_detail

// Every slot type that events and published methods use is declared once with this macro, at
// namespace scope after its alias: KELVAT_EVENT_TYPE(TKeyEvent, "Sender", "Key", "Shift").
template <class Slot>
struct TEventTraits;  // only declared slot types have one
#define KELVAT_EVENT_TYPE(Alias, ...)                                                                        \
  template <>                                                                                                \
  struct TEventTraits<Alias> {                                                                               \
    static const TEventTypeInfo& Info() {                                                                    \
      static const TEventTypeInfo info{                                                                      \
          QStringLiteral(#Alias), QStringList{__VA_ARGS__}, std::type_index(typeid(Alias)),                  \
          &typeinfo_detail::TSlotSignature<Alias>::FromGeneric, [](const std::any& slot, TEventArgs& args) { \
            typeinfo_detail::TSlotSignature<Alias>::CallSlot(slot, args, QStringLiteral(#Alias));            \
          }};                                                                                                \
      return info;                                                                                           \
    }                                                                                                        \
  };

KELVAT_EVENT_TYPE(TNotifyEvent, "Sender")

// Fills a class's type information. In the class's .cpp:
//   const TClassInfo& TButton::StaticClassInfo() {
//     static const TClassInfo info =
//         TClassBuilder<TButton>("TButton", &TButtonControl::StaticClassInfo())
//             .Creatable()
//             .Boolean("Default", &TButton::Default, &TButton::SetDefault)
//             .Event("OnClick", &TButton::OnClick)
//             .Build();
//     return info;
//   }
// Getters are const members (or callables taking const C*); setters members taking one value (or
// callables taking C* and the value), or nullptr for a read-only property.
template <class C>
class TClassBuilder {
public:
  TClassBuilder(const QString& className, const TClassInfo* parent) : FInfo(className, parent) {}

  // A creatable component class: Create(owner) calls C(owner).
  TClassBuilder& Creatable() {
    FInfo.SetCreator([](TComponent* owner) -> TComponent* { return new C(owner); });
    return *this;
  }

  template <class G, class S>
  TClassBuilder& Integer(const QString& name, G get, S set, const QString& typeName = QStringLiteral("Integer")) {
    FInfo.AddProperty(Scalar<int>(TTypeKind::tkInteger, name, typeName, get, set));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Int64(const QString& name, G get, S set) {
    FInfo.AddProperty(Scalar<qint64>(TTypeKind::tkInt64, name, QStringLiteral("Int64"), get, set));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Float(const QString& name, G get, S set, const QString& typeName = QStringLiteral("Double")) {
    FInfo.AddProperty(Scalar<double>(TTypeKind::tkFloat, name, typeName, get, set));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& String(const QString& name, G get, S set) {
    FInfo.AddProperty(Scalar<QString>(TTypeKind::tkString, name, QStringLiteral("string"), get, set));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Boolean(const QString& name, G get, S set) {
    FInfo.AddProperty(Scalar<bool>(TTypeKind::tkBoolean, name, QStringLiteral("Boolean"), get, set));
    return *this;
  }
  // An integer whose text form may be an identifier (colours "clRed", cursors "crDefault").
  template <class G, class S>
  TClassBuilder& IdentInteger(const QString& name, const QString& typeName, G get, S set, QString (*toText)(int),
                              int (*fromText)(const QString&)) {
    TPropInfo p = Scalar<int>(TTypeKind::tkInteger, name, typeName, get, set);
    p.GetText = [get, toText](const TObject* o) { return toText(int(std::invoke(get, static_cast<const C*>(o)))); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      p.SetText = [set, fromText](TObject* o, const QString& t) { Assign(set, static_cast<C*>(o), fromText(t)); };
    FInfo.AddProperty(std::move(p));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Enumeration(const QString& name, const TEnumTypeInfo& type, G get, S set) {
    TPropInfo p = Scalar<int>(TTypeKind::tkEnumeration, name, type.Name, get, set);
    p.EnumType = &type;
    FInfo.AddProperty(std::move(p));
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Set(const QString& name, const TEnumTypeInfo& type, G get, S set) {
    TPropInfo p = Scalar<unsigned>(TTypeKind::tkSet, name, type.Name, get, set);
    p.EnumType = &type;
    FInfo.AddProperty(std::move(p));
    return *this;
  }
  // A declared enumeration, its type information taken from the getter's result type.
  template <class G, class S>
  TClassBuilder& Enumeration(const QString& name, G get, S set) {
    using E = std::decay_t<std::invoke_result_t<G, const C*>>;
    static_assert(IsDeclaredEnum<E>, "declare the enumeration with KELVAT_ENUM");
    return Enumeration(name, EnumTypeOf<E>(), get, set);
  }
  // A set over a declared element enumeration: .Set<TAnchorKind>("Anchors", get, set).
  template <class E, class G, class S>
  TClassBuilder& Set(const QString& name, G get, S set) {
    return Set(name, SetTypeOf<E>(), get, set);
  }

  // A property that is plain storage: read and written straight through the field, with no
  // getter or setter of its own (most db* settings). The kind follows the field's type (Boolean,
  // Integer, Int64, Double, string, a declared enumeration); typeName overrides the published
  // type name of a number ("TColor"). The field may belong to a base of C.
  template <class T, class K>
  TClassBuilder& Field(const QString& name, T K::*field, const QString& typeName = QString()) {
    static_assert(std::is_base_of_v<K, C>, "the field must belong to the class or a base");
    auto get = [field](const C* c) -> T { return c->*field; };
    auto set = [field](C* c, T value) { c->*field = value; };
    if constexpr (std::is_same_v<T, bool>) return Boolean(name, get, set);
    else if constexpr (std::is_same_v<T, int>)
      return Integer(name, get, set, typeName.isEmpty() ? QStringLiteral("Integer") : typeName);
    else if constexpr (std::is_same_v<T, qint64>) return Int64(name, get, set);
    else if constexpr (std::is_same_v<T, double>)
      return Float(name, get, set, typeName.isEmpty() ? QStringLiteral("Double") : typeName);
    else if constexpr (std::is_same_v<T, QString>) return String(name, get, set);
    else if constexpr (IsDeclaredEnum<T>)
      return Enumeration(name, EnumTypeOf<T>(), get, [field](C* c, int value) { c->*field = static_cast<T>(value); });
    else static_assert(sizeof(T) == 0, "no published form for this field type");
  }

  // A set held in a field (a TBevelEdges), over its declared element enumeration.
  template <class E, class K>
  TClassBuilder& SetField(const QString& name, unsigned K::*field) {
    static_assert(std::is_base_of_v<K, C>, "the field must belong to the class or a base");
    return Set(
        name, SetTypeOf<E>(), [field](const C* c) { return c->*field; },
        [field](C* c, unsigned value) { c->*field = value; });
  }

  // Adds a shared group of properties, declared once for every class that has them:
  //   template <class C> void DataProperties(TClassBuilder<C>& b) { b.Field("dbTable", &TDataBinding::FTable); }
  //   TClassBuilder<TdbEdit>(...).Group(DataProperties<TdbEdit>)
  template <class F>
  TClassBuilder& Group(F&& add) {
    std::forward<F>(add)(*this);
    return *this;
  }

  // A TPersistent-valued property of class T; get returns a T*. With set (taking a T*) it is a
  // reference that may be reassigned or cleared (PopupMenu, ActiveControl), written by text as a
  // component name; without, writing it copies the source through Assign (Font, Picture).
  template <class T, class G, class S = std::nullptr_t>
  TClassBuilder& Object(const QString& name, G get, S set = nullptr) {
    TPropInfo p = ObjectProperty<T>(name, get, !std::is_same_v<S, std::nullptr_t>);
    if constexpr (std::is_same_v<S, std::nullptr_t>) {
      p.Set = [get](TObject* o, const TVariant& v) {
        T* target = const_cast<T*>(std::invoke(get, static_cast<const C*>(o)));
        auto* source = dynamic_cast<TPersistent*>(v.ToObject());
        if (target && source) target->Assign(source);
      };
    } else {
      p.Set = [set](TObject* o, const TVariant& v) {
        TObject* object = v.IsEmpty() || v.IsNull() ? nullptr : v.ToObject();
        T* typed = dynamic_cast<T*>(object);
        if (object && !typed) throw EPropertyConvertError(QStringLiteral("Invalid property value"));
        std::invoke(set, static_cast<C*>(o), typed);
      };
      if constexpr (std::is_base_of_v<TComponent, T>) {
        p.SetText = [set](TObject* o, const QString& text) {
          T* typed = nullptr;
          if (!text.isEmpty()) {
            typed = dynamic_cast<T*>(typeinfo_detail::FindReferencedComponent(o, text));
            if (!typed) throw EPropertyConvertError(QStringLiteral("Invalid property value"));
          }
          std::invoke(set, static_cast<C*>(o), typed);
        };
      }
    }
    FInfo.AddProperty(std::move(p));
    return *this;
  }

  // A read-only reference to a component of class T that the instance keeps (a control's own
  // menu); read as the object or, as text, by its name.
  template <class T, class G>
  TClassBuilder& ReadOnlyObject(const QString& name, G get) {
    FInfo.AddProperty(ObjectProperty<T>(name, get, true));
    return *this;
  }

  // A string-list property (Lines, Items); get returns the TStringList*. Read as a pointer
  // (TVariant::FromPointer) or as its Text; written from text (lines split at line breaks).
  template <class G>
  TClassBuilder& Strings(const QString& name, G get) {
    TPropInfo p;
    p.Name = name;
    p.Kind = TTypeKind::tkClass;
    p.TypeName = QStringLiteral("TStrings");
    p.Get = [get](const TObject* o) {
      return TVariant::FromPointer(const_cast<TStringList*>(std::invoke(get, static_cast<const C*>(o))));
    };
    p.Set = [get](TObject* o, const TVariant& v) {
      const_cast<TStringList*>(std::invoke(get, static_cast<const C*>(o)))->SetText(v.ToString());
    };
    p.GetText = [get](const TObject* o) { return std::invoke(get, static_cast<const C*>(o))->Text(); };
    p.SetText = [get](TObject* o, const QString& text) {
      const_cast<TStringList*>(std::invoke(get, static_cast<const C*>(o)))->SetText(text);
    };
    FInfo.AddProperty(std::move(p));
    return *this;
  }

  // An event slot that is a public field: .Event("OnClick", &TControl::OnClick).
  template <class Slot, class K>
  TClassBuilder& Event(const QString& name, Slot K::*field) {
    TPropInfo p;
    p.Name = name;
    p.Kind = TTypeKind::tkMethod;
    p.EventType = &TEventTraits<Slot>::Info();
    p.TypeName = p.EventType->Name;
    p.SetHandler = [field, name](TObject* o, const std::any& handler) {
      C* c = static_cast<C*>(o);
      if (!handler.has_value()) {
        c->*field = Slot();
        return;
      }
      const Slot* typed = std::any_cast<Slot>(&handler);
      if (!typed) throw EPropertyError(QStringLiteral("Incompatible types for event %1").arg(name));
      c->*field = *typed;
    };
    p.IsAssigned = [field](const TObject* o) { return bool(static_cast<const C*>(o)->*field); };
    FInfo.AddProperty(std::move(p));
    return *this;
  }

  // A published method whose signature is a declared slot type, found by name by the form loader.
  template <class K, class... Args>
  TClassBuilder& Method(const QString& name, void (K::*method)(Args...)) {
    using Slot = std::function<void(Args...)>;
    TMethodInfo m;
    m.Name = name;
    m.Type = &TEventTraits<Slot>::Info();
    m.Bind = [method](TObject* instance) -> std::any {
      C* c = dynamic_cast<C*>(instance);
      if (!c) return std::any();
      return Slot([c, method](Args... args) { (c->*method)(std::forward<Args>(args)...); });
    };
    FInfo.AddMethod(std::move(m));
    return *this;
  }

  // The class's script members: a TScriptMembersOf<C> (platform/rtl/ScriptMembers.h).
  template <class M>
  TClassBuilder& Script(M members) {
    FInfo.SetScriptMembers(std::make_shared<const M>(std::move(members)));
    return *this;
  }

  TClassInfo Build() { return std::move(FInfo); }

private:
  // The reading side of an object property; a component reference also reads as its name.
  template <class T, class G>
  static TPropInfo ObjectProperty(const QString& name, G get, bool byName) {
    TPropInfo p;
    p.Name = name;
    p.Kind = TTypeKind::tkClass;
    p.ClassTypeOf = &T::StaticClassInfo;
    p.Get = [get](const TObject* o) -> TVariant {
      return TVariant(static_cast<TObject*>(const_cast<T*>(std::invoke(get, static_cast<const C*>(o)))));
    };
    if constexpr (std::is_base_of_v<TComponent, T>) {
      if (byName)
        p.GetText = [get](const TObject* o) {
          const T* value = std::invoke(get, static_cast<const C*>(o));
          return value ? value->Name() : QString();
        };
    }
    return p;
  }

  template <class Setter, class V>
  static void Assign(Setter set, C* o, V value) {
    if constexpr (std::is_member_function_pointer_v<Setter>) {
      using Arg = typename typeinfo_detail::TSetterArg<Setter>::type;
      std::invoke(set, o, static_cast<Arg>(value));
    } else {
      std::invoke(set, o, value);
    }
  }

  template <class V, class G, class S>
  static TPropInfo Scalar(TTypeKind kind, const QString& name, const QString& typeName, G get, S set) {
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.TypeName = typeName;
    p.Get = [get](const TObject* o) -> TVariant {
      const auto value = std::invoke(get, static_cast<const C*>(o));
      if constexpr (std::is_same_v<V, unsigned> || std::is_enum_v<std::decay_t<decltype(value)>>)
        return TVariant(int(value));
      else return TVariant(V(value));
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.Set = [set](TObject* o, const TVariant& v) {
        if constexpr (std::is_same_v<V, unsigned>) Assign(set, static_cast<C*>(o), unsigned(v.ToInt64()));
        else Assign(set, static_cast<C*>(o), typeinfo_detail::FromVariant<V>(v));
      };
    }
    return p;
  }

  TClassInfo FInfo;
};
