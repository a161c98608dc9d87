/*
 * One process-wide slot owns the installed backend, and each lookup reads it afresh.
 */
#include "engine/platform/bridge/Backend.h"

#include "engine/platform/bridge/Registry.h"

namespace engine::bridge {

namespace {

std::shared_ptr<Backend>& InstalledBackend() {
  static std::shared_ptr<Backend> backend;
  return backend;
}

}  // namespace

Backend& CurrentBackend() {
  auto& installed = InstalledBackend();
  // Shares no ownership, so the reference lasts only while something still holds the backend.
  if (installed) return *installed;
  return Registry::Default();
}

std::shared_ptr<Backend> SetBackend(std::shared_ptr<Backend> backend) {
  auto previous = std::move(InstalledBackend());
  InstalledBackend() = std::move(backend);
  return previous;
}

}  // namespace engine::bridge
