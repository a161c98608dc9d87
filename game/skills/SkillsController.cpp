/*
 * Keeps the skills owned in a run and handles the offers that grant them. Awake hooks the loaders:
 * balance values fill the catalogues, and a loaded save rebuilds the owned lists. A new level
 * draws candidates, pauses game time and shows the cards; taking one adds or raises the skill,
 * then opens the next pending offer or slides the remaining cards together as a rewarded
 * follow-up. The owned lists hold raw pointers into the catalogues, so the catalogues must outlive
 * them and must not be rebuilt while skills are owned.
 */
#include "game/skills/SkillsController.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsControllerReward.h"
#include "game/core/GameController.h"
#include "game/core/ObjectPooling.h"
#include "game/data/DebugBalance.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/UIController.h"
#include "game/skills/ActiveSkills.h"
#include "game/skills/AddSkillButton.h"
#include "game/skills/FlyingSkill.h"
#include "game/skills/SkillButton.h"
#include "game/skills/SkillRules.h"
#include "game/units/Entity.h"

namespace game {

void SkillsController::MakeDefaultCatalogues(SkillsController& c) {
  // The order is a contract with OnBalanceLoaded, which pairs entries with row names by index:
  // Heal at index 2 reads the HEAL rows. Reordering one list without the other would give skills
  // each other's numbers.
  c.activeSkills = {std::make_shared<ChainLighting>(),   std::make_shared<FrostBreath>(), std::make_shared<Heal>(),
                    std::make_shared<Invulnerability>(), std::make_shared<Meteor>(),      std::make_shared<RPG>()};
  c.passiveSkills = {std::make_shared<Armor>(),           std::make_shared<AttackBoost>(), std::make_shared<CooldownReduction>(),
                     std::make_shared<ExperienceBoost>(), std::make_shared<GoldIncome>(),  std::make_shared<HPBoost>()};
}

void SkillsController::Awake() {
  maxActiveSkillCount = 3;
  maxPassiveSkillCount = 3;
  SaveLoadManager::onLoaded.Add(this, [this](SaveData data) { OnDataLoaded(data); });
  DebugBalance::onLoaded.Add(this, [this](const BalanceTable& data) { OnBalanceLoaded(data); });
}

SkillPassive* SkillsController::GetPassiveSkill(SkillType type) const {
  for (SkillPassive* s : currentPassiveSkills)
    if (s->skillType() == type) return s;
  return nullptr;
}

SkillActive* SkillsController::GetActiveSkill(SkillType type) const {
  for (SkillActive* s : currentActiveSkills)
    if (s->skillType() == type) return s;
  return nullptr;
}

// An unowned passive gives 1, the same value ValueSkillPassive returns for level 0.
float SkillsController::GetMultiplier(SkillType type) const {
  SkillPassive* s = GetPassiveSkill(type);
  return s ? s->GetMultiplier() : 1.0f;
}

void SkillsController::ResetSkills() {
  for (engine::Image* icon : skillIcons)
    if (icon) icon->gameObject()->SetActive(false);
  currentActiveSkills.clear();
  currentPassiveSkills.clear();
  // Levels live in the shared catalogue objects, not in the owned lists, so clearing the lists is
  // not enough: CanGain compares the level with maxLevel even for an unowned skill.
  for (auto& s : activeSkills) s->setCurrentLevel(0);
  for (auto& s : passiveSkills) s->setCurrentLevel(0);
  // A hidden button counts as free, so hiding them all lets the next skills claim them from the
  // first one on.
  for (SkillButton* b : allSkillButtons)
    if (b) b->gameObject()->SetActive(false);
  if (GameController* gc = GameController::Instante())
    for (Entity* unit : gc->playerArmy) unit->lockTakeDamage = false;
  StopAllRoutines();
  UpdateSkillIcons();
}

// Fills the icon slots in order, active skills before passive ones. A null slot still uses up its
// position, and skills beyond the last slot get no icon.
void SkillsController::UpdateSkillIcons() {
  size_t k = 0;
  auto show = [&](const Skill* s) {
    if (k >= skillIcons.size()) return;
    if (engine::Image* icon = skillIcons[k]) {
      icon->sprite = s->icon;
      icon->gameObject()->SetActive(true);
    }
    ++k;
  };
  for (const SkillActive* s : currentActiveSkills) show(s);
  for (const SkillPassive* s : currentPassiveSkills) show(s);
}

void SkillsController::OnBalanceLoaded(const BalanceTable& data) {
  static const char* const kPassiveRows[] = {"ARMOR",       "ATTACK BOOST", "COOLDOWN REDUCTION", "EXPERIENCE BOOST",
                                             "GOLD INCOME", "HPBOOST"};
  struct ActiveRows {
    const char* first;
    const char* second;
    const char* cooldown;
  };
  static const ActiveRows kActiveRows[] = {
      {"CHAINLIGHTING HITCOUNT", "CHAINLIGHTING DAMAGE", "CHAINLIGHTING COOLDOWN1"},
      {"FROST BREATH HITCOUNT", "FROST BREATH FREEZETIME", "FROST BREATH COOLDOWN1"},
      {"HEAL HITCOUNT", "HEAL HEALTH", "HEAL COOLDOWN1"},
      {"INVULNERABILITY HITCOUNT", "INVULNERABILITY TIME", "INVULNERABILITY COOLDOWN1"},
      {"METEOR HITRADIUS", "METEOR DAMAGE", "METEOR COOLDOWN1"},
      {"RPG HITCOUNT", "RPG DAMAGE", "RPG COOLDOWN1"},
  };
  std::vector<float> values;
  for (size_t i = 0; i < passiveSkills.size() && i < std::size(kPassiveRows); ++i) {
    float v = 0;
    // Counts row names up from 1 (ARMOR1, ARMOR2 and so on) until one is absent, so the number of
    // consecutive rows decides the number of levels. With no first row the list is empty and
    // maxLevel becomes 0, which keeps CanGain from offering the skill.
    for (int n = 1; data.TryGet(kPassiveRows[i] + std::to_string(n), v); ++n) values.push_back(v);
    passiveSkills[i]->SetMultiplier(values);
    values.clear();
  }
  std::vector<float> first, second;
  for (size_t i = 0; i < activeSkills.size() && i < std::size(kActiveRows); ++i) {
    float v = 0;
    // The first value drives the count, and each one needs a second value with the same number, so
    // both lists reach SetSettings with equal lengths.
    for (int n = 1; data.TryGet(kActiveRows[i].first + std::to_string(n), v); ++n) {
      float w = 0;
      // A missing second value or cooldown ends the reading here; later skills keep theirs.
      if (!data.TryGet(kActiveRows[i].second + std::to_string(n), w)) return;
      first.push_back(v);
      second.push_back(w);
    }
    float cooldown = 0;
    if (!data.TryGet(kActiveRows[i].cooldown, cooldown)) return;
    activeSkills[i]->SetSettings(cooldown, first, second);
    first.clear();
    second.clear();
  }
}

void SkillsController::OnDataLoaded(const SaveData& saveData) {
  // Resetting first makes a repeated load replace the owned skills instead of adding to them.
  ResetSkills();
  // The saved skills come back at their saved levels, without offers or a save.
  auto restore = [this](const NullableArray<SkillData>& saved, SkillActiveType kind) {
    if (!saved) return;
    for (const auto& entry : *saved) {
      // Null entries, entries of the other kind and levels below 1 are passed over; level 0 would
      // mean an owned skill that is not owned.
      if (!entry || entry->activeType != kind || entry->level < 1) continue;
      if (kind == SkillActiveType::Active) {
        for (auto& s : activeSkills) {
          // A skill without levels cannot be restored, so balance data that gives a skill its
          // levels has to be applied before the save is.
          if (s->skillType() != entry->skillType || s->maxLevel < 1) continue;
          // A saved level above the cap is cut down: level 6 comes back as 4 when the skill now
          // has four levels.
          s->setCurrentLevel(std::min(entry->level, s->maxLevel));
          // This matters for a type that is saved twice: ResetSkills hid the buttons, so a visible
          // one bound to this skill was claimed by an earlier entry. It then only redraws its
          // stars and no second button is taken.
          bool bound = false;
          for (SkillButton* b : allSkillButtons)
            if (b && b->skill == s.get() && b->gameObject()->activeSelf()) {
              b->DrawStars();
              bound = true;
            }
          if (!GetActiveSkill(s->skillType())) {
            currentActiveSkills.push_back(s.get());
            for (SkillButton* b : allSkillButtons)
              if (!bound && b && !b->gameObject()->activeSelf()) {
                b->gameObject()->SetActive(true);
                b->Initialize(s.get());
                break;
              }
          }
        }
      } else {
        for (auto& s : passiveSkills) {
          if (s->skillType() != entry->skillType || s->maxLevel < 1) continue;
          if (!GetPassiveSkill(s->skillType())) currentPassiveSkills.push_back(s.get());
          s->setCurrentLevel(std::min(entry->level, s->maxLevel));
        }
      }
    }
  };
  restore(saveData.activeSkills, SkillActiveType::Active);
  restore(saveData.passiveSkills, SkillActiveType::Passive);
  UpdateSkillIcons();
}

void SkillsController::ResetCooldown() {
  for (SkillButton* b : allSkillButtons)
    if (b) b->ResetCooldown();
  if (GameController* gc = GameController::Instante())
    for (Entity* unit : gc->playerArmy) unit->lockTakeDamage = false;
  // Owned skills and levels stay as they are, but this also cuts off a follow-up slide or a
  // delayed icon refresh that is still running.
  StopAllRoutines();
}

void SkillsController::ReceiveNewLevel() { SelectSkills(false); }

namespace {

PlayerLevelController* Plc() {
  GameController* gc = GameController::Instante();
  return gc ? gc->playerLevelController : nullptr;
}

void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace

void SkillsController::ResetCardRow() { ApplyCardRow(OpenRow(cardRowLayout)); }

void SkillsController::ApplyCardRow(const CardRow& row) {
  if (!horizontalLayoutGroup) return;
  horizontalLayoutGroup->paddingLeft = row.paddingLeft;
  horizontalLayoutGroup->spacing = row.spacing;
  horizontalLayoutGroup->paddingRight = row.paddingRight;
  if (!(row.cardWidth > 0)) return;  // a scene without a card layout keeps the cards' own sizes
  for (AddSkillButton* card : allAddSkillButtons)
    if (engine::RectTransform* rt = card ? engine::RectTransform::Of(card->gameObject()) : nullptr)
      rt->sizeDelta.x = row.cardWidth;
}

// The limit per kind blocks only new skills. With three actives owned and a limit of three, a
// fourth is refused, while each owned one can still be offered until it reaches its maxLevel.
bool SkillsController::CanGain(const Skill& skill) const {
  // A skill without levels (no balance numbers) is never offered.
  if (skill.currentLevel() >= skill.maxLevel) return false;
  bool active = skill.activeType() == SkillActiveType::Active;
  bool owned = active ? GetActiveSkill(skill.skillType()) != nullptr : GetPassiveSkill(skill.skillType()) != nullptr;
  if (owned) return true;
  size_t ownedOfKind = active ? currentActiveSkills.size() : currentPassiveSkills.size();
  int limit = active ? maxActiveSkillCount : maxPassiveSkillCount;
  return static_cast<int64_t>(ownedOfKind) < limit;
}

// Draws distinct skills, first the kind and then an entry of that kind, so both kinds are equally
// likely at each draw however many entries each has left. A candidate is removed whether or not it
// qualifies, which bounds the loop and may leave fewer than count skills, or none.
std::vector<Skill*> SkillsController::GetNewSkills(int count) {
  std::vector<Skill*> actives, passives, result;
  for (auto& s : activeSkills) actives.push_back(s.get());
  for (auto& s : passiveSkills) passives.push_back(s.get());
  while (count > 0) {
    if (actives.empty() && passives.empty()) break;
    bool passive = engine::Random::Range(0, 2) == 1;
    // If the drawn kind has run out, the other one is used. The check above ruled out both being
    // empty, so the index draw below always has at least one entry.
    if (passive && passives.empty()) passive = false;
    if (!passive && actives.empty()) passive = true;
    std::vector<Skill*>& candidates = passive ? passives : actives;
    int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
    Skill* candidate = candidates[static_cast<size_t>(index)];
    if (candidate && CanGain(*candidate)) {
      result.push_back(candidate);
      --count;
    }
    candidates.erase(candidates.begin() + index);
  }
  return result;
}

void SkillsController::SelectSkills(bool isReward) {
  // A follow-up slide still running must not move the new offer's cards.
  StopRoutine(_adSkillsRoutine);
  // The follow-up hides the card that was taken, so it is shown again here. Forgetting it matters
  // too: both Add methods ignore a press on lastCollectedSkill, and the same card could not be
  // taken in the new offer.
  if (lastCollectedSkill) {
    lastCollectedSkill->gameObject()->SetActive(true);
    lastCollectedSkill = nullptr;
  }
  ResetCardRow();
  std::vector<Skill*> drawn = GetNewSkills(kOfferCards);
  if (drawn.empty()) {
    // Nothing can be gained: the level-up counts as answered and the game goes on.
    if (PlayerLevelController* plc = Plc()) plc->recievedNewLevels -= 1;
    return;
  }
  engine::Time::SetTimeScale(0);
  SetActive(addSkillPanel, true);
  for (size_t i = 0; i < allAddSkillButtons.size(); ++i) {
    AddSkillButton* card = allAddSkillButtons[i];
    if (!card) continue;
    // Cards without a drawn skill are hidden: with two skills drawn, the third card disappears.
    if (i < drawn.size()) {
      card->gameObject()->SetActive(true);
      card->Initialize(drawn[i]);
      card->SetReward(isReward);
    } else {
      card->gameObject()->SetActive(false);
    }
  }
  SetActive(noThanksButton, isReward);
  SetActive(newLevelTitle, !isReward);
}

// A reward card normally takes two passes. While an advertisement can be used, the first pass only
// records the card, type and kind, and returns; OnAdComplete then calls again with isReward false,
// and that pass changes the level and the lists. The flying icon is tied to isReward being false,
// so it starts on the pass that grants the skill.
void SkillsController::AddActiveSkill(SkillType type, bool isReward, AddSkillButton* btn, bool spawnFlySkill) {
  if (spawnFlySkill && !isReward) StartRoutine(SpawnFlyingSkill(btn));
  GameController* gc = GameController::Instante();
  if (isReward && gc && gc->canUseRewardAd) {
    adAddSkillButton = btn;
    adSkillType = type;
    adSkillActiveType = SkillActiveType::Active;
    if (AdsControllerReward* ads = AdsControllerReward::Instante()) ads->ShowAdReward(kAdPlacement, AdRewardType::GetSkill);
    return;  // the offer stays open; the skill is gained when the advertisement pays out
  }
  if (btn == lastCollectedSkill) return;  // a second tap on the card just taken
  lastCollectedSkill = btn;
  for (auto& entry : activeSkills) {
    SkillActive* s = entry.get();
    if (s->skillType() != type) continue;
    if (GetActiveSkill(type)) {
      // A skill never goes beyond its last level, however often its card is taken.
      s->setCurrentLevel(std::min(s->currentLevel() + 1, s->maxLevel));
      for (SkillButton* b : allSkillButtons)
        if (b && b->skill == s) b->DrawStars();
    } else {
      currentActiveSkills.push_back(s);
      s->setCurrentLevel(1);
      // Takes the first hidden button and stops there. If none is hidden, the skill is still owned
      // but has no button.
      for (SkillButton* b : allSkillButtons)
        if (b && !b->gameObject()->activeSelf()) {
          b->gameObject()->SetActive(true);
          b->Initialize(s);
          break;
        }
    }
    break;
  }
  CloseAfterGain();
}

void SkillsController::AddPassiveSkill(SkillType type, bool isReward, AddSkillButton* btn, bool spawnFlySkill) {
  // Follows the same two passes as AddActiveSkill, with the kind recorded as passive so that
  // OnAdComplete comes back here.
  if (spawnFlySkill && !isReward) StartRoutine(SpawnFlyingSkill(btn));
  GameController* gc = GameController::Instante();
  if (isReward && gc && gc->canUseRewardAd) {
    adAddSkillButton = btn;
    adSkillType = type;
    adSkillActiveType = SkillActiveType::Passive;
    if (AdsControllerReward* ads = AdsControllerReward::Instante()) ads->ShowAdReward(kAdPlacement, AdRewardType::GetSkill);
    return;
  }
  if (btn == lastCollectedSkill) return;
  lastCollectedSkill = btn;
  for (auto& entry : passiveSkills) {
    SkillPassive* s = entry.get();
    if (s->skillType() != type) continue;
    if (!GetPassiveSkill(type)) currentPassiveSkills.push_back(s);
    // Moves up one level within 1 to maxLevel: 0 becomes 1, and 6 of 6 stays 6. The outer max is
    // applied last, so the result is at least 1 even if maxLevel is 0.
    s->setCurrentLevel(std::max(std::min(s->currentLevel() + 1, s->maxLevel), 1));
    break;
  }
  if (type == SkillType::Passive_HPBoost && gc) {
    // Living units keep their share of the main health under the new boost.
    float m = GetMultiplier(SkillType::Passive_HPBoost);
    for (Entity* unit : gc->playerArmy)
      if (unit && !unit->isDeath) unit->currentHealth = RescaledHealth(m, unit->GetMainHealth(), unit->currentHealth);
  }
  if (isReward) {
    // A reward card taken while an advertisement is in flight: the offer stays open.
    SaveLoadManager::SaveData();
    return;
  }
  CloseAfterGain();
}

// Time and panel are restored first because either branch may pause and show them again. With two
// levels pending, the first gain leaves 1 and draws another offer; the second leaves 0 and starts
// the follow-up. Without a player level controller the follow-up starts directly.
void SkillsController::CloseAfterGain() {
  engine::Time::SetTimeScale(1);
  SetActive(addSkillPanel, false);
  PlayerLevelController* plc = Plc();
  if (plc) plc->recievedNewLevels -= 1;
  // The handle is kept so that SelectSkills and OnAdComplete can stop a slide that is still moving
  // the cards.
  if (!plc || plc->recievedNewLevels <= 0) _adSkillsRoutine = StartRoutine(AdSkills());
  else SelectSkills(false);
  SaveLoadManager::SaveData();
}

void SkillsController::OnAdComplete() {
  if (!adAddSkillButton) return;  // no skill is waiting for an advertisement
  // The card hidden by the follow-up has to be shown now, because the call below overwrites
  // lastCollectedSkill, which is the record of it.
  if (lastCollectedSkill) lastCollectedSkill->gameObject()->SetActive(true);
  // Passing false for isReward skips the advertisement branch, so the recorded skill is granted
  // instead of being requested again.
  if (adSkillActiveType == SkillActiveType::Passive) AddPassiveSkill(adSkillType, false, adAddSkillButton, true);
  else AddActiveSkill(adSkillType, false, adAddSkillButton, true);
  // The gain above can start another follow-up through CloseAfterGain. Stopping it, resuming time
  // and hiding the panel keep one payout from leading straight into a further offer.
  StopRoutine(_adSkillsRoutine);
  engine::Time::SetTimeScale(1);
  SetActive(addSkillPanel, false);
  ResetCardRow();
}

void SkillsController::NoThanks() {
  engine::Time::SetTimeScale(1);
  SetActive(addSkillPanel, false);
}

engine::Routine SkillsController::AdSkills() {
  engine::Time::SetTimeScale(0);
  SetActive(addSkillPanel, true);
  // Position of the taken card, which tells FollowUpRowStep where to close the row; it stays 0 if
  // no card matches.
  int gap = 0;
  for (size_t i = 0; i < allAddSkillButtons.size(); ++i) {
    AddSkillButton* card = allAddSkillButtons[i];
    if (!card) continue;
    if (card != lastCollectedSkill) card->SetReward(true);
    else gap = static_cast<int>(i);
  }
  SetActive(noThanksButton, true);
  SetActive(newLevelTitle, false);
  if (lastCollectedSkill) lastCollectedSkill->gameObject()->SetActive(false);
  CardRow row = OpenRow(cardRowLayout);
  // FollowUpRowStep writes only the fields its gap animates, so the others start from what the
  // group holds now and pass through ApplyCardRow unchanged.
  if (horizontalLayoutGroup) {
    row.paddingLeft = horizontalLayoutGroup->paddingLeft;
    row.spacing = horizontalLayoutGroup->spacing;
    row.paddingRight = horizontalLayoutGroup->paddingRight;
  }
  // The other cards slide together by a fixed amount per frame: game time is paused.
  float t = 0;
  while (true) {
    // The first pass runs at progress 0, where the extra margin or spacing is as wide as the
    // hidden card and its spacing, so the remaining cards do not jump.
    FollowUpRowStep(gap, t, cardRowLayout, row);
    ApplyCardRow(row);
    t += engine::Time::fixedDeltaTime() * kFollowUpSpeed;
    co_await engine::Wait::EndOfFrame();
    if (t > 1) break;
  }
  // The loop ends once t has passed 1, and the last step drawn may lie short of 1, so the exact
  // closed row is written here.
  ApplyCardRow(ClosedRow(cardRowLayout));
}

engine::Routine SkillsController::SpawnFlyingSkill(AddSkillButton* btn) {
  ObjectPooling* pool = ObjectPooling::Instante();
  engine::GameObject* go = pool ? pool->GetObject(kFlyingSkillName, true) : nullptr;
  if (go) {
    UIController* ui = UIController::Instante();
    if (ui && ui->inGamePanel) go->transform().SetParent(&ui->inGamePanel->transform(), false);
    if (FlyingSkill* fly = go->GetComponent<FlyingSkill>())
      fly->Initialized(btn ? engine::RectTransform::Of(btn->gameObject()) : nullptr, ui ? ui->flyingSkill : nullptr,
                       btn && btn->iconImg ? btn->iconImg->sprite : engine::kNoSprite);
  }
  // Waits in real time because an offer may have set the time scale to 0. The wait and the icon
  // refresh happen even when no pooled object was found, so the new skill still gets its icon.
  co_await engine::Wait::RealSeconds(kFlyingSkillSeconds);
  UpdateSkillIcons();
}

}  // namespace game
