#pragma once
// What the renderer draws for the scene's game objects, as the content attaches it: typed
// data, so the renderer never guesses a unit's kind from its name or a room's theme from
// its material. A unit's and a room's visual are the renderers of their objects (the front
// end tells them apart by type); a unit's visual follows its unit (kind, level, side, pose,
// hits) every frame; a room's visual names its theme. UI pictures the front end draws as
// shapes (a badge, sparkles, the intro film, a switch) are ShapeImages.
#include <vector>

#include "content/visuals/UnitLook.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Animator;
class BoxCollider;
}  // namespace engine
namespace game {
class Entity;
class EntityHealthIndicator;
class MergeSlot;
}  // namespace game

namespace content {

// The renderer of a unit's model (the object with its animator): the unit's figure, drawn
// standing on its position, `height` world units tall (scaled by the transform).
class UnitVisual : public engine::Renderer {
 public:
  static constexpr float kFlashSeconds = 0.18f;
  static constexpr float kPopupSeconds = 0.8f;

  art::UnitKind kind = art::UnitKind::Fighter;
  art::UnitSide side = art::UnitSide::Player;
  int level = 1;
  art::UnitPose pose = art::UnitPose::Idle;
  float phase = 0;       // 0..1 through the pose
  float height = 1.55f;  // world units from the feet to the top of the standing figure
  float flash = 0;       // 1 as a hit lands, down to 0 over kFlashSeconds
  struct Popup {
    int amount;  // health lost
    float age;   // seconds since the hit
  };
  std::vector<Popup> popups;  // damage numbers rising over the unit, oldest first

  // Set by the content: the unit followed and its animator.
  game::Entity* entity = nullptr;
  engine::Animator* animator = nullptr;

  void OnEnable() override;
  void LateUpdate() override;
  // Reads the unit now (LateUpdate does it every frame).
  void Follow(float deltaTime);

 private:
  int _lastHealth = -1;
  bool _wasFighting = false;
};

// The pose an animator state of the unit controllers shows.
art::UnitPose PoseOfState(std::string_view state);

enum class RoomTheme { Factory, Junk, Park };

// The renderer of a room's object: its floor and decorations over size.x by size.z around
// its position.
class RoomVisual : public engine::Renderer {
 public:
  RoomTheme theme = RoomTheme::Factory;
  int variant = 0;  // 0..9: the decoration layout and tints
};

// What a particle effect shows.
enum class EffectLook : uint8_t {
  Sparks,  // a burst of sparks in the effect's colour
  Dust,    // footsteps
  Cloud,   // a merge puff, smoke
  Slash,   // a sword swing along the effect's forward axis
  Arrow,   // a shot along the effect's forward axis
  Meteor,
  Lightning,
  Frost,
  Heal,
  Shield,
  Explosion,
};

// A particle effect the content makes: the renderer draws its look.
class EffectVisual : public engine::ParticleEffect {
 public:
  EffectLook kind = EffectLook::Sparks;
};

// An effect template: a particle effect of `look` that plays for `duration` seconds at
// `size` in `color`; a pooled one switches its object off when it ends.
enum class EffectEnd : uint8_t { StaysOn, SwitchesOff };
engine::Prefab EffectPrefab(std::string name, EffectLook look, float duration, float size,
                            engine::Color color = engine::Color::White(), EffectEnd end = EffectEnd::SwitchesOff);

// UI pictures drawn as shapes rather than from a baked sprite.
enum class UiShape : uint8_t {
  Dot,          // a round badge in the image's colour, ringed in ink
  Sparkles,     // the image's sprite (a star) twinkling in a ring around the rectangle
  Intro,        // the intro film: follows the VideoPlayer on the same object
  Switch,       // an on/off switch showing the Toggle on the same object
  WheelLabels,  // the image's sprite (the wheel) with its sectors' multipliers over it
};

// An Image the front end draws as its shape. Game code sees it as the plain Image it is.
class ShapeImage : public engine::Image {
 public:
  UiShape shape = UiShape::Dot;
};

// On a floating health bar: keeps the bar just above the drawn unit it follows (the game
// places it at a fixed height over the unit's feet, above the figure as the art draws it).
class HealthBarPlacement : public engine::Component {
 public:
  static constexpr float kGapAboveUnit = 0.25f;  // world units between the figure and the bar
  game::EntityHealthIndicator* bar = nullptr;
  void LateUpdate() override;

 private:
  // The unit last followed and its figure (units are pooled: they live as long as the scene).
  game::Entity* _unit = nullptr;
  const UnitVisual* _visual = nullptr;
};

// On a board slot: a box where the figure of the slot's unit is drawn, on while the slot
// holds a unit, so pressing the unit's body picks the slot as pressing its tile does.
class SlotBody : public engine::Component {
 public:
  engine::BoxCollider* body = nullptr;
  game::MergeSlot* slot = nullptr;
  void Start() override { LateUpdate(); }
  void LateUpdate() override;
};

}  // namespace content
