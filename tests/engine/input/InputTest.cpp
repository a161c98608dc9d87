/*
 * Checks the way of a touch from raw pointer events to what a component reads in Update.
 * TouchFeeder collects events and turns them into one list of touches per frame, Input holds the
 * current list, and World::Step runs the components that read it. The tests take the feeder alone,
 * then Input alone, then both joined in a frame loop. Touch lists are compared as short strings,
 * so a whole sequence of frames fits in one expectation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchFeeder.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// "Began@10,20" etc.; "-" for no touch.
std::string Describe(const std::vector<Touch>& touches) {
  if (touches.empty()) return "-";
  std::string s;
  for (const Touch& t : touches) {
    if (!s.empty()) s += " ";
    // Finger, phase and position, then the delta only if there is one: "0:Moved@15,20d5,0" is
    // finger 0, now at 15,20 after moving 5 to the right. The casts drop fractions, so test
    // coordinates should be whole numbers.
    s += std::to_string(t.fingerId) + ":" + TouchPhaseName(t.phase) + "@" + std::to_string(int(t.position.x)) + "," +
         std::to_string(int(t.position.y));
    if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
      s += "d" + std::to_string(int(t.deltaPosition.x)) + "," + std::to_string(int(t.deltaPosition.y));
  }
  return s;
}

// What a game component sees in each Update.
class TouchProbe : public Component {
 public:
  // Adds one entry per Update, "-" included, so the index in seen is the number of the frame.
  void Update() override {
    std::vector<Touch> t;
    for (int i = 0; i < Input::touchCount(); ++i) t.push_back(Input::GetTouch(i));
    seen.push_back(Describe(t));
  }
  std::vector<std::string> seen;
};

class InputTest : public ::testing::Test {
 protected:
  // The touches are static state of Input, so one test's touches would otherwise be visible in the
  // next.
  void SetUp() override { Input::ClearTouches(); }
  void TearDown() override { Input::ClearTouches(); }
};

TEST_F(InputTest, FeederTurnsPointerEventsIntoOnePhasePerFrame) {
  using Step = std::function<void(TouchFeeder&)>;
  struct Case {
    const char* what;
    // frames and expected go in pairs: one NextFrame follows each entry, and the whole lists are
    // compared, so both need the same length.
    std::vector<Step> frames;  // events before each frame
    std::vector<std::string> expected;
  };
  // The coordinates are captured by value because the returned step runs long after this call has
  // ended.
  auto down = [](float x, float y) { return [=](TouchFeeder& f) { f.PointerDown({x, y}); }; };
  auto move = [](float x, float y) { return [=](TouchFeeder& f) { f.PointerMoved({x, y}); }; };
  auto up = [](float x, float y) { return [=](TouchFeeder& f) { f.PointerUp({x, y}); }; };
  auto none = [](TouchFeeder&) {};
  // Puts two events before the same NextFrame, for the cases where several things happen within
  // one frame.
  auto both = [](Step a, Step b) {
    return [=](TouchFeeder& f) {
      a(f);
      b(f);
    };
  };
  // A finger shows one phase per frame, so what does not fit waits: a tap gives Began now and
  // Ended in the next frame, and a second press gives Began only after the first touch's Ended.
  // Deltas are measured from the previous frame, not the previous event: moves to 3,4 and 10,2
  // from 0,0 give a single delta of 10,2. A move to the same place counts as Stationary.
  const Case cases[] = {
      {"press, hold, drag, release",
       {down(10, 20), none, move(15, 20), move(15, 20), up(15, 20), none},
       {"0:Began@10,20", "0:Stationary@10,20", "0:Moved@15,20d5,0", "0:Stationary@15,20", "0:Ended@15,20", "-"}},
      {"tap inside one frame is not lost", {both(down(5, 5), up(5, 5)), none, none}, {"0:Began@5,5", "0:Ended@5,5", "-"}},
      {"motion between two frames is merged",
       {down(0, 0), both(move(3, 4), move(10, 2)), none},
       {"0:Began@0,0", "0:Moved@10,2d10,2", "0:Stationary@10,2"}},
      {"motion then release in one frame: Moved, then Ended",
       {down(0, 0), both(move(7, 0), up(7, 0)), none, none},
       {"0:Began@0,0", "0:Moved@7,0d7,0", "0:Ended@7,0", "-"}},
      {"release away from the last motion carries the delta",
       {down(0, 0), up(4, 0), none},
       {"0:Began@0,0", "0:Ended@4,0d4,0", "-"}},
      {"motion and release without a press are ignored", {move(1, 1), up(1, 1), none}, {"-", "-", "-"}},
      {"a second press ends the first touch",
       {down(0, 0), down(9, 9), none, none},
       {"0:Began@0,0", "0:Ended@0,0", "0:Began@9,9", "0:Stationary@9,9"}},
      {"cancel", {down(2, 2), [](TouchFeeder& f) { f.PointerCancel(); }, none}, {"0:Began@2,2", "0:Canceled@2,2", "-"}},
  };
  for (const Case& c : cases) {
    // A new feeder for each case, so no finger still held at the end of one leaks into the next.
    TouchFeeder feeder;
    std::vector<std::string> got;
    for (const Step& s : c.frames) {
      s(feeder);
      got.push_back(Describe(feeder.NextFrame()));
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST_F(InputTest, FeederKeepsFingersApart) {
  TouchFeeder f;
  f.PointerDown({1, 1}, 0);
  f.PointerDown({2, 2}, 3);
  EXPECT_EQ(Describe(f.NextFrame()), "0:Began@1,1 3:Began@2,2");
  f.PointerUp({1, 1}, 0);
  f.PointerMoved({4, 2}, 3);
  EXPECT_EQ(Describe(f.NextFrame()), "0:Ended@1,1 3:Moved@4,2d2,0");
  // An ended finger is reported once and then left out, while the other one stays.
  EXPECT_EQ(Describe(f.NextFrame()), "3:Stationary@4,2");
  EXPECT_FALSE(f.IsDown(0));
  EXPECT_TRUE(f.IsDown(3));
}

TEST_F(InputTest, GameSeesWhatWasFedForAFrameAndTouchesAgeWhenNotFedAgain) {
  World world;
  auto* probe = world.CreateGameObject("Probe")->AddComponent<TouchProbe>();
  world.Step(kFrame);  // Start runs; no touches yet

  Touch t;
  t.position = {100, 200};
  t.phase = TouchPhase::Began;
  // One SetTouches covers one step. In a step without a new one, Began and Moved turn into
  // Stationary at the same position with no delta, and Ended disappears.
  Input::SetTouches({t});
  world.Step(kFrame);  // fed: seen as fed
  world.Step(kFrame);  // not fed again: a held finger
  t.phase = TouchPhase::Moved;
  t.position = {110, 200};
  t.deltaPosition = {10, 0};
  Input::SetTouches({t});
  world.Step(kFrame);
  world.Step(kFrame);
  t.phase = TouchPhase::Ended;
  t.deltaPosition = {};
  Input::SetTouches({t});
  world.Step(kFrame);
  world.Step(kFrame);  // an ended touch is gone
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"-", "0:Began@100,200", "0:Stationary@100,200", "0:Moved@110,200d10,0",
                                                   "0:Stationary@110,200", "0:Ended@110,200", "-"}));
  // Between frames the last frame's touches still read as they were.
  Input::SetTouches({t});
  world.Step(kFrame);
  // The touch fed for this step can still be read after it; it is not dropped until a later step.
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  // Out-of-range indices give a cancelled touch.
  EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(-1).phase, TouchPhase::Canceled);
  Input::ClearTouches();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FeederDrivesAFrameLoop) {
  World world;
  auto* probe = world.CreateGameObject("Probe")->AddComponent<TouchProbe>();
  TouchFeeder feeder;
  // Feed has to come before Step, since Update reads Input during the step; the other way round
  // each touch would be seen a frame late.
  auto frame = [&] {
    feeder.Feed();
    world.Step(kFrame);
  };
  frame();
  feeder.PointerDown({50, 60});
  frame();
  frame();
  feeder.PointerMoved({70, 60});
  frame();
  feeder.PointerUp({70, 60});
  frame();
  frame();
  EXPECT_EQ(probe->seen,
            (std::vector<std::string>{"-", "0:Began@50,60", "0:Stationary@50,60", "0:Moved@70,60d20,0", "0:Ended@70,60", "-"}));
}

}  // namespace
