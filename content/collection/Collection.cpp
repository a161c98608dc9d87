/*
 * Builds the collection's object trees under the HUD and hands their nodes, images and labels to
 * the game components that drive them. BuildCollection runs the helpers in order: the collection
 * screen first, since the cards it gathers are then passed to the bonus offer, then the card info
 * pop-up, the offer and the lobby's parked-offer buttons. Taps reach the components through
 * listeners that hold plain component pointers, so a component must live as long as its button.
 * Last, the finished panels are linked into the UI controller, the tutorial and the object pool,
 * each of them only if the scene has it.
 */
#include "content/collection/Collection.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/gameplay/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/TutorialController.h"
#include "game/core/GameTypes.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/BonusEntityPanel.h"
#include "game/progression/BonusEntityReward.h"
#include "game/progression/BonusEntityRewardButton.h"
#include "game/progression/CardInfoPanel.h"
#include "game/progression/CollectionCard.h"
#include "game/progression/CollectionPanel.h"
#include "game/progression/FlyBonusEntity.h"
#include "game/progression/FlyCard.h"
#include "game/progression/UIController.h"

namespace content {

using game::EntityType;

namespace {

// --- design data ----------------------------------------------------------------------
constexpr SpriteId kTabActive = sprite::button_blue;
constexpr SpriteId kTabUnactive = sprite::button_grey;
constexpr SpriteId kFlyCardSprite = sprite::flying_card;
constexpr SpriteId kCardBack = sprite::card_back;
constexpr Color kShade{0, 0, 0, 0.78f};
constexpr Color kScreen{0.10f, 0.10f, 0.22f, 0.96f};
constexpr Color kKnobRed{1, 0.2f, 0.2f, 1};
constexpr Color kStatGrey{0.85f, 0.85f, 0.95f, 1};
// The plate under a pop-up's two stat rows (DMG at -90, HP at -180).
constexpr Vec2 kStatsPlateAt{0, -135};
// The rows are 90 apart and 66 high at font 56, so together they take 156 of the 200 and leave 44
// to spare. A row is about 358 wide, well inside 560.
constexpr Vec2 kStatsPlateSize{560, 200};
// The card grid: 5 columns, 2 rows per kind.
constexpr int kColumns = 5;
constexpr Vec2 kCardSize{190, 253};
// Leaves 15 between cards 190 wide; five columns span 4 * 205 + 190 = 1010.
constexpr float kColumnStep = 205;
constexpr float kFirstRowY = 340;
// Leaves 157 under a card 253 high, because its two stat rows hang below the face and reach 92
// down from its lower edge. A smaller step must still clear them.
constexpr float kRowStep = 410;
// Flights (progress per second of game time).
constexpr float kFlyCardSpeed = 1.6f;
constexpr float kFlyCardStay = 0.5f;
constexpr float kFlyBonusSpeed = 1.5f;
constexpr float kFlyBonusShrink = 0.8f;
constexpr int kFlyCopies = 2;

// The card of a level shows the unit as it looks at that level.
constexpr std::array<SpriteId, game::MAX_ENTITY_LEVEL> kFighterCards{
    sprite::card_fighter_1, sprite::card_fighter_2, sprite::card_fighter_3, sprite::card_fighter_4, sprite::card_fighter_5,
    sprite::card_fighter_6, sprite::card_fighter_7, sprite::card_fighter_8, sprite::card_fighter_9, sprite::card_fighter_10};
// Both tables are in level order, with level 1 at index 0. If MAX_ENTITY_LEVEL grows past the
// sprites listed here, the code still compiles and the extra places hold a default sprite value,
// so extend both tables with it.
constexpr std::array<SpriteId, game::MAX_ENTITY_LEVEL> kArcherCards{
    sprite::card_archer_1, sprite::card_archer_2, sprite::card_archer_3, sprite::card_archer_4, sprite::card_archer_5,
    sprite::card_archer_6, sprite::card_archer_7, sprite::card_archer_8, sprite::card_archer_9, sprite::card_archer_10};
// Anything that is not an Archer gets the fighter table.
SpriteId CardSprite(EntityType type, int level) {
  const auto& cards = type == EntityType::Archer ? kArcherCards : kFighterCards;
  // The clamp keeps the index inside the table for any level: 3 gives index 2, 0 or less gives the
  // first card, and a level over the maximum gives the last one.
  return cards[static_cast<size_t>(std::clamp(level, 1, game::MAX_ENTITY_LEVEL) - 1)];
}

// A red dot on the parent's upper right corner, created inactive. With a null `label` it is a bare
// dot; otherwise it also gets a number.
GameObject* Badge(engine::World& w, GameObject* parent, const std::string& name, engine::Text** label) {
  GameObject* knob = Node(w, name, parent, At({1, 1}, {-12, -12}, {56, 56}), false);
  AddShape(knob, UiShape::Dot, kNoSprite, kKnobRed);
  // The new text's pointer is written straight into the caller's variable, which is how the tabs'
  // knob texts land in the panel's fields.
  if (label) {
    *label = AddText(w, knob, name + "Text", "0", 34);
    (*label)->bold = true;
  }
  return knob;
}

// One stat row under a card or in a panel: a caption and its value label.
engine::Text* StatRow(engine::World& w, GameObject* parent, const std::string& name, const char* caption, Vec2 anchor, Vec2 at,
                      float font) {
  // `half` is both half a label's width and its offset from the row's middle, so caption and value
  // meet exactly at at.x. With font 30 it is 48: two labels 96 wide, centred 48 to the left and 48
  // to the right.
  float half = font * 1.6f;
  engine::Text* c = AddText(w, parent, name + "Caption", caption, font, At(anchor, {at.x - half, at.y}, {half * 2, font + 10}));
  c->color = kStatGrey;
  // Only the value label is returned, as the caption never changes after this.
  return AddText(w, parent, name, "0", font, At(anchor, {at.x + half, at.y}, {half * 2, font + 10}));
}

// Builds one card as a button with the CollectionCard component on the same object, so the tap
// listener and the card share a lifetime.
game::CollectionCard* BuildCard(engine::World& w, GameObject* list, EntityType type, int level) {
  int i = level - 1;
  // Row by row from the upper left, with the division done on integers to get a whole row. Level 1
  // lands at (-410, 340); level 8 has i = 7, so column 2 of row 1, at (0, -70). The 2.0 is the
  // middle column of five and has to change together with kColumns.
  Vec2 at{(static_cast<float>(i % kColumns) - 2.0f) * kColumnStep, kFirstRowY - static_cast<float>(i / kColumns) * kRowStep};
  engine::Button* button = AddButton(w, list, "Card_" + game::UnitKey(type, level), At({0.5f, 0.5f}, at, kCardSize),
                                     CardSprite(type, level), "");
  GameObject* go = button->gameObject();
  auto* card = go->AddComponent<game::CollectionCard>();
  card->entityType = type;
  card->entityLevel = level;
  card->infoSprite = CardSprite(type, level);
  card->flyCardSprite = kFlyCardSprite;
  // Covers the whole face with the card's back. It is created before the level text, so that text
  // is drawn over it and a locked card still shows its level.
  card->lockedPanel = Node(w, "LockedPanel", go, kStretch);
  AddImage(card->lockedPanel, kCardBack);
  GameObject* lock = Node(w, "Lock", card->lockedPanel, At({0.5f, 0.5f}, {0, 20}, {80, 94}));
  AddImage(lock, sprite::lock);
  AddText(w, go, "LevelText", "LVL " + std::to_string(level), 32, At({0.5f, 0}, {0, 35}, {170, 44}))->bold = true;
  // Anchored to the card's lower edge with negative offsets, so both stat rows stand below the
  // face, outside the locked panel.
  card->damageText = StatRow(w, go, "DamageText", "DMG", {0.5f, 0}, {0, -30}, 30);
  card->healthText = StatRow(w, go, "HealthText", "HP", {0.5f, 0}, {0, -72}, 30);
  button->onClick.AddListener([card] { card->OnClick(); });
  return card;
}

// Hung from the screen's top edge. At x = -220 and 220 the two tabs, 420 wide, stand 20 apart.
engine::Button* Tab(engine::World& w, GameObject* parent, const char* name, float x, SpriteId sprite, const char* label) {
  return AddButton(w, parent, name, At({0.5f, 1}, {x, -320}, {420, 130}), sprite, label);
}

// The component goes on the collection button and not on the screen, so it does not become
// inactive along with the screen it opens and closes.
game::CollectionPanel* BuildCollectionScreen(engine::World& w, GameObject* canvas, GameObject* collectionButton) {
  auto* cp = collectionButton->AddComponent<game::CollectionPanel>();
  cp->cardsKnob = Badge(w, collectionButton, "CardsKnob", nullptr);

  GameObject* screen = Node(w, "CollectionPanel", canvas, kStretch, false);
  AddImage(screen, sprite::panel, kScreen, true);
  cp->panel = screen;
  AddText(w, screen, "CollectionTitle", "COLLECTION", 84, At({0.5f, 1}, {0, -160}, {900, 120}))->bold = true;

  // The starting looks match the lists made below: the fighter tab is blue and its list active,
  // the archer tab grey and its list inactive. Change them together.
  engine::Button* fighterTab = Tab(w, screen, "FighterTab", -220, kTabActive, "FIGHTERS");
  engine::Button* archerTab = Tab(w, screen, "ArcherTab", 220, kTabUnactive, "ARCHERS");
  // The panel keeps the tabs' own images, together with the two sprites for each, so that it can
  // swap the looks.
  cp->fighterBtn = fighterTab->gameObject()->GetComponent<engine::Image>();
  cp->archerBtn = archerTab->gameObject()->GetComponent<engine::Image>();
  cp->fighterActive = cp->archerActive = kTabActive;
  cp->fighterUnactive = cp->archerUnactive = kTabUnactive;
  cp->fighterKnob = Badge(w, fighterTab->gameObject(), "FighterKnob", &cp->fighterKnobText);
  cp->archerKnob = Badge(w, archerTab->gameObject(), "ArcherKnob", &cp->archerKnobText);
  fighterTab->onClick.AddListener([cp] { cp->OpenFighterCollection(); });
  archerTab->onClick.AddListener([cp] { cp->OpenArcherCollection(); });

  cp->fighterCollection = Node(w, "FighterCollection", screen, kStretch);
  cp->archerCollection = Node(w, "ArcherCollection", screen, kStretch, false);
  // Fills allCollectionCards with all the fighters by level, then all the archers. A fighter of
  // level L is at index L - 1, an archer at MAX_ENTITY_LEVEL + L - 1.
  for (EntityType type : {EntityType::Fighter, EntityType::Archer}) {
    GameObject* list = type == EntityType::Fighter ? cp->fighterCollection : cp->archerCollection;
    for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level)
      cp->allCollectionCards.push_back(BuildCard(w, list, type, level));
  }

