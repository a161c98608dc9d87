#pragma once
// The stand-in bridge backend for platforms without the Android application objects
// (desktop builds, tests). Platform-side classes are registered by name with C++ callables
// for their constructors, instance methods and class-level methods; the parameter and
// result types come from the callables' signatures, and calls must match them exactly, as
// under JNI.
//
// Nothing is registered by default, so creating an object of any class fails with
// "java.lang.ClassNotFoundException: <class name>", the text a device shows for a missing
// class. The other failures read as on a device too:
//   java.lang.NoSuchMethodError: no non-static method "Lcom/x/AdManager;.ShowAds(Z)Z"
//   java.lang.NoSuchMethodError: no static method "Lcom/x/AdManager;.GetVideoStatus()Z"
//   java.lang.NoSuchFieldError: no "Z" field "ready" in class "Lcom/x/AdManager;" or its superclasses
//   java.lang.NullPointerException: Attempt to invoke method 'ShowAds' on a null object reference
// An exception thrown by a registered callable reaches the caller as Error with its what().
//
// CurrentActivity() answers one object per registry, made at the first request: an
// instance of the class registered as kActivityClass if there is one, else a bare object
// of that class name with no methods.
//
//   struct FakeAds { bool ready = false; };
//   registry.Register<FakeAds>("com.example.AdManager")
//       .Method("Init", [](FakeAds&, bridge::JavaObject activity) {})
//       .Method("IsRewardedReady", [](FakeAds& a) { return a.ready; })
//       .StaticMethod("GetVideoStatus", [] { return true; });
//
// Main thread only.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/platform/bridge/Backend.h"
#include "engine/platform/bridge/JavaObject.h"

namespace engine::bridge {

namespace detail {

template <class... P>
struct TypeList {
  static constexpr size_t size = sizeof...(P);
};

// The result and parameter types of a callable (lambda, function object, function pointer).
template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class R, class... P>
struct CallableTraits<R (*)(P...)> {
  using Result = R;
  using Params = TypeList<P...>;
};
template <class R, class... P>
struct CallableTraits<R (*)(P...) noexcept> : CallableTraits<R (*)(P...)> {};
template <class C, class R, class... P>
struct CallableTraits<R (C::*)(P...)> : CallableTraits<R (*)(P...)> {};
template <class C, class R, class... P>
struct CallableTraits<R (C::*)(P...) const> : CallableTraits<R (*)(P...)> {};
template <class C, class R, class... P>
struct CallableTraits<R (C::*)(P...) noexcept> : CallableTraits<R (*)(P...)> {};
template <class C, class R, class... P>
struct CallableTraits<R (C::*)(P...) const noexcept> : CallableTraits<R (*)(P...)> {};

using Invoker = std::function<Value(void* self, std::span<const Value> args)>;

struct MethodEntry {
  std::vector<Type> params;
  Type result = Type::None;
  Invoker invoke;
};

struct ConstructorEntry {
  std::vector<Type> params;
  std::function<std::shared_ptr<void>(std::span<const Value> args)> make;
  bool implicitDefault = false;  // the no-argument constructor a class gets when it declares none
};

struct ClassEntry {
  std::string name;
  std::vector<ConstructorEntry> constructors;
  std::multimap<std::string, MethodEntry, std::less<>> methods;
  std::multimap<std::string, MethodEntry, std::less<>> statics;
  std::map<std::string, Value, std::less<>> fields;
};

// Adds an entry, replacing one with the same name and parameter types.
void AddMethod(std::multimap<std::string, MethodEntry, std::less<>>& table, std::string name, MethodEntry entry);

// Calls fn with the arguments unpacked as P...; the caller has checked their types.
template <class... P, class Fn, size_t... I>
Value Apply(Fn&& fn, std::span<const Value> args, std::index_sequence<I...>) {
  (void)args;
  if constexpr (std::is_void_v<decltype(fn(FromValue<P>(args[I])...))>) {
    fn(FromValue<P>(args[I])...);
    return Value();
  } else {
    return Value(fn(FromValue<P>(args[I])...));
  }
}

}  // namespace detail

// A class with no per-object state.
struct NoState {};

template <class T>
class ClassBuilder {
 public:
  // A constructor: fn(params...) returns the new object's state, a T. Declaring one removes
  // the implicit no-argument constructor.
  template <class F>
  ClassBuilder& Constructor(F fn) {
    using Traits = detail::CallableTraits<std::decay_t<F>>;
    AddConstructor(std::move(fn), typename Traits::Params{});
    return *this;
  }
  // An instance method: fn(T& self, params...) -> result.
  template <class F>
  ClassBuilder& Method(std::string name, F fn) {
    using Traits = detail::CallableTraits<std::decay_t<F>>;
    static_assert(Traits::Params::size >= 1, "an instance method takes the object (T&) first");
    AddInstanceMethod<typename Traits::Result>(std::move(name), std::move(fn), typename Traits::Params{});
    return *this;
  }
  // A class-level method: fn(params...) -> result.
  template <class F>
  ClassBuilder& StaticMethod(std::string name, F fn) {
    using Traits = detail::CallableTraits<std::decay_t<F>>;
    AddStaticMethod<typename Traits::Result>(std::move(name), std::move(fn), typename Traits::Params{});
    return *this;
  }
  // A class-level field; its type is the value's (None reads as a null object).
  ClassBuilder& StaticField(std::string name, Value value) {
    _entry->fields[std::move(name)] = std::move(value);
    return *this;
  }

