/*
 * Keeps a queue of pointer events and a down flag for each finger, and turns them into at most one
 * touch per finger per frame. The Pointer methods only append; NextFrame takes from each queue
 * just what one phase can show and leaves the rest for later calls. It must therefore run once per
 * frame, as each call moves every finger on by a frame.
 */
#include "engine/input/TouchFeeder.h"

#include <algorithm>

namespace engine {

// Adds the finger on first use. The reference holds only until another finger is added, since the
// vector may then move its elements.
TouchFeeder::Finger& TouchFeeder::Get(int fingerId) {
  for (Finger& f : _fingers)
    if (f.id == fingerId) return f;
  _fingers.push_back(Finger{});
  _fingers.back().id = fingerId;
  return _fingers.back();
}

void TouchFeeder::PointerDown(Vec2 p, int fingerId) { Get(fingerId).queue.push_back({EventKind::Down, p}); }
void TouchFeeder::PointerMoved(Vec2 p, int fingerId) { Get(fingerId).queue.push_back({EventKind::Move, p}); }
void TouchFeeder::PointerUp(Vec2 p, int fingerId) { Get(fingerId).queue.push_back({EventKind::Up, p}); }
void TouchFeeder::PointerCancel(int fingerId) { Get(fingerId).queue.push_back({EventKind::Cancel, {}}); }

bool TouchFeeder::IsDown(int fingerId) const {
  for (const Finger& f : _fingers)
    if (f.id == fingerId) return f.down;
  return false;
}

bool TouchFeeder::idle() const {
  return std::all_of(_fingers.begin(), _fingers.end(), [](const Finger& f) { return !f.down && f.queue.empty(); });
}

std::vector<Touch> TouchFeeder::NextFrame() {
  std::vector<Touch> out;
  for (Finger& f : _fingers) {
    auto& q = f.queue;
    Touch t;
    t.fingerId = f.id;
    if (!f.down) {
      // Waiting for a press; motion and releases of a finger that is up mean nothing.
      while (!q.empty() && q.front().kind != EventKind::Down) q.pop_front();
      if (q.empty()) continue;
      f.down = true;
      f.position = q.front().p;
      q.pop_front();
      t.position = f.position;
      t.phase = TouchPhase::Began;
      out.push_back(t);
      continue;
    }
    Vec2 start = f.position;
    // From (0, 0), queued moves to (3, 0) and (5, 0) merge into one touch at (5, 0) with delta (5,
    // 0).
    while (!q.empty() && q.front().kind == EventKind::Move) {
      f.position = q.front().p;
      q.pop_front();
    }
    t.position = f.position;
    t.deltaPosition = f.position - start;
    // Moves that end where they began count as no motion, so a release behind them is handled in
    // this same frame.
    if (!(f.position == start)) {
      t.phase = TouchPhase::Moved;  // a release that follows is shown next frame
    } else if (q.empty()) {
      t.phase = TouchPhase::Stationary;
    } else {
      // Copied because pop_front destroys the queued event while its point is still needed.
      Event e = q.front();
      switch (e.kind) {
        case EventKind::Up:
          q.pop_front();
          t.position = e.p;
          t.deltaPosition = e.p - start;
          f.position = e.p;
          t.phase = TouchPhase::Ended;
          break;
        // A cancel carries no point, so the touch keeps the finger's last position.
        case EventKind::Cancel:
          q.pop_front();
          t.phase = TouchPhase::Canceled;
          break;
        // The press stays queued; with down cleared below, the next call finds it and reports
        // Began.
        default:  // a press while already down: end this touch, the press begins next frame
          t.phase = TouchPhase::Ended;
          break;
      }
      f.down = false;
    }
    out.push_back(t);
  }
  return out;
}

void TouchFeeder::Feed() { Input::SetTouches(NextFrame()); }

}  // namespace engine
