#include "app/render/UnitDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/Palette.h"

namespace app {

namespace ca = content::art;
using namespace content::art::palette;

namespace {

int FrameIndex(UnitPose pose, float phase) {
  if (!std::isfinite(phase)) phase = 0;
  bool loops = pose == UnitPose::Idle || pose == UnitPose::Walk;
  if (loops) {
    phase -= std::floor(phase);
  } else {
    phase = std::clamp(phase, 0.0f, 1.0f);
  }
  int i = static_cast<int>(phase * kUnitPoseFrames);
  return loops ? i % kUnitPoseFrames : std::min(i, kUnitPoseFrames);
}

}  // namespace

void DrawLevelBadge(Canvas& canvas, Vec2 c, float radius, int level, UnitSide side) {
  Rgba fill = side == UnitSide::Player ? kPlayer : kEnemy;
  canvas.FillCircle(c, radius + std::max(1.5f, radius * 0.16f), kInk);
  canvas.FillCircle(c, radius, kWhite);
  canvas.FillCircle(c, radius * 0.8f, fill);
  TextStyle st;
  st.size = radius * 1.2f;
  st.align = Align::Center;
  st.valign = VAlign::Middle;
  st.outline = std::max(1.0f, radius * 0.12f);
  canvas.DrawText(std::to_string(level), c.x, c.y, st);
}

void DrawUnit(Canvas& canvas, float x, float y, float scale, UnitKind kind, int level, UnitSide side, UnitPose pose,
              float phase) {
  if (!(scale > 0.0f) || !std::isfinite(scale) || !std::isfinite(x) || !std::isfinite(y)) return;
  level = std::clamp(level, 1, 10);
  // Frame size rounded to an even pixel count so nearby scales share cached frames.
  int size = std::clamp(2 * static_cast<int>(std::lround(scale * ca::kUnitFrameH * 0.5f)), 8, 2048);
  int frame = FrameIndex(pose, phase);
  std::string key = "unit:" + std::to_string(static_cast<int>(kind)) + ":" + std::to_string(static_cast<int>(side)) + ":" +
                    std::to_string(level) + ":" + std::to_string(static_cast<int>(pose)) + ":" + std::to_string(frame) + ":" +
                    std::to_string(size);
  float k = static_cast<float>(size) / ca::kUnitFrameH;
  Vec2 topLeft{x - ca::kUnitFeet.x * k, y - ca::kUnitFeet.y * k};
  canvas.DrawImage(key, [&] {
    ca::UnitLook look{kind, side, level, pose, static_cast<float>(frame) / kUnitPoseFrames};
    return ca::MakeUnitFrame(look, size);
  }, topLeft);
  if (pose == UnitPose::Idle || pose == UnitPose::Walk || pose == UnitPose::Attack) {
    float r = std::max(8.0f, 13.0f * k);
    DrawLevelBadge(canvas, {x - 34.0f * k, y - 112.0f * k}, r, level, side);
  }
}

}  // namespace app
