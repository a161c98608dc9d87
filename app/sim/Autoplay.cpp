/*
 * Plays the game by script and checks it as it goes. Each turn reads the world into an
 * Observation, has the policy turn that into script lines, and hands them to a ScenarioRunner;
 * after a stepped frame the Watcher updates the level's statistics and tests the invariants, and
 * its verdict ends the run. The PolicyMemory is shared: the decision step uses it, and the Watcher
 * clears its chest flag when the level changes. Autopilot offers the same decision step alone, to
 * a caller that runs the scripts itself.
 */
#include "app/sim/Autoplay.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "app/headless/StandInAds.h"
#include "app/sim/Policy.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/merge/BuyEntityButton.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/PlayerLevelController.h"
#include "game/skills/AddSkillButton.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"

namespace app::sim {

namespace {

// "line N: press: NAME is covered by X" (or off screen): a tap that reached something else.
bool IsMissedTap(const std::string& error) {
  // Matches the wording of the runner's error text, so a change of that wording turns a harmless
  // miss into a broken run.
  return error.find(": press: ") != std::string::npos &&
         (error.find(" is covered by ") != std::string::npos || error.find(" is off screen") != std::string::npos);
}

namespace fs = std::filesystem;

// The limits below are counted in stepped frames, 60 to the second, and not in wall time: two
// seconds are 120 frames however fast the machine steps them.
constexpr int64_t kFramesPerSecond = 60;
constexpr int64_t kMaxLoadingFrames = 60 * kFramesPerSecond;        // the game scene becomes playable
constexpr int64_t kMaxFramesWithoutFight = 600 * kFramesPerSecond;  // the player gets to fight
constexpr int64_t kSoftLockFrames = 2 * kFramesPerSecond;           // paused with nothing to press
constexpr int64_t kMaxPausedFrames = 300 * kFramesPerSecond;        // paused at all
constexpr int64_t kCoinMismatchFrames = 5;                          // calm lobby, wrong coin counter

// Controls the policies read: object names of the game scene.
const char* const kControls[] = {
    "StartFightButton",    "BuyFighterButton",    "BuyArcherButton",   "ChestButton",         "ClaimButton",
    "NoThanksButton",      "NextButton",          "ReplayButton",      "SkillCard0",          "SkillCard1",
    "SkillCard2",          "SkillNoThanksButton", "SkillButton0",      "SkillButton1",        "SkillButton2",
    "SkillButton3",        "SkillButton4",        "SkillButton5",      "CardInfoButton",      "BonusGetItButton",
    "BonusNoThanksButton", "BonusFighterButton",  "BonusArcherButton", "SettingsCloseButton", "CollectionCloseButton"};
const char* const kPanels[] = {"SkillOfferPanel", "CardInfoPanel", "BonusEntityPanel", "SettingsPanel",
                               "CollectionPanel", "ResultPanel",   "LobbyPanel"};

// The game scene's named objects, found once per world and scene.
class SceneObjects {
 public:
  void Refresh(engine::World& world) {
    // Looking up the names is skipped while both the world and the scene name stay the same, as
    // this is called for each observation.
    if (&world == _world && world.activeSceneName() == _scene) return;
    _world = &world;
    _scene = world.activeSceneName();
    _controls.clear();
    _panels.clear();
    for (const char* name : kControls) {
      engine::Component* c = engine::UI::FindControl(world, name);
      // A name that is not found still gets an entry, with an empty handle that Read passes over.
      // The handles are weak because the scene may destroy an object between two observations.
      _controls.emplace_back(name, c ? engine::Weak<engine::Component>(c, c->lifeToken()) : engine::Weak<engine::Component>());
    }
    for (const char* name : kPanels) {
      engine::GameObject* go = world.FindIncludingInactive(name);
      _panels.emplace_back(name, go ? engine::Weak<engine::GameObject>(go, go->lifeToken()) : engine::Weak<engine::GameObject>());
    }
    // Index 0 is the Fighter and 1 the Archer, here as in the prices, the board entries and the
    // Watcher's board values.
    for (int k = 0; k < 2; ++k) {
      engine::GameObject* go = world.FindIncludingInactive(k == 0 ? "BuyFighterButton" : "BuyArcherButton");
      game::BuyEntityButton* b = go ? go->GetComponent<game::BuyEntityButton>() : nullptr;
      _buy[k] = b ? engine::Weak<game::BuyEntityButton>(b, b->lifeToken()) : engine::Weak<game::BuyEntityButton>();
    }
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* go = world.FindIncludingInactive("SkillCard" + std::to_string(i));
      game::AddSkillButton* b = go ? go->GetComponent<game::AddSkillButton>() : nullptr;
      _cards[i] = b ? engine::Weak<game::AddSkillButton>(b, b->lifeToken()) : engine::Weak<game::AddSkillButton>();
    }
  }
  // Fills in what the screen offers from the handles. Refresh must have run before, since it sets
  // the world that is dereferenced here.
  void Read(Observation& o) {
    // Usable: interactable, and a finger at its centre reaches it (nothing covers it), as
    // the runner's press demands.
    std::vector<engine::UIControlOnScreen> onScreen;
    // The controls on screen are collected at most once per call, and only when some control is
    // interactable; the later names reuse the list.
    bool collected = false;
    const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
    for (auto& [name, weak] : _controls) {
      engine::Component* c = weak.Get();
      if (c && engine::UI::IsInteractable(c)) {
        if (!collected) {
          onScreen = engine::UI::CollectControls(*_world);
          collected = true;
        }
        for (const engine::UIControlOnScreen& on : onScreen) {
          if (on.control != c) continue;
          engine::Vec2 centre = on.screenRect.center();
          if (centre.x >= 0 && centre.y >= 0 && centre.x < width && centre.y < height &&
              engine::UI::HitTest(*_world, centre) == c)
            o.usable.insert(name);
          break;
        }
      }
      // Shown asks only that the object is active: a control that is greyed out or covered is
      // shown without being usable.
      if (c && c->gameObject()->activeInHierarchy()) o.shown.insert(name);
    }
    for (auto& [name, weak] : _panels)
      if (engine::GameObject* go = weak.Get(); go && go->activeInHierarchy()) o.shown.insert(name);
    for (int k = 0; k < 2; ++k)
      if (game::BuyEntityButton* b = _buy[k].Get()) {
        o.price[k] = b->_currentPrice;
        o.adOffer[k] = b->isAdMode();
      }
    for (int i = 0; i < 3; ++i)
      if (game::AddSkillButton* b = _cards[i].Get()) o.cardIsReward[static_cast<size_t>(i)] = b->isReward;
  }

