#include "content/camera/FightFraming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/GameController.h"
#include "game/units/Entity.h"

namespace content {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kNearClip = 0.3f;  // a figure nearer than this to the eye does not frame

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The units' box on the floor, in the heading's frame: across (right) and along (heading).
struct Extent {
  float acrossMin, acrossMax, alongMin, alongMax, floorY;
};

struct Framer {
  const FramingView& view;
  Vec3 origin, heading, right, forward;
  Quat rotation;
  Extent box;
  float lobbyDepth;  // the nearest point's depth in the lobby

  // What every pose of the search shares: its rotation (so its axes and their inverse), the
  // lens, and the box's eight corners on the floor and at figure height.
  Quat inverse = rotation.Normalized().Inverse();
  Vec3 axis = rotation.Normalized() * Vec3::Forward();
  float tanHalf = engine::Tan(std::clamp(view.fieldOfView, 0.01f, 179.0f) * engine::kDeg2Rad * 0.5f);
  Vec3 corners[8] = {Corner(0), Corner(1), Corner(2), Corner(3), Corner(4), Corner(5), Corner(6), Corner(7)};

  Vec3 Corner(int i) const {
    Vec3 p = origin + right * ((i & 1) ? box.acrossMax + view.figureHalfWidth : box.acrossMin - view.figureHalfWidth) +
             heading * ((i & 2) ? box.alongMax : box.alongMin);
    p.y = box.floorY + ((i & 4) ? view.figureHeight : 0.0f);
    return p;
  }
  Vec3 Aim(float s) const { return origin + heading * s; }
  float MinDistance(float s) const { return lobbyDepth - engine::Dot(view.nearestPoint - Aim(s), forward); }
  CameraPose Pose(float s, float distance) const { return {Aim(s) - forward * distance, rotation}; }