  cp->openedCardsInfo = AddText(w, screen, "OpenedCardsInfo", "", 46, At({0.5f, 0.5f}, {0, -500}, {900, 70}));
  engine::Button* close = AddButton(w, screen, "CollectionCloseButton", At({0.5f, 0}, {0, 180}, {420, 140}),
                                    sprite::button_orange, "CLOSE");
  close->onClick.AddListener([cp] { cp->CloseCollectionPanel(); });
  // The button is used without a check here because BuildCollection has already returned if it is
  // missing.
  collectionButton->GetComponent<engine::Button>()->onClick.AddListener([cp] { cp->OpenCollectionPanel(); });
  return cp;
}

// Here the component sits on the pop-up's own object, which starts inactive; BuildCollection later
// passes that same object to the tutorial as its new-card popup.
game::CardInfoPanel* BuildCardInfo(engine::World& w, GameObject* canvas) {
  GameObject* go = Node(w, "CardInfoPanel", canvas, kStretch, false);
  AddImage(go, kNoSprite, kShade, true);
  auto* info = go->AddComponent<game::CardInfoPanel>();
  // The sparkles and the title below start hidden on their own, so activating the pop-up alone
  // shows a plain card view. The sparkles are made before the picture and share its centre, so
  // they are drawn behind it and show around its edges.
  info->newCardParticle = Node(w, "NewCardParticle", go, At({0.5f, 0.5f}, {0, 260}, {820, 820}), false);
  AddShape(info->newCardParticle, UiShape::Sparkles, sprite::star);
  info->newCardTitle = Node(w, "NewCardTitle", go, At({0.5f, 0.5f}, {0, 680}, {900, 140}), false);
  AddText(w, info->newCardTitle, "NewCardTitleText", "NEW CARD!", 100)->bold = true;
  GameObject* img = Node(w, "CardInfoImage", go, At({0.5f, 0.5f}, {0, 260}, {420, 560}));
  // No sprite yet: the picture, level and stats are placeholders until a card is shown.
  info->infoImg = AddImage(img, kNoSprite);
  info->infoImg->preserveAspect = true;
  // The stats sit on a plate of their own: what stands behind the pop-up (the board's
  // units and their level badges) never shows through between the letters.
  AddImage(Node(w, "CardStatsPlate", go, At({0.5f, 0.5f}, kStatsPlateAt, kStatsPlateSize)), sprite::panel_dark);
  info->damageText = StatRow(w, go, "CardDamageText", "DMG", {0.5f, 0.5f}, {0, -90}, 56);
  info->healthText = StatRow(w, go, "CardHealthText", "HP", {0.5f, 0.5f}, {0, -180}, 56);
  info->levelText = AddText(w, go, "CardLevelText", "", 56, At({0.5f, 0.5f}, {0, 57}, {340, 80}));
  info->levelText->bold = true;
  engine::Button* button = AddButton(w, go, "CardInfoButton", At({0.5f, 0.5f}, {0, -430}, {480, 150}), sprite::button_green, "");
  // The button is created with an empty caption and given this label instead, so the panel holds a
  // pointer to the text and can change it.
  info->buttonText = AddText(w, button->gameObject(), "CardInfoButtonText", "OK", 56);
  button->onClick.AddListener([info] { info->CloseCardInfo(); });
  return info;
}

// Needs the finished card list, so it has to run after BuildCollectionScreen.
game::BonusEntityPanel* BuildBonusOffer(engine::World& w, GameObject* canvas, const std::vector<game::CollectionCard*>& cards) {
  // The service's object stays active; the offer's screen under it opens and closes.
  GameObject* holder = Node(w, "BonusEntityOffer", canvas, kStretch);
  auto* offer = holder->AddComponent<game::BonusEntityPanel>();
  GameObject* screen = Node(w, "BonusEntityPanel", holder, kStretch, false);
  AddImage(screen, kNoSprite, kShade, true);
  offer->panel = screen;
  offer->allCollectionCards = cards;
  AddText(w, screen, "BonusTitle", "BONUS UNIT!", 96, At({0.5f, 0.5f}, {0, 680}, {900, 140}))->bold = true;
  GameObject* img = Node(w, "BonusEntityImage", screen, At({0.5f, 0.5f}, {0, 260}, {420, 560}));
  offer->entityImage = AddImage(img, kNoSprite);
  offer->entityImage->preserveAspect = true;
  AddImage(Node(w, "BonusStatsPlate", screen, At({0.5f, 0.5f}, kStatsPlateAt, kStatsPlateSize)), sprite::panel_dark);
  offer->damageText = StatRow(w, screen, "BonusDamageText", "DMG", {0.5f, 0.5f}, {0, -90}, 56);
  offer->healthText = StatRow(w, screen, "BonusHealthText", "HP", {0.5f, 0.5f}, {0, -180}, 56);
  offer->levelText = AddText(w, screen, "BonusLevelText", "", 56, At({0.5f, 0.5f}, {0, 57}, {340, 80}));
  offer->levelText->bold = true;
  engine::Button* getIt = AddButton(w, screen, "BonusGetItButton", At({0.5f, 0.5f}, {0, -430}, {520, 150}), sprite::claim_ready,
                                    "GET IT!");
  offer->claimBtn = getIt->gameObject()->GetComponent<engine::Image>();
  // Ready look first, unready second; the button itself is built with the ready one.
  offer->claimButtonSprites = {sprite::claim_ready, sprite::claim_unready};
  offer->claimBtnAnim = getIt->gameObject()->AddComponent<engine::Animator>();
  offer->claimBtnAnim->controller = TwoLooks("BonusGetItButton", "Active", "Unactive");
  // Only this animator is switched to unscaled time; the lobby buttons' animators keep the
  // default.
  offer->claimBtnAnim->unscaledTime = true;
  getIt->onClick.AddListener([offer] { offer->GetIt(); });
  engine::Button* no = AddButton(w, screen, "BonusNoThanksButton", At({0.5f, 0.5f}, {0, -610}, {420, 100}), kNoSprite,
                                 "No thanks");
  no->gameObject()->GetComponent<engine::Image>()->color = Color{1, 1, 1, 0};  // a tappable caption
  no->onClick.AddListener([offer] { offer->NoThanks(); });
  return offer;
}

// Fills its anchor object and starts with the level 1 card of its type. The component gets the
// image and the animator, so both can be driven from there.
game::BonusEntityRewardButton* LobbyButton(engine::World& w, GameObject* anchor, const char* name, EntityType type) {
  engine::Button* button = AddButton(w, anchor, name, kStretch, CardSprite(type, 1), "", false);
  GameObject* go = button->gameObject();
  go->GetComponent<engine::Image>()->preserveAspect = true;
  AddText(w, go, std::string(name) + "Label", "FREE", 34, At({0.5f, 0}, {0, -24}, {150, 44}))->bold = true;
  auto* rb = go->AddComponent<game::BonusEntityRewardButton>();
  rb->type = type;
  rb->img = go->GetComponent<engine::Image>();
  rb->anim = go->AddComponent<engine::Animator>();
  rb->anim->controller = TwoLooks(name, "Left", "Right");
  button->onClick.AddListener([rb] { rb->OnClick(); });
  return rb;
}

// Each side is optional: without its anchor object that button is not built and the service's
// pointer to it is left as it was. The service and its sprite lists are made either way.
void BuildParkedOffers(engine::World& w) {
  GameObject* left = w.FindIncludingInactive("LeftAdEntity");
  GameObject* right = w.FindIncludingInactive("RightAdEntity");
  auto* reward = w.CreateGameObject("BonusEntityReward")->AddComponent<game::BonusEntityReward>();
  if (left) reward->fighterButton = LobbyButton(w, left, "BonusFighterButton", EntityType::Fighter);
  if (right) reward->archerButton = LobbyButton(w, right, "BonusArcherButton", EntityType::Archer);
  // Both lists are in level order, so a level's sprite is at index level - 1.
  for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level) {
    reward->fighterSprites.push_back(CardSprite(EntityType::Fighter, level));
    reward->archerSprites.push_back(CardSprite(EntityType::Archer, level));
  }
}

