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
  // Frames per second the front end should aim for; -1 lets it choose.
  static int targetFrameRate;
  // Set by Quit(); front ends end their loop when they see it.
  static bool quitRequested;
  // True when the app was started with its debug tools on (--debug).
  static bool isDebugBuild;
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
