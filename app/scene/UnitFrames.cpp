#include "app/scene/UnitFrames.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/render/UnitDrawing.h"
#include "content/art/Image.h"

namespace app::scene {

namespace ca = content::art;

namespace {

constexpr size_t kMaxFrameBytes = size_t{384} << 20;
constexpr size_t kMaxFrames = 8192;

std::string LookKey(const ca::UnitLook& look, int frame) {
  return std::to_string(static_cast<int>(look.kind)) + ":" + std::to_string(static_cast<int>(look.side)) + ":" +
         std::to_string(look.level) + ":" + std::to_string(static_cast<int>(look.pose)) + ":" + std::to_string(frame);
}

bool g_forget = false;  // dropping textures whose renderer may be gone: do not destroy them

}  // namespace

// 64 px and 30% steps from there.
int UnitFrames::CanonicalSize(int px) {
  double s = 64;
  while (s < px && s < 4096) s *= 1.3;
  return static_cast<int>(std::ceil(s / 2.0)) * 2;
}

int UnitFrameIndex(ca::UnitPose pose, float phase) {
  if (!std::isfinite(phase)) phase = 0;
  bool loops = pose == ca::UnitPose::Idle || pose == ca::UnitPose::Walk;
  if (loops) {
    phase -= std::floor(phase);
  } else {
    phase = std::clamp(phase, 0.0f, 1.0f);
  }
  int i = static_cast<int>(phase * kUnitFramesPerPose);
  return loops ? i % kUnitFramesPerPose : std::min(i, kUnitFramesPerPose);
}

UnitFrames::UnitFrames()
    : _frames(kMaxFrames, kMaxFrameBytes, [](Frame& f) {
        if (f.texture && !g_forget) SDL_DestroyTexture(f.texture);
      }) {}

UnitFrames::~UnitFrames() { ReleaseTextures(); }

void UnitFrames::ReleaseTextures() {
  _frames.Clear();
  _renderer = nullptr;
}

void UnitFrames::Bind(Canvas& canvas) {
  if (canvas.Renderer() == _renderer) return;
  // Another renderer: the old textures are its own (and die with it).
  g_forget = true;
  _frames.Clear();
  g_forget = false;
  _renderer = canvas.Renderer();
}

const UnitFrames::Frame& UnitFrames::Get(const ca::UnitLook& look, int frame, int size) {
  std::string key = LookKey(look, frame) + ":" + std::to_string(size);
  if (Frame* f = _frames.Find(key)) return *f;
  ca::UnitLook painted = look;
  painted.phase = static_cast<float>(frame) / kUnitFramesPerPose;
  ca::Image img = ca::MakeUnitFrame(painted, size);
  ++_painted;
  // Only the painted pixels' box is kept.
  int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
  for (int j = 0; j < img.h; ++j)
    for (int i = 0; i < img.w; ++i)
      if (img.rgba[static_cast<size_t>(j) * img.w + i] & 0xFFu) {
        x0 = std::min(x0, i);
        x1 = std::max(x1, i);
        y0 = std::min(y0, j);
        y1 = std::max(y1, j);
      }
  Frame f;
  f.size = size;
  if (x1 >= 0 && _renderer) {
    f.x = x0;
    f.y = y0;
    f.w = x1 - x0 + 1;
    f.h = y1 - y0 + 1;
    // The canvas's own ARGB layout, straight alpha.
    std::vector<uint32_t> argb(static_cast<size_t>(f.w) * f.h);
    for (int j = 0; j < f.h; ++j)
      for (int i = 0; i < f.w; ++i) {
        uint32_t p = img.rgba[static_cast<size_t>(y0 + j) * img.w + x0 + i];
        argb[static_cast<size_t>(j) * f.w + i] = (p >> 8) | (p << 24);
      }
    f.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, f.w, f.h);
    if (f.texture) {
      SDL_UpdateTexture(f.texture, nullptr, argb.data(), f.w * 4);
      SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(f.texture, SDL_ScaleModeLinear);
    }
  }
  size_t bytes = static_cast<size_t>(f.w) * f.h * 4 + 64;
  return _frames.Insert(key, f, bytes);
}

bool UnitFrames::UsesLargeSize(int framePx, int viewPx) {
  int big = CanonicalSize(std::max(framePx, viewPx));
  return CanonicalSize(big / 2) < framePx;
}

bool UnitFrames::Prewarm(ca::UnitLook look, int viewPx, bool nearToo, double budgetMs) {
  if (!_renderer) return true;
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  look.level = std::clamp(look.level, 1, 10);
  static constexpr ca::UnitPose kPoses[] = {ca::UnitPose::Walk, ca::UnitPose::Attack, ca::UnitPose::Idle, ca::UnitPose::Death};
  int big = CanonicalSize(std::max(viewPx, 8));
  for (int size : {CanonicalSize(big / 2), nearToo ? big : 0}) {
    if (size == 0) continue;
    for (ca::UnitPose pose : kPoses) {
      look.pose = pose;
      for (int frame = 0; frame <= kUnitFramesPerPose; ++frame) {
        if (frame == kUnitFramesPerPose && (pose == ca::UnitPose::Walk || pose == ca::UnitPose::Idle)) break;
        if (_frames.Find(LookKey(look, frame) + ":" + std::to_string(size))) continue;
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) return false;
        Get(look, frame, size);
      }
    }
  }
  return true;
}

void UnitFrames::Draw(Canvas& canvas, float x, float y, int framePx, int viewPx, const ca::UnitLook& lookIn) {
  if (framePx < 8 || !std::isfinite(x) || !std::isfinite(y)) return;
  Bind(canvas);
  ca::UnitLook look = lookIn;
  look.level = std::clamp(look.level, 1, 10);
  framePx = std::min(framePx, 4096);
  int frame = UnitFrameIndex(look.pose, look.phase);
  int big = CanonicalSize(std::max(framePx, viewPx));
  int small = CanonicalSize(big / 2);
  const Frame& f = Get(look, frame, small >= framePx ? small : big);
  float k = static_cast<float>(framePx) / ca::kUnitFrameH;
  if (f.texture) {
    float s = static_cast<float>(framePx) / static_cast<float>(f.size);
    float left = std::round(x - ca::kUnitFeet.x * k), top = std::round(y - ca::kUnitFeet.y * k);
    int x0 = engine::RoundToInt(left + f.x * s), y0 = engine::RoundToInt(top + f.y * s);
    int x1 = engine::RoundToInt(left + (f.x + f.w) * s), y1 = engine::RoundToInt(top + (f.y + f.h) * s);
    SDL_Rect dst{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderCopy(canvas.Renderer(), f.texture, nullptr, &dst);
  }
  if (look.pose == ca::UnitPose::Idle || look.pose == ca::UnitPose::Walk || look.pose == ca::UnitPose::Attack) {
    float r = std::round(std::max(8.0f, 13.0f * k));
    DrawLevelBadge(canvas, {std::round(x - 34.0f * k), std::round(y - 112.0f * k)}, r, look.level, look.side);
  }
}

}  // namespace app::scene
