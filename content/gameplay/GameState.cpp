// The game's part of the scenario runner's state dump, and its small queries.
#include <string>

#include "content/gameplay/Gameplay.h"
#include "engine/render/Camera.h"
#include "engine/serialization/json/Writer.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/merge/MergeEnemySlot.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/merge/TutorialController.h"
#include "game/progression/PlayerLevelController.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"

namespace content {

namespace {

// Adds one key with an array to the object the caller has open. Entries must not be null. Units
// marked as dead are listed too, told apart by isDeath, and an empty army gives an empty array.
void Army(engine::json::Writer& w, const char* name, const std::vector<game::Entity*>& army) {
  w.Key(name).BeginArray();
  for (const game::Entity* e : army)
    w.BeginObject()
        .Key("type")
        .String(game::ToString(e->entityType))
        .Key("level")
        .Int(e->entityLevel)
        .Key("health")
        .Int(e->health)
        .Key("currentHealth")
        .Int(e->currentHealth)
        .Key("isDeath")
        .Bool(e->isDeath)
        .EndObject();
  w.EndArray();
}

// A template, because active and passive skills are held in lists of different types; it needs
// only skillType(), a ToString for the result, and currentLevel().
template <class S>
void Skills(engine::json::Writer& w, const char* name, const std::vector<S*>& list) {
  w.Key(name).BeginArray();
  for (const S* s : list)
    w.BeginObject().Key("type").String(game::ToString(s->skillType())).Key("level").Int(s->currentLevel()).EndObject();
  w.EndArray();
}

}  // namespace

// An empty string means there is no state to report, either because no controller exists or
// because it has not loaded its data.
std::string CurrentGameState(engine::World&) {
  game::GameController* gc = game::GameController::Instante();
  // Until the save record is handed out the scene is still starting: no state yet.
  return gc && gc->dataLoaded ? std::string(game::ToString(gc->gameState)) : std::string();
}

// Writes keys into an object that the caller has opened and will close. Each section depends on
// its own controller, and a missing one leaves its keys out instead of writing null, so a reader
// must treat every key as optional.
void WriteGameState(engine::World&, engine::json::Writer& w) {
  if (game::GameController* gc = game::GameController::Instante()) {
    w.Key("gameState").String(game::ToString(gc->gameState));
    w.Key("moneyCount").Int(gc->moneyCount);
    w.Key("moneyCountVisible").Int(gc->moneyCountVisible);
    w.Key("collectMoneyCount").Int(gc->collectMoneyCount);
    Army(w, "playerArmy", gc->playerArmy);
    Army(w, "enemyArmy", gc->enemyArmy);
    if (game::PlayerLevelController* plc = gc->playerLevelController)
      w.Key("player")
          .BeginObject()
          .Key("level")
          .Int(plc->currentLevel)
          .Key("experience")
          .Int(plc->currentExperience)
          .Key("flyingOrbs")
          .Int(plc->flyingOrbs)
          .EndObject();
    if (game::SkillsController* sc = gc->skillsController) {
      w.Key("skills").BeginObject();
      Skills(w, "active", sc->currentActiveSkills);
      Skills(w, "passive", sc->currentPassiveSkills);
      w.EndObject();
    }
  }
  if (game::LevelController* lc = game::LevelController::Instante())
    w.Key("level")
        .BeginObject()
        .Key("chapter")
        .Int(lc->currentChapter)
        .Key("level")
        .Int(lc->currentLevel)
        .Key("global")
        .Int(lc->currentGlobalLevel)
        .Key("loop")
        .Int(lc->levelLoop)
        .EndObject();
  if (game::MergeGrid* grid = game::MergeGrid::Instante()) {
    w.Key("board").BeginArray();
    // Every slot gets an entry, with null for an empty one, so the position in the array is the
    // slot index.
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      if (const game::Entity* e = grid->EntityAt(i))
        w.BeginObject().Key("type").String(game::ToString(e->entityType)).Key("level").Int(e->entityLevel).EndObject();
      else w.Null();
    }
    w.EndArray();
  }
  if (game::TutorialController* tc = game::TutorialController::Instante()) w.Key("tutorialStep").Int(tc->GetCurrentStep());
}

