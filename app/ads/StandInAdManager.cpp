#include "app/ads/StandInAdManager.h"

#include <algorithm>
#include <stdexcept>

#include "app/headless/StandInAds.h"
#include "engine/platform/Application.h"
#include "engine/platform/bridge/JavaObject.h"

namespace app {

namespace {

using Kind = StandInAdManager::Kind;

struct State {
  StandInAdManager::Counters counters;
  Kind pending = Kind::None;
  Kind showing = Kind::None;
  float shownSeconds = 0;
  bool skipped = false;
};

State& S() {
  static thread_local State s;  // each game's thread has its own
  return s;
}

// The per-object state of a manager object; the answers are shared by all of them.
struct Manager {};

// A call into the manager while it is told to fail raises a platform error.
void FailIfTold(const char* method) {
  if (StandInAds::answer() == StandInAds::Answer::Fail)
    throw std::runtime_error(std::string("java.lang.IllegalStateException: stand-in ad manager: ") + method + " failed");
}

bool Ready(const char* method) {
  FailIfTold(method);
  return StandInAds::answer() == StandInAds::Answer::Ready || StandInAds::answer() == StandInAds::Answer::NoStart;
}

// Starts an advertisement when ready; a newer one replaces one the front end has not
// played yet (a device shows one at a time).
bool Show(const char* method, Kind kind, int64_t& counter) {
  if (!Ready(method) || StandInAds::answer() == StandInAds::Answer::NoStart) return false;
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
                if (!StandInAdManager::interstitials) return (FailIfTold("ShowAds"), false);
                return Show("ShowAds", Kind::Interstitial, S().counters.interstitialsShown);
              })
      .Method("ShowRewardedAds",
              [](Manager&, bool) { return Show("ShowRewardedAds", Kind::Rewarded, S().counters.rewardedShown); })
      .Method("ShowRewardedInterstitialAds",
              [](Manager&, bool) {
                return Show("ShowRewardedInterstitialAds", Kind::RewardedInterstitial, S().counters.rewardedInterstitialsShown);
              })
      .Method("IsRewardedReady", [](Manager&) { return Ready("IsRewardedReady"); })
      .Method("IsIntersReady", [](Manager&) { return Ready("IsIntersReady") && StandInAdManager::interstitials; })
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
        return S().showing != Kind::None;
      });
}

void UnregisterStandInAdManager(engine::bridge::Registry& registry) { registry.Unregister(StandInAdManagerClassName()); }

const StandInAdManager::Counters& StandInAdManager::counters() { return S().counters; }

void StandInAdManager::Reset() { S() = State{}; }

float StandInAdManager::advertisementSeconds = 0;
bool StandInAdManager::interstitials = true;

void StandInAdManager::BetweenFrames(engine::World& world, float realSeconds) {
  State& s = S();
  if (s.showing != Kind::None) {
    s.shownSeconds += std::max(0.0f, realSeconds);
    if (!s.skipped && s.shownSeconds < advertisementSeconds) return;
    s.showing = Kind::None;
    s.skipped = false;
    world.SetApplicationFocus(true);
  }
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
float StandInAdManager::showingSeconds() { return S().shownSeconds; }

void StandInAdManager::Skip() {
  if (S().showing != Kind::None) S().skipped = true;
}

}  // namespace app
