#pragma once
// Offscreen frames: the scene renderer drawing into a software canvas, with no display and
// no video subsystem. The software renderer, the procedural art and the embedded fonts
// involve no timing, no randomness and no system fonts, so a frame comes out the same on
// every machine.
#include <memory>
#include <string>

#include "app/render/Canvas.h"
#include "app/scene/SceneRenderer.h"
#include "engine/core/World.h"

namespace app {

class OffscreenRenderer {
 public:
  // A canvas of w x h pixels (0: the engine Screen's size at the first frame).
  explicit OffscreenRenderer(int w = 0, int h = 0);
  ~OffscreenRenderer();

  // Draws the world's current frame; null when no canvas could be made.
  Canvas* Render(engine::World& world);
  // Render, then write the canvas as PNG. False with a message on failure.
  bool RenderPng(engine::World& world, const std::string& file, std::string& error);

  Canvas* canvas() const { return _canvas.get(); }
  SceneRenderer& renderer() { return _renderer; }

 private:
  int _w, _h;
  std::unique_ptr<Canvas> _canvas;
  SceneRenderer _renderer;  // after the canvas: destroyed before it (its textures are the canvas's)
};

// Installs the scenario command `screenshot FILE` (app::ScreenshotHook): the frame at the
// engine Screen's size, written as PNG, by the game's own screenshot renderer (one per
// game, kept in its runtime).
void InstallScreenshotHook();

}  // namespace app
