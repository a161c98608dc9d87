/*
 * Builds one fight out of the game's own components and gives tests the means to run it. A test
 * grants skills with Own, which goes through the same loading call as a save, places units with
 * Unit, casts, and then moves time with Frames. It reads the outcome from the units, from the
 * pooled effects that are out, or from the save counter. The prefs, the save hook, the random
 * generator and the data path are shared by the whole process, so only one of these worlds should
 * be alive at a time.
 */
#pragma once
// A small fight for the skill tests: the game controller with both armies, the player-level
// service, the skill service with its offer panel (three cards in a row, title, decline
// button), six hidden skill buttons and six owned-skill icons, the HUD service with the
// in-fight panel and the flying-skill target, and an object pool holding the skills'
// effects and the flying icon. Saves are counted, not written anywhere that matters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavAgent.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/ObjectPooling.h"
#include "game/data/SaveLoadManager.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/UIController.h"
#include "game/skills/ActiveSkills.h"
#include "game/skills/AddSkillButton.h"
#include "game/skills/FlyingSkill.h"
#include "game/skills/SkillButton.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"
#include "tests/game/lobby/LobbyWorld.h"

namespace skilltest {

// The scene's pictures, as distinct ids.
constexpr engine::SpriteId kLitMark{1}, kUnlitMark{2}, kFullStar{3}, kEmptyStar{4};
// Ready icons start at 100, cooling ones at 200, and the marks and stars are 1 to 4, so no two
// pictures share an id while type numbers stay below 100.
inline engine::SpriteId IconOf(game::SkillType t) { return {static_cast<uint16_t>(100 + static_cast<int>(t))}; }
inline engine::SpriteId CoolingIconOf(game::SkillType t) { return {static_cast<uint16_t>(200 + static_cast<int>(t))}; }

constexpr float kFrame = 1.0f / 60.0f;

// Build makes a pool entry for each name here and AllEffectsOut sums over the same list, so an
// effect left out is neither pooled nor counted.
inline const char* const kEffectNames[] = {
    game::SkillEffects::kMeteor, game::SkillEffects::kRocket, game::SkillEffects::kChainBolt, game::SkillEffects::kChainStrike,
    game::SkillEffects::kFrost,  game::SkillEffects::kHeal,   game::SkillEffects::kShield};

class SkillWorld {
 public:
  // An effect switches itself off after this time, so one gone sooner was put away by its skill,
  // as the chain bolt is after about 1.1 s.
  static constexpr float kEffectSeconds = 5;  // longer than any cast in the tests

  // The files and prefs point to the temporary folder before Build, so what the components read
  // and write there while starting stays inside it. The fixed seed makes the random picks repeat
  // from run to run.
  SkillWorld() {
    engine::Files::SetPersistentDataPath(dir.Path());
    engine::PlayerPrefs::Open(dir.Path());
    engine::PlayerPrefs::SetInt("first_tutorial", -1);  // past the tutorial: saves happen
    game::SaveLoadManager::gatherState = [this](game::SaveData&) { ++saves; };
    engine::Random::InitState(11);
    Build();
  }
  // The world goes first, while the prefs are open and the counter exists, in case a component
  // saves as it is destroyed. The hook holds this object's address, so it must be cleared before
  // the object is gone.
  ~SkillWorld() {
    world.reset();
    game::SaveLoadManager::gatherState = nullptr;
    engine::PlayerPrefs::Close();
  }
  SkillWorld(const SkillWorld&) = delete;
  SkillWorld& operator=(const SkillWorld&) = delete;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }

