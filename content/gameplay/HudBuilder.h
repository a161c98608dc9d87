#pragma once
// The HUD tree of the game scene (object names are the ones scenarios and tests use).
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {
class ResultPanel;
class SkillButton;
class TutorialMergeHand;
class EntityHealthIndicatorController;
class LevelBar;
}  // namespace game

namespace content {

struct Hud {
  engine::GameObject* root = nullptr;
  // Top panel.
  engine::Text* levelText = nullptr;
  engine::Text* moneyText = nullptr;
  engine::RectTransform* balanceCoin = nullptr;
  engine::GameObject* collectionKnob = nullptr;
  engine::RectTransform* experienceOrb = nullptr;
  engine::Text* playerLevelText = nullptr;
  engine::Image* levelLine = nullptr;
  engine::RectTransform* flyingSkill = nullptr;
  // Lobby.
  engine::GameObject* lobbyPanel = nullptr;
  game::LevelBar* levelBar = nullptr;
  engine::Button* startFightButton = nullptr;
  engine::Button* buyFighterButton = nullptr;
  engine::Button* buyArcherButton = nullptr;
  engine::Button* chestButton = nullptr;
  engine::Text* chestRewardText = nullptr;
  engine::Button* collectionButton = nullptr;
  engine::Button* settingsButton = nullptr;
  engine::Button* gameModesButton = nullptr;
  engine::GameObject* buyHand = nullptr;
  engine::GameObject* startFightHand = nullptr;
  game::TutorialMergeHand* mergeHand = nullptr;
  engine::RectTransform* leftAdEntity = nullptr;
  engine::RectTransform* rightAdEntity = nullptr;
  // Fight.
  engine::GameObject* inGamePanel = nullptr;
  engine::GameObject* skillButtons = nullptr;
  std::vector<game::SkillButton*> skillButtonList;
  std::vector<engine::Image*> skillIcons;
  engine::GameObject* healthBars = nullptr;
  // Result.
  game::ResultPanel* resultPanel = nullptr;
  // Shared.
  engine::GameObject* gameModesPanel = nullptr;
  engine::GameObject* noAdInfo = nullptr;
  engine::GameObject* noEmptyCellsInfo = nullptr;
  engine::GameObject* saveStatusInfo = nullptr;  // notices about saving (SaveNotice)
  engine::GameObject* collectPanel = nullptr;
  engine::GameObject* switchRoomFade = nullptr;
};

// Builds the HUD under a new canvas.
Hud BuildHud(engine::World& world);

// The two HUD templates of the pool.
engine::Prefab FlyCoinPrefab();
engine::Prefab ExperienceOrbPrefab();
engine::Prefab HealthIndicatorPrefab();

}  // namespace content
