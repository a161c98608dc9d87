// The stand-in ad manager of desktop and headless runs: its answers under `ads ready|
// unready|fail`, and the focus it takes away and gives back around an advertisement.
#include "app/ads/StandInAdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/headless/StandInAds.h"
#include "engine/core/World.h"
#include "engine/platform/bridge/JavaObject.h"
#include "engine/platform/bridge/Registry.h"
#include "engine/scene/GameObject.h"

namespace {

using app::StandInAdManager;
using app::StandInAds;
using engine::bridge::JavaClass;
using engine::bridge::JavaObject;

// Keeps each focus change as a word in arrival order, so a test can compare the whole sequence and
// notice a missing, repeated or swapped change.
class FocusProbe : public engine::Component {
 public:
  void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus ? "gained" : "lost"); }
  std::vector<std::string> seen;
};

// The manager and its scenario answer are set through static functions, so their state outlives a
// test. Both SetUp and TearDown put them back to the same starting point, whichever test ran
// before.
class StandInAdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInAdManager::Reset();
    StandInAdManager::SetAdvertisementSeconds(0);
    StandInAds::SetAnswer(StandInAds::Answer::Ready);
    app::RegisterStandInAdManager(*registry);
    // SetBackend hands back the backend it replaces. It is held here so that TearDown can
    // reinstall it and bridge calls stop reaching this test's registry.
    _previous = engine::bridge::SetBackend(registry);
    probe = world.CreateGameObject("Probe")->AddComponent<FocusProbe>();
  }
  void TearDown() override {
    engine::bridge::SetBackend(_previous);
    StandInAdManager::Reset();
    StandInAdManager::SetAdvertisementSeconds(0);
    StandInAds::SetAnswer(StandInAds::Answer::Ready);
  }
  // Goes through the bridge by class name, as a caller in the game would, and runs Init once per
  // call. The test that expects inits to be 1 therefore calls this only once.
  JavaObject Manager() {
    JavaObject m(app::StandInAdManagerClassName());
    m.Call("Init", engine::bridge::CurrentActivity());
    return m;
  }
  // Stands for the gap between two frames. Focus changes reach the probe here, so a test that
  // shows an advertisement must call this before it looks for them.
  void Between(float seconds = 1.0f / 60) { StandInAdManager::BetweenFrames(world, seconds); }

  std::shared_ptr<engine::bridge::Registry> registry = std::make_shared<engine::bridge::Registry>();
  engine::World world;
  FocusProbe* probe = nullptr;

 private:
  std::shared_ptr<engine::bridge::Backend> _previous;
};

TEST_F(StandInAdManagerTest, AnswersFollowTheScenarioSetting) {
  JavaObject m = Manager();
  EXPECT_EQ(StandInAdManager::counters().inits, 1);
  for (const char* query : {"IsRewardedReady", "IsIntersReady", "IsRewardedInterstitialReady"})
    EXPECT_TRUE(m.CallBool(query)) << query;
  EXPECT_TRUE(m.CallBool("ShowRewardedAds", true));
  EXPECT_EQ(StandInAdManager::pendingKind(), StandInAdManager::Kind::Rewarded);

  // Drops the rewarded advertisement left pending above, which the HasPendingAdvertisement check
  // below would otherwise find. The object m stays in use across the reset.
  StandInAdManager::Reset();
  StandInAds::SetAnswer(StandInAds::Answer::Unready);
  for (const char* query : {"IsRewardedReady", "IsIntersReady", "IsRewardedInterstitialReady"})
    EXPECT_FALSE(m.CallBool(query)) << query;
  for (const char* show : {"ShowAds", "ShowRewardedAds", "ShowRewardedInterstitialAds"})
    EXPECT_FALSE(m.CallBool(show, true)) << show;
  EXPECT_FALSE(StandInAdManager::HasPendingAdvertisement());
  // Banner calls carry no answer, so they are counted even while advertisements are unready.
  m.Call("BannerShow");
  m.Call("BannerDestory");
  EXPECT_EQ(StandInAdManager::counters().bannerShows, 1);

  StandInAdManager::Reset();
  // Here the two answers part: the queries say ready, yet each show returns false and leaves
  // nothing pending or counted.
  StandInAds::SetAnswer(StandInAds::Answer::NoStart);
  for (const char* query : {"IsRewardedReady", "IsIntersReady", "IsRewardedInterstitialReady"})
    EXPECT_TRUE(m.CallBool(query)) << query;
  for (const char* show : {"ShowAds", "ShowRewardedAds", "ShowRewardedInterstitialAds"})
    EXPECT_FALSE(m.CallBool(show, true)) << show;
  EXPECT_FALSE(StandInAdManager::HasPendingAdvertisement());
  EXPECT_EQ(StandInAdManager::counters().rewardedShown, 0);

  StandInAds::SetAnswer(StandInAds::Answer::Fail);
  try {
    m.CallBool("IsRewardedReady");
    // Reached only when the call did not throw. It records the failure and lets the test go on.
    ADD_FAILURE() << "a call while told to fail must raise";
  } catch (const engine::bridge::Error& e) {
    EXPECT_EQ(std::string(e.what()), "java.lang.IllegalStateException: stand-in ad manager: IsRewardedReady failed");
  }
  EXPECT_THROW(m.Call("Init", engine::bridge::CurrentActivity()), engine::bridge::Error);
  // The static call has no object behind it, so this covers the failing answer on the class path
  // too.
  EXPECT_THROW(JavaClass(app::StandInAdManagerClassName()).CallStaticBool("GetVideoStatus"), engine::bridge::Error);
}