engine::Prefab FlyCardPrefab() {
  // Each run of this function makes a separate object. It captures nothing and uses only
  // constants, so the prefab can be kept and run after this build has returned.
  return engine::Prefab{"FlyCard", [](engine::World& w) {
                          GameObject* go = w.CreateGameObject("FlyCard");
                          auto* rt = go->AddComponent<engine::RectTransform>();
                          rt->sizeDelta = {96, 128};
                          auto* fly = go->AddComponent<game::FlyCard>();
                          fly->tr = rt;
                          fly->img = AddImage(go, kFlyCardSprite);
                          fly->flySpeed = kFlyCardSpeed;
                          fly->stayTime = kFlyCardStay;
                          return go;
                        }};
}

engine::Prefab FlyBonusEntityPrefab() {
  return engine::Prefab{"FlyBonusEntity", [](engine::World& w) {
                          GameObject* go = w.CreateGameObject("FlyBonusEntity");
                          auto* rt = go->AddComponent<engine::RectTransform>();
                          // Starts at the full size of a collection card, and without a sprite,
                          // since the unit it shows is not known when the copy is made.
                          rt->sizeDelta = kCardSize;
                          auto* fly = go->AddComponent<game::FlyBonusEntity>();
                          fly->tr = rt;
                          fly->img = AddImage(go, kNoSprite);
                          fly->img->preserveAspect = true;
                          fly->flySpeed = kFlyBonusSpeed;
                          fly->sizeSpeedMultiplier = kFlyBonusShrink;
                          return go;
                        }};
}

}  // namespace

