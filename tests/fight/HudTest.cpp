// What the HUD shows around the board and the fight: the new-card badge on the collection
// button, the chapter bar, the tutorial hand around the new-card pop-up, and coins and orbs
// that wait, paying nothing, while a skill offer stops the game.
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UI.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/FlyCoin.h"
#include "game/progression/UiPlacement.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

class Hud : public GameScene {
 protected:
  // Whether the screen centre of `inner` lies inside the screen rect of `outer`.
  bool Inside(const std::string& inner, const std::string& outer) {
    engine::RectTransform* a = engine::RectTransform::Of(world->FindIncludingInactive(inner));
    engine::RectTransform* b = engine::RectTransform::Of(world->FindIncludingInactive(outer));
    if (!a || !b) return false;
    engine::Vec2 c = game::ScreenCenter(*a), o = game::ScreenCenter(*b);
    engine::Vec2 half = b->sizeDelta * (0.5f * game::CanvasScale());
    return std::abs(c.x - o.x) <= half.x && std::abs(c.y - o.y) <= half.y;
  }
};

TEST_F(Hud, TheNewCardBadgeSitsOnTheCollectionButtonAndLeavesWithTheLobby) {
  engine::PlayerPrefs::SetInt("have_new_card_fighter", 1);
  Boot();
  Seconds(0.1f);
  EXPECT_TRUE(Visible("CollectionKnob"));
  EXPECT_TRUE(Inside("CollectionKnob", "CollectionButton"));
  ASSERT_TRUE(Press("StartFightButton"));
  Frames(1);
  EXPECT_FALSE(Visible("CollectionKnob"));
}

TEST_F(Hud, TheChapterBarHidesWhatLiesBehindIt) {
  Boot();
  auto* back = world->Find("LevelBar")->GetComponent<engine::Image>();
  EXPECT_EQ(back->color.a, 1.0f);
}

// What stood in for art is drawn as what it stands for: the advertisement's mark on the buy
// buttons, the chapter bar's track and fill, the skill buttons' cooldown masks, and the first
// room's props (the sliding crate, the wall's cog, the tank and the keep of the diorama).
TEST_F(Hud, NoPlaceholderInTheLobbyTheFightHudOrTheFirstRoom) {
  Boot();
  for (const char* name : {"BuyFighterButtonAdActiveIcon", "BuyFighterButtonAdUnactiveIcon", "BuyArcherButtonAdActiveIcon",
                           "BuyArcherButtonAdUnactiveIcon", "LevelBar", "FillLine", "ChapterGoal", "Cooldown0", "Cooldown5"}) {
    engine::GameObject* go = world->FindIncludingInactive(name);
    ASSERT_NE(go, nullptr) << name;
    EXPECT_TRUE(go->GetComponent<engine::Image>()->sprite) << name << " has no picture";
  }
  for (const char* name : {"SlidingCrate", "Gear", "PlayerTank", "EnemyCastle"}) {
    engine::GameObject* go = world->FindIncludingInactive(name);
    ASSERT_NE(go, nullptr) << name;
    const auto* r = go->GetComponent<engine::Renderer>();
    ASSERT_TRUE(r && r->sharedMaterial) << name;
    EXPECT_TRUE(r->sharedMaterial->mainTexture) << name << " has no picture";
  }
}

// The FIGHT button blinks while the player holds fewer than 200 coins.
TEST_F(Hud, TheFightButtonBlinksBelow200CoinsAndIsIdleFrom200) {
  Boot();
  auto* anim = world->Find("StartFightButton")->GetComponent<engine::Animator>();
  ASSERT_NE(anim, nullptr);
  const struct {
    int32_t coins;
    const char* look;
  } cases[] = {{199, "Blink"}, {200, "Idle"}, {0, "Blink"}, {5000, "Idle"}};
  for (auto [coins, look] : cases) {
    gc()->moneyCount = coins;
    Seconds(0.1f);
    EXPECT_EQ(anim->currentState(), look) << coins;
  }
}

