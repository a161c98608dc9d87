// The game's ad bridge over JNI: the same operations give the same answers and log lines as
// through the desktop's in-process stand-in, a missing class or method and a Java exception
// are the game's logged failures, and a rewarded advertisement pays once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/StandInAds.h"
#include "engine/platform/Log.h"
#include "engine/platform/bridge/JavaObject.h"
#include "engine/platform/bridge/Registry.h"
#include "game/ads/ADControlMerge.h"
#include "game/ads/AdsControllerReward.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "tests/engine/jni/JniVm.h"
#include "tests/support/GameSceneFixture.h"

namespace {

namespace bridge = engine::bridge;
using game::ADControlMerge;
using Strings = std::vector<std::string>;

// The Java ad manager, told what to answer through the bridge itself.
bridge::JavaClass JavaManager() { return bridge::JavaClass(ADControlMerge::ManagerClassName()); }
// Java hands over its whole call record as one string with a newline between entries, and this
// cuts it apart again. "a\nb" gives {"a", "b"}; a trailing newline would give a last, empty entry.
Strings JavaCalls() {
  std::string all = JavaManager().CallStatic<std::string>("Calls");
  Strings calls;
  size_t start = 0;
  // The empty check matters because the loop would otherwise turn an empty record into one empty
  // entry. The last piece sets start to size + 1, which ends the loop.
  while (!all.empty() && start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    calls.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return calls;
}

// The desktop's in-process stand-in manager.
struct StandInSide {
  std::shared_ptr<bridge::Backend> Make() {
    auto registry = std::make_shared<bridge::Registry>();
    app::RegisterStandInAdManager(*registry);
    return registry;
  }
  // Any answer other than "ready" or "unready" counts as a failure, so a misspelt one in the table
  // would silently become "fail".
  void Tell(const std::string& answer) {
    app::StandInAdManager::Reset();
    app::StandInAds::SetAnswer(answer == "ready"     ? app::StandInAds::Answer::Ready
                               : answer == "unready" ? app::StandInAds::Answer::Unready
                                                     : app::StandInAds::Answer::Fail);
  }
  ~StandInSide() {
    app::StandInAds::SetAnswer(app::StandInAds::Answer::Ready);
    app::StandInAdManager::Reset();
  }
};

// The Java manager in the virtual machine.
struct JniSide {
  std::shared_ptr<bridge::Backend> Make() { return jnitest::GameBackend(); }
  void Tell(const std::string& answer) {
    JavaManager().CallStatic("Reset");
    JavaManager().CallStatic("SetAnswer", answer);
  }
  // A destructor must not let an exception out, or the program terminates. The bridge call can
  // throw, so its error is swallowed here.
  ~JniSide() {
    try {
      JavaManager().CallStatic("Reset");
    } catch (const bridge::Error&) {
    }
  }
};

template <class Side>
class JniAdBridgeSameAnswers : public testing::Test {
 protected:
  Side side;
  // Declared after side because its initialiser calls side.Make(). Members are destroyed in
  // reverse order, so the earlier backend is back in place by the time side's destructor runs.
  jnitest::BackendScope scope{side.Make()};
};

struct SideNames {
  template <class T>
  static std::string GetName(int) {
    // Only JniSide is tested for, so a third side would also be called InProcess until it gets a
    // branch of its own.
    return std::is_same_v<T, JniSide> ? "Jni" : "InProcess";
  }
};
using Sides = testing::Types<StandInSide, JniSide>;
TYPED_TEST_SUITE(JniAdBridgeSameAnswers, Sides, SideNames);

std::string Failed(const std::string& method) {
  return "java.lang.IllegalStateException: stand-in ad manager: " + method + " failed";
}
const std::string kInitFailed = "  init  error!" + Failed("Init");

// One operation under one answer. The first entry of lines must be the line from making the
// manager, "InitAds" or kInitFailed, because the test drops that entry for the second call.
struct Row {
  const char* op;
  std::function<bool()> run;  // the operation's answer (true for those with none)
  const char* answer;         // what the manager is told
  bool result;
  Strings lines;  // the log of the first call
};

// A failing row shows where an operation writes its own line. IsRewardedReady logs before it asks
// Java, so the line stays in front of the exception; RewardedVideo and normalAds log after the
// answer, so on failure only the exception is left. GetVideoStatus goes against the pattern: it
// answers true when the call fails.
std::vector<Row> Rows() {
  // Gives a void operation the bool() shape that Row needs. The constant true says only that the
  // call returned without throwing, so for these rows the log lines are the real check.
  auto none = [](void (*f)()) {
    return [f] {
      f();
      return true;
    };
  };
  // One auto declaration deduces a single type, so this compiles only while all these operations
  // share one signature. One that returns nothing has to go through none instead.
  const auto theNext = ADControlMerge::theNext, rewarded = ADControlMerge::RewardedVideo,
             isRewarded = ADControlMerge::IsRewardedReady, pause = ADControlMerge::onGamePause,
             normal = ADControlMerge::normalAds, isInters = ADControlMerge::IsIntersReady,
             status = ADControlMerge::GetVideoStatus, rewardedInters = ADControlMerge::RewardedInterstitalVideo,
             isRewardedInters = ADControlMerge::IsRewardedInterstitialReady;
  const auto banner = none(ADControlMerge::ShowBanner), noBanner = none(ADControlMerge::destoryBanner);
  return {
      {"theNext", theNext, "ready", true, {"InitAds", "ShowAds onNextLvel"}},
      {"theNext", theNext, "unready", false, {"InitAds", "ShowAds onNextLvel"}},
      {"theNext", theNext, "fail", false, {kInitFailed, "ShowAds onNextLvel", Failed("ShowAds")}},
      {"RewardedVideo", rewarded, "ready", true, {"InitAds", "ShowRewardedAds"}},
      {"RewardedVideo", rewarded, "unready", false, {"InitAds", "ShowRewardedAds"}},
      {"RewardedVideo", rewarded, "fail", false, {kInitFailed, Failed("ShowRewardedAds")}},
      {"IsRewardedReady", isRewarded, "ready", true, {"InitAds", "Show IsRewardedReady  "}},
      {"IsRewardedReady", isRewarded, "unready", false, {"InitAds", "Show IsRewardedReady  "}},
      {"IsRewardedReady", isRewarded, "fail", false, {kInitFailed, "Show IsRewardedReady  ", Failed("IsRewardedReady")}},
      {"onGamePause", pause, "ready", true, {"InitAds", "ShowAds onGamePauseTrue"}},
      {"onGamePause", pause, "unready", false, {"InitAds", "ShowAds onGamePauseFalse"}},
      {"onGamePause", pause, "fail", false, {kInitFailed, Failed("ShowAds")}},
      {"normalAds", normal, "ready", true, {"InitAds", "ShowAds normalAdsTrue"}},
      {"normalAds", normal, "unready", false, {"InitAds", "ShowAds normalAdsFalse"}},
      {"normalAds", normal, "fail", false, {kInitFailed, Failed("ShowAds")}},
      {"ShowBanner", banner, "ready", true, {"InitAds", "showBanner "}},
      {"ShowBanner", banner, "fail", true, {kInitFailed, "showBanner ", Failed("BannerShow")}},
      {"destoryBanner", noBanner, "unready", true, {"InitAds", "destoryBanner "}},
      {"destoryBanner", noBanner, "fail", true, {kInitFailed, "destoryBanner ", Failed("BannerDestory")}},
      {"IsIntersReady", isInters, "ready", true, {"InitAds", "Show IsIntersReady  True"}},
      {"IsIntersReady", isInters, "unready", false, {"InitAds", "Show IsIntersReady  False"}},
      {"IsIntersReady", isInters, "fail", false, {kInitFailed, Failed("IsIntersReady")}},
      {"GetVideoStatus", status, "ready", false, {"InitAds"}},
      {"GetVideoStatus", status, "fail", true, {kInitFailed, Failed("GetVideoStatus")}},
      {"RewardedInterstitalVideo", rewardedInters, "ready", true, {"InitAds", "ShowRewardedInterstitialAds"}},
      {"RewardedInterstitalVideo", rewardedInters, "unready", false, {"InitAds", "ShowRewardedInterstitialAds"}},
      {"RewardedInterstitalVideo", rewardedInters, "fail", false, {kInitFailed, Failed("ShowRewardedInterstitialAds")}},
      {"IsRewardedInterstitialReady", isRewardedInters, "ready", true, {"InitAds", "Show IsRewardedInterstitialReady  "}},
      {"IsRewardedInterstitialReady", isRewardedInters, "unready", false, {"InitAds", "Show IsRewardedInterstitialReady  "}},
      {"IsRewardedInterstitialReady",
       isRewardedInters,
       "fail",
       false,
       {kInitFailed, "Show IsRewardedInterstitialReady  ", Failed("IsRewardedInterstitialReady")}},
  };
}

TYPED_TEST(JniAdBridgeSameAnswers, EveryOperationAnswersAndLogsAsTheTableSays) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(std::string(row.op) + " / " + row.answer);
    // The manager and the activity are static and survive from row to row. Clearing them makes the
    // next call create and initialise the manager again, which is what produces the first expected
    // line.
    ADControlMerge::javaClass2 = {};
    ADControlMerge::context = {};
    // Done before the capture starts, so that nothing logged while setting the answer can end up
    // among the row's lines.
    this->side.Tell(row.answer);
    engine::LogCapture log;
    EXPECT_EQ(row.run(), row.result);
    EXPECT_EQ(log.Lines(), row.lines);
    // Again: the manager is kept (even when its Init failed), so only the call's own lines.
    log.Clear();
    EXPECT_EQ(row.run(), row.result);
    // For theNext with "fail" this leaves the "ShowAds onNextLvel" line and the ShowAds exception;
    // for GetVideoStatus with "ready" it leaves nothing at all.
    EXPECT_EQ(log.Lines(), Strings(row.lines.begin() + 1, row.lines.end()));
  }
}

