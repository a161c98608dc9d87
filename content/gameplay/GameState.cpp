// The game's part of the scenario runner's state dump, and its small queries.
#include <cstdio>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "engine/render/Camera.h"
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

void Quoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void Field(std::string& out, const char* name, int64_t v) {
  out += ",\"";
  out += name;
  out += "\":" + std::to_string(v);
}

void Army(std::string& out, const char* name, const std::vector<game::Entity*>& army) {
  out += ",\"";
  out += name;
  out += "\":[";
  bool first = true;
  for (const game::Entity* e : army) {
    if (!first) out += ',';
    first = false;
    out += "{\"type\":";
    Quoted(out, game::ToString(e->entityType));
    out += ",\"level\":" + std::to_string(e->entityLevel) + ",\"health\":" + std::to_string(e->health) +
           ",\"currentHealth\":" + std::to_string(e->currentHealth) + ",\"isDeath\":" + (e->isDeath ? "true" : "false") + "}";
  }
  out += ']';
}

template <class S>
void Skills(std::string& out, const std::vector<S*>& list) {
  out += '[';
  bool first = true;
  for (const S* s : list) {
    if (!first) out += ',';
    first = false;
    out += "{\"type\":";
    Quoted(out, game::ToString(s->skillType()));
    out += ",\"level\":" + std::to_string(s->currentLevel()) + "}";
  }
  out += ']';
}

}  // namespace

std::string CurrentGameState(engine::World&) {
  game::GameController* gc = game::GameController::Instante();
  // Until the save record is handed out the scene is still starting: no state yet.
  return gc && gc->dataLoaded ? std::string(game::ToString(gc->gameState)) : std::string();
}

void AppendGameState(engine::World&, std::string& json) {
  if (game::GameController* gc = game::GameController::Instante()) {
    json += ",\"gameState\":";
    Quoted(json, game::ToString(gc->gameState));
    Field(json, "moneyCount", gc->moneyCount);
    Field(json, "moneyCountVisible", gc->moneyCountVisible);
    Field(json, "collectMoneyCount", gc->collectMoneyCount);
    Army(json, "playerArmy", gc->playerArmy);
    Army(json, "enemyArmy", gc->enemyArmy);
    if (game::PlayerLevelController* plc = gc->playerLevelController)
      json += ",\"player\":{\"level\":" + std::to_string(plc->currentLevel) +
              ",\"experience\":" + std::to_string(plc->currentExperience) +
              ",\"flyingOrbs\":" + std::to_string(plc->flyingOrbs) + "}";
    if (game::SkillsController* sc = gc->skillsController) {
      json += ",\"skills\":{\"active\":";
      Skills(json, sc->currentActiveSkills);
      json += ",\"passive\":";
      Skills(json, sc->currentPassiveSkills);
      json += "}";
    }
  }
  if (game::LevelController* lc = game::LevelController::Instante())
    json += ",\"level\":{\"chapter\":" + std::to_string(lc->currentChapter) + ",\"level\":" + std::to_string(lc->currentLevel) +
            ",\"global\":" + std::to_string(lc->currentGlobalLevel) + ",\"loop\":" + std::to_string(lc->levelLoop) + "}";
  if (game::MergeGrid* grid = game::MergeGrid::Instante()) {
    json += ",\"board\":[";
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      if (i) json += ',';
      const game::Entity* e = grid->EntityAt(i);
      if (!e) {
        json += "null";
        continue;
      }
      json += "{\"type\":";
      Quoted(json, game::ToString(e->entityType));
      json += ",\"level\":" + std::to_string(e->entityLevel) + "}";
    }
    json += ']';
  }
  if (game::TutorialController* tc = game::TutorialController::Instante())
    Field(json, "tutorialStep", tc->GetCurrentStep());
}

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

SlotOnScreen::Unit UnitOnScreen(const engine::Camera& cam, const game::Entity& e) {
  return {std::string(game::ToString(e.entityType)), e.entityLevel, ToScreen(cam, e.transform().position())};
}

}  // namespace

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
        if (!e || !e->gameObject()->activeInHierarchy()) continue;
        engine::Vec3 p = e->transform().position();
        float dx = p.x - at.x, dz = p.z - at.z;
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
