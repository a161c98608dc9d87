// What the player hears: button clicks, the level-up sound when a level is gained (not when
// the game loads), the result screen's whoosh and the wheel's when it stops, the fight's hits
// and deaths and the coins that land.
#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

class FeedbackSounds : public GameScene {
 protected:
  // One-shots of `clip` started on the sound-effect channel since the last call.
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& shot : game::AudioManager::Instante()->_soundSource->oneShots())
      if (shot.clip && shot.clip->name == clip && shot.serial > _seen[clip]) {
        ++n;
        _seen[clip] = shot.serial;
      }
    return n;
  }
  std::map<std::string, uint64_t> _seen;
};

TEST_F(FeedbackSounds, LevelUpSoundsWhenALevelIsGainedNotWhenTheGameLoads) {
  Boot();
  EXPECT_EQ(Played("level_up"), 0);
  plc()->flyingOrbs = 2;
  plc()->CollectExperience(10);  // short of the next level
  EXPECT_EQ(Played("level_up"), 0);
  plc()->CollectExperience(400);
  EXPECT_EQ(plc()->currentLevel, 2);
  EXPECT_EQ(Played("level_up"), 1);
}

TEST_F(FeedbackSounds, ButtonsClickAndTheResultScreenAndWheelSound) {
  Boot();
  ASSERT_TRUE(Press("BuyFighterButton"));
  EXPECT_EQ(Played("click"), 1);
  ASSERT_TRUE(Press("StartFightButton"));
  EXPECT_EQ(Played("click"), 1);
  ASSERT_TRUE(Until([&] { return Visible("ResultPanel"); }, 60));
  EXPECT_EQ(Played("whoosh"), 1);
  ASSERT_TRUE(Until([&] { return Visible("NextButton"); }, 10));  // the first level's wheel stops itself
  EXPECT_EQ(Played("whoosh"), 1);
}

TEST_F(FeedbackSounds, AFightSoundsItsHitsItsDeathsAndItsLandingCoins) {
  Boot();
  ASSERT_TRUE(Press("BuyFighterButton"));
  ASSERT_TRUE(Press("StartFightButton"));
  int hits = 0, arrows = 0, deaths = 0, coins = 0;
  ASSERT_TRUE(Until(
      [&] {
        hits += Played("hit");
        arrows += Played("arrow");
        deaths += Played("death");
        coins += Played("coin");
        return Visible("ResultPanel");
      },
      60));
  EXPECT_GT(hits, 0) << "the Fighters' blows";
  EXPECT_GT(arrows, 0) << "the enemy Archer's shots";
  EXPECT_GT(deaths, 0);
  EXPECT_GT(coins, 0) << "the kills' coins land on the counter";
}

}  // namespace
}  // namespace mftest
