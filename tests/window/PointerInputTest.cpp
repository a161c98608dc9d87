// The window's pointers as the game's touches: a press and a release that arrive between two
// frames (a quick click) are a whole tap, on the controls and on the board.
#include "WindowTestSupport.h"
#include "app/desktop/PointerInput.h"
#include "content/gameplay/Gameplay.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/units/Entity.h"

namespace mftest {
namespace {

using engine::TouchPhase;

TEST(PointerInput, APressAndReleaseInOneFrameAreAWholeTap) {
  app::PointerInput in;
  in.Down({10, 20}, 0);
  in.Up({10, 20}, 0);
  auto first = in.NextFrame();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].phase, TouchPhase::Began);
  auto second = in.NextFrame();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(in.NextFrame().empty()) << "nothing is left down";
  EXPECT_FALSE(in.Pressed(0));
  // A release or motion with no press means nothing; Reset drops what waits.
  in.Up({1, 1}, 0);
  in.Moved({1, 1}, 0);
  EXPECT_TRUE(in.NextFrame().empty());
  in.Down({5, 5}, 2);
  EXPECT_TRUE(in.Pressed(2));
  in.Reset();
  EXPECT_FALSE(in.Pressed(2));
  EXPECT_TRUE(in.NextFrame().empty());
}

// A game whose frames take their touches from the window's pointers, as the window's do.
class Clicks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.Run(std::string("ads ready\n") + kToLobby)); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      pointers.Feed();
      run.host().StepFrame();
    }
  }
  // A click with no hold: press and release before the next frame.
  void Click(engine::Vec2 screen) {
    pointers.Down(screen, 0);
    pointers.Up(screen, 0);
    Step(20);
  }
  bool ClickControl(const std::string& name) {
    engine::json::Value ui;
    std::string error;
    EXPECT_TRUE(engine::json::Parse(app::DumpUi(run.world()), ui, error)) << error;
    for (const engine::json::Value& c : ui["controls"].items())
      if (c["name"].AsString() == name && c["tappable"].AsBool()) {
        const engine::json::Value& r = c["rect"];
        Click({static_cast<float>(r[0].AsNumber() + r[2].AsNumber() / 2),
               static_cast<float>(r[1].AsNumber() + r[3].AsNumber() / 2)});
        return true;
      }
    ADD_FAILURE() << name << " is not tappable";
    return false;
  }
  bool Visible(const std::string& name) {
    const engine::json::Value state = run.State();
    for (const engine::json::Value& n : state["visible"].items())
      if (n.AsString() == name) return true;
    return false;
  }

  GameRun run;
  app::PointerInput pointers;
};

TEST_F(Clicks, EveryQuickClickOpensAndClosesThePanels) {
  // Past the tutorial, every control of the lobby is the player's.
  ASSERT_TRUE(run.Run(std::string(kToFight) +
                      "until visible=ResultPanel 90\nframes 150\npress NextButton NoThanksButton ClaimButton\n"
                      "until state=Lobby 60\nframes 60\n"));
  struct Case {
    const char* open;
    const char* panel;
    const char* close;
  };
  for (Case c : {Case{"SettingsButton", "SettingsPanel", "SettingsCloseButton"},
                 Case{"CollectionButton", "CollectionPanel", "CollectionCloseButton"}}) {
    SCOPED_TRACE(c.open);
    int opened = 0, closed = 0;
    for (int i = 0; i < 10; ++i) {
      if (!ClickControl(c.open)) return;
      Step(30);
      opened += Visible(c.panel);
      if (!ClickControl(c.close)) return;
      Step(30);
      closed += !Visible(c.panel);
    }
    EXPECT_EQ(opened, 10);
    EXPECT_EQ(closed, 10);
  }
}

TEST_F(Clicks, AClickOnAUnitLeavesItOnItsSlotAndFightStarts) {
  game::MergeGrid* grid = game::MergeGrid::Instante();
  ASSERT_NE(grid, nullptr);
  game::Entity* unit = grid->EntityAt(0);
  ASSERT_NE(unit, nullptr);
  engine::Vec2 at;
  ASSERT_TRUE(content::BoardSlotScreenPoint(run.world(), 0, at));
  Click(at);
  EXPECT_FALSE(grid->isDrag) << "the unit is left lifted";
  EXPECT_EQ(grid->EntityAt(0), unit);
  EXPECT_LT(engine::Distance(unit->transform().position(), grid->_allGridSlots[0]->position()), 0.01f);
  ASSERT_TRUE(ClickControl("StartFightButton"));
  EXPECT_EQ(game::GameController::Instante()->gameState, game::GameState::Fight);
}

TEST_F(Clicks, TheResultScreensButtonsAnswerEveryQuickClick) {
  ASSERT_TRUE(run.Run(std::string(kToFight) +
                      "until visible=ResultPanel 90\nframes 150\npress NextButton NoThanksButton ClaimButton\n"
                      "until state=Lobby 60\nframes 60\n"));
  game::GameController* gc = game::GameController::Instante();
  int answered = 0;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (!ClickControl("StartFightButton")) return;
    ASSERT_EQ(gc->gameState, game::GameState::Fight);
    for (int i = 0; i < 120 * 60 && !(Visible("NoThanksButton") || Visible("NextButton") || Visible("ReplayButton")); ++i) Step();
    Step(60);
    // "No thanks" while the wheel spins, else whichever way on the panel offers.
    bool pressed = false;
    for (const char* name : {"NoThanksButton", "NextButton", "ReplayButton"})
      if (!pressed && Visible(name)) pressed = ClickControl(name);
    ASSERT_TRUE(pressed);
    for (int i = 0; i < 600 && gc->gameState != game::GameState::Lobby; ++i) Step();
    answered += gc->gameState == game::GameState::Lobby;
    Step(60);
  }
  EXPECT_EQ(answered, 10);
}

}  // namespace
}  // namespace mftest