void BuildCollection(engine::World& world) {
  engine::World& w = world;
  GameObject* canvas = w.FindIncludingInactive("HUD");
  GameObject* collectionButton = w.FindIncludingInactive("CollectionButton");
  // Checked before anything is created, so a scene lacking one of these is left untouched rather
  // than half built.
  if (!canvas || !collectionButton || !collectionButton->GetComponent<engine::Button>()) return;

  game::CollectionPanel* cp = BuildCollectionScreen(w, canvas, collectionButton);
  cp->cardInfoPanel = BuildCardInfo(w, canvas);
  game::BonusEntityPanel* offer = BuildBonusOffer(w, canvas, cp->allCollectionCards);
  // The panels open over the lobby and under the shared notices ("No video available").
  if (GameObject* notice = w.FindIncludingInactive("NoAdInfo"); notice && notice->parent() == canvas) {
    // The index is read once, before the moves. With the notice at 7, the panels go to 7, 8 and 9
    // and push it up to 10, so the order from the back is collection, card info, offer, notice.
    // This holds only among children of one parent, hence the canvas test above.
    int at = notice->transform().GetSiblingIndex();
    cp->panel->transform().SetSiblingIndex(at);
    cp->cardInfoPanel->transform().SetSiblingIndex(at + 1);
    // Moves the offer's always active holder, which is the canvas's child; its `panel` is one
    // level further down.
    offer->transform().SetSiblingIndex(at + 2);
  }
  BuildParkedOffers(w);

  // These links are made last, when every panel exists. A service that is not in the scene is
  // skipped and the rest is still wired.
  if (auto* ui = w.FindObjectOfType<game::UIController>(true)) {
    ui->collectionPanel = cp;
    ui->bonusEntityPanel = offer;
  }
  if (auto* tutorial = w.FindObjectOfType<game::TutorialController>(true))
    tutorial->_newCardPopup = cp->cardInfoPanel->gameObject();
  if (auto* pool = w.FindObjectOfType<game::ObjectPooling>(true)) {
    // Appended, so entries already in the pool stay as they are.
    pool->_objectToPool.push_back({"FlyCard", FlyCardPrefab(), kFlyCopies, {}});
    pool->_objectToPool.push_back({"FlyBonusEntity", FlyBonusEntityPrefab(), kFlyCopies, {}});
  }
}

}  // namespace content
