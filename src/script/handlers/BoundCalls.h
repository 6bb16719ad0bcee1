// Dispatcher handlers made from a C++ member, for the rows where the member only forwards:
//
//   d.AddMethod(cls, "SelectAll", BoundCall<&TdbEdit::SelectAll>());
//   d.AddProperty(cls, "SelStart", BoundGet<&TdbEdit::SelStart>(), BoundSet<&TdbEdit::SetSelStart>());
//   d.AddProperty(cls, "dbSQL", BoundGet<&TdbEdit::dbSQL>(), BoundSet<&TdbEdit::dbSQL>());  // a field
//   d.AddMethod(QString(), "GetVersion", BoundFunction<&GetVersion>());  // a global function
//
// Arguments are converted by the C++ parameter types the way the type-info script members
// convert theirs (one converter for both); a non-const reference parameter's new value goes back
// into the script's var argument; the result is converted back. The instance is checked as the
// member's class (Self) and object arguments as theirs (ObjectArg), so a freed or wrong object is
// "Access violation", never a stray pointer. A member whose arguments or result need more than
// that (a date, a default other than empty, an owned object to hand out) gets a hand-written
// handler instead.
#pragma once

#include "platform/rtl/ScriptMembers.h"
#include "script/ScriptDispatcher.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace kelvat {

namespace boundcalls_detail {

using scriptmembers_detail::IsObjectRef;
using scriptmembers_detail::THeld;
using scriptmembers_detail::TMemberTraits;

template <class P>
inline constexpr bool IsObjectPointer =
    std::is_pointer_v<P>&& std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<P>>>;

// Objects through ObjectArg (a reference cannot be nil), everything else as the type-info members.
struct TCheckedArgs {
  template <class A>
  static THeld<A> Get(const TVariant& v) {
    using H = THeld<A>;
    if constexpr (IsObjectPointer<H>) {
      using T = std::remove_cv_t<std::remove_pointer_t<H>>;
      if constexpr (IsObjectRef<A>) return &RequiredObjectArg<T>(v);
      else return ObjectArg<T>(v);
    } else {
      return scriptmembers_detail::ArgOf<H>(v);
    }
  }
};

// A result must have a variant form that outlives the call: a value of one, or an object.
template <class R>
constexpr bool IsBoundResult() {
  using U = std::remove_cvref_t<R>;
  if constexpr (std::is_void_v<R> || std::is_same_v<U, TVariant>) return true;
  else if constexpr (std::is_reference_v<R>) return std::is_base_of_v<TObject, U> || typeinfo_detail::IsVariantValue<U>;
  else return typeinfo_detail::IsVariantValue<U> && (!std::is_pointer_v<U> || IsObjectPointer<U>);
}

template <class F>
struct TFunctionTraits;
template <class R, class... A>
struct TFunctionTraits<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};

template <class F>
struct TFieldTraits;
template <class T, class K>
struct TFieldTraits<T K::*> {
  using Type = T;
  using Class = K;
};

template <class A>
inline constexpr bool IsVarArg = scriptmembers_detail::IsVarArg<A> && !IsObjectRef<A>;

// Calls F with the converted arguments; var arguments go back into args.
template <class R, class... A, std::size_t... I, class F>
TVariant InvokeWith(F&& call, QList<TVariant>& args, std::tuple<A...>*, std::index_sequence<I...>) {
  static const TVariant missing;
  const int count = int(args.size());
  std::tuple<THeld<A>...> values{TCheckedArgs::template Get<A>(int(I) < count ? args[int(I)] : missing)...};
  TVariant result;
  if constexpr (std::is_void_v<R>) call(scriptmembers_detail::Pass<A>(std::get<I>(values))...);
  else result = typeinfo_detail::ToVariant(call(scriptmembers_detail::Pass<A>(std::get<I>(values))...));
  auto back = [&](auto& value, int i, auto tag) {
    if constexpr (IsVarArg<typename decltype(tag)::type>)
      if (i < count) args[i] = typeinfo_detail::ToVariant(value);
  };
  (back(std::get<I>(values), int(I), std::type_identity<A>{}), ...);
  return result;
}

}  // namespace boundcalls_detail

