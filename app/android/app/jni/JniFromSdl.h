#pragma once
// Android only: the bridge's JNI backend from SDL's glue.

namespace mergefight::android {

// Installs an engine::bridge::JniBackend built from SDL's Android glue: the virtual machine
// behind SDL_AndroidGetJNIEnv() and the activity from SDL_AndroidGetActivity(). Call it once
// on the game's thread before the game starts. Throws engine::bridge::Error when SDL has no
// activity.
void InstallJniBackendFromSdl();

}  // namespace mergefight::android
