// The bridge's JNI backend made from what SDL's Android glue holds (the engine below app/
// never touches SDL).
#include "JniFromSdl.h"

#include <SDL_system.h>

#include <memory>

#include "engine/platform/bridge/Error.h"
#include "engine/platform/bridge/JniBackend.h"

namespace mergefight::android {

using engine::bridge::Error;
using engine::bridge::JniBackend;

void InstallJniBackendFromSdl() {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (env == nullptr) throw Error("bridge: SDL has no JNI environment");
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK || vm == nullptr) throw Error("bridge: SDL's JNI environment has no virtual machine");
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference
  if (activity == nullptr) throw Error("bridge: SDL has no activity");
  std::shared_ptr<JniBackend> backend;
  try {
    backend = std::make_shared<JniBackend>(vm, activity);
  } catch (...) {
    env->DeleteLocalRef(activity);
    throw;
  }
  env->DeleteLocalRef(activity);
  engine::bridge::SetBackend(std::move(backend));
}

}  // namespace mergefight::android
