#pragma once
// The state behind the engine's static facades (Random, Input, Screen, PlayerPrefs, Files,
// Haptics, the bridge's registry) and the game's scene services and broadcasts.
//
// Two levels, so that two games in one process, on one thread or several, never share any
// of it:
//   - A runtime: what one game owns for as long as its host runs it, across restarts of its
//     world (slots whose type declares `static constexpr bool kOwnedByRuntime = true`: the
//     data directory, the preference store, the screen size, an installed haptics service,
//     the bridge registry, the save writer, the stand-in ad manager and its answers, ...).
//     The host (app::GameHost) makes it and hands it to each world it makes.
//   - A world's context: random state, touches, scene services, broadcasts, recorded pulses;
//     it starts clean with every world and ends with it. A slot owned by the runtime is
//     looked up in the world's runtime.
//
// Services::Current() is, on the calling thread: the runtime made current by a
// Services::Scope (a host setting itself up before it makes its world; no world is made or
// stepped inside one); else the context of the current world (World::Current()); else the
// runtime of the thread's newest live Services::Fallback (a host between its worlds); else
// the thread's loose context, which belongs to no game (what runs outside any game: tools,
// the save dump) and which no world ever sees. There is no context waiting for the next
// world: a world gets its runtime at construction.
//
// A runtime and the worlds on it are used by one thread at a time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Services {
 public:
  // A runtime (no parent), or a world's context over `runtime`.
  Services() = default;
  explicit Services(Services* runtime) : _runtime(runtime) {}
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  static Services& Current();

  // The object of type T in slot `slot` (see SlotFor / NewSlot), made on first use; in the
  // runtime when T is owned by it.
  template <class T>
  T& At(size_t slot) {
    if constexpr (OwnedByRuntime<T>())
      if (_runtime) return _runtime->At<T>(slot);
    if (slot < _slots.size() && _slots[slot].ptr) return *static_cast<T*>(_slots[slot].ptr);
    return *static_cast<T*>(Make(slot, new T(), [](void* p) { delete static_cast<T*>(p); }));
  }
  // The one object of type T.
  template <class T>
  T& Get() {
    return At<T>(SlotFor<T>());
  }
  template <class T>
  static size_t SlotFor() {
    static const size_t slot = NewSlot();
    return slot;
  }
  // A slot of its own (one per broadcast list, for example).
  static size_t NewSlot();

  // The runtime this context belongs to (itself for a runtime).
  Services& runtime() { return _runtime ? *_runtime : *this; }

  // Makes a runtime current on this thread for a block, ahead of any world (a host opening
  // its store before it makes its world), and puts the previous one back after.
  class Scope {
   public:
    explicit Scope(Services& runtime);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Services* _previous;
  };

  // While it lives, makes a runtime the thread's context when no scope and no world is
  // current (a host holds one: what its front end sets up before the game starts, such as
  // the screen size, reaches its game). The newest live one on the thread counts.
  class Fallback {
   public:
    explicit Fallback(Services& runtime);
    ~Fallback();
    Fallback(const Fallback&) = delete;
    Fallback& operator=(const Fallback&) = delete;

   private:
    Services* _runtime;
  };

  // The random generator's state (xoshiro128**).
  uint32_t random[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x6A09E667u};

 private:
  struct Slot {
    void* ptr = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  template <class T>
  static constexpr bool OwnedByRuntime() {
    if constexpr (requires { T::kOwnedByRuntime; }) return T::kOwnedByRuntime;
    else return false;
  }
  void* Make(size_t slot, void* ptr, void (*destroy)(void*));

  Services* _runtime = nullptr;
  std::vector<Slot> _slots;
};

}  // namespace engine
