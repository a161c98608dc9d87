/*
 * Resolves bridge calls against C++ callables held in memory. Creating an object finds its class
 * by name and runs the first constructor whose parameters match; the object then carries its class
 * entry and state, so instance calls go through the object and not the name table. Class-level
 * calls and field reads look the name up each time. Argument types are matched before a callable
 * runs, because the callables unpack their arguments relying on that. Failed lookups throw Error
 * with the device's wording.
 */
#include "engine/platform/bridge/Registry.h"

#include <exception>

#include "engine/core/Services.h"

namespace engine::bridge {

namespace detail {

void AddMethod(std::multimap<std::string, MethodEntry, std::less<>>& table, std::string name, MethodEntry entry) {
  // The range holds the overloads of one name. The result type is not compared, so registering
  // (Bool) -> Int after (Bool) -> Bool replaces the first instead of adding an overload.
  auto [begin, end] = table.equal_range(name);
  for (auto it = begin; it != end; ++it) {
    if (it->second.params == entry.params) {
      it->second = std::move(entry);
      return;
    }
  }
  table.emplace(std::move(name), std::move(entry));
}

}  // namespace detail

namespace {

using detail::ClassEntry;
using detail::MethodEntry;
using MethodTable = std::multimap<std::string, MethodEntry, std::less<>>;

// An object of a registered class: its class (kept alive even if the class is replaced)
// and its state, made by the class's constructor.
class RegistryObject final : public Object {
 public:
  RegistryObject(std::shared_ptr<ClassEntry> cls, std::shared_ptr<void> state) : cls(std::move(cls)), state(std::move(state)) {}
  const std::string& ClassName() const override { return cls->name; }

  std::shared_ptr<ClassEntry> cls;
  // Type-erased: the invokers cast it back to the T the class was registered with. Null for the
  // bare activity, whose class has no methods that could read it.
  std::shared_ptr<void> state;
};

// JNI type descriptors, for messages that read like the device's.
std::string ClassDescriptor(std::string_view className) {
  // "com.x.AdManager" becomes "Lcom/x/AdManager;".
  std::string d = "L";
  for (char c : className) d.push_back(c == '.' ? '/' : c);
  d.push_back(';');
  return d;
}

std::string ArgumentDescriptor(const Value& v) {
  // TypeDescriptor(None) is "V", which only makes sense as a result, so a null argument prints as
  // a plain object.
  if (v.IsNone()) return "Ljava/lang/Object;";
  if (v.GetType() == Type::Object) return ClassDescriptor(v.AsObjectRef()->ClassName());
  return TypeDescriptor(v.GetType());
}

std::string MethodDescriptor(std::string_view className, std::string_view method, std::span<const Value> args, Type result) {
  // For Load on com.x.Ads with an int and a null, and no result:
  // "Lcom/x/Ads;.Load(ILjava/lang/Object;)V", quotes included.
  std::string d = "\"" + ClassDescriptor(className) + "." + std::string(method) + "(";
  for (const Value& a : args) d += ArgumentDescriptor(a);
  return d + ")" + TypeDescriptor(result) + "\"";
}

bool ArgumentsMatch(const std::vector<Type>& params, std::span<const Value> args) {
  if (params.size() != args.size()) return false;
  for (size_t i = 0; i < params.size(); ++i) {
    Type have = args[i].GetType();
    // None stands for a null object, so (None, 3) fits {Object, Int}, but None does not fit
    // {String}. Objects match whatever their class.
    if (have != params[i] && !(params[i] == Type::Object && have == Type::None)) return false;
  }
  return true;
}

// The result type must match too, so a Bool method asked for as Int is not found. The pointer
// refers into the table, and registering the same signature again overwrites the entry it points
// to.
const MethodEntry* FindMethod(const MethodTable& table, std::string_view name, Type result, std::span<const Value> args) {
  auto [begin, end] = table.equal_range(name);
  for (auto it = begin; it != end; ++it)
    if (it->second.result == result && ArgumentsMatch(it->second.params, args)) return &it->second;
  return nullptr;
}

// Runs platform-side code; anything it throws reaches the caller as Error.
template <class F>
auto Guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(e.what());
  }
}

}  // namespace

Registry& Registry::Default() { return Services::Current().Get<Registry>(); }

std::shared_ptr<detail::ClassEntry> Registry::AddClass(std::string className) {
  auto entry = std::make_shared<ClassEntry>();
  entry->name = className;
  // The cached activity belongs to the class being replaced; dropping it makes the next
  // CurrentActivity() build one from the new class. The comparison has to come before className is
  // moved from.
  if (className == kActivityClass) _activity.reset();
  _classes[std::move(className)] = entry;
  // The builder shares this entry with the table, so methods added after registration show up in
  // the registered class.
  return entry;
}

