/*
 * Keeps a tree of transforms in which only local position, rotation and scale are stored. World
 * values are worked out on each call by walking the parent links, and the world setters convert
 * their argument back through the parent. SetParent and Detach change a node's _parent and the old
 * or new parent's _children together, since lookups and sibling order depend on both sides
 * agreeing.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase, so the size is already the last valid place: with three siblings,
  // index 5 becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each step follows the first child with a matching name and does not go back to try a later
// sibling of the same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->_children)
      if (c->_owner->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which SetParent relies on to refuse parenting to
// itself.
bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* p = this; p; p = p->_parent)
    if (p == t) return true;
  return false;
}

void Transform::Detach() {
  if (_parent) {
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    _parent = nullptr;
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // World values must be read before Detach, while the old parent chain still defines them.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Detach();
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // A parent axis with zero scale cannot be divided out, so the world scale is stored there
    // unchanged.
    Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // A root has no parent to switch it off, so it counts as having an active one.
  bool parentActive = !parent || parent->_owner->activeInHierarchy();
  _owner->RefreshHierarchyActivation(parentActive);
}

Vec3 Transform::position() const {
  if (!_parent) return localPosition;
  return _parent->TransformPoint(localPosition);
}

void Transform::SetPosition(Vec3 p) { localPosition = _parent ? _parent->InverseTransformPoint(p) : p; }

Quat Transform::rotation() const {
  Quat q = localRotation;
  for (const Transform* t = _parent; t; t = t->_parent) q = t->localRotation * q;
  return q;
}

void Transform::SetRotation(Quat q) { localRotation = _parent ? (_parent->rotation().Inverse() * q).Normalized() : q; }

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  for (const Transform* t = _parent; t; t = t->_parent) s = Scale(s, t->localScale);
  return s;
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 m = Mat4::TRS(localPosition, localRotation, localScale);
  return _parent ? _parent->localToWorldMatrix() * m : m;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localRotation * Scale(local, localScale) + localPosition;
  return _parent ? _parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost parent first. An axis with zero scale gives 0
// instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
  p = localRotation.Inverse() * (p - localPosition);
  return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
          localScale.z != 0 ? p.z / localScale.z : 0};
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 d = worldTarget - position();
  // Within about 1e-6 units of the target there is no usable direction, so the rotation is left
  // alone.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, up));
}

void Transform::Rotate(Vec3 e) { localRotation = (localRotation * Quat::Euler(e)).Normalized(); }

}  // namespace engine
