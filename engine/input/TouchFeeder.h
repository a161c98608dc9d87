#pragma once
// Turns pointer events (mouse, touch screen, scenario commands) into per-frame touches.
// Events are queued as they arrive; once per frame, before the frame is stepped, Feed()
// (or NextFrame() and Input::SetTouches) turns them into each finger's phase:
//   press                -> Began at the press point
//   motion while pressed -> Moved, with the delta since the last frame (motions between two
//                           frames are merged)
//   no motion            -> Stationary
//   release              -> Ended at the release point; the finger is gone the frame after
//   cancel               -> Canceled
// Each frame shows at most one phase per finger, so nothing is lost when events come
// faster than frames: a press and a release in the same frame give Began, then Ended the
// next frame; motion followed by a release gives Moved, then Ended. Motion and release
// without a press are ignored; a press on a finger already down ends it first.
#include <deque>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace engine {

class TouchFeeder {
 public:
  void PointerDown(Vec2 p, int fingerId = 0);
  void PointerMoved(Vec2 p, int fingerId = 0);
  void PointerUp(Vec2 p, int fingerId = 0);
  void PointerCancel(int fingerId = 0);

  // The touches of the coming frame (consumes the queued events).
  std::vector<Touch> NextFrame();
  // NextFrame() handed to Input::SetTouches.
  void Feed();

  bool IsDown(int fingerId = 0) const;
  // No finger down and nothing queued.
  bool idle() const;

 private:
  enum class EventKind { Down, Move, Up, Cancel };
  struct Event {
    EventKind kind;
    Vec2 p;
  };
  struct Finger {
    int id = 0;
    bool down = false;  // between a Began and its Ended/Canceled
    Vec2 position;
    std::deque<Event> queue;
  };
  Finger& Get(int fingerId);
  std::vector<Finger> _fingers;  // in order of first use
};

}  // namespace engine
