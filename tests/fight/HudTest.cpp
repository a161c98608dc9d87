// What the HUD shows around the board and the fight: the new-card badge on the collection
// button, the chapter bar, the tutorial hand around the new-card pop-up, and coins and orbs
// that land while a skill offer stops the game.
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

TEST_F(Hud, CoinsAndOrbsLandWhileASkillOfferStopsTheGame) {
  Boot();
  gc()->KillEnemy(gc()->enemyArmy.at(0));
  Seconds(0.3f);  // popped in and on their way
  ASSERT_GT(plc()->flyingOrbs, 0);
  ASSERT_NE(gc()->moneyCountVisible, gc()->moneyCount);
  gc()->skillsController->SelectSkills(true);
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  Seconds(3);
  EXPECT_EQ(plc()->flyingOrbs, 0);
  EXPECT_EQ(gc()->moneyCountVisible, gc()->moneyCount);
  EXPECT_TRUE(Visible("SkillOfferPanel"));  // still paused under the offer
}

}  // namespace
}  // namespace mftest
