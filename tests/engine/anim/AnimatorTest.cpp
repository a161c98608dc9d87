#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fighting unit's machine: idle and walk on a flag, a looping attack that raises its
// effect and its hit once per swing, a death that holds, a merge hide that switches the unit
// off at its end.
std::shared_ptr<const AnimatorController> UnitController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Unit";
  c->defaultState = "Idle";
  c->states = {
      {"Idle", 1.0f, true, 1, {}},
      {"Move", 0.8f, true, 1, {}},
      // 0.71 s per swing: the effect at 0.2 (0.142 s), the hit at 0.5 (0.355 s).
      {"Attack", 0.71f, true, 1, {{0.2f, "AttackVFX"}, {0.5f, "Attack"}}},
      {"Die", 1.2f, false, 1, {{0.9f, "Fallen"}}},
      {"MergeIdle", 1.0f, true, 1, {}},
      {"MergeHide", 0.34f, false, 1, {{1.0f, "DisableEntity"}}},
  };
  using K = AnimConditionKind;
  c->transitions = {
      {"", "Die", {{K::Trigger, "Die"}}, false, false},
      {"", "MergeHide", {{K::Trigger, "MergeHide"}}, false, false},
      {"", "MergeIdle", {{K::Trigger, "MergeIdle"}}},
      {"Idle", "Move", {{K::If, "Move"}}},
      {"Move", "Idle", {{K::IfNot, "Move"}}},
      {"Idle", "Attack", {{K::If, "Attack"}}},
      {"MergeIdle", "Idle", {{K::Trigger, "Idle"}}},
      // A swing is finished before the unit lowers its weapon.
      {"Attack", "Idle", {{K::IfNot, "Attack"}}, true},
  };
  return c;
}

