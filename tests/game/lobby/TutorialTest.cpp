// The first tutorial: its steps, locks and hands, the events that advance it, and the merge
// hand's loop.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/BuyEntityButton.h"
#include "game/merge/TutorialController.h"
#include "game/merge/TutorialMergeHand.h"
#include "game/progression/UiPlacement.h"
#include "engine/ui/UI.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "tests/support/GameSceneFixture.h"

namespace {

using game::EntityType;

// The real game scene, seen through the names these tests use; Start() builds it (after a
// test has set the preferences it starts from).
class TutorialTest : public mftest::GameScene {
 protected:
  // The pointers are borrowed from the running scene and filled by Start(). They dangle once the
  // world is reset, until the next Start() looks them up again.
  struct Lobby {
    TutorialTest* test = nullptr;
    engine::World* world = nullptr;
    game::TutorialController* tutorial = nullptr;
    game::GameController* gc = nullptr;
    game::MergeGrid* grid = nullptr;
    engine::Camera* camera = nullptr;
    engine::Button *startFight = nullptr, *collection = nullptr, *settings = nullptr, *buyArcher = nullptr, *buyFighter = nullptr;
    void Frames(int n) { test->Frames(n); }
    // Puts a unit straight onto a given slot without a purchase. The bought unit further down is
    // added with true, -1 and true instead, and lands on a slot of the grid's choosing.
    void Place(EntityType type, int level, int slot) { grid->AddEntity(type, level, false, slot, false); }
  };

  // Boot() has to come first, because everything after it is looked up in the world it builds. A
  // test that needs other preferences sets them before this call, since the tutorial reads its
  // step while starting.
  void Start() {
    Boot();
    lobby.test = this;
    lobby.world = world.get();
    lobby.tutorial = game::TutorialController::Instante();
    lobby.gc = gc();
    lobby.grid = grid();
    lobby.camera = engine::Camera::main();
    // The cast gives null when the control is not a button, and Locks() reads through these
    // pointers unchecked.
    auto button = [&](const char* name) { return dynamic_cast<engine::Button*>(engine::UI::FindControl(*world, name)); };
    lobby.startFight = button("StartFightButton");
    lobby.collection = button("CollectionButton");
    lobby.settings = button("SettingsButton");
    lobby.buyArcher = button("BuyArcherButton");
    lobby.buyFighter = button("BuyFighterButton");
  }
  game::BuyEntityButton* BuyButton(EntityType type) {
    // Inactive objects are searched too, so the lookup works at a step that hides a button. A type
    // other than Archer gets the fighter button.
    return world->FindIncludingInactive(type == EntityType::Archer ? "BuyArcherButton" : "BuyFighterButton")
        ->GetComponent<game::BuyEntityButton>();
  }

  // Interactable flags of start-fight, collection, settings, archer and fighter buttons.
  std::string Locks() const {
    // One digit per button in the fixed order of the list below. "10011" reads as start-fight
    // usable, collection and settings locked, both buy buttons usable.
    std::string s;
    for (engine::Button* b : {lobby.startFight, lobby.collection, lobby.settings, lobby.buyArcher, lobby.buyFighter})
      s += b->interactable ? '1' : '0';
    return s;
  }
  bool Shown(engine::GameObject* go) const { return go->activeSelf(); }

