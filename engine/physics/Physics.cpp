/*
 * Answers ray, containment and overlap queries for box and sphere colliders, and turns overlaps
 * that involve a trigger into enter and exit callbacks. Enabled colliders register with the
 * world's system, which lists them by creation serial; the static queries walk that list and test
 * exact shapes. The fixed step instead gathers overlapping pairs with a sweep over cached bounds,
 * compares them with the pairs it remembers, and sends exits before enters. Callbacks may disable
 * or destroy colliders mid-loop, so pairs carry life tokens and a live flag that are checked
 * before the next call.
 */
#include "engine/physics/Physics.h"

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Serials order colliders and pairs by creation, so callback and tie-break order does not depend
// on memory addresses.
std::atomic<uint64_t> g_nextColliderSerial = 1;

struct SphereShape {
  Vec3 c;
  float r;
};

float Abs(float v) { return std::fabs(v); }

bool SphereSphere(const SphereShape& s, const SphereShape& t) {
  // Compares squares to avoid a root, and touching counts: radii 1 and 2 with centres 3 apart give
  // 9 <= 9, an overlap.
  float r = s.r + t.r;
  return (s.c - t.c).SqrMagnitude() <= r * r;
}

Vec3 ClosestPointOnBox(const BoxCollider::Oriented& b, Vec3 p) {
  Vec3 d = p - b.center;
  Vec3 q = b.center;
  const float h[3] = {b.half.x, b.half.y, b.half.z};
  // Clamping the offset along each box axis gives the nearest point: with a half size of 1, an
  // offset of 3 becomes 1 while 0.4 stays. A point inside the box comes back as itself, up to
  // rounding, so BoxSphere sees a distance of about zero.
  for (int i = 0; i < 3; ++i) q += b.axis[i] * std::clamp(Dot(d, b.axis[i]), -h[i], h[i]);
  return q;
}

bool BoxSphere(const BoxCollider::Oriented& b, const SphereShape& s) {
  return (ClosestPointOnBox(b, s.c) - s.c).SqrMagnitude() <= s.r * s.r;
}

// Separating axis test for two oriented boxes (the 3 + 3 face axes and 9 edge
// cross products).
bool BoxBox(const BoxCollider::Oriented& a, const BoxCollider::Oriented& b) {
  constexpr float kEps = 1e-6f;
  const float ha[3] = {a.half.x, a.half.y, a.half.z};
  const float hb[3] = {b.half.x, b.half.y, b.half.z};
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The cosine between the two axes, which is also b's axis j written in a's frame. All later
      // tests reuse these nine values instead of projecting corners.
      r[i][j] = Dot(a.axis[i], b.axis[j]);
      ar[i][j] = Abs(r[i][j]) + kEps;  // guards the near-parallel edge axes
    }
  Vec3 d = b.center - a.center;
  // The centre offset in a's frame, to match r.
  const float t[3] = {Dot(d, a.axis[0]), Dot(d, a.axis[1]), Dot(d, a.axis[2])};
  for (int i = 0; i < 3; ++i) {
    float rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
    // A gap exists on this axis when the centre distance exceeds both projected half sizes. With
    // unit cubes side by side, half sizes 0.5 and 0.5, a distance of 1.2 separates them and 0.9
    // does not.
    if (Abs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
    // The offset is already in a's frame, so column j of r projects it onto b's axis.
    float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (Abs(tj) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      // The axis here is a's axis i crossed with b's axis j. It is not normalised: the offset and
      // both radii scale by the same length, so the comparison still holds.
      float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (Abs(tl) > ra + rb) return false;
    }
  }
  // Two convex boxes with no gap on any of the 15 axes must overlap.
  return true;
}

Bounds BoundsOfBox(const BoxCollider::Oriented& b) {
  Vec3 e;
  const float h[3] = {b.half.x, b.half.y, b.half.z};
  // Each world extent sums what the three box axes add to it. A box with half sizes of 1 turned 45
  // degrees about y gets x and z extents of about 0.71 + 0.71 = 1.41.
  for (int i = 0; i < 3; ++i) {
    e.x += Abs(b.axis[i].x) * h[i];
    e.y += Abs(b.axis[i].y) * h[i];
    e.z += Abs(b.axis[i].z) * h[i];
  }
  return {b.center, e};
}

SphereShape SphereOf(const SphereCollider& s) { return {s.worldCenter(), s.worldRadius()}; }

