#pragma once
// The main camera's view of a fight.
//
// In the lobby the camera is the board's: the pose the scene gave it, untouched, so the
// board's hit tests and the slots' screen points are those of the scene. While the armies
// fight (the board is empty then) the camera looks down more steeply and pans to keep the
// living units of both sides in the screen band between the HUD's top bar and the skill
// buttons (gliding there, then holding still until the armies have moved on by a good step:
// a still view is drawn from the room's cached floor), and glides back to the board's pose
// when the fight is over. It is back exactly
// (bit for bit) whenever the game is in the lobby.
//
// The view's distance is fixed: the given nearest floor point (the rooms' near edge) keeps
// exactly its lobby depth, in the fight's view and on the way to it. So no unit anywhere in
// the room is drawn larger than a unit can be drawn on the board, and the renderer draws the
// units from the frame sizes it prepared for the board's view (it sizes them by that point).
// A fight deeper than the band overflows it evenly. The field of view is left as the
// screen fit set it.
#include <span>
#include <vector>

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
  CameraPose lobby;           // the board's view
  engine::Vec3 nearestPoint;  // drawn no larger than in the lobby
  float pitch = 80;           // degrees below the horizon
  float bandBottom = 0.15f;   // viewport fractions (from the bottom) the fight is kept in
  float bandTop = 0.90f;
  float figureHeight = 2.2f;     // world units over a unit's feet that are drawn (figure, bar)
  float figureHalfWidth = 0.7f;  // world units each side of a unit's feet
};

// The depth of a world point along a pose's forward axis.
float DepthAlong(const CameraPose& pose, engine::Vec3 world);

// A world point's viewport position (0..1 across the screen, from the bottom left) in a pose.
engine::Vec2 ViewportPoint(const FramingView& view, const CameraPose& pose, engine::Vec3 world);

// The fight's view for units standing at `feet`: the pitch of the view, the heading of the
// lobby's, the nearest point at its lobby depth, the units' figures centred on the band.
// Feet that are not numbers are left out; with none left, the lobby pose.
CameraPose FramedFightPose(const FramingView& view, std::span<const engine::Vec3> feet);

// The last framing worked out: a call with the same view and the same box of units (bit
// for bit) gives the same pose, so it is not searched for again.
struct FramingMemo {
  bool valid = false;
  FramingView view;
  float box[5] = {};  // across and along extents, the floor's height
  CameraPose pose;
};
CameraPose FramedFightPose(const FramingView& view, std::span<const engine::Vec3> feet, FramingMemo& memo);

// On the main camera.
class FightFraming : public engine::Component {
 public:
  engine::Vec3 nearestPoint;      // set by the scene: the rooms' near edge
  float pitch = 80;               // degrees below the horizon in a fight
  float bandBottom = 0.15f;       // over the skill buttons
  float bandTop = 0.90f;          // under the HUD's top bar
  float glideSeconds = 0.6f;      // a move of the view, eased in and out (game time)
  float holdSeconds = 1.5f;       // the view holds still at least this long between moves
  float retargetDistance = 1.0f;  // world units the framing must move before the view follows

  void Start() override;
  void LateUpdate() override;

  // Whether the view is on its way somewhere; whether it is the board's view.
  bool moving() const { return _glide < 1; }
  bool atLobbyView() const { return !_inFight && _glide >= 1; }
  const CameraPose& lobbyPose() const { return _lobby; }
  // The framing used now (the lobby pose and the nearest point as the scene set them).
  FramingView View() const;

 private:
  // Starts a move from where the view is now.
  void Glide(const CameraPose& to);

  engine::Camera* _camera = nullptr;
  CameraPose _lobby;
  CameraPose _from, _to;  // the move under way (or done: _to is the view)
  float _glide = 1;       // 0..1 through it
  float _held = 0;        // seconds since the view last settled
  bool _inFight = false;  // heading for (or at) a fight's view
  bool _started = false;
  std::vector<engine::Vec3> _feet;  // the living units' feet (kept: no allocation a frame)
  FramingMemo _memo;
};

}  // namespace content
