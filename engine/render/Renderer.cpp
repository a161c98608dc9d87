/*
 * Keeps the enabled cameras and renderers in creation order and gives a renderer a private
 * material on first request.
 */
#include "engine/render/Renderer.h"

#include <atomic>
#include <algorithm>

#include "engine/render/Camera.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextRendererSerial = 1;

template <class T>
void InsertBySerial(std::vector<T*>& v, T* x) {
  // A repeated add leaves the list unchanged, so an object is listed once.
  if (std::find(v.begin(), v.end(), x) != v.end()) return;
  // Sorting by serial puts a re-enabled object back in its old place instead of at the end.
  auto it = std::lower_bound(v.begin(), v.end(), x,
                             [](const T* a, const T* b) { return a->creationSerial() < b->creationSerial(); });
  v.insert(it, x);
}
template <class T>
void Erase(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

Renderer::Renderer() : _serial(g_nextRendererSerial++) {}

Material& Renderer::material() {
  // Once the copy is also the shared material, later calls return it unchanged. Assigning another
  // renderer's instance triggers a new copy, whose name gains a second suffix.
  if (!_instance || sharedMaterial != _instance) {
    _instance = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material{});
    _instance->name += " (Instance)";
    sharedMaterial = _instance;
  }
  return *_instance;
}

void Renderer::OnEnable() { world().GetSystem<RenderSystem>().Add(this); }
void Renderer::OnDisable() { world().GetSystem<RenderSystem>().Remove(this); }

void RenderSystem::Add(Camera* c) { InsertBySerial(_cameras, c); }
void RenderSystem::Remove(Camera* c) { Erase(_cameras, c); }
void RenderSystem::Add(Renderer* r) { InsertBySerial(_renderers, r); }
void RenderSystem::Remove(Renderer* r) { Erase(_renderers, r); }

}  // namespace engine
