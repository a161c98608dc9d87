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

const ca::Image& UnitFrames::Canonical(const ca::UnitLook& look, int frame, int size) {
  std::string key = LookKey(look, frame) + ":" + std::to_string(size);
  if (ca::Image* img = _canonical.Find(key)) return *img;
  ca::UnitLook painted = look;
  painted.phase = static_cast<float>(frame) / kUnitFramesPerPose;
  ca::Image img = ca::MakeUnitFrame(painted, size);
  ++_painted;
  size_t bytes = img.rgba.size() * sizeof(uint32_t) + 64;
  return _canonical.Insert(key, std::move(img), bytes);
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
      Canonical(look, frame, size);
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
  canvas.DrawImage("unit:" + LookKey(look, frame) + ":" + std::to_string(framePx) + "/" + std::to_string(canonical), [&] {
    const ca::Image& src = Canonical(look, frame, canonical);
    return src.w == framePx ? src : ca::Resize(src, framePx, framePx);
  }, topLeft);
  if (look.pose == ca::UnitPose::Idle || look.pose == ca::UnitPose::Walk || look.pose == ca::UnitPose::Attack) {
    float r = std::round(std::max(8.0f, 13.0f * k));
    DrawLevelBadge(canvas, {std::round(x - 34.0f * k), std::round(y - 112.0f * k)}, r, look.level, look.side);
  }
}

}  // namespace app::scene
