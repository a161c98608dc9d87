#pragma once
// Tappable controls: Button and Toggle, with their ordered handler lists.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// An ordered list of handlers. Invoke calls the handlers present when it starts, in the
// order they were added; handlers added or removed meanwhile take effect next time.
template <class... Args>
class EventT {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = size_t;

  ListenerId AddListener(Listener fn) {
    _listeners.push_back({++_nextId, std::move(fn)});
    return _nextId;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t listenerCount() const { return _listeners.size(); }
  void Invoke(const Args&... args) const {
    std::vector<Entry> snapshot = _listeners;
    for (auto& e : snapshot)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  std::vector<Entry> _listeners;
  ListenerId _nextId = 0;
};

using Event = EventT<>;

// Base of the controls a tap can reach (Button, Toggle, InputField).
class Selectable : public Component {
 public:
  bool interactable = true;
  // Interactable, enabled and active in the hierarchy.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // What a tap does; returns whether it did anything.
  virtual bool OnTap() = 0;
};

class Button : public Selectable {
 public:
  Event onClick;
  // Calls onClick's handlers in order; does nothing unless IsInteractable().
  void Press();
  bool OnTap() override;
};

class Toggle : public Selectable {
 public:
  Toggle() = default;
  explicit Toggle(bool initiallyOn) : _isOn(initiallyOn) {}

  EventT<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  // Fires onValueChanged(new value) only when the value changes (also while inactive, so a
  // script can set it from its scene state).
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { _isOn = on; }
  // A player's tap: flips the value, only when IsInteractable().
  void Press();
  bool OnTap() override;

 private:
  bool _isOn = false;
};

}  // namespace engine
