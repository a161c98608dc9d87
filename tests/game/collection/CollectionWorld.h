/*
 * Extends the lobby fixture with a hand-wired scene: BuildCollection creates the canvas tree,
 * hangs the game components on it and fills their references from objects the base fixture already
 * owns (world, ui, collection, pool). It runs from the constructor or is called later by the test,
 * and the public pointers stay null until then. Tests then push units in through MergeArrival and
 * read the outcome through InUse, Flying and BonusOpen. Pictures and unit stats are computed from
 * kind and level, so an expected value can be recomputed instead of looked up.
 */
#pragma once
// The lobby of the economy tests with the card collection and the bonus units on top: a
// HUD canvas with the lobby panel, the collection button (CollectionPanel) and its screen
// with 20 cards, the card info panel, the bonus-unit offer, the two parked-offer buttons
// and the pool entries "FlyCard" and "FlyBonusEntity". Unit copies in the pool carry
// damage = 10 x level + kind and health = 100 x level + kind.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/BonusEntityPanel.h"
#include "game/progression/BonusEntityReward.h"
#include "game/progression/BonusEntityRewardButton.h"
#include "game/progression/CardInfoPanel.h"
#include "game/progression/CollectionCard.h"
#include "game/progression/CollectionPanel.h"
#include "game/progression/FlyBonusEntity.h"
#include "game/progression/FlyCard.h"
#include "tests/game/lobby/LobbyWorld.h"

namespace collectiontest {

using engine::GameObject;
using game::EntityType;

// The scene's pictures, as distinct ids.
constexpr engine::SpriteId kFighterTabOn{1}, kFighterTabOff{2}, kArcherTabOn{3}, kArcherTabOff{4};
// These ids stay below 100, clear of the computed ranges that start at 100 and 200.
constexpr engine::SpriteId kFlyCardSprite{5}, kClaimReady{6}, kClaimUnready{7};
// A card's picture, and a parked offer's lobby picture, by kind and level.
inline engine::SpriteId InfoSprite(EntityType type, int level) {
  // Each kind gets a block of 20 ids, wide enough for ten levels: a kind with value 1 at level 3
  // gives 100 + 20 + 3 = 123. The cast is needed because braces refuse a narrowing from int.
  return {static_cast<uint16_t>(100 + 20 * static_cast<int>(type) + level)};
}
// The same layout shifted by 100, so a card's picture and the parked picture of the same unit are
// told apart: 123 against 223.
inline engine::SpriteId ParkedSprite(EntityType type, int level) {
  return {static_cast<uint16_t>(200 + 20 * static_cast<int>(type) + level)};
}

// The kind is added so that two kinds of one level differ. A kind with value 1 at level 3 has
// damage 31 and health 301.
inline int ExpectedDamage(EntityType type, int level) { return 10 * level + static_cast<int>(type); }
inline int ExpectedHealth(EntityType type, int level) { return 100 * level + static_cast<int>(type); }

// Gives every name its own state and a transition into it fired by a trigger of that same name,
// with no source state named. The first name becomes the default state, so the list must not be
// empty and its order matters.
inline std::shared_ptr<const engine::AnimatorController> Looks(std::vector<std::string> states) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "looks";
  for (const std::string& s : states) {
    c->states.push_back(engine::AnimState{s, 1, true, 1, {}});
    c->transitions.push_back(engine::AnimTransition{"", s, {{engine::AnimConditionKind::Trigger, s}}, false, false});
  }
  c->defaultState = states.front();
  return c;
}

class CollectionWorld : public lobbytest::LobbyWorld {
 public:
  // `withCollection` false leaves the collection out of the build (for tests that prepare
  // the preferences before the collection is created).
  explicit CollectionWorld(bool withCollection = true) {
    // The base class and the null member initialisers are finished before this body runs, so the
    // pointers set by BuildCollection are kept.
    if (withCollection) BuildCollection();
  }