class JniAdBridgeTest : public testing::Test {
 protected:
  // Each test's BackendScope is local to its body and is already gone here, so the call goes
  // through whichever backend was there before and may throw.
  void TearDown() override {
    try {
      JavaManager().CallStatic("Reset");
    } catch (const bridge::Error&) {
    }
  }
};

TEST_F(JniAdBridgeTest, TheJavaManagerIsAskedWithTheActivityAndTheGamesArguments) {
  jnitest::BackendScope scope(jnitest::GameBackend());
  JavaManager().CallStatic("Reset");
  ADControlMerge::theNext();
  ADControlMerge::RewardedVideo();
  ADControlMerge::ShowBanner();
  // Makes GetVideoStatus answer true. A failed call gives true as well, so it is the
  // "GetVideoStatus()" entry in the list below that shows the question reached Java.
  JavaManager().CallStatic("SetShowing", true);
  EXPECT_TRUE(ADControlMerge::GetVideoStatus());
  // Four operations and a status query share a single Init, since the first call makes the manager
  // and the others reuse it. Reset and SetShowing do not appear in the record.
  EXPECT_EQ(JavaCalls(), (Strings{"Init(com.mergefight.game.GameActivity)", "ShowAds(false)", "ShowRewardedAds(true)",
                                  "BannerShow()", "GetVideoStatus()"}));
}