// A method row from a member function of the instance's class.
template <auto M>
requires std::is_member_function_pointer_v<decltype(M)> TScriptDispatcher::TCall BoundCall() {
  using Traits = boundcalls_detail::TMemberTraits<decltype(M)>;
  using C = typename Traits::Class;
  static_assert(boundcalls_detail::IsBoundResult<typename Traits::Result>(), "the result has no lasting variant form");
  return [](TObject* self, QList<TVariant>& args) -> TVariant {
    C& object = Self<C>(self);
    return boundcalls_detail::InvokeWith<typename Traits::Result>(
        [&object](auto&&... a) -> decltype(auto) { return (object.*M)(std::forward<decltype(a)>(a)...); }, args,
        static_cast<typename Traits::Args*>(nullptr),
        std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
  };
}

// A global function row (or a constructor's) from a free function; the instance is not used.
template <auto F>
requires std::is_function_v<std::remove_pointer_t<decltype(F)>> TScriptDispatcher::TCall BoundFunction() {
  using Traits = boundcalls_detail::TFunctionTraits<decltype(F)>;
  static_assert(boundcalls_detail::IsBoundResult<typename Traits::Result>(), "the result has no lasting variant form");
  return [](TObject*, QList<TVariant>& args) -> TVariant {
    return boundcalls_detail::InvokeWith<typename Traits::Result>(
        [](auto&&... a) -> decltype(auto) { return F(std::forward<decltype(a)>(a)...); }, args,
        static_cast<typename Traits::Args*>(nullptr),
        std::make_index_sequence<std::tuple_size_v<typename Traits::Args>>{});
  };
}

// A property read through a const getter (or any member function without arguments), or a
// field's value read as it is.
template <auto G>
TScriptDispatcher::TGet BoundGet() {
  if constexpr (std::is_member_function_pointer_v<decltype(G)>) {
    using Traits = boundcalls_detail::TMemberTraits<decltype(G)>;
    static_assert(std::tuple_size_v<typename Traits::Args> == 0, "a getter takes no arguments");
    static_assert(boundcalls_detail::IsBoundResult<typename Traits::Result>(), "the value has no lasting variant form");
    return [](TObject* self) { return typeinfo_detail::ToVariant((Self<typename Traits::Class>(self).*G)()); };
  } else {
    static_assert(std::is_member_object_pointer_v<decltype(G)>, "a member function or a field");
    return [](TObject* self) {
      return typeinfo_detail::ToVariant(Self<typename boundcalls_detail::TFieldTraits<decltype(G)>::Class>(self).*G);
    };
  }
}

// A property written through a setter taking the value, or a field written directly (nothing
// else happens: no change event, no repaint).
template <auto S>
TScriptDispatcher::TSet BoundSet() {
  if constexpr (std::is_member_function_pointer_v<decltype(S)>) {
    using Traits = boundcalls_detail::TMemberTraits<decltype(S)>;
    static_assert(std::tuple_size_v<typename Traits::Args> == 1, "a setter takes the value");
    using A = std::tuple_element_t<0, typename Traits::Args>;
    return [](TObject* self, const TVariant& v) {
      auto& object = Self<typename Traits::Class>(self);
      auto value = boundcalls_detail::TCheckedArgs::template Get<A>(v);
      (object.*S)(scriptmembers_detail::Pass<A>(value));
    };
  } else {
    static_assert(std::is_member_object_pointer_v<decltype(S)>, "a member function or a field");
    using F = typename boundcalls_detail::TFieldTraits<decltype(S)>::Type;
    return [](TObject* self, const TVariant& v) {
      Self<typename boundcalls_detail::TFieldTraits<decltype(S)>::Class>(self).*S =
          boundcalls_detail::TCheckedArgs::template Get<F>(v);
    };
  }
}

}  // namespace kelvat
