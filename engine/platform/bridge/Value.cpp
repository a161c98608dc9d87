/*
 * Holds the checked side of bridge values: constructors that turn null into None, accessors that
 * hand out the content only under its exact type, and the type names used in messages and JNI
 * signatures. Nothing is converted on reading, so an int 1 read as a bool throws.
 */
#include "engine/platform/bridge/Value.h"

#include "engine/platform/bridge/Error.h"
#include "engine/platform/bridge/JavaObject.h"

namespace engine::bridge {

namespace {

// Being noreturn lets the accessors end with this call. Reading an int with AsBool gives "bridge
// value is int, not bool".
[[noreturn]] void ThrowWrongType(Type want, Type have) {
  throw Error(std::string("bridge value is ") + TypeName(have) + ", not " + TypeName(want));
}

}  // namespace

const char* TypeName(Type type) {
  switch (type) {
    case Type::None:
      return "none";
    case Type::Bool:
      return "bool";
    case Type::Int:
      return "int";
    case Type::String:
      return "string";
    case Type::Object:
      return "object";
  }
  return "?";
}

Value::Value(const char* v) {
  if (v != nullptr) _v = std::string(v);
}

// Null is stored as None, so IsNone alone tells a null object.
Value::Value(ObjectRef v) {
  if (v != nullptr) _v = std::move(v);
}

Value::Value(const JavaObject& v) {
  if (v.Ref() != nullptr) _v = v.Ref();
}

bool Value::AsBool() const {
  if (auto* p = std::get_if<bool>(&_v)) return *p;
  ThrowWrongType(Type::Bool, GetType());
}

int32_t Value::AsInt() const {
  if (auto* p = std::get_if<int32_t>(&_v)) return *p;
  ThrowWrongType(Type::Int, GetType());
}

const std::string& Value::AsString() const {
  if (auto* p = std::get_if<std::string>(&_v)) return *p;
  ThrowWrongType(Type::String, GetType());
}

const ObjectRef& Value::AsObjectRef() const {
  // Static because the function returns a reference, which must outlive the call.
  static const ObjectRef null;
  if (IsNone()) return null;
  if (auto* p = std::get_if<ObjectRef>(&_v)) return *p;
  ThrowWrongType(Type::Object, GetType());
}

JavaObject Value::AsObject() const { return JavaObject(AsObjectRef()); }

const char* TypeDescriptor(Type type) {
  switch (type) {
    case Type::None:
      return "V";
    case Type::Bool:
      return "Z";
    case Type::Int:
      return "I";
    case Type::String:
      return "Ljava/lang/String;";
    case Type::Object:
      return "Ljava/lang/Object;";
  }
  return "V";
}

}  // namespace engine::bridge