  Lobby lobby;
};

TEST_F(TutorialTest, StepsLockShowAndEndWithTheKey) {
  Start();  // starts: step 0
  game::TutorialController* t = lobby.tutorial;
  EXPECT_EQ(t->GetCurrentStep(), 0);
  EXPECT_EQ(Locks(), "10011");
  EXPECT_TRUE(Shown(t->_buyDragonHand));
  EXPECT_FALSE(Shown(t->_BuyArcher));

  // Capturing begins after Start(), so the exact list compared at the end holds just what the
  // three NextStep() calls and the save write.
  engine::LogCapture log;
  t->NextStep();
  EXPECT_EQ(t->GetCurrentStep(), 1);
  EXPECT_FALSE(Shown(t->_buyDragonHand));
  EXPECT_TRUE(Shown(t->mergeHand->gameObject()));
  EXPECT_EQ(Locks(), "10011");

  t->NextStep();
  EXPECT_EQ(Locks(), "11111");
  EXPECT_TRUE(Shown(t->_startFightHand));
  EXPECT_FALSE(Shown(t->mergeHand->gameObject()));
  EXPECT_TRUE(Shown(t->_BuyArcher));
  // Progress through the steps is not stored. A start without the key begins at step 0, so only
  // the end of the tutorial is remembered.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("first_tutorial"));

  t->NextStep();
  EXPECT_FALSE(Shown(t->_startFightHand));
  // The default of 0 differs from the expected -1, so an absent key fails here instead of passing
  // unnoticed.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("first_tutorial", 0), -1);
  EXPECT_EQ(t->GetCurrentStep(), -1);
  // The end of the tutorial is saved at once.
  game::SaveLoadManager::FlushSaves();
  // The third call still logs the raised number 3, although the step reads -1 afterwards. The
  // flush comes before this comparison so that the save line is in the log by then.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"_currentStep:1", "_currentStep:2", "_currentStep:3", "Game data saved!"}));
}

TEST_F(TutorialTest, AFinishedTutorialLeavesTheLobbyAsTheSceneMadeIt) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  Start();
  EXPECT_EQ(lobby.tutorial->GetCurrentStep(), -1);
  EXPECT_EQ(Locks(), "11111");
  EXPECT_FALSE(lobby.tutorial->_buyDragonHand->activeSelf());
  EXPECT_TRUE(lobby.tutorial->_BuyArcher->activeSelf());
}

TEST_F(TutorialTest, APurchaseFromEitherButtonAdvancesStepZeroOnly) {
  Start();
  game::BuyEntityButton* archer = BuyButton(EntityType::Archer);
  lobby.Place(EntityType::Fighter, 1, 0);
  lobby.gc->moneyCount = 1000;
  lobby.Frames(1);
  // The handler is called directly, so it does not matter that the archer object is hidden at step
  // 0.
  archer->OnBuy();
  EXPECT_EQ(lobby.tutorial->GetCurrentStep(), 1);
  archer->OnBuy();  // a purchase at step 1 leaves it there
  EXPECT_EQ(lobby.tutorial->GetCurrentStep(), 1);
}

TEST_F(TutorialTest, OnlyAMergeAtStepOneAdvancesIt) {
  Start();
  lobby.Place(EntityType::Fighter, 1, 0);
  lobby.Place(EntityType::Fighter, 1, 1);
  lobby.Place(EntityType::Fighter, 1, 2);
  lobby.Place(EntityType::Fighter, 1, 3);
  lobby.Frames(1);
  // ReplaceSlots() is a routine that drops the unit of slot 1 onto slot 0. Two level 1 fighters
  // become one of level 2 there, and the 20 frames give the routine time to finish.
  lobby.grid->StartRoutine(lobby.grid->ReplaceSlots(1, 0));  // a merge at step 0
  lobby.Frames(20);
  EXPECT_EQ(lobby.grid->EntityAt(0)->entityLevel, 2);
  EXPECT_EQ(lobby.tutorial->GetCurrentStep(), 0);

  lobby.tutorial->NextStep();
  // Slots 3 and 2 hold a second, untouched pair, so this merge is between equal level 1 units just
  // like the first. Only the tutorial's step differs.
  lobby.grid->StartRoutine(lobby.grid->ReplaceSlots(3, 2));
  lobby.Frames(20);
  EXPECT_EQ(lobby.tutorial->GetCurrentStep(), 2);
}

TEST_F(TutorialTest, OnlyAFightStartedAtStepTwoEndsTheTutorial) {
  // Step 2 has to be the last round. It writes "first_tutorial", nothing in the loop clears it,
  // and a later Start() would then begin at -1.
  for (int step : {0, 1, 2}) {
    SCOPED_TRACE(step);
    world.reset();
    Start();
    for (int i = 0; i < step; ++i) lobby.tutorial->NextStep();
    lobby.gc->StartFight();  // the start-fight button is usable from step 0
    EXPECT_EQ(lobby.gc->gameState, game::GameState::Fight);
    EXPECT_EQ(lobby.tutorial->GetCurrentStep(), step == 2 ? -1 : step);
    EXPECT_EQ(engine::PlayerPrefs::HasKey("first_tutorial"), step == 2);
  }
}

