// The ad bridge: creating the platform-side manager once, the calls of every operation,
// their log lines, and the failure rules (no manager, a failing "Init", a failing call).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "game/ads/ADControlMerge.h"
#include "tests/support/FakeAds.h"

namespace {

using game::ADControlMerge;
using mftest::BridgeScope;
using mftest::FakeAds;
using Strings = std::vector<std::string>;

// The line that a failed creation logs, because no class of that name is registered. It opens the
// linesWithout list of all the operations below; the blanks inside it count, since whole lines are
// compared.
const std::string kMissing = "  init  error!java.lang.ClassNotFoundException: com.mergefight.game.AdManager";

// The message logged when an operation goes on to call a manager that could not be created.
// `method` is the manager's method, not the operation's name: theNext, onGamePause and normalAds
// all expect "ShowAds" here.
std::string NullCall(const std::string& method) {
  return "java.lang.NullPointerException: Attempt to invoke method '" + method + "' on a null object reference";
}

// One row of the table that two tests run through. linesWith and callsWith leave out what the
// creation adds ("InitAds" and the Init call), which the test puts in front; linesWithout is
// complete and starts with the creation's failure. Rows are filled by position, so the order of
// the fields matters.
struct OperationCase {
  const char* name;
  std::function<bool()> run;  // the operation's answer (true for those with no result)
  Strings linesWith;          // log after "InitAds" against a manager answering true
  Strings callsWith;          // what the manager was asked after Init
  Strings linesWithout;       // log with no manager at all
  bool answerWithout;         // the answer then
};

std::vector<OperationCase> Operations() {
  // Gives an operation without a result the same shape as the others. It answers true whatever
  // happened, which is why ShowBanner and destoryBanner have answerWithout true although their
  // call failed.
  auto none = [](std::function<void()> f) {
    return [f] {
      f();
      return true;
    };
  };
  // Comparing linesWith and linesWithout shows which operations log their own line even if the
  // call fails: theNext, the two rewarded readiness questions and the two banner calls do.
  // RewardedVideo, onGamePause, normalAds, IsIntersReady and RewardedInterstitalVideo lose theirs,
  // and three of those lines end in the answer ("True"). GetVideoStatus stands apart: it has no
  // line of its own, reports the missing class a second time instead of a null call, and then
  // answers true.
  return {
      {"theNext",
       ADControlMerge::theNext,
       {"ShowAds onNextLvel"},
       {"ShowAds(false)"},
       {kMissing, "ShowAds onNextLvel", NullCall("ShowAds")},
       false},
      {"RewardedVideo",
       ADControlMerge::RewardedVideo,
       {"ShowRewardedAds"},
       {"ShowRewardedAds(true)"},
       {kMissing, NullCall("ShowRewardedAds")},
       false},
      {"IsRewardedReady",
       ADControlMerge::IsRewardedReady,
       {"Show IsRewardedReady  "},
       {"IsRewardedReady()"},
       {kMissing, "Show IsRewardedReady  ", NullCall("IsRewardedReady")},
       false},
      {"onGamePause",
       ADControlMerge::onGamePause,
       {"ShowAds onGamePauseTrue"},
       {"ShowAds(false)"},
       {kMissing, NullCall("ShowAds")},
       false},
      {"normalAds",
       ADControlMerge::normalAds,
       {"ShowAds normalAdsTrue"},
       {"ShowAds(false)"},
       {kMissing, NullCall("ShowAds")},
       false},
      {"ShowBanner",
       none(ADControlMerge::ShowBanner),
       {"showBanner "},
       {"BannerShow()"},
       {kMissing, "showBanner ", NullCall("BannerShow")},
       true},
      {"destoryBanner",
       none(ADControlMerge::destoryBanner),
       {"destoryBanner "},
       {"BannerDestory()"},
       {kMissing, "destoryBanner ", NullCall("BannerDestory")},
       true},
      {"IsIntersReady",
       ADControlMerge::IsIntersReady,
       {"Show IsIntersReady  True"},
       {"IsIntersReady()"},
       {kMissing, NullCall("IsIntersReady")},
       false},
      {"GetVideoStatus",
       ADControlMerge::GetVideoStatus,
       {},
       {"GetVideoStatus()"},
       {kMissing, "java.lang.ClassNotFoundException: com.mergefight.game.AdManager"},
       true},
      {"RewardedInterstitalVideo",
       ADControlMerge::RewardedInterstitalVideo,
       {"ShowRewardedInterstitialAds"},
       {"ShowRewardedInterstitialAds(true)"},
       {kMissing, NullCall("ShowRewardedInterstitialAds")},
       false},
      {"IsRewardedInterstitialReady",
       ADControlMerge::IsRewardedInterstitialReady,
       {"Show IsRewardedInterstitialReady  "},
       {"IsRewardedInterstitialReady()"},
       {kMissing, "Show IsRewardedInterstitialReady  ", NullCall("IsRewardedInterstitialReady")},
       false},
  };
}

TEST(AdBridgeTest, EveryOperationMakesItsOneCallAndLogsItsLine) {
  for (const OperationCase& op : Operations()) {
    SCOPED_TRACE(op.name);
    // A new scope for each row, as each expects the manager to be created and initialised again; a
    // manager kept from the row before would leave out "InitAds" and the Init call.
    BridgeScope bridge;
    auto fake = std::make_shared<FakeAds>();
    // Needed for the GetVideoStatus row, since the fake answers false to it unless told otherwise.
    fake->videoStatus = true;
    mftest::RegisterFakeAds(*bridge.registry, fake);
    engine::LogCapture log;
    EXPECT_TRUE(op.run());
    // For theNext the full log is "InitAds", "ShowAds onNextLvel" and the full call list is
    // "Init(android.app.Activity)", "ShowAds(false)". Comparing whole lists also catches an extra
    // line or a second call.
    Strings lines{"InitAds"};
    lines.insert(lines.end(), op.linesWith.begin(), op.linesWith.end());
    EXPECT_EQ(log.Lines(), lines);
    Strings calls{"Init(android.app.Activity)"};
    calls.insert(calls.end(), op.callsWith.begin(), op.callsWith.end());
    EXPECT_EQ(fake->calls, calls);
  }
}

TEST(AdBridgeTest, WithoutAManagerEveryOperationRetriesTheCreationAndLogsBothFailures) {
  for (const OperationCase& op : Operations()) {
    SCOPED_TRACE(op.name);
    BridgeScope bridge;
    engine::LogCapture log;
    EXPECT_EQ(op.run(), op.answerWithout);
    EXPECT_EQ(op.run(), op.answerWithout);
    // A failed creation is not remembered, so the second run logs the same lines again: theNext's
    // three lines become six.
    Strings twice = op.linesWithout;
    twice.insert(twice.end(), op.linesWithout.begin(), op.linesWithout.end());
    EXPECT_EQ(log.Lines(), twice);
  }
}

TEST(AdBridgeTest, ResultsAreTheManagersAndFailuresAnswerFalse) {
  BridgeScope bridge;
  auto fake = std::make_shared<FakeAds>();
  // Together these make the fake answer no to the readiness questions and to the requests to show
  // something.
  fake->ready = false;
  fake->starts = false;
  mftest::RegisterFakeAds(*bridge.registry, fake);
  engine::LogCapture log;
  EXPECT_FALSE(ADControlMerge::IsRewardedReady());
  EXPECT_FALSE(ADControlMerge::RewardedVideo());
  EXPECT_FALSE(ADControlMerge::IsIntersReady());
  EXPECT_FALSE(ADControlMerge::onGamePause());
  EXPECT_FALSE(ADControlMerge::GetVideoStatus());
  // Five operations give five lines: one for the creation and four for the operations, as
  // GetVideoStatus logs nothing. The line of IsRewardedReady carries no answer, while those of
  // IsIntersReady and onGamePause end in "False".
  EXPECT_EQ(log.Lines(), (Strings{"InitAds", "Show IsRewardedReady  ", "ShowRewardedAds", "Show IsIntersReady  False",
                                  "ShowAds onGamePauseFalse"}));

  // A manager without a method: the platform's message alone, and false.
  bridge.registry->Register(ADControlMerge::ManagerClassName());
  // Forgets the manager in use; otherwise the fake created above would go on answering and the
  // class just registered without methods would not be tried.
  ADControlMerge::javaClass2 = {};
  log.Clear();
  EXPECT_FALSE(ADControlMerge::RewardedVideo());
  // Both steps fail on their own: Init is logged with the "init  error!" prefix, then the
  // operation still calls the object it has and logs the bare message. The object exists, so this
  // is a missing method and not a null call.
  EXPECT_EQ(log.Lines(), (Strings{"  init  error!java.lang.NoSuchMethodError: no non-static method "
                                  "\"Lcom/mergefight/game/AdManager;.Init(Landroid/app/Activity;)V\"",
                                  "java.lang.NoSuchMethodError: no non-static method "
                                  "\"Lcom/mergefight/game/AdManager;.ShowRewardedAds(Z)Z\""}));
}

// Creating the object and calling Init are separate steps. The exception from Init is logged in
// place of "InitAds", but the object stays and answers both questions, so the call list holds a
// single Init.
TEST(AdBridgeTest, AManagerWhoseInitFailedIsKeptAndNotInitialisedAgain) {
  BridgeScope bridge;
  auto fake = std::make_shared<FakeAds>();
  fake->failInit = true;
  mftest::RegisterFakeAds(*bridge.registry, fake);
  engine::LogCapture log;
  EXPECT_TRUE(ADControlMerge::IsRewardedReady());
  EXPECT_TRUE(ADControlMerge::IsRewardedReady());
  EXPECT_EQ(log.Lines(), (Strings{"  init  error!java.lang.RuntimeException: no ad network", "Show IsRewardedReady  ",
                                  "Show IsRewardedReady  "}));
  EXPECT_EQ(fake->calls, (Strings{"Init(android.app.Activity)", "IsRewardedReady()", "IsRewardedReady()"}));
}

TEST(AdBridgeTest, AManagerThatAppearsLaterIsCreatedByTheNextOperation) {
  BridgeScope bridge;
  engine::LogCapture log;
  EXPECT_FALSE(ADControlMerge::IsRewardedReady());
  auto fake = std::make_shared<FakeAds>();
  mftest::RegisterFakeAds(*bridge.registry, fake);
  // Drops the three lines of the failed attempt, so that the comparison below covers the two later
  // calls alone.
  log.Clear();
  EXPECT_TRUE(ADControlMerge::IsRewardedReady());
  EXPECT_TRUE(ADControlMerge::IsRewardedReady());
  EXPECT_EQ(log.Lines(), (Strings{"InitAds", "Show IsRewardedReady  ", "Show IsRewardedReady  "}));
}

TEST(AdBridgeTest, TheFirstComponentIsTheInstanceSurvivesSceneLoadsAndInitialisesWhenItStarts) {
  BridgeScope bridge;
  auto fake = std::make_shared<FakeAds>();
  mftest::RegisterFakeAds(*bridge.registry, fake);
  engine::LogCapture log;
  {
    // The world has its own block so that its end can be observed while the bridge, the fake and
    // the log are still alive.
    engine::World world;
    engine::GameObject* first = world.CreateGameObject("ADControlMerge");
    auto* a = first->AddComponent<ADControlMerge>();
    auto* b = world.CreateGameObject("Second")->AddComponent<ADControlMerge>();
    EXPECT_EQ(ADControlMerge::Instance(), a);
    EXPECT_TRUE(first->dontDestroyOnLoad());
    EXPECT_FALSE(b->gameObject()->dontDestroyOnLoad());
    // Adding the components settles which one is the instance but does not touch the manager yet;
    // that waits for the first step.
    EXPECT_TRUE(fake->calls.empty());
    world.Step(1.0f / 60.0f);
    // Both start; the manager is made and initialised once.
    EXPECT_EQ(fake->calls, (Strings{"Init(android.app.Activity)"}));
    EXPECT_EQ(log.Count("InitAds"), 1);
  }
  // The app ends with its component: the next run makes and initialises a new manager.
  EXPECT_EQ(ADControlMerge::Instance(), nullptr);
  // The held manager is static, so it has to be let go when the instance ends. The operation below
  // then creates a new one, which makes the second "InitAds" in the log.
  EXPECT_FALSE(ADControlMerge::javaClass2);
  EXPECT_TRUE(ADControlMerge::IsRewardedReady());
  EXPECT_EQ(log.Count("InitAds"), 2);
}

}  // namespace
