#include "content/camera/FightFraming.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

  Vec3 Aim(float s) const { return origin + heading * s; }
  float MinDistance(float s) const { return lobbyDepth - engine::Dot(view.nearestPoint - Aim(s), forward); }
  CameraPose Pose(float s, float distance) const { return {Aim(s) - forward * distance, rotation}; }

  // The box's figures on the viewport: false when a part of them is behind the eye.
  bool Bounds(const CameraPose& pose, Vec2& lo, Vec2& hi) const {
    lo = {1e9f, 1e9f};
    hi = {-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
      Vec3 p = origin + right * ((i & 1) ? box.acrossMax + view.figureHalfWidth : box.acrossMin - view.figureHalfWidth) +
               heading * ((i & 2) ? box.alongMax : box.alongMin);
      p.y = box.floorY + ((i & 4) ? view.figureHeight : 0.0f);
      if (DepthAlong(pose, p) < kNearClip) return false;
      Vec2 v = ViewportPoint(view, pose, p);
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return true;
  }

  // How far the figures' middle sits above the band's middle (negative: below, or aimed past them).
  float Offset(float s) const {
    Vec2 lo, hi;
    if (!Bounds(Pose(s, MinDistance(s)), lo, hi)) return -1;
    return (lo.y + hi.y) * 0.5f - (view.bandBottom + view.bandTop) * 0.5f;
  }

  // The aim that centres the figures in the band.
  float CentredAim() const {
    float a = box.alongMin - 4 * lobbyDepth, b = box.alongMax;
    for (int i = 0; i < 48; ++i) {
      float m = 0.5f * (a + b);
      if (Offset(m) > 0) a = m;  // figures above the middle: aim further on
      else b = m;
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
  const CameraPose& lobby = view.lobby;
  std::vector<Vec3> points;
  for (Vec3 p : feet)
    if (Finite(p)) points.push_back(p);
  if (points.empty() || !Finite(lobby.position) || !(view.aspect > 0)) return lobby;

  Vec3 lobbyForward = lobby.rotation.Normalized() * Vec3::Forward();
  Vec3 heading{lobbyForward.x, 0, lobbyForward.z};
  heading = heading.Magnitude() > 1e-4f ? heading.Normalized() : Vec3::Forward();
  float pitch = std::clamp(view.pitch, 5.0f, 90.0f) * engine::kDeg2Rad;
  Vec3 forward = heading * engine::Cos(pitch) + Vec3{0, -engine::Sin(pitch), 0};
  Vec3 right = engine::Cross(Vec3::Up(), heading).Normalized();
  Vec3 origin{lobby.position.x, 0, lobby.position.z};

  Extent box{1e9f, -1e9f, 1e9f, -1e9f, 0};
  for (Vec3 p : points) {
    float across = engine::Dot(p - origin, right), along = engine::Dot(p - origin, heading);
    box = {std::min(box.acrossMin, across), std::max(box.acrossMax, across), std::min(box.alongMin, along),
           std::max(box.alongMax, along), box.floorY + p.y / static_cast<float>(points.size())};
  }
  origin.y = box.floorY;

  Framer f{view,    origin,
           heading, right,
           forward, Quat::LookRotation(forward, Vec3::Up()),
           box,     std::max(DepthAlong(lobby, view.nearestPoint), kNearClip)};
  // At the distance that keeps the nearest point at its lobby depth, aimed so the figures'
  // middle is the band's.
  float aim = f.CentredAim();
  CameraPose pose = f.Pose(aim, f.MinDistance(aim));
  return Finite(pose.position) ? pose : lobby;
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

  if (state == game::GameState::Fight) {
    std::vector<Vec3> feet;
    for (const auto* army : {&gc->playerArmy, &gc->enemyArmy})
      for (const game::Entity* unit : *army)
        if (unit && !unit->isDeath && unit->gameObject()->activeInHierarchy()) feet.push_back(unit->transform().position());
    if (!feet.empty()) {
      CameraPose target = FramedFightPose(View(), feet);
      if (!_inFight) {
        _inFight = true;
        Glide(target);
      } else if (_glide >= 1 && _held >= holdSeconds &&
                 ((target.position - _to.position).Magnitude() > retargetDistance ||
                  engine::Angle(target.rotation, _to.rotation) > 1)) {
        // The framing has moved by a good step since the view last settled: follow it.
        Glide(target);
      }
    }
  } else if (_inFight) {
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
