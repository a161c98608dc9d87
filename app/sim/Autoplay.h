#pragma once
// Autoplay: one game played to the end by a policy, headless, in this process.
//
// The game is driven through the scenario runner's command path (press, drag, ads ...), the
// same commands a scenario script issues, and read through the state a dump shows. After
// every frame the invariants are checked; a broken one stops the run with its message, the
// seed and the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app::sim {

// What one level of a run looked like (levels are the game's global level, from 0).
struct LevelStats {
  int level = 0;
  int chapter = 0;
  int loop = 0;
  int attempts = 0;          // fights started at this level
  int wins = 0;              // 0 or 1
  double fightSeconds = 0;   // game time spent fighting, all attempts
  int64_t coinsEarned = 0;   // coins credited while at this level (kills, wheel, rewards)
  int64_t coinsOnHand = 0;   // owned coins when the level ended (won, or the run stopped)
  int64_t armyStrength = 0;  // full health of the army at the last fight of the level
  int64_t enemyBudget = 0;   // the enemy health budget of the level
  int64_t enemyHealth = 0;   // full health of the enemy army met
  int playerLevel = 0;       // player level when the level ended
  int skillsOwned = 0;       // skill levels owned when the level ended
  int adsWatched = 0;        // rewarded advertisements watched at this level
  int interstitials = 0;     // interstitial advertisements shown at this level
  double startSeconds = 0;   // real game seconds since the run began, when the level began
};

struct RunConfig {
  int index = 0;
  uint64_t seed = 1;
  std::string policy = "greedy";
  int levels = 60;               // levels to win
  int stuckAfter = 10;           // the same level lost this many times in a row ends the run
  std::string dataDir;           // must be empty or absent: the run starts as a new player
  double maxFightSeconds = 600;  // game time one fight may take
  size_t maxObjects = 60000;     // scene objects, pool copies included
  // Called now and then with the levels won so far.
  std::function<void(int levelsWon)> onProgress;
  // Runs after every frame, before the checks (tests change the game here).
  std::function<void(int64_t frame)> afterFrame;
};

struct RunResult {
  enum class End { Completed, Stuck, Broken };
  End end = End::Broken;
  std::string message;  // why a stuck or broken run stopped
  int index = 0;
  uint64_t seed = 1;
  std::string policy;
  int levelsWon = 0;
  int stopLevel = 0;  // the level the run ended on (the next one to win)
  int64_t frames = 0;
  double gameSeconds = 0;  // real time simulated (1/60 s a frame)
  double wallSeconds = 0;
  size_t peakObjects = 0;
  std::vector<LevelStats> levels;
};

const char* EndName(RunResult::End end);  // "completed", "stuck", "broken"

// The policies by name: greedy, frugal, hoarder.
const std::vector<std::string>& PolicyNames();
bool IsPolicy(const std::string& name);

// A policy at the controls of a game that something else runs (the window's --autoplay):
// each call looks at the screen and gives the next decision as scenario lines (a few idle
// frames when there is nothing to do), for the host's scenario runner to carry out.
class Autopilot {
 public:
  explicit Autopilot(const std::string& policy);  // an unknown name: !valid()
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  bool valid() const;
  std::string Next(engine::World& world, int64_t frame);

 private:
  struct State;
  std::unique_ptr<State> _state;
};

// A failed press that only missed: its control was covered or off screen when the finger
// landed (a panel opened in between); the policy looks again.
bool IsMissedTapError(const std::string& error);

// Plays one run to its end, on a GameHost of its own: runs on different threads of one
// process share nothing that changes.
RunResult PlayRun(const RunConfig& config);

}  // namespace app::sim
