/*
 * Fills the info panel and acts on its closing. ShowInfo must come first, since it stores the
 * sprite, kind, level and new-card flag that CloseCardInfo goes by. An old card just closes; a new
 * one may launch a flying card from the pool and then offer a bonus unit.
 */
#include "game/progression/CardInfoPanel.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/CollectionPanel.h"
#include "game/progression/FlyCard.h"
#include "game/progression/UIController.h"
#include "game/progression/UiPlacement.h"

namespace game {

namespace {
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void CardInfoPanel::ShowInfo(engine::SpriteId infoSprite, engine::SpriteId cardSprite, EntityType type, int level, int damage,
                             int health, bool newCard) {
  flyCardSprite = cardSprite;
  isNewCard = newCard;
  entityType = type;
  entityLevel = level;
  if (infoImg) infoImg->sprite = infoSprite;
  Show(newCardParticle, newCard);
  if (damageText) damageText->text = std::to_string(damage);
  if (healthText) healthText->text = std::to_string(health);
  if (levelText) levelText->text = "LVL " + std::to_string(level);
  if (buttonText) buttonText->text = newCard ? "Get it!" : "OK";
  Show(newCardTitle, newCard);
}

void CardInfoPanel::CloseCardInfo() {
  UIController* ui = UIController::Instante();
  if (isNewCard) {
    ObjectPooling* pool = ObjectPooling::Instante();
    // With no sprite or no pool the flight is left out, but the bonus offer below still follows.
    if (flyCardSprite && pool) {
      if (engine::GameObject* go = pool->GetObject("FlyCard", true)) {
        if (ui && ui->lobbyPanel) go->transform().SetParent(&ui->lobbyPanel->transform(), false);
        FlyCard* card = go->GetComponent<FlyCard>();
        // The flying card starts at this panel's centre on the screen.
        engine::RectTransform* own = engine::RectTransform::Of(gameObject());
        if (engine::RectTransform* rect = engine::RectTransform::Of(go); rect && own)
          MoveToScreenPoint(*rect, ScreenCenter(*own));
        if (card && card->img) card->img->sprite = flyCardSprite;
        engine::RectTransform* target = ui && ui->collectionPanel ? engine::RectTransform::Of(ui->collectionPanel->gameObject())
                                                                  : nullptr;
        if (card) card->Initialize(target);
      }
    }
    // A new card of level 2 offers nothing; one of level 3 passes on 3, the card's own level and
    // not the bonus unit's.
    if (entityLevel >= kBonusFromLevel && ui) ui->ShowBonusEntity(entityType, entityLevel);
  }
  gameObject()->SetActive(false);
}

}  // namespace game
