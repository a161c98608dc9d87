#include "app/scene/UnitFrames.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/render/UnitDrawing.h"

namespace app::scene {

namespace ca = content::art;

namespace {

constexpr size_t kMaxCanonicalBytes = size_t{256} << 20;
constexpr size_t kMaxCanonicalFrames = 4096;

std::string LookKey(const ca::UnitLook& look, int frame) {
  return std::to_string(static_cast<int>(look.kind)) + ":" + std::to_string(static_cast<int>(look.side)) + ":" +
         std::to_string(look.level) + ":" + std::to_string(static_cast<int>(look.pose)) + ":" + std::to_string(frame);
}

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

UnitFrames::UnitFrames() : _canonical(kMaxCanonicalFrames, kMaxCanonicalBytes) {}

namespace {

// The image cut down to the rectangle of its pixels that are not fully transparent; x, y
// receive the rectangle's corner.
ca::Image Crop(const ca::Image& img, int& x, int& y) {
  int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
  for (int j = 0; j < img.h; ++j)
    for (int i = 0; i < img.w; ++i)
      if (img.rgba[static_cast<size_t>(j) * img.w + i] & 0xFFu) {
        x0 = std::min(x0, i);
        x1 = std::max(x1, i);
        y0 = std::min(y0, j);
        y1 = std::max(y1, j);
      }
  if (x1 < 0) {
    x = y = 0;
    return ca::Image{1, 1, {0}};
  }
  ca::Image out{x1 - x0 + 1, y1 - y0 + 1, {}};
  out.rgba.resize(static_cast<size_t>(out.w) * out.h);
  for (int j = 0; j < out.h; ++j)
    std::copy_n(img.rgba.begin() + static_cast<std::ptrdiff_t>((y0 + j) * img.w + x0), out.w,
                out.rgba.begin() + static_cast<std::ptrdiff_t>(j * out.w));
  x = x0;
  y = y0;
  return out;
}

}  // namespace

const UnitFrames::Canonical& UnitFrames::Frame(const ca::UnitLook& look, int frame, int size) {
  std::string key = LookKey(look, frame) + ":" + std::to_string(size);
  if (Canonical* c = _canonical.Find(key)) return *c;
  ca::UnitLook painted = look;
  painted.phase = static_cast<float>(frame) / kUnitFramesPerPose;
  Canonical c;
  c.size = size;
  c.image = Crop(ca::MakeUnitFrame(painted, size), c.x, c.y);
  ++_painted;
  size_t bytes = c.image.rgba.size() * sizeof(uint32_t) + 64;
  return _canonical.Insert(key, std::move(c), bytes);
}

bool UnitFrames::Prewarm(ca::UnitLook look, int viewPx, double budgetMs) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  look.level = std::clamp(look.level, 1, 10);
  static constexpr ca::UnitPose kPoses[] = {ca::UnitPose::Walk, ca::UnitPose::Attack, ca::UnitPose::Idle, ca::UnitPose::Death};
  int size = CanonicalSize(std::max(viewPx, 8));
  for (ca::UnitPose pose : kPoses) {
    look.pose = pose;
    for (int frame = 0; frame <= kUnitFramesPerPose; ++frame) {
      if (frame == kUnitFramesPerPose && (pose == ca::UnitPose::Walk || pose == ca::UnitPose::Idle)) break;
      if (_canonical.Find(LookKey(look, frame) + ":" + std::to_string(size))) continue;
      if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) return false;
      Frame(look, frame, size);
    }
  }
  return true;
}

void UnitFrames::Draw(Canvas& canvas, float x, float y, int framePx, int viewPx, const ca::UnitLook& lookIn) {
  if (framePx < 8 || !std::isfinite(x) || !std::isfinite(y)) return;
  ca::UnitLook look = lookIn;
  look.level = std::clamp(look.level, 1, 10);
  framePx = std::min(framePx, 4096);
  int frame = UnitFrameIndex(look.pose, look.phase);
  int canonical = CanonicalSize(std::max(framePx, viewPx));
  float k = static_cast<float>(framePx) / ca::kUnitFrameH;
  Vec2 topLeft{std::round(x - ca::kUnitFeet.x * k), std::round(y - ca::kUnitFeet.y * k)};
  // The resampled frame covers the canonical crop's place scaled to framePx.
  std::string key = "unit:" + LookKey(look, frame) + ":" + std::to_string(framePx) + "/" + std::to_string(canonical);
  auto place = [&](const Canonical& src, int& x0, int& y0, int& w, int& h) {
    double s = static_cast<double>(framePx) / src.size;
    x0 = static_cast<int>(std::floor(src.x * s));
    y0 = static_cast<int>(std::floor(src.y * s));
    w = std::max(1, static_cast<int>(std::ceil((src.x + src.image.w) * s)) - x0);
    h = std::max(1, static_cast<int>(std::ceil((src.y + src.image.h) * s)) - y0);
  };
  auto it = _offsets.find(key);
  if (it == _offsets.end()) {
    int x0, y0, w, h;
    place(Frame(look, frame, canonical), x0, y0, w, h);
    it = _offsets.emplace(key, std::make_pair(x0, y0)).first;
  }
  canvas.DrawImage(key, [&] {
    const Canonical& src = Frame(look, frame, canonical);
    if (src.size == framePx) return src.image;
    int x0, y0, w, h;
    place(src, x0, y0, w, h);
    return ca::Resize(src.image, w, h);
  }, {topLeft.x + static_cast<float>(it->second.first), topLeft.y + static_cast<float>(it->second.second)});
  if (look.pose == ca::UnitPose::Idle || look.pose == ca::UnitPose::Walk || look.pose == ca::UnitPose::Attack) {
    float r = std::round(std::max(8.0f, 13.0f * k));
    DrawLevelBadge(canvas, {std::round(x - 34.0f * k), std::round(y - 112.0f * k)}, r, look.level, look.side);
  }
}

}  // namespace app::scene
