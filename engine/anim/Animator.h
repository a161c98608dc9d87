#pragma once
// Animation state machines as data, and the component that plays them.
//
// A controller lists states (a clip length in seconds, looping or not, a speed, events at
// normalised times) and transitions (from one state or from any state, to a state, when all
// their conditions hold, optionally only once the clip has finished). The animator holds the
// parameters: triggers stay set until a transition that tests them fires (which consumes
// them) or until ResetTrigger; booleans keep their value.
//
// Each frame the system first takes the first transition whose conditions hold (any-state
// transitions before the current state's, in list order; "at end" transitions wait for the
// clip), then advances the state by the frame time × animator speed × state speed / length
// and raises the events it passed: each once per loop, so one frame spanning a loop end
// raises it once, and a frame spanning several loops raises it that many times. A
// non-looping state raises its events once and then holds its last pose. Events call
// `gameObject()->SendMessage(function)`; a handler may deactivate the object, which ends
// the animator's frame at once.
//
// Disabling the component freezes the machine where it is (it raises nothing until
// enabled again). Deactivating the object resets it: back to the default state, every
// parameter cleared (unless keepStateOnDisable).
//
// An animator indexes its controller when it first plays it (state names, transition
// targets, condition parameters) and tests conditions by index each frame, so a controller
// must not be changed in place once an animator plays it: build a new one instead.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Component.h"

namespace engine {

struct AnimEvent {
  float normalizedTime;  // 0 = clip start, 1 = clip end
  std::string function;  // operation name sent to the object's components
};

struct AnimState {
  std::string name;
  float length = 1;  // seconds at speed 1
  bool loop = false;
  float speed = 1;
  std::vector<AnimEvent> events;
};

enum class AnimConditionKind { Trigger, If, IfNot };

struct AnimCondition {
  AnimConditionKind kind;
  std::string parameter;
};

struct AnimTransition {
  std::string from;  // "" = any state
  std::string to;
  std::vector<AnimCondition> conditions;
  bool atEnd = false;               // also needs the clip finished (a non-looping clip at its end, a
                                    // looping one at the end of a loop)
  bool canTransitionToSelf = true;  // an any-state transition may restart its own target
};

struct AnimatorController {
  std::string name;
  std::string defaultState;  // "" = the first state
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;

  // Index of the state named `name`, or -1.
  int FindState(std::string_view name) const;
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;            // playback speed of the whole machine; negative counts as 0
  bool unscaledTime = false;  // advance on real time instead of game time
  bool keepStateOnDisable = false;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;  // is the trigger set?
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Switches to `state` at once, at the given normalised time. An unknown state is logged
  // and ignored.
  void Play(std::string_view state, float normalizedTime = 0);

  // The current state's name ("" without a controller).
  const std::string& currentState() const;
  // Time in the current state in clip lengths: its whole part counts finished loops; a
  // non-looping state keeps counting past 1 while it holds its last pose.
  float normalizedTime() const;
  // Where in the clip the pose is, 0..1 (the renderer's view of normalizedTime).
  float poseTime() const;
  bool IsInState(std::string_view state) const;

  // Back to the default state with every parameter cleared.
  void Rebind();
  // Advances by dt seconds of animator time (the system calls it each frame with the
  // frame's game or real time; tests may call it directly).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  // The controller by index: what a frame's transition search reads.
  struct Indexed {
    struct Condition {
      AnimConditionKind kind;
      int parameter;  // index in `parameters`
    };
    struct Transition {
      bool fromAny;  // `from` is empty
      int fromName;  // first state named `from`, or -1
      int target;    // first state named `to`, or -1
      bool atEnd;
      bool canTransitionToSelf;
      uint32_t firstCondition, endCondition;
    };
    std::vector<int> stateName;  // per state: the first state with the same name
    std::vector<Transition> transitions;
    // Per state and pass (state * 2 + atEnd): the transitions to try, in order, as
    // [begin, end) in `candidates`; each is a transition index, kFromAny set for the
    // any-state ones.
    static constexpr uint32_t kFromAny = 1u << 31;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    std::vector<uint32_t> candidates;
    std::vector<Condition> conditions;
    std::vector<std::string> parameters;  // every name the conditions test
  };
  void Bind();
  void Index();
  int ParameterIndex(std::string_view name) const;
  bool ConditionsHold(const Indexed::Transition& t) const;
  void Fire(size_t transition, int target);
  void Enter(int state, float normalizedTime);
  bool TakeTransition(bool atEndPass);

  const AnimatorController* _bound = nullptr;  // controller the state below refers to
  int _state = -1;
  double _time = 0;     // normalised time in the current state
  bool _fresh = false;  // entered this state and not yet advanced: events at _time count
  uint64_t _epoch = 0;  // changes on every state entry and reset
  std::vector<std::string> _triggers;
  std::vector<std::pair<std::string, bool>> _bools;
  std::shared_ptr<const AnimatorController> _indexedFor;  // kept so its address stays its own
  Indexed _indexed;
  std::vector<uint8_t> _triggerSet, _boolValue;  // by parameter index, mirror the two above
  class AnimatorSystem* _system = nullptr;
  int32_t _slot = -1;
};

// Advances every enabled animator once per frame, after navigation, in the order the
// animators were enabled.
class AnimatorSystem : public System {
 public:
  int Order() const override { return 10; }
  void Animate(World& world) override;

  void Register(Animator* a);
  void Unregister(Animator* a);
  size_t animatorCount() const { return _count; }

 private:
  std::vector<Animator*> _animators;  // null where one left during a step
  size_t _count = 0;
  bool _dirty = false;
};

}  // namespace engine
