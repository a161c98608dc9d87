#include "engine/platform/Application.h"

#ifndef MF_VERSION
#define MF_VERSION "1.0.0"
#endif

namespace engine {

int Application::targetFrameRate = -1;
bool Application::quitRequested = false;
bool Application::isDebugBuild = false;

const std::string& Application::identifier() {
  static const std::string id = "com.mergefight.game";
  return id;
}

const std::string& Application::version() {
  static const std::string v = MF_VERSION;
  return v;
}

}  // namespace engine