void Registry::Unregister(std::string_view className) {
  auto it = _classes.find(className);
  if (it != _classes.end()) _classes.erase(it);
  if (className == kActivityClass) _activity.reset();
}

void Registry::Clear() {
  _classes.clear();
  _activity.reset();
}

bool Registry::Has(std::string_view className) const { return _classes.find(className) != _classes.end(); }

// The reference holds only while the class stays registered, so use it before running any
// registered callable.
const ClassEntry& Registry::FindClass(std::string_view className) const {
  auto it = _classes.find(className);
  if (it == _classes.end()) throw Error("java.lang.ClassNotFoundException: " + std::string(className));
  return *it->second;
}

ObjectRef Registry::NewObject(std::string_view className, std::span<const Value> args) {
  auto it = _classes.find(className);
  if (it == _classes.end()) throw Error("java.lang.ClassNotFoundException: " + std::string(className));
  // Holds the constructor list alive if the constructor unregisters or replaces its own class.
  std::shared_ptr<ClassEntry> cls = it->second;
  for (const auto& c : cls->constructors) {
    if (!ArgumentsMatch(c.params, args)) continue;
    std::shared_ptr<void> state = Guarded([&] { return c.make(args); });
    return std::make_shared<RegistryObject>(std::move(cls), std::move(state));
  }
  throw Error("java.lang.NoSuchMethodError: no non-static method " + MethodDescriptor(className, "<init>", args, Type::None));
}

Value Registry::CallMethod(const ObjectRef& self, std::string_view method, Type resultType, std::span<const Value> args) {
  // A null handle and another backend's object both give nullptr here.
  auto* object = dynamic_cast<RegistryObject*>(self.get());
  if (object == nullptr) throw Error("bridge: the object does not belong to the stand-in registry");
  // Keep the class and state alive while the method runs, even if it drops its own object.
  std::shared_ptr<ClassEntry> cls = object->cls;
  std::shared_ptr<void> state = object->state;
  const MethodEntry* m = FindMethod(cls->methods, method, resultType, args);
  if (m == nullptr)
    throw Error("java.lang.NoSuchMethodError: no non-static method " + MethodDescriptor(cls->name, method, args, resultType));
  // A copy of the callable: the method may re-register itself while it runs.
  detail::Invoker invoke = m->invoke;
  return Guarded([&] { return invoke(state.get(), args); });
}

Value Registry::CallStaticMethod(std::string_view className, std::string_view method, Type resultType,
                                 std::span<const Value> args) {
  auto it = _classes.find(className);
  if (it == _classes.end()) throw Error("java.lang.ClassNotFoundException: " + std::string(className));
  std::shared_ptr<ClassEntry> cls = it->second;
  const MethodEntry* m = FindMethod(cls->statics, method, resultType, args);
  if (m == nullptr)
    throw Error("java.lang.NoSuchMethodError: no static method " + MethodDescriptor(className, method, args, resultType));
  detail::Invoker invoke = m->invoke;
  // Class-level invokers ignore the self pointer.
  return Guarded([&] { return invoke(nullptr, args); });
}

Value Registry::GetStaticField(std::string_view className, std::string_view field, Type type) {
  const ClassEntry& cls = FindClass(className);
  auto it = cls.fields.find(field);
  if (it != cls.fields.end()) {
    Type have = it->second.GetType();
    // A field of the wrong type is reported like a missing one; None is readable only as Object.
    if (have == type || (type == Type::Object && have == Type::None)) return it->second;
  }
  throw Error("java.lang.NoSuchFieldError: no \"" + std::string(TypeDescriptor(type)) + "\" field \"" + std::string(field) +
              "\" in class \"" + ClassDescriptor(className) + "\" or its superclasses");
}

ObjectRef Registry::CurrentActivity() {
  if (_activity == nullptr) {
    if (Has(kActivityClass)) {
      // If construction throws, for instance because the class declares only constructors with
      // parameters, nothing is cached and the next call tries again.
      _activity = NewObject(kActivityClass, {});
    } else {
      auto bare = std::make_shared<ClassEntry>();
      bare->name = kActivityClass;
      // This entry never enters _classes, so Has(kActivityClass) stays false.
      _activity = std::make_shared<RegistryObject>(std::move(bare), nullptr);
    }
  }
  return _activity;
}

}  // namespace engine::bridge
