// Dragging on the merge board with real touches through the camera.
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/merge/MergeSlot.h"
#include "tests/support/GameSceneFixture.h"
#include "tests/support/AppRunner.h"

namespace mftest {
namespace {

using game::EntityType;

class MergeBoard : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    Boot();
  }
  std::string At(int i) {
    game::Entity* e = grid()->EntityAt(i);
    return e ? game::UnitKey(e->entityType, e->entityLevel) : "-";
  }
  engine::Vec2 SlotPoint(int i) {
    engine::Vec2 p;
    EXPECT_TRUE(content::BoardSlotScreenPoint(*world, i, p));
    return p;
  }
  // The look of slot `i`: its texture and colour.
  std::pair<engine::SpriteId, engine::Color> Look(int i) {
    engine::Material& m = grid()->_allGridSlots[static_cast<size_t>(i)]->_meshRenderer->material();
    return {m.mainTexture, m.color};
  }
  engine::Vec3 Where(int i) { return grid()->EntityAt(i)->transform().position(); }
  engine::Vec3 SlotAt(int i) { return grid()->_allGridSlots[static_cast<size_t>(i)]->position(); }
  // A screen point whose ray meets neither the board nor a slot: the sky above the room.
  static constexpr engine::Vec2 kSky{540, 1900};
};

TEST_F(MergeBoard, HoveredSlotsShowWhetherTheDropFits) {
  game::MergeSlot* five = grid()->_allGridSlots[5];
  const std::pair<engine::SpriteId, engine::Color> rest = Look(5);
  Touch(engine::TouchPhase::Began, SlotPoint(0));
  Touch(engine::TouchPhase::Moved, SlotPoint(5));  // empty: fits
  EXPECT_EQ(Look(5), std::make_pair(five->_dottedSlot, grid()->_selectColor));
  Touch(engine::TouchPhase::Moved, SlotPoint(1));  // an Archer: a swap
  EXPECT_EQ(Look(1), std::make_pair(grid()->_allGridSlots[1]->_dottedSlot, grid()->_replaceColor));
  EXPECT_EQ(Look(5), rest);  // the slot left behind is at rest again
  Touch(engine::TouchPhase::Ended, SlotPoint(1));
  engine::Input::ClearTouches();
  EXPECT_EQ(Look(1).first, grid()->_allGridSlots[1]->_defaultSlot);
}

TEST_F(MergeBoard, AFrameWhoseRayMissesLeavesTheUnitWhereItIs) {
  Touch(engine::TouchPhase::Began, SlotPoint(0));
  Touch(engine::TouchPhase::Moved, SlotPoint(5));
  engine::Vec3 before = Where(0);
  ASSERT_GT(before.y, 0.1f);  // lifted and on its way
  Touch(engine::TouchPhase::Moved, kSky);
  EXPECT_EQ(Where(0), before);
  EXPECT_TRUE(grid()->isDrag);
  Touch(engine::TouchPhase::Ended, kSky);
  engine::Input::ClearTouches();
  Seconds(0.4f);
  EXPECT_EQ(At(5), "FighterLVL1");  // dropped where it was last over
}

TEST_F(MergeBoard, ACancelledTouchPutsTheUnitBackAndFreesTheLobby) {
  Touch(engine::TouchPhase::Began, SlotPoint(0));
  for (int i = 1; i <= 6; ++i) Touch(engine::TouchPhase::Moved, SlotPoint(0) + (SlotPoint(6) - SlotPoint(0)) * (i / 6.0f));
  ASSERT_GT(engine::Distance(Where(0), SlotAt(0)), 0.5f);
  Touch(engine::TouchPhase::Canceled, SlotPoint(6));
  engine::Input::ClearTouches();
  EXPECT_FALSE(grid()->isDrag);
  EXPECT_LT(engine::Distance(Where(0), SlotAt(0)), 1e-4f);
  EXPECT_EQ(Look(6).first, grid()->_allGridSlots[6]->_defaultSlot);
  // The next touch starts off the board: it drags nothing.
  Touch(engine::TouchPhase::Began, kSky);
  Touch(engine::TouchPhase::Moved, SlotPoint(7));
  Touch(engine::TouchPhase::Ended, SlotPoint(7));
  engine::Input::ClearTouches();
  Seconds(0.4f);
  EXPECT_EQ(At(0), "FighterLVL1");
  EXPECT_EQ(At(7), "-");
  // Buying works again.
  ASSERT_TRUE(Press("BuyFighterButton"));
  EXPECT_EQ(grid()->GetEntityCount(), 3);
}

TEST_F(MergeBoard, AnOpenPanelKeepsTouchesOffTheBoard) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);  // settings and collection unlocked
  for (const char* open : {"SettingsButton", "CollectionButton"}) {
    world.reset();
    Boot();
    ASSERT_TRUE(Press(open)) << open;
    Frames(1);
    Drag(0, 7);
    Seconds(0.4f);
    EXPECT_EQ(At(0), "FighterLVL1") << open;
    EXPECT_EQ(At(7), "-") << open;
  }
}

