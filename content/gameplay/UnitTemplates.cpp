/*
 * Units are described here as prefabs whose build function runs later, once for each instance.
 * UnitPrefab assembles a root with navigation and combat data, a model child that carries the
 * animation and the picture, and helper children for effects. Its health and damage come from one
 * balance table built on first use, and its animator points at one of two controllers that units
 * of the same kind share. The names used for states, triggers and animation events are plain
 * strings, so they must match what the game components expect.
 */
#include "content/gameplay/UnitTemplates.h"

#include "content/assets/SoundId.h"
#include "content/gameplay/GameLayout.h"
#include "content/visuals/Visuals.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/units/Entity.h"
#include "game/units/EntityAnimator.h"
#include "content/balance/Balance.h"

namespace content {

using engine::AnimCondition;
using engine::AnimConditionKind;
using engine::AnimState;
using engine::AnimTransition;
using game::EntityType;

namespace {

// Both kinds share the same states and transitions; only the controller's name and the length of
// the attack differ.
std::shared_ptr<const engine::AnimatorController> MakeController(EntityType type) {
  auto c = std::make_shared<engine::AnimatorController>();
  bool fighter = type == EntityType::Fighter;
  c->name = fighter ? "Fighter" : "Archer";
  c->defaultState = "MergeIdle";
  float attack = fighter ? layout::kFighterAttackSeconds : layout::kArcherAttackSeconds;
  // Idle, walk and attack states loop, while Die and MergeHide play once. The attack carries two
  // events, one for the effect and one for the hit, so damage follows the animation instead of a
  // separate timer. As the attack loops, both events come again on each swing.
  c->states = {
      AnimState{"MergeIdle", 1.2f, true, 1, {}},
      AnimState{"Idle", 1.0f, true, 1, {}},
      AnimState{"Move", 0.6f, true, 1, {}},
      AnimState{"Attack", attack, true, 1, {{layout::kEffectAt, "AttackVFX"}, {layout::kHitAt, "Attack"}}},
      AnimState{"Die", layout::kDieSeconds, false, 1, {}},
      AnimState{"MergeHide", layout::kMergeHideSeconds, false, 1, {{0.95f, "DisableEntity"}}},
  };
  // Wraps one trigger name as a whole condition list, for transitions that need nothing else.
  auto trig = [](const char* t) { return std::vector<AnimCondition>{{AnimConditionKind::Trigger, t}}; };
  // The transitions with an empty source are not tied to one state, so a trigger such as Die can
  // interrupt whatever is playing. Attack works differently: it is a flag, entered only from Idle
  // or Move while set and left for Idle once cleared. A unit in MergeIdle therefore has to reach
  // Idle or Move before it can attack.
  c->transitions = {
      AnimTransition{"", "Die", trig("Die")},
      AnimTransition{"", "MergeHide", trig("MergeHide")},
      AnimTransition{"", "MergeIdle", trig("MergeIdle")},
      AnimTransition{"", "Move", trig("Move")},
      AnimTransition{"", "Idle", trig("Idle")},
      AnimTransition{"Idle", "Attack", {{AnimConditionKind::If, "Attack"}}},
      AnimTransition{"Move", "Attack", {{AnimConditionKind::If, "Attack"}}},
      AnimTransition{"Attack", "Idle", {{AnimConditionKind::IfNot, "Attack"}}, true},
  };
  return c;
}

// Built on the first call and kept for the life of the program, so spawning a unit costs lookups
// rather than a new table.
const game::BalanceTable& BuiltInTable() {
  static const game::BalanceTable table = BuildBalanceTable();
  return table;
}

}  // namespace

// The first call builds both controllers, whichever kind was asked for. Later calls hand out the
// same const objects, so state that belongs to one unit must not be kept in them. Any kind other
// than Fighter gets the archer's.
std::shared_ptr<const engine::AnimatorController> UnitController(EntityType type) {
  static const auto fighter = MakeController(EntityType::Fighter);
  static const auto archer = MakeController(EntityType::Archer);
  return type == EntityType::Fighter ? fighter : archer;
}

const char* AttackEffectName(EntityType type) { return type == EntityType::Fighter ? "SlashVFX" : "ArrowVFX"; }

// The key is computed once and captured by value, because the build function outlives this call.
// It names the root, labels the picture and starts the balance keys: level 3 of the fighter is
// FighterLVL3, so its health is read under FighterLVL3Health.
engine::Prefab UnitPrefab(EntityType type, int level) {
  std::string name = game::UnitKey(type, level);
  return engine::Prefab{name, [type, level, name](engine::World& world) {
                          bool fighter = type == EntityType::Fighter;
                          engine::GameObject* root = world.CreateGameObject(name);
                          auto* agent = root->AddComponent<engine::NavAgent>();
                          agent->speed = game::Entity::kFightSpeed;
                          agent->acceleration = layout::kAgentAcceleration;
                          agent->angularSpeed = layout::kAgentAngularSpeed;
                          agent->radius = layout::kAgentRadius;
                          agent->SetEnabled(false);  // units stand still on the board

                          engine::GameObject* model = world.CreateGameObject("Model", root);
                          auto* anim = model->AddComponent<engine::Animator>();
                          anim->controller = UnitController(type);
                          auto* visual = model->AddComponent<UnitVisual>();
                          visual->label = name;
                          visual->size = fighter ? engine::Vec3{1.0f, 1.8f, 1.0f} : engine::Vec3{0.8f, 1.8f, 0.8f};
                          visual->kind = fighter ? art::UnitKind::Fighter : art::UnitKind::Archer;
                          visual->level = level;
                          visual->height = layout::kUnitDrawnHeight;
                          visual->animator = anim;
                          engine::GameObject* armature = world.CreateGameObject("Armature", model);

                          engine::GameObject* step = world.CreateGameObject("StepVFX", root);
                          auto* dust = step->AddComponent<EffectVisual>();
                          // The dust loops but does not start by itself; the entity receives it as
                          // stepVFX and decides when it runs.
                          dust->loop = true;
                          dust->playOnAwake = false;
                          dust->kind = EffectLook::Dust;
                          dust->size = 0.6f;

                          engine::GameObject* anchor = world.CreateGameObject("AttackAnchor", root);
                          // The attack effect starts in front of the unit, at 1.0 high for a
                          // fighter and 1.4 for an archer.
                          anchor->transform().localPosition = fighter ? engine::Vec3{0, 1.0f, 0.8f} : engine::Vec3{0, 1.4f, 0.6f};

                          auto* entity = root->AddComponent<game::Entity>();
                          entity->entityType = type;
                          entity->entityLevel = level;
                          const game::BalanceTable& table = BuiltInTable();
                          entity->health = engine::RoundToInt(table.Get(name + "Health"));
                          entity->damage = engine::RoundToInt(table.Get(name + "Damage"));
                          entity->stopDistance = fighter ? layout::kFighterStopDistance : layout::kArcherStopDistance;
                          entity->stepVFX = dust;
                          entity->attackVfxName = AttackEffectName(type);
                          entity->attackVfxAnchor = {&anchor->transform()};
                          entity->attackSound = fighter ? assets::sound::hit : assets::sound::arrow;
                          entity->deathSound = assets::sound::death;
                          entity->armature = armature;

                          // The entity exists only now, after the model, so the two links from the
                          // model back to it are made last.
                          model->AddComponent<game::EntityAnimator>()->entity = entity;
                          visual->entity = entity;
                          return root;
                        }};
}

}  // namespace content
