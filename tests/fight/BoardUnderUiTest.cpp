// A finger on the UI that lies over the merge board (the new-card pop-up, its button, its
// backdrop) belongs to the UI: the unit on the slot underneath stays where it is.
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/merge/MergeSlot.h"
#include "game/progression/CardInfoPanel.h"
#include "game/progression/CollectionPanel.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

using game::EntityType;

class BoardUnderUi : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    engine::PlayerPrefs::SetInt("first_tutorial", -1);  // the tutorial's hands stay away
    Boot();
  }
  engine::Vec2 SlotPoint(int i) {
    engine::Vec2 p;
    EXPECT_TRUE(content::BoardSlotScreenPoint(*world, i, p));
    return p;
  }
  // The board slot whose ray the point meets, or -1.
  int SlotUnder(engine::Vec2 p) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(engine::Camera::main()->ScreenPointToRay(p), hit, INFINITY, grid()->_mergeSlotLayerMask) ||
        !hit.collider)
      return -1;
    game::MergeSlot* slot = hit.collider->gameObject()->GetComponent<game::MergeSlot>();
    return slot ? slot->slotIndex : -1;
  }
  engine::Vec2 CentreOf(const std::string& name) {
    engine::Component* c = engine::UI::FindControl(*world, name);
    for (const engine::UIControlOnScreen& on : engine::UI::CollectControls(*world))
      if (c && on.control == c) return on.screenRect.center();
    ADD_FAILURE() << name << " is not on screen";
    return {};
  }
  // Adds a unit the player has never had, on the far corner: its new-card pop-up opens.
  void OpenNewCard(int level = 2) {
    grid()->AddEntity(EntityType::Archer, level, true, 14, false);
    Frames(1);
    EXPECT_TRUE(PopUpShows());
  }
  game::Entity* UnitOn(int slot) {
    grid()->AddEntity(EntityType::Fighter, 3, false, slot, false);
    return grid()->EntityAt(slot);
  }
  bool PopUpShows() { return ui()->collectionPanel->cardInfoPanel->gameObject()->activeInHierarchy(); }
  float Lift(game::Entity* unit, int slot) {
    return engine::Distance(unit->transform().position(), grid()->_allGridSlots[static_cast<size_t>(slot)]->position());
  }
};

TEST_F(BoardUnderUi, TappingTheNewCardButtonClosesThePopUpAndLeavesTheUnitBelowAlone) {
  OpenNewCard();
  engine::Vec2 button = CentreOf("CardInfoButton");
  const int below = SlotUnder(button);
  ASSERT_GE(below, 0) << "the button no longer lies over the board";
  game::Entity* unit = UnitOn(below);
  ASSERT_NE(unit, nullptr);
  Touch(engine::TouchPhase::Began, button);
  EXPECT_FALSE(grid()->isDrag);
  Touch(engine::TouchPhase::Stationary, button);
  EXPECT_LT(Lift(unit, below), 1e-4f);  // not picked up
  Touch(engine::TouchPhase::Ended, button);
  engine::Input::ClearTouches();
  Seconds(0.4f);
  EXPECT_FALSE(PopUpShows());
  EXPECT_EQ(grid()->EntityAt(below), unit);
  EXPECT_LT(Lift(unit, below), 1e-4f);
  EXPECT_TRUE(grid()->canMove);
  // With the pop-up gone, the same slot takes a drag again.
  Drag(below, 3);
  Seconds(0.4f);
  EXPECT_EQ(grid()->EntityAt(3), unit);
}

// A drag that starts on the pop-up, whether on its button or its backdrop, moves nothing,
// wherever the finger is lifted.
TEST_F(BoardUnderUi, ADragStartingOnThePopUpMovesNoUnit) {
  struct Case {
    const char* what;
    int from;       // a slot under the pop-up holding a unit
    bool onButton;  // start on the button's centre, else on the slot's own centre (backdrop)
    int level;      // a card not seen before, so that its pop-up opens
  };
  const Case cases[] = {
      {"button", -1, true, 2},
      {"backdrop over the front row", 12, false, 3},
      {"backdrop over the first unit", 0, false, 4},
  };
  for (const Case& c : cases) {
    world.reset();
    Boot();
    OpenNewCard(c.level);
    engine::Vec2 start = c.onButton ? CentreOf("CardInfoButton") : SlotPoint(c.from);
    const int from = c.onButton ? SlotUnder(start) : c.from;
    ASSERT_GE(from, 0) << c.what;
    game::Entity* unit = UnitOn(from);
    ASSERT_NE(unit, nullptr) << c.what;
    ASSERT_EQ(engine::UI::HitTest(*world, SlotPoint(9)), nullptr) << c.what;  // slot 9: backdrop, no control
    Touch(engine::TouchPhase::Began, start);
    for (int i = 1; i <= 6; ++i) Touch(engine::TouchPhase::Moved, start + (SlotPoint(9) - start) * (i / 6.0f));
    EXPECT_LT(Lift(unit, from), 1e-4f) << c.what;
    Touch(engine::TouchPhase::Ended, SlotPoint(9));
    engine::Input::ClearTouches();
    Seconds(0.4f);
    EXPECT_EQ(grid()->EntityAt(from), unit) << c.what;
    EXPECT_EQ(grid()->EntityAt(9), nullptr) << c.what;
    EXPECT_TRUE(PopUpShows()) << c.what;  // lifted away from the button: no press
  }
}

}  // namespace
}  // namespace mftest

namespace mftest {
namespace {

// The lobby's own HUD (buttons, badges, the tutorial's hands, the notices) leaves every
// slot free for a finger: nothing of the UI is hit over the board's slots.
TEST_F(GameScene, NoUiIsHitOverTheBoardInTheLobby) {
  Boot();  // the tutorial runs: its hands show
  ASSERT_TRUE(Press("BuyFighterButton"));
  Frames(30);
  ASSERT_TRUE(grid()->_allGridSlots[0] && ui()->noEmptyCellsInfo);
  ui()->noEmptyCellsInfo->SetActive(true);
  ui()->noAdInfo->SetActive(true);
  // The merge hand slides over the first units again and again: look all the way.
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      engine::Vec2 p;
      ASSERT_TRUE(content::BoardSlotScreenPoint(*world, i, p));
      engine::GameObject* top = engine::UI::TopmostTarget(*world, p);
      ASSERT_EQ(top, nullptr) << "frame " << frame << ": slot " << i << " is under " << top->name;
    }
  }
}

}  // namespace
}  // namespace mftest