  // To be called once per world, since it appends to the pool's list. Creation and wiring sit
  // between BeginHold and EndHold because components are added first and receive their references
  // afterwards.
  void BuildCollection() {
    engine::World& w = *world;
    w.BeginHold();
    canvas = w.CreateGameObject("HUD");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    lobbyPanel = Rect("LobbyPanel", canvas, {0, 0}, {1080, 1920});
    ui->lobbyPanel = lobbyPanel;
    ui->collectionKnob = Rect("CollectionKnob", canvas, {0, 0}, {40, 40}, false);
    leftAd = Rect("LeftAdEntity", lobbyPanel, {-420, 0}, {150, 150});
    rightAd = Rect("RightAdEntity", lobbyPanel, {420, 0}, {150, 150});
    ui->leftAdEntity = engine::RectTransform::Of(leftAd);
    ui->rightAdEntity = engine::RectTransform::Of(rightAd);

    // The collection button (from the lobby) carries the collection.
    GameObject* button = collection->gameObject();
    // The button was built by the lobby fixture and is moved, not created. Its position is written
    // after the move, so it counts from the new parent.
    button->transform().SetParent(&lobbyPanel->transform(), false);
    engine::RectTransform::Of(button)->anchoredPosition = {-400, 700};
    // The component sits on the button while its screen hangs from the canvas. The screen can
    // therefore start inactive without switching the component off.
    cp = button->AddComponent<game::CollectionPanel>();
    ui->collectionPanel = cp;
    cp->cardsKnob = Rect("CardsKnob", button, {40, 40}, {30, 30}, false);
    cp->panel = Rect("CollectionPanel", canvas, {0, 0}, {1080, 1920}, false);
    cp->fighterKnob = Rect("FighterKnob", cp->panel, {-200, 700}, {40, 40}, false);
    cp->archerKnob = Rect("ArcherKnob", cp->panel, {200, 700}, {40, 40}, false);
    cp->fighterKnobText = cp->fighterKnob->AddComponent<engine::Text>();
    cp->archerKnobText = cp->archerKnob->AddComponent<engine::Text>();
    cp->fighterBtn = Rect("FighterTab", cp->panel, {-200, 650}, {300, 100})->AddComponent<engine::Image>();
    cp->archerBtn = Rect("ArcherTab", cp->panel, {200, 650}, {300, 100})->AddComponent<engine::Image>();
    cp->fighterActive = kFighterTabOn;
    cp->fighterUnactive = kFighterTabOff;
    cp->archerActive = kArcherTabOn;
    cp->archerUnactive = kArcherTabOff;
    cp->openedCardsInfo = Rect("OpenedCardsInfo", cp->panel, {0, -500}, {800, 60})->AddComponent<engine::Text>();
    cp->fighterCollection = Rect("FighterCollection", cp->panel, {0, 0}, {1000, 800});
    // Starts inactive, unlike the fighter list, so the scene begins with one list showing and the
    // archer cards inactive in the hierarchy.
    cp->archerCollection = Rect("ArcherCollection", cp->panel, {0, 0}, {1000, 800}, false);
    // The nesting fixes the order of allCollectionCards: fighters by rising level, then archers.
    // With ten levels, the archer of level 1 is at index 10.
    for (EntityType type : {EntityType::Fighter, EntityType::Archer})
      for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level) {
        GameObject* list = type == EntityType::Fighter ? cp->fighterCollection : cp->archerCollection;
        GameObject* go = Rect("Card_" + game::UnitKey(type, level), list, {0, 0}, {190, 250});
        auto* card = go->AddComponent<game::CollectionCard>();
        card->entityType = type;
        card->entityLevel = level;
        card->infoSprite = InfoSprite(type, level);
        card->flyCardSprite = kFlyCardSprite;
        // Covers the whole card and starts active.
        card->lockedPanel = Rect("LockedPanel", go, {0, 0}, {190, 250});
        card->damageText = Rect("DamageText", go, {0, -40}, {90, 40})->AddComponent<engine::Text>();
        card->healthText = Rect("HealthText", go, {0, -80}, {90, 40})->AddComponent<engine::Text>();
        cp->allCollectionCards.push_back(card);
      }

