// Whole runs of the real game played by the autoplay, in this process.
#include <gtest/gtest.h>

#include "app/sim/Autoplay.h"
#include "app/sim/Report.h"
#include "engine/core/World.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/units/Entity.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "tests/support/TempDir.h"

namespace {

using app::sim::PlayRun;
using app::sim::RunConfig;
using app::sim::RunResult;

// The run gets a "data" folder that does not exist yet inside the temporary one, because PlayRun
// accepts only a new or empty folder.
RunConfig Config(const mftest::TempDir& dir, const std::string& policy, int levels, uint64_t seed = 1) {
  RunConfig c;
  c.seed = seed;
  c.policy = policy;
  c.levels = levels;
  c.dataDir = dir / "data";
  return c;
}

TEST(Autoplay, ANewPlayerGetsThroughTheTutorialAndTheFirstLevels) {
  for (const std::string& policy : app::sim::PolicyNames()) {
    // A folder for each policy: a second run in the same one would be refused, as
    // ADataDirectoryInUseIsRefused shows.
    mftest::TempDir dir;
    RunResult r = PlayRun(Config(dir, policy, 3));
    ASSERT_EQ(r.end, RunResult::End::Completed) << policy << ": " << r.message;
    EXPECT_EQ(r.levelsWon, 3);
    // Asserted, not just expected, because the loop below indexes all three entries.
    ASSERT_EQ(r.levels.size(), 3u) << policy;
    for (int i = 0; i < 3; ++i) {
      const app::sim::LevelStats& l = r.levels[static_cast<size_t>(i)];
      // Levels are counted from 0, so three levels won are the levels 0, 1 and 2.
      EXPECT_EQ(l.level, i);
      EXPECT_EQ(l.attempts, 1) << policy << " level " << i;  // the first levels fall at once
      EXPECT_EQ(l.wins, 1);
      EXPECT_GT(l.coinsEarned, 0);
      EXPECT_GT(l.armyStrength, 0);
      EXPECT_GT(l.fightSeconds, 0);
    }
    EXPECT_EQ(r.levels[0].enemyBudget, 90);  // the first level's budget
    EXPECT_EQ(r.levels[1].enemyBudget, 171);
    EXPECT_EQ(r.levels[0].interstitials, 1);  // one after every fight
    if (policy == "frugal") {
      for (const auto& l : r.levels) EXPECT_EQ(l.adsWatched, 0);
    }
  }
}

TEST(Autoplay, TheSameSeedPlaysTheSameRun) {
  // Three separate folders, so the runs share nothing but their settings, and the seed is all that
  // sets the third apart.
  mftest::TempDir a, b, c;
  RunResult first = PlayRun(Config(a, "greedy", 3, 5)), second = PlayRun(Config(b, "greedy", 3, 5));
  ASSERT_EQ(first.end, RunResult::End::Completed) << first.message;
  EXPECT_EQ(first.frames, second.frames);
  // The whole report is compared as text, so a difference in any reported figure fails the test.
  // An equal number of frames alone would prove much less.
  EXPECT_EQ(app::sim::RunCsv(first), app::sim::RunCsv(second));
  RunResult other = PlayRun(Config(c, "greedy", 3, 6));
  EXPECT_NE(app::sim::RunCsv(first), app::sim::RunCsv(other));
}

TEST(Autoplay, ALevelLostTooOftenEndsTheRunAsStuck) {
  mftest::TempDir dir;
  // Far more levels than are needed, so the run can end only by getting stuck and not by
  // completing its goal.
  RunConfig c = Config(dir, "greedy", 50);
  c.stuckAfter = 2;
  // From level 1 on, the army falls as soon as it fights.
  c.afterFrame = [](int64_t) {
    auto* gc = game::GameController::Instante();
    auto* lc = game::LevelController::Instante();
    // The hook runs on every frame, also before the controllers exist. Level 0 is left alone so
    // that it is won, which is why one win and two level entries are expected below.
    if (!gc || !lc || lc->currentGlobalLevel < 1 || gc->gameState != game::GameState::Fight) return;
    // Units already dead are passed over, so none dies twice while the fight winds down.
    for (game::Entity* e : gc->playerArmy)
      if (e && !e->isDeath) e->Death();
  };
  RunResult r = PlayRun(c);
  ASSERT_EQ(r.end, RunResult::End::Stuck) << r.message;
  // stopLevel counts from 0 as well: 1 is the second level, the one whose army is struck down.
  EXPECT_EQ(r.stopLevel, 1);
  EXPECT_EQ(r.levelsWon, 1);
  ASSERT_EQ(r.levels.size(), 2u);
  EXPECT_EQ(r.levels[1].attempts, 2);
  EXPECT_EQ(r.levels[1].wins, 0);
  EXPECT_NE(r.message.find("level 1 lost 2 times in a row"), std::string::npos) << r.message;
}

// Each broken rule stops the run with its message, the seed and the frame.
TEST(Autoplay, ABrokenInvariantStopsTheRunWithSeedAndFrame) {
  // One rule and how to break it. Without setUp the run keeps the common settings; without tamper
  // the settings alone must break the rule. The message is a part of the expected text, not the
  // whole.
  struct Case {
    const char* what;
    std::function<void(RunConfig&)> setUp;   // greedy unless told otherwise
    std::function<void(bool first)> tamper;  // each frame, once the second level is in the lobby
    const char* message;
  } cases[] = {
      {"coin counter", [](RunConfig& c) { c.policy = "frugal"; },  // no chest to set the counter again
       [](bool first) {
         auto* gc = game::GameController::Instante();
         // Done once: from then on the shown counter is 7 away from the real amount, until
         // something sets it again.
         if (first) gc->moneyCountVisible = gc->moneyCount + 7;
       },
       "the coin counter shows"},
      {"unit on two slots", nullptr,
       [](bool) {
         auto* grid = game::MergeGrid::Instante();
         // Repeated on every lobby frame. While slot 0 is empty this merely empties slot 14; the
         // double appears as soon as slot 0 holds a unit.
         grid->_allGridSlots[14]->entity = grid->_allGridSlots[0]->entity;
       },
       "one unit stands on board slots 0 and 14"},
      {"unit lost", nullptr,
       [](bool first) {
         // Only the slot's reference is cleared. The unit itself still exists, and that is what
         // makes it lost and not removed.
         if (first) game::MergeGrid::Instante()->_allGridSlots[1]->entity = nullptr;
       },
       "was lost from the board"},
      {"soft lock", nullptr,
       [](bool) {
         // Time is stopped and every control is switched off on each frame, so nothing can be
         // pressed to start time again.
         engine::World* w = engine::World::Current();
         w->time().timeScale = 0;
         for (engine::GameObject* go : w->AllObjects())
           for (engine::Selectable* s : go->GetComponents<engine::Selectable>()) s->interactable = false;
       },
       "no control can end the pause"},
      {"pool", [](RunConfig& c) { c.maxObjects = 100; }, nullptr, "objects (more than 100)"},
      {"endless fight", [](RunConfig& c) { c.maxFightSeconds = 5; },
       [](bool) {
         // Every living unit of both armies is healed each frame, so damage does not add up and
         // the fight outlasts its 5 s.
         auto* gc = game::GameController::Instante();
         for (auto* army : {&gc->playerArmy, &gc->enemyArmy})
           for (game::Entity* e : *army)
             if (e && !e->isDeath) e->currentHealth = e->health;
       },
       "a fight has gone on for more than 5 s"},
  };
  for (const Case& k : cases) {
    mftest::TempDir dir;
    RunConfig c = Config(dir, "greedy", 5, 11);
    if (k.setUp) k.setUp(c);
    // Stays -1 until the first tampering. It is captured by reference, which holds because PlayRun
    // returns before this pass of the loop ends.
    int64_t tamperedAt = -1;
    auto tamper = k.tamper;
    // A fight cannot be drawn out from the lobby, so this case alone waits for the Fight state.
    const bool inFight = std::string(k.what) == "endless fight";
    c.afterFrame = [&tamperedAt, tamper, inFight](int64_t frame) {
      auto* gc = game::GameController::Instante();
      auto* lc = game::LevelController::Instante();
      // Waiting for level 1 lets the first level and its tutorial pass undisturbed, with the save
      // loaded and the board in use.
      if (!tamper || !gc || !gc->dataLoaded || !lc || lc->currentGlobalLevel < 1) return;
      if (gc->gameState != (inFight ? game::GameState::Fight : game::GameState::Lobby)) return;
      // Has to be read before tamperedAt is set on the next line, or no call would ever count as
      // the first.
      bool first = tamperedAt < 0;
      if (first) tamperedAt = frame;
      tamper(first);
    };
    RunResult r = PlayRun(c);
    ASSERT_EQ(r.end, RunResult::End::Broken) << k.what << ": " << r.message;
    EXPECT_NE(r.message.find(k.message), std::string::npos) << k.what << ": " << r.message;
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix. A run stopped at frame 500 must begin "seed 11, frame 500: ".
    EXPECT_EQ(r.message.rfind("seed 11, frame " + std::to_string(r.frames) + ": ", 0), 0u) << r.message;
    if (k.tamper) {
      // The rule cannot be reported broken before the frame that broke it. The pool case has no
      // such frame and is left out.
      EXPECT_GE(r.frames, tamperedAt) << k.what;
    }
  }
}

TEST(Autoplay, ADataDirectoryInUseIsRefused) {
  mftest::TempDir dir;
  RunConfig c = Config(dir, "greedy", 1);
  // Points the run at the temporary folder itself, where the file created below is already lying.
  c.dataDir = dir.Path();
  mftest::TempDir keep;
  std::FILE* f = std::fopen((dir / "SaveData.dat").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  RunResult r = PlayRun(c);
  EXPECT_EQ(r.end, RunResult::End::Broken);
  EXPECT_NE(r.message.find("must be new or empty"), std::string::npos) << r.message;
  // Zero frames shows that the folder is turned down before the game takes a step.
  EXPECT_EQ(r.frames, 0);
}

}  // namespace
