#pragma once
#include "engine/render/SpriteId.h"
// Declined bonus units waiting in the lobby: one button per unit kind (Fighters on the
// left, Archers on the right) that offers the parked unit again for a rewarded
// advertisement. The parked level is kept under "RewardEntity_{0}" across launches.
#include <string>
#include <vector>

#include "game/core/GameTypes.h"
#include "game/core/Singleton.h"

namespace game {

class BonusEntityRewardButton;

class BonusEntityReward : public Singleton<BonusEntityReward> {
 public:
  static constexpr int kNoOffer = -1;

  BonusEntityRewardButton* fighterButton = nullptr;
  BonusEntityRewardButton* archerButton = nullptr;
  std::vector<engine::SpriteId> fighterSprites;  // by unit level - 1
  std::vector<engine::SpriteId> archerSprites;

  // Hides both buttons, then shows the one of each kind with a parked offer.
  void Start() override;

  // Parks an offer (a newer one of the same kind replaces it) and shows its button.
  void ShowRewardEntity(EntityType type, int level);
  // Forgets the parked offer of that kind and hides its button.
  void DisableAd(EntityType type);
  // A lobby button: the parked unit for a rewarded advertisement (no readiness test).
  void GetEntity(EntityType type, int level);

  // The parked level of that kind, or kNoOffer (also for a stored level outside
  // 1..MAX_ENTITY_LEVEL).
  static int ParkedLevel(EntityType type);

 private:
  BonusEntityRewardButton* ButtonFor(EntityType type) const;
  void ShowButton(EntityType type, int level);
};

}  // namespace game