    GameObject* infoObject = Rect("CardInfoPanel", canvas, {0, 100}, {600, 800}, false);
    // One info panel for the whole scene, handed to the collection below.
    info = infoObject->AddComponent<game::CardInfoPanel>();
    info->newCardTitle = Rect("NewCardTitle", infoObject, {0, 300}, {400, 80});
    info->newCardParticle = Rect("NewCardParticle", infoObject, {0, 0}, {600, 600});
    info->infoImg = Rect("CardInfoImage", infoObject, {0, 0}, {300, 400})->AddComponent<engine::Image>();
    info->damageText = Rect("CardDamageText", infoObject, {0, -250}, {200, 50})->AddComponent<engine::Text>();
    info->healthText = Rect("CardHealthText", infoObject, {0, -300}, {200, 50})->AddComponent<engine::Text>();
    info->buttonText = Rect("CardInfoButton", infoObject, {0, -380}, {300, 100})->AddComponent<engine::Text>();
    cp->cardInfoPanel = info;

    // The holder stays active and only its inner panel starts hidden, so the offer component is
    // live while the window is closed. BonusOpen reads that inner panel.
    GameObject* holder = Rect("BonusEntityOffer", canvas, {0, 0}, {1080, 1920});
    offer = holder->AddComponent<game::BonusEntityPanel>();
    offer->panel = Rect("BonusEntityPanel", holder, {0, -200}, {600, 800}, false);
    // Has to follow the card loop, which fills the list handed over here.
    offer->allCollectionCards = cp->allCollectionCards;
    offer->entityImage = Rect("BonusEntityImage", offer->panel, {0, 0}, {300, 400})->AddComponent<engine::Image>();
    offer->damageText = Rect("BonusDamageText", offer->panel, {0, -250}, {200, 50})->AddComponent<engine::Text>();
    offer->healthText = Rect("BonusHealthText", offer->panel, {0, -300}, {200, 50})->AddComponent<engine::Text>();
    GameObject* getIt = Rect("BonusGetItButton", offer->panel, {0, -380}, {300, 100});
    offer->claimBtn = getIt->AddComponent<engine::Image>();
    offer->claimBtnAnim = getIt->AddComponent<engine::Animator>();
    // "Active" comes first and is thereby the default state.
    offer->claimBtnAnim->controller = Looks({"Active", "Unactive"});
    offer->claimButtonSprites = {kClaimReady, kClaimUnready};
    ui->bonusEntityPanel = offer;

