/*
 * Forwards a component's timers, routines and enabled changes to the world of its owning object,
 * and keeps its table of operations callable by name. Named delayed calls use the same world queue
 * as plain functions: the name is wrapped in a function that searches the table when it runs. Most
 * calls reach the world through the owner, so the component must be attached first.
 */
#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
World& Component::world() const { return _gameObject->world(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Before attachment only the flag is stored, as there is no world to tell yet.
  if (!_gameObject) return;
  _gameObject->world().SyncCallbacks(this);
  _gameObject->world().OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->activeInHierarchy() && _life; }

RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { world().StopRoutine(this, id); }
void Component::StopAllRoutines() { world().StopAllRoutines(this); }

void Component::Invoke(std::function<void()> fn, float delay) { world().AddInvoke(this, std::move(fn), {}, delay, 0, false); }
void Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
  world().AddInvoke(this, std::move(fn), {}, delay, rate, true);
}
void Component::CancelInvoke() { world().CancelInvokes(this, {}, true); }
// An unattached component has no world to ask, so the answer is false.
bool Component::IsInvoking() const { return _gameObject && world().IsInvoking(this, {}, true); }

void Component::RegisterOperation(std::string name, std::function<void()> fn) {
  // Registering a name again replaces its function in place. Names therefore stay unique, and a
  // lookup can stop at its first match.
  for (auto& op : _operations)
    if (op.first == name) {
      op.second = std::move(fn);
      return;
    }
  _operations.emplace_back(std::move(name), std::move(fn));
}

bool Component::HasOperation(std::string_view name) const {
  return std::any_of(_operations.begin(), _operations.end(), [&](auto& op) { return op.first == name; });
}

bool Component::CallOperation(std::string_view name) {
  for (auto& op : _operations)
    if (op.first == name) {
      // Registering a new name can also reallocate the table, so the running function must not
      // live inside it.
      auto fn = op.second;  // the operation may re-register itself
      fn();
      return true;
    }
  return false;
}

namespace {
std::function<void()> ByName(Component* self, std::string_view name) {
  // The name is copied because the caller's text may be gone when the delay ends. The table is
  // searched only then, so an operation registered or replaced in the meantime is the one that
  // runs.
  std::string n(name);
  return [self, n] {
    if (!self->CallOperation(n))
      Log::Write("Trying to Invoke method: " + std::string(self->gameObject()->name) + "." + n + " couldn't be called.");
  };
}
}  // namespace

void Component::Invoke(std::string_view name, float delay) {
  world().AddInvoke(this, ByName(this, name), std::string(name), delay, 0, false);
}
void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
  world().AddInvoke(this, ByName(this, name), std::string(name), delay, rate, true);
}
void Component::CancelInvoke(std::string_view name) { world().CancelInvokes(this, name, false); }
bool Component::IsInvoking(std::string_view name) const { return world().IsInvoking(this, name, false); }

}  // namespace engine
