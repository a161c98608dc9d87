#pragma once
// One run of the game: the data directory, the preference store, the world with its scenes,
// and the frame loop. The headless runner and the window front end both drive it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
  };

  explicit GameHost(Config config);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Sets the data directory and locks it, opens the preference store, seeds the random
  // generator, makes the world and loads the first scene (the loading screen). False with a
  // message when the data directory cannot be used, another copy of the game holds it, or
  // not even an in-memory store could be made. A store that cannot be opened on disk is
  // kept in memory and the session does not save (the player is told).
  bool Start(std::string& error);
  // Ends the world (every object is destroyed), waits for the save writer, closes the store
  // and unlocks the data directory.
  void Stop();
  // Stop, then Start with the same configuration: the app as it starts again.
  bool Restart(std::string& error);

  bool running() const { return _world != nullptr; }
  engine::World& world() { return *_world; }
  const Config& config() const { return _config; }
  // The seed the next Start uses.
  void SetSeed(uint64_t seed) { _config.seed = seed; }

  // Steps one frame of `realDelta` seconds of real time.
  void StepFrame(float realDelta = kFrameSeconds);
  // Runs `fn` inside the next frame, before the Update of any scene component (the way a
  // tap reaches a control during a frame).
  void RunInNextFrame(std::function<void()> fn);

  // Called after each world is made and its scenes registered, before the first scene
  // loads (front ends attach renderers here).
  std::function<void(engine::World&)> onWorldStarted;

 private:
  Config _config;
  std::unique_ptr<engine::World> _world;
  FrameActions* _actions = nullptr;
};

}  // namespace app
