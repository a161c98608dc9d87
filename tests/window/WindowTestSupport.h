#pragma once
// Shared pieces of the renderer and window tests: a game run in this process driven by
// scenario lines, offscreen frames of it, and pixel checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/Dumps.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "app/scene/Offscreen.h"
#include "content/visuals/Rgba.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/serialization/json/Reader.h"
#include "tests/support/TempDir.h"

namespace mftest {

using content::art::Rgba;

// Tests never touch a sound device.
inline const bool kDummyAudio = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();

// Screen size of these tests: the window's default size, a quarter of the reference.
inline constexpr int kW = 540, kH = 960;

// One game, fresh data, driven by scenario lines; frames rendered offscreen.
class GameRun {
 public:
  explicit GameRun(uint64_t seed = 1)
      : _host({_dir.Path(), seed, false}), _runner(_host, [this](const std::string& line) { _lines.push_back(line); }) {
    engine::Screen::SetSize(kW, kH);
    app::RegisterStandInAdManager();
    app::StandInAdManager::Reset();
    std::string error;
    started = _host.Start(error);
    EXPECT_TRUE(started) << error;
  }
  ~GameRun() { _host.Stop(); }

  // Runs scenario lines to their end; false (with the error lines) when they fail.
  bool Run(const std::string& script) {
    std::string error;
    if (!_runner.Load(script, error)) {
      ADD_FAILURE() << error;
      return false;
    }
    if (_runner.RunToEnd() == app::ScenarioRunner::Status::Failed) {
      ADD_FAILURE() << "scenario failed: " << _runner.lastError() << (_lines.empty() ? "" : " / " + _lines.back());
      return false;
    }
    return true;
  }

  engine::World& world() { return _host.world(); }
  app::GameHost& host() { return _host; }
  std::filesystem::path dir() const { return _dir.Path(); }

  engine::json::Value State() {
    engine::json::Value v;
    std::string error;
    EXPECT_TRUE(engine::json::Parse(app::DumpState(world()), v, error)) << error;
    return v;
  }

  app::Canvas& Frame() {
    app::Canvas* c = _shots.Render(world());
    EXPECT_NE(c, nullptr);
    return *c;
  }
  app::SceneRenderer& renderer() { return _shots.renderer(); }

  bool started = false;

 private:
  TempDir _dir;
  app::GameHost _host;
  app::ScenarioRunner _runner;
  std::vector<std::string> _lines;
  app::OffscreenRenderer _shots{kW, kH};
};

// The lobby of a new player, level 1: a Fighter on slot 0, an Archer on slot 1.
inline const char* kToLobby = "until scene=GameScene 30\nuntil state=Lobby 30\nframes 30\n";
// Tutorial: buy a Fighter, merge it with the first (a new card: take it), start the fight.
inline const char* kToFight =
    "press BuyFighterButton\nframes 20\ndrag 2 0\nuntil visible=CardInfoButton 10\nframes 20\npress CardInfoButton\nframes 40\n"
    "press StartFightButton\n";

// Screen point (bottom-left origin, Screen size) to canvas pixel.
inline engine::Vec2 ToCanvas(const app::Canvas& c, engine::Vec2 screen) {
  float kx = static_cast<float>(c.Width()) / static_cast<float>(engine::Screen::width());
  float ky = static_cast<float>(c.Height()) / static_cast<float>(engine::Screen::height());
  return {screen.x * kx, (static_cast<float>(engine::Screen::height()) - screen.y) * ky};
}

inline bool WorldToCanvas(const app::Canvas& c, engine::Vec3 world, engine::Vec2& out) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  engine::Vec3 s = cam->WorldToScreenPoint(world);
  if (s.z <= 0) return false;
  out = ToCanvas(c, {s.x, s.y});
  return true;
}

struct Box {
  int x0, y0, x1, y1;  // canvas pixels, inclusive-exclusive
};

inline Box Around(engine::Vec2 c, int halfW, int up, int down) {
  return {static_cast<int>(c.x) - halfW, static_cast<int>(c.y) - up, static_cast<int>(c.x) + halfW, static_cast<int>(c.y) + down};
}

inline int CountPixels(app::Canvas& c, Box b, const std::function<bool(Rgba)>& pred) {
  std::vector<uint32_t> px = c.ReadPixels();
  int n = 0;
  for (int y = std::max(0, b.y0); y < std::min(c.Height(), b.y1); ++y)
    for (int x = std::max(0, b.x0); x < std::min(c.Width(), b.x1); ++x)
      if (pred(Rgba::FromPacked(px[static_cast<size_t>(y) * c.Width() + x]))) ++n;
  return n;
}

// The box of the pixels that change when `draw` is switched off: where it was drawn.
struct Drawn {
  Box box{0, 0, 0, 0};
  int pixels = 0, blue = 0, red = 0;  // changed pixels, and those of each side's colours
};

// The units' two colour families.
inline bool PlayerBlue(Rgba p) { return p.b > p.r + 70 && p.b > p.g + 30; }
inline bool EnemyRed(Rgba p) { return p.r > p.g + 80 && p.r > p.b + 60 && p.g < 160; }

inline Drawn WhereDrawn(GameRun& run, engine::Component* draw) {
  std::vector<uint32_t> with = run.Frame().ReadPixels();
  draw->SetEnabled(false);
  app::Canvas& c = run.Frame();
  std::vector<uint32_t> without = c.ReadPixels();
  draw->SetEnabled(true);
  Drawn d;
  d.box = {c.Width(), c.Height(), -1, -1};
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      size_t i = static_cast<size_t>(y) * c.Width() + x;
      if (with[i] == without[i]) continue;
      ++d.pixels;
      Rgba p = Rgba::FromPacked(with[i]);
      if (PlayerBlue(p)) ++d.blue;
      if (EnemyRed(p)) ++d.red;
      d.box = {std::min(d.box.x0, x), std::min(d.box.y0, y), std::max(d.box.x1, x + 1), std::max(d.box.y1, y + 1)};
    }
  return d;
}

}  // namespace mftest
