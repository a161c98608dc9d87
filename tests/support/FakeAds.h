#pragma once
// A fake platform-side ad manager for the tests: what it answers and what it was asked,
// registered under the game's manager class in a private bridge registry that one test
// installs as the bridge's backend.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/bridge/Backend.h"
#include "engine/platform/bridge/Registry.h"
#include "game/ads/ADControlMerge.h"

namespace mftest {

// What the fake platform-side ad manager answers and what it was asked.
struct FakeAds {
  bool ready = true;      // every readiness query
  bool starts = true;     // every show
  bool failInit = false;  // "Init" throws
  bool videoStatus = false;
  std::vector<std::string> calls;  // "Init(android.app.Activity)", "ShowAds(false)", ...
};

inline void RegisterFakeAds(engine::bridge::Registry& registry, std::shared_ptr<FakeAds> fake) {
  struct Manager {};
  auto note = [fake](std::string call) { fake->calls.push_back(std::move(call)); };
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  registry.Register<Manager>(game::ADControlMerge::ManagerClassName())
      .Method("Init",
              [fake, note](Manager&, engine::bridge::JavaObject activity) {
                note("Init(" + activity.ClassName() + ")");
                if (fake->failInit) throw std::runtime_error("java.lang.RuntimeException: no ad network");
              })
      .Method("ShowAds",
              [fake, note, flag](Manager&, bool b) {
                note("ShowAds(" + flag(b) + ")");
                return fake->starts;
              })
      .Method("ShowRewardedAds",
              [fake, note, flag](Manager&, bool b) {
                note("ShowRewardedAds(" + flag(b) + ")");
                return fake->starts;
              })
      .Method("ShowRewardedInterstitialAds",
              [fake, note, flag](Manager&, bool b) {
                note("ShowRewardedInterstitialAds(" + flag(b) + ")");
                return fake->starts;
              })
      .Method("IsRewardedReady",
              [fake, note](Manager&) {
                note("IsRewardedReady()");
                return fake->ready;
              })
      .Method("IsIntersReady",
              [fake, note](Manager&) {
                note("IsIntersReady()");
                return fake->ready;
              })
      .Method("IsRewardedInterstitialReady",
              [fake, note](Manager&) {
                note("IsRewardedInterstitialReady()");
                return fake->ready;
              })
      .Method("BannerShow", [note](Manager&) { note("BannerShow()"); })
      .Method("BannerDestory", [note](Manager&) { note("BannerDestory()"); })
      .StaticMethod("GetVideoStatus", [fake, note] {
        note("GetVideoStatus()");
        return fake->videoStatus;
      });
}

// A private bridge registry installed as the backend for one test; the ad bridge's static
// manager is forgotten before and after.
class BridgeScope {
 public:
  BridgeScope() : registry(std::make_shared<engine::bridge::Registry>()) {
    ResetBridge();
    _previous = engine::bridge::SetBackend(registry);
  }
  ~BridgeScope() {
    ResetBridge();
    engine::bridge::SetBackend(_previous);
  }
  static void ResetBridge() {
    game::ADControlMerge::javaClass2 = {};
    game::ADControlMerge::context = {};
  }
  std::shared_ptr<engine::bridge::Registry> registry;

 private:
  std::shared_ptr<engine::bridge::Backend> _previous;
};

}  // namespace mftest
