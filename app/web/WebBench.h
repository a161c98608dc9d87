#pragma once
// The measuring page's fight: 15 player units against 15 enemies of mixed kinds and levels
// (the benchmarks' fight), set up through the scenario runner and the merge board as the
// benchmarks do, then stepped in real time in the page so its frames can be timed. The
// page reads Report() (phase, frames, units on screen) to know when the fight is on.
#include <memory>
#include <string>

#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"

namespace app::web {

class WebBench {
 public:
  WebBench(GameHost& host, std::string name) : _host(host), _name(std::move(name)) {}

  // Before the game starts: the first level's enemy army in the preference store. False
  // for an unknown bench.
  bool Prepare(std::string& error);
  // One frame of the page: the setup's next step, or one fight frame.
  void Tick(float realDelta);
  // {"phase": "setup"|"fight"|"failed", "frames": N (fight frames stepped), "error": ...}
  std::string Report() const;

 private:
  enum class Phase { Loading, Filling, Starting, Fight, Failed };
  void Fail(const std::string& why);
  GameHost& _host;
  std::string _name;
  std::unique_ptr<ScenarioRunner> _runner;
  Phase _phase = Phase::Loading;
  int64_t _fightFrames = 0;
  std::string _error;
};

}  // namespace app::web
