/*
 * Picks which Services the calling thread works on and frees what its slots hold. Current tries
 * the scoped runtime, then the current world's context, then the newest fallback, and at last a
 * loose context per thread. Slot numbers come from one process-wide counter, so a type keeps the
 * same number in every context.
 */
#include "engine/core/Services.h"

#include <iterator>

#include "engine/core/World.h"

namespace engine {

namespace {
thread_local Services* t_scoped = nullptr;        // the runtime a Services::Scope made current
thread_local std::vector<Services*> t_fallbacks;  // live Fallbacks, oldest first
std::atomic<size_t> g_nextSlot{0};

Services& Loose() {
  thread_local Services loose;
  return loose;
}
}  // namespace

Services::~Services() {
  for (auto it = _slots.rbegin(); it != _slots.rend(); ++it)
    if (it->ptr) it->destroy(it->ptr);
}

Services& Services::Current() {
  if (t_scoped) return *t_scoped;
  if (World* w = World::Current()) return w->services();
  if (!t_fallbacks.empty()) return *t_fallbacks.back();
  return Loose();
}

size_t Services::NewSlot() { return g_nextSlot.fetch_add(1, std::memory_order_relaxed); }

void* Services::Make(size_t slot, void* ptr, void (*destroy)(void*)) {
  if (slot >= _slots.size()) _slots.resize(slot + 1);
  _slots[slot] = Slot{ptr, destroy};
  return ptr;
}

Services::Scope::Scope(Services& runtime) : _previous(t_scoped) { t_scoped = &runtime.runtime(); }
Services::Scope::~Scope() { t_scoped = _previous; }

Services::Fallback::Fallback(Services& runtime) : _runtime(&runtime.runtime()) { t_fallbacks.push_back(_runtime); }
Services::Fallback::~Fallback() {
  // Searched from the newest, so fallbacks need not end in reverse order; next(it).base() is the
  // forward iterator to the entry found.
  for (auto it = t_fallbacks.rbegin(); it != t_fallbacks.rend(); ++it)
    if (*it == _runtime) {
      t_fallbacks.erase(std::next(it).base());
      break;
    }
}

}  // namespace engine
