#pragma once
// One run of the game. The host owns the game's runtime (engine/core/Services.h): everything
// one game owns for as long as it runs, made from its Config and kept across restarts of
// its world: the data directory and its lock, the preference store, the screen size, the
// haptics service, the bridge registry with the ad manager (the stand-in here; on a device
// the platform's backend) and its answers, the save writer (its queue and its thread) and
// the screenshot renderer. Each world the host makes takes that runtime at construction and
// adds what starts clean with every world (random state seeded from the Config, touches,
// scene services, broadcasts). The log reaches the sinks the game's thread added.
// The baked asset index is shared read-only by every game.
//
// StepFrame is the one way a frame runs: the window, the scenario runner, the autoplay and
// the benchmarks all step through it, and it runs the after-frame work every front end
// needs (the stand-in ad manager's answers, the save outcomes, then the hooks a front end
// registered once, such as the recorder).
//
// Games side by side: a host is made, used and ended on one thread; hosts on different
// threads share nothing that changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace app {

class FrameActions;

class GameHost {
 public:
  // Real time one frame steps unless told otherwise.
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  struct Config {
    std::string dataDir;
    uint64_t seed = 1;
    bool debugTools = false;
    // Wait for the save writer at the end of every frame, so what is logged about saving
    // comes in the same frame on every run (headless); the window leaves it off.
    bool waitForSaves = true;
    // Register the stand-in ad manager in the game's registry when the host is made (the
    // window, benchmarks); a scenario registers it at its first `ads` command instead.
    bool standInAds = false;
  };

  explicit GameHost(Config config);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Sets the data directory and locks it, opens the preference store, makes the world,
  // seeds its random generator and loads the first scene (the loading screen). False with
  // a message when the data directory cannot be used, another copy of the game holds it,
  // or not even an in-memory store could be made. A store that cannot be opened on disk is
  // kept in memory and the session does not save (the player is told).
  bool Start(std::string& error);
  // Ends the world (every object is destroyed), waits for the save writer, closes the store
  // and unlocks the data directory.
  void Stop();
  // Stop, then Start with the same configuration: the app as it starts again.
  bool Restart(std::string& error);

  bool running() const { return _world != nullptr; }
  engine::World& world() { return *_world; }
  // The game's runtime: what the game owns across restarts (see above).
  engine::Services& runtime() { return *_runtime; }
  const Config& config() const { return _config; }
  // The seed the next Start uses.
  void SetSeed(uint64_t seed) { _config.seed = seed; }

  // Steps one frame of `realDelta` seconds of real time, then runs the after-frame work
  // (with the world current). The only way a frame runs.
  void StepFrame(float realDelta = kFrameSeconds);
  // Runs `fn` inside the next frame, before the Update of any scene component (the way a
  // tap reaches a control during a frame).
  void RunInNextFrame(std::function<void()> fn);
  // Registers work to run after every frame StepFrame steps, after the host's own (a
  // front end's recorder, for example); registered once, it lasts as long as the host.
  using AfterFrame = std::function<void(engine::World& world, float realDelta)>;
  void AddAfterFrame(AfterFrame hook);

  // Called after each world is made and its scenes registered, before the first scene
  // loads (front ends attach renderers here).
  std::function<void(engine::World&)> onWorldStarted;

 private:
  Config _config;
  std::unique_ptr<engine::Services> _runtime;  // first: it outlives every world
  engine::Services::Fallback _fallback;        // the thread's game while no world is current
  std::unique_ptr<engine::World> _world;
  FrameActions* _actions = nullptr;
  std::vector<AfterFrame> _afterFrame;
};

}  // namespace app
