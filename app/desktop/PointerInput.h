#pragma once
// The window's pointers (the mouse and each finger) as the game's touches. A press and its
// release may arrive between two frames (a quick click, `xdotool click`, a remote desktop):
// the release then belongs to the press still waiting in the queue, so the pair is a whole
// tap, Began in one frame and Ended in the next, never a press left down.
#include <vector>

#include "engine/input/TouchFeeder.h"
#include "engine/math/Math.h"

namespace app {

class PointerInput {
 public:
  void Down(engine::Vec2 screen, int pointer);
  // Motion and release count only for a pointer pressed (whether or not its press has
  // reached a frame yet).
  void Moved(engine::Vec2 screen, int pointer);
  void Up(engine::Vec2 screen, int pointer);
  bool Pressed(int pointer) const;
  // Everything pressed or queued is dropped (an advertisement took the screen).
  void Reset();
  // The coming frame's touches, handed to the engine's input.
  void Feed() { _feeder.Feed(); }
  std::vector<engine::Touch> NextFrame() { return _feeder.NextFrame(); }

 private:
  engine::TouchFeeder _feeder;
  std::vector<int> _pressed;  // pointers between their press and their release
};

}  // namespace app