 private:
  engine::World* _world = nullptr;
  std::string _scene;
  std::vector<std::pair<std::string, engine::Weak<engine::Component>>> _controls;
  std::vector<std::pair<std::string, engine::Weak<engine::GameObject>>> _panels;
  engine::Weak<game::BuyEntityButton> _buy[2];
  engine::Weak<game::AddSkillButton> _cards[3];
};

Observation Observe(engine::World& world, SceneObjects& objects) {
  Observation o;
  o.timeScale = world.time().timeScale;
  game::GameController* gc = game::GameController::Instante();
  // Until the game's data is loaded the observation carries the time scale alone, and the scene's
  // objects are not looked up yet.
  if (!gc || !gc->dataLoaded) return o;
  o.state = game::ToString(gc->gameState);
  o.money = gc->moneyCount;
  o.canUseRewardAd = gc->canUseRewardAd;
  o.rewardedReady = StandInAds::answer() == StandInAds::Answer::Ready;
  if (game::MergeGrid* grid = game::MergeGrid::Instante()) {
    // While a unit is being dragged the board does not count as ready, even if moves are allowed.
    o.boardReady = grid->canMove && !grid->isDrag;
    for (int i = 0; i < game::MergeGrid::kSlotCount && i < 15; ++i)
      if (const game::Entity* e = grid->EntityAt(i))
        o.board[static_cast<size_t>(i)] = {true, e->entityType == game::EntityType::Archer ? 1 : 0, e->entityLevel};
  }
  objects.Refresh(world);
  objects.Read(o);
  return o;
}

int64_t ArmyHealth(const std::vector<game::Entity*>& army) {
  int64_t sum = 0;
  // A null entry in the army adds nothing to the sum.
  for (const game::Entity* e : army) sum += e ? e->health : 0;
  return sum;
}

int SkillLevels(const game::SkillsController* sc) {
  if (!sc) return 0;
  // Adds up levels, not skills: one active skill at level 2 and one passive at level 3 give 5.
  int n = 0;
  for (const auto* s : sc->currentActiveSkills) n += s ? s->currentLevel() : 0;
  for (const auto* s : sc->currentPassiveSkills) n += s ? s->currentLevel() : 0;
  return n;
}

// Whether any control of the world can be pressed now.
bool AnyControlUsable(engine::World& world) {
  // Looser than the usable test in SceneObjects::Read: it does not ask whether something covers
  // the control, and it looks at all selectables, not just the named ones.
  for (engine::GameObject* go : world.AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (engine::Selectable* s : go->GetComponents<engine::Selectable>())
      if (s->IsInteractable()) return true;
  }
  return false;
}

bool CoinsInFlight(engine::World& world) {
  // Coins on their way are recognised by object name. Under another name they would go unnoticed,
  // and the coin counter check would report them as a mismatch.
  for (engine::GameObject* go : world.AllObjects())
    if (go->activeInHierarchy() && go->name == "FlyCoin") return true;
  return false;
}

// Follows one run frame by frame: the statistics of each level and the invariants.
class Watcher {
 public:
  // Keeps references to all three arguments, so they must outlive the watcher; the result is
  // filled in while the run goes on.
  Watcher(const RunConfig& config, RunResult& result, PolicyMemory& memory) : _config(config), _result(result), _memory(memory) {}

