#include "app/desktop/Window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/desktop/WindowIcon.h"
#include "engine/platform/Log.h"
#include "engine/render/Screen.h"

namespace app {

namespace {

std::vector<WindowRect> UsableAreas() {
  std::vector<WindowRect> areas;
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

}  // namespace

Window::Window(std::string placementFile, bool gpu) : _placementFile(std::move(placementFile)), _gpu(gpu) {}

Window::~Window() {
  Close();
  _canvas.reset();
  if (_target) SDL_DestroyTexture(_target);
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
}

bool Window::Open(std::string& error) {
  std::vector<WindowRect> usable = UsableAreas();
  if (usable.empty()) usable.push_back({0, 0, 540 + kDecorationW, 960 + kDecorationH});
  WindowPlacement saved;
  WindowRect fitted;
  if (!_placementFile.empty() && LoadPlacement(_placementFile, saved) && FitToDisplays(saved.rect, usable, fitted)) {
    _placement = {fitted, saved.maximised};
  } else {
    // The first display is the primary one.
    _placement = {FirstWindowRect(usable.front()), false};
  }
  const WindowRect& r = _placement.rect;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (_placement.maximised ? SDL_WINDOW_MAXIMIZED : 0);
  _window = SDL_CreateWindow("mergefight", r.x, r.y, r.w, r.h, flags);
  if (!_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(_window, kMinWindowW, kMinWindowH);
  SetIcon();
  if (!CreateRenderer(_gpu)) CreateRenderer(!_gpu);
  if (!_renderer) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  Resize();
  if (!_canvas) {
    error = std::string("cannot make the picture: ") + SDL_GetError();
    return false;
  }
  return true;
}

void Window::Close() {
  if (_closed || !_window) return;
  _closed = true;
  if (_placementFile.empty()) return;
  RememberPlacement();
  std::string error;
  if (!SavePlacement(_placementFile, _placement, error)) engine::Log::Write("Window: cannot keep the window's place: " + error);
}

bool Window::CreateRenderer(bool accelerated) {
  if (accelerated) {
    _renderer = SDL_CreateRenderer(_window, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  } else {
    // The software renderer draws into the window's surface; left to itself SDL would
    // present that surface through an OpenGL texture, loading the whole graphics stack
    // (with Mesa's software rasteriser, 60 MB of it) for one copy a frame. The window
    // system's own framebuffer (X shared memory) does that copy with none of it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  return _renderer != nullptr;
}

std::string Window::rendererName() const {
  SDL_RendererInfo info;
  if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0 || !info.name) return "";
  return info.name;
}

void Window::SetIcon() {
  SDL_RWops* rw = SDL_RWFromConstMem(embedded::kWindowIcon, static_cast<int>(embedded::kWindowIconSize));
  SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!icon) {
    engine::Log::Write(std::string("Window: no icon: ") + IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(_window, icon);
  SDL_FreeSurface(icon);
}

// The window manager puts its frame (title bar, borders) around the window's inside; where
// the frame would leave the usable area, the window moves in (and, when too tall, shrinks)
// so all of it shows. The frame comes when the window is first shown, so this runs on the
// first window events, until the frame's size is known, and then never again.
void Window::KeepTitleBarOnScreen() {
  if (_placed) return;
  if (_placement.maximised || fullScreen()) {
    _placed = true;
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0) return;
  _placed = true;
  int display = SDL_GetWindowDisplayIndex(_window);
  SDL_Rect u;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &u) != 0) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(_window, &x, &y);
  SDL_GetWindowSize(_window, &w, &h);
  int maxH = u.h - top - bottom;
  if (h > maxH && maxH >= kMinWindowH) {
    h = maxH;
    w = std::max(kMinWindowW, h * 9 / 16);
    SDL_SetWindowSize(_window, w, h);
  }
  int wantY = std::clamp(y, u.y + top, std::max(u.y + top, u.y + u.h - bottom - h));
  int wantX = std::clamp(x, u.x + left, std::max(u.x + left, u.x + u.w - right - w));
  if (wantX != x || wantY != y) SDL_SetWindowPosition(_window, wantX, wantY);
}

void Window::RememberPlacement() {
  Uint32 flags = SDL_GetWindowFlags(_window);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
  _placement.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  if (_placement.maximised) return;  // the size to come back to stays the one before
  WindowRect r;
  SDL_GetWindowPosition(_window, &r.x, &r.y);
  SDL_GetWindowSize(_window, &r.w, &r.h);
  // An X window manager puts a new window's frame, not its inside, where it is asked to, so
  // the place kept is the frame's corner: the window comes back where it was.
  const char* driver = SDL_GetCurrentVideoDriver();
  int top = 0, left = 0, bottom = 0, right = 0;
  if (driver && std::string_view(driver) == "x11" && SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) == 0) {
    r.x -= left;
    r.y -= top;
  }
  if (r.w >= kMinWindowW && r.h >= kMinWindowH) _placement.rect = r;
}

void Window::OnWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      Resize();
      RememberPlacement();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      _needsPresent = true;
      KeepTitleBarOnScreen();
      break;
    case SDL_WINDOWEVENT_MOVED:
      KeepTitleBarOnScreen();
      RememberPlacement();
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      _needsPresent = true;
      RememberPlacement();
      break;
    default:
      break;
  }
}

