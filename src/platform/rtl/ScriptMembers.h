// The members a class shows to scripts beside its published properties: each one its declaration
// text, as the script engine reads it, and the C++ code it runs. A class keeps them in its type
// information (TClassBuilder::Script), so a control declares its script members in the same place
// as its published properties, and the script engine binds each call to the code when the script
// compiles instead of routing it by name at run time.
//
//   .Script(TScriptMembersOf<TdbEdit>()
//               .Method("procedure SelectAll", &TdbEdit::SelectAll)
//               .Property("SelStart", "Integer", &TdbEdit::SelStart, &TdbEdit::SetSelStart)
//               .IndexProperty("Lines", "Integer", "string", &TdbEdit::Line, &TdbEdit::SetLine))
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

#include <QString>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Arguments by position, converted to the declared types and with defaults filled in; a var
// argument's new value goes back into its entry. self is an instance of the class the member was
// declared on (the engine checks it), null for a constructor.
using TScriptMethod = std::function<TVariant(TObject* self, TVariant* args, int count)>;
using TScriptGetter = std::function<TVariant(const TObject* self)>;
using TScriptSetter = std::function<void(TObject* self, const TVariant& value)>;

// A number that direct code takes or gives: an Integer or a Boolean (0 or 1) in I, a Double in D.
union TScriptNumber {
  qint64 I;
  double D;
};
enum TScriptNumberKind : unsigned char { snNone, snInteger, snBoolean, snDouble };

// The code of a member whose C++ arguments and result are all int, bool or double (or no result),
// called with plain numbers: no std::function, no variants, nothing allocated. The engine uses it
// where the member's declaration has the same types and no var parameter, and the general code
// elsewhere. Empty (Call null) for any other member.
struct TScriptDirect {
  using TCall = TScriptNumber (*)(const TScriptDirect& code, TObject* self, const TScriptNumber* args);
  static constexpr int MaxArgs = 4;
  TCall Call = nullptr;
  TScriptNumberKind Result = snNone;
  unsigned char ArgCount = 0;
  std::array<TScriptNumberKind, MaxArgs> Args{};
  // The C++ member function itself, read back by Call, which knows its type.
  alignas(void*) unsigned char Member[2 * sizeof(void*)] = {};
  explicit operator bool() const { return Call != nullptr; }
};

struct TScriptMember {
  enum TKind : unsigned char { smConstructor, smMethod, smProperty, smIndexProperty, smDefaultProperty };
  TKind Kind = smMethod;
  QString Declaration;  // constructors and methods: "function Find(const S: string): Integer"
  QString Name;         // properties
  QString TypeName;     // properties: "Integer", "TStrings" ...
  QString IndexTypes;   // indexed properties: "Integer, Integer"
  TScriptMethod Call;   // constructors, methods; an indexed property's read (the indexes as arguments)
  TScriptMethod Put;    // an indexed property's write: the indexes, then the value; empty: read-only
  TScriptGetter Get;    // a plain property
  TScriptSetter Set;    // empty: read-only
  // The same code called with plain numbers, when its C++ types allow: methods (Direct), plain
  // properties (Direct reads, DirectSet writes).
  TScriptDirect Direct, DirectSet;
};

// The script members of one class, in declaration order.
class TScriptMembers {
public:
  const std::deque<TScriptMember>& Items() const { return FItems; }
  // Whether an object is an instance of the class the members were declared for; null when the
  // code checks for itself.
  bool (*IsInstance)(const TObject*) = nullptr;

  TScriptMembers& Constructor(const QString& declaration, TScriptMethod call) {
    return Add({TScriptMember::smConstructor, declaration, {}, {}, {}, std::move(call), {}, {}, {}, {}, {}});
  }
  TScriptMembers& Method(const QString& declaration, TScriptMethod call, const TScriptDirect& direct = {}) {
    return Add({TScriptMember::smMethod, declaration, {}, {}, {}, std::move(call), {}, {}, {}, direct, {}});
  }
  TScriptMembers& Property(const QString& name, const QString& typeName, TScriptGetter get, TScriptSetter set,
                           const TScriptDirect& directGet = {}, const TScriptDirect& directSet = {}) {
    return Add({TScriptMember::smProperty,
                {},
                name,
                typeName,
                {},
                {},
                {},
                std::move(get),
                std::move(set),
                directGet,
                directSet});
  }
  TScriptMembers& IndexProperty(const QString& name, const QString& indexTypes, const QString& typeName,
                                TScriptMethod get, TScriptMethod put, bool isDefault = false) {
    return Add({isDefault ? TScriptMember::smDefaultProperty : TScriptMember::smIndexProperty,
                {},
                name,
                typeName,
                indexTypes,
                std::move(get),
                std::move(put),
                {},
                {},
                {},
                {}});
  }

private:
  std::deque<TScriptMember> FItems;
  TScriptMembers& Add(TScriptMember m) {
    FItems.push_back(std::move(m));
    return *this;
  }
};