// Adds the state to the end of a JSON object still being put together: json must already hold a
// member and must not be closed yet. A state of {"tutorialStep":3} is appended as
// ,"tutorialStep":3 without its braces.
void AppendGameState(engine::World& world, std::string& json) {
  engine::json::Writer w;
  w.BeginObject();
  WriteGameState(world, w);
  w.EndObject();
  const std::string& object = w.str();
  // Two characters are just the braces of an empty object; adding it would leave a comma with
  // nothing after it.
  if (object.size() > 2) json += "," + object.substr(1, object.size() - 2);
}

// On false, out is left untouched. The index is checked before it is used on the slot array.
bool BoardSlotScreenPoint(engine::World&, int index, engine::Vec2& out) {
  game::MergeGrid* grid = game::MergeGrid::Instante();
  engine::Camera* cam = engine::Camera::main();
  if (!grid || !cam || index < 0 || index >= game::MergeGrid::kSlotCount) return false;
  const game::MergeSlot* slot = grid->_allGridSlots[static_cast<size_t>(index)];
  if (!slot) return false;
  engine::Vec3 p = cam->WorldToScreenPoint(slot->position());
  out = {p.x, p.y};
  return true;
}

namespace {

constexpr float kOnSlotDistance = 0.05f;  // world units on the ground plane

engine::Vec2 ToScreen(const engine::Camera& cam, engine::Vec3 world) {
  engine::Vec3 p = cam.WorldToScreenPoint(world);
  return {p.x, p.y};
}

// The point comes from the unit's own position and not from its slot, so the two differ while the
// unit is away from the slot's centre.
SlotOnScreen::Unit UnitOnScreen(const engine::Camera& cam, const game::Entity& e) {
  return {std::string(game::ToString(e.entityType)), e.entityLevel, ToScreen(cam, e.transform().position())};
}

}  // namespace

// Missing slots are skipped, so the list can be shorter than the board; use the index field, not
// the place in the list. Without a grid or a camera it is empty.
std::vector<SlotOnScreen> BoardSlotsOnScreen(engine::World&) {
  std::vector<SlotOnScreen> out;
  game::MergeGrid* grid = game::MergeGrid::Instante();
  engine::Camera* cam = engine::Camera::main();
  if (!grid || !cam) return out;
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
    const game::MergeSlot* slot = grid->_allGridSlots[static_cast<size_t>(i)];
    if (!slot) continue;
    SlotOnScreen s;
    s.index = i;
    s.screen = ToScreen(*cam, slot->position());
    if (const game::Entity* e = grid->EntityAt(i)) s.unit = UnitOnScreen(*cam, *e);
    out.push_back(std::move(s));
  }
  return out;
}

// Enemy slots are not asked for their unit, so each is matched with the enemy standing on it. Once
// that enemy walks off, the slot is reported without a unit.
std::vector<SlotOnScreen> EnemySlotsOnScreen(engine::World&) {
  std::vector<SlotOnScreen> out;
  game::LevelController* lc = game::LevelController::Instante();
  engine::Camera* cam = engine::Camera::main();
  if (!lc || !cam) return out;
  game::GameController* gc = game::GameController::Instante();
  for (size_t i = 0; i < lc->enemySlots.size(); ++i) {
    const game::MergeEnemySlot* slot = lc->enemySlots[i];
    if (!slot) continue;
    SlotOnScreen s;
    s.index = static_cast<int>(i);
    engine::Vec3 at = slot->transform().position();
    s.screen = ToScreen(*cam, at);
    if (gc)
      for (const game::Entity* e : gc->enemyArmy) {
        // Enemies that are switched off, themselves or through a parent, do not count as standing
        // anywhere.
        if (!e || !e->gameObject()->activeInHierarchy()) continue;
        engine::Vec3 p = e->transform().position();
        float dx = p.x - at.x, dz = p.z - at.z;
        // Compares squared distances on the ground and ignores height. Offsets of 0.03 and 0.03
        // give 0.0018, within 0.0025, and match; 0.04 and 0.04 give 0.0032 and do not.
        if (dx * dx + dz * dz <= kOnSlotDistance * kOnSlotDistance) {
          s.unit = UnitOnScreen(*cam, *e);
          break;
        }
      }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace content