// Dispatches on the concrete collider type; a kind that is neither sphere nor box reports no
// overlap, so a new shape needs a branch here and in Collider::Overlaps.
bool ShapeOverlapsSphere(const Collider& c, const SphereShape& s) {
  if (auto* sc = dynamic_cast<const SphereCollider*>(&c)) return SphereSphere(SphereOf(*sc), s);
  if (auto* bc = dynamic_cast<const BoxCollider*>(&c)) return BoxSphere(bc->WorldBox(), s);
  return false;
}

bool ValidRay(const Ray& ray, float maxDistance, Ray& unit) {
  if (!(maxDistance >= 0)) return false;  // negative or NaN
  float m = ray.direction.Magnitude();
  // Written as a negated comparison so that a NaN length is rejected along with a zero one.
  if (!(m > 1e-12f) || !std::isfinite(m)) return false;
  // With a unit direction, the ray parameter that CastShape computes is a world distance and can
  // be compared with maxDistance directly.
  unit = {ray.origin, ray.direction / m};
  return std::isfinite(unit.origin.x) && std::isfinite(unit.origin.y) && std::isfinite(unit.origin.z);
}

PhysicsSystem* SystemOfCurrentWorld() {
  World* w = World::Current();
  return w ? &w->GetSystem<PhysicsSystem>() : nullptr;
}

// Calls fn(component, index) on components [0, count) of `go` that are still alive, while
// the object lives and `keepGoing` holds; count < 0 means all, including ones a callback
// adds.
template <class Fn, class Keep>
void ForComponents(GameObject* go, const std::weak_ptr<void>& goLife, int count, Fn fn, Keep keepGoing) {
  for (int i = 0;; ++i) {
    if (goLife.expired() || !keepGoing()) return;
    // The list and its size are read again on each pass because the previous callback may have
    // changed them; the life check above must come first, since go may be gone by now.
    const auto& comps = go->components();
    int n = static_cast<int>(comps.size());
    if (count >= 0) n = std::min(n, count);
    if (i >= n) return;
    Component* c = comps[static_cast<size_t>(i)].get();
    if (!c->isDestroyed()) fn(c, i);
  }
}

}  // namespace

// --- Bounds ------------------------------------------------------------------------------

bool Bounds::Intersects(const Bounds& o) const {
  // Inclusive on every side, so boxes that only share a face pass on to the exact test.
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
}

bool Bounds::Contains(Vec3 p) const {
  Vec3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

// --- Collider ----------------------------------------------------------------------------

Collider::Collider() : _serial(g_nextColliderSerial++) {}

int Collider::layer() const { return gameObject() ? gameObject()->layer : 0; }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  Ray unit;
  if (!isActiveAndEnabled() || !ValidRay(ray, maxDistance, unit)) return false;
  // Filled locally so the caller's hit stays unchanged on a miss.
  RaycastHit h;
  if (!CastShape(unit, maxDistance, h)) return false;
  h.collider = const_cast<Collider*>(this);
  hit = h;
  return true;
}

// The shape tests are symmetric, so a box against a sphere reuses BoxSphere with the roles
// swapped.
bool Collider::Overlaps(const Collider& other) const {
  if (auto* s = dynamic_cast<const SphereCollider*>(this)) return ShapeOverlapsSphere(other, SphereOf(*s));
  auto* b = dynamic_cast<const BoxCollider*>(this);
  if (!b) return false;
  if (auto* s = dynamic_cast<const SphereCollider*>(&other)) return BoxSphere(b->WorldBox(), SphereOf(*s));
  if (auto* ob = dynamic_cast<const BoxCollider*>(&other)) return BoxBox(b->WorldBox(), ob->WorldBox());
  return false;
}

