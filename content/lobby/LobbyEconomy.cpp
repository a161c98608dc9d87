/*
 * The scene already holds HUD objects made elsewhere, and this code looks them up by name and
 * attaches the lobby's components. BuildLobbyEconomy runs the steps in order: advertising
 * services, buy buttons, HUD bindings, tutorial and, in a debug run, a testing panel. Lookups
 * include inactive objects, since much of the HUD starts hidden. A missing button is skipped or
 * leaves a null field, so a renamed HUD object fails silently instead of stopping the build.
 */
#include "content/lobby/LobbyEconomy.h"

#include <string>

#include "content/assets/SpriteId.h"
#include "content/scenes/Scenes.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADControlMerge.h"
#include "game/ads/AdsControllerBanner.h"
#include "game/ads/AdsControllerInterstitial.h"
#include "game/ads/AdsControllerReward.h"
#include "game/ads/Advertising.h"
#include "game/data/DebugAddEntity.h"
#include "game/data/DebugPanel.h"
#include "game/merge/BuyEntityButton.h"
#include "game/merge/TutorialController.h"
#include "game/merge/TutorialMergeHand.h"
#include "game/progression/UIController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// --- design data ----------------------------------------------------------------------
namespace sprite = assets::sprite;
using assets::kNoSprite;
using assets::SpriteId;

constexpr SpriteId kActiveSprite = sprite::button_blue;
constexpr SpriteId kUnactiveSprite = sprite::button_grey;
constexpr Color kCoinGrey{0.5f, 0.5f, 0.5f, 1};
constexpr float kPriceFont = 40;
constexpr float kAdFont = 36;
// The price row along the bottom of a buy button (canvas units from its bottom centre).
constexpr Vec2 kCoinIconAt{-62, 36};
constexpr Vec2 kCoinIconSize{44, 44};
// Node puts the pivot on the bottom centre too, so x is the middle of the box and y its lower
// edge: the price covers x from -48 to 92 and y from 36 to 88.
constexpr Vec2 kPriceAt{22, 36};
constexpr Vec2 kPriceSize{140, 52};
constexpr SpriteId kAdIcon = sprite::ad_video;
constexpr Vec2 kAdIconAt{-82, 36};
constexpr Vec2 kAdIconSize{56, 56};
constexpr Vec2 kAdTextAt{22, 36};
constexpr Vec2 kAdTextSize{170, 52};
// The testing controls: a row under the top panel, top left.
constexpr int kDebugSortingOrder = 90;
// Measured from the top left corner with y pointing up, so the row hangs from 270 to 350 below the
// top. Across, the input covers 40 to 300, the first button 320 to 490 and the second 510 to 720,
// which leaves gaps of 20; changing one width means moving what follows.
constexpr float kDebugRowY = -270;
constexpr Vec2 kDebugInputAt{40, kDebugRowY};
constexpr Vec2 kDebugInputSize{260, 80};
constexpr Vec2 kDebugSetAt{320, kDebugRowY};
constexpr Vec2 kDebugSetSize{170, 80};
constexpr Vec2 kDebugAddAt{510, kDebugRowY};
constexpr Vec2 kDebugAddSize{210, 80};
constexpr game::EntityType kDebugUnitType = game::EntityType::Fighter;
constexpr int kDebugUnitLevel = 1;

// A UI node placed from an anchor, with its pivot at the anchor.
GameObject* Node(engine::World& w, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 at, Vec2 size,
                 bool active = true) {
  GameObject* go = w.CreateGameObject(name, parent, active);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  // Because the pivot follows the anchor, a node anchored to the top left is placed by its own top
  // left corner, and one anchored to the bottom centre by its bottom centre.
  rt->pivot = anchor;
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  return go;
}

