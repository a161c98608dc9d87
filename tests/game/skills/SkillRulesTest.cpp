// The skills' pure rules, as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "game/skills/SkillRules.h"
#include "game/units/Entity.h"

namespace {

using game::CardRow;

TEST(SkillRules, CooldownProgressTakesTheReductionOffTheCooldown) {
  struct Case {
    float elapsed, cooldown, reduction, progress;
  };
  // Heal (4 s): no CooldownReduction owned reads 1 s off; levels 1 and 6 take 0.1 and 1.5 s.
  const Case cases[] = {
      {3.0f, 4, 1.0f, 1.0f},
      {1.5f, 4, 1.0f, 0.5f},
      {3.9f, 4, 0.1f, 1.0f},
      {3.0f, 4, 0.1f, 3.0f / 3.9f},
      {2.5f, 4, 1.5f, 1.0f},
      {0.0f, 8, 1.0f, 0.0f},
      // A cooldown no longer than its reduction is ready at once instead of dividing by 0.
      {0.0f, 1, 1.0f, 1.0f},
      {0.0f, 1, 1.5f, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(game::CooldownProgress(c.elapsed, c.cooldown, c.reduction), c.progress)
        << c.elapsed << " of " << c.cooldown << " - " << c.reduction;
}

TEST(SkillRules, RescaledHealthKeepsTheShareOfMainHealthCappedAtFull) {
  struct Case {
    float multiplier;
    int main, current, expected;
  };
  const Case cases[] = {
      {1.1f, 100, 50, 55},                            // half health stays half of the new full health
      {1.1f, 100, 105, 110},                          // full boosted health (level 1) becomes the new full
      {1.3f, 100, 250, 130},                          // above full counts as full
      {1.05f, 100, 0, 0},    {1.05f, 300, 150, 158},  // 157.5 rounds half to even
      {1.2f, 0, 40, 0},                               // no main health: nothing to keep
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::RescaledHealth(c.multiplier, c.main, c.current), c.expected) << c.main << "/" << c.current;
}

TEST(SkillRules, FollowUpRowClosesTheGapOfTheTakenCard) {
  const game::CardRowLayout layout{285, 15, -200};
  struct Case {
    int gap;
    float s;
    CardRow expected;
  };
  const Case cases[] = {
      {0, 0.0f, {300, 15, 0, 285}}, {0, 0.5f, {150, -92.5f, 0, 392.5f}}, {0, 1.0f, {0, -200, 0, 500}},
      {0, 2.0f, {0, -200, 0, 500}}, {1, 0.0f, {0, 315, 0, 285}},         {1, 0.5f, {0, 57.5f, 0, 392.5f}},
      {1, 1.0f, {0, -200, 0, 500}}, {2, 0.0f, {0, 15, 300, 285}},        {2, 0.25f, {0, -38.75f, 225, 338.75f}},
      {2, 1.0f, {0, -200, 0, 500}},
  };
  for (const Case& c : cases) {
    CardRow row = game::OpenRow(layout);
    game::FollowUpRowStep(c.gap, c.s, layout, row);
    EXPECT_FLOAT_EQ(row.paddingLeft, c.expected.paddingLeft) << c.gap << " at " << c.s;
    EXPECT_FLOAT_EQ(row.spacing, c.expected.spacing) << c.gap << " at " << c.s;
    EXPECT_FLOAT_EQ(row.paddingRight, c.expected.paddingRight) << c.gap << " at " << c.s;
    EXPECT_FLOAT_EQ(row.cardWidth, c.expected.cardWidth) << c.gap << " at " << c.s;
  }
  // Margins are whole numbers.
  CardRow row = game::OpenRow(layout);
  game::FollowUpRowStep(0, 0.331f, layout, row);
  EXPECT_FLOAT_EQ(row.paddingLeft, 201);
  // Closed, the cells step by one card and one open spacing, as in the open row.
  CardRow closed = game::ClosedRow(layout);
  EXPECT_FLOAT_EQ(closed.cardWidth + closed.spacing, layout.cardWidth + layout.openSpacing);
}

TEST(SkillRules, LevelLookupStaysInsideTheSeries) {
  const std::vector<int32_t> values{2, 3, 6};
  EXPECT_EQ(game::AtLevel(values, 1), 2);
  EXPECT_EQ(game::AtLevel(values, 3), 6);
  EXPECT_EQ(game::AtLevel(values, 9), 6);
  EXPECT_EQ(game::AtLevel(values, 0), 2);
  EXPECT_EQ(game::AtLevel(std::vector<float>{}, 2), 0.0f);
}

class PickTest : public ::testing::Test {
 protected:
  std::vector<game::Entity*> Army(int n) {
    std::vector<game::Entity*> army;
    for (int i = 0; i < n; ++i) army.push_back(world.CreateGameObject("Unit")->AddComponent<game::Entity>());
    return army;
  }
  engine::World world;
};

TEST_F(PickTest, PicksDistinctLivingUnitsAndSkipsTheDeadWithoutCountingThem) {
  std::vector<game::Entity*> army = Army(6);
  army[1]->isDeath = army[4]->isDeath = true;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    std::vector<game::Entity*> seen;
    auto picked = game::PickLivingUnits(army, 3, [&](game::Entity* e) { seen.push_back(e); });
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(seen, picked);  // reported as each is taken, in draw order
    EXPECT_EQ(std::set<game::Entity*>(picked.begin(), picked.end()).size(), 3u);
    for (game::Entity* e : picked) EXPECT_FALSE(e->isDeath);
  }
  // Fewer living units than asked for: each living one once.
  auto all = game::PickLivingUnits(army, 10);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(std::set<game::Entity*>(all.begin(), all.end()).size(), 4u);
  EXPECT_TRUE(game::PickLivingUnits({}, 3).empty());
  EXPECT_TRUE(game::PickLivingUnits(army, 0).empty());
}

TEST_F(PickTest, TheSameSeedPicksTheSameUnits) {
  std::vector<game::Entity*> army = Army(8);
  engine::Random::InitState(5);
  auto a = game::PickLivingUnits(army, 4);
  engine::Random::InitState(5);
  auto b = game::PickLivingUnits(army, 4);
  EXPECT_EQ(a, b);
}

}  // namespace