// The bounds are recomputed only when their inputs change: the six shape floats and the local pose
// of each transform up to the root. The returned reference is to a member that a later call may
// overwrite.
const Bounds& Collider::cachedBounds() const {
  float shape[6];
  ShapeKey(shape);
  // A bytewise compare can only err toward recomputing: 0 and -0 count as different, while an
  // unchanged NaN counts as the same.
  bool same = _boundsKnown && std::memcmp(shape, _shapeKey, sizeof shape) == 0;
  size_t depth = 0;
  for (const Transform* t = &transform(); same && t; t = t->parent(), ++depth) {
    // The parent chain is now deeper than the stored one, so there is no pose left to compare.
    if (depth >= _chainKey.size()) {
      same = false;
      break;
    }
    const LocalPose& k = _chainKey[depth];
    same = std::memcmp(&k.position, &t->localPosition, sizeof(Vec3)) == 0 &&
           std::memcmp(&k.rotation, &t->localRotation, sizeof(Quat)) == 0 &&
           std::memcmp(&k.scale, &t->localScale, sizeof(Vec3)) == 0;
  }
  // Catches a chain that became shorter: with three stored poses and two transforms now, every
  // compared pose may match but depth is 2.
  if (same && depth == _chainKey.size()) return _bounds;
  _chainKey.clear();
  for (const Transform* t = &transform(); t; t = t->parent())
    _chainKey.push_back({t->localPosition, t->localRotation, t->localScale});
  std::memcpy(_shapeKey, shape, sizeof shape);
  _bounds = bounds();
  _boundsKnown = true;
  return _bounds;
}

void Collider::OnEnable() { world().GetSystem<PhysicsSystem>().Register(this); }
// Unregistering also sends the exits for pairs this collider is still in, so disabling it ends its
// overlaps at once rather than at the next step.
void Collider::OnDisable() { world().GetSystem<PhysicsSystem>().Unregister(this); }

// --- BoxCollider -------------------------------------------------------------------------

BoxCollider::Oriented BoxCollider::WorldBox() const {
  const Transform& t = transform();
  Quat q = t.rotation();
  Vec3 s = t.lossyScale();
  Oriented o;
  o.center = t.TransformPoint(center);
  o.axis[0] = q * Vec3::Right();
  o.axis[1] = q * Vec3::Up();
  o.axis[2] = q * Vec3::Forward();
  // A mirrored scale must not give a negative half size, which would invert the clamp range in
  // ClosestPointOnBox: size 2 with scale -3 gives 3.
  o.half = {Abs(size.x * s.x) * 0.5f, Abs(size.y * s.y) * 0.5f, Abs(size.z * s.z) * 0.5f};
  return o;
}

Bounds BoxCollider::bounds() const { return BoundsOfBox(WorldBox()); }

void BoxCollider::ShapeKey(float out[6]) const {
  // Must hold every field of the collider that bounds() reads; one left out would leave
  // cachedBounds stale when it changes.
  const float k[6] = {center.x, center.y, center.z, size.x, size.y, size.z};
  std::memcpy(out, k, sizeof k);
}

bool BoxCollider::ContainsPoint(Vec3 world) const {
  Oriented b = WorldBox();
  Vec3 d = world - b.center;
  return Abs(Dot(d, b.axis[0])) <= b.half.x && Abs(Dot(d, b.axis[1])) <= b.half.y && Abs(Dot(d, b.axis[2])) <= b.half.z;
}

bool BoxCollider::CastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Oriented b = WorldBox();
  const float h[3] = {b.half.x, b.half.y, b.half.z};
  Vec3 d = ray.origin - b.center;
  // The ray is inside the box where its intervals for all three slabs overlap: from the latest
  // entry to the earliest exit.
  float tEnter = -INFINITY, tExit = INFINITY;
  int enterAxis = -1;
  float enterSign = 0;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    float o = Dot(d, b.axis[i]);
    float dir = Dot(ray.direction, b.axis[i]);
    // An origin exactly on a face is not inside, so a ray heading inward from there hits at
    // distance 0.
    if (Abs(o) >= h[i]) inside = false;
    if (Abs(dir) < 1e-9f) {
      if (Abs(o) > h[i]) return false;  // parallel to this slab and outside it
      continue;
    }
    // With half size 1, origin at -3 and direction 1, the slab is entered at 2 and left at 4. With
    // direction -1 the values swap order, and entry is through the +axis face.
    float t1 = (-h[i] - o) / dir, t2 = (h[i] - o) / dir;
    float sign = -1;  // entering through the -axis face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t2);
    // One slab is left before another is entered, so the ray passes beside the box.
    if (tEnter > tExit) return false;
  }
  // A negative entry means the box lies behind the origin; a ray starting inside reports no hit,
  // as for spheres.
  if (inside || enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
  hit.distance = tEnter;
  hit.point = ray.GetPoint(tEnter);
  hit.normal = b.axis[enterAxis] * enterSign;
  return true;
}

