// The game's entry on Android: SDL's activity calls SDL_main on its native thread. The
// bridge gets its JNI backend from SDL's glue (the virtual machine and the activity), then
// the game's own main runs with the app's internal storage as its data directory.
#include <SDL.h>
#include <SDL_main.h>
#include <android/log.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "JniFromSdl.h"
#include "engine/platform/Log.h"

int mergefight_main(int argc, char** argv);  // app/main.cpp, compiled with main renamed

extern "C" int SDL_main(int argc, char* argv[]) {
  // The platform log is logcat's "mergefight" tag (standard error goes nowhere on Android).
  engine::Log::AddSink([](std::string_view line) {
    __android_log_print(ANDROID_LOG_INFO, "mergefight", "%.*s", static_cast<int>(line.size()), line.data());
  });
  try {
    mergefight::android::InstallJniBackendFromSdl();
  } catch (const std::exception& e) {
    // Without it the ad bridge stays on the stand-in registry: every ad call fails and is logged.
    engine::Log::Write(std::string("bridge: no JNI backend: ") + e.what());
  }
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("mergefight");
  if (const char* dir = SDL_AndroidGetInternalStoragePath()) {
    args.emplace_back("--data-dir");
    args.emplace_back(dir);
  }
  std::vector<char*> argvOut;
  for (std::string& a : args) argvOut.push_back(a.data());
  argvOut.push_back(nullptr);
  return mergefight_main(static_cast<int>(args.size()), argvOut.data());
}
