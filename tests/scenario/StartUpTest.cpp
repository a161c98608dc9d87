// The boot sequence in process: the loading screen's progress and switch, and the order of
// the game scene's two broadcasts.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "app/headless/GameHost.h"
#include "content/scenes/LoadingScene.h"
#include "content/scenes/Scenes.h"
#include "engine/platform/Log.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/LoadingScreen.h"
#include "game/data/DebugBalance.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/data/SaveLoadManager.h"
#include "tests/support/AppRunner.h"

namespace {

using scenariotest::TempDir;

// Registers with both broadcasts when created and notes the order of the calls.
class Probe : public engine::Component {
 public:
  // Both handlers registered in Awake append here, so the order of the entries is the order in
  // which the two broadcasts arrived.
  std::vector<std::string> events;
  size_t tableSize = 0;
  void Awake() override {
    game::DebugBalance::onLoaded.Add(this, [this](const game::BalanceTable& t) {
      events.push_back("balance");
      // Only the row count is kept, which is enough to show later that the table arrived filled.
      tableSize = t.size();
    });
    // The record itself is ignored: the test asks when it is handed out, not what it holds.
    game::SaveLoadManager::onLoaded.Add(this, [this](game::SaveData) { events.push_back("save"); });
  }
};

// What one frame of the loading screen showed. The text is empty if the screen has no label, and
// videoFrame is -1 if the world has no video player.
struct Sample {
  int64_t frame;
  double realTime;
  std::string text;
  int64_t videoFrame;
};

class Boot : public ::testing::Test {
 protected:
  TempDir data;
  // Members are initialised in the order they are declared, so data must stay above host, which
  // takes its path here.
  app::GameHost host{{data.Path(), 1, false}};
  // Belongs to the world that created it, not to the fixture. A restart runs onWorldStarted again
  // and points this at the new world's probe.
  Probe* probe = nullptr;

  void SetUp() override {
    // Has to be set before host.Start, or the first world would come up without a probe.
    host.onWorldStarted = [this](engine::World& w) {
      engine::GameObject* go = w.CreateGameObject("Probe");
      // Without this the switch from the loading scene to the game scene would destroy the probe
      // and the events it has noted.
      w.DontDestroyOnLoad(go);
      probe = go->AddComponent<Probe>();
    };
  }

