#pragma once
// Base of every behaviour attached to a scene object. The world calls the lifecycle hooks:
// Awake when the object first becomes active (at once when created active, or after a scene
// or template build completes), OnEnable/OnDisable as the component becomes active and
// enabled or stops being so, Start once before its first Update, then Update, FixedUpdate
// and LateUpdate each frame / fixed step, OnDestroy when destroyed, OnApplicationFocus on
// focus changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Weak.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return _gameObject; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return !_life; }

  // Timed sequences owned by this component. Starting runs the routine at once up to its
  // first wait. Deactivating the object or destroying it stops them.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Delayed and repeated calls on game time. They keep running while the object is
  // inactive and end when the component is destroyed.
  void Invoke(std::function<void()> fn, float delay);
  void InvokeRepeating(std::function<void()> fn, float delay, float rate);
  void CancelInvoke();
  bool IsInvoking() const;

  // Operations callable by name (animation events, messages, named invokes).
  void RegisterOperation(std::string name, std::function<void()> fn);
  bool HasOperation(std::string_view name) const;
  bool CallOperation(std::string_view name);
  // By-name delayed calls; a name with no registered operation is logged when it comes due.
  void Invoke(std::string_view name, float delay);
  void InvokeRepeating(std::string_view name, float delay, float rate);
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  template <class T>
  Weak<T> WeakSelf() {
    return Weak<T>(static_cast<T*>(this), _life);
  }
  std::weak_ptr<void> lifeToken() const { return _life; }

  // The world calls Update, LateUpdate and FixedUpdate only on components that override
  // them: the empty base versions tell it this one has none (so an override must not call
  // them).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() { _lacks |= kLacksUpdate; }
  virtual void FixedUpdate() { _lacks |= kLacksFixedUpdate; }
  virtual void LateUpdate() { _lacks |= kLacksLateUpdate; }
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  // Trigger volumes (physics): `other` is the other object's collider component.
  virtual void OnTriggerEnter(Component* /*other*/) {}
  virtual void OnTriggerExit(Component* /*other*/) {}

 private:
  friend class GameObject;
  friend class World;

  static constexpr uint8_t kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksFixedUpdate = 4;

  GameObject* _gameObject = nullptr;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _listed = false;        // active and enabled: in the world's callback lists
  bool _queued = false;        // in the world's start queue
  uint8_t _lacks = 0;          // per-frame callbacks found not overridden
  size_t _worldIndex = 0;
  uint64_t _serial = 0;  // creation order in the world
  std::vector<std::pair<std::string, std::function<void()>>> _operations;
};

}  // namespace engine