// A cancelled touch (a system gesture, a call) through the real program, then the next
// player's actions.
TEST_F(MergeBoard, ACancelledDragInTheProgramLeavesTheBoardUsable) {
  auto point = [&](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  scenariotest::TempDir scratch;
  std::string script =
      "until state=Lobby 30\n"
      "touch began " +
      point(SlotPoint(0)) +
      "\n"
      "touch moved " +
      point((SlotPoint(0) + SlotPoint(6)) * 0.5f) +
      "\n"
      "touch moved " +
      point(SlotPoint(6)) +
      "\n"
      "touch canceled " +
      point(SlotPoint(6)) +
      "\n"
      "frames 2\n"
      "dump state\n"
      "touch began " +
      point(kSky) +
      "\n"
      "touch moved " +
      point(SlotPoint(7)) +
      "\n"
      "touch ended " +
      point(SlotPoint(7)) +
      "\n"
      "frames 30\n"
      "press BuyFighterButton\n"
      "drag 2 0\n"
      "frames 30\n"
      "dump state\n";
  scenariotest::AppResult r = scenariotest::RunScenario(scratch.File("data"), script, scratch.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  auto slot = [](const engine::json::Value* state, size_t i) {
    const engine::json::Value& e = (*state)["board"][i];
    return e.isNull() ? std::string("-") : e["type"].AsString() + std::to_string(e["level"].AsInt());
  };
  EXPECT_EQ(slot(states[0], 0), "Fighter1");
  EXPECT_EQ(slot(states[0], 6), "-");
  EXPECT_EQ(slot(states[1], 0), "Fighter2");  // bought and merged: the tutorial goes on
  EXPECT_EQ(slot(states[1], 7), "-");
  EXPECT_EQ((*states[1])["tutorialStep"].AsInt(), 2);
}

TEST_F(MergeBoard, DropMovesMergesOrSwaps) {
  struct Case {
    int from, to;
    const char* fromAfter;
    const char* toAfter;
  };
  // Board at start: FighterLVL1 on 0, ArcherLVL1 on 1, a bought FighterLVL1 on 2.
  const Case cases[] = {
      {0, 7, "-", "FighterLVL1"},           // empty slot: moved
      {2, 0, "-", "FighterLVL2"},           // same kind and level: merged
      {0, 1, "ArcherLVL1", "FighterLVL1"},  // another unit: swapped
      {1, 1, "ArcherLVL1", "ArcherLVL1"},   // its own slot: put back
  };
  for (const Case& c : cases) {
    grid()->ClearGrid();
    grid()->AddEntity(EntityType::Fighter, 1, false, 0, false);
    grid()->AddEntity(EntityType::Archer, 1, false, 1, false);
    grid()->AddEntity(EntityType::Fighter, 1, false, 2, false);
    Drag(c.from, c.to);
    Seconds(0.4f);
    EXPECT_EQ(At(c.from), c.fromAfter) << c.from << "->" << c.to;
    EXPECT_EQ(At(c.to), c.toAfter) << c.from << "->" << c.to;
    game::Entity* moved = grid()->EntityAt(c.to);
    ASSERT_NE(moved, nullptr);
    EXPECT_LT(engine::Distance(moved->transform().position(), grid()->_allGridSlots[static_cast<size_t>(c.to)]->position()),
              1e-4f);
    EXPECT_TRUE(grid()->canMove);
    EXPECT_FALSE(grid()->isDrag);
    if (Visible("CardInfoButton")) {  // the first merge's new card
      ASSERT_TRUE(Press("CardInfoButton"));
    }
  }
}

TEST_F(MergeBoard, MergedAwayUnitHidesAndTheCardOpensOnce) {
  grid()->AddEntity(EntityType::Fighter, 1, false, 5, false);
  game::Entity* dragged = grid()->EntityAt(5);
  game::Entity* standing = grid()->EntityAt(0);
  Drag(5, 0);
  Seconds(0.3f);
  EXPECT_EQ(At(0), "FighterLVL2");
  EXPECT_FALSE(standing->gameObject()->activeSelf());
  EXPECT_TRUE(Until([&] { return !dragged->gameObject()->activeSelf(); }, 2));  // "MergeHide" ends it
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HaveCard_FighterLVL2"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("have_new_card_fighter"), 1);
  // A second level-2 Fighter made by a merge opens nothing new.
  ASSERT_TRUE(Press("CardInfoButton"));
  grid()->AddEntity(EntityType::Fighter, 1, false, 5, false);
  grid()->AddEntity(EntityType::Fighter, 1, false, 6, false);
  Drag(5, 6);
  Seconds(0.4f);
  EXPECT_EQ(At(6), "FighterLVL2");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("have_new_card_fighter"), 1);
}

TEST_F(MergeBoard, TwoUnitsOfTheHighestLevelSwapInsteadOfMerging) {
  grid()->ClearGrid();
  grid()->AddEntity(EntityType::Archer, 10, false, 3, false);
  grid()->AddEntity(EntityType::Archer, 10, false, 4, false);
  game::Entity* a = grid()->EntityAt(3);
  game::Entity* b = grid()->EntityAt(4);
  EXPECT_FALSE(grid()->CanMerge(3, 4));
  Drag(3, 4);
  Seconds(1);
  EXPECT_EQ(grid()->EntityAt(4), a);
  EXPECT_EQ(grid()->EntityAt(3), b);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.rfind("Can't add", 0), std::string::npos) << line;
}

