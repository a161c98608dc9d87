#pragma once
// The one Java virtual machine of the JNI test program (JNI allows one per process), made
// by a global test environment before the first test, with the test classes on its class
// path, and helpers for the backends the tests install.
#include <jni.h>

#include <memory>

#include "engine/platform/bridge/Backend.h"
#include "engine/platform/bridge/JniBackend.h"

namespace jnitest {

JavaVM* Vm();
JNIEnv* Env();

// A backend over the system class loader (the test classes) with a
// com.mergefight.game.GameActivity as the current activity.
std::shared_ptr<engine::bridge::JniBackend> GameBackend();
// A backend whose class loader sees only the Java platform's classes: the game's are missing.
std::shared_ptr<engine::bridge::JniBackend> BareBackend();
// A backend whose class loader sees the older ad manager that has only Init.
std::shared_ptr<engine::bridge::JniBackend> PartialBackend();

// Installs a backend for its lifetime; the ad bridge's manager is forgotten before and after.
class BackendScope {
 public:
  explicit BackendScope(std::shared_ptr<engine::bridge::Backend> backend);
  ~BackendScope();
  BackendScope(const BackendScope&) = delete;
  BackendScope& operator=(const BackendScope&) = delete;

 private:
  std::shared_ptr<engine::bridge::Backend> _previous;
};

}  // namespace jnitest
