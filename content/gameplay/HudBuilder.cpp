/*
 * Builds the HUD as a tree of nodes under one canvas and returns a Hud of plain pointers into that
 * tree, which the gameplay builder then hands to the services. Panels for the fight, the result
 * and the game modes start inactive, while the lobby starts shown. Buttons whose action stays
 * inside the HUD get their listener here; those that need a service are only returned. The pool's
 * templates work differently: each is a function that builds a fresh object in the world it is
 * given, outside the canvas tree.
 */
#include "content/gameplay/HudBuilder.h"

#include "content/gameplay/ResultWheel.h"

#include "content/gameplay/UiKit.h"

#include <string>

#include "content/gameplay/GameLayout.h"
#include "content/visuals/Visuals.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/AutoHide.h"
#include "game/progression/ExperienceOrb.h"
#include "game/progression/FlyCoin.h"
#include "game/progression/GameVersion.h"
#include "game/progression/LevelBar.h"
#include "game/progression/PopIn.h"
#include "game/progression/ResultPanel.h"
#include "game/progression/SaveNotice.h"
#include "game/progression/StartFightButton.h"
#include "game/merge/TutorialMergeHand.h"
#include "game/skills/SkillButton.h"
#include "game/units/EntityHealthIndicator.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Builds the hidden result screen and stores its component in hud.resultPanel. The button
// listeners capture that component's pointer by value, so they stay valid after this function
// returns.
void BuildResultPanel(engine::World& w, GameObject* canvas, Hud& hud) {
  GameObject* panel = Node(w, "ResultPanel", canvas, kStretch, false);
  AddImage(panel, kNoSprite, Color{0, 0, 0, 0.6f}, true);
  auto* rp = panel->AddComponent<game::ResultPanel>();
  rp->spinSpeed = layout::kWheelSpinSpeed;
  // The rule reads the same sector table as the wheel's art, so the multiplier paid agrees with
  // the one drawn under the needle.
  rp->wheelSectors = kResultWheelSectors;
  rp->resultSound = sound::whoosh;
  rp->collectSound = sound::whoosh;
  rp->winTitle = Node(w, "WinTitle", panel, At({0.5f, 0.5f}, {0, 620}, {800, 180}));
  AddText(w, rp->winTitle, "WinTitleText", "VICTORY!", 110);
  // Both titles occupy the same spot, so just one of them should be active when the panel is
  // shown.
  rp->loseTitle = Node(w, "LoseTitle", panel, At({0.5f, 0.5f}, {0, 620}, {800, 180}));
  AddText(w, rp->loseTitle, "LoseTitleText", "DEFEAT", 110);
  GameObject* wheel = Node(w, "Wheel", panel, At({0.5f, 0.5f}, {0, 180}, {640, 640}));
  AddShape(wheel, UiShape::WheelLabels, sprite::wheel);
  // The sparkles start hidden and are centred on the wheel; at 760 against 640 they reach 60 units
  // past its edge on each side.
  rp->wheelParticles = Node(w, "WheelParticles", panel, At({0.5f, 0.5f}, {0, 180}, {760, 760}), false);
  AddShape(rp->wheelParticles, UiShape::Sparkles, sprite::star);
  GameObject* stopper = Node(w, "Stopper", panel, At({0.5f, 0.5f}, {0, 180}, {60, 300}));
  // The needle turns about its pivot, which is moved to a tenth of its height and so lies on the
  // wheel's centre. Of its 300 units, 30 are below that point and 270 above, which keeps the tip
  // inside the wheel's radius of 320.
  stopper->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.1f};
  AddImage(stopper, sprite::needle);
  rp->stopper = stopper->GetComponent<engine::RectTransform>();
  rp->winMoneyText = AddText(w, panel, "WinMoneyText", "0", 80, At({0.5f, 0.5f}, {0, -230}, {600, 110}));
  // This node draws nothing; it is a small marker at the money text's position, kept for its rect
  // alone.
  GameObject* coins = Node(w, "ResultCoins", panel, At({0.5f, 0.5f}, {0, -230}, {10, 10}));
  rp->resultCoinsTr = coins->GetComponent<engine::RectTransform>();

  engine::Button* claim = AddButton(w, panel, "ClaimButton", At({0.5f, 0.5f}, {0, -430}, {560, 150}), sprite::claim_ready, "");
  rp->claimBtn = claim->gameObject()->GetComponent<engine::Image>();
  // The button was given an empty label because this text takes its place, and the panel needs the
  // pointer to change the amount.
  rp->claimBtnText = AddText(w, claim->gameObject(), "ClaimText", "0", 56);
  rp->claimBtnAnim = claim->gameObject()->AddComponent<engine::Animator>();
  rp->claimBtnAnim->controller = TwoLooks("ClaimButton", "Active", "Unactive");
  // With unscaled time the button keeps animating even if the game's time scale is lowered or set
  // to zero.
  rp->claimBtnAnim->unscaledTime = true;
  // The order matters to whoever indexes the list: the ready sprite, which the button starts with,
  // comes first and the unready one second.
  rp->claimButtonSprites = {sprite::claim_ready, sprite::claim_unready};
  claim->onClick.AddListener([rp] { rp->Claim(); });

  // No thanks, Next and Replay are all centred on the same point, so at most one should be visible
  // at a time. ResultPanel gets a pointer to each of them to switch between them.
  engine::Button* no = AddButton(w, panel, "NoThanksButton", At({0.5f, 0.5f}, {0, -600}, {420, 100}), kNoSprite, "No thanks");
  no->onClick.AddListener([rp] { rp->NoThanks(); });
  engine::Button* next = AddButton(w, panel, "NextButton", At({0.5f, 0.5f}, {0, -600}, {480, 140}), sprite::button_green, "NEXT");
  next->onClick.AddListener([rp] { rp->NextLevel(); });
  rp->nextBtn = next->gameObject();
  engine::Button* replay = AddButton(w, panel, "ReplayButton", At({0.5f, 0.5f}, {0, -600}, {480, 140}), sprite::button_orange,
                                     "REPLAY");
  replay->onClick.AddListener([rp] { rp->ReplayLevel(); });
  rp->replayBtn = replay->gameObject();
  rp->noThanksBtn = no->gameObject();
  hud.resultPanel = rp;
}

}  // namespace

