// A window's canvas keeps its picture between frames, and the scene renderer paints again
// only where something changed: every frame must still be the one painted whole, in the
// lobby (units breathing, scenery moving), in a fight and under a paused game's offer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestEnvironment.h"
#include "app/scene/Offscreen.h"
#include "engine/render/Screen.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

class RetainedFrame : public GameScene {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    GameScene::SetUp();
    kept.renderer().SetRetained(true);
  }
  // Steps `n` frames, each drawn by both renderers; the frames that differ.
  int DifferingFrames(int n, const std::function<void()>& each = {}) {
    int differ = 0;
    for (int i = 0; i < n; ++i) {
      if (each) each();
      Frames(1);
      app::Canvas* a = kept.Render(*world);
      app::Canvas* b = whole.Render(*world);
      if (!a || !b) return -1;
      differ += a->ReadPixels() != b->ReadPixels();
      if (kept.renderer().drawnUnits().size() != whole.renderer().drawnUnits().size()) ++differ;
    }
    return differ;
  }
  app::OffscreenRenderer kept{270, 480}, whole{270, 480};
};

TEST_F(RetainedFrame, EveryFrameIsTheOnePaintedWhole) {
  Boot();
  ASSERT_TRUE(UntilState(game::GameState::Lobby, 30));
  EXPECT_EQ(DifferingFrames(120), 0) << "in the lobby";
  gc()->StartFight();
  EXPECT_EQ(DifferingFrames(240), 0) << "in the fight";
  // A level-up's offer pauses the game under its shade.
  gc()->skillsController->ReceiveNewLevel();
  EXPECT_EQ(DifferingFrames(120), 0) << "under the offer";
  // The same frame again paints nothing.
  gc()->skillsController->NoThanks();
  EXPECT_EQ(DifferingFrames(5), 0);
  kept.Render(*world);
  EXPECT_FALSE(kept.renderer().frameChanged());
}

}  // namespace
}  // namespace mftest
