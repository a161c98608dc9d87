#pragma once
// Colliders, ray casts and trigger volumes.
//
// Shapes: boxes (centre and size in the object's local space, oriented by its rotation and
// scaled by its lossyScale) and spheres (centre in local space; the radius is scaled by
// the largest absolute component of lossyScale). A collider's layer is its object's
// `layer` (0..31); layer mask bit i selects layer i, -1 selects every layer. Objects on a
// layer outside 0..31 match no mask.
//
// Only active, enabled colliders exist for physics: they register with their world's
// PhysicsSystem in OnEnable and leave it in OnDisable (which also runs before destruction).
//
// Ray casts see triggers and solid colliders alike. As is usual for physics ray casts, a
// collider that contains the ray's origin is not hit. A hit at distance d counts when
// 0 <= d <= maxDistance. RaycastAll is sorted by distance, ties in collider creation order.
//
// Trigger volumes: once per fixed step PhysicsSystem finds every overlapping pair of
// colliders on different objects where at least one is a trigger (solid-solid pairs are
// ignored; there is no collision response). A pair that starts to overlap sends
// OnTriggerEnter(otherCollider) to every component of both objects; a pair that stops
// overlapping, or whose collider is disabled, deactivated or destroyed, sends
// OnTriggerExit(otherCollider) once to every component that had the enter. Leaves on
// disable are sent at once (from the collider's OnDisable), while both colliders are still
// alive; enters only ever come from a fixed step. Components receive the events whether or
// not they are enabled (as long as they are not destroyed), so a script can switch itself
// on in response. Events follow the order of pairs by collider creation order.
// Callbacks may switch colliders off or destroy objects: a component never hears a leave
// without its enter, and a pair that ends while its enter is being sent stops there. The
// one event dropped is a leave whose other collider a callback has destroyed in the
// meantime (it would name a freed component).
//
// Overlap tests are exact for the shapes: sphere-sphere by centre distance, box-sphere by
// the closest point of the box, box-box by the separating axis test on the 15 axes of two
// oriented boxes. Touching shapes overlap. A sweep over world AABBs on x is the broad phase;
// a step with no active trigger has no pair to report and skips it. Each collider keeps its
// world AABB with the local position, rotation and scale of every transform from its own to
// the root (and its shape's centre and size) it was made from, and makes it again only when
// one of them differs, so the board's still colliders cost a comparison per step.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  Collider* collider = nullptr;
  float distance = 0;
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Intersects(const Bounds& o) const;
  bool Contains(Vec3 p) const;
};

class Collider : public Component {
 public:
  Collider();
  bool isTrigger = false;

  int layer() const;
  // The world-space AABB of the shape.
  virtual Bounds bounds() const = 0;
  // This collider alone (ignores the layer, but not activation).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY) const;
  // Whether the shape contains a world point (surface included).
  virtual bool ContainsPoint(Vec3 world) const = 0;
  // The shapes overlap (surfaces touching included); activation is not looked at.
  bool Overlaps(const Collider& other) const;

  // Increases with every collider made; orders pairs and ties deterministically.
  uint64_t creationSerial() const { return _serial; }

  // bounds(), made again only when the shape or a transform up to the root has changed
  // since the last call (bit for bit, so the result is exactly what bounds() gives).
  const Bounds& cachedBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Ray against the shape in world space; the direction is unit length. False when the
  // origin is inside or the shape is missed within maxDistance.
  virtual bool CastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  // The shape's own inputs to bounds() (centre, size or radius), zero-padded.
  virtual void ShapeKey(float out[6]) const = 0;

 private:
  friend class PhysicsSystem;
  friend class Physics;
  struct LocalPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  uint64_t _serial;
  bool _registered = false;
  mutable bool _boundsKnown = false;
  mutable float _shapeKey[6] = {};
  mutable std::vector<LocalPose> _chainKey;  // own transform first, then each parent
  mutable Bounds _bounds;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};

  Bounds bounds() const override;
  bool ContainsPoint(Vec3 world) const override;

  // The oriented box in world space: centre, unit axes, half extents along them.
  struct Oriented {
    Vec3 center;
    Vec3 axis[3];
    Vec3 half;
  };
  Oriented WorldBox() const;

 protected:
  bool CastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  void ShapeKey(float out[6]) const override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center{};
  float radius = 0.5f;

  Bounds bounds() const override;
  bool ContainsPoint(Vec3 world) const override;
  Vec3 worldCenter() const;
  float worldRadius() const;

 protected:
  bool CastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  void ShapeKey(float out[6]) const override;
};

// Queries against the current world's colliders (World::Current()); with no world they
// find nothing.
class Physics {
 public:
  static constexpr int kAllLayers = -1;
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY, int layerMask = -1);
  static bool Raycast(const Ray& ray, float maxDistance = INFINITY, int layerMask = -1);
  // Sorted by distance.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY, int layerMask = -1);
  // Colliders overlapping a sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = -1);
  static bool LayerInMask(int layer, int layerMask);
};

class PhysicsSystem : public System {
 public:
  int Order() const override { return 5; }
  void FixedStep(World& world) override;

  // Called by Collider::OnEnable / OnDisable.
  void Register(Collider* c);
  void Unregister(Collider* c);

  // Registered colliders in creation order.
  const std::vector<Collider*>& colliders() const { return _colliders; }
  // Pairs currently inside each other (entered and not yet left).
  size_t overlapCount() const { return _pairs.size(); }
  bool AreOverlapping(const Collider* a, const Collider* b) const;

 private:
  struct PairState;
  using PairPtr = std::shared_ptr<PairState>;
  struct SweepItem {
    Collider* c;
    Bounds box;
    float minX;
  };
  void ComputeOverlaps(std::vector<std::pair<Collider*, Collider*>>& out);
  void Enter(Collider* a, Collider* b);
  void SendExit(const PairPtr& p);
  PairPtr FindPair(const Collider* a, const Collider* b) const;

  std::vector<Collider*> _colliders;
  std::vector<PairPtr> _pairs;    // live pairs, sorted by (a serial, b serial)
  std::vector<SweepItem> _sweep;  // per-step buffers, reused
  std::vector<std::pair<Collider*, Collider*>> _now;
};

}  // namespace engine
