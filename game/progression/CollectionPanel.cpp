/*
 * Draws the collection's lists, badges and totals from counters and open flags kept in the player
 * preferences. No count is cached here, so a changed counter shows only after the badges are
 * refreshed. A list on show counts as seen: UpdateKnob zeroes its counter before it fills the tab
 * badges. The button's own badge is separate and follows UpdateCardsKnob.
 */
#include "game/progression/CollectionPanel.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/CardInfoPanel.h"
#include "game/progression/CollectionCard.h"
#include "game/progression/CollectionKeys.h"
#include "game/progression/UIController.h"
#include "game/units/Entity.h"

namespace game {

namespace {
constexpr EntityType kKinds[] = {EntityType::Fighter, EntityType::Archer};

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
bool ActiveInScene(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
int NewCards(EntityType type) { return engine::PlayerPrefs::GetInt(NewCardKey(type), 0); }
}  // namespace

void CollectionPanel::Awake() {
  // Only an absent key is written, so a value already stored for a level-1 card is kept.
  for (EntityType type : kKinds)
    if (!engine::PlayerPrefs::HasKey(HaveCardKey(type, 1))) engine::PlayerPrefs::SetInt(HaveCardKey(type, 1), 1);
  UpdateCardsKnob();
}

void CollectionPanel::OnEnable() { UpdateCardsKnob(); }

CollectionCard* CollectionPanel::FindCard(EntityType type, int entityLevel) const {
  for (CollectionCard* card : allCollectionCards)
    if (card && card->entityType == type && card->entityLevel == entityLevel) return card;
  return nullptr;
}

void CollectionPanel::ShowCardInfo(EntityType type, int entityLevel, bool isNewCard) {
  // A new card raises its kind's counter just before: the badges show it at once.
  if (isNewCard) {
    // UpdateKnob goes first because it may zero the counter of the list on show; UpdateCardsKnob
    // then reads what is left.
    UpdateKnob();
    UpdateCardsKnob();
  }
  CollectionCard* card = FindCard(type, entityLevel);
  if (!card) {
    engine::Log::Write("Missing collection card: " + UnitKey(type, entityLevel));
    return;
  }
  if (!cardInfoPanel) return;
  // With no unit to read from, the panel still opens, showing damage and health as 0.
  Entity* unit = IdlePooledUnit(type, entityLevel);
  int damage = unit ? unit->damage : 0;
  int health = unit ? unit->health : 0;
  cardInfoPanel->gameObject()->SetActive(true);
  cardInfoPanel->ShowInfo(card->infoSprite, card->flyCardSprite, type, entityLevel, damage, health, isNewCard);
}

void CollectionPanel::OpenCollectionPanel() {
  // A scene without a merge grid does not block the screen.
  if (MergeGrid* grid = MergeGrid::Instante(); grid && (!grid->canMove || grid->isDrag)) return;
  // The panel is switched on before UpdateKnob, which tests activeInHierarchy: a list under a
  // hidden parent would not count as seen.
  Show(panel, true);
  UpdateKnob();
  UpdateTotalOpenedCards();
}

void CollectionPanel::CloseCollectionPanel() { Show(panel, false); }

void CollectionPanel::OpenFighterCollection() {
  Show(fighterCollection, true);
  Show(archerCollection, false);
  if (fighterBtn) fighterBtn->sprite = fighterActive;
  if (archerBtn) archerBtn->sprite = archerUnactive;
  // Cleared here directly, whether or not the list is active in the hierarchy yet.
  engine::PlayerPrefs::SetInt(NewCardKey(EntityType::Fighter), 0);
  UpdateKnob();
}

void CollectionPanel::OpenArcherCollection() {
  Show(archerCollection, true);
  Show(fighterCollection, false);
  if (fighterBtn) fighterBtn->sprite = fighterUnactive;
  if (archerBtn) archerBtn->sprite = archerActive;
  engine::PlayerPrefs::SetInt(NewCardKey(EntityType::Archer), 0);
  UpdateKnob();
}

// With the fighter list on show and counters of 2 fighters and 1 archer, the fighter counter drops
// to 0 and its badge hides, while the archer badge shows "1".
void CollectionPanel::UpdateKnob() {
  if (ActiveInScene(fighterCollection)) engine::PlayerPrefs::SetInt(NewCardKey(EntityType::Fighter), 0);
  if (ActiveInScene(archerCollection)) engine::PlayerPrefs::SetInt(NewCardKey(EntityType::Archer), 0);
  int fighters = NewCards(EntityType::Fighter);
  int archers = NewCards(EntityType::Archer);
  if (fighterKnobText) fighterKnobText->text = std::to_string(fighters);
  if (archerKnobText) archerKnobText->text = std::to_string(archers);
  Show(fighterKnob, fighters >= 1);
  Show(archerKnob, archers >= 1);
  if (UIController* ui = UIController::Instante()) ui->UpdateTopPanelInfo();
}

void CollectionPanel::UpdateCardsKnob() {
  Show(cardsKnob, NewCards(EntityType::Fighter) >= 1 || NewCards(EntityType::Archer) >= 1);
}

void CollectionPanel::UpdateTotalOpenedCards() {
  if (openedCardsInfo) openedCardsInfo->text = OpenedCardsText(CountOpenedCards(), 2 * MAX_ENTITY_LEVEL);
}

}  // namespace game