// The canvas is made first because the nodes hang below it, and the Hud is filled along the way.
// It holds bare pointers, so copying it is cheap but does not keep the objects alive.
Hud BuildHud(engine::World& w) {
  Hud hud;
  GameObject* canvas = w.CreateGameObject("HUD");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  hud.root = canvas;

  hud.healthBars = Node(w, "HealthBars", canvas, kStretch);

  // Top panel.
  GameObject* top = Node(w, "TopPanel", canvas, Place{{0, 1}, {1, 1}, {0, -110}, {0, 220}});
  hud.levelText = AddText(w, top, "LevelText", "LEVEL 1", 64, At({0.5f, 0.5f}, {0, 20}, {400, 90}));
  // The anchor picks the edge that an offset counts from. Here x 1 with -300 puts the coin 300
  // units left of the panel's right edge, and x 0 with 90 puts the orb 90 units right of the left
  // edge, so both keep their margins on any width.
  GameObject* coin = Node(w, "BalanceCoin", top, At({1, 0.5f}, {-300, 20}, {90, 90}));
  AddImage(coin, sprite::coin);
  hud.balanceCoin = coin->GetComponent<engine::RectTransform>();
  hud.moneyText = AddText(w, top, "MoneyText", "0", 56, At({1, 0.5f}, {-150, 20}, {220, 90}));
  GameObject* orb = Node(w, "ExperienceOrbIcon", top, At({0, 0.5f}, {90, 20}, {90, 90}));
  AddImage(orb, sprite::orb);
  hud.experienceOrb = orb->GetComponent<engine::RectTransform>();
  hud.playerLevelText = AddText(w, top, "PlayerLevelText", "level 1", 40, At({0, 0.5f}, {260, 40}, {220, 60}));
  GameObject* line = Node(w, "LevelLine", top, At({0, 0.5f}, {260, -10}, {220, 24}));
  hud.levelLine = AddImage(line, sprite::bar_fill, Color{0.4f, 0.7f, 1, 1});
  // With a horizontal fill, fillAmount from 0 to 1 uncovers part of the bar and the sprite itself
  // is not squeezed.
  hud.levelLine->fillMethod = engine::Image::FillMethod::Horizontal;

  // Lobby.
  hud.lobbyPanel = Node(w, "LobbyPanel", canvas, kStretch);
  GameObject* lobby = hud.lobbyPanel;
  GameObject* bar = Node(w, "LevelBar", lobby, Place{{0.5f, 1}, {0.5f, 1}, {0, -300}, {700, 60}});
  // A framed track (opaque: the back wall's rail runs right behind it), its gold fill inside
  // the frame, and the chapter's goal flag at its end.
  AddImage(bar, sprite::chapter_bar_back);
  hud.levelBar = bar->AddComponent<game::LevelBar>();
  // The anchors stretch over the whole bar and the negative size takes 12 units off each side, so
  // a 700 by 60 track holds a 676 by 36 fill that stays within the frame.
  GameObject* fill = Node(w, "FillLine", bar, Place{{0, 0}, {1, 1}, {0, 0}, {-24, -24}});
  hud.levelBar->fillLine = AddImage(fill, sprite::chapter_bar_fill);
  hud.levelBar->fillLine->fillMethod = engine::Image::FillMethod::Horizontal;
  GameObject* goal = Node(w, "ChapterGoal", bar, At({1, 0.5f}, {20, 16}, {72, 84}));
  AddImage(goal, sprite::chapter_goal)->preserveAspect = true;
  hud.levelBar->levelText = AddText(w, bar, "ChapterText", "CHAPTER 1", 40, At({0.5f, 0.5f}, {0, 60}, {500, 60}));

  hud.startFightButton = AddButton(w, lobby, "StartFightButton", At({0.5f, 0}, {0, 160}, {420, 170}), sprite::button_green,
                                   "FIGHT");
  auto* blink = hud.startFightButton->gameObject()->AddComponent<engine::Animator>();
  blink->controller = TwoLooks("StartFightButton", "Idle", "Blink");
  hud.startFightButton->gameObject()->AddComponent<game::StartFightButton>();
  // The two buy buttons mirror each other. Each is 290 wide and centred 172 from its edge, so it
  // covers 27 to 317. With the 420 wide fight button between them, the row needs a canvas at least
  // 2 * 317 + 420 = 1054 units wide to avoid overlap.
  hud.buyFighterButton = AddButton(w, lobby, "BuyFighterButton", At({0, 0}, {172, 160}, {290, 170}), sprite::button_blue,
                                   "FIGHTER");
  hud.buyArcherButton = AddButton(w, lobby, "BuyArcherButton", At({1, 0}, {-172, 160}, {290, 170}), sprite::button_blue,
                                  "ARCHER");
  // The kind's name sits in the upper half; the price row takes the lower half.
  for (engine::Button* buy : {hud.buyFighterButton, hud.buyArcherButton})
    if (GameObject* label = buy->gameObject()->Find(buy->gameObject()->name + "Label"))
      if (auto* rt = label->GetComponent<engine::RectTransform>()) {
        // The label is looked up as the button's name plus Label; if none is found, the button is
        // skipped and its text stays where it was. The new anchors begin at 45 percent of the
        // height, which is 76.5 units up on a 170 high button.
        rt->anchorMin = {0, 0.45f};
        rt->anchorMax = {1, 1};
      }
  hud.chestButton = AddButton(w, lobby, "ChestButton", At({1, 1}, {-110, -420}, {160, 160}), sprite::chest, "");
  hud.chestRewardText = AddText(w, hud.chestButton->gameObject(), "ChestRewardText", "+1000", 36,
                                At({0.5f, 0}, {0, -20}, {200, 50}));
  hud.collectionButton = AddButton(w, lobby, "CollectionButton", At({0, 1}, {110, -420}, {160, 160}), sprite::cards, "");
  // The badge for unseen new cards sits on the collection button's corner and goes with the
  // lobby.
  hud.collectionKnob = Node(w, "CollectionKnob", hud.collectionButton->gameObject(), At({1, 1}, {-12, -12}, {56, 56}), false);
  AddShape(hud.collectionKnob, UiShape::Dot, kNoSprite, Color{1, 0.2f, 0.2f, 1});
  hud.settingsButton = AddButton(w, lobby, "SettingsButton", At({0, 1}, {110, -600}, {130, 130}), sprite::gear, "");
  hud.gameModesButton = AddButton(w, lobby, "GameModesButton", At({1, 1}, {-110, -600}, {130, 130}), sprite::modes, "");
  // The two ad nodes get no image here; they are empty rects at the sides of the lobby, and their
  // positions are what UIController receives.
  GameObject* leftAd = Node(w, "LeftAdEntity", lobby, At({0, 0.5f}, {120, 0}, {150, 150}));
  hud.leftAdEntity = leftAd->GetComponent<engine::RectTransform>();
  GameObject* rightAd = Node(w, "RightAdEntity", lobby, At({1, 0.5f}, {-120, 0}, {150, 150}));
  hud.rightAdEntity = rightAd->GetComponent<engine::RectTransform>();
  GameObject* version = Node(w, "GameVersion", lobby, At({1, 0}, {-90, 30}, {160, 40}));
  auto* versionText = version->AddComponent<engine::Text>();
  versionText->fontSize = 26;
  // The version text must not take part in raycasts, or it could catch presses meant for whatever
  // lies beneath it.
  versionText->raycastTarget = false;
  version->AddComponent<game::GameVersion>()->txt = versionText;
  // Both hint hands start hidden. At y 300 and 110 high they begin at 245, exactly the top edge of
  // the 170 high buttons centred at 160.
  hud.buyHand = Node(w, "BuyHand", lobby, At({0, 0}, {230, 300}, {110, 110}), false);
  AddImage(hud.buyHand, sprite::hand);
  hud.startFightHand = Node(w, "StartFightHand", lobby, At({0.5f, 0}, {60, 300}, {110, 110}), false);
  AddImage(hud.startFightHand, sprite::hand);
  // This hand belongs to the canvas and not to the lobby, and is anchored at the bottom-left
  // corner, so its position can be given directly in canvas units from that corner.
  GameObject* merge = Node(w, "MergeHand", canvas, At({0, 0}, {0, 0}, {110, 110}), false);
  AddImage(merge, sprite::hand);
  hud.mergeHand = merge->AddComponent<game::TutorialMergeHand>();
  hud.mergeHand->speed = layout::kMergeHandSpeed;

  // Fight.
  hud.inGamePanel = Node(w, "InGamePanel", canvas, kStretch, false);
  GameObject* skillTarget = Node(w, "FlyingSkillTarget", hud.inGamePanel, At({0.5f, 1}, {0, -320}, {100, 100}));
  hud.flyingSkill = skillTarget->GetComponent<engine::RectTransform>();
  for (int i = 0; i < layout::kOwnedSkillIcons; ++i) {
    // Icons stand 95 apart from x 70, so the third is at 260, and their width of 80 leaves gaps of
    // 15. They start hidden and without a sprite, waiting for a skill to show.
    GameObject* icon = Node(w, "SkillIcon" + std::to_string(i), hud.inGamePanel,
                            At({0, 1}, {70.0f + 95.0f * static_cast<float>(i), -290}, {80, 80}), false);
    hud.skillIcons.push_back(AddImage(icon, kNoSprite));
  }
  // The strip is inactive inside a panel that is inactive too, so both have to be switched on
  // before the buttons appear.
  hud.skillButtons = Node(w, "SkillButtons", hud.inGamePanel, Place{{0, 0}, {1, 0}, {0, 150}, {0, 260}}, false);
  for (int i = 0; i < 6; ++i) {
    // Subtracting 2.5, the middle of 0 to 5, centres the six buttons: x runs from -425 to 425 in
    // steps of 170, with gaps of 20 between tiles 150 wide. A different button count needs a
    // different middle.
    float x = (static_cast<float>(i) - 2.5f) * 170.0f;
    engine::Button* b = AddButton(w, hud.skillButtons, "SkillButton" + std::to_string(i), At({0.5f, 0.5f}, {x, 0}, {150, 150}),
                                  kNoSprite, "", false);
    auto* sb = b->gameObject()->AddComponent<game::SkillButton>();
    GameObject* cd = Node(w, "Cooldown" + std::to_string(i), b->gameObject(), kStretch);
    // The mask has the skill tile's own rounded outline.
    sb->cooldownImg = AddImage(cd, sprite::skill_mask, Color{0, 0, 0, 0.55f});
    sb->cooldownImg->fillMethod = engine::Image::FillMethod::Vertical;
    // At 0 the mask covers nothing, so a button looks ready until a cooldown raises the amount.
    sb->cooldownImg->fillAmount = 0;
    hud.skillButtonList.push_back(sb);
  }

  BuildResultPanel(w, canvas, hud);

  hud.gameModesPanel = Node(w, "GameModesPanel", canvas, kStretch, false);
  AddImage(hud.gameModesPanel, sprite::panel, Color{0.1f, 0.1f, 0.2f, 0.92f}, true);
  AddText(w, hud.gameModesPanel, "GameModesTitle", "MORE MODES SOON", 70, At({0.5f, 0.5f}, {0, 200}, {900, 120}));
  engine::Button* close = AddButton(w, hud.gameModesPanel, "GameModesCloseButton", At({0.5f, 0.5f}, {0, -200}, {400, 130}),
                                    sprite::button_blue, "CLOSE");
  // The pointer is copied into a local so that the lambda can hold it by value; a reference to hud
  // would dangle, since hud is itself a local of this function.
  GameObject* modes = hud.gameModesPanel;
  close->onClick.AddListener([modes] { modes->SetActive(false); });

  hud.noAdInfo = Notice(w, canvas, "NoAdInfo", "No video available");
  hud.noEmptyCellsInfo = Notice(w, canvas, "NoEmptyCellsInfo", "The board is full");
  hud.saveStatusInfo = Notice(w, canvas, "SaveStatusInfo", "");
  // The save notice is moved and given its own display time, while the other two keep what Notice
  // sets up. The next line relies on Notice having attached an AutoHide.
  hud.saveStatusInfo->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -450};
  hud.saveStatusInfo->GetComponent<game::AutoHide>()->seconds = layout::kSaveNoticeSeconds;
  auto* saveNotice = canvas->AddComponent<game::SaveNotice>();
  saveNotice->notice = hud.saveStatusInfo;
  // The lookup must include inactive objects because the notice may be hidden at this point. It
  // goes by the notice's name plus Text, so renaming the notice means changing this string as
  // well.
  saveNotice->text = w.FindIncludingInactive("SaveStatusInfoText")->GetComponent<engine::Text>();
  hud.collectPanel = Node(w, "CollectPanel", canvas, kStretch);
  hud.switchRoomFade = Node(w, "SwitchRoomFade", canvas, kStretch, false);
  auto* fadeImg = AddImage(hud.switchRoomFade, kNoSprite, Color{0, 0, 0, 0});
  // The fade starts inactive with a fully transparent black image, and AutoHide is handed that
  // image along with the duration. As the canvas's last child it stretches over the whole screen.
  auto* fade = hud.switchRoomFade->AddComponent<game::AutoHide>();
  fade->seconds = layout::kFadeSeconds;
  fade->fade = fadeImg;
  return hud;
}