TEST_F(JniAdBridgeTest, AMissingClassIsTheGamesLoggedFailure) {
  jnitest::BackendScope scope(jnitest::BareBackend());
  const std::string missing = "java.lang.ClassNotFoundException: com.mergefight.game.AdManager";
  engine::LogCapture log;
  EXPECT_FALSE(ADControlMerge::IsRewardedReady());
  EXPECT_TRUE(ADControlMerge::GetVideoStatus());
  // With no class there is no manager to keep, so each operation tries to make one and logs the
  // init error again. IsRewardedReady then fails on the null object, while GetVideoStatus is a
  // static call and fails on the missing class itself.
  EXPECT_EQ(log.Lines(), (Strings{"  init  error!" + missing, "Show IsRewardedReady  ",
                                  "java.lang.NullPointerException: Attempt to invoke method 'IsRewardedReady' on a "
                                  "null object reference",
                                  "  init  error!" + missing, missing}));
}

TEST_F(JniAdBridgeTest, AMissingMethodIsTheGamesLoggedFailure) {
  // The older manager has only Init, declared with an Object parameter: the activity is
  // passed as its superclasses until that signature matches.
  jnitest::BackendScope scope(jnitest::PartialBackend());
  engine::LogCapture log;
  EXPECT_FALSE(ADControlMerge::IsRewardedReady());
  EXPECT_FALSE(ADControlMerge::RewardedVideo());
  EXPECT_TRUE(ADControlMerge::GetVideoStatus());
  // Worded as on a device, and as through the in-process stand-in.
  const std::string noMethod = "java.lang.NoSuchMethodError: no non-static method \"Lcom/mergefight/game/AdManager;.";
  // Init worked, so "InitAds" appears once for all three calls. Each error ends in the JNI
  // signature that was looked up: (Z)Z takes a boolean and returns one.
  EXPECT_EQ(log.Lines(),
            (Strings{"InitAds", "Show IsRewardedReady  ", noMethod + "IsRewardedReady()Z\"", noMethod + "ShowRewardedAds(Z)Z\"",
                     "java.lang.NoSuchMethodError: no static method "
                     "\"Lcom/mergefight/game/AdManager;.GetVideoStatus()Z\""}));
}