  // The box's figures' height on the viewport from an eye at `eye` (in the pose's rotation):
  // false when a part of them is behind the eye. The same sums as DepthAlong and
  // ViewportPoint, with what they share computed once.
  bool HeightBounds(Vec3 eye, float& lo, float& hi) const {
    lo = 1e9f;
    hi = -1e9f;
    for (const Vec3& p : corners) {
      if (engine::Dot(p - eye, axis) < kNearClip) return false;
      Vec3 v = inverse * (p - eye);
      float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
      float y = (v.y / (z * tanHalf) + 1) * 0.5f;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    return true;
  }

  // How far the figures' middle sits above the band's middle (negative: below, or aimed past them).
  float Offset(float s) const {
    float lo, hi;
    if (!HeightBounds(Pose(s, MinDistance(s)).position, lo, hi)) return -1;
    return (lo + hi) * 0.5f - (view.bandBottom + view.bandTop) * 0.5f;
  }

  // The aim that centres the figures in the band: halving the range until a halving leaves
  // it as it was (the floats have stopped changing, and every further halving would too).
  float CentredAim() const {
    float a = box.alongMin - 4 * lobbyDepth, b = box.alongMax;
    for (int i = 0; i < 48; ++i) {
      const float wasA = a, wasB = b;
      float m = 0.5f * (a + b);
      if (Offset(m) > 0) a = m;  // figures above the middle: aim further on
      else b = m;
      if (a == wasA && b == wasB) break;
    }
    return 0.5f * (a + b);
  }
};

}  // namespace

float DepthAlong(const CameraPose& pose, Vec3 world) {
  return engine::Dot(world - pose.position, pose.rotation.Normalized() * Vec3::Forward());
}

Vec2 ViewportPoint(const FramingView& view, const CameraPose& pose, Vec3 world) {
  Vec3 v = pose.rotation.Normalized().Inverse() * (world - pose.position);
  float t = engine::Tan(std::clamp(view.fieldOfView, 0.01f, 179.0f) * engine::kDeg2Rad * 0.5f);
  float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
  return {(v.x / (z * t * view.aspect) + 1) * 0.5f, (v.y / (z * t) + 1) * 0.5f};
}

CameraPose FramedFightPose(const FramingView& view, std::span<const Vec3> feet) {
  FramingMemo memo;
  return FramedFightPose(view, feet, memo);
}

CameraPose FramedFightPose(const FramingView& view, std::span<const Vec3> feet, FramingMemo& memo) {
  const CameraPose& lobby = view.lobby;
  size_t count = 0;
  for (Vec3 p : feet) count += Finite(p);
  if (count == 0 || !Finite(lobby.position) || !(view.aspect > 0)) return lobby;

  Vec3 lobbyForward = lobby.rotation.Normalized() * Vec3::Forward();
  Vec3 heading{lobbyForward.x, 0, lobbyForward.z};
  heading = heading.Magnitude() > 1e-4f ? heading.Normalized() : Vec3::Forward();
  float pitch = std::clamp(view.pitch, 5.0f, 90.0f) * engine::kDeg2Rad;
  Vec3 forward = heading * engine::Cos(pitch) + Vec3{0, -engine::Sin(pitch), 0};
  Vec3 right = engine::Cross(Vec3::Up(), heading).Normalized();
  Vec3 origin{lobby.position.x, 0, lobby.position.z};

  Extent box{1e9f, -1e9f, 1e9f, -1e9f, 0};
  for (Vec3 p : feet) {
    if (!Finite(p)) continue;
    float across = engine::Dot(p - origin, right), along = engine::Dot(p - origin, heading);
    box = {std::min(box.acrossMin, across), std::max(box.acrossMax, across), std::min(box.alongMin, along),
           std::max(box.alongMax, along), box.floorY + p.y / static_cast<float>(count)};
  }
  origin.y = box.floorY;

  // The pose depends on the view and the box alone: the same (bit for bit) as the last
  // call's, the same pose.
  static_assert(sizeof(Extent) == sizeof(memo.box) && sizeof(FramingView) % sizeof(float) == 0);
  if (memo.valid && std::memcmp(&memo.view, &view, sizeof view) == 0 && std::memcmp(memo.box, &box, sizeof box) == 0)
    return memo.pose;

  Framer f{view,    origin,
           heading, right,
           forward, Quat::LookRotation(forward, Vec3::Up()),
           box,     std::max(DepthAlong(lobby, view.nearestPoint), kNearClip)};
  // At the distance that keeps the nearest point at its lobby depth, aimed so the figures'
  // middle is the band's.
  float aim = f.CentredAim();
  CameraPose pose = f.Pose(aim, f.MinDistance(aim));
  if (!Finite(pose.position)) pose = lobby;
  memo.valid = true;
  memo.view = view;
  std::memcpy(memo.box, &box, sizeof box);
  memo.pose = pose;
  return pose;
}

FramingView FightFraming::View() const {
  FramingView v;
  if (_camera) v.fieldOfView = _camera->fieldOfView;
  v.aspect = engine::Screen::aspect();
  v.lobby = _lobby;
  v.nearestPoint = nearestPoint;
  v.pitch = pitch;
  v.bandBottom = bandBottom;
  v.bandTop = bandTop;
  return v;
}

void FightFraming::Start() {
  _camera = gameObject()->GetComponent<engine::Camera>();
  _lobby = {transform().position(), transform().rotation()};
  _from = _to = _lobby;
  _started = true;
}

void FightFraming::Glide(const CameraPose& to) {
  _from = {transform().position(), transform().rotation()};
  _to = to;
  _glide = glideSeconds > 0 ? 0.0f : 1.0f;
}

void FightFraming::LateUpdate() {
  if (!_started) return;
  const game::GameController* gc = game::GameController::Instante();
  game::GameState state = gc ? gc->gameState : game::GameState::Lobby;
  if (state == game::GameState::Lobby) {
    // The board's view, exactly as the scene set it, whenever the board can be used.
    _inFight = false;
    _from = _to = _lobby;
    _glide = 1;
    if (transform().position() != _lobby.position) transform().SetPosition(_lobby.position);
    if (transform().rotation() != _lobby.rotation) transform().SetRotation(_lobby.rotation);
    return;
  }
  float dt = engine::Time::deltaTime();
  if (!std::isfinite(dt) || dt < 0) dt = 0;

  // The framing is worked out only when it can be used: as the fight's view is first taken,
  // and once the view has settled and held still long enough to follow it.
  if (state == game::GameState::Fight && (!_inFight || (_glide >= 1 && _held >= holdSeconds))) {
    _feet.clear();
    for (const auto* army : {&gc->playerArmy, &gc->enemyArmy})
      for (const game::Entity* unit : *army)
        if (unit && !unit->isDeath && unit->gameObject()->activeInHierarchy()) _feet.push_back(unit->transform().position());
    if (!_feet.empty()) {
      CameraPose target = FramedFightPose(View(), _feet, _memo);
      if (!_inFight) {
        _inFight = true;
        Glide(target);
      } else if ((target.position - _to.position).Magnitude() > retargetDistance ||
                 engine::Angle(target.rotation, _to.rotation) > 1) {
        // The framing has moved by a good step since the view last settled: follow it.
        Glide(target);
      }
    }
  } else if (state != game::GameState::Fight && _inFight) {
    _inFight = false;  // the fight is over: back to the board's view
    Glide(_lobby);
  }

  if (_glide < 1) {
    _glide = std::min(1.0f, _glide + dt / glideSeconds);
    _held = 0;
  } else {
    _held += dt;
  }
  CameraPose now = _to;
  if (_glide < 1) {
    float t = _glide * _glide * (3 - 2 * _glide);
    now = {_from.position + (_to.position - _from.position) * t, engine::Slerp(_from.rotation, _to.rotation, t)};
  }
  if (!_inFight && _glide >= 1) {
    now = _lobby;  // arrived back: the lobby's pose bit for bit
  } else {
    // The nearest point keeps its lobby depth on the way too: the view never comes nearer,
    // and units are drawn from the frame sizes the lobby's view prepared.
    float gap = DepthAlong(now, nearestPoint) - DepthAlong(_lobby, nearestPoint);
    now.position = now.position + now.rotation.Normalized() * Vec3::Forward() * gap;
  }
  if (transform().position() != now.position) transform().SetPosition(now.position);
  if (transform().rotation() != now.rotation) transform().SetRotation(now.rotation);
}

}  // namespace content
