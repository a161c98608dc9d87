#pragma once
// The real game scene set up for the skill tests: past the tutorial, a fight under way with
// armies the test puts together (Unit), the board empty, a fake ad manager behind a private
// bridge registry, and the game's saves counted (each save's gathering of the live state).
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
#include "content/assets/SpriteId.h"
#include "game/ads/AdsControllerReward.h"
#include "game/merge/MergeGrid.h"
#include "tests/support/FakeAds.h"
#include "tests/support/GameSceneFixture.h"
#include "tests/support/GameRuntime.h"
#include "tests/support/TempDir.h"

namespace skilltest {

// The pictures the scene gives the offer cards' level marks and the skill buttons' stars.
constexpr engine::SpriteId kLitMark = content::assets::sprite::health_bar_fill;
constexpr engine::SpriteId kUnlitMark = content::assets::sprite::health_bar_bg;
constexpr engine::SpriteId kFullStar = content::assets::sprite::star;
constexpr engine::SpriteId kEmptyStar = content::assets::sprite::panel_dark;

constexpr float kFrame = 1.0f / 60.0f;

// Build makes a pool entry for each name here and AllEffectsOut sums over the same list, so an
// effect left out is neither pooled nor counted.
inline const char* const kEffectNames[] = {
    game::SkillEffects::kMeteor, game::SkillEffects::kRocket, game::SkillEffects::kChainBolt, game::SkillEffects::kChainStrike,
    game::SkillEffects::kFrost,  game::SkillEffects::kHeal,   game::SkillEffects::kShield};

class SkillWorld {
 public:
  SkillWorld() {
    engine::Files::SetPersistentDataPath(dir.Path());
    engine::PlayerPrefs::Open(dir.Path());
    engine::PlayerPrefs::SetInt("first_tutorial", -1);  // past the tutorial: saves happen
    mftest::RegisterFakeAds(*bridge.registry, fake);
    Build();
  }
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

  // A level-1 Fighter standing at `at`; enemies join the enemy army, others the player's.
  game::Entity* Unit(bool enemy, int health, engine::Vec3 at) {
    engine::GameObject* go = pool->GetObject(game::UnitKey(game::EntityType::Fighter, 1), true);
    go->transform().SetPosition(at);
    auto* e = go->GetComponent<game::Entity>();
    e->health = health;
    e->damage = 1;
    e->isEnemy = enemy;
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

  mftest::GameRuntime game;  // the game's: the data directory and the store outlive its worlds
  mftest::TempDir dir;
  mftest::BridgeScope bridge;
  std::shared_ptr<mftest::FakeAds> fake = std::make_shared<mftest::FakeAds>();
  int saves = 0;
  std::unique_ptr<engine::World> world;
  game::GameController* gc = nullptr;
  game::PlayerLevelController* plc = nullptr;
  game::SkillsController* skills = nullptr;
  game::ObjectPooling* pool = nullptr;
  game::UIController* ui = nullptr;
  game::AdsControllerReward* reward = nullptr;

 private:
  void Build() {
    world = mftest::BootGameScene(game.runtime, 11);
    gc = game::GameController::Instante();
    plc = gc->playerLevelController;
    skills = gc->skillsController;
    pool = game::ObjectPooling::Instante();
    ui = game::UIController::Instante();
    reward = game::AdsControllerReward::Instante();
    // No army but the ones the test puts together.
    game::MergeGrid::Instante()->ClearGrid();
    for (game::Entity* unit : gc->enemyArmy) unit->gameObject()->SetActive(false);
    gc->enemyArmy.clear();
    gc->playerArmy.clear();
    auto gather = game::SaveLoadManager::gatherState;
    game::SaveLoadManager::gatherState = [this, gather](game::SaveData& d) {
      ++saves;
      if (gather) gather(d);
    };
    // The fight's HUD, as the start of a fight shows it.
    ui->inGamePanel->SetActive(true);
    ui->skillButtons->SetActive(true);
    ui->lobbyPanel->SetActive(false);
    world->Step(kFrame);
    gc->gameState = game::GameState::Fight;
    saves = 0;
  }
};

}  // namespace skilltest
