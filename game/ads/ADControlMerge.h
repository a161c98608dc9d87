#pragma once
// The only way to the platform-side ad manager: an object of the platform's class named by
// the application identifier followed by ".AdManager", reached through the bridge. It is
// created once (by the component's start or by the first operation, whichever comes first)
// and handed the current activity through "Init". Every operation first makes sure the
// manager exists, then makes exactly one call on it; a failed call is logged with its
// message alone and answers false (GetVideoStatus: true). Main thread only.
#include <string>

#include "engine/platform/bridge/JavaObject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Weak.h"

namespace game {

class ADControlMerge : public engine::Component {
 public:
  // The platform-side ad manager; empty until created. (Per thread, as a game runs on one:
  // games on several threads each have their own.)
  inline static thread_local engine::bridge::JavaObject javaClass2;
  // The current activity, handed to the manager's "Init".
  inline static thread_local engine::bridge::JavaObject context;

  // The first component created; its object survives scene loads.
  static ADControlMerge* Instance() { return _instance.Get(); }
  // The manager's class name: the application identifier followed by ".AdManager".
  static std::string ManagerClassName();

  void Awake() override;
  void Start() override;
  // The registered component goes with the app: the manager object is released, so a new
  // run of the app creates and initialises a new one.
  void OnDestroy() override;

  // Creates the manager (unless it exists) and calls "Init" with the activity; logs
  // "InitAds", or "  init  error!" followed by the failure's message.
  static void InitAd();
  // Asks for an interstitial ("ShowAds" false); logs "ShowAds onNextLvel" before the call.
  static bool theNext();
  // Shows a rewarded advertisement ("ShowRewardedAds" true); true when it started. Logs
  // "ShowRewardedAds" after the call.
  static bool RewardedVideo();
  // Whether a rewarded advertisement can be shown now; logs "Show IsRewardedReady  " first.
  static bool IsRewardedReady();
  // "ShowAds" false; logs "ShowAds onGamePause" with the result appended.
  static bool onGamePause();
  // "ShowAds" false; logs "ShowAds normalAds" with the result appended.
  static bool normalAds();
  // "BannerShow"; logs "showBanner " first.
  static void ShowBanner();
  // "BannerDestory"; logs "destoryBanner " first.
  static void destoryBanner();
  // "IsIntersReady"; logs "Show IsIntersReady  " with the result appended.
  static bool IsIntersReady();
  // The class-level "GetVideoStatus"; no log; true when the call fails.
  static bool GetVideoStatus();
  // "ShowRewardedInterstitialAds" true; logs "ShowRewardedInterstitialAds" after the call.
  static bool RewardedInterstitalVideo();
  // "IsRewardedInterstitialReady"; logs "Show IsRewardedInterstitialReady  " first.
  static bool IsRewardedInterstitialReady();

 private:
  inline static thread_local engine::Weak<ADControlMerge> _instance;
};

}  // namespace game
