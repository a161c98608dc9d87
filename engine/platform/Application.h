#pragma once
// Facts about the running application.
#include <string>

namespace engine {

class Application {
 public:
  // The application's identifier (package name on Android).
  static const std::string& identifier();
  // The version string shown to players.
  static const std::string& version();
  // These three are per thread (each game's thread has its own).
  // Frames per second the front end should aim for; -1 lets it choose.
  static thread_local int targetFrameRate;
  // Set by Quit(); front ends end their loop when they see it.
  static thread_local bool quitRequested;
  // True when the app was started with its debug tools on (--debug).
  static thread_local bool isDebugBuild;
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