namespace scriptmembers_detail {

template <class F>
struct TMemberTraits;
template <class R, class K, class... A>
struct TMemberTraits<R (K::*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  using Class = K;
};
template <class R, class K, class... A>
struct TMemberTraits<R (K::*)(A...) const> : TMemberTraits<R (K::*)(A...)> {};

// An argument of the C++ type; the engine has converted it to the declared type already, so an
// Integer is taken as it is.
template <class U>
U ArgOf(const TVariant& v) {
  if constexpr (std::is_same_v<U, int>)
    if (v.VarType() == varInteger) return int(v.RawInt());
  return typeinfo_detail::FromVariant<U>(v);
}

template <class A>
inline constexpr bool IsVarArg = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
// An object parameter taken by reference is held as its pointer between conversion and call.
template <class A>
inline constexpr bool IsObjectRef = std::is_reference_v<A>&& std::is_base_of_v<TObject, std::remove_cvref_t<A>>;
template <class A>
using THeld = std::conditional_t<IsObjectRef<A>, std::remove_reference_t<A>*, std::decay_t<A>>;

// The converter of the type-info members: ArgOf for every argument; an object taken by reference
// cannot be nil.
struct TDeclaredArgs {
  template <class A>
  static THeld<A> Get(const TVariant& v) {
    if constexpr (IsObjectRef<A>) {
      THeld<A> object = ArgOf<THeld<A>>(v);
      if (!object) throw EAccessViolation(QStringLiteral("Access violation"));
      return object;
    } else {
      return ArgOf<THeld<A>>(v);
    }
  }
};

template <class A>
decltype(auto) Pass(THeld<A>& held) {
  if constexpr (IsObjectRef<A>) return static_cast<A>(*held);
  else return (held);
}

// Calls a member function with variant arguments (missing ones empty) converted by Conv, writes
// var arguments back (object references stay as they are).
template <class Conv, class C, class M, class... A, std::size_t... I>
TVariant Invoke(M m, C* self, TVariant* args, int count, std::tuple<A...>*, std::index_sequence<I...>) {
  using namespace typeinfo_detail;
  static const TVariant missing;
  std::tuple<THeld<A>...> values{Conv::template Get<A>(int(I) < count ? args[I] : missing)...};
  auto back = [&](auto& value, std::size_t i, auto tag) {
    using Arg = typename decltype(tag)::type;
    if constexpr (IsVarArg<Arg> && !IsObjectRef<Arg>)
      if (int(i) < count) args[i] = ToVariant(value);
  };
  if constexpr (std::is_void_v<typename TMemberTraits<M>::Result>) {
    (self->*m)(Pass<A>(std::get<I>(values))...);
    (back(std::get<I>(values), I, std::type_identity<A>{}), ...);
    return TVariant();
  } else if constexpr (!(... || (IsVarArg<A> && !IsObjectRef<A>))) {
    return ToVariant((self->*m)(Pass<A>(std::get<I>(values))...));
  } else {
    TVariant result = ToVariant((self->*m)(Pass<A>(std::get<I>(values))...));
    (back(std::get<I>(values), I, std::type_identity<A>{}), ...);
    return result;
  }
}

// The kind of number a C++ type travels as, or snNone when it is none of them.
template <class U>
constexpr TScriptNumberKind NumberKind() {
  if constexpr (std::is_same_v<U, int>) return snInteger;
  else if constexpr (std::is_same_v<U, bool>) return snBoolean;
  else if constexpr (std::is_same_v<U, double>) return snDouble;
  else return snNone;
}
// A value argument (by value or const reference) of one of the three kinds.
template <class A>
constexpr bool IsDirectArg() {
  using U = std::remove_cvref_t<A>;
  return NumberKind<U>() != snNone && (!std::is_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>);
}

template <class U>
U FromNumber(TScriptNumber n) {
  if constexpr (std::is_same_v<U, double>) return n.D;
  else if constexpr (std::is_same_v<U, bool>) return n.I != 0;
  else return int(n.I);
}
template <class U>
TScriptNumber ToNumber(U v) {
  TScriptNumber n;
  if constexpr (std::is_same_v<U, double>) n.D = v;
  else n.I = qint64(v);
  return n;
}

// Calls member function m with plain numbers.
template <class C, class M, class... A, std::size_t... I>
[[gnu::always_inline]] inline TScriptNumber CallWith(M m, TObject* self, const TScriptNumber* args, std::tuple<A...>*,
                                                     std::index_sequence<I...>) {
  using R = typename TMemberTraits<M>::Result;
  if constexpr (std::is_void_v<R>) {
    (static_cast<C*>(self)->*m)(FromNumber<std::remove_cvref_t<A>>(args[I])...);
    return TScriptNumber{0};
  } else {
    return ToNumber<R>((static_cast<C*>(self)->*m)(FromNumber<std::remove_cvref_t<A>>(args[I])...));
  }
}

template <class C, class M, class... A, std::size_t... I>
TScriptNumber CallDirect(const TScriptDirect& code, TObject* self, const TScriptNumber* args, std::tuple<A...>* types,
                         std::index_sequence<I...> seq) {
  M m;
  std::memcpy(static_cast<void*>(&m), code.Member, sizeof m);
  return CallWith<C>(m, self, args, types, seq);
}

// Whether a member function's arguments and result allow the direct form.
template <class M>
constexpr bool FitsDirect() {
  using R = typename TMemberTraits<M>::Result;
  constexpr bool args = []<class... A>(std::tuple<A...>*) {
    return sizeof...(A) <= TScriptDirect::MaxArgs && (... && IsDirectArg<A>());
  }(static_cast<typename TMemberTraits<M>::Args*>(nullptr));
  return args && (std::is_void_v<R> || NumberKind<R>() != snNone) && sizeof(M) <= sizeof(TScriptDirect::Member);
}

// The direct form of a member function, or an empty one when its types do not allow it.
template <class C, class M>
TScriptDirect Direct(M m) {
  using Args = typename TMemberTraits<M>::Args;
  using R = typename TMemberTraits<M>::Result;
  TScriptDirect code;
  if constexpr (FitsDirect<M>()) {
    code.Call = [](const TScriptDirect& c, TObject* self, const TScriptNumber* args) {
      return CallDirect<C, M>(c, self, args, static_cast<Args*>(nullptr),
                              std::make_index_sequence<std::tuple_size_v<Args>>{});
    };
    if constexpr (!std::is_void_v<R>) code.Result = NumberKind<R>();
    code.ArgCount = static_cast<unsigned char>(std::tuple_size_v<Args>);
    [&]<class... A>(std::tuple<A...>*) {
      int i = 0;
      ((code.Args[std::size_t(i++)] = NumberKind<std::remove_cvref_t<A>>()), ...);
    }(static_cast<Args*>(nullptr));
    std::memcpy(code.Member, static_cast<const void*>(&m), sizeof m);
  }
  return code;
}

// The same for a member function known at compile time: the call inlines into its thunk, one
// indirect call less a call.
template <class C, auto M>
TScriptDirect DirectOf() {
  using Args = typename TMemberTraits<decltype(M)>::Args;
  TScriptDirect code = Direct<C>(M);
  if constexpr (FitsDirect<decltype(M)>()) {
    code.Call = [](const TScriptDirect&, TObject* self, const TScriptNumber* args) {
      return CallWith<C>(M, self, args, static_cast<Args*>(nullptr),
                         std::make_index_sequence<std::tuple_size_v<Args>>{});
    };
  }
  return code;
}

template <class C, class M>
TScriptMethod Bind(M m) {
  using Args = typename TMemberTraits<M>::Args;
  return [m](TObject* self, TVariant* args, int count) -> TVariant {
    return Invoke<TDeclaredArgs>(m, static_cast<C*>(self), args, count, static_cast<Args*>(nullptr),
                                 std::make_index_sequence<std::tuple_size_v<Args>>{});
  };
}

}  // namespace scriptmembers_detail

