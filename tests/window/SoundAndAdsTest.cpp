// Sound from the engine's audio sources through the mixer, and the stand-in
// advertisement's overlay in a reward flow.
#include <cmath>

#include "WindowTestSupport.h"
#include "app/audio/Mixer.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/GameAudio.h"
#include "app/headless/Options.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/ads/ADControlMerge.h"
#include "game/core/GameController.h"

namespace mftest {
namespace {

float Rms(app::Mixer& mixer, int frames = 2048) {
  std::vector<float> buf(static_cast<size_t>(frames) * 2);
  mixer.Mix(buf.data(), frames);
  double sum = 0;
  for (float v : buf) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(buf.size())));
}

TEST(GameAudio, SourcesPlayAtTheirVolumesAndStopWithTheirSources) {
  engine::World world;
  auto* src = world.CreateGameObject("Music")->AddComponent<engine::AudioSource>();
  src->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"music_loop", INFINITY});
  src->loop = true;
  app::Mixer mixer;  // not opened: mixed by hand
  app::GameAudio audio(mixer);

  audio.Update(world);
  EXPECT_EQ(mixer.ActiveVoices(), 0) << "nothing plays before Play";

  src->Play();
  audio.Update(world);
  ASSERT_EQ(mixer.ActiveVoices(), 1);
  Rms(mixer, 44100 / 2);  // past the clip's first notes
  float loud = Rms(mixer);
  EXPECT_GT(loud, 0.005f);

  src->volume = 0.25f;
  audio.Update(world);
  float quiet = Rms(mixer);
  EXPECT_GT(quiet, 0.0f);
  EXPECT_LT(quiet, loud * 0.6f) << "the volume change did not reach the mixer";

  // A one-shot on the same source plays beside the loop; a clip with no sound plays nothing.
  src->PlayOneShot(std::make_shared<engine::AudioClip>(engine::AudioClip{"coin", 0.5f}));
  src->PlayOneShot(std::make_shared<engine::AudioClip>(engine::AudioClip{"no such clip", 0.5f}));
  audio.Update(world);
  EXPECT_EQ(mixer.ActiveVoices(), 2);

  src->Stop();
  audio.Update(world);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_EQ(audio.activeVoices(), 0);

  // A restart is a new playback.
  src->Play();
  audio.Update(world);
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  world.DestroyImmediate(src->gameObject());
  audio.Update(world);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(AdOverlay, RewardedAdvertisementCountsDownThenClosesAndPays) {
  GameRun run;
  app::StandInAdManager::SetAdvertisementSeconds(3600);  // as in the window: closed by the player
  ASSERT_TRUE(run.Run(kToLobby));
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  int32_t before = gc->moneyCount;
  // The chest pays its coins for a rewarded advertisement.
  ASSERT_TRUE(run.Run("press ChestButton\n"));
  std::unique_ptr<app::Canvas> canvas = app::Canvas::CreateOffscreen(kW, kH);
  ASSERT_NE(canvas, nullptr);
  app::AdOverlay overlay;
  const engine::Vec2 close{955.0f * kW / 1080, 315.0f * kW / 1080};  // the close button's centre
  auto frame = [&](float seconds) {
    run.host().StepFrame(seconds);  // with the ad manager's after-frame work
    overlay.Draw(*canvas);
  };
  frame(1.0f / 60);
  ASSERT_TRUE(app::AdOverlay::Showing()) << "the chest started no advertisement";
  EXPECT_EQ(app::StandInAdManager::showingKind(), app::StandInAdManager::Kind::Rewarded);

  // Before the countdown ends the close button does nothing.
  EXPECT_TRUE(overlay.Press(close));
  frame(1.0f / 60);
  EXPECT_TRUE(app::AdOverlay::Showing());
  EXPECT_GT(app::AdOverlay::SecondsLeft(), 0);
  // A press elsewhere is taken by the overlay too, and closes nothing.
  for (int i = 0; i < 6 * 60; ++i) frame(1.0f / 60);
  EXPECT_EQ(app::AdOverlay::SecondsLeft(), 0);
  EXPECT_TRUE(overlay.Press({20, 900}));
  frame(1.0f / 60);
  EXPECT_TRUE(app::AdOverlay::Showing());

  EXPECT_TRUE(overlay.Press(close));
  frame(1.0f / 60);
  EXPECT_FALSE(app::AdOverlay::Showing());
  EXPECT_FALSE(overlay.Press(close)) << "no overlay, no press taken";
  // Focus came back: the reward is paid.
  ASSERT_TRUE(run.Run("frames 60\n"));
  EXPECT_GT(gc->moneyCount, before);
}

TEST(AdOverlay, OnTheDesktopNoInterstitialShowsAndARewardPaysAfterABriefStandIn) {
  struct Restore {
    ~Restore() { app::AdOverlay::SetBrief(false); }
  } restore;
  app::AdOverlay::SetBrief(true);

  GameRun run;
  // The window's desktop mode (the game's own settings).
  app::StandInAdManager::SetAdvertisementSeconds(app::AdOverlay::kBriefSeconds);
  app::StandInAdManager::SetInterstitials(false);
  ASSERT_TRUE(run.Run(std::string("ads ready\n") + kToLobby));
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  // The end of a level asks for an interstitial: none starts, and none reads as ready.
  EXPECT_FALSE(game::ADControlMerge::theNext());
  EXPECT_FALSE(game::ADControlMerge::IsIntersReady());
  EXPECT_EQ(app::StandInAdManager::counters().interstitialsShown, 0);
  EXPECT_FALSE(app::StandInAdManager::HasPendingAdvertisement());

  // The chest's rewarded placement: a stand-in of about a second that ends by itself, then pays.
  int32_t before = gc->moneyCount;
  ASSERT_TRUE(run.Run("press ChestButton\n"));
  std::unique_ptr<app::Canvas> canvas = app::Canvas::CreateOffscreen(kW, kH);
  ASSERT_NE(canvas, nullptr);
  app::AdOverlay overlay;
  int shownFrames = 0;
  for (int i = 0; i < 5 * 60; ++i) {
    run.host().StepFrame(1.0f / 60);  // with the ad manager's after-frame work
    overlay.Draw(*canvas);
    if (app::AdOverlay::Showing()) ++shownFrames;
    else if (shownFrames > 0) break;
  }
  EXPECT_GE(shownFrames, 55);
  EXPECT_LE(shownFrames, 65) << "the stand-in lasts about a second and needs no click";
  ASSERT_TRUE(run.Run("frames 60\n"));
  EXPECT_GT(gc->moneyCount, before);
}

TEST(AdsOption, TheWindowTakesDesktopOrStandInAndHeadlessRunsRefuseIt) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    app::Options::Ads ads;
  };
  using A = app::Options::Ads;
  const Case cases[] = {
      {{}, true, A::Desktop},
      {{"--ads", "stand-in"}, true, A::StandIn},
      {{"--ads=desktop"}, true, A::Desktop},
      {{"--ads", "none"}, false, A::Desktop},
      {{"--ads"}, false, A::Desktop},
      {{"--ads", "desktop", "--ads", "stand-in"}, false, A::Desktop},
      {{"--headless", "--data-dir", "d", "--ads", "stand-in"}, false, A::Desktop},
      {{"--ads", "stand-in", "--headless", "--data-dir", "d"}, false, A::Desktop},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    app::Options o;
    std::string error;
    EXPECT_EQ(app::ParseOptions(c.args, o, error), c.ok) << error;
    if (c.ok) EXPECT_EQ(o.ads, c.ads);
    else EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace mftest
