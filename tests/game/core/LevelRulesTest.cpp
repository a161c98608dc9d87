/*
 * Checks three pure rules of level setup: reading a stored formation from text, growing the enemy
 * health budget, and ordering enemy slots by priority. The functions are called directly and no
 * frame is stepped; a world exists only where slots need one to be created in.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "game/core/LevelController.h"
#include "game/merge/MergeEnemySlot.h"

namespace {

TEST(StoredArmy, ParsesEntriesInOrder) {
  std::vector<game::StoredArmyEntry> out;
  // The limit of 15 makes 0 to 14 the valid slots, so both ends of the range are used here.
  ASSERT_TRUE(game::ParseStoredArmy("FighterLVL2_0:ArcherLVL1_14", 15, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, game::EntityType::Fighter);
  EXPECT_EQ(out[0].level, 2);
  EXPECT_EQ(out[0].slot, 0);
  EXPECT_EQ(out[1].type, game::EntityType::Archer);
  EXPECT_EQ(out[1].slot, 14);
}

TEST(StoredArmy, RefusesTextsThatWouldMisplaceUnits) {
  const char* bad[] = {
      "",                             // nothing stored
      "FighterLVL1_0:",               // empty entry
      "FighterLVL1_0::ArcherLVL1_1",  // empty entry in the middle
      "DragonLVL1_0",                 // unknown unit
      "FighterLVL11_0",               // beyond the highest level
      "BossLVL1_0",                   // no such unit
      "FighterLVL1_15",               // slot beyond the formation
      "FighterLVL1_-1",               // negative slot
      "FighterLVL1_x",                // not a number
      "FighterLVL1_",                 // no slot
      "FighterLVL1",                  // no separator
      "FighterLVL1_3:ArcherLVL2_3",   // one slot twice
      "FighterLVL1_3 ",               // trailing text
  };
  // Shared by all cases and not inspected: the refusal itself is what counts.
  std::vector<game::StoredArmyEntry> out;
  for (const char* text : bad) EXPECT_FALSE(game::ParseStoredArmy(text, 15, out)) << '"' << text << '"';
}

TEST(HealthBudget, GrowsWithTheGlobalLevelAndSaturates) {
  // Level 0 returns the base as it is. From level 1 the exponent is level + 1: 1.38^2 x 90 =
  // 171.4, cut to 171.
  EXPECT_EQ(game::LevelHealthBudget(0, 1.38f, 90), 90);
  EXPECT_EQ(game::LevelHealthBudget(1, 1.38f, 90), 171);
  EXPECT_EQ(game::LevelHealthBudget(9, 1.38f, 90), 2254);    // 1.38^10 x 90 = 2254.4
  EXPECT_EQ(game::LevelHealthBudget(30, 1.17f, 90), 11695);  // 1.17^31 x 90 = 11695.1
  EXPECT_EQ(game::LevelHealthBudget(200, 1.38f, 90), INT32_MAX);
  // The highest level is an edge of its own, as level + 1 no longer fits in an int.
  EXPECT_EQ(game::LevelHealthBudget(INT32_MAX, 1.17f, 90), INT32_MAX);
}

TEST(EnemySlots, ByAscendingPriorityWithEarlierSlotWinningTies) {
  engine::World world;
  std::vector<game::MergeEnemySlot*> slots;
  // Zero and negative priorities drop the slot from the result. For fighters, slots 1 and 4 fall
  // out, slot 2 leads with priority 1, and slots 0 and 3 tie at 3 in list order.
  const int fighter[] = {3, 0, 1, 3, -2};
  const int archer[] = {1, 1, 0, 2, 0};
  for (int i = 0; i < 5; ++i) {
    auto* s = world.CreateGameObject("s" + std::to_string(i))->AddComponent<game::MergeEnemySlot>();
    s->fighterPriority = fighter[i];
    s->archerPriority = archer[i];
    slots.push_back(s);
  }
  EXPECT_EQ(game::SlotsByPriority(slots, true), (std::vector<game::MergeEnemySlot*>{slots[2], slots[0], slots[3]}));
  EXPECT_EQ(game::SlotsByPriority(slots, false), (std::vector<game::MergeEnemySlot*>{slots[0], slots[1], slots[3]}));
}

}  // namespace
