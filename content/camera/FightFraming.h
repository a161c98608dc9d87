#pragma once
// The main camera's view of a fight.
//
// In the lobby the camera is the board's: the pose the scene gave it, untouched, so the
// board's hit tests and the slots' screen points are those of the scene. While the armies
// fight (the board is empty then) the camera looks down more steeply and pans to keep the
// living units of both sides in the screen band between the HUD's top bar and the skill
// buttons, and eases back to the board's pose when the fight is over. It is back exactly
// (bit for bit) whenever the game is in the lobby.
//
// The view never comes nearer to the room than the board's view does: the given nearest
// floor point (the rooms' near edge) keeps at least its lobby depth, so no unit anywhere in
// the room is drawn larger than a unit can be drawn in the lobby. Where the fight does not
// fit the band at that distance, the view backs away until it does. The field of view is
// left as the screen fit set it.
#include <span>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace content {

struct CameraPose {
  engine::Vec3 position;
  engine::Quat rotation;
};

// What a framing needs to know of the screen and the scene.
struct FramingView {
  float fieldOfView = 60;  // vertical, degrees
  float aspect = 9.0f / 16.0f;
  CameraPose lobby;                   // the board's view
  engine::Vec3 nearestPoint;          // drawn no larger than in the lobby
  float pitch = 80;                   // degrees below the horizon
  float bandBottom = 0.15f;           // viewport fractions (from the bottom) the fight is kept in
  float bandTop = 0.90f;
  float sideMargin = 0.03f;           // viewport fraction kept free at each side
  float figureHeight = 2.2f;          // world units over a unit's feet that are drawn (figure, bar)
  float figureHalfWidth = 0.7f;       // world units each side of a unit's feet
};

// The depth of a world point along a pose's forward axis.
float DepthAlong(const CameraPose& pose, engine::Vec3 world);

// A world point's viewport position (0..1 across the screen, from the bottom left) in a pose.
engine::Vec2 ViewportPoint(const FramingView& view, const CameraPose& pose, engine::Vec3 world);

// The fight's view for units standing at `feet`: the pitch of the view, the heading of the
// lobby's, the nearest point no nearer than in the lobby, the units' figures inside the band
// and centred in it. With no units, the lobby pose.
CameraPose FramedFightPose(const FramingView& view, std::span<const engine::Vec3> feet);

// On the main camera.
class FightFraming : public engine::Component {
 public:
  engine::Vec3 nearestPoint;     // set by the scene: the rooms' near edge
  float pitch = 80;              // degrees below the horizon in a fight
  float bandBottom = 0.15f;      // over the skill buttons
  float bandTop = 0.90f;         // under the HUD's top bar
  float easeSeconds = 0.45f;     // time constant of the view's moves (game time)

  void Start() override;
  void LateUpdate() override;

  // 0 in the lobby's view, 1 once the fight's view is reached.
  float amount() const { return _amount; }
  const CameraPose& lobbyPose() const { return _lobby; }
  // The framing used now (the lobby pose and the nearest point as the scene set them).
  FramingView View() const;

 private:
  engine::Camera* _camera = nullptr;
  CameraPose _lobby;
  CameraPose _fight;  // the fight's view, eased toward its target
  float _amount = 0;
  bool _started = false;
};

}  // namespace content
