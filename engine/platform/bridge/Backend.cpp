#include "engine/platform/bridge/Backend.h"

#include <atomic>
#include <mutex>

#include "engine/platform/bridge/Registry.h"

namespace engine::bridge {

namespace {

// The platform's own backend (one per process: JNI has one virtual machine), installed at
// start-up; games on several threads read it.
std::mutex g_mutex;
std::shared_ptr<Backend> g_installed;
std::atomic<bool> g_any{false};

}  // namespace

Backend& CurrentBackend() {
  if (g_any.load(std::memory_order_acquire)) {
    std::lock_guard lock(g_mutex);
    if (g_installed) return *g_installed;
  }
  return Registry::Default();
}

std::shared_ptr<Backend> SetBackend(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(g_mutex);
  auto previous = std::move(g_installed);
  g_installed = std::move(backend);
  g_any.store(g_installed != nullptr, std::memory_order_release);
  return previous;
}

}  // namespace engine::bridge