TEST_F(StandInAdManagerTest, AnAdvertisementTakesTheFocusForOneFrameHeadless) {
  JavaObject m = Manager();
  Between();
  EXPECT_TRUE(probe->seen.empty());  // nothing started: no focus change
  ASSERT_TRUE(m.CallBool("ShowRewardedAds", true));
  EXPECT_TRUE(probe->seen.empty());  // not inside the call
  // The first step after the show opens the advertisement. With a length of 0 seconds the next
  // step closes it, so GetVideoStatus is true between exactly these two.
  Between();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"lost"}));
  EXPECT_TRUE(JavaClass(app::StandInAdManagerClassName()).CallStaticBool("GetVideoStatus"));
  Between();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"lost", "gained"}));
  EXPECT_FALSE(JavaClass(app::StandInAdManagerClassName()).CallStaticBool("GetVideoStatus"));
  // A further step with nothing pending must not repeat "gained", so the count stays at 2.
  Between();
  EXPECT_EQ(probe->seen.size(), 2u);
}

TEST_F(StandInAdManagerTest, AShowDuringAnAdvertisementFollowsItAtOnce) {
  JavaObject m = Manager();
  m.CallBool("ShowRewardedAds", true);
  Between();
  m.CallBool("ShowAds", false);  // asked while the first is on show
  // One step does two things: it closes the rewarded advertisement ("gained") and opens the
  // waiting one ("lost"). That makes three entries after two steps.
  Between();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"lost", "gained", "lost"}));
  EXPECT_EQ(StandInAdManager::showingKind(), StandInAdManager::Kind::Interstitial);
  Between();
  EXPECT_EQ(probe->seen.back(), "gained");
  EXPECT_EQ(StandInAdManager::counters().rewardedShown, 1);
  EXPECT_EQ(StandInAdManager::counters().interstitialsShown, 1);
}

TEST_F(StandInAdManagerTest, TheWindowsOverlayLastsItsTimeOrEndsWhenSkipped) {
  StandInAdManager::SetAdvertisementSeconds(1);
  JavaObject m = Manager();
  m.CallBool("ShowRewardedAds", true);
  // The time of the opening step does not count towards the length. After it, 0.5 + 0.49 = 0.99 is
  // still under 1 second, and 0.02 more gives 1.01 and ends it. Were the opening 0.5 counted, the
  // second step would already reach 1.
  Between(0.5f);  // opens
  Between(0.5f);
  EXPECT_TRUE(StandInAdManager::AdvertisementShowing());
  Between(0.49f);
  EXPECT_TRUE(StandInAdManager::AdvertisementShowing());
  Between(0.02f);
  EXPECT_FALSE(StandInAdManager::AdvertisementShowing());
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"lost", "gained"}));

  m.CallBool("ShowRewardedAds", true);
  Between(0.1f);
  // Skip takes effect at the next step: only 0.1 of the 1 second has passed, yet the advertisement
  // closes and the probe gets its second pair, four entries in all.
  StandInAdManager::Skip();
  Between(0.1f);
  EXPECT_FALSE(StandInAdManager::AdvertisementShowing());
  EXPECT_EQ(probe->seen.size(), 4u);
}

TEST_F(StandInAdManagerTest, UnregisteredTheClassIsMissingAsOnABuildWithoutIt) {
  // The registry stays installed as the backend and only the class is gone, so the error comes
  // from constructing the object.
  app::UnregisterStandInAdManager(*registry);
  try {
    JavaObject m(app::StandInAdManagerClassName());
    ADD_FAILURE() << "no class, no object";
  } catch (const engine::bridge::Error& e) {
    EXPECT_EQ(std::string(e.what()), "java.lang.ClassNotFoundException: com.mergefight.game.AdManager");
  }
}

}  // namespace
