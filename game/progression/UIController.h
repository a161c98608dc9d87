#pragma once
// The HUD: references to every panel and widget other parts switch, the top panel's level
// and coin labels, the overlay test for the board, and the coin chest.
#include <cstdint>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class BonusEntityPanel;
class CollectionPanel;
class EntityHealthIndicatorController;
class ResultPanel;
struct SaveData;

class UIController : public Singleton<UIController> {
 public:
  static constexpr const char* kChestCountKey = "coinreward_count";
  static constexpr int32_t kChestCoinStep = 1000;
  static constexpr float kTopPanelDelay = 0.01f;

  engine::GameObject* collectionKnob = nullptr;
  EntityHealthIndicatorController* healthIndicator = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* moneyText = nullptr;
  engine::GameObject* skillButtons = nullptr;
  engine::RectTransform* balanceCoin = nullptr;
  engine::RectTransform* experienceOrb = nullptr;
  engine::RectTransform* flyingSkill = nullptr;
  engine::RectTransform* leftAdEntity = nullptr;
  engine::RectTransform* rightAdEntity = nullptr;
  engine::GameObject* noAdInfo = nullptr;
  engine::GameObject* noEmptyCellsInfo = nullptr;
  engine::GameObject* gameModesPanel = nullptr;
  ResultPanel* resultPanel = nullptr;
  engine::GameObject* collectPanel = nullptr;  // parent of flying coins and orbs
  engine::GameObject* lobbyPanel = nullptr;
  engine::GameObject* inGamePanel = nullptr;
  engine::GameObject* settingsPanel = nullptr;
  CollectionPanel* collectionPanel = nullptr;
  BonusEntityPanel* bonusEntityPanel = nullptr;
  engine::Text* rewardCoinText = nullptr;
  int32_t rewardCoin = 1000;
  int32_t rewardCount = 1;

  void Awake() override;
  void Start() override;

  void UpdateTopPanelInfo();
  void ResultGame(ResultGameType type);
  // The bonus-unit offer after a new card of `level`: a unit one level lower, only while
  // the board has an empty slot.
  void ShowBonusEntity(EntityType type, int level);
  bool HaveOverlayPanel() const;
  void OnDataLoaded(const SaveData& saveData);
  void openChest();
  void openChestResult();

 private:
  void ShowChestReward();
};

}  // namespace game
