/*
 * Checks the two rules that decide a drop on the merge grid, called as plain functions without a
 * scene. One looks at slot numbers and occupancy, the other at the two units themselves.
 */
#include <gtest/gtest.h>

#include "game/merge/MergeGrid.h"
#include "game/units/Entity.h"

namespace {

using game::EntityType;

// A slot of -1 at either end refuses the drop. Going back to the same slot is allowed even though
// it counts as occupied, since 3 to 3 passes while 3 to 4 does not.
TEST(DropRules, Place) {
  struct Case {
    int first, second;
    bool occupied, expected;
  } cases[] = {
      {-1, 3, false, false}, {3, -1, false, false}, {3, 3, true, true}, {3, 4, false, true}, {3, 4, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::CanPlaceRule(c.first, c.second, c.occupied), c.expected) << c.first << "->" << c.second;
}

TEST(DropRules, MergeNeedsTheSameKindAndLevelBelowTheTop) {
  auto unit = [](EntityType t, int level) {
    auto e = std::make_unique<game::Entity>();
    e->entityType = t;
    e->entityLevel = level;
    return e;
  };
  auto f1 = unit(EntityType::Fighter, 1), f1b = unit(EntityType::Fighter, 1), f2 = unit(EntityType::Fighter, 2);
  auto a1 = unit(EntityType::Archer, 1), f10 = unit(EntityType::Fighter, 10), f10b = unit(EntityType::Fighter, 10);
  EXPECT_TRUE(game::CanMergeRule(f1.get(), f1b.get()));
  // The same unit on both sides matches in kind and level, yet must not merge with itself.
  EXPECT_FALSE(game::CanMergeRule(f1.get(), f1.get()));
  EXPECT_FALSE(game::CanMergeRule(f1.get(), f2.get()));
  EXPECT_FALSE(game::CanMergeRule(f1.get(), a1.get()));
  EXPECT_FALSE(game::CanMergeRule(f1.get(), nullptr));
  EXPECT_FALSE(game::CanMergeRule(f10.get(), f10b.get()));  // nothing above level 10: a swap
}

}  // namespace
