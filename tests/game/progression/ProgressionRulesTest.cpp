/*
 * Checks the arithmetic behind levels and rewards: the experience curve, the level controller that
 * climbs it, the result wheel's sectors and the chapter bar. The controller's expected values
 * follow from the curve tested first, so a change to the curve moves both. Only the level bar
 * needs a world, because it shows and hides objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <climits>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/progression/DynamicLevelBar.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/ResultPanel.h"
#include "content/gameplay/ResultWheel.h"

namespace {

TEST(ExperienceCurve, DoublesWithTheBuiltInValuesAndSaturates) {
  EXPECT_EQ(game::ExperienceThreshold(1, 100, 2), 100);
  // From level 2 on the value is 100 times 2 to the power of the level, so 4 times 100 here. Level
  // 1 is the plain base, which makes the first jump fourfold.
  EXPECT_EQ(game::ExperienceThreshold(2, 100, 2), 400);
  EXPECT_EQ(game::ExperienceThreshold(3, 100, 2), 800);
  EXPECT_EQ(game::ExperienceThreshold(4, 100, 2), 1600);
  // 100 times 2 to the 40th does not fit in an int, so the result is held at the largest one.
  EXPECT_EQ(game::ExperienceThreshold(40, 100, 2), INT32_MAX);
}

TEST(PlayerLevel, ReachingTheThresholdRaisesOneLevelPerOrb) {
  game::PlayerLevelController plc;
  plc._baseExperience = 100;
  plc._levelCoefficient = 2;
  plc.ResetLevel();
  EXPECT_EQ(plc.currentLevel, 1);
  // The bar is empty although the player already holds the base 100, so it does not count from
  // zero experience.
  EXPECT_FLOAT_EQ(plc.BarFill(), 0);
  plc.flyingOrbs = 2;
  // 100 from the reset plus 299 is 399, one short of the 400 for level 2.
  plc.CollectExperience(299);
  EXPECT_EQ(plc.currentLevel, 1);
  plc.CollectExperience(1);  // exactly 400
  EXPECT_EQ(plc.currentLevel, 2);
  EXPECT_EQ(plc.recievedNewLevels, 1);
  EXPECT_EQ(plc.flyingOrbs, 0);
  plc.recievedNewLevels = 0;
  plc.CollectExperience(2000);  // past 800 and 1600: one level now
  EXPECT_EQ(plc.currentLevel, 3);
  // 2400 is beyond the 1600 for level 4, and the fill is capped at 1.
  EXPECT_FLOAT_EQ(plc.BarFill(), 1);
  plc.CollectExperience(0);  // and the next orb raises again
  EXPECT_EQ(plc.currentLevel, 4);
  plc.ResetLevel();
  EXPECT_EQ(plc.currentLevel, 1);
  EXPECT_EQ(plc.currentExperience, 100);
}

TEST(Wheel, SectorsAndTheirBounds) {
  // Angles wrap around the circle: 420 and -300 both land on 60, the sector that pays 5.
  struct Case {
    float angle;
    int multiplier;
  } cases[] = {{60, 5},  {46.5f, 2}, {5, 3},   {350, 3}, {0, 2},   {10, 2},     {20, 2},  {100, 2},
               {130, 3}, {200, 2},   {240, 3}, {280, 2}, {300, 3}, {334.9f, 2}, {420, 5}, {-300, 5}};
  for (const Case& c : cases) EXPECT_EQ(game::WheelMultiplier(c.angle, content::kResultWheelSectors), c.multiplier) << c.angle;
  // Both sides of every bound: just inside a sector it pays that sector's multiplier.
  for (const game::WheelSector& s : content::kResultWheelSectors) {
    // nextafter gives the closest float inside the bound, so the test needs no tolerance and
    // follows the table if its bounds change.
    EXPECT_EQ(game::WheelMultiplier(std::nextafter(s.from, s.to), content::kResultWheelSectors), s.multiplier) << s.from;
    EXPECT_EQ(game::WheelMultiplier(std::nextafter(s.to, s.from), content::kResultWheelSectors), s.multiplier) << s.to;
  }
  // NaN fails every comparison, so no sector matches and the fallback of 2 remains.
  EXPECT_EQ(game::WheelMultiplier(std::nanf(""), content::kResultWheelSectors), 2);
  EXPECT_EQ(game::WheelMultiplier(60, {}), 2);  // a scene without a wheel table
}

TEST(DynamicLevelBar, ShowsTheChaptersStepsAndMarksDoneCurrentAndNext) {
  engine::World world;
  auto* bar = world.CreateGameObject("Bar")->AddComponent<game::DynamicLevelBar>();
  constexpr engine::SpriteId current{1}, next{2}, done{3};
  bar->currentLevelSprite = current;
  bar->nextLevelSprite = next;
  bar->completeLevelSprite = done;
  for (int i = 0; i < 6; ++i)
    bar->allLevels.push_back(
        world.CreateGameObject("Step" + std::to_string(i), bar->gameObject())->AddComponent<engine::Image>());
  bar->SetLevels(4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->allLevels[static_cast<size_t>(i)]->gameObject()->activeSelf(), i < 4) << i;
  // The index counts from 0: steps 0 and 1 are done, 2 is current and 3 is next.
  bar->UpdateBar(2);
  const engine::SpriteId want[] = {done, done, current, next, engine::kNoSprite, engine::kNoSprite};  // hidden steps untouched
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->allLevels[static_cast<size_t>(i)]->sprite, want[i]) << i;
}

}  // namespace
