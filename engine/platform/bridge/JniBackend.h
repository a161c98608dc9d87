#pragma once
// The bridge backend that reaches real Java objects through the standard JNI interface.
// On Android it serves the game with the app's own classes (installed from SDL's glue by
// app/android/app/jni/JniFromSdl.cpp); elsewhere a program that has created a Java virtual machine can install it:
//
//   auto jni = std::make_shared<bridge::JniBackend>(vm, activity);
//   bridge::SetBackend(jni);
//
// How calls map onto JNI:
//   - Classes are looked up by the dotted name the game uses ("com.x.AdManager") through a
//     class loader's loadClass: the one given, else the activity's class loader, else the
//     system class loader. (A native thread's FindClass only sees the system classes on
//     Android, so the app's loader is the one that finds the app's classes.)
//   - Methods and constructors are looked up by name and the exact JNI signature of the
//     argument and result types: bool "Z", int32_t "I", std::string "Ljava/lang/String;",
//     no result "V". An object argument is tried as its own class first, then as each of
//     its superclasses in turn ("Lcom/x/GameActivity;", "Landroid/app/Activity;", ...,
//     "Ljava/lang/Object;"); a null object argument is "Ljava/lang/Object;". An object result
//     is found by name and parameter types through reflection (any reference return type).
//   - Strings cross as UTF-16, so every Unicode character and embedded NULs survive; bytes
//     that are not UTF-8 arrive as U+FFFD.
//   - Objects are held as JNI global references and released when the last JavaObject
//     holding them goes. Every call runs in its own local reference frame, so no local
//     reference outlives the call.
//   - A thread that is not attached to the virtual machine is attached at its first call
//     and detached when it ends.
//   - A pending Java exception (including the lookup errors ClassNotFoundException,
//     NoSuchMethodError, NoSuchFieldError) is cleared and thrown as Error whose message is
//     the exception's toString(), e.g. "java.lang.ClassNotFoundException: com.x.AdManager".
//
// The virtual machine must outlive the backend and every object it made.
#include <jni.h>

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/bridge/Backend.h"

namespace engine::bridge {

class JniBackend final : public Backend {
 public:
  // vm: the running virtual machine. activity: the object CurrentActivity() answers, or
  // null (then CurrentActivity() fails). classLoader: the loader of the game's classes, or
  // null for the activity's loader (no activity: the system class loader). Both references
  // may be local ones of the calling thread; the backend keeps global references of its own.
  // Throws Error when the virtual machine cannot be reached.
  explicit JniBackend(JavaVM* vm, jobject activity = nullptr, jobject classLoader = nullptr);
  ~JniBackend() override;
  JniBackend(const JniBackend&) = delete;
  JniBackend& operator=(const JniBackend&) = delete;

  ObjectRef NewObject(std::string_view className, std::span<const Value> args) override;
  Value CallMethod(const ObjectRef& self, std::string_view method, Type resultType, std::span<const Value> args) override;
  Value CallStaticMethod(std::string_view className, std::string_view method, Type resultType,
                         std::span<const Value> args) override;
  Value GetStaticField(std::string_view className, std::string_view field, Type type) override;
  ObjectRef CurrentActivity() override;

  JavaVM* vm() const { return _vm; }
  // The global reference a bridge object of this backend holds (nullptr for any other
  // object), for code that needs to hand it to JNI itself.
  static jobject JavaReference(const ObjectRef& object);
  // Wraps a reference (local or global) as a bridge object holding its own global reference;
  // nullptr for a null reference.
  ObjectRef Wrap(jobject object);

  // The JNI environment of the calling thread, attaching the thread when it is not yet.
  JNIEnv* Env() const;

 private:
  jclass FindClass(JNIEnv* env, std::string_view className);

  JavaVM* _vm;
  jobject _loader = nullptr;  // global
  jmethodID _loadClass = nullptr;
  ObjectRef _activity;
  std::mutex _classesMutex;
  std::unordered_map<std::string, jclass> _classes;  // global references of classes found
};

}  // namespace engine::bridge
