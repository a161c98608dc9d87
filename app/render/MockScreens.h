#pragma once
// Mock lobby and result screens drawn with the toolkit alone: the look reference for the
// renderer, the screenshot test and the drawing benchmark. Laid out on the 1080x1920
// reference canvas and scaled to the canvas's width.
#include <array>
#include <vector>

#include "app/render/Canvas.h"
#include "app/render/RoomDrawing.h"

namespace app {

struct MockLobbyOptions {
  int units = 14;            // units on the screen: up to 9 on the board (12 past 20), the rest enemies
  float time = 0;            // seconds, animates idle phases
  bool cachedFloor = true;   // draw the room through its cached layer
  RoomTheme theme = RoomTheme::Factory;
  int variant = 0;
  bool floorOnly = false;    // only the room (tests compare against it)
  bool hud = true;           // the top bar, side buttons and bottom buttons
};

struct MockLobbyLayout {
  std::array<RectF, 15> slots;  // board slots, row by row from the top left
  std::vector<int> emptySlots;  // slots without a unit and not hovered
  int hoveredSlot = -1;         // the dotted drop target
  RectF coinText;               // the coin counter's text box
  RectF fightButton;
  RectF fightText;
};

// The projection of the mock room's floor for a canvas of the given size.
FloorProjection MockProjection(int w, int h);

MockLobbyLayout DrawMockLobby(Canvas& canvas, const MockLobbyOptions& options = {});

struct MockResultLayout {
  RectF panel;
  RectF title;
  Vec2 wheelCentre;
  float wheelRadius = 0;
  RectF claimButton;
};

MockResultLayout DrawMockResult(Canvas& canvas, float needleDeg = 60.0f);

}  // namespace app
