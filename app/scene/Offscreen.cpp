/*
 * Renders a world into a software canvas that is kept between calls and rebuilt when the wanted
 * size changes, optionally saving the result as PNG. The screenshot hook drives the same path
 * through one long-lived renderer.
 */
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

void InstallScreenshotHook() {
  ScreenshotHook() = [](engine::World& world, const std::string& file, std::string& error) {
    // One canvas for the whole run keeps the drawn art cached between screenshots; a fresh
    // renderer each time makes every screenshot independent of the ones before.
    static std::unique_ptr<OffscreenRenderer> shots;
    int w = engine::Screen::width(), h = engine::Screen::height();
    static int lastW = 0, lastH = 0;
    if (!shots || lastW != w || lastH != h) {
      shots = std::make_unique<OffscreenRenderer>(w, h);
      lastW = w;
      lastH = h;
    }
    // Without this, a second shot of an unchanged single-room view would count one held frame and
    // take its floor from the cached layer instead of drawing it directly.
    shots->renderer().ForgetViews();
    return shots->RenderPng(world, file, error);
  };
}

}  // namespace app
