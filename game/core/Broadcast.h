#pragma once
// A static multicast callback list: listeners are called in registration order. A listener
// belongs to a component; once that component is destroyed its callback is skipped and
// dropped, so a list outlives the scene that filled it without calling into freed objects.
// The list object is a name: its listeners are the current world's
// (engine/core/Services.h), so each world has its own.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Services.h"
#include "engine/scene/Component.h"

namespace game {

template <class... Args>
class Broadcast {
 public:
  using Callback = std::function<void(Args...)>;

  Broadcast() : _slot(engine::Services::NewSlot()) {}
  Broadcast(const Broadcast&) = delete;
  Broadcast& operator=(const Broadcast&) = delete;

  void Add(engine::Component* owner, Callback cb) {
    Entries().push_back({owner ? owner->lifeToken() : std::weak_ptr<void>{}, owner != nullptr, std::move(cb)});
  }
  void Invoke(Args... args) {
    Prune();
    std::vector<Entry>& entries = Entries();  // the world's: stays put while it lives
    // Listeners added during the call are not called this time.
    size_t n = entries.size();
    for (size_t i = 0; i < n && i < entries.size(); ++i) {
      if (entries[i].owned && entries[i].life.expired()) continue;
      auto cb = entries[i].cb;
      cb(args...);
    }
  }
  size_t size() {
    Prune();
    return Entries().size();
  }
  void Clear() { Entries().clear(); }

 private:
  struct Entry {
    std::weak_ptr<void> life;
    bool owned;
    Callback cb;
  };
  struct List {
    std::vector<Entry> entries;
  };
  std::vector<Entry>& Entries() { return engine::Services::Current().At<List>(_slot).entries; }
  void Prune() {
    std::erase_if(Entries(), [](const Entry& e) { return e.owned && e.life.expired(); });
  }
  size_t _slot;
};

}  // namespace game