    parked = w.CreateGameObject("BonusEntityReward")->AddComponent<game::BonusEntityReward>();
    // The buttons hang on the same two objects that ui received as its ad entities, so whatever
    // moves or hides those also affects the buttons.
    parked->fighterButton = LobbyButton(leftAd, "BonusFighterButton", EntityType::Fighter);
    parked->archerButton = LobbyButton(rightAd, "BonusArcherButton", EntityType::Archer);
    // Pushed from level 1 upwards, so the picture of level n is at index n - 1: level 3 is at
    // index 2.
    for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level) {
      parked->fighterSprites.push_back(ParkedSprite(EntityType::Fighter, level));
      parked->archerSprites.push_back(ParkedSprite(EntityType::Archer, level));
    }

    // Both entries join the list before EndHold, so the pool is complete when the hold is
    // released.
    pool->_objectToPool.push_back({"FlyCard", FlyCardPrefab(), 1, {}});
    pool->_objectToPool.push_back({"FlyBonusEntity", FlyBonusEntityPrefab(), 1, {}});
    w.EndHold();
    // Stamps the stats on the copies each entry holds at this moment; copies added afterwards are
    // not reached by this loop. A missing entry, or a copy without an Entity, is skipped without
    // failing.
    for (EntityType type : {EntityType::Fighter, EntityType::Archer})
      for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level)
        if (const game::ObjectToPool* entry = pool->FindEntry(game::UnitKey(type, level)))
          for (GameObject* copy : entry->allObjects)
            if (auto* unit = copy->GetComponent<game::Entity>()) {
              unit->damage = ExpectedDamage(type, level);
              unit->health = ExpectedHealth(type, level);
            }
  }

  // A merge's arrival of a unit on a slot (registers a new card).
  void MergeArrival(EntityType type, int level, int slot) { grid->AddEntity(type, level, true, slot, false); }
  // The copies of a pool entry that are in use.
  int InUse(const std::string& entry) const {
    // An unknown entry name counts as 0, the same as an entry with nothing in use. A copy under an
    // inactive parent is not counted, because the whole parent chain must be active.
    int n = 0;
    if (const game::ObjectToPool* e = pool->FindEntry(entry))
      for (GameObject* go : e->allObjects) n += go->activeInHierarchy();
    return n;
  }
  // Returns the component of the first active copy in list order, so with several in flight the
  // others are not seen. Null means that no copy is active or that the entry does not exist, so
  // callers check the result before using it.
  template <class T>
  T* Flying(const std::string& entry) const {
    if (const game::ObjectToPool* e = pool->FindEntry(entry))
      for (GameObject* go : e->allObjects)
        if (go->activeInHierarchy()) return go->GetComponent<T>();
    return nullptr;
  }
  // Needs BuildCollection to have run, as offer is null before that.
  bool BonusOpen() const { return offer->panel->activeInHierarchy(); }

  // Plain pointers to objects created through the world; the fixture does not delete them.
  GameObject* canvas = nullptr;
  GameObject* lobbyPanel = nullptr;
  GameObject* leftAd = nullptr;
  GameObject* rightAd = nullptr;
  game::CollectionPanel* cp = nullptr;
  game::CardInfoPanel* info = nullptr;
  game::BonusEntityPanel* offer = nullptr;
  game::BonusEntityReward* parked = nullptr;

  // At this rate one full unit of progress takes 0.5 s. The prefabs below read these same
  // constants, so a test that computes its waits from them stays in step.
  static constexpr float kFlySpeed = 2;   // progress per second
  static constexpr float kStay = 0.5f;    // FlyCard
  static constexpr float kShrink = 0.5f;  // FlyBonusEntity

 private:
  // The active flag is passed at creation, so a hidden object is never active first. Each object
  // gets its RectTransform here, before any other component.
  GameObject* Rect(const std::string& name, GameObject* parent, engine::Vec2 at, engine::Vec2 size, bool active = true) {
    GameObject* go = world->CreateGameObject(name, parent, active);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return go;
  }
  // Both kinds get the same three looks, with "Idle" as the default; only the type and the anchor
  // differ.
  game::BonusEntityRewardButton* LobbyButton(GameObject* anchor, const std::string& name, EntityType type) {
    GameObject* go = Rect(name, anchor, {0, 0}, {150, 150});
    auto* b = go->AddComponent<game::BonusEntityRewardButton>();
    b->type = type;
    b->img = go->AddComponent<engine::Image>();
    b->anim = go->AddComponent<engine::Animator>();
    b->anim->controller = Looks({"Idle", "Left", "Right"});
    return b;
  }
  // The lambda runs for each copy and captures nothing, so the prefab does not depend on the
  // fixture. The references are filled here because FlyCard is added before the transform and
  // image it points to.
  static engine::Prefab FlyCardPrefab() {
    return engine::Prefab{"FlyCard", [](engine::World& w) {
                            GameObject* go = w.CreateGameObject("FlyCard");
                            auto* fly = go->AddComponent<game::FlyCard>();
                            fly->tr = go->AddComponent<engine::RectTransform>();
                            fly->img = go->AddComponent<engine::Image>();
                            fly->flySpeed = kFlySpeed;
                            fly->stayTime = kStay;
                            return go;
                          }};
  }
  // Built like the card's prefab, but the second setting is a size speed multiplier instead of a
  // stay time.
  static engine::Prefab FlyBonusEntityPrefab() {
    return engine::Prefab{"FlyBonusEntity", [](engine::World& w) {
                            GameObject* go = w.CreateGameObject("FlyBonusEntity");
                            auto* fly = go->AddComponent<game::FlyBonusEntity>();
                            fly->tr = go->AddComponent<engine::RectTransform>();
                            fly->img = go->AddComponent<engine::Image>();
                            fly->flySpeed = kFlySpeed;
                            fly->sizeSpeedMultiplier = kShrink;
                            return go;
                          }};
  }
};

}  // namespace collectiontest
