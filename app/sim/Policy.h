#pragma once
// The autoplay's players: what each one does next, given what the screen shows. A decision
// is a few scenario command lines (press, drag, frames), run through the scenario runner.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace app::sim {

// What the player sees at a frame boundary, read from the game's state.
struct Observation {
  struct Unit {
    bool present = false;
    int type = 0;  // 0 Fighter, 1 Archer
    int level = 0;
  };
  std::string state;  // "Lobby", "Fight", "Result", or "" while loading
  int64_t money = 0;
  std::array<Unit, 15> board{};
  bool boardReady = false;  // the board takes a drag now (no drag or drop running)
  float timeScale = 1;
  int64_t price[2] = {0, 0};           // the buy buttons' prices (Fighter, Archer)
  bool adOffer[2] = {false, false};    // a buy button offers free units for an advertisement
  bool rewardedReady = false;          // a rewarded advertisement can be shown now
  bool canUseRewardAd = true;          // no rewarded advertisement is in flight
  std::array<bool, 3> cardIsReward{};  // skill offer cards that need an advertisement
  std::set<std::string> usable;        // controls active and interactable now
  std::set<std::string> shown;         // panels and controls active in the hierarchy

  bool Usable(const std::string& name) const { return usable.count(name) != 0; }
  bool Shown(const std::string& name) const { return shown.count(name) != 0; }
};

// What a policy remembers between its decisions.
struct PolicyMemory {
  int64_t claimFrame = -1;  // the frame the wheel was claimed on this result screen
  bool resultSeen = false;
  bool usedBuyAdOffer = false;  // this lobby visit
  bool usedChest = false;       // this lobby visit
  int64_t lastSkillPress = -1000;
  int64_t lobbySince = -1;  // the frame the lobby panel appeared on
};

struct Policy {
  std::string name;
  bool watchesAds = true;       // claims the wheel, takes reward cards and ad offers
  bool savesForMerges = false;  // buys only when a purchase pays off as a merge
};

// The named policy; false for an unknown name.
bool FindPolicy(const std::string& name, Policy& out);

// The highest equal pair on the board (same kind and level, below the top level): the two
// slot numbers (drag `from` onto `to`), or false when there is none.
bool BestMerge(const Observation& o, int& from, int& to);

// The next commands for the frame `frame` (empty: nothing to do, let a frame pass).
std::vector<std::string> Decide(const Policy& p, const Observation& o, PolicyMemory& m, int64_t frame);

}  // namespace app::sim
