#pragma once
// Platform-side application objects, reached by class and method names at run time: the
// shape of JNI (AndroidJavaObject / AndroidJavaClass) so that a JNI backend serves the same
// calls on Android and the stand-in Registry serves them elsewhere.
//
//   bridge::JavaObject manager(appId + ".AdManager");           // throws Error if absent
//   manager.Call("Init", bridge::CurrentActivity());             // no result
//   bool shown = manager.CallBool("ShowRewardedAds", true);       // boolean result
//   bool status = bridge::JavaClass(appId + ".AdManager").CallStaticBool("GetVideoStatus");
//
// Arguments are bool, int32_t, std::string (or string literals) and JavaObject. A call names
// its result type (none, bool, int32_t, std::string, JavaObject) and must match the
// platform-side method's exact signature, as under JNI. Every failure throws bridge::Error.
// Main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/bridge/Error.h"
#include "engine/platform/bridge/Value.h"

namespace engine::bridge {

class JavaObject;

namespace detail {
template <class T>
struct BridgeType;  // only the types below cross the bridge
template <>
struct BridgeType<void> {
  static constexpr Type value = Type::None;
};
template <>
struct BridgeType<bool> {
  static constexpr Type value = Type::Bool;
};
template <>
struct BridgeType<int32_t> {
  static constexpr Type value = Type::Int;
};
template <>
struct BridgeType<std::string> {
  static constexpr Type value = Type::String;
};
template <>
struct BridgeType<JavaObject> {
  static constexpr Type value = Type::Object;
};
template <class T>
inline constexpr Type TypeOf = BridgeType<std::remove_cvref_t<T>>::value;

template <class T>
decltype(auto) FromValue(const Value& v);
}  // namespace detail

class JavaObject {
 public:
  // An empty object: every call on it throws Error.
  JavaObject() = default;
  explicit JavaObject(ObjectRef ref) : _ref(std::move(ref)) {}
  // Creates an object of the named platform-side class with the constructor that matches
  // the arguments; throws Error when the class or such a constructor does not exist.
  template <class... A>
  explicit JavaObject(std::string_view className, const A&... args)
      : _ref(Create(className, std::array<Value, sizeof...(A)>{Value(args)...})) {}

  // Calls a method by name; R is the result type (void: none).
  template <class R = void, class... A>
  R Call(std::string_view method, const A&... args) const;
  template <class... A>
  bool CallBool(std::string_view method, const A&... args) const {
    return Call<bool>(method, args...);
  }
  // The untyped form the templates use.
  Value Invoke(Type resultType, std::string_view method, std::span<const Value> args) const;

  bool IsEmpty() const { return _ref == nullptr; }
  explicit operator bool() const { return _ref != nullptr; }
  const ObjectRef& Ref() const { return _ref; }
  // The object's class name, or "" for an empty object.
  std::string ClassName() const;
  // The same platform-side object.
  bool operator==(const JavaObject& other) const = default;

 private:
  static ObjectRef Create(std::string_view className, std::span<const Value> args);
  ObjectRef _ref;
};

// A platform-side class, for its class-level (static) methods and fields. Constructing one
// never fails; a missing class throws Error at the first call.
class JavaClass {
 public:
  explicit JavaClass(std::string className) : _name(std::move(className)) {}
  const std::string& Name() const { return _name; }

  template <class R = void, class... A>
  R CallStatic(std::string_view method, const A&... args) const;
  template <class... A>
  bool CallStaticBool(std::string_view method, const A&... args) const {
    return CallStatic<bool>(method, args...);
  }
  // A class-level field of type T (bool, int32_t, std::string, JavaObject).
  template <class T>
  T GetStatic(std::string_view field) const {
    return detail::FromValue<T>(GetStaticValue(detail::TypeOf<T>, field));
  }

  Value InvokeStatic(Type resultType, std::string_view method, std::span<const Value> args) const;
  Value GetStaticValue(Type type, std::string_view field) const;

 private:
  std::string _name;
};

// The app's current activity object, for platform-side code that needs one. On Android
// the running activity; with the stand-in Registry an object of class
// Registry::kActivityClass (see Registry.h). Throws Error when there is none.
JavaObject CurrentActivity();

namespace detail {
template <class T>
decltype(auto) FromValue(const Value& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return v.AsBool();
  } else if constexpr (std::is_same_v<U, int32_t>) {
    return v.AsInt();
  } else if constexpr (std::is_same_v<U, std::string>) {
    return v.AsString();
  } else {
    static_assert(std::is_same_v<U, JavaObject>, "bridge values are bool, int32_t, std::string or JavaObject");
    return v.AsObject();
  }
}
}  // namespace detail

template <class R, class... A>
R JavaObject::Call(std::string_view method, const A&... args) const {
  const std::array<Value, sizeof...(A)> argv{Value(args)...};
  Value result = Invoke(detail::TypeOf<R>, method, argv);
  if constexpr (!std::is_void_v<R>) return R(detail::FromValue<R>(result));
}

template <class R, class... A>
R JavaClass::CallStatic(std::string_view method, const A&... args) const {
  const std::array<Value, sizeof...(A)> argv{Value(args)...};
  Value result = InvokeStatic(detail::TypeOf<R>, method, argv);
  if constexpr (!std::is_void_v<R>) return R(detail::FromValue<R>(result));
}

}  // namespace engine::bridge
