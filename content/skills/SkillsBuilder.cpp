/*
 * Turns the skill objects that the gameplay content already made into a playable skill interface,
 * so it has to run after them. The entry point at the bottom finds the controller and the HUD
 * canvas, makes sure there are skills to show, and gives each skill its texts and sprites. It then
 * builds the offer panel with its cards, dresses the in-fight buttons and registers the effects in
 * the object pool. The helpers share no state of their own: they write pointers to the new widgets
 * into the controller, cards and buttons, and those drive the widgets from then on. Taps travel
 * back through listeners that call the same components.
 */
#include "content/skills/SkillsBuilder.h"

#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/gameplay/UiKit.h"
#include "content/skills/SkillTexts.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "game/core/GameController.h"
#include "game/core/ObjectPooling.h"
#include "game/skills/ActiveSkills.h"
#include "game/skills/AddSkillButton.h"
#include "game/skills/FlyingSkill.h"
#include "game/skills/SkillButton.h"
#include "game/skills/SkillRules.h"
#include "game/skills/SkillsController.h"

namespace content {

namespace {

// --- design data ----------------------------------------------------------------------
constexpr Color kShade{0, 0, 0, 0.72f};
constexpr Color kInk{0.27f, 0.2f, 0.18f, 1};
constexpr Vec2 kCardSize{layout::kSkillCardWidth, layout::kSkillCardHeight};
constexpr game::CardRowLayout kCardRow{layout::kSkillCardWidth, layout::kSkillCardOpenSpacing, layout::kSkillCardClosedSpacing};
constexpr float kCardRowY = 20;
// The card's texts keep clear of its frame: the width inside the frame's border.
constexpr float kCardTextWidth = layout::kSkillCardWidth - 50;
constexpr Vec2 kCardRowSize{1080, 560};
constexpr Vec2 kTitleAt{0, 440};
constexpr Vec2 kNoThanksAt{0, -420};
constexpr int kLevelMarks = 6;  // the largest maxLevel of the default balance
constexpr Vec2 kMarkSize{34, 18};
// The step is centre to centre: 40 against a mark 34 wide leaves a gap of 6, so six marks span 5 *
// 40 + 34 = 234, which must stay inside the card.
constexpr float kMarkStep = 40;
constexpr int kStars = 5;  // the largest active maxLevel
constexpr Vec2 kStarSize{24, 24};
// With stars 24 wide this leaves a gap of 2, and five stars span 4 * 26 + 24 = 128.
constexpr float kStarStep = 26;
constexpr SpriteId kLitMark = sprite::health_bar_fill;
constexpr SpriteId kUnlitMark = sprite::health_bar_bg;
constexpr SpriteId kLitStar = sprite::star;
constexpr SpriteId kUnlitStar = sprite::panel_dark;
constexpr float kFlySpeed = 2;  // 25 frames of flight, inside the 0.45 s before the icons refresh

// One row feeds both the prefab and its pool entry. The name is the key the pool is searched by,
// so it has to be unique in the table: a second row with the same name would be skipped.
struct EffectEntry {
  const char* name;
  EffectLook look;
  float duration;  // seconds of game time
  float size;      // world units
  int copies;
};
// Every effect switches itself off when it ends; the chain's bolt normally is switched off
// by its cast first (a ten-unit chain takes about 2 s).
constexpr EffectEntry kEffects[] = {
    {"CloudVFX", EffectLook::Cloud, 0.6f, 1.8f, 6},
    {game::SkillEffects::kMeteor, EffectLook::Meteor, 1.0f, 3.0f, 3},
    {game::SkillEffects::kRocket, EffectLook::Explosion, 1.4f, 1.5f, 6},
    {game::SkillEffects::kChainBolt, EffectLook::Lightning, 3.0f, 1.0f, 2},
    {game::SkillEffects::kChainStrike, EffectLook::Lightning, 0.5f, 1.5f, 2},
    {game::SkillEffects::kFrost, EffectLook::Frost, 1.0f, 1.5f, 5},
    {game::SkillEffects::kHeal, EffectLook::Heal, 1.0f, 1.5f, 6},
    {game::SkillEffects::kShield, EffectLook::Shield, 2.0f, 1.4f, 6},
};
constexpr int kFlyingSkillCopies = 3;

// The content:: qualifier is required: inside this function the plain name finds this one-argument
// helper first and hides the wider function of the same name.
engine::Prefab EffectPrefab(const EffectEntry& e) { return content::EffectPrefab(e.name, e.look, e.duration, e.size); }

// Builds one offer card and returns its component with every widget pointer set. Icon, name and
// description start empty because the card is not tied to a skill here. The index only makes the
// object names unique.
game::AddSkillButton* BuildCard(engine::World& w, GameObject* row, int index) {
  std::string n = std::to_string(index);
  // The card's cell is the layout's child and may grow wider than the card (a closed
  // follow-up row); the frame keeps the card's size in its middle and takes the taps.
  engine::Button* button = AddButton(w, row, "SkillCard" + n, At({0.5f, 0.5f}, {0, 0}, kCardSize), kNoSprite, "");
  GameObject* go = button->gameObject();
  if (auto* cell = go->GetComponent<engine::Image>()) {
    cell->color = Color{1, 1, 1, 0};
    cell->raycastTarget = false;
  }
  AddImage(Node(w, "SkillCardFrame" + n, go, At({0.5f, 0.5f}, {0, 0}, kCardSize)), sprite::panel, Color::White(), true);
  auto* card = go->AddComponent<game::AddSkillButton>();
  // Both name tabs sit in the same place at the top of the card, so only one should be active at a
  // time; the card starts with the active one showing.
  card->activeNameTab = Node(w, "ActiveNameTab" + n, go, At({0.5f, 1}, {0, -30}, {240, 48}));
  AddImage(card->activeNameTab, sprite::button_orange);
  AddText(w, card->activeNameTab, "ActiveNameTabText" + n, "ACTIVE", 30);
  card->passiveNameTab = Node(w, "PassiveNameTab" + n, go, At({0.5f, 1}, {0, -30}, {240, 48}), false);
  AddImage(card->passiveNameTab, sprite::button_blue);
  AddText(w, card->passiveNameTab, "PassiveNameTabText" + n, "PASSIVE", 30);
  card->iconImg = AddImage(Node(w, "SkillCardIcon" + n, go, At({0.5f, 0.5f}, {0, 110}, {150, 150})), kNoSprite);
  card->iconImg->preserveAspect = true;
  card->nameText = AddText(w, go, "SkillCardName" + n, "", 34, At({0.5f, 0.5f}, {0, 5}, {kCardTextWidth, 50}));
  card->nameText->bold = true;
  card->descriptionText = AddText(w, go, "SkillCardDescription" + n, "", 28, At({0.5f, 0.5f}, {0, -88}, {kCardTextWidth, 140}));
  card->descriptionText->color = kInk;
  for (int k = 0; k < kLevelMarks; ++k) {
    // Centres the row on the card: with six marks the middle index is 2.5, so x runs -100, -60,
    // -20, 20, 60, 100.
    float x = (static_cast<float>(k) - (kLevelMarks - 1) * 0.5f) * kMarkStep;
    GameObject* mark = Node(w, "SkillCardLevel" + n + "_" + std::to_string(k), go, At({0.5f, 0.5f}, {x, -180}, kMarkSize));
    // Pushed from left to right, so an index in levelSprites is also the mark's position in the
    // row.
    card->levelSprites.push_back(AddImage(mark, kUnlitMark));
  }
  card->activeLevelSprite = kLitMark;
  card->unactiveLevelSprite = kUnlitMark;
  card->adButton = Node(w, "SkillCardAd" + n, go, At({0.5f, 0}, {0, 40}, {170, 56}), false);
  AddImage(card->adButton, sprite::button_green);
  AddText(w, card->adButton, "SkillCardAdText" + n, "WATCH AD", 26);
  button->onClick.AddListener([card] { card->OnClick(); });
  return card;
}

// Builds the panel hidden and hands its parts to the controller, which needs the pointers to show
// and fill it later.
void BuildOfferPanel(engine::World& w, GameObject* canvas, game::SkillsController* skills) {
  GameObject* panel = Node(w, "SkillOfferPanel", canvas, kStretch, false);
  AddImage(panel, kNoSprite, kShade, true);  // blocks taps on whatever lies under the offer
  skills->addSkillPanel = panel;
  GameObject* title = Node(w, "NewLevelTitle", panel, At({0.5f, 0.5f}, kTitleAt, {900, 140}));
  AddText(w, title, "NewLevelTitleText", "NEW LEVEL!", 96)->bold = true;
  skills->newLevelTitle = title;
  GameObject* row = Node(w, "SkillCards", panel, At({0.5f, 0.5f}, {0, kCardRowY}, kCardRowSize));
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = kCardRow.openSpacing;
  skills->horizontalLayoutGroup = layout;
  skills->cardRowLayout = kCardRow;
  // Emptied first so that the list holds exactly the cards built below, with list index i matching
  // SkillCard i.
  skills->allAddSkillButtons.clear();
  for (int i = 0; i < game::SkillsController::kOfferCards; ++i) skills->allAddSkillButtons.push_back(BuildCard(w, row, i));
  engine::Button* no = AddButton(w, panel, "SkillNoThanksButton", At({0.5f, 0.5f}, kNoThanksAt, {420, 100}), kNoSprite,
                                 "No thanks", false);
  // Zero alpha hides the button's own image, so that only its words are seen.
  no->gameObject()->GetComponent<engine::Image>()->color = Color{1, 1, 1, 0};
  no->onClick.AddListener([skills] { skills->NoThanks(); });
  skills->noThanksButton = no->gameObject();
}

// Dresses one HUD skill button: backgrounds, icon, name, stars, the look switch and the press.
void DressSkillButton(engine::World& w, game::SkillButton* sb, int index) {
  GameObject* go = sb->gameObject();
  std::string n = std::to_string(index);
  if (auto* own = go->GetComponent<engine::Image>()) own->color = Color{1, 1, 1, 0};
  // The two backgrounds are created before the icon, name and stars because later siblings are
  // drawn on top; created afterwards, they would cover them.
  sb->activeTab = Node(w, "SkillButtonActiveTab" + n, go, kStretch);
  AddImage(sb->activeTab, sprite::button_blue);
  sb->unactiveTab = Node(w, "SkillButtonUnactiveTab" + n, go, kStretch, false);
  AddImage(sb->unactiveTab, sprite::button_grey);
  sb->iconImg = AddImage(Node(w, "SkillButtonIcon" + n, go, At({0.5f, 0.5f}, {0, 6}, {96, 96})), kNoSprite);
  sb->iconImg->preserveAspect = true;
  sb->nameText = AddText(w, go, "SkillButtonName" + n, "", 26, At({0.5f, 0}, {0, -22}, {220, 40}));
  sb->levelStars.clear();
  for (int k = 0; k < kStars; ++k) {
    // Same centring as the card's marks: five stars give x of -52, -26, 0, 26, 52.
    float x = (static_cast<float>(k) - (kStars - 1) * 0.5f) * kStarStep;
    GameObject* star = Node(w, "SkillButtonStar" + n + "_" + std::to_string(k), go, At({0.5f, 1}, {x, 10}, kStarSize));
    sb->levelStars.push_back(AddImage(star, kUnlitStar));
  }
  sb->emptyStar = kUnlitStar;
  sb->fillStar = kLitStar;
  // The cooldown fill lies over everything else of the button.
  if (sb->cooldownImg) sb->cooldownImg->gameObject()->transform().SetAsLastSibling();
  sb->anim = go->AddComponent<engine::Animator>();
  sb->anim->controller = TwoLooks("SkillButton", "Active", "Unactive");
  if (auto* button = go->GetComponent<engine::Button>()) button->onClick.AddListener([sb] { sb->Use(); });
}

// Adds only the names the pool lacks, so an entry that already exists keeps its own prefab and
// copy count, and a repeated call adds nothing.
void AddPoolEntries(game::ObjectPooling* pool) {
  if (!pool) return;
  for (const EffectEntry& e : kEffects)
    if (!pool->FindEntry(e.name)) pool->_objectToPool.push_back({e.name, EffectPrefab(e), e.copies, {}});
  if (!pool->FindEntry(game::SkillsController::kFlyingSkillName))
    pool->_objectToPool.push_back({game::SkillsController::kFlyingSkillName, FlyingSkillPrefab(), kFlyingSkillCopies, {}});
}

}  // namespace

// Each run of the lambda builds a new icon object. It captures nothing, so the prefab can safely
// outlive this call. The image starts without a sprite, which must be set before a flight shows
// anything.
engine::Prefab FlyingSkillPrefab() {
  return engine::Prefab{game::SkillsController::kFlyingSkillName, [](engine::World& w) {
                          GameObject* go = w.CreateGameObject(game::SkillsController::kFlyingSkillName);
                          auto* rt = go->AddComponent<engine::RectTransform>();
                          rt->sizeDelta = {110, 110};
                          auto* fly = go->AddComponent<game::FlyingSkill>();
                          fly->img = AddImage(go, kNoSprite);
                          fly->img->preserveAspect = true;
                          fly->tr = rt;
                          fly->flySpeed = kFlySpeed;
                          return go;
                        }};
}

// Does nothing at all when the controller or the HUD canvas is absent. Both searches include
// inactive objects, so a HUD that starts hidden is still found.
void BuildSkills(engine::World& w) {
  auto* skills = w.FindObjectOfType<game::SkillsController>(true);
  GameObject* canvas = w.FindIncludingInactive("HUD");
  if (!skills || !canvas) return;
  // The defaults are made only if both lists are empty; a single skill in either one keeps the
  // catalogues as they are. This must precede the two loops below, or the default skills would get
  // no texts.
  if (skills->activeSkills.empty() && skills->passiveSkills.empty()) game::SkillsController::MakeDefaultCatalogues(*skills);
  for (auto& s : skills->activeSkills) ApplySkillText(*s);
  for (auto& s : skills->passiveSkills) ApplySkillText(*s);
  BuildOfferPanel(w, canvas, skills);
  // A null slot is skipped but still uses up its index, so with slot 1 empty the widget names end
  // in 0 and 2 and keep matching the slots.
  for (size_t i = 0; i < skills->allSkillButtons.size(); ++i)
    if (game::SkillButton* sb = skills->allSkillButtons[i]) DressSkillButton(w, sb, static_cast<int>(i));
  AddPoolEntries(w.FindObjectOfType<game::ObjectPooling>(true));
}

}  // namespace content