  bool stopped() const { return _stopped; }

  // After every stepped frame. False once the run has ended (completed, stuck or broken).
  bool AfterFrame(engine::World& world, int64_t frame) {
    // Stored first because Stop puts it into the message and BeginLevel derives the level's start
    // time from it.
    _frame = frame;
    _result.peakObjects = std::max(_result.peakObjects, world.objectCount());
    if (world.objectCount() > _config.maxObjects)
      return Break("the scene holds " + std::to_string(world.objectCount()) + " objects (more than " +
                   std::to_string(_config.maxObjects) + "): the object pool grows without bound");
    game::GameController* gc = game::GameController::Instante();
    game::LevelController* lc = game::LevelController::Instante();
    game::MergeGrid* grid = game::MergeGrid::Instante();
    if (!gc || !gc->dataLoaded || !lc || !grid) {
      // Missing controllers are normal while loading, but after the first playable frame they mean
      // that the scene was lost.
      if (_ready) return Break("the game scene went away");
      if (frame > kMaxLoadingFrames) return Break("the game scene did not become playable within 60 s");
      return true;
    }
    const double now = world.time().time;
    if (!_ready) {
      // The first playable frame sets the baselines: the fight timeout starts here rather than at
      // frame 0, and the starting money does not count as earned.
      _ready = true;
      _lastFightFrame = frame;
      _prevMoney = gc->moneyCount;
      BeginLevel(*lc, now);
    }
    const game::GameState state = gc->gameState;

    // Coins and advertisements.
    if (gc->moneyCount > _prevMoney) _current.coinsEarned += gc->moneyCount - _prevMoney;
    // Only rises are added to the coins earned, so spending does not lower them: money going 100,
    // 150, 120 over three frames earns 50.
    _prevMoney = gc->moneyCount;
    // The counters are running totals, so each frame adds just the difference from the frame
    // before to the current level.
    const auto& ads = StandInAdManager::counters();
    int64_t rewarded = ads.rewardedShown + ads.rewardedInterstitialsShown;
    _current.adsWatched += static_cast<int>(rewarded - _prevRewarded);
    _current.interstitials += static_cast<int>(ads.interstitialsShown - _prevInterstitials);
    _prevRewarded = rewarded;
    _prevInterstitials = ads.interstitialsShown;

    // Fights.
    if (state == game::GameState::Fight && _prevState != game::GameState::Fight) {
      // Counted on the frame the state turns to Fight, which is also when both armies' health is
      // summed, before later frames of fighting can lower it.
      ++_current.attempts;
      _fightStart = now;
      _lastFightFrame = frame;
      _current.armyStrength = ArmyHealth(gc->playerArmy);
      _current.enemyHealth = ArmyHealth(gc->enemyArmy);
    }
    if (state == game::GameState::Fight && now - _fightStart > _config.maxFightSeconds)
      return Break("a fight has gone on for more than " + std::to_string(static_cast<int>(_config.maxFightSeconds)) +
                   " s of game time");
    if (state == game::GameState::Result && _prevState == game::GameState::Fight) {
      // Time adds up over all attempts at the level, lost ones included.
      _current.fightSeconds += now - _fightStart;
      if (gc->resultType == game::ResultGameType::Win) {
        _current.wins = 1;
        _lossStreak = 0;
        // Level and skills are taken at the moment of the win; EndLevel leaves them alone then.
        _current.playerLevel = gc->playerLevelController ? gc->playerLevelController->currentLevel : 0;
        _current.skillsOwned = SkillLevels(gc->skillsController);
      } else if (++_lossStreak >= _config.stuckAfter) {
        // Any result but a win lengthens the streak. With stuckAfter at 3, two losses in a row let
        // the run go on and the third ends it.
        _prevState = state;
        return Stop(RunResult::End::Stuck,
                    "level " + std::to_string(_current.level) + " lost " + std::to_string(_lossStreak) + " times in a row");
      }
    }
    // Measured from the start of the last fight, not its end, so the fight's own frames count
    // towards the 36000 allowed.
    if (frame - _lastFightFrame > kMaxFramesWithoutFight)
      return Break("no fight was started for " + std::to_string(kMaxFramesWithoutFight / kFramesPerSecond) + " s");

    // Levels.
    if (lc->currentGlobalLevel != _current.level) {
      // A level number that went down closes the statistics too, but does not count as a level
      // won.
      bool won = lc->currentGlobalLevel > _current.level;
      // EndLevel must come before BeginLevel, which overwrites the current statistics.
      EndLevel(*gc);
      if (won) ++_result.levelsWon;
      BeginLevel(*lc, now);
      _memory.usedChest = false;
      if (_config.onProgress) _config.onProgress(_result.levelsWon);
    }

    if (!CheckBoard(world, *gc, *grid, state)) return false;
    if (!CheckPause(world)) return false;
    // Updated after the checks, as the fight and result branches above detect a change by
    // comparing with the previous frame's state.
    _prevState = state;
    // The last win alone does not complete the run; it goes on until the game is back in the
    // lobby.
    if (_result.levelsWon >= _config.levels && state == game::GameState::Lobby) return Stop(RunResult::End::Completed, "");
    return true;
  }