engine::Image* AddImage(GameObject* go, SpriteId sprite, Color color, bool raycast = false) {
  auto* img = go->AddComponent<engine::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

// Adds the text to the object it is given, so the caller makes and places the node first.
engine::Text* AddText(GameObject* go, const std::string& text, float fontSize) {
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->raycastTarget = false;
  return t;
}

// Keeps one service of each type per world: an existing one is returned even if its object is
// inactive or has another name. The name is used only when a new object is made.
template <class T>
T* Service(engine::World& w, const char* name) {
  if (T* existing = w.FindObjectOfType<T>(true)) return existing;
  return w.CreateGameObject(name)->AddComponent<T>();
}

// Null both when no object has the name and when the object has no Button, so callers test one
// result.
engine::Button* ButtonNamed(engine::World& w, const char* name) {
  GameObject* go = w.FindIncludingInactive(name);
  return go ? go->GetComponent<engine::Button>() : nullptr;
}

// One look of a buy button's price row: an icon and a text.
GameObject* PriceRowPanel(engine::World& w, GameObject* button, const std::string& name, SpriteId sprite, Color iconColor,
                          Vec2 iconAt, Vec2 iconSize, const std::string& text, Color textColor) {
  // The panel starts hidden, as BuyEntityButton holds all four looks and picks between them.
  GameObject* panel = Node(w, name, button, {0.5f, 0}, {0, 0}, {0, 0}, false);
  auto* rt = panel->GetComponent<engine::RectTransform>();
  // Spreads the panel over the whole button, as its size is zero. The children are anchored to the
  // panel's bottom centre, which is now also the button's, so the row constants hold for each
  // look.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  GameObject* icon = Node(w, name + "Icon", panel, {0.5f, 0}, iconAt, iconSize);
  AddImage(icon, sprite, iconColor);
  // The coin looks pass no text because they share the single price label made in BuildBuyButton;
  // only the advertisement looks carry their own.
  if (!text.empty()) {
    GameObject* label = Node(w, name + "Text", panel, {0.5f, 0}, kAdTextAt, kAdTextSize);
    AddText(label, text, kAdFont)->color = textColor;
  }
  return panel;
}

// Works on a button the HUD already has and returns without a change if it is absent. The
// component is added with no check for an earlier one, so this must run once per button, or a
// click would buy twice.
void BuildBuyButton(engine::World& w, const char* objectName, game::EntityType type) {
  GameObject* go = w.FindIncludingInactive(objectName);
  auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
  if (!button) return;
  auto* buy = go->AddComponent<game::BuyEntityButton>();
  buy->_type = type;
  buy->_activeSprite = kActiveSprite;
  buy->_unactiveSprite = kUnactiveSprite;
  buy->_img = go->GetComponent<engine::Image>();
  buy->_activePanel = PriceRowPanel(w, go, std::string(objectName) + "Active", sprite::coin, Color::White(), kCoinIconAt,
                                    kCoinIconSize, "", Color::White());
  buy->_unactivePanel = PriceRowPanel(w, go, std::string(objectName) + "Unactive", sprite::coin, kCoinGrey, kCoinIconAt,
                                      kCoinIconSize, "", Color::White());
  buy->_adActivePanel = PriceRowPanel(w, go, std::string(objectName) + "AdActive", kAdIcon, Color::White(), kAdIconAt,
                                      kAdIconSize, "FREE x2", Color::White());
  buy->_adUnactivePanel = PriceRowPanel(w, go, std::string(objectName) + "AdUnactive", kAdIcon, kCoinGrey, kAdIconAt, kAdIconSize,
                                        "FREE x2", kCoinGrey);
  // The price is a child of the button and not of a panel, so it does not vanish when the coin
  // look switches between active and grey.
  GameObject* price = Node(w, std::string(objectName) + "Price", go, {0.5f, 0}, kPriceAt, kPriceSize);
  buy->_priceText = AddText(price, "", kPriceFont);
  // Comes after the panels, sprites and text are assigned, because the label is empty until the
  // price is first filled in.
  buy->UpdatePrice();
  // The listener holds a raw pointer, which suits it because the component sits on the same object
  // as the button.
  button->onClick.AddListener([buy] { buy->OnBuy(); });
}

void BuildAdServices(engine::World& w) {
  Service<game::ADControlMerge>(w, "ADControlMerge");
  Service<game::Advertising>(w, "Advertising");
  Service<game::AdsControllerReward>(w, "AdsControllerReward");
  Service<game::AdsControllerInterstitial>(w, "AdsControllerInterstitial");
  Service<game::AdsControllerBanner>(w, "AdsControllerBanner");
}

// The chest and the notices, for a HUD whose builder left them unbound.
void BindHud(engine::World& w) {
  auto* ui = w.FindObjectOfType<game::UIController>(true);
  if (!ui) return;
  // Fills only empty fields, so a binding made by the HUD's own builder wins.
  if (!ui->noAdInfo) ui->noAdInfo = w.FindIncludingInactive("NoAdInfo");
  if (!ui->noEmptyCellsInfo) ui->noEmptyCellsInfo = w.FindIncludingInactive("NoEmptyCellsInfo");
  // A chest button that already has a listener is left alone; a second one would open the chest
  // twice on a single click.
  if (engine::Button* chest = ButtonNamed(w, "ChestButton"); chest && chest->onClick.listenerCount() == 0)
    chest->onClick.AddListener([ui] { ui->openChest(); });
}

// The tutorial, for a scene whose builder made none.
void BuildTutorial(engine::World& w) {
  // An existing tutorial, even an inactive one, is kept, and none of its fields are touched.
  if (w.FindObjectOfType<game::TutorialController>(true)) return;
  auto* tutorial = w.CreateGameObject("TutorialController")->AddComponent<game::TutorialController>();
  if (GameObject* hand = w.FindIncludingInactive("MergeHand"))
    tutorial->mergeHand = hand->GetComponent<game::TutorialMergeHand>();
  // The field names do not match the HUD's names: the dragon fields take the fighter's hand and
  // button, and the monster field takes the archer's button. The archer's button object is also
  // passed as a whole, besides its Button component.
  tutorial->_buyDragonHand = w.FindIncludingInactive("BuyHand");
  tutorial->_startFightHand = w.FindIncludingInactive("StartFightHand");
  tutorial->_startFightBtn = ButtonNamed(w, "StartFightButton");
  tutorial->_collectionBtn = ButtonNamed(w, "CollectionButton");
  tutorial->_settingsBtn = ButtonNamed(w, "SettingsButton");
  tutorial->_buyMonsterBtn = ButtonNamed(w, "BuyArcherButton");
  tutorial->_buyDragonBtn = ButtonNamed(w, "BuyFighterButton");
  tutorial->_BuyArcher = w.FindIncludingInactive("BuyArcherButton");
}

// Position is taken from the parent's top left corner. The label is a child as large as the button
// and lets clicks through to the image.
engine::Button* DebugButton(engine::World& w, GameObject* parent, const char* name, Vec2 at, Vec2 size, const char* label) {
  GameObject* go = Node(w, name, parent, {0, 1}, at, size);
  AddImage(go, sprite::button_orange, Color::White(), true);
  GameObject* text = Node(w, std::string(name) + "Label", go, {0.5f, 0.5f}, {0, 0}, size);
  text->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
  AddText(text, label, 32);
  return go->AddComponent<engine::Button>();
}

void BuildDebugPanel(engine::World& w) {
  GameObject* canvas = w.CreateGameObject("DebugPanel");
  canvas->AddComponent<engine::RectTransform>();
  // The panel has a canvas of its own, so its sorting order is set apart from the HUD's.
  canvas->AddComponent<engine::Canvas>()->sortingOrder = kDebugSortingOrder;
  auto* panel = canvas->AddComponent<game::DebugPanel>();

  GameObject* input = Node(w, "DebugMoneyInput", canvas, {0, 1}, kDebugInputAt, kDebugInputSize);
  AddImage(input, sprite::panel, Color{1, 1, 1, 0.9f}, true);
  GameObject* inputText = Node(w, "DebugMoneyInputText", input, {0.5f, 0.5f}, {0, 0}, kDebugInputSize);
  inputText->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
  engine::Text* shown = AddText(inputText, "", 36);
  shown->color = Color::Black();
  auto* field = input->AddComponent<engine::InputField>();
  // The field refers weakly to the text it shows, so it does not keep that object alive.
  field->textComponent = shown->WeakSelf<engine::Text>();
  panel->debugMoneyInputField = field;

  engine::Button* set = DebugButton(w, canvas, "DebugSetMoneyButton", kDebugSetAt, kDebugSetSize, "SET $");
  set->onClick.AddListener([panel] { panel->SetMoneyDebug(); });

  engine::Button* add = DebugButton(w, canvas, "DebugAddEntityButton", kDebugAddAt, kDebugAddSize, "ADD UNIT");
  // The adder lives on the button's object and holds the kind and level that each click adds.
  auto* adder = add->gameObject()->AddComponent<game::DebugAddEntity>();
  adder->entityType = kDebugUnitType;
  adder->entityLevel = kDebugUnitLevel;
  add->onClick.AddListener([adder] { adder->AddEntity(); });
}

}  // namespace

// Call once per scene, after the HUD exists: services and the tutorial check for an existing
// instance, but the buy components and the debug panel do not. The testing panel appears in a
// debug build or when DebugTools() asks for it.
void BuildLobbyEconomy(engine::World& world) {
  BuildAdServices(world);
  BuildBuyButton(world, "BuyFighterButton", game::EntityType::Fighter);
  BuildBuyButton(world, "BuyArcherButton", game::EntityType::Archer);
  BindHud(world);
  BuildTutorial(world);
  if (engine::Application::isDebugBuild || DebugTools()) BuildDebugPanel(world);
}

}  // namespace content