  // Steps frames until the game scene is active, sampling the loading screen each frame.
  std::vector<Sample> RunLoadingScreen(int64_t videoFrames = -1) {
    std::string error;
    EXPECT_TRUE(host.Start(error)) << error;
    engine::World& w = host.world();
    // A negative count leaves the clip's own length alone. The length is replaced after Start but
    // before the first StepFrame, so every sample is taken with the new one.
    if (videoFrames >= 0)
      if (auto* v = w.FindObjectOfType<engine::VideoPlayer>()) v->frameCount = videoFrames;
    std::vector<Sample> samples;
    // Gives up after 3600 frames, a minute at 60 frames per second. The expectation after the loop
    // then reports that the game scene never came.
    for (int i = 0; i < 60 * 60 && w.activeSceneName() != content::kGameSceneName; ++i) {
      host.StepFrame();
      // A frame without a loading screen adds no sample, so the last sample is the last frame on
      // which the screen was found.
      if (auto* screen = w.FindObjectOfType<game::LoadingScreen>()) {
        auto* video = w.FindObjectOfType<engine::VideoPlayer>();
        samples.push_back({w.time().frameCount, w.time().unscaledTime, screen->progressText ? screen->progressText->text : "",
                           video ? video->frame() : -1});
      }
    }
    EXPECT_EQ(w.activeSceneName(), content::kGameSceneName);
    return samples;
  }
};

// Reads the leading digits and stops at the first other character: "90%" gives 90. Text that does
// not start with a number leaves -1.
int Percent(const std::string& text) {
  int v = -1;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

TEST_F(Boot, ProgressRisesToNinetyWaitsForTheVideoThenSwitchesOneSecondAfterTheEnd) {
  constexpr int64_t kVideo = 300;  // 10 s at 30 frames per second: the load is far quicker
  std::vector<Sample> s = RunLoadingScreen(kVideo);
  ASSERT_FALSE(s.empty());
  int last = -1;
  // The size of the list stands for "not found yet", so the ASSERT_LT checks below double as
  // checks that both moments came.
  size_t pastNinety = s.size(), firstHundred = s.size();
  for (size_t i = 0; i < s.size(); ++i) {
    ASSERT_EQ(s[i].text.back(), '%') << s[i].text;
    int p = Percent(s[i].text);
    EXPECT_GE(p, last) << "the text never goes back (frame " << s[i].frame << ")";
    last = p;
    // While 90% shows, the video may not have passed frame 300 less the tail. The first sample
    // above 90 must lie beyond that same frame, so the two checks meet at one limit.
    if (p == 90) {
      EXPECT_LE(s[i].videoFrame, kVideo - game::LoadingScreen::kVideoTailFrames) << "90% lasts while the video plays";
    }
    if (p > 90 && pastNinety == s.size()) pastNinety = i;
    if (p == 100 && firstHundred == s.size()) firstHundred = i;
  }
  ASSERT_LT(pastNinety, s.size());
  ASSERT_LT(firstHundred, s.size());
  // Guards the index below: with pastNinety at 0, subtracting 1 from an unsigned value would wrap
  // round.
  ASSERT_GT(pastNinety, 0u);
  EXPECT_EQ(Percent(s[pastNinety - 1].text), 90) << "a quick load holds at 90% for the video";
  EXPECT_GT(s[pastNinety].videoFrame, kVideo - game::LoadingScreen::kVideoTailFrames);
  // The table is ready long before, so 99% gives way to 100% at once; 100% lasts 1 s.
  const double hundredFor = s.back().realTime - s[firstHundred].realTime;
  // Times are sampled once a frame, so the second can only be measured to within a few frames. The
  // margin is 2.5 frames at 60 per second, about 0.042 s.
  EXPECT_NEAR(hundredFor, 1.0, 2.5 / 60);
  EXPECT_EQ(probe->events, (std::vector<std::string>{}));  // nothing is broadcast in the loading scene
}

TEST_F(Boot, TheGameSceneHandsOutTheBalanceTableBeforeTheSaveRecord) {
  RunLoadingScreen();
  // The loop in RunLoadingScreen stops as soon as the game scene is active, so the broadcasts are
  // given a few more frames to happen.
  for (int i = 0; i < 5; ++i) host.StepFrame();
  EXPECT_EQ(probe->events, (std::vector<std::string>{"balance", "save"}));
  EXPECT_EQ(probe->tableSize, 190u);
  ASSERT_NE(game::DebugBalanceLoaded::Instante(), nullptr) << "the holder came along from the loading scene";
  EXPECT_TRUE(game::DebugBalanceLoaded::Instante()->isLoaded);
}

TEST_F(Boot, ARestartBootsAgainFromTheLoadingScreen) {
  RunLoadingScreen();
  std::string error;
  // Capturing starts after the first boot, so the message counted below can come only from the
  // second.
  engine::LogCapture log;
  ASSERT_TRUE(host.Restart(error)) << error;
  EXPECT_EQ(host.world().activeSceneName(), content::kLoadingSceneName);
  for (int i = 0; i < 600 && host.world().activeSceneName() != content::kGameSceneName; ++i) host.StepFrame();
  host.StepFrame();
  EXPECT_EQ(log.Count("Empty save data. Creating New"), 1);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"balance", "save"})) << "a new probe in the new world";
}

// A loading scene without the balance holder still lets the next scene in.
TEST(LoadingScreen, WithoutAHolderTheNextSceneStillComes) {
  // A bare world with two small scenes instead of the host, so that the balance holder can be left
  // out.
  engine::World world;
  world.RegisterScene("Loading", [](engine::World& w) {
    auto* screen = w.CreateGameObject("LoadingScreen")->AddComponent<game::LoadingScreen>();
    screen->loadScene = "Next";
  });
  world.RegisterScene("Next", [](engine::World&) {});
  // Has to exist before LoadScene, or a message logged while the scene starts would be missed.
  engine::LogCapture log;
  world.LoadScene("Loading");
  // At most 300 steps of 1/60 s, five seconds of game time.
  for (int i = 0; i < 300 && world.activeSceneName() != "Next"; ++i) world.Step(1.0f / 60);
  EXPECT_EQ(world.activeSceneName(), "Next");
  EXPECT_TRUE(log.Contains("LoadingScreen: no balance holder in this scene"));
}

TEST(LoadingScreen, ProgressLabels) {
  EXPECT_EQ(game::LoadingScreen::ProgressLabel(0), "0%");
  EXPECT_EQ(game::LoadingScreen::ProgressLabel(0.3f), "30%");
  // 0.9f is slightly less than 0.9, and its exact product with 100 is about 89.999998. Cutting
  // that off would give 89%, so the label must not lose the last percent here.
  EXPECT_EQ(game::LoadingScreen::ProgressLabel(0.9f), "90%");
  // The label rounds down: 89.9 shows as 89%, never as a 90% that has not been reached.
  EXPECT_EQ(game::LoadingScreen::ProgressLabel(0.899f), "89%");
}

}  // namespace
