#pragma once
// A static multicast callback list: listeners are called in registration order. A listener
// belongs to a component; once that component is destroyed its callback is skipped and
// dropped, so a list outlives the scene that filled it without calling into freed objects.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

template <class... Args>
class Broadcast {
 public:
  using Callback = std::function<void(Args...)>;

  void Add(engine::Component* owner, Callback cb) {
    _entries.push_back({owner ? owner->lifeToken() : std::weak_ptr<void>{}, owner != nullptr, std::move(cb)});
  }
  void Invoke(Args... args) {
    Prune();
    // Listeners added during the call are not called this time.
    size_t n = _entries.size();
    for (size_t i = 0; i < n && i < _entries.size(); ++i) {
      if (_entries[i].owned && _entries[i].life.expired()) continue;
      auto cb = _entries[i].cb;
      cb(args...);
    }
  }
  size_t size() {
    Prune();
    return _entries.size();
  }
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    std::weak_ptr<void> life;
    bool owned;
    Callback cb;
  };
  void Prune() {
    std::erase_if(_entries, [](const Entry& e) { return e.owned && e.life.expired(); });
  }
  std::vector<Entry> _entries;
};

}  // namespace game
