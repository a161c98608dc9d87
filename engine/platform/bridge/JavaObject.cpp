/*
 * Turns name-based calls into requests to the current backend and holds each answer to the type
 * the caller asked for. Every operation fetches the backend anew through CurrentBackend(), so no
 * state is kept here beyond the object reference or class name the wrapper holds. The typed
 * templates in the header pack their arguments, come through the untyped functions here and unpack
 * the checked Value afterwards, so a mismatch surfaces as an Error naming the method.
 */
#include "engine/platform/bridge/JavaObject.h"

#include "engine/platform/bridge/Backend.h"

namespace engine::bridge {

namespace {

// A backend must answer with the requested type; a null object stands for any object.
void CheckResult(const Value& result, Type want, std::string_view method) {
  Type have = result.GetType();
  // Only an object may come back as None: a null answer to a String request is an Error, not an
  // empty string.
  if (have == want || (want == Type::Object && have == Type::None)) return;
  if (want == Type::None) return;  // a result nobody asked for is dropped
  throw Error("bridge call \"" + std::string(method) + "\" answered " + TypeName(have) + " instead of " + TypeName(want));
}

}  // namespace

ObjectRef JavaObject::Create(std::string_view className, std::span<const Value> args) {
  ObjectRef ref = CurrentBackend().NewObject(className, args);
  if (ref == nullptr) throw Error("bridge: creating " + std::string(className) + " gave no object");
  return ref;
}

Value JavaObject::Invoke(Type resultType, std::string_view method, std::span<const Value> args) const {
  // Checked before the backend is asked, so an empty object fails alike with every backend.
  if (_ref == nullptr)
    throw Error("java.lang.NullPointerException: Attempt to invoke method '" + std::string(method) +
                "' on a null object reference");
  Value result = CurrentBackend().CallMethod(_ref, method, resultType, args);
  CheckResult(result, resultType, method);
  return resultType == Type::None ? Value() : result;
}

std::string JavaObject::ClassName() const { return _ref ? _ref->ClassName() : std::string(); }

Value JavaClass::InvokeStatic(Type resultType, std::string_view method, std::span<const Value> args) const {
  Value result = CurrentBackend().CallStaticMethod(_name, method, resultType, args);
  CheckResult(result, resultType, method);
  return resultType == Type::None ? Value() : result;
}

Value JavaClass::GetStaticValue(Type type, std::string_view field) const {
  Value result = CurrentBackend().GetStaticField(_name, field, type);
  // The field name stands in the method's place in the error text. Unlike the calls, nothing is
  // replaced afterwards: the backend's value is returned as it came.
  CheckResult(result, type, field);
  return result;
}

JavaObject CurrentActivity() {
  ObjectRef ref = CurrentBackend().CurrentActivity();
  if (ref == nullptr) throw Error("bridge: there is no current activity");
  return JavaObject(std::move(ref));
}

}  // namespace engine::bridge