namespace {
// Makes a template for an object that flies across the HUD; Flyer must have a speed member. The
// name is captured as a bare pointer, so it has to be a string literal or otherwise outlive the
// prefab. setUp runs once per built copy, after the speed is set, and may be null.
template <class Flyer>
engine::Prefab FlyerPrefab(const char* name, SpriteId sprite, void (*setUp)(Flyer&) = nullptr) {
  return engine::Prefab{name, [name, sprite, setUp](engine::World& w) {
                          GameObject* go = w.CreateGameObject(name);
                          auto* rt = go->AddComponent<engine::RectTransform>();
                          rt->sizeDelta = {64, 64};
                          AddImage(go, sprite);
                          auto* flyer = go->AddComponent<Flyer>();
                          flyer->speed = layout::kFlySpeed;
                          if (setUp) setUp(*flyer);
                          go->AddComponent<game::PopIn>()->duration = layout::kPopInSeconds;
                          return go;
                        }};
}
}  // namespace

engine::Prefab FlyCoinPrefab() {
  // The type is named explicitly because it cannot be deduced from a lambda. The lambda must
  // capture nothing, or it would not convert to the plain function pointer FlyerPrefab takes.
  return FlyerPrefab<game::FlyCoin>("FlyCoin", sprite::coin, [](game::FlyCoin& coin) { coin.landSound = sound::coin; });
}
engine::Prefab ExperienceOrbPrefab() { return FlyerPrefab<game::ExperienceOrb>("ExperienceOrb", sprite::orb); }

// Builds a bar in two levels: a root that carries the components and is moved about, and a child
// holding the background and the fill.
engine::Prefab HealthIndicatorPrefab() {
  return engine::Prefab{"HealthIndicator", [](engine::World& w) {
                          GameObject* go = w.CreateGameObject("HealthIndicator");
                          auto* rt = go->AddComponent<engine::RectTransform>();
                          rt->sizeDelta = {110, 18};
                          auto* bar = go->AddComponent<game::EntityHealthIndicator>();
                          bar->tr = rt;
                          GameObject* shown = Node(w, "Indicator", go, kStretch);
                          AddImage(shown, sprite::bar_back, Color{0, 0, 0, 0.6f});
                          GameObject* fill = Node(w, "Fill", shown, kStretch);
                          bar->img = AddImage(fill, sprite::bar_fill);
                          bar->img->fillMethod = engine::Image::FillMethod::Horizontal;
                          // The indicator is the child and not the root, so hiding it removes both
                          // images while the root's components stay active and can show it again.
                          bar->indicator = shown;
                          go->AddComponent<HealthBarPlacement>()->bar = bar;
                          return go;
                        }};
}

}  // namespace content
