// A drop on the merge board whose sequence is cut short: the board is never left locked
// and no unit is left between slots.
#include "game/merge/MergeSlot.h"
#include "tests/support/GameSceneFixture.h"

namespace fight_test {
namespace {

using game::EntityType;

class StoppedDrop : public mftest::GameScene {
 protected:
  void SetUp() override {
    mftest::GameScene::SetUp();
    Boot();
  }
  std::string At(int i) {
    game::Entity* e = grid()->EntityAt(i);
    return e ? game::UnitKey(e->entityType, e->entityLevel) : "-";
  }
  void ExpectOnItsSlot(int i) {
    game::Entity* e = grid()->EntityAt(i);
    ASSERT_NE(e, nullptr) << i;
    EXPECT_TRUE(e->gameObject()->activeInHierarchy()) << i;
    EXPECT_LT(engine::Distance(e->transform().position(), grid()->_allGridSlots[static_cast<size_t>(i)]->position()), 1e-4f) << i;
  }
};

TEST_F(StoppedDrop, StoppingTheDropMidwayFinishesItAtOnceAndTheBoardStaysUsable) {
  struct Case {
    int from, to;
    const char* fromAfter;
    const char* toAfter;
  };
  const Case cases[] = {
      {2, 0, "-", "FighterLVL2"},           // merge
      {0, 7, "-", "FighterLVL1"},           // move
      {0, 1, "ArcherLVL1", "FighterLVL1"},  // swap
  };
  for (const Case& c : cases) {
    grid()->ClearGrid();
    grid()->AddEntity(EntityType::Fighter, 1, false, 0, false);
    grid()->AddEntity(EntityType::Archer, 1, false, 1, false);
    grid()->AddEntity(EntityType::Fighter, 1, false, 2, false);
    grid()->StartRoutine(grid()->ReplaceSlots(c.from, c.to));
    Frames(4);  // units on their way
    ASSERT_FALSE(grid()->canMove) << c.from << "->" << c.to;
    grid()->StopAllRoutines();
    EXPECT_TRUE(grid()->canMove) << c.from << "->" << c.to;
    Seconds(0.5f);  // a merge's hiding units have gone by now
    EXPECT_EQ(At(c.from), c.fromAfter) << c.from << "->" << c.to;
    EXPECT_EQ(At(c.to), c.toAfter) << c.from << "->" << c.to;
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      if (grid()->EntityAt(i)) ExpectOnItsSlot(i);
  }
  // Once the first merge's new card is closed, the board takes the next drag as usual.
  ASSERT_TRUE(Press("CardInfoButton"));
  std::string dragged = At(0);
  Drag(0, 5);
  Seconds(0.4f);
  EXPECT_EQ(At(5), dragged);
  EXPECT_EQ(At(0), "-");
  ExpectOnItsSlot(5);
}

TEST_F(StoppedDrop, ABoardTakenOutOfPlayMidDropIsNotLeftLocked) {
  grid()->StartRoutine(grid()->ReplaceSlots(0, 7));
  Frames(4);
  grid()->gameObject()->SetActive(false);
  EXPECT_TRUE(grid()->canMove);
  grid()->gameObject()->SetActive(true);
  Frames(2);
  grid()->StartRoutine(grid()->ReplaceSlots(0, 7));
  Seconds(0.4f);
  EXPECT_EQ(At(7), "FighterLVL1");
  EXPECT_TRUE(grid()->canMove);
}

}  // namespace
}  // namespace fight_test
