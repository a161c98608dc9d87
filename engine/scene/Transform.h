#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the parent link.
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return _owner; }
  Transform* parent() const { return _parent; }
  const std::vector<Transform*>& children() const { return _children; }
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int i) const { return _children.at(static_cast<size_t>(i)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // Finds a descendant by a "/"-separated path of names (direct children first).
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* t) const;

  // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  Vec3 localPosition{0, 0, 0};
  Quat localRotation = Quat::Identity();
  Vec3 localScale{1, 1, 1};

  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { localRotation = Quat::Euler(e); }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  Mat4 localToWorldMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
  void Rotate(Vec3 eulerDegrees);  // in local space
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

 private:
  friend class GameObject;
  friend class World;
  void Detach();

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
};

}  // namespace engine
