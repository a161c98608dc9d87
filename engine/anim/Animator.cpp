/*
 * Plays an animator controller's state machine: time runs through the current state, events go out
 * as messages to the game object, and conditions or a finished clip switch states. Each frame
 * AnimatorSystem::Animate calls Advance on the registered animators; it binds a changed
 * controller, tries condition transitions, moves time, raises events and then tries end-of-clip
 * transitions. Triggers and bools are stored by name, so they can be set before binding, and Index
 * mirrors them into arrays for quick checks. Enter starts a state and raises _epoch, by which
 * Advance notices a switch made inside an event handler.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr double kMinLength = 1e-4;  // seconds; shorter clips count as this long
// Bounds the event loop in Advance when a very short clip meets a long frame.
constexpr int64_t kMaxLoopsPerFrame = 1000;

// A static string, because currentState returns a reference and needs something lasting to refer
// to.
const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

// A default name that matches no state falls back to the first state; -1 means the controller has
// no states.
int DefaultStateOf(const AnimatorController& c) {
  if (c.states.empty()) return -1;
  if (!c.defaultState.empty()) {
    int i = c.FindState(c.defaultState);
    if (i >= 0) return i;
  }
  return 0;
}

}  // namespace

int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// --- parameters ---------------------------------------------------------------------------

int Animator::ParameterIndex(std::string_view name) const {
  // Only parameters used by some transition condition are listed here; others live in _triggers
  // and _bools alone.
  const std::vector<std::string>& names = _indexed.parameters;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Setting a trigger that is already set changes nothing, so one ResetTrigger is enough to clear
// it.
void Animator::SetTrigger(std::string_view name) {
  if (!GetTrigger(name)) _triggers.emplace_back(name);
  int i = ParameterIndex(name);
  if (i >= 0) _triggerSet[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  auto it = std::find(_triggers.begin(), _triggers.end(), name);
  if (it != _triggers.end()) _triggers.erase(it);
  int i = ParameterIndex(name);
  if (i >= 0) _triggerSet[static_cast<size_t>(i)] = 0;
}

bool Animator::GetTrigger(std::string_view name) const {
  return std::find(_triggers.begin(), _triggers.end(), name) != _triggers.end();
}

void Animator::SetBool(std::string_view name, bool value) {
  // The mirror is updated before the search because the loop returns as soon as it finds the name.
  int i = ParameterIndex(name);
  if (i >= 0) _boolValue[static_cast<size_t>(i)] = value;
  for (auto& b : _bools)
    if (b.first == name) {
      b.second = value;
      return;
    }
  _bools.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
  for (auto& b : _bools)
    if (b.first == name) return b.second;
  return false;
}

// --- state --------------------------------------------------------------------------------

void Animator::Bind() {
  // _indexedFor shares ownership of the bound controller, so the raw pointer stays valid after the
  // controller field is replaced. After a Rebind the index still fits and is not built again.
  if (_bound == controller.get()) return;
  _bound = controller.get();
  if (_indexedFor != controller) Index();
  Enter(_bound ? DefaultStateOf(*_bound) : -1, 0);
}

void Animator::Index() {
  _indexedFor = controller;
  Indexed& x = _indexed;
  x = {};
  if (const AnimatorController* c = controller.get()) {
    // States with the same name map to the first of them, so they share transitions: names A, B, A
    // give 0, 1, 0.
    for (const AnimState& s : c->states) x.stateName.push_back(c->FindState(s.name));
    for (const AnimTransition& t : c->transitions) {
      Indexed::Transition it{t.from.empty(),
                             c->FindState(t.from),
                             c->FindState(t.to),
                             t.atEnd,
                             t.canTransitionToSelf,
                             static_cast<uint32_t>(x.conditions.size()),
                             0};
      for (const AnimCondition& cond : t.conditions) {
        // ParameterIndex searches the list being built here, so a parameter used by several
        // conditions gets one number.
        int p = ParameterIndex(cond.parameter);
        if (p < 0) {
          p = static_cast<int>(x.parameters.size());
          x.parameters.push_back(cond.parameter);
        }
        x.conditions.push_back({cond.kind, p});
      }
      it.endCondition = static_cast<uint32_t>(x.conditions.size());
      x.transitions.push_back(it);
    }
    // Each state gets two consecutive ranges, first the transitions on conditions alone, then
    // those that wait for the end: state 3 owns ranges 6 and 7. TakeTransition relies on this
    // order.
    for (size_t state = 0; state < x.stateName.size(); ++state)
      for (bool atEnd : {false, true}) {
        uint32_t begin = static_cast<uint32_t>(x.candidates.size());
        // Pass 0 collects the any-state transitions and pass 1 the state's own, which gives the
        // former priority. Transitions to an unknown state are dropped.
        for (int pass = 0; pass < 2; ++pass)
          for (size_t i = 0; i < x.transitions.size(); ++i) {
            const Indexed::Transition& t = x.transitions[i];
            if (t.atEnd != atEnd || t.target < 0) continue;
            if (pass == 0 ? !t.fromAny : t.fromName != x.stateName[state]) continue;
            x.candidates.push_back(static_cast<uint32_t>(i) | (pass == 0 ? Indexed::kFromAny : 0));
          }
        x.ranges.emplace_back(begin, static_cast<uint32_t>(x.candidates.size()));
      }
  }
  // Refills the mirrors from the named values, so a trigger set before the controller was bound
  // still counts.
  _triggerSet.assign(x.parameters.size(), 0);
  _boolValue.assign(x.parameters.size(), 0);
  for (size_t i = 0; i < x.parameters.size(); ++i) {
    _triggerSet[i] = GetTrigger(x.parameters[i]);
    _boolValue[i] = GetBool(x.parameters[i]);
  }
}

void Animator::Enter(int state, float normalizedTime) {
  _state = state;
  _time = std::isfinite(normalizedTime) ? normalizedTime : 0;
  // Marks the first Advance in this state, in which an event exactly at the start time is raised
  // too.
  _fresh = true;
  ++_epoch;
}

void Animator::Rebind() {
  _triggers.clear();
  _bools.clear();
  std::fill(_triggerSet.begin(), _triggerSet.end(), 0);
  std::fill(_boolValue.begin(), _boolValue.end(), 0);
  // Makes Bind enter the default state again. With no controller Bind returns at once, which is
  // why state and time are also reset here.
  _bound = nullptr;
  _state = -1;
  _time = 0;
  ++_epoch;
  Bind();
}

void Animator::Play(std::string_view state, float normalizedTime) {
  // Binding first matters: a controller change still pending would otherwise enter its default
  // state on the next Advance and undo this call.
  Bind();
  int i = _bound ? _bound->FindState(state) : -1;
  if (i < 0) {
    Log::Write("Animator.Play: state '" + std::string(state) + "' could not be found");
    return;
  }
  Enter(i, normalizedTime);
}

const std::string& Animator::currentState() const {
  const AnimatorController* c = controller.get();
  if (!c) return EmptyName();
  // Until a new controller is bound, the answer is the state it will start in.
  int i = _bound == c ? _state : DefaultStateOf(*c);
  return i >= 0 ? c->states[static_cast<size_t>(i)].name : EmptyName();
}

float Animator::normalizedTime() const { return _bound == controller.get() ? static_cast<float>(_time) : 0.0f; }

// Time as a position within one clip: 2.25 gives 0.25 in a looping state, while 1.4 gives 1 in one
// that holds its end.
float Animator::poseTime() const {
  if (_bound != controller.get() || _state < 0) return 0;
  const AnimState& s = _bound->states[static_cast<size_t>(_state)];
  if (!s.loop) return static_cast<float>(std::clamp(_time, 0.0, 1.0));
  return static_cast<float>(_time - std::floor(_time));
}

bool Animator::IsInState(std::string_view state) const { return currentState() == state; }

// --- transitions --------------------------------------------------------------------------

bool Animator::ConditionsHold(const Indexed::Transition& t) const {
  // All conditions must hold; a transition without conditions passes at once.
  for (uint32_t k = t.firstCondition; k < t.endCondition; ++k) {
    const Indexed::Condition& c = _indexed.conditions[k];
    const size_t p = static_cast<size_t>(c.parameter);
    switch (c.kind) {
      case AnimConditionKind::Trigger:
        if (!_triggerSet[p]) return false;
        break;
      case AnimConditionKind::If:
        if (!_boolValue[p]) return false;
        break;
      case AnimConditionKind::IfNot:
        if (_boolValue[p]) return false;
        break;
    }
  }
  return true;
}

void Animator::Fire(size_t transition, int target) {
  // Only the transition that fires uses up its triggers; a trigger tested by one that did not fire
  // stays set.
  for (const AnimCondition& c : _bound->transitions[transition].conditions)
    if (c.kind == AnimConditionKind::Trigger) ResetTrigger(c.parameter);
  Enter(target, 0);
}

// Takes the first transition that may fire now: any-state ones first, then the current
// state's, each in list order. `atEndPass` selects the transitions that wait for the clip.
bool Animator::TakeTransition(bool atEndPass) {
  const Indexed& x = _indexed;
  const auto [begin, end] = x.ranges[static_cast<size_t>(_state) * 2 + (atEndPass ? 1 : 0)];
  for (uint32_t k = begin; k < end; ++k) {
    const uint32_t i = x.candidates[k] & ~Indexed::kFromAny;
    const Indexed::Transition& t = x.transitions[i];
    if (!ConditionsHold(t)) continue;
    // Without this check an any-state transition whose bool stays true would restart its own
    // target every frame. A state's own transition to itself is not held back.
    if ((x.candidates[k] & Indexed::kFromAny) && t.target == _state && !t.canTransitionToSelf) continue;
    Fire(i, t.target);
    return true;
  }
  return false;
}

// --- playback -----------------------------------------------------------------------------

void Animator::Advance(float dt) {
  Bind();
  if (_state < 0) return;
  // A negative or non-finite step counts as 0, so transitions are still tried while time stands
  // still.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;

  // 1. Transitions on conditions alone.
  TakeTransition(false);

  // 2. Advance the state and raise the events it passes.
  const AnimatorController& c = *_bound;
  const AnimState& st = c.states[static_cast<size_t>(_state)];
  double length = st.length > kMinLength ? static_cast<double>(st.length) : kMinLength;
  // Clip lengths per second: a 0.5 s clip at speeds 1 and 2 gives 4, so a step of 0.1 s moves time
  // by 0.4. A negative rate becomes 0, so clips do not run backwards.
  double rate = static_cast<double>(speed) * static_cast<double>(st.speed) / length;
  if (!(rate > 0) || !std::isfinite(rate)) rate = 0;
  const double t0 = _time;
  double t1 = t0 + rate * dt;
  const bool fresh = _fresh;
  _fresh = false;
  if (st.loop && t1 - std::floor(t0) > static_cast<double>(kMaxLoopsPerFrame))
    t1 = std::floor(t0) + static_cast<double>(kMaxLoopsPerFrame);
  _time = t1;

  // A fresh state is let through even when time did not move, so its event at the start is not
  // lost.
  if (!st.events.empty() && (t1 > t0 || fresh)) {
    // Handlers may replace the controller; keep the one being played alive meanwhile (only
    // they can: the transitions run no code of the game's).
    const std::shared_ptr<const AnimatorController> keep = _indexedFor;
    // Events in time order (list order for equal times); controllers usually list them so.
    auto byTime = [](const AnimEvent& a, const AnimEvent& b) { return a.normalizedTime < b.normalizedTime; };
    const bool sorted = std::is_sorted(st.events.begin(), st.events.end(), byTime);
    std::vector<AnimEvent> order;  // a sorted copy, only when the list is out of order
    if (!sorted) {
      order = st.events;
      std::stable_sort(order.begin(), order.end(), byTime);
    }
    const std::vector<AnimEvent>& events = sorted ? st.events : order;
    // Life, activity and epoch are noted before the first handler runs, so that raise can tell
    // whether the handler changed them.
    std::weak_ptr<void> life = lifeToken();
    const uint64_t epoch = _epoch;
    const bool live = isActiveAndEnabled();
    // The start is excluded except in a fresh state, so an event on a frame boundary is raised
    // once: at 0.5 it falls into the step 0.4 to 0.5 and not into the one from 0.5 to 0.6.
    auto inWindow = [&](double at) { return (fresh ? at >= t0 : at > t0) && at <= t1; };
    auto raise = [&](const AnimEvent& e) {
      if (!gameObject()->SendMessage(e.function))
        Log::Write("AnimationEvent '" + e.function + "' on state '" + st.name + "' of '" + gameObject()->name +
                   "' has no receiver");
      // A handler may have deactivated or destroyed the object, or switched the state.
      return !life.expired() && isActiveAndEnabled() == live && _epoch == epoch;
    };
    if (!st.loop) {
      for (const AnimEvent& e : events) {
        double at = std::clamp(static_cast<double>(e.normalizedTime), 0.0, 1.0);
        // Returning here also skips the end-of-clip transitions, since the object may be gone or
        // in another state.
        if (inWindow(at) && !raise(e)) return;
      }
    } else {
      // Visits each loop the step touches: from 0.9 to 2.1 these are 0, 1 and 2, and an event at
      // 0.5 is raised once, at 1.5.
      for (double k = std::max(0.0, std::floor(t0)); k <= std::floor(t1); k += 1) {
        for (const AnimEvent& e : events) {
          double at = k + std::clamp(static_cast<double>(e.normalizedTime), 0.0, 1.0);
          if (inWindow(at) && !raise(e)) return;
        }
      }
    }
  }

  // 3. Transitions that wait for the clip: a non-looping clip at its end (and after, while
  // it holds), a looping one in the frame that finishes a loop.
  bool finished = st.loop ? (t1 >= 1 && std::floor(t1) > std::floor(t0)) : t1 >= 1;
  // _state still names the state just played, because a handler that switched it would have ended
  // the call above.
  if (finished) TakeTransition(true);
}

void Animator::OnEnable() { world().GetSystem<AnimatorSystem>().Register(this); }

void Animator::OnDisable() {
  if (_system) _system->Unregister(this);
  // The object switched off (not just this component): start over next time.
  if (!keepStateOnDisable && gameObject() && !gameObject()->activeInHierarchy()) Rebind();
}

// --- AnimatorSystem -----------------------------------------------------------------------

void AnimatorSystem::Register(Animator* a) {
  if (a->_system) return;
  a->_system = this;
  // The slot lets Unregister find the entry without a search.
  a->_slot = static_cast<int32_t>(_animators.size());
  _animators.push_back(a);
  ++_count;
}

void AnimatorSystem::Unregister(Animator* a) {
  if (a->_system != this) return;
  // Leaves a hole instead of erasing, because an event handler may cause this while Animate is
  // walking the list.
  if (a->_slot >= 0 && static_cast<size_t>(a->_slot) < _animators.size() && _animators[a->_slot] == a)
    _animators[a->_slot] = nullptr;
  a->_system = nullptr;
  a->_slot = -1;
  --_count;
  _dirty = true;
}

void AnimatorSystem::Animate(World& world) {
  const TimeState& time = world.time();
  // Animators registered during the walk wait for the next frame. Access is by index because such
  // a registration may move the vector's storage.
  const size_t n = _animators.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = _animators[i];
    if (!a) continue;
    a->Advance(a->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
  }
  if (!_dirty) return;
  // Closes the holes while keeping the order, and renumbers the slots: A, null, B becomes A, B
  // with B in slot 1.
  size_t w = 0;
  for (size_t i = 0; i < _animators.size(); ++i) {
    if (!_animators[i]) continue;
    _animators[i]->_slot = static_cast<int32_t>(w);
    _animators[w++] = _animators[i];
  }
  _animators.resize(w);
  _dirty = false;
}

}  // namespace engine
