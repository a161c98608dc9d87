/*
 * Keeps one table of type-erased objects per context and finds the context for the calling thread.
 * Current prefers the current world's table and otherwise a thread-local pending one, which
 * TakePending hands to a new world. LeaveForNext moves carried slots onward when a world ends.
 */
#include "engine/core/Services.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

namespace {
thread_local std::unique_ptr<Services> t_pending;
std::atomic<size_t> g_nextSlot{0};
}  // namespace

Services::~Services() {
  for (auto it = _slots.rbegin(); it != _slots.rend(); ++it)
    if (it->ptr) it->destroy(it->ptr);
}

Services& Services::Current() {
  if (World* w = World::Current()) return w->services();
  if (!t_pending) t_pending = std::make_unique<Services>();
  return *t_pending;
}

// Relaxed ordering is enough because callers need only distinct numbers, not ordering between
// threads.
size_t Services::NewSlot() { return g_nextSlot.fetch_add(1, std::memory_order_relaxed); }

void* Services::Make(size_t slot, void* ptr, void (*destroy)(void*), bool carriesOver) {
  if (slot >= _slots.size()) _slots.resize(slot + 1);
  _slots[slot] = Slot{ptr, destroy, carriesOver};
  return ptr;
}

std::unique_ptr<Services> Services::TakePending() {
  if (t_pending) return std::move(t_pending);
  return std::make_unique<Services>();
}

void Services::LeaveForNext(std::unique_ptr<Services> ending, Services* newerWorld) {
  if (!ending) return;
  Services* to = newerWorld;
  if (!to) {
    if (t_pending) return;  // the next world is being set up already
    t_pending = std::make_unique<Services>();
    to = t_pending.get();
  }
  for (size_t i = 0; i < ending->_slots.size(); ++i) {
    Slot& s = ending->_slots[i];
    // A slot the receiver has already filled wins; the ending context then keeps its own object
    // and destroys it.
    if (!s.ptr || !s.carriesOver || (i < to->_slots.size() && to->_slots[i].ptr)) continue;
    to->Make(i, s.ptr, s.destroy, true);
    s.ptr = nullptr;
  }
}

}  // namespace engine