 private:
  friend class Registry;
  explicit ClassBuilder(std::shared_ptr<detail::ClassEntry> entry) : _entry(std::move(entry)) {
    if constexpr (std::is_default_constructible_v<T>) {
      _entry->constructors.push_back(
          {{}, [](std::span<const Value>) -> std::shared_ptr<void> { return std::make_shared<T>(); }, true});
    }
  }

  template <class F, class... P>
  void AddConstructor(F fn, detail::TypeList<P...>) {
    std::erase_if(_entry->constructors, [](const detail::ConstructorEntry& c) { return c.implicitDefault; });
    detail::ConstructorEntry c;
    c.params = {detail::TypeOf<P>...};
    c.make = [fn = std::move(fn)](std::span<const Value> args) mutable -> std::shared_ptr<void> {
      auto make = [&](auto&&... a) { return std::make_shared<T>(fn(std::forward<decltype(a)>(a)...)); };
      (void)args;
      return [&]<size_t... I>(std::index_sequence<I...>) { return make(detail::FromValue<P>(args[I])...); }
      (std::index_sequence_for<P...>{});
    };
    std::erase_if(_entry->constructors, [&](const detail::ConstructorEntry& e) { return e.params == c.params; });
    _entry->constructors.push_back(std::move(c));
  }

  template <class R, class Self, class... P, class F>
  void AddInstanceMethod(std::string name, F fn, detail::TypeList<Self, P...>) {
    static_assert(std::is_same_v<std::remove_cvref_t<Self>, T> && std::is_lvalue_reference_v<Self>,
                  "an instance method takes the object (T&) first");
    detail::MethodEntry m;
    m.params = {detail::TypeOf<P>...};
    m.result = detail::TypeOf<R>;
    m.invoke = [fn = std::move(fn)](void* self, std::span<const Value> args) mutable -> Value {
      T& object = *static_cast<T*>(self);
      return detail::Apply<P...>([&](auto&&... a) -> decltype(auto) { return fn(object, std::forward<decltype(a)>(a)...); }, args,
                                 std::index_sequence_for<P...>{});
    };
    detail::AddMethod(_entry->methods, std::move(name), std::move(m));
  }

  template <class R, class... P, class F>
  void AddStaticMethod(std::string name, F fn, detail::TypeList<P...>) {
    detail::MethodEntry m;
    m.params = {detail::TypeOf<P>...};
    m.result = detail::TypeOf<R>;
    m.invoke = [fn = std::move(fn)](void*, std::span<const Value> args) mutable -> Value {
      return detail::Apply<P...>(fn, args, std::index_sequence_for<P...>{});
    };
    detail::AddMethod(_entry->statics, std::move(name), std::move(m));
  }

  std::shared_ptr<detail::ClassEntry> _entry;
};

class Registry final : public Backend {
 public:
  // The class name of the stand-in activity object.
  static constexpr std::string_view kActivityClass = "android.app.Activity";

  // The current game's registry (one per runtime, see engine/core/Services.h): the bridge's
  // backend unless another is installed. Each game registers its own stand-in classes.
  static Registry& Default();
  static constexpr bool kOwnedByRuntime = true;

  // Registers (or replaces) a class; objects made before keep their old class.
  template <class T = NoState>
  ClassBuilder<T> Register(std::string className) {
    return ClassBuilder<T>(AddClass(std::move(className)));
  }
  void Unregister(std::string_view className);
  void Clear();
  bool Has(std::string_view className) const;

  ObjectRef NewObject(std::string_view className, std::span<const Value> args) override;
  Value CallMethod(const ObjectRef& self, std::string_view method, Type resultType, std::span<const Value> args) override;
  Value CallStaticMethod(std::string_view className, std::string_view method, Type resultType,
                         std::span<const Value> args) override;
  Value GetStaticField(std::string_view className, std::string_view field, Type type) override;
  ObjectRef CurrentActivity() override;

 private:
  std::shared_ptr<detail::ClassEntry> AddClass(std::string className);
  const detail::ClassEntry& FindClass(std::string_view className) const;

  std::map<std::string, std::shared_ptr<detail::ClassEntry>, std::less<>> _classes;
  ObjectRef _activity;
};

}  // namespace engine::bridge
