// The fight as the player sees it: a 15-against-15 fight framed by the main camera, never
// drawn larger than the board's view draws a unit, each unit showing, and the board's view
// back exactly once the lobby returns.
#include <algorithm>
#include <cmath>

#include "WindowTestSupport.h"
#include "content/camera/FightFraming.h"
#include "content/gameplay/Gameplay.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "game/units/Entity.h"

namespace mftest {
namespace {

engine::Renderer* UnitRenderer(game::Entity* e) { return e->gameObject()->GetComponentInChildren<engine::Renderer>(); }

// A full board against a full enemy formation of both kinds, in the lobby.
class FramedFight : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string army;
    for (int i = 0; i < 15; ++i) {
      if (!army.empty()) army += ':';
      army += std::string(i % 3 == 2 ? "Archer" : "Fighter") + "LVL" + std::to_string(1 + i % 2) + "_" + std::to_string(i);
    }
    engine::PlayerPrefs::SetString("0_0_0", army);
    ASSERT_TRUE(run.Run(kToLobby));
    game::MergeGrid* grid = game::MergeGrid::Instante();
    ASSERT_NE(grid, nullptr);
    grid->ClearGrid();
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      grid->AddEntity(i % 3 == 1 ? game::EntityType::Archer : game::EntityType::Fighter, 1 + i % 2, false, i, false);
    ASSERT_TRUE(run.Run("frames 30\n"));
    framing = run.world().FindObjectOfType<content::FightFraming>();
    ASSERT_NE(framing, nullptr);
  }
  game::GameController* gc() { return game::GameController::Instante(); }
  std::vector<game::Entity*> Living() {
    std::vector<game::Entity*> out;
    for (auto* army : {&gc()->playerArmy, &gc()->enemyArmy})
      for (game::Entity* e : *army)
        if (e && !e->isDeath) out.push_back(e);
    return out;
  }
  // Of each living unit, the share of its figure's pixels that show: those that change when
  // it is not drawn, over those that change when it is drawn alone.
  std::vector<float> ShownShares() {
    std::vector<game::Entity*> units = Living();
    std::vector<float> shares;
    auto pixels = [&](game::Entity* u) {
      std::vector<uint32_t> with = run.Frame().ReadPixels();
      UnitRenderer(u)->SetEnabled(false);
      std::vector<uint32_t> without = run.Frame().ReadPixels();
      UnitRenderer(u)->SetEnabled(true);
      int n = 0;
      for (size_t i = 0; i < with.size(); ++i) n += with[i] != without[i];
      return n;
    };
    for (game::Entity* u : units) {
      int shown = pixels(u);
      for (game::Entity* o : units)
        if (o != u) UnitRenderer(o)->SetEnabled(false);
      int alone = pixels(u);
      for (game::Entity* o : units)
        if (o != u) UnitRenderer(o)->SetEnabled(true);
      shares.push_back(alone > 0 ? static_cast<float>(shown) / static_cast<float>(alone) : 1.0f);
    }
    return shares;
  }

  GameRun run;
  content::FightFraming* framing = nullptr;
};

// Samples of the fight every 40 frames, from its start to its end or 8 samples in. (In the
// board's view the least of a unit that shows in this fight is 0.26 of it, framed 0.37.)
template <class Check>
void EachSample(GameRun& run, game::GameController* (*gc)(), Check check) {
  ASSERT_TRUE(run.Run("press StartFightButton\n"));
  int samples = 0;
  for (; samples < 8; ++samples) {
    ASSERT_TRUE(run.Run("frames 40\n"));
    if (gc()->gameState != game::GameState::Fight) break;
    SCOPED_TRACE("sample " + std::to_string(samples));
    check(run.Frame());
  }
  EXPECT_GE(samples, 4) << "the fight ended too soon to be looked at";
}

game::GameController* Controller() { return game::GameController::Instante(); }

TEST_F(FramedFight, TheArmiesFillMoreOfTheScreenAndNoUnitIsDrawnLargerThanOnTheBoard) {
  run.Frame();
  int lobbyLargest = 0;
  for (const auto& u : run.renderer().drawnUnits()) lobbyLargest = std::max(lobbyLargest, u.framePx);
  ASSERT_GT(lobbyLargest, 0);
  // The frames the window paints ahead in the lobby are all the fight needs: its view asks
  // for no new unit frame size (a nearer view would, and upscale them).
  run.renderer().Prewarm(1e9);
  const size_t painted = run.renderer().paintedUnitFrames();
  EachSample(run, Controller, [&](app::Canvas& c) {
    float top = 1e9f, bottom = -1e9f;
    for (const auto& u : run.renderer().drawnUnits()) {
      EXPECT_LE(u.framePx, lobbyLargest);
      EXPECT_GE(u.box.x, 0.0f);
      EXPECT_LE(u.box.x + u.box.w, static_cast<float>(c.Width()));
      top = std::min(top, u.box.y);
      bottom = std::max(bottom, u.feet.y);
    }
    // The board's view shows this fight as a band of a third of the screen (0.33 to 0.35).
    EXPECT_GT((bottom - top) / static_cast<float>(c.Height()), 0.45f);
  });
  EXPECT_EQ(run.renderer().paintedUnitFrames(), painted);
}

TEST_F(FramedFight, EveryUnitShowsAtLeastAThirdOfItsFigure) {
  EachSample(run, Controller, [&](app::Canvas&) {
    std::vector<float> shown = ShownShares();
    ASSERT_FALSE(shown.empty());
    EXPECT_GE(*std::min_element(shown.begin(), shown.end()), 0.33f);
  });
}

}  // namespace
}  // namespace mftest
