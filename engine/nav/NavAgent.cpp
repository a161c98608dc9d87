#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr float kArriveEpsilon = 1e-3f;   // "at the destination" for a stopping distance of 0
constexpr float kRestingMobility = 0.5f;  // a standing agent takes a third of a walker's push
constexpr float kSeparationWeight = 0.6f;
constexpr float kAvoidWeight = 0.8f;
constexpr int kResolveIterations = 4;
constexpr float kProgressStep = 0.05f;  // getting this much closer counts as progress
constexpr int kMaxStallRetries = 3;

float NonNegative(float v) { return v > 0 ? v : 0; }  // NaN and negatives give 0

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

int32_t CellOf(float v, float inv) {
  float c = std::floor(v * inv);
  if (std::isnan(c)) return 0;
  return static_cast<int32_t>(std::clamp(c, -1e8f, 1e8f));
}

uint32_t HashCell(int32_t x, int32_t z) { return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u; }

// A push direction for two agents on the same spot (from b toward a) that depends only on
// their order: each agent has its own golden-angle heading, so a stack fans out evenly.
void GoldenApart(size_t a, size_t b, float& x, float& z) {
  constexpr float kGolden = 2.39996323f;
  float ax = Cos(static_cast<float>(a % 4096) * kGolden), az = Sin(static_cast<float>(a % 4096) * kGolden);
  float bx = Cos(static_cast<float>(b % 4096) * kGolden), bz = Sin(static_cast<float>(b % 4096) * kGolden);
  x = ax - bx;
  z = az - bz;
  float m = std::sqrt(x * x + z * z);
  if (m < 1e-6f) {
    x = 1;
    z = 0;
    return;
  }
  x /= m;
  z /= m;
}

}  // namespace

// --- NavAgent -----------------------------------------------------------------------------