  // A unit standing at `at`; enemies join the enemy army, others the player's.
  game::Entity* Unit(bool enemy, int health, engine::Vec3 at) {
    engine::GameObject* go = world->CreateGameObject(enemy ? "Enemy" : "Player");
    go->transform().SetPosition(at);
    // Nothing here sets the entity's agent or anim, which the tests read, so it has to find them
    // itself. Both the agent and the model's animator are in place before Entity is added.
    go->AddComponent<engine::NavAgent>()->SetEnabled(false);
    engine::GameObject* model = world->CreateGameObject("Model", go);
    model->AddComponent<engine::Animator>()->controller = _idle;
    auto* e = go->AddComponent<game::Entity>();
    e->entityLevel = 1;
    e->health = health;
    e->damage = 1;
    e->isEnemy = enemy;
    // Comes after the fields are set: current health starts from health here, raised by an owned
    // health boost, such as 100 to 130 at level 6.
    e->ResetStats();
    e->SetAgentActive(false);  // units stay where they are put
    (enemy ? gc->enemyArmy : gc->playerArmy).push_back(e);
    return e;
  }

  // Searches the whole catalogue, owned or not, so a result does not mean the player has the
  // skill; null if the type is not in it. The controller keeps ownership.
  game::SkillActive* Active(game::SkillType type) const {
    for (auto& s : skills->activeSkills)
      if (s->skillType() == type) return s.get();
    return nullptr;
  }
  game::SkillPassive* Passive(game::SkillType type) const {
    for (auto& s : skills->passiveSkills)
      if (s->skillType() == type) return s.get();
    return nullptr;
  }
  // Owns the skill at `level` as a restored save would.
  void Own(game::SkillType type, int level) {
    // Skills already owned are written into the save before the new one, so loading it keeps them:
    // HPBoost at 6 followed by Heal at 1 loads both. A type already owned would be listed twice,
    // so use a new type for each call.
    game::SaveData save;
    auto add = [&](game::SkillType t, int lvl) {
      // Relies on the enum's order: types up to Active_RPG are active, later ones passive. A type
      // added out of order would go into the wrong list.
      bool active = static_cast<int>(t) <= static_cast<int>(game::SkillType::Active_RPG);
      auto& list = active ? save.activeSkills : save.passiveSkills;
      if (!list) list.emplace();
      list->push_back(game::SkillData{t, active ? game::SkillActiveType::Active : game::SkillActiveType::Passive, lvl});
    };
    for (game::SkillActive* s : skills->currentActiveSkills) add(s->skillType(), s->currentLevel());
    for (game::SkillPassive* s : skills->currentPassiveSkills) add(s->skillType(), s->currentLevel());
    add(type, level);
    skills->OnDataLoaded(save);
  }

  // Copies of a pool entry that are out (active in the hierarchy).
  int EffectsOut(const std::string& name) const {
    // A name without a pool entry gives 0, the same as an effect that is not out, so a misspelt
    // name can make a zero check pass.
    const game::ObjectToPool* entry = pool->FindEntry(name);
    int n = 0;
    if (entry)
      for (engine::GameObject* go : entry->allObjects)
        if (go->activeInHierarchy()) ++n;
    return n;
  }
  int AllEffectsOut() const {
    int n = 0;
    for (const char* name : kEffectNames) n += EffectsOut(name);
    return n;
  }
  // Copies come in the pool's order, not in the order of the cast. The pointers stay usable after
  // a copy is put away, since it is switched off, not destroyed; the chain test relies on it.
  std::vector<engine::GameObject*> EffectsOutOf(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    if (const game::ObjectToPool* entry = pool->FindEntry(name))
      for (engine::GameObject* go : entry->allObjects)
        if (go->activeInHierarchy()) out.push_back(go);
    return out;
  }

  // Looks at the parents too, while CardShown asks only the card, so a card can count as shown in
  // a closed panel.
  bool PanelShown() const { return skills->addSkillPanel->activeInHierarchy(); }
  bool CardShown(int i) const { return skills->allAddSkillButtons[static_cast<size_t>(i)]->gameObject()->activeSelf(); }
  game::AddSkillButton* Card(int i) const { return skills->allAddSkillButtons[static_cast<size_t>(i)]; }
  float TimeScale() const { return world->time().timeScale; }

