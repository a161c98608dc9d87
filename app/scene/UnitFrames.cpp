#include "app/scene/UnitFrames.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/render/UnitDrawing.h"
#include "app/render/Assets.h"
#include "content/assets/Image.h"
#include "content/assets/AssetIndex.h"

namespace app::scene {

namespace ca = content::art;

namespace {

constexpr size_t kMaxFrames = 8192;
// Looks a fight may show at once: two kinds, two sides, five levels each.
constexpr int kLooksInAFight = 20;
constexpr size_t kMinFrameBytes = size_t{16} << 20;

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

size_t UnitFrames::FrameBudget(int viewPx) {
  // Every frame of the poses a fight shows, at both sizes of the view, for each look; a
  // painted box covers a little over half of its square.
  int big = CanonicalSize(std::max(viewPx, 8)), small = CanonicalSize(big / 2);
  int frames = 0;
  for (ca::UnitPose pose : {ca::UnitPose::Walk, ca::UnitPose::Attack, ca::UnitPose::Idle, ca::UnitPose::Death})
    frames += content::assets::FramesInPose(pose);
  size_t perFrame = (static_cast<size_t>(big) * big + static_cast<size_t>(small) * small) * 4 * 6 / 10 + 128;
  return std::max(kMinFrameBytes, perFrame * static_cast<size_t>(frames) * kLooksInAFight);
}

int UnitFrameIndex(ca::UnitPose pose, float phase) { return content::assets::FrameAtPhase(pose, phase); }

UnitFrames::UnitFrames()
    : _frames(kMaxFrames, kMinFrameBytes, [](Frame& f) {
        if (f.texture && !g_forget) SDL_DestroyTexture(f.texture);
      }) {}

UnitFrames::~UnitFrames() { ReleaseTextures(); }

void UnitFrames::ReleaseTextures() {
  _frames.Clear();
  _looks.clear();
  _renderer = nullptr;
}

void UnitFrames::Bind(Canvas& canvas) {
  // Each frame of the canvas: the frames of looks that no unit has shown (and no prewarm
  // has asked for) for a while go, all of them: the looks of fights long over. A look on
  // show keeps all its frames, the poses it is not in at the moment too.
  if (&canvas != _canvas || canvas.frameNumber() != _canvasFrame) {
    _canvas = &canvas;
    _canvasFrame = canvas.frameNumber();
    ++_tick;
    for (auto& [id, use] : _looks) {
      if (use.keys.empty() || _tick - use.lastUsed <= Canvas::kFramesKept) continue;
      for (const std::string& key : use.keys) _frames.Erase(key);
      use.keys.clear();
    }
  }
  if (canvas.Renderer() == _renderer) return;
  // Another renderer: the old textures are its own (and die with it).
  g_forget = true;
  _frames.Clear();
  _looks.clear();
  g_forget = false;
  _renderer = canvas.Renderer();
}

int UnitFrames::LookId(const ca::UnitLook& look) {
  return (static_cast<int>(look.kind) * 2 + static_cast<int>(look.side)) * 16 + look.level;
}

const UnitFrames::Frame& UnitFrames::Get(const ca::UnitLook& look, int frame, int size) {
  std::string key = LookKey(look, frame) + ":" + std::to_string(size);
  if (Frame* f = _frames.Find(key)) return *f;
  int ox = 0, oy = 0;
  ca::Image box = Assets::Get().UnitFrame(look, frame, ox, oy);
  // A look whose file is still streaming in draws nothing for now and is not kept empty.
  static const Frame kNotYet;
  if (box.Empty() && Assets::Get().Pending(Assets::UnitLookFile(look))) return kNotYet;
  _looks[LookId(look)].keys.insert(key);
  ++_painted;
  // The baked box scaled to the frame size asked for.
  float k = static_cast<float>(size) / static_cast<float>(content::assets::kUnitFrameSize);
  Frame f;
  f.size = size;
  if (!box.Empty() && _renderer) {
    int x0 = engine::RoundToInt(ox * k), y0 = engine::RoundToInt(oy * k);
    int x1 = engine::RoundToInt((ox + box.w) * k), y1 = engine::RoundToInt((oy + box.h) * k);
    f.x = x0;
    f.y = y0;
    f.w = std::max(1, x1 - x0);
    f.h = std::max(1, y1 - y0);
    // Up to a tenth over the baked size the baked pixels are the texture, stretched as they
    // are copied: resampling them that little changes nothing a player sees, and it would
    // cost the frame that first needs them.
    bool asBaked = (f.w == box.w && f.h == box.h) ||
                   (size > content::assets::kUnitFrameSize && size * 10 <= content::assets::kUnitFrameSize * 11);
    ca::Image img = asBaked ? std::move(box) : ca::Resize(box, f.w, f.h);
    // The canvas's own ARGB layout, straight alpha.
    std::vector<uint32_t> argb(img.rgba.size());
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = (img.rgba[i] >> 8) | (img.rgba[i] << 24);
    f.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
    f.texW = img.w;
    f.texH = img.h;
    if (f.texture) {
      SDL_UpdateTexture(f.texture, nullptr, argb.data(), img.w * 4);
      SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(f.texture, SDL_ScaleModeLinear);
    }
  }
  size_t bytes = static_cast<size_t>(f.texW) * f.texH * 4 + 64;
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
  _looks[LookId(look)].lastUsed = _tick;
  static constexpr ca::UnitPose kPoses[] = {ca::UnitPose::Walk, ca::UnitPose::Attack, ca::UnitPose::Idle, ca::UnitPose::Death};
  int big = CanonicalSize(std::max(viewPx, 8));
  for (int size : {CanonicalSize(big / 2), nearToo ? big : 0}) {
    if (size == 0) continue;
    for (ca::UnitPose pose : kPoses) {
      look.pose = pose;
      for (int frame = 0; frame < content::assets::FramesInPose(pose); ++frame) {
        if (_frames.Find(LookKey(look, frame) + ":" + std::to_string(size))) continue;
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) return false;
        Get(look, frame, size);
      }
    }
  }
  return true;
}

void UnitFrames::Draw(Canvas& canvas, float x, float y, int framePx, int viewPx, const ca::UnitLook& lookIn, float flash) {
  if (framePx < 8 || !std::isfinite(x) || !std::isfinite(y)) return;
  Bind(canvas);
  ca::UnitLook look = lookIn;
  look.level = std::clamp(look.level, 1, 10);
  _looks[LookId(look)].lastUsed = _tick;
  framePx = std::min(framePx, 4096);
  int frame = UnitFrameIndex(look.pose, look.phase);
  int big = CanonicalSize(std::max(framePx, viewPx));
  int small = CanonicalSize(big / 2);
  if (size_t budget = FrameBudget(viewPx > 0 ? viewPx : framePx); budget > _frames.MaxBytes()) _frames.SetMaxBytes(budget);
  const Frame& f = Get(look, frame, small >= framePx ? small : big);
  float k = static_cast<float>(framePx) / ca::kUnitFrameH;
  if (f.texture) {
    float s = static_cast<float>(framePx) / static_cast<float>(f.size);
    float left = std::round(x - ca::kUnitFeet.x * k), top = std::round(y - ca::kUnitFeet.y * k);
    int x0 = engine::RoundToInt(left + f.x * s), y0 = engine::RoundToInt(top + f.y * s);
    int x1 = engine::RoundToInt(left + (f.x + f.w) * s), y1 = engine::RoundToInt(top + (f.y + f.h) * s);
    SDL_Rect dst{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    int tw = 0, th = 0;
    SDL_QueryTexture(f.texture, nullptr, nullptr, &tw, &th);
    canvas.NoteCopy(tw, th, dst.x, dst.y, dst.w, dst.h);
    SDL_RenderCopy(canvas.Renderer(), f.texture, nullptr, &dst);
    if (flash > 0.0f && std::isfinite(flash)) {
      // The same pixels added once more: the figure lights up without a box around it.
      SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_ADD);
      SDL_SetTextureAlphaMod(f.texture, static_cast<uint8_t>(std::lround(std::min(flash, 1.0f) * 200.0f)));
      SDL_RenderCopy(canvas.Renderer(), f.texture, nullptr, &dst);
      SDL_SetTextureAlphaMod(f.texture, 255);
      SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
    }
  }
  if (look.pose == ca::UnitPose::Idle || look.pose == ca::UnitPose::Walk || look.pose == ca::UnitPose::Attack) {
    float r = std::round(std::max(8.0f, 13.0f * k));
    DrawLevelBadge(canvas, {std::round(x - 34.0f * k), std::round(y - 112.0f * k)}, r, look.level, look.side);
  }
}

}  // namespace app::scene
