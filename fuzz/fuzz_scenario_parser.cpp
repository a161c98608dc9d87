// libFuzzer target for the text a player's machine hands the game: a scenario script (the
// headless runner's parser) and, in builds with the window, window.txt (the window's
// placement). Any text is taken or refused with a message, never a crash; a script's error
// names its line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/ScenarioRunner.h"
#ifdef MF_FUZZ_WINDOW
#include "app/desktop/WindowPlacement.h"
#endif

namespace {

[[noreturn]] void Die(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_scenario_parser: %s: %s\n", what, detail.substr(0, 400).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<app::ScenarioCommand> commands;
  std::string error;
  if (!app::ParseScenario(text, commands, error)) {
    if (error.rfind("line ", 0) != 0) Die("an error that names no line", error);
  }
#ifdef MF_FUZZ_WINDOW
  app::WindowPlacement placement;
  if (app::ParsePlacement(text, placement)) {
    app::WindowPlacement again;
    if (!app::ParsePlacement(app::FormatPlacement(placement), again) || !(again == placement))
      Die("a placement does not survive its own format", std::string(text));
  }
#endif
  return 0;
}
