// The offer's cards in the real scene: after a free pick the two cards left close up, and
// both stay whole on screen and take their own taps.
#include <set>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UI.h"
#include "game/progression/UiPlacement.h"
#include "game/skills/AddSkillButton.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

class SkillCards : public GameScene {
 protected:
  // Opens a level-up offer as a collected orb would.
  void LevelUp() {
    plc()->flyingOrbs = 1;
    plc()->CollectExperience(1000);
    ASSERT_TRUE(Visible("SkillOfferPanel"));
  }
  // The control a tap at `p` reaches.
  engine::Component* TapAt(engine::Vec2 p) { return engine::UI::HitTest(*world, p); }
};

TEST_F(SkillCards, AfterAFreePickBothRemainingCardsShowWholeAndTakeTheirTaps) {
  Boot();
  LevelUp();
  ASSERT_TRUE(Press("SkillCard0"));
  Frames(60);  // the follow-up row has closed
  ASSERT_TRUE(Visible("SkillCard1"));
  ASSERT_TRUE(Visible("SkillCard2"));
  ASSERT_FLOAT_EQ(gc()->skillsController->horizontalLayoutGroup->spacing, -200);
  const float k = game::CanvasScale();
  for (const char* name : {"SkillCard1", "SkillCard2"}) {
    engine::Component* card = engine::UI::FindControl(*world, name);
    engine::RectTransform* frame = engine::RectTransform::Of(world->Find(std::string("SkillCardFrame") + name[9]));
    ASSERT_NE(frame, nullptr) << name;
    engine::Vec2 c = game::ScreenCenter(*frame);
    engine::Vec2 half = frame->sizeDelta * (0.5f * k) - engine::Vec2{8, 8};
    for (engine::Vec2 p : {c, c + engine::Vec2{-half.x, -half.y}, c + engine::Vec2{-half.x, half.y},
                           c + engine::Vec2{half.x, -half.y}, c + engine::Vec2{half.x, half.y}})
      EXPECT_EQ(TapAt(p), card) << name << " at " << p.x << "," << p.y;
    // Its advertisement button sits inside the frame.
    auto* ad = world->Find(std::string("SkillCardAd") + name[9]);
    ASSERT_NE(ad, nullptr) << name;
    EXPECT_EQ(TapAt(game::ScreenCenter(*engine::RectTransform::Of(ad))), card) << name;
  }
}

TEST_F(SkillCards, ANewOfferOpensTheRowOfThreeAgain) {
  Boot();
  LevelUp();
  ASSERT_TRUE(Press("SkillCard1"));
  Frames(60);
  ASSERT_TRUE(Press("SkillNoThanksButton"));
  LevelUp();
  Frames(1);
  float left = -1;
  for (const char* name : {"SkillCard0", "SkillCard1", "SkillCard2"}) {
    engine::RectTransform* cell = engine::RectTransform::Of(world->Find(name));
    EXPECT_FLOAT_EQ(cell->sizeDelta.x, 285) << name;
    float x = game::ScreenCenter(*cell).x;
    EXPECT_GT(x, left) << name;
    left = x;
    EXPECT_EQ(TapAt(game::ScreenCenter(*cell)), engine::UI::FindControl(*world, name)) << name;
  }
}

TEST_F(SkillCards, EverySkillThatCanBeOwnedAtOnceGetsAnIcon) {
  Boot();
  game::SkillsController* skills = gc()->skillsController;
  // Two of each kind owned, then an offer of three more of each kind, every card gained.
  const int perKind = skills->maxActiveSkillCount - 1 + game::SkillsController::kOfferCards;
  size_t card = 0;  // each gain comes from a card other than the last one taken
  auto next = [&] { return skills->allAddSkillButtons[card++ % skills->allAddSkillButtons.size()]; };
  for (size_t i = 0; i < static_cast<size_t>(perKind); ++i) {
    skills->AddActiveSkill(skills->activeSkills[i]->skillType(), false, next(), false);
    skills->AddPassiveSkill(skills->passiveSkills[i]->skillType(), false, next(), false);
    skills->NoThanks();
  }
  ASSERT_EQ(skills->currentActiveSkills.size() + skills->currentPassiveSkills.size(), static_cast<size_t>(2 * perKind));
  skills->UpdateSkillIcons();
  ASSERT_EQ(skills->skillIcons.size(), static_cast<size_t>(2 * perKind));
  std::set<uint16_t> shown;
  for (engine::Image* icon : skills->skillIcons) {
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    shown.insert(icon->sprite.index);
  }
  EXPECT_EQ(shown.size(), static_cast<size_t>(2 * perKind));
}

}  // namespace
}  // namespace mftest
