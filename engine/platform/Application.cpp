/*
 * Defines the per-thread run settings and builds the identifier and version strings once each, on
 * first call.
 */
#include "engine/platform/Application.h"

#ifndef MF_VERSION
// Applies only when the build defines no MF_VERSION.
#define MF_VERSION "1.0.0"
#endif

namespace engine {

thread_local int Application::targetFrameRate = -1;
thread_local bool Application::quitRequested = false;
thread_local bool Application::isDebugBuild = false;

const std::string& Application::identifier() {
  static const std::string id = "com.mergefight.game";
  return id;
}

const std::string& Application::version() {
  static const std::string v = MF_VERSION;
  return v;
}

}  // namespace engine