// Receives the animation events the way the unit's model component does.
class Receiver : public Component {
 public:
  struct Call {
    std::string name;
    int64_t frame;
  };
  std::vector<Call> calls;
  void Awake() override {
    for (const char* n : {"AttackVFX", "Attack", "Fallen"})
      RegisterOperation(n, [this, n] { calls.push_back({n, Time::frameCount()}); });
    RegisterOperation("DisableEntity", [this] {
      calls.push_back({"DisableEntity", Time::frameCount()});
      gameObject()->SetActive(false);
    });
  }
  int Count(const std::string& n) const {
    int k = 0;
    for (auto& c : calls) k += c.name == n;
    return k;
  }
  std::vector<int64_t> Frames(const std::string& n) const {
    std::vector<int64_t> out;
    for (auto& c : calls)
      if (c.name == n) out.push_back(c.frame);
    return out;
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* go = world.CreateGameObject("Unit");
    receiver = go->AddComponent<Receiver>();
    anim = go->AddComponent<Animator>();
    anim->controller = UnitController();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  World world;
  Receiver* receiver = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndFollowsBooleans) {
  EXPECT_EQ(anim->currentState(), "Idle");
  Frames(3);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_NEAR(anim->normalizedTime(), 3 * kFrame, 1e-5f);
  anim->SetBool("Move", true);
  EXPECT_TRUE(anim->GetBool("Move"));
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Move");
  EXPECT_NEAR(anim->normalizedTime(), kFrame / 0.8f, 1e-5f);  // the new state plays this frame
  Frames(100);
  EXPECT_EQ(anim->currentState(), "Move");  // a bool holds, it is not used up
  anim->SetBool("Move", false);
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Idle");
}

// Swing period 0.71 s / (animator speed × state speed); the hit at half a swing. Frame k
// covers game time ((k-1)/60, k/60], so a hit due at time t is raised in frame ceil(60 t).
TEST_F(AnimatorTest, AttackEventsFollowTheClipLengthAndSpeedOncePerLoop) {
  struct Case {
    float speed;
    std::vector<int64_t> hitFrames;  // within the first 3 s
    int effects;                     // effects within the first 3 s (0.2 of each swing)
  };
  // speed 1: hits at 0.355, 1.065, 1.775, 2.485 s; speed 2: every 0.355 s from 0.1775 s;
  // speed 0.5: 0.71, 2.13 s.
  const std::vector<Case> cases = {
      {1.0f, {22, 64, 107, 150}, 5},
      {2.0f, {11, 32, 54, 75, 96, 118, 139, 160}, 9},
      {0.5f, {43, 128}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    anim->Play("Attack");
    anim->SetBool("Attack", true);
    anim->speed = c.speed;
    receiver->calls.clear();
    int64_t start = Time::frameCount();
    Frames(180);
    std::vector<int64_t> hits = receiver->Frames("Attack");
    for (auto& h : hits) h -= start;
    EXPECT_EQ(hits, c.hitFrames);
    // The effect precedes each hit, once per swing.
    EXPECT_EQ(receiver->Count("AttackVFX"), c.effects);
    for (size_t i = 0; i + 1 < receiver->calls.size(); i += 2) {
      EXPECT_EQ(receiver->calls[i].name, "AttackVFX");
      EXPECT_EQ(receiver->calls[i + 1].name, "Attack");
    }
  }
}

TEST_F(AnimatorTest, AFrameSpanningLoopsRaisesTheEventOncePerLoop) {
  anim->SetEnabled(false);  // stepped by hand
  anim->Play("Attack");
  anim->SetBool("Attack", true);
  anim->Advance(0.30f);  // 0..0.42 of a swing: the effect, no hit yet
  EXPECT_EQ(receiver->Count("AttackVFX"), 1);
  EXPECT_EQ(receiver->Count("Attack"), 0);
  anim->Advance(0.10f);  // to 0.563: the hit
  EXPECT_EQ(receiver->Count("Attack"), 1);
  anim->Advance(0.71f * 3);  // to 3.563 swings: three more of each
  EXPECT_EQ(receiver->Count("Attack"), 4);
  EXPECT_EQ(receiver->Count("AttackVFX"), 4);
  EXPECT_EQ(anim->currentState(), "Attack");
  EXPECT_NEAR(anim->poseTime(), 0.563f, 1e-3f);
}

TEST_F(AnimatorTest, ClearingTheAttackFlagFinishesTheSwingFirst) {
  anim->SetBool("Attack", true);
  Frames(1);
  ASSERT_EQ(anim->currentState(), "Attack");
  Frames(30);  // 0.5 s: the first hit came at 0.355 s
  anim->SetBool("Attack", false);
  Frames(11);  // 42 frames of swing: 0.70 s
  EXPECT_EQ(anim->currentState(), "Attack");
  Frames(1);  // 0.717 s: the swing has ended
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_EQ(receiver->Count("Attack"), 1);
}

TEST_F(AnimatorTest, DieFromAnyStateRaisesItsEventOnceAndHoldsItsLastPose) {
  anim->SetBool("Attack", true);
  Frames(10);
  ASSERT_EQ(anim->currentState(), "Attack");
  anim->SetTrigger("Die");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Die");
  EXPECT_FALSE(anim->GetTrigger("Die"));  // used up by the transition
  int64_t entered = Time::frameCount();
  Frames(300);
  EXPECT_EQ(anim->currentState(), "Die");
  EXPECT_EQ(receiver->Count("Fallen"), 1);
  EXPECT_EQ(receiver->Frames("Fallen").front() - entered, 64);  // 0.9 × 1.2 s = 1.08 s
  EXPECT_FLOAT_EQ(anim->poseTime(), 1);
  EXPECT_GT(anim->normalizedTime(), 4);
  EXPECT_EQ(receiver->Count("Attack"), 0);  // the swing was cut before its hit

  // A second "Die" does not restart the death: that transition may not go to itself.
  anim->SetTrigger("Die");
  Frames(10);
  EXPECT_EQ(receiver->Count("Fallen"), 1);
  EXPECT_TRUE(anim->GetTrigger("Die"));  // nothing consumed it
}

TEST_F(AnimatorTest, TriggersWaitForATransitionAndAResetTriggerHasNoEffect) {
  // "Idle" is only tested from MergeIdle: set in Idle, it waits.
  anim->SetTrigger("Idle");
  Frames(20);
  EXPECT_TRUE(anim->GetTrigger("Idle"));
  EXPECT_EQ(anim->currentState(), "Idle");
  anim->SetTrigger("MergeIdle");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "MergeIdle");
  Frames(1);  // the waiting "Idle" takes it back at the next frame
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_FALSE(anim->GetTrigger("Idle"));

  // Reset before a frame consumes it: nothing happens.
  anim->SetTrigger("Die");
  anim->ResetTrigger("Die");
  Frames(5);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_FALSE(anim->GetTrigger("Die"));
}

TEST_F(AnimatorTest, MergeHideSwitchesTheUnitOffAtTheEndOfItsClip) {
  anim->SetTrigger("MergeHide");
  Frames(1);
  ASSERT_EQ(anim->currentState(), "MergeHide");
  // 0.34 s from the start of frame 1: the end falls inside frame 21.
  Frames(19);
  EXPECT_TRUE(anim->gameObject()->activeSelf());
  EXPECT_EQ(receiver->Count("DisableEntity"), 0);
  Frames(1);
  EXPECT_EQ(receiver->Count("DisableEntity"), 1);
  EXPECT_FALSE(anim->gameObject()->activeSelf());

  // Back from the pool: the machine starts over in its default state, parameters cleared.
  anim->gameObject()->SetActive(true);
  EXPECT_EQ(anim->currentState(), "Idle");
  Frames(60);
  EXPECT_EQ(receiver->Count("DisableEntity"), 1);
}

TEST_F(AnimatorTest, DeactivationResetsStateAndParametersUnlessKept) {
  anim->SetBool("Move", true);
  anim->SetTrigger("MergeIdle");
  Frames(1);
  anim->SetBool("Attack", true);
  anim->gameObject()->SetActive(false);
  anim->gameObject()->SetActive(true);
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_FALSE(anim->GetBool("Attack"));
  EXPECT_FALSE(anim->GetBool("Move"));

  anim->keepStateOnDisable = true;
  anim->Play("Move", 0.5f);
  anim->SetBool("Move", true);
  anim->gameObject()->SetActive(false);
  anim->gameObject()->SetActive(true);
  EXPECT_EQ(anim->currentState(), "Move");
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.5f);
  EXPECT_TRUE(anim->GetBool("Move"));
}

