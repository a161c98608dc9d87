#pragma once
// The command line of the mergefight program, shared by the headless runner and the window
// front end.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Options {
  enum class Mode { Game, SaveDump, Help, Version };
  Mode mode = Mode::Game;

  bool headless = false;   // --headless: no window, scenario output on stdout
  std::string dataDir;     // --data-dir DIR ("" = DefaultDataDir(), window only)
  std::string assetsDir;   // --assets-dir DIR ("" = the installed or the build tree's baked art)
  uint64_t seed = 1;       // --seed N: the engine's random generator
  std::string scriptPath;  // --script FILE: the scenario to run ("" = the built-in one)
  bool debug = false;      // --debug: show the testing controls
  int64_t frames = -1;     // --frames N: stop after N frames (-1 = no limit)
  std::string recordPath;  // --record FILE: write the session as a scenario script
  bool unpaced = false;    // --unpaced: the window steps 1/60 s a frame without waiting between frames
  bool gpu = false;        // --gpu: the window draws through the graphics driver
  std::string autoplay;    // --autoplay POLICY: the window's game plays itself
  // --ads desktop|stand-in: what the window's player is shown of the stand-in ad manager.
  // desktop (the default): no interstitial advertisements, and each rewarded one is a
  // labelled stand-in of about a second that then pays; stand-in: today's full stand-in
  // (every placement, a countdown and a close button), for trying the advertisement flows.
  enum class Ads { Desktop, StandIn };
  Ads ads = Ads::Desktop;

  std::string saveFile;  // `save dump FILE`
};

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a failed scenario, an unreadable file, ...
inline constexpr int kExitUsage = 2;    // a bad command line

// Parses argv[1..argc-1]. False with a one-line message for a bad command line.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// The --help text: every option and every scenario command.
std::string HelpText();

// $XDG_DATA_HOME/mergefight, else $HOME/.local/share/mergefight, else ./mergefight-data.
std::string DefaultDataDir();

}  // namespace app
