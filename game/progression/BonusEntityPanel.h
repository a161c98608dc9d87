#pragma once
// The bonus-unit offer: after a new card of level 3 or higher, a unit of the same kind one
// level lower for a rewarded advertisement. Declining parks the offer in the lobby.
#include <array>
#include <string>
#include <vector>

#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "game/core/Singleton.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class CollectionCard;

class BonusEntityPanel : public Singleton<BonusEntityPanel> {
 public:
  // The offer's screen. The service sits on an object that stays active, so that it is
  // reachable before the first offer opens (a lobby button's payout needs it); without a
  // screen of its own, its own object is the screen.
  engine::GameObject* panel = nullptr;
  engine::Image* claimBtn = nullptr;  // image of the accept button
  engine::Animator* claimBtnAnim = nullptr;
  std::array<engine::SpriteId, 2> claimButtonSprites;  // [0] ad ready, [1] not ready
  engine::Text* damageText = nullptr;
  engine::Text* healthText = nullptr;
  engine::Text* levelText = nullptr;  // optional: "LVL {0}" over the picture
  engine::Image* entityImage = nullptr;
  std::vector<CollectionCard*> allCollectionCards;
  // The unit on offer.
  EntityType entityType = EntityType::Fighter;
  int entityLevel = 0;  // none until an offer is made

  // While the screen is shown, the accept button follows the advertisement's readiness.
  void Update() override;

  // The offer's screen (`panel`, or the service's own object) and its switching.
  engine::GameObject* PanelObject() const;
  void Open();
  void Close();

  void InitializeEntity(EntityType type, int level);
  // Accept: a rewarded advertisement when one is ready, otherwise the no-ad notice.
  void GetIt();
  // Decline: the unit's picture flies to its lobby button, which keeps the offer.
  void NoThanks();
  // The advertisement's payout: the unit joins the board and the parked offer of its kind
  // goes.
  void OnAdComplete();
  void OnAdFail();
};

}  // namespace game
