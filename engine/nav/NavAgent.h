#pragma once
// Navigation agents on the ground plane, and the system that steps them.
//
// An agent walks its object over the XZ plane toward its destination (the object keeps its
// height; the whole plane is walkable), accelerating up to `speed`, braking at
// `acceleration` so that it comes to rest exactly at the destination or at
// `stoppingDistance` from it, and turning its object toward its direction of travel. The
// object's transform is the agent's position: whatever moves the object (a warp, the
// board) moves the agent.
//
// Agents keep to NavSystem::walkable (the whole plane unless a scene narrows it) and keep
// apart: enabled agents do not end a step inside each other (each is a disc of
// `radius`); a walker steers around the ones ahead and may nudge standing ones aside (they
// walk back to their place). An agent that cannot reach its destination because others
// stand there comes to rest too (isBlocked): when it touches an agent that stands on its
// destination; for a destination to be reached rather than come within range of (a
// stopping distance no wider than two agents), also when it touches a settled agent too
// close to the destination or one at rest at about the same destination; and when it has
// made no headway for a while in contact with others (it rests, then tries again a few
// times). An agent at rest reports a velocity of exactly zero. A resting agent stays at
// rest while it is nudged or its destination drifts by up to NavSystem::holdSlack.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class NavSystem;

class NavAgent : public Component {
 public:
  float speed = 3.5f;          // top speed, units per second
  float acceleration = 8;      // units per second squared (speeding up and braking)
  float angularSpeed = 360;    // degrees per second
  float stoppingDistance = 0;  // comes to rest this far from the destination
  float radius = 0.5f;         // disc kept clear of other agents
  bool updateRotation = true;  // turn the object toward its direction of travel
  bool isStopped = false;      // brakes to a halt and keeps its path

  // Sets where to walk. On a disabled or inactive agent it logs
  // "\"SetDestination\" can only be called on an active agent that has been placed on a
  // NavMesh." and returns false.
  bool SetDestination(Vec3 p);
  Vec3 destination() const { return _destination; }
  // Current velocity on the ground plane (y = 0); exactly zero when at rest or disabled.
  Vec3 velocity() const;
  // Ground-plane distance to the destination; 0 without a path.
  float remainingDistance() const;
  bool hasPath() const { return _hasPath; }
  // Drops the path; the agent brakes to a halt where it is.
  void ResetPath();
  // Moves the object to p at once (keeps its path, drops its velocity).
  void Warp(Vec3 p);

  // --- additions to the basic agent --------------------------------------------------
  // True while the agent has a path and stands still at its end (arrived or blocked).
  bool isAtRest() const { return _rest != RestKind::None; }
  // True when it came to rest short of its stopping distance because others stand there.
  bool isBlocked() const { return _rest == RestKind::Blocked; }
  // Same as isActiveAndEnabled(): the whole ground plane is walkable.
  bool isOnNavMesh() const { return isActiveAndEnabled(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  enum class RestKind : uint8_t { None, Arrived, Blocked };
  void ResetStall(Vec3 destination);

  Vec3 _destination{};
  Vec3 _velocity{};  // ground-plane velocity, y = 0

  // Getting stuck: no progress toward the destination while touching others.
  Vec3 _stallFrom{};         // destination the progress is measured against
  float _best = 0;           // best remaining distance so far
  float _sinceProgress = 0;  // seconds since the remaining distance last shrank
  float _stallRestLeft = 0;  // seconds left of a rest taken because it was stuck
  int _stallCount = 0;       // rests taken for this destination (each twice as long)
  RestKind _rest = RestKind::None;
  bool _hasPath = false;
  bool _releaseRest = false;  // a new destination: re-check arrival without hold slack
  NavSystem* _system = nullptr;
  int32_t _slot = -1;  // index in the system's list
};

// Steps every enabled agent once per frame (after Update and delayed calls), in the order
// the agents were enabled. Cost grows linearly with the number of agents: neighbours come
// from a uniform grid hashed by cell.
class NavSystem : public System {
 public:
  int Order() const override { return 0; }
  void Animate(World& world) override;
  // One step of dt seconds (Animate calls it with Time::deltaTime()).
  void Step(float dt);

  // Enabled agents in stepping order.
  std::vector<NavAgent*> agents() const;
  size_t agentCount() const { return _count; }

  void Register(NavAgent* agent);
  void Unregister(NavAgent* agent);

  // Tuning (units): how far beyond touching a neighbour still counts as contact when an
  // agent comes to rest, and while it stays at rest (also how far an arrived agent may be
  // pushed or its destination may drift before it walks again).
  float contactSlack = 0.05f;
  float holdSlack = 0.2f;
  float stallSeconds = 0.5f;  // pressing against others without moving this long: blocked

  // The walkable part of the ground plane (units): an agent ends every step inside it and
  // loses the part of its velocity that points out of it; a destination off it counts as
  // the nearest point on it. The whole plane by default (and when min exceeds max).
  struct Area {
    float minX = -std::numeric_limits<float>::infinity(), maxX = std::numeric_limits<float>::infinity();
    float minZ = -std::numeric_limits<float>::infinity(), maxZ = std::numeric_limits<float>::infinity();
  };
  Area walkable;

  NavSystem();
  ~NavSystem() override;

 private:
  struct Scratch;
  struct Contacts;
  void Compact();
  // The phases of a step (see Step).
  float GatherAgents();
  void SteerAgent(size_t i, float dt);
  void BrakeToHalt(size_t i, float dt);
  Contacts ScanNeighbours(size_t i, float stop, float slack, float dirX, float dirZ) const;
  bool UpdateStall(NavAgent& agent, float dt, float rem, bool touching, bool blocked) const;
  void Walk(size_t i, float dt, float rem, float stop, float dirX, float dirZ, const Contacts& contacts);
  void ResolveOverlaps(float cell);
  void KeepInsideWalkable();
  bool HasWalkableArea() const { return walkable.minX <= walkable.maxX && walkable.minZ <= walkable.maxZ; }
  void SlideAlongContacts();
  void WriteBack(float dt);
  std::vector<NavAgent*> _agents;  // null where an agent left since the last step
  size_t _count = 0;
  bool _dirty = false;
  std::unique_ptr<Scratch> _scratch;  // per-step buffers, reused
};

}  // namespace engine