// --- SphereCollider ----------------------------------------------------------------------

Vec3 SphereCollider::worldCenter() const { return transform().TransformPoint(center); }

float SphereCollider::worldRadius() const {
  Vec3 s = transform().lossyScale();
  // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 with scale
  // (1, 2, -3) becomes 1.5.
  float m = std::max({Abs(s.x), Abs(s.y), Abs(s.z)});
  return std::max(0.0f, radius * m);
}

void SphereCollider::ShapeKey(float out[6]) const {
  // The unused slots are zeroed so the bytewise compare in cachedBounds does not read leftover
  // values.
  const float k[6] = {center.x, center.y, center.z, radius, 0, 0};
  std::memcpy(out, k, sizeof k);
}

Bounds SphereCollider::bounds() const {
  float r = worldRadius();
  return {worldCenter(), {r, r, r}};
}

bool SphereCollider::ContainsPoint(Vec3 world) const {
  float r = worldRadius();
  return (world - worldCenter()).SqrMagnitude() <= r * r;
}

bool SphereCollider::CastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Vec3 c = worldCenter();
  float r = worldRadius();
  Vec3 oc = ray.origin - c;
  float cc = oc.SqrMagnitude() - r * r;
  if (cc < 0) return false;  // origin inside
  float b = Dot(oc, ray.direction);
  // The quadratic is reduced by the unit direction. From 5 units away, aimed at the centre of a
  // radius 2 sphere, cc is 21, b is -5 and disc is 4, so the nearer root is 5 - 2 = 3.
  float disc = b * b - cc;
  if (disc < 0) return false;
  float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxDistance) return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  // A zero radius has no surface direction to divide out, so the normal faces back along the ray.
  hit.normal = r > 0 ? (hit.point - c) / r : -ray.direction;
  return true;
}

// --- Physics -----------------------------------------------------------------------------

bool Physics::LayerInMask(int layer, int layerMask) {
  // Shifting a 32-bit value by an amount outside this range is undefined. Within it, a mask of 5
  // selects layers 0 and 2.
  if (layer < 0 || layer > 31) return false;
  return ((static_cast<uint32_t>(layerMask) >> layer) & 1u) != 0;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  PhysicsSystem* sys = SystemOfCurrentWorld();
  Ray unit;
  if (!sys || !ValidRay(ray, maxDistance, unit)) return hits;
  for (Collider* c : sys->colliders()) {
    if (!c->isActiveAndEnabled() || !LayerInMask(c->layer(), layerMask)) continue;
    RaycastHit h;
    if (c->CastShape(unit, maxDistance, h)) {
      h.collider = c;
      hits.push_back(h);
    }
  }
  // Colliders are listed in creation order, so a stable sort breaks ties by it.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  PhysicsSystem* sys = SystemOfCurrentWorld();
  Ray unit;
  if (!sys || !ValidRay(ray, maxDistance, unit)) return false;
  bool any = false;
  RaycastHit best;
  for (Collider* c : sys->colliders()) {
    if (!c->isActiveAndEnabled() || !LayerInMask(c->layer(), layerMask)) continue;
    RaycastHit h;
    // The strict comparison keeps the earlier-created collider on a tie, matching the first entry
    // of RaycastAll.
    if (c->CastShape(unit, maxDistance, h) && (!any || h.distance < best.distance)) {
      h.collider = c;
      best = h;
      any = true;
    }
  }
  if (any) hit = best;
  return any;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit h;
  return Raycast(ray, h, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask) {
  std::vector<Collider*> out;
  PhysicsSystem* sys = SystemOfCurrentWorld();
  // The negated test also turns away NaN, while a radius of 0 is allowed and acts as a point
  // query.
  if (!sys || !(radius >= 0)) return out;
  SphereShape s{center, radius};
  // Results come in creation order, not by distance.
  for (Collider* c : sys->colliders())
    if (c->isActiveAndEnabled() && LayerInMask(c->layer(), layerMask) && ShapeOverlapsSphere(*c, s)) out.push_back(c);
  return out;
}

// --- PhysicsSystem -----------------------------------------------------------------------

struct PhysicsSystem::PairState {
  Collider* a;  // lower creation serial
  Collider* b;
  // The raw pointers cannot show whether a callback destroyed something; these tokens expire when
  // it does.
  std::weak_ptr<void> lifeA, lifeB;      // the colliders
  std::weak_ptr<void> objectA, objectB;  // their objects
  int enteredA = 0, enteredB = 0;        // how many of each object's components got the enter
  // Cleared by SendExit, which stops an Enter still looping over components for this pair.
  bool live = true;
};

void PhysicsSystem::Register(Collider* c) {
  if (c->_registered) return;
  c->_registered = true;
  // Insertion by serial puts a re-enabled collider back in its creation-order place, which the
  // queries and tie-breaks rely on.
  auto it = std::lower_bound(_colliders.begin(), _colliders.end(), c,
                             [](const Collider* x, const Collider* y) { return x->_serial < y->_serial; });
  _colliders.insert(it, c);
}

void PhysicsSystem::Unregister(Collider* c) {
  if (!c->_registered) return;
  // Cleared before any exit is sent, so a nested Unregister returns early and FixedStep skips this
  // collider's pending enters.
  c->_registered = false;
  _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), c), _colliders.end());
  // One pair at a time: a leave callback may disable or destroy other colliders, which
  // removes their own pairs first.
  for (;;) {
    // The search starts over each round because the callbacks in SendExit may change _pairs and
    // invalidate iterators.
    auto it = std::find_if(_pairs.begin(), _pairs.end(), [c](const PairPtr& p) { return p->a == c || p->b == c; });
    if (it == _pairs.end()) break;
    // This copy keeps the pair state alive after the erase. Erasing before sending means the pair
    // no longer counts as overlapping inside the exit callbacks and cannot be sent twice.
    PairPtr p = *it;
    _pairs.erase(it);
    SendExit(p);
  }
}

