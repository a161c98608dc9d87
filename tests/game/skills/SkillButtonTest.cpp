// The in-fight skill buttons: casting, the cooldown on fight time, its reduction, the looks.
#include <gtest/gtest.h>

#include "tests/game/skills/SkillWorld.h"

namespace {

using game::SkillType;
using skilltest::SkillWorld;

// A world owning Heal (4 s cooldown) with its button ready, one enemy alive.
struct HealButton {
  // Heal is the first active skill owned, so it gets button 0. A level of 0 leaves
  // CooldownReduction unowned, and the final reset makes the button ready whatever loading the
  // skills did to it.
  explicit HealButton(int cooldownReductionLevel) {
    s.Unit(true, 100, {0, 0, 5});
    hurt = s.Unit(false, 100, {});
    s.Own(SkillType::Active_Heal, 1);
    if (cooldownReductionLevel > 0) s.Own(SkillType::Passive_CooldownReduction, cooldownReductionLevel);
    button = s.skills->allSkillButtons[0];
    s.skills->ResetCooldown();
  }
  // Owns everything hurt and button point to, so neither may be used after this struct is gone.
  SkillWorld s;
  game::Entity* hurt = nullptr;
  game::SkillButton* button = nullptr;
};

TEST(SkillButton, CoolsDownForTheCooldownLessTheReduction) {
  struct Case {
    int reductionLevel;
    float readyAfter;  // seconds of fight time
  };
  // No CooldownReduction still takes 1 s off; level 1 takes 0.1 s, level 6 1.5 s.
  const Case cases[] = {{0, 3.0f}, {1, 3.9f}, {6, 2.5f}};
  for (const Case& c : cases) {
    HealButton h(c.reductionLevel);
    h.button->Use();
    EXPECT_FALSE(h.button->canUse);
    EXPECT_FLOAT_EQ(h.button->cooldownImg->fillAmount, 1);
    // The cast cuts off decimals, so 0.5 is added to round: 3.9 s must give 234 frames, not 233.
    int frames = static_cast<int>(c.readyAfter * 60.0f + 0.5f);
    h.s.Frames(frames - 2);
    EXPECT_FALSE(h.button->canUse) << c.reductionLevel;
    EXPECT_GT(h.button->cooldownImg->effectiveFill(), 0);
    // Two frames before the end little is left: 2 of 180 frames is 0.011, and the shortest case, 2
    // of 150, is 0.013.
    EXPECT_LT(h.button->cooldownImg->effectiveFill(), 0.02f);
    h.s.Frames(3);
    EXPECT_TRUE(h.button->canUse) << c.reductionLevel;
    EXPECT_FLOAT_EQ(h.button->cooldownImg->effectiveFill(), 0);
  }
}

TEST(SkillButton, ACastHealsAndAPressWhileCoolingDoesNothing) {
  HealButton h(0);
  h.hurt->currentHealth = 10;
  h.button->Use();
  EXPECT_EQ(h.hurt->currentHealth, 60);
  // The cooling look: the inactive background and icon, the name dimmed.
  EXPECT_TRUE(h.button->unactiveTab->activeSelf());
  EXPECT_FALSE(h.button->activeTab->activeSelf());
  EXPECT_EQ(h.button->iconImg->sprite, h.s.Active(SkillType::Active_Heal)->unactiveIcon);
  EXPECT_FLOAT_EQ(h.button->nameText->color.a, 0.7f);
  h.s.Frames(30);
  // Lowered again after the first cast raised it from 10 to 60, so a second heal would show. Only
  // 0.5 s of the 3 s have passed, and the press must neither heal nor restart the cooldown.
  h.hurt->currentHealth = 10;
  float fill = h.button->cooldownImg->fillAmount;
  h.button->Use();
  EXPECT_EQ(h.hurt->currentHealth, 10);
  EXPECT_FLOAT_EQ(h.button->cooldownImg->fillAmount, fill);
}

TEST(SkillButton, CooldownsStandStillOutsideFightsAndWhileTheGameIsPaused) {
  HealButton h(0);
  h.button->Use();
  h.s.Frames(60);
  float fill = h.button->cooldownImg->fillAmount;
  engine::Time::SetTimeScale(0);  // an offer is open
  // 300 frames are 5 s, more than the whole 3 s cooldown, so a clock that ran on would show.
  h.s.Frames(300);
  EXPECT_FLOAT_EQ(h.button->cooldownImg->fillAmount, fill);
  engine::Time::SetTimeScale(1);
  h.s.gc->gameState = game::GameState::Result;
  h.s.Frames(300);
  EXPECT_FLOAT_EQ(h.button->cooldownImg->fillAmount, fill);
  EXPECT_FALSE(h.button->canUse);
  h.s.gc->gameState = game::GameState::Fight;
  // One second ran before the stops; these 125 frames add 2.083 s, which passes 3 s without the
  // stopped time.
  h.s.Frames(125);
  EXPECT_TRUE(h.button->canUse);
}

TEST(SkillButton, TheFightStartMakesEveryButtonReady) {
  HealButton h(0);
  h.button->Use();
  h.s.Frames(10);
  // Only 0.167 s of the 3 s have run, and no frame follows, so the reset alone must bring back
  // both readiness and the ready looks.
  h.s.skills->ResetCooldown();
  EXPECT_TRUE(h.button->canUse);
  EXPECT_FLOAT_EQ(h.button->cooldownImg->fillAmount, 0);
  EXPECT_TRUE(h.button->activeTab->activeSelf());
  EXPECT_FALSE(h.button->unactiveTab->activeSelf());
  EXPECT_FLOAT_EQ(h.button->nameText->color.a, 1);
  EXPECT_EQ(h.button->iconImg->sprite, h.s.Active(SkillType::Active_Heal)->icon);
  // The hidden buttons too.
  for (game::SkillButton* b : h.s.skills->allSkillButtons) EXPECT_TRUE(b->canUse);
}

TEST(SkillButton, ACastWithNoEnemyAliveStillCostsTheCooldown) {
  SkillWorld s;
  game::Entity* unit = s.Unit(false, 100, {});
  unit->currentHealth = 10;
  s.Own(SkillType::Active_Heal, 1);
  game::SkillButton* button = s.skills->allSkillButtons[0];
  // The skill finds no enemy and does nothing, but the button starts cooling all the same.
  button->Use();
  EXPECT_EQ(unit->currentHealth, 10);
  EXPECT_FALSE(button->canUse);
}

TEST(SkillButton, StarsShowTheLevels) {
  SkillWorld s;
  s.Own(SkillType::Active_FrostBreath, 1);
  game::SkillButton* button = s.skills->allSkillButtons[0];
  auto count = [&](engine::SpriteId sprite) {
    int n = 0;
    for (engine::Image* star : button->levelStars)
      if (star->gameObject()->activeSelf() && star->sprite == sprite) ++n;
    return n;
  };
  EXPECT_EQ(count(skilltest::kFullStar), 1);
  EXPECT_EQ(count(skilltest::kEmptyStar), 3);  // Frost Breath has four levels
  EXPECT_FALSE(button->levelStars[4]->gameObject()->activeSelf());
  // A level gained from a card lights one more.
  game::AddSkillButton* card = s.Card(0);
  // The card is filled by hand instead of by an offer; its click raises the owned skill from level
  // 1 to 2.
  card->skillType = SkillType::Active_FrostBreath;
  card->activeType = game::SkillActiveType::Active;
  card->OnClick();
  EXPECT_EQ(s.skills->GetActiveSkill(SkillType::Active_FrostBreath)->currentLevel(), 2);
  EXPECT_EQ(count(skilltest::kFullStar), 2);
  EXPECT_EQ(count(skilltest::kEmptyStar), 2);
}

}  // namespace
