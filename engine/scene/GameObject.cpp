/*
 * Owns an object's components and carries activation changes down the transform tree. An object is
 * active when its own flag and its parent's state allow it and it is not pending destruction.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name_) : name(std::move(name_)), _world(world), _transform(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const { return _transform.parent() ? _transform.parent()->gameObject() : nullptr; }

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  GameObject* p = parent();
  // A root has no parent to hold it back, so it counts as having an active one.
  RefreshHierarchyActivation(!p || p->activeInHierarchy());
}

void GameObject::RefreshHierarchyActivation(bool parentActive) {
  bool now = parentActive && _activeSelf && !_pendingDestroy;
  // An unchanged object ends the descent. If a child is switched off itself, deactivating its
  // parent stops there, since everything below is already inactive.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  // Indexing with the size read again each pass tolerates components being added during the calls.
  for (size_t i = 0; i < _components.size(); ++i) _world->SyncCallbacks(_components[i].get());
  // Parents are notified before children on activation, children before parents on
  // deactivation (as OnDisable runs bottom-up).
  if (now) {
    _world->OnActivationChanged(this, true);
    // The state is read again for each child, so if a callback deactivates this object midway, the
    // remaining children are not activated.
    for (size_t i = 0; i < _transform.children().size(); ++i)
      _transform.children()[i]->gameObject()->RefreshHierarchyActivation(_activeInHierarchy);
  } else {
    for (size_t i = 0; i < _transform.children().size(); ++i)
      _transform.children()[i]->gameObject()->RefreshHierarchyActivation(false);
    _world->OnActivationChanged(this, false);
  }
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  c->_gameObject = this;
  Component* raw = c.get();
  _components.push_back(std::move(c));
  // The owner is set and the component stored before the world hears of it.
  _world->OnComponentAdded(this, raw);
}

bool GameObject::SendMessage(std::string_view op) {
  bool any = false;
  // Does not stop at the first match: several components may answer the same operation.
  for (size_t i = 0; i < _components.size(); ++i)
    if (_components[i]->CallOperation(op)) any = true;
  return any;
}

GameObject* GameObject::Find(std::string_view path) const {
  Transform* t = _transform.Find(path);
  return t ? t->gameObject() : nullptr;
}

}  // namespace engine