TEST_F(AnimatorTest, ADisabledMachineFreezesAndRaisesNothing) {
  anim->SetBool("Attack", true);
  Frames(20);
  ASSERT_EQ(anim->currentState(), "Attack");
  float t = anim->normalizedTime();
  anim->SetEnabled(false);
  anim->SetTrigger("Die");
  Frames(200);
  EXPECT_EQ(anim->currentState(), "Attack");
  EXPECT_EQ(anim->normalizedTime(), t);
  EXPECT_EQ(receiver->Count("Attack"), 0);
  EXPECT_EQ(receiver->Count("AttackVFX"), 1);  // raised at 0.142 s, before the switch-off
  anim->SetEnabled(true);                      // carries on where it was
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Die");
}

TEST_F(AnimatorTest, ScaledTimeStopsWithTheGameUnscaledTimeDoesNot) {
  world.time().timeScale = 0;
  anim->SetBool("Attack", true);
  Frames(60);
  EXPECT_EQ(anim->currentState(), "Attack");  // transitions still happen
  EXPECT_EQ(anim->normalizedTime(), 0);
  EXPECT_EQ(receiver->Count("Attack"), 0);
  anim->unscaledTime = true;
  Frames(60);
  EXPECT_EQ(receiver->Count("Attack"), 1);
  EXPECT_NEAR(anim->normalizedTime(), 1 / 0.71f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStatesAndUnansweredEventsAreLogged) {
  LogCapture log;
  anim->Play("Dance");
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_TRUE(log.Contains("Animator.Play: state 'Dance' could not be found"));

  auto c = std::make_shared<AnimatorController>();
  c->states = {{"Wave", 0.5f, false, 1, {{0.5f, "Hello"}}}};
  anim->controller = c;  // a new controller starts in its first state
  EXPECT_EQ(anim->currentState(), "Wave");
  Frames(20);
  EXPECT_EQ(log.Count("AnimationEvent 'Hello' on state 'Wave' of 'Unit' has no receiver"), 1);
}

// Parameters live on the animator, not the controller: what was set while another
// controller played (or before any played) decides the new one's transitions. Transitions go
// by state names: one to a missing state
// never fires and lets the next in the list fire instead.
TEST_F(AnimatorTest, ParametersCarryOverAControllerSwapAndTransitionsGoByName) {
  anim->SetTrigger("Wave");  // not a parameter of the unit's controller
  anim->SetBool("Sit", true);
  Frames(2);
  EXPECT_EQ(anim->currentState(), "Idle");
  using K = AnimConditionKind;
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"Stand", 1, true, 1, {}}, {"Wave", 1, true, 1, {}}, {"Stand", 1, true, 1, {}}, {"Sit", 1, true, 1, {}}};
  c->transitions = {
      {"", "Nowhere", {{K::Trigger, "Wave"}}},
      {"", "Wave", {{K::Trigger, "Wave"}}, false, false},
      {"Wave", "Stand", {{K::IfNot, "Sit"}}},
      {"Stand", "Sit", {{K::If, "Sit"}, {K::Trigger, "Go"}}},
  };
  anim->controller = c;
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Wave");
  EXPECT_FALSE(anim->GetTrigger("Wave"));  // used up by the transition that fired
  anim->SetBool("Sit", false);
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Stand");
  anim->Play("Stand", 0);
  anim->SetBool("Sit", true);
  Frames(2);
  EXPECT_EQ(anim->currentState(), "Stand");  // "Go" is not set yet
  anim->SetTrigger("Go");
  anim->ResetTrigger("Go");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Stand");
  anim->SetTrigger("Go");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Sit");
  EXPECT_TRUE(anim->GetBool("Sit"));
  EXPECT_FALSE(anim->GetTrigger("Go"));

  // Back to the first controller: its "Move" flag was set meanwhile.
  anim->SetBool("Move", true);
  anim->controller = UnitController();
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Move");
}

}  // namespace
