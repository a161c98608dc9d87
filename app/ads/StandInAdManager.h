#pragma once
// The stand-in for the platform-side ad manager on builds without the Android application
// objects (desktop, headless). It is a class of the bridge's stand-in registry named like the
// real one (the application identifier followed by ".AdManager"), with the real one's
// methods: Init, ShowAds, ShowRewardedAds, ShowRewardedInterstitialAds, IsRewardedReady,
// IsIntersReady, IsRewardedInterstitialReady, BannerShow, BannerDestory and the class-level
// GetVideoStatus.
//
// What it answers follows StandInAds::answer() (the scenario commands `ads ready|unready|
// nostart|fail`): ready - every readiness query is true and every show starts an
// advertisement; unready - every readiness query is false and no show starts one; nostart -
// every readiness query is true but no show starts one (the show answers false); fail -
// every call raises a platform error (the caller sees a bridge::Error with its message).
//
// An advertisement that starts takes the app's focus away, as a real one does, and gives it
// back when it ends. The stand-in only records that one has started; the front end calls
// StandInAdManager::BetweenFrames after every frame it steps (app::GameHost runs it as an
// after-frame hook when its Config asks for the stand-in), which opens a started
// advertisement (the world loses the focus) and, once it has been on show for
// advertisementSeconds() of real time or was skipped, closes it (the world regains the
// focus). With the headless default of 0 s an advertisement is on show for exactly one
// frame: started during frame N, focus lost after frame N, focus regained after frame N+1.
// The window draws the advertisement on show as an overlay with a skip control.
//
// Registration: who registers the stand-in decides whether the game finds an ad manager.
//   - The window registers it when it starts, so a player meets advertisements as on a
//     device.
//   - The headless runner registers it at a scenario's first `ads ready|unready|nostart|fail`
//     command. A scenario with no such command runs as a build without the platform's
//     manager: the bridge knows no such class, and every ad operation fails with its log
//     lines ("  init  error!" and the failure of its own call), as on a bare desktop.
//   - The host (app::GameHost) runs BetweenFrames after every frame it steps.
// Everything here belongs to one game: the registry it registers into is the game's own
// (Registry::Default() is the current game's), and the counters, the advertisement on show
// and the answers are kept in the game's runtime. Registration lasts as long as the game's
// host (the platform side outlives a restart of the app). The game's thread only.
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/bridge/Registry.h"

namespace app {

// The class name the game looks for.
std::string StandInAdManagerClassName();

// Registers the stand-in (replacing an earlier registration). Managers the game made before
// keep working.
void RegisterStandInAdManager(engine::bridge::Registry& registry = engine::bridge::Registry::Default());
// Removes the class: from then on creating a manager fails with a missing-class error.
void UnregisterStandInAdManager(engine::bridge::Registry& registry = engine::bridge::Registry::Default());

class StandInAdManager {
 public:
  enum class Kind { None, Interstitial, Rewarded, RewardedInterstitial };

  // What the stand-in has been asked, for tests and the window's overlay.
  struct Counters {
    int64_t inits = 0;
    int64_t interstitialsShown = 0;
    int64_t rewardedShown = 0;
    int64_t rewardedInterstitialsShown = 0;
    int64_t bannerShows = 0;
    int64_t bannerDestroys = 0;
  };
  static const Counters& counters();
  // Clears the counters and any pending or showing advertisement.
  static void Reset();

  // How long an advertisement stays on show, in seconds of real time (0, the default: one
  // frame). The game's own setting, kept across Reset.
  static float advertisementSeconds();
  static void SetAdvertisementSeconds(float seconds);
  // Whether interstitial placements show at all (the window's desktop mode turns them off:
  // IsIntersReady answers false and ShowAds starts none). Rewarded ones are unaffected. The
  // game's own setting (on by default), kept across Reset.
  static bool interstitials();
  static void SetInterstitials(bool on);

  // The front end's hook, called once after every frame it steps with that frame's real
  // time: ends the advertisement on show when its time is up or it was skipped (focus
  // gained), then opens a started one (focus lost).
  static void BetweenFrames(engine::World& world, float realSeconds);

  // An advertisement started and not yet opened.
  static bool HasPendingAdvertisement();
  static Kind pendingKind();
  // The advertisement on show, and for how long it has been.
  static bool AdvertisementShowing();
  static Kind showingKind();
  static float showingSeconds();
  // The overlay's skip control: the advertisement on show ends at the next BetweenFrames.
  static void Skip();
};

}  // namespace app
