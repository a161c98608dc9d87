/*
 * Checks the scenery scripts by building small objects in a test world, stepping it a fixed number
 * of frames and comparing transforms, scales or texture offsets with hand-worked values. Two pure
 * helpers, a rotation between directions and a scale curve, are tested without a world. Many tests
 * use frames of 0.125 s, which binary floats hold exactly, so they can sit right on a time limit.
 * Some scripts move by elapsed time and others by a fixed step per frame, and the expected numbers
 * depend on which.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/scenery/AnimatorObjectDisabler.h"
#include "game/scenery/FerrisWheel_Rotation.h"
#include "game/scenery/FerrisWheel_SeatsPos.h"
#include "game/scenery/FloatingImage.h"
#include "game/scenery/ObjectInstance.h"
#include "game/scenery/ProjectileMover.h"
#include "game/scenery/PropellersRotate.h"
#include "game/scenery/RotateAroundZ.h"
#include "game/scenery/SceneryMath.h"
#include "game/scenery/SimpleMover.h"
#include "game/scenery/UVMoving.h"
#include "game/scenery/WheelsRotate.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using scenerytest::ExpectNear;

class MotionScripts : public scenerytest::SceneryWorld {};

// The table covers a quarter turn, no turn, two opposite pairs, where the cross product is zero
// and gives no axis, and vectors that are not of unit length.
TEST(FromToRotation, TurnsOneDirectionOntoTheOther) {
  struct Case {
    Vec3 from, to;
  } cases[] = {
      {{0, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 2, 0}, {0, 0.5f, 3}}};
  for (const Case& c : cases) ExpectNear(game::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized(), 1e-5f);
  EXPECT_EQ(game::FromToRotation({0, 1, 0}, {0, 0, 0}), Quat::Identity());
}

TEST(ScaleCurve, StraightLinesBetweenKeysEndsHeld) {
  game::ScaleCurve curve;
  EXPECT_EQ(curve.Evaluate(0.3f), 1) << "no keys";
  // From 0 to 0.5 the value climbs from 0 to 2, so 0.25 gives 1; from 0.5 to 1 it falls from 2 to
  // 1, so 0.75 gives 1.5. Outside the keys the nearest end value holds.
  curve.keys = {{0, 0}, {0.5f, 2}, {1, 1}};
  EXPECT_EQ(curve.Evaluate(-1), 0);
  EXPECT_EQ(curve.Evaluate(0.25f), 1);
  EXPECT_EQ(curve.Evaluate(0.75f), 1.5f);
  EXPECT_EQ(curve.Evaluate(3), 1);
}

TEST_F(MotionScripts, RotatorsTurnAboutTheirOwnAxes) {
  GameObject* wheel = Make("Wheel");
  wheel->AddComponent<game::FerrisWheel_Rotation>()->speed = 90;
  GameObject* gear = Make("Gear");
  gear->AddComponent<game::RotateAroundZ>();  // 15 degrees a second
  GameObject* prop = Make("Propeller");
  prop->transform().SetEulerAngles({90, 0, 0});  // its own y axis lies along the world's z
  prop->AddComponent<game::PropellersRotate>()->SpeedRotate = 45;
  Frames(50, 0.02f);  // 1 s
  ExpectNear(wheel->transform().up(), {-1, 0, 0}, 1e-4f, "wheel: a quarter turn about z");
  float g = 15 * engine::kDeg2Rad;
  ExpectNear(gear->transform().up(), {-std::sin(g), std::cos(g), 0}, 1e-4f, "gear");
  // Turning about its own y keeps that axis where it is and swings its x about it.
  ExpectNear(prop->transform().up(), Quat::Euler(90, 0, 0) * Vec3::Up(), 1e-4f, "propeller axis");
  // The local turn stands on the right, so it applies in the propeller's own frame before the 90
  // degree tilt. Swapped, it would be a turn about the world's y.
  ExpectNear(prop->transform().right(), Quat::Euler(90, 0, 0) * (Quat::AngleAxis(45, Vec3::Up()) * Vec3::Right()), 1e-4f,
             "propeller");
}

// The seat is a child of the wheel and would tilt with it, so its script has to keep it upright.
// At a radius of 2 about height 3, the quarters end at (0, 5, 0), (-2, 3, 0) and (0, 1, 0).
TEST_F(MotionScripts, FerrisSeatsCircleWithTheWheelAndKeepHanging) {
  GameObject* wheel = Make("Wheel", {0, 3, 0});
  wheel->AddComponent<game::FerrisWheel_Rotation>()->speed = 90;
  GameObject* seat = Make("Seat", {}, wheel);
  seat->transform().localPosition = {2, 0, 0};
  seat->AddComponent<game::FerrisWheel_SeatsPos>();
  for (int quarter = 1; quarter <= 3; ++quarter) {
    Frames(50, 0.02f);
    float a = 90.0f * static_cast<float>(quarter) * engine::kDeg2Rad;
    ExpectNear(seat->transform().position(), {2 * std::cos(a), 3 + 2 * std::sin(a), 0}, 1e-3f, "seat position");
    ExpectNear(seat->transform().up(), Vec3::Up(), 1e-4f, "seat hangs");
  }
}

// speed is a distance per frame, not per second: 8 frames move 8 * 0.5 = 4, from x = 1 to 5. The
// curve is read at elapsed / MoveTime, so one frame after the restart the scale is 2 * 0.125 =
// 0.25.
TEST_F(MotionScripts, SimpleMoverStepsEachFrameAndRestartsOnceItsTimeIsUp) {
  GameObject* go = Make("Crate", {1, 0, 2});
  go->transform().SetEulerAngles({0, 90, 0});  // its own forward is the world's +x
  auto* mover = go->AddComponent<game::SimpleMover>();
  mover->MoveTime = 1;
  mover->speed = 0.5f;
  mover->curve.keys = {{0, 0}, {1, 2}};
  Frames(8, 0.125f);  // exactly MoveTime: not yet past it
  ExpectNear(go->transform().position(), {5, 0, 2}, 1e-4f, "8 steps of 0.5 along its own forward");
  ExpectNear(go->transform().localScale, {2, 2, 2}, 1e-5f);
  Frames(1, 0.125f);  // past MoveTime: back to the start
  ExpectNear(go->transform().position(), {1, 0, 2}, 1e-5f);
  EXPECT_EQ(mover->elapsed(), 0);
  Frames(1, 0.125f);
  ExpectNear(go->transform().position(), {1.5f, 0, 2}, 1e-5f);
  ExpectNear(go->transform().localScale, {0.25f, 0.25f, 0.25f}, 1e-5f);
}

// The step does not shrink with the frame's length, so a frame of zero game time would still move
// the crate unless the mover checks for it.
TEST_F(MotionScripts, SimpleMoverHoldsStillWhileNoGameTimePasses) {
  GameObject* go = Make("Crate", {1, 0, 2});
  go->transform().SetEulerAngles({0, 90, 0});
  auto* mover = go->AddComponent<game::SimpleMover>();
  mover->MoveTime = 1;
  mover->speed = 0.5f;
  mover->curve.keys = {{0, 0}, {1, 2}};
  Frames(2, 0.125f);
  const Vec3 at = go->transform().position(), scale = go->transform().localScale;
  const float elapsed = mover->elapsed();
  // A pause (time scale 0) and frames that take no time at all: neither a step nor the clock.
  world->time().timeScale = 0;
  Frames(30, 0.125f);
  world->time().timeScale = 1;
  Frames(3, 0);
  EXPECT_EQ(go->transform().position(), at);
  EXPECT_EQ(go->transform().localScale, scale);
  EXPECT_EQ(mover->elapsed(), elapsed);
  // Game time again: on from where it was, a step a frame.
  Frames(1, 0.125f);
  ExpectNear(go->transform().position(), at + Vec3{0.5f, 0, 0}, 1e-5f, "one step on");
}

TEST_F(MotionScripts, SimpleMoverAddsItsRandomExtraFromTheSeededGenerator) {
  // Draws the number the mover will get, then rewinds the generator to the same seed. Nothing else
  // may draw before the mover does, or the two differ.
  engine::Random::InitState(99);
  float expected = engine::Random::Range(0.0f, 0.5f);
  engine::Random::InitState(99);
  GameObject* go = Make("Crate");
  auto* mover = go->AddComponent<game::SimpleMover>();
  mover->MoveTime = 1;
  mover->RandomFactorScale = 0.5f;
  mover->speed = 0.1f;
  Frames(1, 0.01f);
  ASSERT_EQ(mover->randomExtra(), expected);
  // The trip lasts MoveTime + the extra: the restart comes after the first frame past it.
  int frames = 1;
  // The restart sets elapsed back to 0 and ends the loop; the cap of 1000 keeps a mover that never
  // restarts from hanging the test. With an extra of 0.255 the trip is 1.255 s, so frame
  // floor(125.5) + 1 = 126 restarts it.
  while (mover->elapsed() > 0 && frames < 1000) {
    Frames(1, 0.01f);
    ++frames;
  }
  EXPECT_EQ(frames, static_cast<int>(std::floor((1 + expected) / 0.01f)) + 1);
}

TEST_F(MotionScripts, FloatingImageAboveItsMaximumGrowsOnceThenShrinks) {
  GameObject* go = Make("Balloon", {3, 1, 4});
  go->transform().localScale = {2, 2, 2};
  auto* bob = go->AddComponent<game::FloatingImage>();
  bob->floatAmplitude = 0.5f;
  bob->floatFrequency = 2;
  bob->scaleSpeed = 1;
  // The image starts out growing and turns round only after a step, so the scale goes to 2 + 0.125
  // = 2.125 first, then back to 2.
  Frames(1, 0.125f);
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 2.125f);
  EXPECT_FALSE(bob->isScalingUp());
  Frames(1, 0.125f);
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 2.0f);
  float t = static_cast<float>(world->time().time);
  ExpectNear(go->transform().position(), {3, 1 + 0.5f * std::sin(t * 2), 4}, 1e-5f, "height on the sine of game time");
}

TEST_F(MotionScripts, FloatingImagePulsesBetweenItsBounds) {
  GameObject* go = Make("Icon");
  auto* bob = go->AddComponent<game::FloatingImage>();
  bob->maxScale = 1.25f;
  bob->minScale = 0.75f;
  bob->scaleSpeed = 1;
  // Both start outside the possible range so the first sample replaces them. The bounds are 0.5
  // apart, 4 frames at 0.125 a frame, so 40 frames run through several pulses.
  float lo = 10, hi = 0;
  for (int i = 0; i < 40; ++i) {
    Frames(1, 0.125f);
    lo = std::min(lo, go->transform().localScale.x);
    hi = std::max(hi, go->transform().localScale.x);
  }
  EXPECT_FLOAT_EQ(hi, 1.25f);
  EXPECT_FLOAT_EQ(lo, 0.75f);
}

TEST_F(MotionScripts, FloatingImageOnTheInterfaceMovesItsAnchoredPosition) {
  GameObject* go = Make("UiIcon");
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = {40, 100};
  auto* bob = go->AddComponent<game::FloatingImage>();
  bob->floatAmplitude = 20;
  Frames(3, 0.125f);
  float t = static_cast<float>(world->time().time);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 40);
  // The bob swings around the starting 100, and the frequency left at its default acts as 1.
  EXPECT_NEAR(rect->anchoredPosition.y, 100 + 20 * std::sin(t), 1e-3f);
}

TEST_F(MotionScripts, ObjectInstanceSpawnsOnItsTimerAndEachCopyGoesAwayLater) {
  GameObject* spawner = Make("Spout", {2, 3, 4});
  auto* inst = spawner->AddComponent<game::ObjectInstance>();
  inst->StartTime = 1;
  inst->RepeatTime = 2;
  inst->DestroyTimeDelay = 1.5f;
  inst->objectTemplate = engine::Prefab{"Puff", [](engine::World& w) { return w.CreateGameObject("Puff"); }};
  GameObject* holder = Make("Holder");
  inst->copyParent = holder;
  const float dt = 0.125f;  // started in the first frame, at game time 0.125
  Frames(8, dt);            // t = 1.0
  EXPECT_EQ(Count("Puff"), 0);
  Frames(1, dt);  // t = 1.125: the first copy
  ASSERT_EQ(Count("Puff"), 1);
  GameObject* puff = Named("Puff");
  ExpectNear(puff->transform().position(), {2, 3, 4}, 1e-6f);
  EXPECT_EQ(puff->transform().rotation(), Quat::Identity());
  // The copy hangs under the holder but still stands at the spawner's position.
  EXPECT_EQ(puff->parent(), holder);
  Frames(11, dt);  // t = 2.5
  EXPECT_EQ(Count("Puff"), 1);
  Frames(1, dt);  // t = 2.625: 1.5 s old
  EXPECT_EQ(Count("Puff"), 0);
  Frames(3, dt);  // t = 3.0
  EXPECT_EQ(Count("Puff"), 0);
  Frames(1, dt);  // t = 3.125: the second
  EXPECT_EQ(Count("Puff"), 1);
}

TEST_F(MotionScripts, ObjectInstanceThatDoesNotRepeatSpawnsNothing) {
  auto* inst = Make("Spout")->AddComponent<game::ObjectInstance>();
  inst->Repeating = false;
  inst->objectTemplate = engine::Prefab{"Puff", [](engine::World& w) { return w.CreateGameObject("Puff"); }};
  // 10 s of game time: with Repeating off even the first spawn is skipped, not only the later
  // ones.
  Frames(100, 0.1f);
  EXPECT_EQ(Count("Puff"), 0);
}

TEST_F(MotionScripts, ProjectileMoverFliesAlongItsForward) {
  GameObject* shell = Make("Shell", {0, 1, 0});
  shell->transform().SetEulerAngles({0, -90, 0});  // forward is the world's -x
  shell->AddComponent<game::ProjectileMover>()->speed = 4;
  // speed here is per second: 4 frames of 0.125 s make 0.5 s, so the shell covers 4 * 0.5 = 2
  // units.
  Frames(4, 0.125f);
  ExpectNear(shell->transform().position(), {-2, 1, 0}, 1e-5f);
}

TEST_F(MotionScripts, AnAnimationEventSwitchesTheObjectOff) {
  GameObject* go = Make("Flash");
  go->AddComponent<game::AnimatorObjectDisabler>();
  // The handler is found by its name, so this string must match it; true means the message was
  // taken.
  EXPECT_TRUE(go->SendMessage("DisableObject"));
  EXPECT_FALSE(go->activeSelf());
}

// A vehicle with a scrolling track and four wheels, moved by hand each frame.
class VehicleTest : public scenerytest::SceneryWorld {
 protected:
  void SetUp() override {
    vehicle = Make("Vehicle");
    vehicle->transform().SetEulerAngles({0, 90, 0});  // drives along the world's +x
    wheels = vehicle->AddComponent<game::WheelsRotate>();
    wheels->SpeedRotate = 100;
    // Addresses of the script's own fields, so the loop can fill them in. Wheel0 lands in
    // Wheel_Front_L, the one WheelAngle reads.
    engine::Transform** slots[] = {&wheels->Wheel_Front_L, &wheels->Wheel_Front_R, &wheels->Wheel_Back_L, &wheels->Wheel_Back_R};
    for (int i = 0; i < 4; ++i) *slots[i] = &Make("Wheel" + std::to_string(i), {}, vehicle)->transform();
    GameObject* track = Make("Track", {}, vehicle);
    renderer = track->AddComponent<engine::Renderer>();
    auto* uv = track->AddComponent<game::UVMoving>();
    uv->scrollSpeed = 2;
    uv->MainObject = &vehicle->transform();
    uv->RotationBase = &vehicle->transform();
    // One frame at rest lets the scripts run once before a case moves the vehicle.
    Frames(1, kDt);
  }
  // Wheel 0's turn about its own x, in degrees (from its up vector in the vehicle's frame).
  float WheelAngle() const {
    // A turn by a about x takes up to (0, cos a, sin a), so atan2(z, y) returns a, within -180 to
    // 180. The cases below stay between about 0 and 25 degrees, so no wrap upsets the differences.
    Vec3 up = wheels->Wheel_Front_L->localRotation * Vec3::Up();
    return std::atan2(up.z, up.y) * engine::kRad2Deg;
  }

  static constexpr float kDt = 0.125f;
  GameObject* vehicle = nullptr;
  game::WheelsRotate* wheels = nullptr;
  engine::Renderer* renderer = nullptr;
};

// Past the threshold both rates depend on time alone, so moves of 0.02 and 0.5 turn the wheels
// equally. Two frames make 2 * 0.125 * 2 = 0.5 of offset and 100 * 0.125 * 2 = 25 degrees. A move
// across the vehicle's forward counts as driving forward.
TEST_F(VehicleTest, WheelsAndTrackFollowOnlyMovesOfMoreThanAHundredthPerFrame) {
  struct Case {
    const char* label;
    Vec3 move;  // world units per frame
    float sign;
  } cases[] = {
      {"still", {0, 0, 0}, 0},       {"creeping", {0.0099f, 0, 0}, 0}, {"creeping back", {-0.0099f, 0, 0}, 0},
      {"forward", {0.02f, 0, 0}, 1}, {"backward", {-0.02f, 0, 0}, -1}, {"sideways", {0, 0, 0.5f}, 1},
  };
  for (const Case& c : cases) {
    // Offset and angle carry over from earlier cases, so each case compares differences. No
    // material yet reads as offset 0.
    float offset = renderer->sharedMaterial ? renderer->sharedMaterial->mainTextureOffset.y : 0;
    float angle = WheelAngle();
    for (int i = 0; i < 2; ++i) {
      vehicle->transform().SetPosition(vehicle->transform().position() + c.move);
      Frames(1, kDt);
    }
    float nowOffset = renderer->sharedMaterial ? renderer->sharedMaterial->mainTextureOffset.y : 0;
    EXPECT_NEAR(nowOffset - offset, c.sign * 2 * kDt * 2, 1e-5f) << c.label;
    EXPECT_NEAR(WheelAngle() - angle, c.sign * 100 * kDt * 2, 1e-3f) << c.label;
  }
  EXPECT_EQ(renderer->sharedMaterial->mainTextureOffset.x, 0);
}

}  // namespace