bool NavAgent::SetDestination(Vec3 p) {
  if (!isActiveAndEnabled()) {
    Log::Write("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
    return false;
  }
  if (!Finite(p)) return false;
  float r = NonNegative(radius);
  Vec3 change = p - _destination;
  change.y = 0;
  float hold = _system ? _system->holdSlack : 0.2f;
  if (!_hasPath || change.Magnitude() > hold) _releaseRest = true;
  Vec3 stallChange = p - _stallFrom;
  stallChange.y = 0;
  if (!_hasPath || stallChange.Magnitude() > r) ResetStall(p);
  _destination = p;
  _hasPath = true;
  return true;
}

Vec3 NavAgent::velocity() const {
  if (!isActiveAndEnabled() || _rest != RestKind::None) return {};
  return _velocity;
}

float NavAgent::remainingDistance() const {
  if (!_hasPath || !gameObject()) return 0;
  Vec3 d = _destination - transform().position();
  d.y = 0;
  return d.Magnitude();
}

void NavAgent::ResetStall(Vec3 destination) {
  _stallFrom = destination;
  _best = std::numeric_limits<float>::infinity();
  _sinceProgress = 0;
  _stallRestLeft = 0;
  _stallCount = 0;
}

void NavAgent::ResetPath() {
  _hasPath = false;
  _rest = RestKind::None;
  ResetStall(_destination);
}

void NavAgent::Warp(Vec3 p) {
  if (!Finite(p)) return;
  transform().SetPosition(p);
  _velocity = {};
  _rest = RestKind::None;
  ResetStall(_destination);
}

void NavAgent::OnEnable() {
  _velocity = {};
  _rest = RestKind::None;
  ResetStall(_destination);
  world().GetSystem<NavSystem>().Register(this);
}

void NavAgent::OnDisable() {
  if (_system) _system->Unregister(this);
  _velocity = {};
  _hasPath = false;
  _rest = RestKind::None;
  ResetStall(_destination);
}

// --- NavSystem ----------------------------------------------------------------------------

// Flat per-step arrays (index = position in the system's list) and the neighbour grid.
struct NavSystem::Scratch {
  std::vector<float> px, py, pz;  // position at the start of the step
  std::vector<float> nx, nz;      // position at the end of the step
  std::vector<float> vx, vz;      // velocity being built
  std::vector<float> sx, sz;      // steering velocity before sliding along contacts
  std::vector<float> dx, dz;      // destination
  std::vector<float> hx, hz;      // unit heading toward the destination (0 without one)
  std::vector<float> r, mob, ox, oz, cnt;
  std::vector<uint8_t> still, settled, restPrev, hasPath;
  std::vector<uint8_t> moving;  // 0 standing, 1 walking, 2 reached its stopping circle
  std::vector<int32_t> pairA, pairB;

  // Direction from j toward i for two agents on the same spot: each toward its own
  // destination if they differ, else fanned out by their order.
  void Apart(size_t i, size_t j, float& x, float& z) const {
    x = hx[i] - hx[j];
    z = hz[i] - hz[j];
    float m = std::sqrt(x * x + z * z);
    if (m > 0.1f) {
      x /= m;
      z /= m;
    } else {
      GoldenApart(i, j, x, z);
    }
  }

  // Uniform grid hashed by cell: chains of agent indices per bucket.
  std::vector<int32_t> cellX, cellZ, next, head;
  uint32_t mask = 0;

  void BuildGrid(const std::vector<float>& xs, const std::vector<float>& zs, float cellSize) {
    size_t n = xs.size();
    float inv = 1.0f / cellSize;
    size_t buckets = 16;
    while (buckets < n * 2) buckets <<= 1;
    mask = static_cast<uint32_t>(buckets - 1);
    head.assign(buckets, -1);
    next.resize(n);
    cellX.resize(n);
    cellZ.resize(n);
    for (size_t i = 0; i < n; ++i) {
      int32_t cx = CellOf(xs[i], inv), cz = CellOf(zs[i], inv);
      cellX[i] = cx;
      cellZ[i] = cz;
      uint32_t b = HashCell(cx, cz) & mask;
      next[i] = head[b];
      head[b] = static_cast<int32_t>(i);
    }
  }
  // Calls fn(j) for every other agent in the 3x3 cells around agent i.
  template <class Fn>
  void ForNeighbours(size_t i, Fn&& fn) const {
    int32_t ci = cellX[i], cj = cellZ[i];
    for (int32_t dzc = -1; dzc <= 1; ++dzc)
      for (int32_t dxc = -1; dxc <= 1; ++dxc) {
        int32_t cx = ci + dxc, cz = cj + dzc;
        for (int32_t k = head[HashCell(cx, cz) & mask]; k >= 0; k = next[static_cast<size_t>(k)])
          if (static_cast<size_t>(k) != i && cellX[static_cast<size_t>(k)] == cx && cellZ[static_cast<size_t>(k)] == cz)
            fn(static_cast<size_t>(k));
      }
  }
  // The same for the neighbours with a higher index than i, in the same order: a chain
  // lists higher indices first, so each walk stops at the first index not above i.
  template <class Fn>
  void ForLaterNeighbours(size_t i, Fn&& fn) const {
    const int32_t ci = cellX[i], cj = cellZ[i], self = static_cast<int32_t>(i);
    for (int32_t dzc = -1; dzc <= 1; ++dzc)
      for (int32_t dxc = -1; dxc <= 1; ++dxc) {
        int32_t cx = ci + dxc, cz = cj + dzc;
        for (int32_t k = head[HashCell(cx, cz) & mask]; k > self; k = next[static_cast<size_t>(k)])
          if (cellX[static_cast<size_t>(k)] == cx && cellZ[static_cast<size_t>(k)] == cz) fn(static_cast<size_t>(k));
      }
  }
};

NavSystem::NavSystem() : _scratch(std::make_unique<Scratch>()) {}
NavSystem::~NavSystem() = default;

void NavSystem::Register(NavAgent* agent) {
  if (agent->_system) return;
  agent->_system = this;
  agent->_slot = static_cast<int32_t>(_agents.size());
  _agents.push_back(agent);
  ++_count;
}

void NavSystem::Unregister(NavAgent* agent) {
  if (agent->_system != this) return;
  if (agent->_slot >= 0 && static_cast<size_t>(agent->_slot) < _agents.size() && _agents[agent->_slot] == agent)
    _agents[agent->_slot] = nullptr;
  agent->_system = nullptr;
  agent->_slot = -1;
  --_count;
  _dirty = true;
}

void NavSystem::Compact() {
  if (!_dirty) return;
  size_t w = 0;
  for (size_t i = 0; i < _agents.size(); ++i) {
    if (!_agents[i]) continue;
    _agents[i]->_slot = static_cast<int32_t>(w);
    _agents[w++] = _agents[i];
  }
  _agents.resize(w);
  _dirty = false;
}

std::vector<NavAgent*> NavSystem::agents() const {
  std::vector<NavAgent*> out;
  out.reserve(_count);
  for (NavAgent* a : _agents)
    if (a) out.push_back(a);
  return out;
}

void NavSystem::Animate(World& world) { Step(world.time().deltaTime); }

// One step, phase by phase: gather the agents' state, steer each agent (or let it rest),
// push apart the ones that would end the step inside each other, let pressed walkers slide
// along each other, and write the results back.
void NavSystem::Step(float dt) {
  Compact();
  if (!(dt > 0) || !std::isfinite(dt)) return;  // paused: everything holds, velocities too
  if (_agents.empty()) return;
  const float cell = GatherAgents();
  for (size_t i = 0; i < _agents.size(); ++i) SteerAgent(i, dt);
  ResolveOverlaps(cell);
  KeepInsideWalkable();
  SlideAlongContacts();
  WriteBack(dt);
}

// The agents' state into the flat arrays, and the neighbour grid on their positions; returns
// the grid's cell size.
float NavSystem::GatherAgents() {
  const size_t n = _agents.size();
  Scratch& w = *_scratch;
  for (auto* v : {&w.px, &w.py, &w.pz, &w.nx, &w.nz, &w.vx, &w.vz, &w.sx, &w.sz, &w.dx, &w.dz, &w.hx, &w.hz, &w.r, &w.mob})
    v->resize(n);
  for (auto* v : {&w.still, &w.settled, &w.restPrev, &w.hasPath, &w.moving}) v->resize(n);

  float maxR = 0;
  const bool area = HasWalkableArea();
  for (size_t i = 0; i < n; ++i) {
    NavAgent* a = _agents[i];
    Vec3 p = a->transform().position();
    if (!Finite(p)) p = {0, 0, 0};
    w.px[i] = p.x;
    w.py[i] = p.y;
    w.pz[i] = p.z;
    w.vx[i] = a->_velocity.x;
    w.vz[i] = a->_velocity.z;
    // A destination off the walkable area counts as the nearest point on it.
    w.dx[i] = area ? std::clamp(a->_destination.x, walkable.minX, walkable.maxX) : a->_destination.x;
    w.dz[i] = area ? std::clamp(a->_destination.z, walkable.minZ, walkable.maxZ) : a->_destination.z;
    {
      float hx = w.dx[i] - p.x, hz = w.dz[i] - p.z, hm = std::sqrt(hx * hx + hz * hz);
      bool heading = a->_hasPath && hm > 1e-6f;
      w.hx[i] = heading ? hx / hm : 0;
      w.hz[i] = heading ? hz / hm : 0;
    }
    w.r[i] = NonNegative(a->radius);
    maxR = std::max(maxR, w.r[i]);
    bool resting = a->_rest != NavAgent::RestKind::None;
    w.restPrev[i] = resting;
    w.still[i] = resting || (w.vx[i] == 0 && w.vz[i] == 0);
    w.settled[i] = a->_rest == NavAgent::RestKind::Arrived || ((!a->_hasPath || a->isStopped) && w.vx[i] == 0 && w.vz[i] == 0);
    w.hasPath[i] = a->_hasPath;
  }
  // Every neighbour that matters lies within 3 radii plus the hold slack: one cell around.
  const float cell = std::max(3 * maxR + holdSlack, 0.25f);
  w.BuildGrid(w.px, w.pz, cell);
  return cell;
}

// What an agent's neighbours mean for it this step: whether it touches any, whether one of
// them blocks its destination, and the steering away from them (separation) and around the
// ones ahead (avoidance).
struct NavSystem::Contacts {
  bool touching = false, blocked = false;
  float sepX = 0, sepZ = 0, avoidX = 0, avoidZ = 0;
};

// Does agent i arrive, stay blocked or walk? A walker steers toward its destination.
void NavSystem::SteerAgent(size_t i, float dt) {
  Scratch& w = *_scratch;
  NavAgent* a = _agents[i];
  w.moving[i] = 0;
  w.nx[i] = w.px[i];
  w.nz[i] = w.pz[i];

  if (!a->_hasPath || a->isStopped) {
    BrakeToHalt(i, dt);
    return;
  }

  const float stop = NonNegative(a->stoppingDistance);
  const float tx = w.dx[i] - w.px[i], tz = w.dz[i] - w.pz[i];
  const float rem = std::sqrt(tx * tx + tz * tz);
  const bool holding = a->_rest != NavAgent::RestKind::None && !a->_releaseRest;
  const bool wasArrived = a->_rest == NavAgent::RestKind::Arrived;
  a->_releaseRest = false;

  // Arrived: within the stopping distance (an agent already there may be nudged a little).
  const float arriveSlack = holding && wasArrived ? std::max(holdSlack, kArriveEpsilon) : kArriveEpsilon;
  if (rem <= stop + arriveSlack) {
    a->_rest = NavAgent::RestKind::Arrived;
    a->_best = rem;
    a->_sinceProgress = 0;
    w.vx[i] = w.vz[i] = w.sx[i] = w.sz[i] = 0;
    return;
  }

  // Blocked: touching an agent that stands on the destination, or one at rest at (about)
  // the same destination, or pressing against others without moving for a while.
  const float dirX = tx / rem, dirZ = tz / rem;
  const Contacts c = ScanNeighbours(i, stop, holding ? holdSlack : contactSlack, dirX, dirZ);
  if (UpdateStall(*a, dt, rem, c.touching, c.blocked)) {
    a->_rest = NavAgent::RestKind::Blocked;
    w.vx[i] = w.vz[i] = w.sx[i] = w.sz[i] = 0;
    return;
  }
  a->_rest = NavAgent::RestKind::None;
  Walk(i, dt, rem, stop, dirX, dirZ, c);
}

// An agent without a path (or stopped) brakes to a halt where it is.
void NavSystem::BrakeToHalt(size_t i, float dt) {
  Scratch& w = *_scratch;
  NavAgent* a = _agents[i];
  const float acc = NonNegative(a->acceleration);
  float vx = w.vx[i], vz = w.vz[i];
  a->_rest = NavAgent::RestKind::None;
  float m = std::sqrt(vx * vx + vz * vz), dv = acc * dt;
  if (m <= dv) vx = vz = 0;
  else {
    vx -= vx / m * dv;
    vz -= vz / m * dv;
  }
  w.vx[i] = w.sx[i] = vx;
  w.vz[i] = w.sz[i] = vz;
  w.nx[i] = w.px[i] + vx * dt;
  w.nz[i] = w.pz[i] + vz * dt;
  w.moving[i] = (vx != 0 || vz != 0) ? 1 : 0;
}

NavSystem::Contacts NavSystem::ScanNeighbours(size_t i, float stop, float slack, float dirX, float dirZ) const {
  const Scratch& w = *_scratch;
  const float ri = w.r[i];
  Contacts c;
  w.ForNeighbours(i, [&](size_t j) {
    float ox = w.px[i] - w.px[j], oz = w.pz[i] - w.pz[j];
    float sum = ri + w.r[j];
    float margin = std::max(ri, w.r[j]);
    float range = sum + std::max(margin, slack);
    float d2 = ox * ox + oz * oz;
    if (d2 > range * range) return;
    float d = std::sqrt(d2);
    if (d <= sum + slack) {
      c.touching = true;
      // The destination lies inside the neighbour: this is as close as it gets.
      float cx = w.dx[i] - w.px[j], cz = w.dz[i] - w.pz[j];
      float c2 = cx * cx + cz * cz;
      bool inside = c2 < w.r[j] * w.r[j];
      // For a destination to be reached rather than come within range of (a stopping
      // distance no wider than the two agents), also: the destination is too close to a
      // neighbour that has settled for good (arrived, or standing without a path) to
      // stand on it, or the neighbour rests at about the same destination. A wider
      // stopping circle usually has room further round: slide along instead.
      bool covered = false, sameGoal = false;
      if (stop <= sum) {
        covered = c2 < sum * sum && w.settled[j];
        if (w.restPrev[j] && w.hasPath[j]) {
          float gx = w.dx[j] - w.dx[i], gz = w.dz[j] - w.dz[i];
          sameGoal = gx * gx + gz * gz <= sum * sum;
        }
      }
      if (inside || covered || sameGoal) c.blocked = true;
    }
    if (margin <= 0) return;
    // Steering: keep a margin from neighbours, and pass the ones ahead on the side where
    // the destination lies (straight ahead: keep right, so two walkers pass each other).
    float nx, nz;  // from the neighbour toward this agent
    if (d > 1e-6f) {
      nx = ox / d;
      nz = oz / d;
    } else {
      w.Apart(i, j, nx, nz);
    }
    float wgt = Clamp01(1 - (d - sum) / margin);
    c.sepX += nx * wgt;
    c.sepZ += nz * wgt;
    float ahead = -(nx * dirX + nz * dirZ);  // > 0: the neighbour lies ahead
    if (ahead > 0) {
      float side = (-nx) * dirZ - (-nz) * dirX;  // cross(toNeighbour, dir)
      float sgn = side > -0.2f ? 1.0f : -1.0f;
      float k = wgt * ahead * (w.still[j] ? 1.0f : 0.5f);
      c.avoidX += sgn * nz * k;
      c.avoidZ += sgn * -nx * k;
    }
  });
  return c;
}

// Stuck: touching others and no closer to the destination for a while. It rests, then tries
// again after a rest twice as long as the last; after a few tries it stays. Returns whether
// the agent is blocked this step (`blocked`: its neighbours already block it).
bool NavSystem::UpdateStall(NavAgent& a, float dt, float rem, bool touching, bool blocked) const {
  if (a._stallRestLeft > 0) {
    a._stallRestLeft -= dt;
    if (touching && (a._stallRestLeft > 0 || a._stallCount > kMaxStallRetries)) return true;
    a._stallRestLeft = 0;
    a._sinceProgress = 0;
    a._best = rem;
  } else if (rem < a._best - kProgressStep) {
    a._best = rem;
    a._sinceProgress = 0;
  } else {
    a._sinceProgress += dt;
    if (touching && !blocked && a._sinceProgress >= stallSeconds) {
      ++a._stallCount;
      a._stallRestLeft = stallSeconds * static_cast<float>(1 << std::min(a._stallCount - 1, 8));
      return true;
    }
  }
  return blocked;
}

// Walk: brake so as to come to rest at the stopping distance; steer around neighbours. The
// step that reaches the stopping circle goes straight in and stops.
void NavSystem::Walk(size_t i, float dt, float rem, float stop, float dirX, float dirZ, const Contacts& c) {
  Scratch& w = *_scratch;
  NavAgent* a = _agents[i];
  const float spd = NonNegative(a->speed);
  const float acc = NonNegative(a->acceleration);
  float vx = w.vx[i], vz = w.vz[i];
  float want = std::min(spd, std::sqrt(2 * acc * (rem - stop)));
  float wx = (dirX + c.sepX * kSeparationWeight + c.avoidX * kAvoidWeight) * want;
  float wz = (dirZ + c.sepZ * kSeparationWeight + c.avoidZ * kAvoidWeight) * want;
  float wm = std::sqrt(wx * wx + wz * wz);
  if (wm > spd) {
    wx *= spd / wm;
    wz *= spd / wm;
  }
  float ex = wx - vx, ez = wz - vz, em = std::sqrt(ex * ex + ez * ez), dv = acc * dt;
  if (em <= dv) {
    vx = wx;
    vz = wz;
  } else {
    vx += ex / em * dv;
    vz += ez / em * dv;
  }
  float vm = std::sqrt(vx * vx + vz * vz);
  if (vm > spd) {
    vx *= spd / vm;
    vz *= spd / vm;
    vm = spd;
  }
  w.vx[i] = w.sx[i] = vx;
  w.vz[i] = w.sz[i] = vz;
  w.moving[i] = 1;

  float stepLen = vm * dt;
  if (rem - stop <= stepLen) {
    float s = std::min(stepLen, rem);
    w.nx[i] = w.px[i] + dirX * s;
    w.nz[i] = w.pz[i] + dirZ * s;
    a->_rest = NavAgent::RestKind::Arrived;
    w.vx[i] = w.vz[i] = 0;
    w.moving[i] = 2;
  } else {
    w.nx[i] = w.px[i] + vx * dt;
    w.nz[i] = w.pz[i] + vz * dt;
  }
}

// No two agents end the step inside each other. A walker takes the larger share; a standing
// agent is nudged aside (and walks back if pushed out of its place), so walkers can squeeze
// through a standing crowd. The overlapping pairs stay in the scratch for the slide.
void NavSystem::ResolveOverlaps(float cell) {
  Scratch& w = *_scratch;
  const size_t n = _agents.size();
  for (size_t i = 0; i < n; ++i) w.mob[i] = w.moving[i] == 1 ? 1.0f : kRestingMobility;
  w.BuildGrid(w.nx, w.nz, cell);
  w.pairA.clear();
  w.pairB.clear();
  for (size_t i = 0; i < n; ++i)
    w.ForLaterNeighbours(i, [&](size_t j) {
      float ox = w.nx[i] - w.nx[j], oz = w.nz[i] - w.nz[j], sum = w.r[i] + w.r[j];
      if (ox * ox + oz * oz < sum * sum) {
        w.pairA.push_back(static_cast<int32_t>(i));
        w.pairB.push_back(static_cast<int32_t>(j));
      }
    });
  w.ox.assign(n, 0);
  w.oz.assign(n, 0);
  w.cnt.assign(n, 0);
  for (int it = 0; it < kResolveIterations && !w.pairA.empty(); ++it) {
    std::fill(w.ox.begin(), w.ox.end(), 0.0f);
    std::fill(w.oz.begin(), w.oz.end(), 0.0f);
    std::fill(w.cnt.begin(), w.cnt.end(), 0.0f);
    bool any = false;
    for (size_t p = 0; p < w.pairA.size(); ++p) {
      size_t i = static_cast<size_t>(w.pairA[p]), j = static_cast<size_t>(w.pairB[p]);
      float ox = w.nx[i] - w.nx[j], oz = w.nz[i] - w.nz[j], sum = w.r[i] + w.r[j];
      float d2 = ox * ox + oz * oz;
      if (d2 >= sum * sum) continue;
      float d = std::sqrt(d2), nx, nz;
      if (d > 1e-6f) {
        nx = ox / d;
        nz = oz / d;
      } else w.Apart(i, j, nx, nz);
      float pen = sum - d;
      float wi = w.mob[i] / (w.mob[i] + w.mob[j]);
      w.ox[i] += nx * pen * wi;
      w.oz[i] += nz * pen * wi;
      w.ox[j] -= nx * pen * (1 - wi);
      w.oz[j] -= nz * pen * (1 - wi);
      w.cnt[i] += 1;
      w.cnt[j] += 1;
      any = true;
    }
    if (!any) break;
    // Several contacts share one correction (pushes from opposite sides cancel out).
    for (size_t i = 0; i < n; ++i) {
      if (w.cnt[i] == 0) continue;
      float k = w.cnt[i] > 1 ? 1.0f / std::sqrt(w.cnt[i]) : 1.0f;
      w.nx[i] += w.ox[i] * k;
      w.nz[i] += w.oz[i] * k;
    }
  }
}

// Every agent ends the step on the walkable area, its velocity no longer pointing out of it.
void NavSystem::KeepInsideWalkable() {
  Scratch& w = *_scratch;
  if (!HasWalkableArea()) return;
  const Area& a = walkable;
  for (size_t i = 0; i < _agents.size(); ++i) {
    if (w.nx[i] < a.minX || w.nx[i] > a.maxX) {
      w.nx[i] = std::clamp(w.nx[i], a.minX, a.maxX);
      if ((w.nx[i] == a.minX && w.vx[i] < 0) || (w.nx[i] == a.maxX && w.vx[i] > 0)) w.vx[i] = 0;
    }
    if (w.nz[i] < a.minZ || w.nz[i] > a.maxZ) {
      w.nz[i] = std::clamp(w.nz[i], a.minZ, a.maxZ);
      if ((w.nz[i] == a.minZ && w.vz[i] < 0) || (w.nz[i] == a.maxZ && w.vz[i] > 0)) w.vz[i] = 0;
    }
  }
}

// Two walkers pressed together lose the part of their velocities that points into each
// other and slide along instead.
void NavSystem::SlideAlongContacts() {
  Scratch& w = *_scratch;
  for (size_t p = 0; p < w.pairA.size(); ++p) {
    size_t i = static_cast<size_t>(w.pairA[p]), j = static_cast<size_t>(w.pairB[p]);
    float ox = w.nx[i] - w.nx[j], oz = w.nz[i] - w.nz[j];
    float d = std::sqrt(ox * ox + oz * oz);
    if (d < 1e-6f) continue;
    ox /= d;
    oz /= d;
    if (w.moving[i] != 1 || w.moving[j] != 1) continue;
    float into = w.vx[i] * ox + w.vz[i] * oz;
    if (into < 0) {
      w.vx[i] -= ox * into;
      w.vz[i] -= oz * into;
    }
    into = w.vx[j] * ox + w.vz[j] * oz;
    if (into > 0) {
      w.vx[j] -= ox * into;
      w.vz[j] -= oz * into;
    }
  }
}

// Positions (each keeps its height), turns toward the direction of travel, velocities.
void NavSystem::WriteBack(float dt) {
  Scratch& w = *_scratch;
  for (size_t i = 0; i < _agents.size(); ++i) {
    NavAgent* a = _agents[i];
    float mx = w.nx[i] - w.px[i], mz = w.nz[i] - w.pz[i];
    if (mx != 0 || mz != 0) a->transform().SetPosition({w.nx[i], w.py[i], w.nz[i]});
    if (w.moving[i] != 0 && a->updateRotation) {
      float hx = w.moving[i] == 2 ? mx : w.sx[i], hz = w.moving[i] == 2 ? mz : w.sz[i];
      if (hx * hx + hz * hz > 1e-8f) {
        Quat goal = Quat::LookRotation({hx, 0, hz});
        a->transform().SetRotation(RotateTowards(a->transform().rotation(), goal, NonNegative(a->angularSpeed) * dt));
      }
    }
    a->_velocity = {w.vx[i], 0, w.vz[i]};
  }
}

}  // namespace engine