TEST_F(Hud, TheFightHandWaitsForTheNewCardPopUp) {
  Boot();
  ASSERT_TRUE(Press("BuyFighterButton"));
  Drag(2, 0);
  Seconds(0.4f);
  ASSERT_TRUE(Visible("CardInfoPanel"));  // the merged Fighter's card is new
  EXPECT_FALSE(Visible("StartFightHand"));
  ASSERT_TRUE(Press("CardInfoButton"));
  ASSERT_TRUE(Until([&] { return !Visible("CardInfoPanel"); }, 2));
  Frames(1);
  EXPECT_TRUE(Visible("StartFightHand"));
}

TEST_F(Hud, CoinsAndOrbsWaitWhileASkillOfferStopsTheGame) {
  Boot();
  gc()->KillEnemy(gc()->enemyArmy.at(0));
  Seconds(0.3f);  // popped in and on their way
  ASSERT_GT(plc()->flyingOrbs, 0);
  ASSERT_NE(gc()->moneyCountVisible, gc()->moneyCount);
  const int32_t orbs = plc()->flyingOrbs, experience = plc()->currentExperience, shown = gc()->moneyCountVisible;
  gc()->skillsController->SelectSkills(true);
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  Seconds(3);  // long enough for every flight to reach the HUD
  EXPECT_EQ(plc()->flyingOrbs, orbs);
  EXPECT_EQ(plc()->currentExperience, experience);
  EXPECT_EQ(gc()->moneyCountVisible, shown);
  EXPECT_TRUE(Visible("SkillOfferPanel"));  // still paused under the offer
  ASSERT_TRUE(Press("SkillNoThanksButton"));
  ASSERT_TRUE(Until([&] { return plc()->flyingOrbs == 0 && gc()->moneyCountVisible == gc()->moneyCount; }, 1));
  EXPECT_GT(plc()->currentExperience, experience);
}

// A level-up offer opened by the first orb to land, with the kill's other orbs still in the
// air: none of them raises the experience or the level under the offer, nor under its
// follow-up, which stays until the player answers it.
TEST_F(Hud, OrbsInFlightPayNothingUnderALevelUpOfferOrItsFollowUp) {
  Boot();
  plc()->currentExperience = 399;  // one short of level 2
  gc()->KillEnemy(gc()->enemyArmy.at(0));
  ASSERT_TRUE(Until([&] { return Visible("SkillOfferPanel"); }, 3));
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  ASSERT_EQ(plc()->currentLevel, 2);
  ASSERT_GT(plc()->flyingOrbs, 0);  // the rest of the kill's orbs are still on their way
  const int32_t experience = plc()->currentExperience, orbs = plc()->flyingOrbs;
  Seconds(3);
  EXPECT_EQ(plc()->currentExperience, experience);
  EXPECT_EQ(plc()->currentLevel, 2);
  EXPECT_EQ(plc()->flyingOrbs, orbs);
  EXPECT_FALSE(Visible("SkillNoThanksButton"));  // still the free level-up offer

  ASSERT_TRUE(Press("SkillCard0"));
  Frames(1);
  ASSERT_TRUE(Visible("SkillNoThanksButton"));  // the follow-up offer
  EXPECT_FALSE(Visible("SkillCard0"));          // without the card just taken
  Seconds(3);
  EXPECT_TRUE(Visible("SkillOfferPanel"));
  EXPECT_TRUE(Visible("SkillNoThanksButton"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(plc()->currentExperience, experience);
  EXPECT_EQ(plc()->currentLevel, 2);
  EXPECT_EQ(plc()->recievedNewLevels, 0);

  ASSERT_TRUE(Press("SkillNoThanksButton"));
  ASSERT_TRUE(Until([&] { return plc()->flyingOrbs == 0; }, 1));
  EXPECT_GT(plc()->currentExperience, experience);
}

}  // namespace
}  // namespace mftest
