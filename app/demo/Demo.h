#pragma once
// The built-in demo: the game played offscreen, the way a new player first meets it - the
// tutorial's buy, merge and first fight, the result screen, and the second level - with
// each step printed as it happens and a screenshot of each step written into a folder.
// Runs where there is no display (the play command falls back to it).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DemoStep {
  std::string title;       // what the step shows, printed before it runs
  std::string script;      // scenario commands
  std::string screenshot;  // file name in the demo folder ("" = none)
};

// The steps of the first-time path through the first two levels.
std::vector<DemoStep> DemoSteps();

struct DemoOptions {
  std::string folder;  // screenshots go here; the game's data in folder/data (fresh each run)
  uint64_t seed = 1;
  bool debug = false;
  int width = 540, height = 960;  // screenshot size (the engine screen's)
};

// Runs every step; returns the process exit code (1 when a step fails).
int RunDemo(const DemoOptions& options, std::FILE* out = stdout);

}  // namespace app