// Answers from the remembered pairs, not from current positions, so movement shows up only after
// the next fixed step.
bool PhysicsSystem::AreOverlapping(const Collider* a, const Collider* b) const { return FindPair(a, b) != nullptr; }

PhysicsSystem::PairPtr PhysicsSystem::FindPair(const Collider* a, const Collider* b) const {
  for (const PairPtr& p : _pairs)
    if ((p->a == a && p->b == b) || (p->a == b && p->b == a)) return p;
  return nullptr;
}

void PhysicsSystem::ComputeOverlaps(std::vector<std::pair<Collider*, Collider*>>& out) {
  // Only pairs with a trigger report: with no active trigger there is nothing to find.
  bool anyTrigger = false;
  for (Collider* c : _colliders)
    if (c->isTrigger && c->isActiveAndEnabled()) {
      anyTrigger = true;
      break;
    }
  // Leaving the list empty makes FixedStep send exits for whatever pairs are still remembered.
  if (!anyTrigger) return;
  std::vector<SweepItem>& items = _sweep;
  items.clear();
  for (Collider* c : _colliders)
    if (c->isActiveAndEnabled()) {
      const Bounds& b = c->cachedBounds();
      items.push_back({c, b, b.min().x});
    }
  std::stable_sort(items.begin(), items.end(), [](const SweepItem& x, const SweepItem& y) { return x.minX < y.minX; });
  for (size_t i = 0; i < items.size(); ++i) {
    float maxX = items[i].box.max().x;
    // Items are sorted by their left edge, so the first one starting beyond maxX ends the scan.
    // For x ranges 0 to 2, 1 to 3 and 5 to 6, the first is tested against the second and stops at
    // the third.
    for (size_t j = i + 1; j < items.size() && items[j].minX <= maxX; ++j) {
      Collider* a = items[i].c;
      Collider* b = items[j].c;
      if (!a->isTrigger && !b->isTrigger) continue;
      if (a->gameObject() == b->gameObject()) continue;
      if (!items[i].box.Intersects(items[j].box) || !a->Overlaps(*b)) continue;
      // Pairs are stored lower serial first; FixedStep matches them against _pairs position by
      // position and would miss a swapped one.
      if (b->_serial < a->_serial) std::swap(a, b);
      out.emplace_back(a, b);
    }
  }
  // The sweep yields pairs by position; sorting by serial makes enter order independent of where
  // the objects stand.
  std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
    return x.first->_serial != y.first->_serial ? x.first->_serial < y.first->_serial : x.second->_serial < y.second->_serial;
  });
}