TEST_F(MergeBoard, TouchesDuringTheDropAreIgnored) {
  Drag(0, 6);  // the drop sequence starts on the touch's end and runs 0.2 s
  EXPECT_FALSE(grid()->canMove);
  engine::Vec2 p1, p8;
  content::BoardSlotScreenPoint(*world, 1, p1);
  content::BoardSlotScreenPoint(*world, 8, p8);
  Touch(engine::TouchPhase::Began, p1);
  EXPECT_FALSE(grid()->isDrag);
  Touch(engine::TouchPhase::Moved, p8);
  Touch(engine::TouchPhase::Ended, p8);
  engine::Input::ClearTouches();
  Seconds(0.3f);
  EXPECT_TRUE(grid()->canMove);
  EXPECT_EQ(At(6), "FighterLVL1");
  EXPECT_EQ(At(1), "ArcherLVL1");
  EXPECT_EQ(At(8), "-");
}

TEST_F(MergeBoard, ReleaseOverTheBoardOutsideTheSlotsPutsTheUnitBack) {
  engine::Vec2 p0, outside;
  content::BoardSlotScreenPoint(*world, 0, p0);
  // The gap between slot 0 and slot 5 is board, not slot.
  engine::Vec3 gap = engine::Camera::main()->WorldToScreenPoint(grid()->_allGridSlots[0]->position() + engine::Vec3{0, 0, -1.0f});
  outside = {gap.x, gap.y};
  Touch(engine::TouchPhase::Began, p0);
  Touch(engine::TouchPhase::Moved, outside);
  Touch(engine::TouchPhase::Ended, outside);
  engine::Input::ClearTouches();
  Seconds(0.4f);
  EXPECT_EQ(At(0), "FighterLVL1");
  EXPECT_LT(engine::Distance(grid()->EntityAt(0)->transform().position(), grid()->_allGridSlots[0]->position()), 1e-4f);
}

TEST_F(MergeBoard, TouchOnAnEmptySlotDragsNothing) {
  engine::Vec2 p9, p0;
  content::BoardSlotScreenPoint(*world, 9, p9);
  content::BoardSlotScreenPoint(*world, 0, p0);
  Touch(engine::TouchPhase::Began, p9);
  Touch(engine::TouchPhase::Moved, p0);
  Touch(engine::TouchPhase::Ended, p0);
  engine::Input::ClearTouches();
  Seconds(0.3f);
  EXPECT_TRUE(grid()->canMove);
  EXPECT_EQ(At(0), "FighterLVL1");
  EXPECT_EQ(At(9), "-");
}

TEST_F(MergeBoard, AddingToAFullBoardIsRefused) {
  for (int i = 2; i < 15; ++i) grid()->AddEntity(EntityType::Fighter, 3, false, -1, false);
  EXPECT_FALSE(grid()->HaveEmptySlots());
  grid()->AddEntity(EntityType::Archer, 1, false, -1, true);
  EXPECT_TRUE(log.Contains("No empty cells to add: ArcherLVL1"));
  EXPECT_EQ(grid()->GetEntityCount(), 15);
  grid()->AddEntity(EntityType::Archer, 11, false, 3, false);
  EXPECT_TRUE(log.Contains("Can't add ArcherLVL11, Max entity lvl - 10"));
  EXPECT_EQ(At(3), "FighterLVL3");
}

TEST_F(MergeBoard, BoardIgnoresTouchesOutsideTheLobby) {
  ASSERT_TRUE(Press("StartFightButton"));
  Drag(0, 7);
  Seconds(0.3f);
  EXPECT_EQ(At(0), "FighterLVL1");
  EXPECT_EQ(At(7), "-");
}

}  // namespace
}  // namespace mftest

namespace mftest {
namespace {

// Pooled copies serve both sides: a copy that stood in the enemy formation reads as a
// player unit once it is added to the board, and the other way round.
TEST_F(MergeBoard, PooledCopiesTakeTheSideOfWhereTheyArePlaced) {
  auto* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  ASSERT_FALSE(gc->enemyArmy.empty());
  game::Entity* enemy = gc->enemyArmy.front();
  EXPECT_TRUE(enemy->isEnemy);
  enemy->gameObject()->SetActive(false);  // back to the pool
  grid()->ClearGrid();
  grid()->AddEntity(enemy->entityType, enemy->entityLevel, false, 4, false);
  ASSERT_EQ(grid()->EntityAt(4), enemy);
  EXPECT_FALSE(enemy->isEnemy);
}

}  // namespace
}  // namespace mftest