// The typed form for class C: members are C's member functions, their arguments and results
// converted as events' are (typeinfo_detail::FromVariant / ToVariant).
template <class C>
class TScriptMembersOf : public TScriptMembers {
public:
  TScriptMembersOf() {
    IsInstance = [](const TObject* o) { return dynamic_cast<const C*>(o) != nullptr; };
  }

  using TScriptMembers::IndexProperty;
  using TScriptMembers::Property;

  // Code written for the member (a lambda over self and the arguments); the chain stays typed.
  TScriptMembersOf& Constructor(const QString& declaration, TScriptMethod call) {
    TScriptMembers::Constructor(declaration, std::move(call));
    return *this;
  }
  TScriptMembersOf& Method(const QString& declaration, TScriptMethod call, const TScriptDirect& direct = {}) {
    TScriptMembers::Method(declaration, std::move(call), direct);
    return *this;
  }

  // "constructor Create(AOwner: TComponent)": C(owner).
  TScriptMembersOf& Constructor(const QString& declaration) {
    TScriptMembers::Constructor(declaration, [](TObject*, TVariant* args, int count) -> TVariant {
      auto* owner = count > 0 ? dynamic_cast<TComponent*>(args[0].ToObject()) : nullptr;
      return TVariant(static_cast<TObject*>(new C(owner)));
    });
    return *this;
  }
  template <class M>
  requires std::is_member_function_pointer_v<M> TScriptMembersOf& Method(const QString& declaration, M method) {
    TScriptMembers::Method(declaration, scriptmembers_detail::Bind<C>(method), scriptmembers_detail::Direct<C>(method));
    return *this;
  }
  // The member function as a template argument (Method<&C::Find>("...")): where its types allow
  // the plain-number call, that call inlines into its thunk.
  template <auto M>
  requires std::is_member_function_pointer_v<decltype(M)> TScriptMembersOf& Method(const QString& declaration) {
    TScriptMembers::Method(declaration, scriptmembers_detail::Bind<C>(M), scriptmembers_detail::DirectOf<C, M>());
    return *this;
  }
  // get: a const member returning the value; set: a member taking it, or nullptr for read-only.
  template <class G, class S>
  requires std::is_member_function_pointer_v<G> TScriptMembersOf& Property(const QString& name, const QString& typeName,
                                                                           G get, S set) {
    TScriptDirect directSet;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) directSet = scriptmembers_detail::Direct<C>(set);
    return PropertyWith(name, typeName, get, set, scriptmembers_detail::Direct<C>(get), directSet);
  }
  // The same with the members as template arguments (Property<&C::GetX, &C::SetX>("X", "Integer")).
  template <auto G, auto S = nullptr>
  requires std::is_member_function_pointer_v<decltype(G)> TScriptMembersOf& Property(const QString& name,
                                                                                     const QString& typeName) {
    TScriptDirect directSet;
    if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>) directSet = scriptmembers_detail::DirectOf<C, S>();
    return PropertyWith(name, typeName, G, S, scriptmembers_detail::DirectOf<C, G>(), directSet);
  }
  // get takes the indexes; set the indexes and then the value (nullptr: read-only).
  template <class G, class S>
  requires std::is_member_function_pointer_v<G> TScriptMembersOf& IndexProperty(const QString& name,
                                                                                const QString& indexTypes,
                                                                                const QString& typeName, G get, S set,
                                                                                bool isDefault = false) {
    TScriptMethod put;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) put = scriptmembers_detail::Bind<C>(set);
    TScriptMembers::IndexProperty(name, indexTypes, typeName, scriptmembers_detail::Bind<C>(get), std::move(put),
                                  isDefault);
    return *this;
  }

private:
  template <class G, class S>
  TScriptMembersOf& PropertyWith(const QString& name, const QString& typeName, G get, S set,
                                 const TScriptDirect& directGet, const TScriptDirect& directSet) {
    TScriptSetter setter;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      setter = [set](TObject* o, const TVariant& v) {
        using Arg = std::decay_t<std::tuple_element_t<0, typename scriptmembers_detail::TMemberTraits<S>::Args>>;
        (static_cast<C*>(o)->*set)(scriptmembers_detail::ArgOf<Arg>(v));
      };
    }
    TScriptMembers::Property(
        name, typeName,
        [get](const TObject* o) { return typeinfo_detail::ToVariant((static_cast<const C*>(o)->*get)()); },
        std::move(setter), directGet, directSet);
    return *this;
  }
};
