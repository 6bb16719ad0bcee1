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

#include "platform/rtl/TypeInfo.h"

#include <QString>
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
};

// The script members of one class, in declaration order.
class TScriptMembers {
public:
  const std::deque<TScriptMember>& Items() const { return FItems; }
  // Whether an object is an instance of the class the members were declared for; null when the
  // code checks for itself.
  bool (*IsInstance)(const TObject*) = nullptr;

  TScriptMembers& Constructor(const QString& declaration, TScriptMethod call) {
    return Add({TScriptMember::smConstructor, declaration, {}, {}, {}, std::move(call), {}, {}, {}});
  }
  TScriptMembers& Method(const QString& declaration, TScriptMethod call) {
    return Add({TScriptMember::smMethod, declaration, {}, {}, {}, std::move(call), {}, {}, {}});
  }
  TScriptMembers& Property(const QString& name, const QString& typeName, TScriptGetter get, TScriptSetter set) {
    return Add({TScriptMember::smProperty, {}, name, typeName, {}, {}, {}, std::move(get), std::move(set)});
  }
  TScriptMembers& IndexProperty(const QString& name, const QString& indexTypes, const QString& typeName,
                                TScriptMethod get, TScriptMethod put, bool isDefault = false) {
    return Add({isDefault ? TScriptMember::smDefaultProperty : TScriptMember::smIndexProperty, {}, name, typeName,
                indexTypes, std::move(get), std::move(put), {}, {}});
  }

private:
  std::deque<TScriptMember> FItems;
  TScriptMembers& Add(TScriptMember m) {
    FItems.push_back(std::move(m));
    return *this;
  }
};

namespace scriptmembers_detail {

template <class F> struct TMemberTraits;
template <class R, class K, class... A> struct TMemberTraits<R (K::*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <class R, class K, class... A> struct TMemberTraits<R (K::*)(A...) const> : TMemberTraits<R (K::*)(A...)> {};

// An argument of the C++ type; the engine has converted it to the declared type already, so an
// Integer is taken as it is.
template <class U>
U ArgOf(const TVariant& v) {
  if constexpr (std::is_same_v<U, int>)
    if (v.VarType() == varInteger) return int(v.RawInt());
  return typeinfo_detail::FromVariant<U>(v);
}

// Calls a member function with variant arguments (missing ones empty), writes var arguments back.
template <class C, class M, class... A, std::size_t... I>
TVariant Invoke(M m, C* self, TVariant* args, int count, std::tuple<A...>*, std::index_sequence<I...>) {
  using namespace typeinfo_detail;
  static const TVariant missing;
  std::tuple<std::decay_t<A>...> values{ArgOf<std::decay_t<A>>(int(I) < count ? args[I] : missing)...};
  auto back = [&](auto& value, std::size_t i, auto tag) {
    using Arg = typename decltype(tag)::type;
    if constexpr (std::is_lvalue_reference_v<Arg> && !std::is_const_v<std::remove_reference_t<Arg>>)
      if (int(i) < count) args[i] = ToVariant(value);
  };
  if constexpr (std::is_void_v<typename TMemberTraits<M>::Result>) {
    (self->*m)(std::get<I>(values)...);
    (back(std::get<I>(values), I, std::type_identity<A>{}), ...);
    return TVariant();
  } else if constexpr (!(... || (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>))) {
    return ToVariant((self->*m)(std::get<I>(values)...));
  } else {
    TVariant result = ToVariant((self->*m)(std::get<I>(values)...));
    (back(std::get<I>(values), I, std::type_identity<A>{}), ...);
    return result;
  }
}

template <class C, class M>
TScriptMethod Bind(M m) {
  using Args = typename TMemberTraits<M>::Args;
  return [m](TObject* self, TVariant* args, int count) -> TVariant {
    return Invoke(m, static_cast<C*>(self), args, count, static_cast<Args*>(nullptr),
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

  using TScriptMembers::Constructor;
  using TScriptMembers::IndexProperty;
  using TScriptMembers::Method;
  using TScriptMembers::Property;

  // "constructor Create(AOwner: TComponent)": C(owner).
  TScriptMembersOf& Constructor(const QString& declaration) {
    TScriptMembers::Constructor(declaration, [](TObject*, TVariant* args, int count) -> TVariant {
      auto* owner = count > 0 ? dynamic_cast<TComponent*>(args[0].ToObject()) : nullptr;
      return TVariant(static_cast<TObject*>(new C(owner)));
    });
    return *this;
  }
  template <class M>
    requires std::is_member_function_pointer_v<M>
  TScriptMembersOf& Method(const QString& declaration, M method) {
    TScriptMembers::Method(declaration, scriptmembers_detail::Bind<C>(method));
    return *this;
  }
  // get: a const member returning the value; set: a member taking it, or nullptr for read-only.
  template <class G, class S>
    requires std::is_member_function_pointer_v<G>
  TScriptMembersOf& Property(const QString& name, const QString& typeName, G get, S set) {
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
        std::move(setter));
    return *this;
  }
  // get takes the indexes; set the indexes and then the value (nullptr: read-only).
  template <class G, class S>
    requires std::is_member_function_pointer_v<G>
  TScriptMembersOf& IndexProperty(const QString& name, const QString& indexTypes, const QString& typeName, G get,
                                  S set, bool isDefault = false) {
    TScriptMethod put;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) put = scriptmembers_detail::Bind<C>(set);
    TScriptMembers::IndexProperty(name, indexTypes, typeName, scriptmembers_detail::Bind<C>(get), std::move(put),
                                  isDefault);
    return *this;
  }
};
