#pragma once
// The state behind the engine's static facades (Random, Input, Screen, PlayerPrefs, Files,
// Haptics) and the game's scene services and broadcasts: one context per world, so two
// worlds in one process, on one thread or several, never share any of it.
//
// Services::Current() is the context of the thread's current world (World::Current()).
// With no world current it is the thread's pending context: what is set up before a world
// is made (the data directory, the preference store, the seed, the screen size) goes into
// it, and the next world made on that thread takes it over. When a world ends, the parts
// that describe where the app runs rather than the game's state (slots whose type declares
// `static constexpr bool kCarriesOver = true`: the preference store, the data directory,
// the screen size, an installed haptics service) pass on: to the thread's newest world
// made after it, where that world has not set them up itself (`world = make_unique<World>()`
// replaces a world this way), else to the thread's pending context for the next world. The
// rest (random state, touches, scene services, broadcasts, recorded haptic pulses) ends
// with it, so every world starts clean.
//
// A world and its context are used by one thread at a time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Services {
 public:
  Services() = default;
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  static Services& Current();

  // The object of type T in slot `slot` (see SlotFor / NewSlot), made on first use.
  template <class T>
  T& At(size_t slot) {
    if (slot < _slots.size() && _slots[slot].ptr) return *static_cast<T*>(_slots[slot].ptr);
    return *static_cast<T*>(Make(
        slot, new T(), [](void* p) { delete static_cast<T*>(p); }, CarriesOver<T>()));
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

  // The random generator's state (xoshiro128**).
  uint32_t random[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x6A09E667u};

  // Internal (World): the thread's pending context, taken by a new world; and the context a
  // world leaves for the next one when it ends.
  static std::unique_ptr<Services> TakePending();
  static void LeaveForNext(std::unique_ptr<Services> ending, Services* newerWorld);

 private:
  struct Slot {
    void* ptr = nullptr;
    void (*destroy)(void*) = nullptr;
    bool carriesOver = false;
  };
  template <class T>
  static constexpr bool CarriesOver() {
    if constexpr (requires { T::kCarriesOver; }) return T::kCarriesOver;
    else return false;
  }
  void* Make(size_t slot, void* ptr, void (*destroy)(void*), bool carriesOver);

  std::vector<Slot> _slots;
};

}  // namespace engine