void PhysicsSystem::FixedStep(World&) {
  std::vector<std::pair<Collider*, Collider*>>& now = _now;
  now.clear();
  ComputeOverlaps(now);
  if (now.empty() && _pairs.empty()) return;
  struct Candidate {
    Collider* a;
    Collider* b;
    std::weak_ptr<void> la, lb;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(now.size());
  // The tokens must be taken before the first callback runs, while all these pointers are known to
  // be valid.
  for (auto& [a, b] : now) candidates.push_back({a, b, a->lifeToken(), b->lifeToken()});

  // Leaves first: live pairs that no longer overlap.
  std::vector<PairPtr> gone;
  for (const PairPtr& p : _pairs) {
    bool still = std::any_of(now.begin(), now.end(), [&](const auto& n) { return n.first == p->a && n.second == p->b; });
    // Collected first because SendExit may alter _pairs, which must not happen during this loop.
    if (!still) gone.push_back(p);
  }
  for (const PairPtr& p : gone) {
    if (!p->live) continue;  // already left through a callback
    _pairs.erase(std::remove(_pairs.begin(), _pairs.end(), p), _pairs.end());
    SendExit(p);
  }
  // Then enters, skipping colliders that a callback has switched off or destroyed.
  for (const Candidate& n : candidates) {
    // Expiry is tested before the pointers are used; the checks below would otherwise read a
    // destroyed collider.
    if (n.la.expired() || n.lb.expired()) continue;
    if (!n.a->_registered || !n.b->_registered) continue;
    if (!n.a->isActiveAndEnabled() || !n.b->isActiveAndEnabled()) continue;
    // Pairs that were already overlapping stop here, so an enter is sent once per contact and not
    // on each step.
    if (FindPair(n.a, n.b)) continue;
    Enter(n.a, n.b);
  }
}

void PhysicsSystem::Enter(Collider* a, Collider* b) {
  auto p = std::make_shared<PairState>();
  p->a = a;
  p->b = b;
  p->lifeA = a->lifeToken();
  p->lifeB = b->lifeToken();
  p->objectA = a->gameObject()->lifeToken();
  p->objectB = b->gameObject()->lifeToken();
  auto pos = std::lower_bound(_pairs.begin(), _pairs.end(), p, [](const PairPtr& x, const PairPtr& y) {
    return x->a->_serial != y->a->_serial ? x->a->_serial < y->a->_serial : x->b->_serial < y->b->_serial;
  });
  // Stored before the callbacks, so AreOverlapping is already true inside OnTriggerEnter and an
  // Unregister from there finds the pair.
  _pairs.insert(pos, p);
  // Count each component as told before calling it, so a leave raised from inside its
  // callback reaches it too.
  PairState* s = p.get();
  GameObject* goA = a->gameObject();
  GameObject* goB = b->gameObject();
  auto live = [s] { return s->live; };
  ForComponents(
      goA, p->objectA, -1,
      [&](Component* c, int i) {
        // If the second of three components disables the collider here, enteredA is 2: the exit
        // goes to the first two, the third hears neither, and b's object, still at 0, gets no
        // calls.
        s->enteredA = i + 1;
        c->OnTriggerEnter(b);
      },
      live);
  ForComponents(
      goB, p->objectB, -1,
      [&](Component* c, int i) {
        s->enteredB = i + 1;
        c->OnTriggerEnter(a);
      },
      live);
}

void PhysicsSystem::SendExit(const PairPtr& p) {
  // Set before any callback, so an interrupted Enter makes no further calls once the exit has
  // begun.
  p->live = false;
  Collider* a = p->a;
  Collider* b = p->b;
  GameObject* goA = a->gameObject();  // the pointers are valid: both were registered
  GameObject* goB = b->gameObject();  // until this leave began
  // Builds the stop condition for one side: it keeps being told only while the other collider,
  // which is passed to its callbacks, still exists. The token is captured by reference, so the
  // caller has to hold the pair throughout.
  auto otherAlive = [](const std::weak_ptr<void>& life) { return [&life] { return !life.expired(); }; };
  if (!p->lifeA.expired())
    ForComponents(
        goA, p->objectA, p->enteredA, [&](Component* c, int) { c->OnTriggerExit(b); }, otherAlive(p->lifeB));
  // Checked only now, since the calls to the first object may have destroyed this collider.
  if (!p->lifeB.expired())
    ForComponents(
        goB, p->objectB, p->enteredB, [&](Component* c, int) { c->OnTriggerExit(a); }, otherAlive(p->lifeA));
}

}  // namespace engine
