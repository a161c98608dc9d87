/*
 * Turns advertising requests into calls on one platform-side Java object held in thread-local
 * statics. Each operation runs InitAd first, so a request made before the component's start still
 * finds the object created. The bridge call then runs inside Guarded or GuardedVoid, which turn an
 * exception into a log line and, where there is a result, a fallback answer. The component itself
 * only ties the object's life to the first registered instance.
 */
#include "game/ads/ADControlMerge.h"

#include <exception>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

std::string BoolText(bool v) { return v ? "True" : "False"; }

// One call on the manager: a failure of any kind is logged with its message alone and the
// call answers `onFailure`.
template <class F>
auto Guarded(F&& call, decltype(call()) onFailure) -> decltype(call()) {
  // Only exceptions derived from std::exception are absorbed; anything else thrown passes through
  // to the caller.
  try {
    return call();
  } catch (const std::exception& e) {
    engine::Log::Write(e.what());
    return onFailure;
  }
}

void GuardedVoid(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Log::Write(e.what());
  }
}

}  // namespace

std::string ADControlMerge::ManagerClassName() { return engine::Application::identifier() + ".AdManager"; }

void ADControlMerge::Awake() {
  // A later component leaves the registration alone and does not mark its own object to survive
  // scene loads.
  if (_instance.Get()) return;
  _instance = WeakSelf<ADControlMerge>();
  world().DontDestroyOnLoad(gameObject());
}

void ADControlMerge::Start() { InitAd(); }

void ADControlMerge::OnDestroy() {
  // The statics are shared, so destroying an unregistered duplicate must not release the manager
  // still in use.
  if (_instance.Get() != this) return;
  // Emptying the handle also reopens the guard in InitAd, which lets a later call create a fresh
  // manager.
  javaClass2 = {};
  context = {};
}

void ADControlMerge::InitAd() {
  if (javaClass2) return;
  try {
    // The activity comes first because Init needs it. If this or the construction throws,
    // javaClass2 stays empty and the next operation tries again.
    context = engine::bridge::CurrentActivity();
    javaClass2 = engine::bridge::JavaObject(ManagerClassName());
    javaClass2.Call("Init", context);
    engine::Log::Write("InitAds");
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("  init  error!") + e.what());
  }
}

bool ADControlMerge::theNext() {
  InitAd();
  engine::Log::Write("ShowAds onNextLvel");
  return Guarded([] { return javaClass2.CallBool("ShowAds", false); }, false);
}

bool ADControlMerge::RewardedVideo() {
  InitAd();
  return Guarded(
      [] {
        // The log line follows the call, so a call that throws leaves only its exception message
        // in the log.
        bool shown = javaClass2.CallBool("ShowRewardedAds", true);
        engine::Log::Write("ShowRewardedAds");
        return shown;
      },
      false);
}

bool ADControlMerge::IsRewardedReady() {
  InitAd();
  engine::Log::Write("Show IsRewardedReady  ");
  return Guarded([] { return javaClass2.CallBool("IsRewardedReady"); }, false);
}

bool ADControlMerge::onGamePause() {
  InitAd();
  return Guarded(
      [] {
        bool result = javaClass2.CallBool("ShowAds", false);
        // BoolText is appended without a separator, giving "ShowAds onGamePauseTrue".
        engine::Log::Write("ShowAds onGamePause" + BoolText(result));
        return result;
      },
      false);
}

bool ADControlMerge::normalAds() {
  InitAd();
  return Guarded(
      [] {
        bool result = javaClass2.CallBool("ShowAds", false);
        engine::Log::Write("ShowAds normalAds" + BoolText(result));
        return result;
      },
      false);
}

void ADControlMerge::ShowBanner() {
  InitAd();
  engine::Log::Write("showBanner ");
  GuardedVoid([] { javaClass2.Call("BannerShow"); });
}

void ADControlMerge::destoryBanner() {
  InitAd();
  engine::Log::Write("destoryBanner ");
  GuardedVoid([] { javaClass2.Call("BannerDestory"); });
}

bool ADControlMerge::IsIntersReady() {
  InitAd();
  return Guarded(
      [] {
        bool result = javaClass2.CallBool("IsIntersReady");
        engine::Log::Write("Show IsIntersReady  " + BoolText(result));
        return result;
      },
      false);
}

bool ADControlMerge::GetVideoStatus() {
  InitAd();
  // This is a static call on the class looked up by name, so it does not go through javaClass2.
  return Guarded([] { return engine::bridge::JavaClass(ManagerClassName()).CallStaticBool("GetVideoStatus"); }, true);
}

bool ADControlMerge::RewardedInterstitalVideo() {
  InitAd();
  return Guarded(
      [] {
        bool shown = javaClass2.CallBool("ShowRewardedInterstitialAds", true);
        engine::Log::Write("ShowRewardedInterstitialAds");
        return shown;
      },
      false);
}

bool ADControlMerge::IsRewardedInterstitialReady() {
  InitAd();
  engine::Log::Write("Show IsRewardedInterstitialReady  ");
  return Guarded([] { return javaClass2.CallBool("IsRewardedInterstitialReady"); }, false);
}

}  // namespace game