  // Closes the level being played (the run stops on it).
  void Finish() {
    // A completed run ends as the next level begins: that level was not played.
    if (_levelOpen && _result.end == RunResult::End::Completed && _current.attempts == 0) _levelOpen = false;
    if (_levelOpen) {
      // EndLevel reads the controller, so if that is gone the statistics are stored as they stand.
      if (game::GameController* gc = game::GameController::Instante()) EndLevel(*gc);
      else _result.levels.push_back(_current);
      _levelOpen = false;
    }
    _result.stopLevel = _current.level;
  }

  bool Break(const std::string& why) { return Stop(RunResult::End::Broken, why); }

 private:
  bool Stop(RunResult::End end, const std::string& why) {
    _stopped = true;
    // The end and its message are set together. A reason gets the seed and frame in front, to find
    // the moment again; an empty reason leaves the message empty.
    _result.end = end;
    _result.message = why.empty() ? ""
                                  : "seed " + std::to_string(_config.seed) + ", frame " + std::to_string(_frame) + ": " + why;
    return false;
  }

  void BeginLevel(const game::LevelController& lc, double now) {
    _current = LevelStats{};
    // The level number stored here is what AfterFrame compares with the controller's to notice the
    // next level.
    _current.level = lc.currentGlobalLevel;
    _current.chapter = lc.currentChapter;
    _current.loop = lc.levelLoop;
    // Derived from stepped frames, so pauses of the game's time are included: frame 1800 is 30
    // seconds.
    _current.startSeconds = static_cast<double>(_frame) / kFramesPerSecond;
    // A chapter outside the table keeps the coefficient of 1 instead of indexing past its end.
    float coefficient = 1;
    if (lc.currentChapter >= 0 && static_cast<size_t>(lc.currentChapter) < lc.levelChapters.size())
      coefficient = lc.levelChapters[static_cast<size_t>(lc.currentChapter)].levelCoefficient;
    _current.enemyBudget = game::LevelHealthBudget(lc.currentGlobalLevel, coefficient, lc.baseLevelHealth);
    _lossStreak = 0;
    _levelOpen = true;
    (void)now;
  }