  // Declared first, so destroyed last: the folder outlives all the members below that may use it.
  lobbytest::TempDir dir;
  lobbytest::BridgeScope bridge;
  std::shared_ptr<lobbytest::FakeAds> fake = std::make_shared<lobbytest::FakeAds>();
  int saves = 0;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  game::GameController* gc = nullptr;
  game::PlayerLevelController* plc = nullptr;
  game::SkillsController* skills = nullptr;
  game::ObjectPooling* pool = nullptr;
  game::UIController* ui = nullptr;
  game::AdsControllerReward* reward = nullptr;

 private:
  static engine::Prefab Effect(std::string name) {
    // The name is captured by value because this function is run after Effect has returned.
    return engine::Prefab{name, [name](engine::World& w) {
                            engine::GameObject* go = w.CreateGameObject(name);
                            auto* fx = go->AddComponent<engine::ParticleEffect>();
                            fx->duration = kEffectSeconds;
                            fx->deactivateOnEnd = true;
                            return go;
                          }};
  }
  static engine::Prefab Flyer() {
    return engine::Prefab{"FlyingSkill", [](engine::World& w) {
                            engine::GameObject* go = w.CreateGameObject("FlyingSkill");
                            auto* rt = go->AddComponent<engine::RectTransform>();
                            auto* fly = go->AddComponent<game::FlyingSkill>();
                            fly->img = go->AddComponent<engine::Image>();
                            fly->tr = rt;
                            fly->flySpeed = 2;
                            return go;
                          }};
  }
  static engine::GameObject* Rect(engine::World& w, const std::string& name, engine::GameObject* parent, bool active = true) {
    engine::GameObject* go = w.CreateGameObject(name, parent, active);
    go->AddComponent<engine::RectTransform>();
    return go;
  }