// The real game scene past its tutorial, as the game's own reward tests have it, with the
// Java manager behind the bridge.
class JniRewardedFlowTest : public mftest::GameScene {
 protected:
  // The order counts: the backend must be installed and the Java record cleared before Boot, which
  // makes the one Init call the first test looks for. The money is zeroed after Boot so that a
  // payment can be read as a plain total.
  void SetUp() override {
    GameScene::SetUp();
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    _previous = bridge::SetBackend(jnitest::GameBackend());
    JavaManager().CallStatic("Reset");
    Boot();  // the ad bridge starts: the Java manager is made and initialised
    gc()->moneyCount = gc()->moneyCountVisible = 0;
  }
  // The scene goes first, while the Java backend is still installed. The static manager and
  // activity are then dropped before the old backend returns, so no later test is left with
  // objects from this one.
  void TearDown() override {
    GameScene::TearDown();
    try {
      JavaManager().CallStatic("Reset");
    } catch (const bridge::Error&) {
    }
    game::ADControlMerge::javaClass2 = {};
    game::ADControlMerge::context = {};
    bridge::SetBackend(_previous);
  }
  // Counts exact matches, arguments included: "ShowRewardedAds(true)" does not count a call made
  // with false.
  int CallsOf(const std::string& call) {
    int n = 0;
    for (const std::string& c : JavaCalls()) n += c == call;
    return n;
  }
  void Focus(bool on) { world->SetApplicationFocus(on); }
  game::AdsControllerReward* reward() { return game::AdsControllerReward::Instante(); }

 private:
  std::shared_ptr<bridge::Backend> _previous;
};

TEST_F(JniRewardedFlowTest, ARewardedAdvertisementStartedInJavaPaysOnceWhenTheFocusReturns) {
  EXPECT_EQ(CallsOf("Init(com.mergefight.game.GameActivity)"), 1);
  // Capturing starts after Boot, so no "InitAds" is expected below.
  engine::LogCapture log;
  reward()->ShowAdReward("coin_reward", game::AdRewardType::OpenChest);
  EXPECT_EQ(log.Lines(), (Strings{"Rewarded Load : coin_reward : OpenChest", "Show IsRewardedReady  ", "ShowRewardedAds"}));
  EXPECT_EQ(CallsOf("ShowRewardedAds(true)"), 1);
  // The reward is only marked as due at this point. Losing the focus pays nothing, and getting it
  // back pays the 1000.
  EXPECT_TRUE(reward()->takeReward);
  Focus(false);
  EXPECT_EQ(gc()->moneyCount, 0);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 1000);
  EXPECT_TRUE(gc()->canUseRewardAd);
  // A second trip away and back must leave the total at 1000, not 2000.
  Focus(false);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 1000);
}

TEST_F(JniRewardedFlowTest, NothingStartsOrPaysWhenJavaHasNoAdvertisementReady) {
  JavaManager().CallStatic("SetAnswer", "unready");
  reward()->ShowAdReward("coin_reward", game::AdRewardType::OpenChest);
  // ShowAdReward asks IsRewardedReady first and stops at a no, so the show call never reaches
  // Java. RewardedVideo called directly has no such check of its own in the table's log.
  EXPECT_EQ(CallsOf("ShowRewardedAds(true)"), 0);
  EXPECT_FALSE(reward()->takeReward);
  Focus(false);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 0);
  EXPECT_FALSE(gc()->canUseRewardAd);
}

}  // namespace
