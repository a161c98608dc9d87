#include "app/scene/Offscreen.h"

#include <filesystem>
#include <system_error>

#include "app/headless/Screenshot.h"
#include "engine/render/Screen.h"

namespace app {

OffscreenRenderer::OffscreenRenderer(int w, int h) : _w(w), _h(h) {}
OffscreenRenderer::~OffscreenRenderer() = default;

Canvas* OffscreenRenderer::Render(engine::World& world) {
  int w = _w > 0 ? _w : engine::Screen::width();
  int h = _h > 0 ? _h : engine::Screen::height();
  if (!_canvas || _canvas->Width() != w || _canvas->Height() != h) {
    // The textures belong to the old canvas, so they must go while it still exists.
    _renderer.ReleaseTextures();
    // Emptied first, so a failed creation leaves null and the next call tries again.
    _canvas.reset();
    _canvas = Canvas::CreateOffscreen(w, h);
    if (!_canvas) return nullptr;
  }
  _renderer.Draw(world, *_canvas);
  return _canvas.get();
}

bool OffscreenRenderer::RenderPng(engine::World& world, const std::string& file, std::string& error) {
  Canvas* canvas = Render(world);
  if (!canvas) {
    error = "cannot make an offscreen canvas";
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(file).parent_path();
  // A failure here doesn't throw; it shows up when the PNG can't be written.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!canvas->SavePng(file)) {
    error = "cannot write the PNG file";
    return false;
  }
  return true;
}

namespace {

// The screenshot renderer of one game (a slot of its runtime, engine/core/Services.h): one
// canvas for the whole run keeps the drawn art cached between screenshots.
struct Screenshots {
  static constexpr bool kOwnedByRuntime = true;
  std::unique_ptr<OffscreenRenderer> shots;
  int w = 0, h = 0;
};

}  // namespace

void InstallScreenshotHook() {
  ScreenshotHook() = [](engine::World& world, const std::string& file, std::string& error) {
    Screenshots& s = world.runtime().Get<Screenshots>();
    int w = engine::Screen::width(), h = engine::Screen::height();
    if (!s.shots || s.w != w || s.h != h) {
      s.shots = std::make_unique<OffscreenRenderer>(w, h);
      s.w = w;
      s.h = h;
    }
    // Forgetting the views makes every screenshot independent of the ones before.
    s.shots->renderer().ForgetViews();
    return s.shots->RenderPng(world, file, error);
  };
}

}  // namespace app
