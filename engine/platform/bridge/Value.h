#pragma once
// A value crossing the bridge to the platform's application objects: nothing, a boolean, a
// 32-bit int, a string, or a platform-side object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine::bridge {

// The types a bridge value, parameter or result can have. None is "no value" as an argument
// or field (a null object) and "no result" (void) as a method's result.
enum class Type : uint8_t { None, Bool, Int, String, Object };

// The JNI type descriptor of a value or result type: "V", "Z", "I", "Ljava/lang/String;",
// "Ljava/lang/Object;".
const char* TypeDescriptor(Type type);
const char* TypeName(Type type);

// A platform-side object as a backend holds it (a JNI global reference, a stand-in
// instance). Released when the last handle goes.
class Object {
 public:
  virtual ~Object() = default;
  virtual const std::string& ClassName() const = 0;
};
using ObjectRef = std::shared_ptr<Object>;

class JavaObject;

class Value {
 public:
  Value() = default;
  Value(bool v) : _v(v) {}
  Value(int32_t v) : _v(v) {}
  Value(std::string v) : _v(std::move(v)) {}
  Value(std::string_view v) : _v(std::string(v)) {}
  Value(const char* v);        // nullptr is None
  Value(ObjectRef v);          // nullptr is None
  Value(const JavaObject& v);  // an empty object is None
  // Nothing else converts silently (no double, int64_t, char, unsigned, pointer...).
  template <class T>
  Value(T) = delete;

  Type GetType() const { return static_cast<Type>(_v.index()); }
  bool IsNone() const { return GetType() == Type::None; }

  // Each throws Error when the value holds another type.
  bool AsBool() const;
  int32_t AsInt() const;
  const std::string& AsString() const;
  // An object value or None (an empty object).
  JavaObject AsObject() const;
  const ObjectRef& AsObjectRef() const;

  bool operator==(const Value& other) const = default;

 private:
  // Alternative order matches Type.
  std::variant<std::monostate, bool, int32_t, std::string, ObjectRef> _v;
};

}  // namespace engine::bridge
