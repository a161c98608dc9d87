/*
 * Answers the bridge's ad calls out of one State per game, so each Manager object the game creates
 * sees the same advertisement. A show call that succeeds only bumps a counter and fills `pending`;
 * no focus changes inside the call. BetweenFrames then moves `pending` to `showing`, and later
 * clears it, telling the world about focus at both moments. The front end therefore has to keep
 * calling it, or a started advertisement stays pending.
 */
#include "app/ads/StandInAdManager.h"

#include <algorithm>
#include <stdexcept>

#include "app/headless/StandInAds.h"
#include "engine/core/Services.h"
#include "engine/platform/Application.h"
#include "engine/platform/bridge/JavaObject.h"

namespace app {

namespace {

using Kind = StandInAdManager::Kind;

// One per game: a slot of the game's runtime (engine/core/Services.h), kept across
// restarts of its world as the platform's manager outlives the app.
struct State {
  static constexpr bool kOwnedByRuntime = true;
  StandInAdManager::Counters counters;
  float advertisementSeconds = 0;
  bool interstitials = true;
  // Kept apart from `showing` so that a show call made while an advertisement is up waits its turn
  // instead of changing the one on show.
  Kind pending = Kind::None;
  Kind showing = Kind::None;
  float shownSeconds = 0;
  bool skipped = false;
};

State& S() { return engine::Services::Current().Get<State>(); }

// The per-object state of a manager object; the answers are shared by all of them.
struct Manager {};

// A call into the manager while it is told to fail raises a platform error.
void FailIfTold(const char* method) {
  if (StandInAds::answer() == StandInAds::Answer::Fail)
    throw std::runtime_error(std::string("java.lang.IllegalStateException: stand-in ad manager: ") + method + " failed");
}

// True under NoStart as well, so readiness alone does not promise that an advertisement will
// start; Show tests for NoStart itself.
bool Ready(const char* method) {
  FailIfTold(method);
  return StandInAds::answer() == StandInAds::Answer::Ready || StandInAds::answer() == StandInAds::Answer::NoStart;
}

// Starts an advertisement when ready; a newer one replaces one the front end has not
// played yet (a device shows one at a time).
bool Show(const char* method, Kind kind, int64_t& counter) {
  if (!Ready(method) || StandInAds::answer() == StandInAds::Answer::NoStart) return false;
  // Counts starts, not openings: two rewarded shows between the same two frames add 2 here, yet
  // only the second one is left in `pending` to open.
  ++counter;
  S().pending = kind;
  return true;
}

}  // namespace

std::string StandInAdManagerClassName() { return engine::Application::identifier() + ".AdManager"; }

void RegisterStandInAdManager(engine::bridge::Registry& registry) {
  using engine::bridge::JavaObject;
  registry.Register<Manager>(StandInAdManagerClassName())
      .Method("Init",
              [](Manager&, JavaObject) {
                FailIfTold("Init");
                ++S().counters.inits;
              })
      .Method("ShowAds",
              [](Manager&, bool) {
                // With interstitials off the call must still throw when told to fail, hence the
                // comma expression: FailIfTold runs first, then false is the answer.
                if (!S().interstitials) return (FailIfTold("ShowAds"), false);
                return Show("ShowAds", Kind::Interstitial, S().counters.interstitialsShown);
              })
      .Method("ShowRewardedAds",
              [](Manager&, bool) { return Show("ShowRewardedAds", Kind::Rewarded, S().counters.rewardedShown); })
      .Method("ShowRewardedInterstitialAds",
              [](Manager&, bool) {
                return Show("ShowRewardedInterstitialAds", Kind::RewardedInterstitial, S().counters.rewardedInterstitialsShown);
              })
      .Method("IsRewardedReady", [](Manager&) { return Ready("IsRewardedReady"); })
      .Method("IsIntersReady", [](Manager&) { return Ready("IsIntersReady") && S().interstitials; })
      .Method("IsRewardedInterstitialReady", [](Manager&) { return Ready("IsRewardedInterstitialReady"); })
      .Method("BannerShow",
              [](Manager&) {
                FailIfTold("BannerShow");
                ++S().counters.bannerShows;
              })
      .Method("BannerDestory",
              [](Manager&) {
                FailIfTold("BannerDestory");
                ++S().counters.bannerDestroys;
              })
      // Whether an advertisement is on show.
      .StaticMethod("GetVideoStatus", [] {
        FailIfTold("GetVideoStatus");
        // Stays false while an advertisement is merely pending; it turns true once BetweenFrames
        // has opened it.
        return S().showing != Kind::None;
      });
}

void UnregisterStandInAdManager(engine::bridge::Registry& registry) { registry.Unregister(StandInAdManagerClassName()); }

const StandInAdManager::Counters& StandInAdManager::counters() { return S().counters; }

void StandInAdManager::Reset() {
  // Both settings are saved first because assigning a fresh State would put them back to 0 seconds
  // and on.
  const float seconds = S().advertisementSeconds;
  const bool interstitials = S().interstitials;
  S() = State{};
  S().advertisementSeconds = seconds;
  S().interstitials = interstitials;
}

float StandInAdManager::advertisementSeconds() { return S().advertisementSeconds; }
void StandInAdManager::SetAdvertisementSeconds(float seconds) { S().advertisementSeconds = seconds; }
bool StandInAdManager::interstitials() { return S().interstitials; }
void StandInAdManager::SetInterstitials(bool on) { S().interstitials = on; }

void StandInAdManager::BetweenFrames(engine::World& world, float realSeconds) {
  State& s = S();
  // Closing comes before opening, so an advertisement opened by this call cannot also be closed by
  // it and gets at least one frame.
  if (s.showing != Kind::None) {
    s.shownSeconds += std::max(0.0f, realSeconds);
    // With 2 s set and frames of 0.5 s, the fourth call after opening reaches 2.0 and closes it.
    // With 0 s the test 0 < 0 is false, so even a frame of no length ends it. Returning here also
    // holds back any pending one.
    if (!s.skipped && s.shownSeconds < s.advertisementSeconds) return;
    s.showing = Kind::None;
    s.skipped = false;
    world.SetApplicationFocus(true);
  }
  // Reached right after a close too: a waiting advertisement opens in the same call, and the world
  // sees focus gained and then lost.
  if (s.pending == Kind::None) return;
  s.showing = s.pending;
  s.pending = Kind::None;
  s.shownSeconds = 0;
  s.skipped = false;
  world.SetApplicationFocus(false);
}

bool StandInAdManager::HasPendingAdvertisement() { return S().pending != Kind::None; }
Kind StandInAdManager::pendingKind() { return S().pending; }
bool StandInAdManager::AdvertisementShowing() { return S().showing != Kind::None; }
Kind StandInAdManager::showingKind() { return S().showing; }
// Keeps the last advertisement's time after it closes, until the next one opens or Reset runs.
float StandInAdManager::showingSeconds() { return S().shownSeconds; }

void StandInAdManager::Skip() {
  // Ignored when nothing is on show, so a pending advertisement cannot be skipped ahead of its
  // opening.
  if (S().showing != Kind::None) S().skipped = true;
}

}  // namespace app
