#pragma once
// Draws a room's floor, back wall and decorations for one of the three themes, through a
// projection from the floor plane (world x, z; y = 0) to canvas pixels.
#include <functional>
#include <string>

#include "app/render/Canvas.h"
#include "content/visuals/Visuals.h"

namespace app {

using RoomTheme = content::RoomTheme;

using FloorProjection = std::function<Vec2(float x, float z)>;

// The floor rectangle in world units (x across, z away from the camera).
struct RoomArea {
  float minX = -6, maxX = 6;
  float minZ = -6, maxZ = 14;
};

// variant 0..9 picks the decoration layout and tints.
void DrawRoomFloor(Canvas& canvas, RoomTheme theme, int variant, const FloorProjection& project, const RoomArea& area = {});

// The same, drawn once into a cached layer of the canvas's size and copied afterwards;
// `viewKey` must change whenever the projection does. Returns the layer's key, for
// Canvas::ForgetLayer at the canvas's size.
std::string DrawRoomFloorCached(Canvas& canvas, RoomTheme theme, int variant, const FloorProjection& project,
                                const std::string& viewKey, const RoomArea& area = {});

}  // namespace app
