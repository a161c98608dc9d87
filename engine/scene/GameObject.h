#pragma once
// A scene object: a name, a layer, a transform, its components, and its activation.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Weak.h"

namespace engine {

class World;

class GameObject {
 public:
  GameObject(World* world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  int layer = 0;
  std::string tag;

  World& world() const { return *_world; }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  GameObject* parent() const;

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool isDestroyed() const { return !_life; }
  bool dontDestroyOnLoad() const { return _dontDestroyOnLoad; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : _transform.children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : _transform.children()) ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() {
    for (GameObject* g = this; g; g = g->parent())
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Calls the operation `name` on every component of this object that registered it;
  // returns whether any did.
  bool SendMessage(std::string_view name);

  // A descendant by "/"-separated path of names.
  GameObject* Find(std::string_view path) const;

  Weak<GameObject> weak() { return Weak<GameObject>(this, _life); }
  std::weak_ptr<void> lifeToken() const { return _life; }

 private:
  friend class World;
  friend class Transform;
  // `c` as a T, or null. A final class has no subclasses: comparing the dynamic type is
  // enough, and much cheaper than a cast that misses (the usual case in a parent walk).
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
  }
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshHierarchyActivation(bool parentActive);

  World* _world;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _dontDestroyOnLoad = false;
  bool _pendingDestroy = false;
  uint64_t _serial = 0;  // creation order
};

}  // namespace engine
