/*
 * Turns a unit's plain parameters into one keyed picture placed by its feet, then puts the level
 * badge over it. The requested scale first becomes a whole frame size, and the key, the placement
 * and the badge all follow from that size. The baked frame is fetched and resized inside a
 * callback handed to the canvas with the key.
 */
#include "app/render/UnitDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/render/Assets.h"
#include "content/visuals/Palette.h"
#include "content/assets/AssetIndex.h"

namespace app {

namespace ca = content::art;
using namespace content::art::palette;

namespace {}  // namespace

void DrawLevelBadge(Canvas& canvas, Vec2 c, float radius, int level, UnitSide side) {
  Rgba fill = side == UnitSide::Player ? kPlayer : kEnemy;
  // The rim is at least 1.5 pixels wide: radius 8 gives an ink disc of 9.5, not 9.28.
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
  // The negated comparison turns away a NaN scale as well as zero and negative ones.
  if (!(scale > 0.0f) || !std::isfinite(scale) || !std::isfinite(x) || !std::isfinite(y)) return;
  // Clamped before the key is built, so levels 0 and 1 share one picture.
  level = std::clamp(level, 1, 10);
  // Frame size rounded to an even pixel count so nearby scales share cached frames.
  int size = std::clamp(2 * static_cast<int>(std::lround(scale * ca::kUnitFrameH * 0.5f)), 8, 2048);
  int frame = content::assets::FrameAtPhase(pose, phase);
  // Holds the frame index, not the phase, so phases within one frame share an entry. Any new input
  // that changes the picture must join the key.
  std::string key = "unit:" + std::to_string(static_cast<int>(kind)) + ":" + std::to_string(static_cast<int>(side)) + ":" +
                    std::to_string(level) + ":" + std::to_string(static_cast<int>(pose)) + ":" + std::to_string(frame) + ":" +
                    std::to_string(size);
  // Taken from the rounded size, not from scale, so the feet and the badge match the picture
  // actually drawn.
  float k = static_cast<float>(size) / ca::kUnitFrameH;
  // The baked frame scaled to the size asked for, placed by its painted box.
  float bake = static_cast<float>(size) / static_cast<float>(content::assets::kUnitFrameSize);
  Vec2 topLeft{x - ca::kUnitFeet.x * k, y - ca::kUnitFeet.y * k};
  canvas.DrawImage(
      key,
      [&](Vec2& offset) {
        int ox = 0, oy = 0;
        ca::Image box = Assets::Get().UnitFrame(ca::UnitLook{kind, side, level, pose, phase}, frame, ox, oy);
        offset = {ox * bake, oy * bake};
        if (box.Empty()) return box;
        int w = std::max(1, engine::RoundToInt(box.w * bake)), h = std::max(1, engine::RoundToInt(box.h * bake));
        return (w == box.w && h == box.h) ? box : ca::Resize(box, w, h);
      },
      topLeft);
  if (pose == UnitPose::Idle || pose == UnitPose::Walk || pose == UnitPose::Attack) {
    float r = std::max(8.0f, 13.0f * k);
    DrawLevelBadge(canvas, {x - 34.0f * k, y - 112.0f * k}, r, level, side);
  }
}

}  // namespace app