TEST_F(TutorialTest, AfterTheEndPurchasesAndMergesLeaveItAlone) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  Start();
  lobby.Place(EntityType::Fighter, 1, 0);
  lobby.Place(EntityType::Fighter, 1, 1);
  lobby.gc->moneyCount = 1000;
  game::BuyEntityButton* buy = BuyButton(EntityType::Fighter);
  lobby.Frames(1);
  engine::LogCapture log;
  buy->OnBuy();
  lobby.grid->StartRoutine(lobby.grid->ReplaceSlots(1, 0));
  lobby.Frames(20);
  EXPECT_EQ(lobby.grid->EntityAt(0)->entityLevel, 2);
  EXPECT_EQ(lobby.tutorial->GetCurrentStep(), -1);
  // Searching backwards from position 0 can match only at the start of a line, so npos means the
  // line lacks that prefix. NextStep() logs such a line, so none of them shows that it was not
  // called.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.rfind("_currentStep:", 0), std::string::npos) << line;
}

// Start() runs in SetUp(), so these tests begin at step 0 and cannot set preferences beforehand.
class MergeHandTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    Start();
  }
  // The hand moves in screen coordinates, so a unit's world position is projected before the two
  // are compared.
  engine::Vec3 Screen(game::Entity* e) const { return lobby.camera->WorldToScreenPoint(e->transform().position()); }
  game::TutorialMergeHand* hand() const { return lobby.tutorial->mergeHand; }
};

TEST_F(MergeHandTest, TheRestoredUnitOnSlotZeroIsWhereTheGestureStarts) {
  lobby.Place(EntityType::Fighter, 1, 0);
  // Filling slot 0 is enough to set the first unit; no call to the hand is needed.
  EXPECT_EQ(hand()->firstEntity, lobby.grid->EntityAt(0));
  // Without it no gesture starts.
  hand()->firstEntity = nullptr;
  hand()->SetSecondTarget(lobby.grid->EntityAt(0));
  EXPECT_EQ(hand()->secondEntity, nullptr);
}

TEST_F(MergeHandTest, TheUnitBoughtAtStepOneIsTheGesturesEnd) {
  lobby.Place(EntityType::Fighter, 1, 0);
  // The archer takes slot 1, which leaves slot 2 as the next free one for the bought fighter.
  lobby.Place(EntityType::Archer, 1, 1);
  lobby.Frames(1);
  lobby.tutorial->NextStep();
  lobby.grid->AddEntity(EntityType::Fighter, 1, true, -1, true);
  game::Entity* bought = lobby.grid->EntityAt(2);
  EXPECT_EQ(hand()->secondEntity, bought);
  EXPECT_EQ(hand()->position(), Screen(lobby.grid->EntityAt(0)));
}

TEST_F(MergeHandTest, TheHandSlidesAtItsSpeedAndJumpsBackOnArrival) {
  lobby.Place(EntityType::Fighter, 1, 0);
  lobby.Place(EntityType::Fighter, 1, 4);
  game::Entity* first = lobby.grid->EntityAt(0);
  game::Entity* second = lobby.grid->EntityAt(4);
  lobby.tutorial->NextStep();  // shows the hand
  hand()->SetSecondTarget(second);
  engine::Vec3 from = Screen(first), to = Screen(second);
  float gap = engine::Distance(from, to);
  // The checks below need a trip of several frames. With a shorter gap the hand could already have
  // jumped back.
  ASSERT_GT(gap, hand()->speed * kFrame * 3);

  lobby.Frames(1);
  float step = hand()->speed * engine::Time::deltaTime();
  // One step from the start and one step less to the end, taken together, put the hand on the
  // straight line between the units.
  EXPECT_NEAR(engine::Distance(hand()->position(), from), step, 1e-3f);
  EXPECT_NEAR(engine::Distance(hand()->position(), to), gap - step, 1e-3f);
  engine::Vec2 shown = game::ScreenCenter(*hand()->tr);
  EXPECT_NEAR(shown.x, hand()->position().x, 1e-2f);
  EXPECT_NEAR(shown.y, hand()->position().y, 1e-2f);

  // It arrives in the frame where the rest of the way is within one step, and is back at the
  // first unit right away.
  int frames = 1;
  // Being back at the first unit ends the loop, and the limit of 1000 stops a hand that never
  // arrives. Counting starts at 1 for the frame already run above.
  while (engine::Distance(hand()->position(), from) > 1e-3f && frames < 1000) {
    lobby.Frames(1);
    ++frames;
  }
  // With a gap of 100 and a step of 8, twelve frames cover 96 and the remaining 4 fit in frame 13,
  // which is 12.5 rounded up.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(gap / step)));
  lobby.Frames(1);
  // The next trip starts in the very next frame, without a pause at the first unit.
  EXPECT_NEAR(engine::Distance(hand()->position(), from), step, 1e-3f);
}

}  // namespace
