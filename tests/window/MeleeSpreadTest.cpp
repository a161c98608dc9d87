// A melee the player can read: a board of Fighters round an enemy Fighter does not pile onto
// one spot, so the enemy they surround still shows, and units of one side keep apart.
#include <algorithm>
#include <cmath>

#include "WindowTestSupport.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "game/units/Entity.h"

namespace mftest {
namespace {

engine::Renderer* UnitRenderer(game::Entity* e) { return e->gameObject()->GetComponentInChildren<engine::Renderer>(); }
game::GameController* gc() { return game::GameController::Instante(); }

// 15 player Fighters against one strong enemy Fighter.
class Melee : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::SetString("0_0_0", "FighterLVL8_7");
    ASSERT_TRUE(run.Run(kToLobby));
    game::MergeGrid* grid = game::MergeGrid::Instante();
    ASSERT_NE(grid, nullptr);
    grid->ClearGrid();
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) grid->AddEntity(game::EntityType::Fighter, 1, false, i, false);
    ASSERT_TRUE(run.Run("frames 30\npress StartFightButton\n"));
  }
  // The share of a unit's figure that shows: the pixels that change when it is not drawn,
  // over those that change when it is drawn alone.
  float ShownShare(game::Entity* u) {
    auto pixels = [&] {
      std::vector<uint32_t> with = run.Frame().ReadPixels();
      UnitRenderer(u)->SetEnabled(false);
      std::vector<uint32_t> without = run.Frame().ReadPixels();
      UnitRenderer(u)->SetEnabled(true);
      int n = 0;
      for (size_t i = 0; i < with.size(); ++i) n += with[i] != without[i];
      return n;
    };
    int shown = pixels();
    std::vector<engine::Renderer*> others;
    for (auto* army : {&gc()->playerArmy, &gc()->enemyArmy})
      for (game::Entity* e : *army)
        if (e != u && UnitRenderer(e)->enabled()) others.push_back(UnitRenderer(e));
    for (engine::Renderer* r : others) r->SetEnabled(false);
    int alone = pixels();
    for (engine::Renderer* r : others) r->SetEnabled(true);
    return alone > 0 ? static_cast<float>(shown) / static_cast<float>(alone) : 1.0f;
  }
  // The closest two living units of one side stand, centre to centre (world units).
  static float ClosestPair(const std::vector<game::Entity*>& army) {
    float best = 1e9f;
    for (size_t i = 0; i < army.size(); ++i)
      for (size_t j = i + 1; j < army.size(); ++j) {
        if (army[i]->isDeath || army[j]->isDeath) continue;
        engine::Vec3 d = army[i]->transform().position() - army[j]->transform().position();
        d.y = 0;
        best = std::min(best, d.Magnitude());
      }
    return best;
  }

  GameRun run;
};

TEST_F(Melee, TheSurroundedEnemyShowsAndNoTwoFightersStackOnOneSpot) {
  float leastShown = 1, closest = 1e9f;
  int samples = 0;
  // Every third of a second over 12 s (the enemy is looked at once the Fighters have met it).
  for (int frame = 0; frame < 60 * 12 && gc()->gameState == game::GameState::Fight; frame += 20) {
    ASSERT_TRUE(run.Run("frames 20\n"));
    closest = std::min(closest, ClosestPair(gc()->playerArmy));
    if (frame < 60) continue;  // once they have met
    for (game::Entity* e : gc()->enemyArmy)
      if (!e->isDeath) leastShown = std::min(leastShown, ShownShare(e));
    ++samples;
  }
  EXPECT_GE(samples, 10) << "the fight ended too soon to be looked at";
  // Packed onto it (agents 0.9 apart) the Fighters hid 0.6 of the enemy's figure, and two of
  // them stood 0.85 apart; a unit's figure is about 1.0 wide.
  EXPECT_GE(leastShown, 0.6f);
  EXPECT_GE(closest, 1.05f);
}

}  // namespace
}  // namespace mftest