  void EndLevel(const game::GameController& gc) {
    _current.coinsOnHand = gc.moneyCount;
    // Without a win nothing was recorded at a result, so the values at the close are used.
    if (_current.wins == 0) {
      _current.playerLevel = gc.playerLevelController ? gc.playerLevelController->currentLevel : 0;
      _current.skillsOwned = SkillLevels(gc.skillsController);
    }
    _result.levels.push_back(_current);
    _levelOpen = false;
  }

  bool CheckBoard(engine::World& world, const game::GameController& gc, const game::MergeGrid& grid, game::GameState state) {
    // Remembers the unit found on each slot, so that each new one can be compared with those on
    // the slots before it.
    std::array<const game::Entity*, game::MergeGrid::kSlotCount> units{};
    int64_t value[2] = {0, 0};
    int count = 0;
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      const game::Entity* e = grid.EntityAt(i);
      units[static_cast<size_t>(i)] = e;
      if (!e) continue;
      for (int j = 0; j < i; ++j)
        if (units[static_cast<size_t>(j)] == e)
          return Break("one unit stands on board slots " + std::to_string(j) + " and " + std::to_string(i));
      ++count;
      // The clamp keeps the shift below between 0 and 29, whatever level the unit reports.
      int level = std::clamp(e->entityLevel, 1, 30);
      // A unit is worth 2^(level - 1) level-1 units: two of level 2 are worth 2 + 2 = 4, the same
      // as the level 3 they merge into, so merging leaves the sum unchanged.
      value[e->entityType == game::EntityType::Archer ? 1 : 0] += int64_t{1} << (level - 1);
    }
    // The board only gains: a merge turns two units into one worth both, and a fight's
    // army stays on its slots.
    if (_haveBoard) {
      // Each kind is compared by itself, so a gained Archer cannot hide a lost Fighter.
      for (int k = 0; k < 2; ++k)
        if (value[k] < _boardValue[k])
          return Break(std::string("a ") + (k ? "Archer" : "Fighter") + " was lost from the board (board worth " +
                       std::to_string(value[k]) + " level-1 units, was " + std::to_string(_boardValue[k]) + ")");
    }
    _boardValue[0] = value[0];
    _boardValue[1] = value[1];
    // False until the first board has been valued, since there is nothing to compare that one
    // with.
    _haveBoard = true;
    (void)count;

