#pragma once
// The game's SDL window: opens where WindowPlacement says (and remembers where it was when
// it closes), carries the game's icon, toggles full screen, and shows the portrait picture
// letterboxed in whatever shape the window has, drawn through a render-target canvas.
#include <SDL.h>

#include <memory>
#include <string>

#include "app/desktop/Letterbox.h"
#include "app/desktop/WindowPlacement.h"
#include "app/render/Canvas.h"
#include "engine/math/Math.h"

namespace app {

class Window {
 public:
  // `placementFile` is where the size and place are read at Open and written at Close
  // ("" keeps nothing). The picture is drawn by SDL's software renderer into the window's
  // own framebuffer (no graphics driver is loaded, which keeps the process small), unless
  // `gpu` asks for an accelerated renderer; either falls back to the other.
  explicit Window(std::string placementFile, bool gpu = false);
  ~Window();  // Close, then the SDL objects go
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Open(std::string& error);
  // Writes the placement file (once); logs a line when it cannot.
  void Close();

  // Follows a window event: the picture's size, and the size and place to keep.
  void OnWindowEvent(const SDL_WindowEvent& event);
  void ToggleFullScreen();
  bool fullScreen() const;
  // Minimised or hidden: nothing of the game can be seen.
  bool minimised() const;

  // Window points to the engine's screen points.
  engine::Vec2 ToScreen(float x, float y) const { return _box.ToScreen(x * _pixelsPerPoint, y * _pixelsPerPoint); }
  engine::Vec2 ToCanvas(float x, float y) const {
    return {x * _pixelsPerPoint - static_cast<float>(_box.x), y * _pixelsPerPoint - static_cast<float>(_box.y)};
  }
  // Normalised touch coordinates (0..1 over the window) to screen points.
  engine::Vec2 TouchToScreen(float nx, float ny) const {
    return _box.ToScreen(nx * static_cast<float>(_outW), ny * static_cast<float>(_outH));
  }

  Canvas* BeginFrame();
  // Shows the picture; one that did not change since the last is not shown again (unless the
  // window system needs it, after an expose or a resize).
  // `areas` (canvas pixels), when given, are all that changed: only they are copied and shown.
  void EndFrame(bool changed = true, const std::vector<RectF>* areas = nullptr);
  // Whether the window's canvas keeps its picture from one frame to the next (the software
  // renderer), and how many canvases it has made (a new one starts blank).
  bool keepsPicture() const;
  int canvasGeneration() const { return _canvasGeneration; }

  SDL_Window* sdl() const { return _window; }
  // The renderer's name ("software", "opengl", ...).
  std::string rendererName() const;
  const WindowPlacement& placement() const { return _placement; }

 private:
  void Resize();
  void SetIcon();
  void KeepTitleBarOnScreen();
  void RememberPlacement();

  bool CreateRenderer(bool accelerated);

  std::string _placementFile;
  bool _gpu = false;
  WindowPlacement _placement;
  bool _closed = false;
  bool _placed = false;  // KeepTitleBarOnScreen has seen the window manager's frame
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _target = nullptr;
  std::unique_ptr<Canvas> _canvas;
  Letterbox _box;
  float _pixelsPerPoint = 1;
  int _outW = 1, _outH = 1;
  bool _needsPresent = true;  // the window system wants the picture shown again
  int _canvasGeneration = 0;
};

}  // namespace app