void Window::ToggleFullScreen() {
  if (!fullScreen()) RememberPlacement();
  SDL_SetWindowFullscreen(_window, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Resize();
}

bool Window::fullScreen() const {
  return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::minimised() const { return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0; }

// Follows the window's size: the picture is the largest portrait rectangle that fits.
void Window::Resize() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(_renderer, &ow, &oh);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(_window, &ww, &wh);
  _pixelsPerPoint = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
  _outW = ow;
  _outH = oh;
  Letterbox box = Letterbox::Fit(ow, oh);
  if (_canvas && box.w == _box.w && box.h == _box.h) {
    _box = box;
    _needsPresent = true;  // the bars round the picture may have moved
    return;
  }
  _box = box;
  _needsPresent = true;
  ++_canvasGeneration;
  _canvas.reset();
  if (_target) SDL_DestroyTexture(_target);
  _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
  if (!_target) return;
  SDL_SetRenderTarget(_renderer, _target);
  _canvas = Canvas::ForRenderer(_renderer, box.w, box.h);
  SDL_SetRenderTarget(_renderer, nullptr);
  engine::Screen::SetSize(box.w, box.h);
}

Canvas* Window::BeginFrame() {
  if (!_canvas) return nullptr;
  SDL_SetRenderTarget(_renderer, _target);
  return _canvas.get();
}

void Window::EndFrame(bool changed, const std::vector<RectF>* areas) {
  SDL_SetRenderTarget(_renderer, nullptr);
  // An unchanged picture is not shown again, unless the window system asked for it.
  if (!changed && !_needsPresent) return;
  SDL_SetRenderDrawColor(_renderer, 12, 10, 24, 255);
  SDL_Rect dst{_box.x, _box.y, _box.w, _box.h};
  if (areas && !areas->empty() && keepsPicture() && !_needsPresent) {
    // The window's surface shows the last frame: copy and show only the areas that changed
    // (an unscaled copy of a part gives that part's pixels of the whole copy).
    std::vector<SDL_Rect> shown;
    for (const RectF& a : *areas) {
      const int x0 = std::clamp(static_cast<int>(std::floor(a.x)), 0, _box.w);
      const int y0 = std::clamp(static_cast<int>(std::floor(a.y)), 0, _box.h);
      const int x1 = std::clamp(static_cast<int>(std::ceil(a.Right())), 0, _box.w);
      const int y1 = std::clamp(static_cast<int>(std::ceil(a.Bottom())), 0, _box.h);
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
      const SDL_Rect to{_box.x + x0, _box.y + y0, src.w, src.h};
      SDL_RenderCopy(_renderer, _target, &src, &to);
      shown.push_back(to);
    }
    SDL_RenderFlush(_renderer);
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(_window, shown.data(), static_cast<int>(shown.size()));
    return;
  }
  if (keepsPicture() && !_needsPresent) {
    // The window's surface keeps what was shown: only the bars round the picture need
    // their colour, and the picture covers the rest.
    const SDL_Rect bars[4] = {{0, 0, _outW, dst.y},
                              {0, dst.y + dst.h, _outW, _outH - dst.y - dst.h},
                              {0, dst.y, dst.x, dst.h},
                              {dst.x + dst.w, dst.y, _outW - dst.x - dst.w, dst.h}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(_renderer, &bar);
  } else {
    SDL_RenderClear(_renderer);
  }
  SDL_RenderCopy(_renderer, _target, nullptr, &dst);
  SDL_RenderPresent(_renderer);
  _needsPresent = false;
}

bool Window::keepsPicture() const {
  SDL_RendererInfo info;
  return _renderer && SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace app