    // A calm lobby shows the coins owned.
    if (state == game::GameState::Lobby && gc.moneyCount != gc.moneyCountVisible && world.time().timeScale > 0 &&
        !StandInAdManager::HasPendingAdvertisement() && !StandInAdManager::AdvertisementShowing() && !CoinsInFlight(world)) {
      // The mismatch has to last five checks in a row; a shorter lag of the counter is let
      // through.
      if (++_coinMismatch >= kCoinMismatchFrames)
        return Break("the coin counter shows " + std::to_string(gc.moneyCountVisible) + " but " + std::to_string(gc.moneyCount) +
                     " coins are owned, with no coins on their way");
    } else {
      // One frame that is not a calm lobby, or where the counter is right, starts the count again.
      _coinMismatch = 0;
    }
    return true;
  }

  bool CheckPause(engine::World& world) {
    // Running time clears both counters, so separate short pauses do not add up.
    if (world.time().timeScale > 0) {
      _pausedFrames = 0;
      _lockedFrames = 0;
      return true;
    }
    ++_pausedFrames;
    // Two limits run side by side: 120 frames in a row without an interactable control is a soft
    // lock, while a pause that could be ended still breaks the run at 18000 frames.
    if (AnyControlUsable(world)) _lockedFrames = 0;
    else if (++_lockedFrames >= kSoftLockFrames) return Break("game time is paused and no control can end the pause (soft lock)");
    if (_pausedFrames >= kMaxPausedFrames) return Break("game time has been paused for 300 s");
    return true;
  }

  const RunConfig& _config;
  RunResult& _result;
  PolicyMemory& _memory;
  LevelStats _current;
  bool _levelOpen = false;
  bool _ready = false;
  bool _stopped = false;
  int64_t _frame = 0;
  // The frame the last fight began or, before the first fight, the first playable frame.
  int64_t _lastFightFrame = 0;
  int64_t _prevMoney = 0;
  int64_t _prevRewarded = 0;
  int64_t _prevInterstitials = 0;
  double _fightStart = 0;
  int _lossStreak = 0;
  // Starts as Lobby, so a Fight seen on the first playable frame still counts as an attempt.
  game::GameState _prevState = game::GameState::Lobby;
  int64_t _boardValue[2] = {0, 0};
  bool _haveBoard = false;
  int64_t _coinMismatch = 0;
  int64_t _pausedFrames = 0;
  int64_t _lockedFrames = 0;
};

// Frames to let pass when the player has nothing to do.
int IdleFrames(const Observation& o) {
  // The strings must match what game::ToString gives for the state. In a fight the policy looks
  // again after 6 frames, a tenth of a second; in other states sooner, to react to what opens.
  if (o.state == "Fight") return 6;
  if (o.state == "Result") return 3;
  return 1;
}

// The next decision as a script: the policy's lines, or a few idle frames.
std::string DecideScript(const Policy& policy, const Observation& o, PolicyMemory& memory, int64_t frame) {
  std::string script;
  for (const std::string& l : Decide(policy, o, memory, frame)) script += l + "\n";
  // An empty script would step no frame, and the policy would face the same world again; waiting
  // keeps the game moving.
  if (script.empty()) script = "frames " + std::to_string(IdleFrames(o)) + "\n";
  return script;
}

}  // namespace

const char* EndName(RunResult::End end) {
  switch (end) {
    case RunResult::End::Completed:
      return "completed";
    case RunResult::End::Stuck:
      return "stuck";
    case RunResult::End::Broken:
      return "broken";
  }
  return "broken";
}

const std::vector<std::string>& PolicyNames() {
  static const std::vector<std::string> names{"greedy", "frugal", "hoarder"};
  return names;
}

bool IsPolicy(const std::string& name) {
  // Asks FindPolicy and drops the policy it fills in, so the answer agrees with what PlayRun and
  // Autopilot accept.
  Policy p;
  return FindPolicy(name, p);
}

// What has to last from one Next call to the next: the policy's memory, and the scene lookups that
// would otherwise be repeated.
struct Autopilot::State {
  Policy policy;
  bool valid = false;
  PolicyMemory memory;
  SceneObjects objects;
};