  void Build() {
    RegisterFakeAds(*bridge.registry, fake);
    _idle->defaultState = "Idle";
    _idle->states = {engine::AnimState{"Idle", 1, true, 1, {}}, engine::AnimState{"Die", 1, false, 1, {}}};
    engine::World& w = *world;
    // Objects are made and linked between this and EndHold, and the first step comes after both,
    // so no component starts with a link still missing.
    w.BeginHold();
    engine::GameObject* canvas = Rect(w, "HUD", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* inGame = Rect(w, "InGamePanel", canvas);
    engine::GameObject* target = Rect(w, "FlyingSkillTarget", inGame);
    engine::RectTransform::Of(target)->anchoredPosition = {0, 800};
    engine::GameObject* buttons = Rect(w, "SkillButtons", inGame);

    gc = w.CreateGameObject("GameController")->AddComponent<game::GameController>();
    gc->moneyMin[0] = gc->experienceMin[0] = 50;  // level-1 drops
    gc->moneyMax[0] = gc->experienceMax[0] = 74;
    gc->orbCountMin = 3, gc->orbCountMax = 6;
    gc->coinCountMin = 5, gc->coinCountMax = 10;
    plc = w.CreateGameObject("PlayerLevelController")->AddComponent<game::PlayerLevelController>();
    skills = w.CreateGameObject("SkillsController")->AddComponent<game::SkillsController>();
    game::SkillsController::MakeDefaultCatalogues(*skills);
    // Every skill's pictures are distinct: a ready icon and a cooling-down one.
    auto givePictures = [](auto& list) {
      for (auto& skill : list) {
        skill->icon = IconOf(skill->skillType());
        skill->unactiveIcon = CoolingIconOf(skill->skillType());
      }
    };
    givePictures(skills->activeSkills);
    givePictures(skills->passiveSkills);
    gc->playerLevelController = plc;
    gc->skillsController = skills;

    engine::GameObject* panel = Rect(w, "SkillOfferPanel", canvas, false);
    skills->addSkillPanel = panel;
    skills->newLevelTitle = Rect(w, "NewLevelTitle", panel);
    skills->noThanksButton = Rect(w, "SkillNoThanksButton", panel, false);
    engine::GameObject* row = Rect(w, "SkillCards", panel);
    engine::RectTransform::Of(row)->sizeDelta = {1080, 500};
    skills->horizontalLayoutGroup = row->AddComponent<engine::HorizontalLayoutGroup>();
    skills->cardRowLayout = {285, 15, -200};
    for (int i = 0; i < 3; ++i) {
      std::string n = std::to_string(i);
      engine::GameObject* go = Rect(w, "SkillCard" + n, row);
      engine::RectTransform::Of(go)->sizeDelta = {285, 500};
      auto* card = go->AddComponent<game::AddSkillButton>();
      card->iconImg = Rect(w, "Icon" + n, go)->AddComponent<engine::Image>();
      card->nameText = Rect(w, "Name" + n, go)->AddComponent<engine::Text>();
      card->descriptionText = Rect(w, "Description" + n, go)->AddComponent<engine::Text>();
      card->activeNameTab = Rect(w, "ActiveTab" + n, go);
      card->passiveNameTab = Rect(w, "PassiveTab" + n, go);
      card->adButton = Rect(w, "Ad" + n, go, false);
      for (int k = 0; k < 6; ++k)
        card->levelSprites.push_back(Rect(w, "Mark" + n + std::to_string(k), go)->AddComponent<engine::Image>());
      card->activeLevelSprite = kLitMark;
      card->unactiveLevelSprite = kUnlitMark;
      skills->allAddSkillButtons.push_back(card);
    }
    // Button i and icon i are made together, so both lists share one index; six of each is enough
    // to own all six active skills at once.
    for (int i = 0; i < 6; ++i) {
      std::string n = std::to_string(i);
      engine::GameObject* go = Rect(w, "SkillButton" + n, buttons, false);
      auto* sb = go->AddComponent<game::SkillButton>();
      sb->cooldownImg = Rect(w, "Cooldown" + n, go)->AddComponent<engine::Image>();
      sb->cooldownImg->fillMethod = engine::Image::FillMethod::Vertical;
      sb->iconImg = Rect(w, "ButtonIcon" + n, go)->AddComponent<engine::Image>();
      sb->nameText = Rect(w, "ButtonName" + n, go)->AddComponent<engine::Text>();
      sb->activeTab = Rect(w, "ButtonActiveTab" + n, go);
      sb->unactiveTab = Rect(w, "ButtonUnactiveTab" + n, go, false);
      for (int k = 0; k < 5; ++k)
        sb->levelStars.push_back(Rect(w, "Star" + n + std::to_string(k), go)->AddComponent<engine::Image>());
      sb->emptyStar = kEmptyStar;
      sb->fillStar = kFullStar;
      skills->allSkillButtons.push_back(sb);
      skills->skillIcons.push_back(Rect(w, "SkillIcon" + n, inGame, false)->AddComponent<engine::Image>());
    }

    ui = w.CreateGameObject("UIController")->AddComponent<game::UIController>();
    ui->inGamePanel = inGame;
    ui->flyingSkill = engine::RectTransform::Of(target);
    ui->skillButtons = buttons;

    pool = w.CreateGameObject("ObjectPooling")->AddComponent<game::ObjectPooling>();
    for (const char* name : kEffectNames) pool->_objectToPool.push_back({name, Effect(name), 2, {}});
    pool->_objectToPool.push_back({"FlyingSkill", Flyer(), 1, {}});

    w.CreateGameObject("ADControlMerge")->AddComponent<game::ADControlMerge>();
    reward = w.CreateGameObject("AdsControllerReward")->AddComponent<game::AdsControllerReward>();
    w.EndHold();
    world->Step(kFrame);  // every component started
    // Set after the first step, so nothing the components do at their start can change it.
    // Cooldowns need this state; they stand still in Result.
    gc->gameState = game::GameState::Fight;
  }

  std::shared_ptr<engine::AnimatorController> _idle = std::make_shared<engine::AnimatorController>();
};

}  // namespace skilltest
