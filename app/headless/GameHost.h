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
  };

  explicit GameHost(Config config);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Sets the data directory, opens the preference store, seeds the random generator,
  // makes the world and loads the first scene (the loading screen). False with a message
  // when the data directory or the store cannot be used.
  bool Start(std::string& error);
  // Ends the world (every object is destroyed) and closes the store.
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