Autopilot::Autopilot(const std::string& policy) : _state(std::make_unique<State>()) {
  // An unknown name does not throw; it only makes valid() false, which the caller should check
  // before asking for a script.
  _state->valid = FindPolicy(policy, _state->policy);
}

Autopilot::~Autopilot() = default;

bool Autopilot::valid() const { return _state->valid; }

std::string Autopilot::Next(engine::World& world, int64_t frame) {
  // Only writes the script for the world as it is now. The caller runs it, and passes its frame
  // count for the policy to use.
  return DecideScript(_state->policy, Observe(world, _state->objects), _state->memory, frame);
}

bool IsMissedTapError(const std::string& error) { return IsMissedTap(error); }

RunResult PlayRun(const RunConfig& config) {
  // Taken before any check, so the runs that are refused early report their wall time too.
  auto wallStart = std::chrono::steady_clock::now();
  RunResult result;
  result.index = config.index;
  result.seed = config.seed;
  result.policy = config.policy;
  auto finish = [&](RunResult& r) -> RunResult& {
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
  };

  Policy policy;
  if (!FindPolicy(config.policy, policy)) {
    result.message = "unknown policy '" + config.policy + "'";
    return finish(result);
  }
  std::error_code ec;
  // A directory that does not exist yet is accepted. One that exists but cannot be listed is
  // refused, because is_empty then reports an error and returns false.
  if (config.dataDir.empty() || (fs::exists(config.dataDir, ec) && !fs::is_empty(config.dataDir, ec))) {
    result.message = "the data directory '" + config.dataDir + "' must be new or empty";
    return finish(result);
  }

  // A game of its own: its runtime (stand-in ad manager, save writer, store) starts fresh.
  GameHost host({config.dataDir, config.seed, false});
  std::string commandError;
  ScenarioRunner runner(host, [&commandError](const std::string& line) {
    if (line.rfind("{\"error\"", 0) == 0) commandError = line;
  });
  std::string error;
  if (!host.Start(error)) {
    result.message = error;
    return finish(result);
  }

  PolicyMemory memory;
  Watcher watcher(config, result, memory);
  SceneObjects objects;
  // A new player whose advertisements are ready, as on a phone.
  runner.Load("ads ready", error);
  runner.RunToEnd();

  while (!watcher.stopped()) {
    // The world is observed afresh for each script, so a decision never rests on what was seen
    // before the last commands ran.
    std::string script = DecideScript(policy, Observe(host.world(), objects), memory, runner.framesStepped());
    if (!runner.Load(script, error)) {
      watcher.Break("the policy made a bad command: " + error);
      break;
    }
    ScenarioRunner::Status status = ScenarioRunner::Status::Running;
    while (status == ScenarioRunner::Status::Running && !watcher.stopped()) {
      int64_t before = runner.framesStepped();
      status = runner.Tick();
      // A tick may carry out a command without stepping a frame. Passing such a tick on would make
      // the watcher count one frame twice in its pause and coin limits.
      if (runner.framesStepped() == before || !host.running()) continue;
      // Called before the watcher looks, so the hook also gets the frame on which the run ends.
      if (config.afterFrame) config.afterFrame(runner.framesStepped());
      watcher.AfterFrame(host.world(), runner.framesStepped());
    }
    // A tap on a control that something covered by the time the finger landed (a panel
    // that opened in the frame between looking and tapping) misses, as a player's would;
    // the policy looks again. Anything else that fails breaks the run. A policy that kept
    // tapping what stays covered is caught as stuck or as a soft lock.
    if (status == ScenarioRunner::Status::Failed && !watcher.stopped() && !IsMissedTap(runner.lastError()))
      watcher.Break("a command failed: " + runner.lastError());
  }
  // Must come before host.Stop(), as closing the open level reads the game's controller.
  watcher.Finish();
  result.frames = runner.framesStepped();
  // Follows from the frame count at 60 per second, whatever time scale the game ran at.
  result.gameSeconds = static_cast<double>(result.frames) / kFramesPerSecond;
  host.Stop();
  return finish(result);
}

}  // namespace app::sim
