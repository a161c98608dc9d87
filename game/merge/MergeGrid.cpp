/*
 * Runs the lobby's merge board: it turns the first touch into a drag, decides what a drop means,
 * and creates, restores or clears the units on the slots. Update records the pressed slot and the
 * hovered slot, and on release hands both to ReplaceSlots, which animates the drop and then
 * commits it as a move, merge or swap. While that routine runs, canMove is false and Update
 * ignores touches. During a drag only the unit's transform changes; the slot's entity pointer
 * stays put until the drop settles, so a cancelled drag needs no undo beyond the position. New
 * units enter through AddEntity, whether from a merge, a loaded save or an outside caller, and
 * Awake must have filled the slot table first.
 */
#include "game/merge/MergeGrid.h"

#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "game/core/GameController.h"
#include "game/core/ObjectPooling.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/MergeSlot.h"
#include "game/merge/TutorialController.h"
#include "game/merge/TutorialMergeHand.h"
#include "game/progression/CollectionPanel.h"
#include "game/progression/UIController.h"
#include "game/units/Entity.h"

namespace game {

// Dropping a unit back on its own slot counts as a placement even though that slot is occupied, so
// the equality test must come before the occupancy test. For example, (4, 4, true) is allowed,
// while (4, 7, true) is not and falls through to merge or swap.
bool CanPlaceRule(int first, int second, bool secondOccupied) {
  if (first == -1 || second == -1) return false;
  if (first == second) return true;
  return !secondOccupied;
}

// Comparing the pointers keeps a unit from merging with itself, since its type and level would
// match.
bool CanMergeRule(const Entity* first, const Entity* second) {
  if (!first || !second || first == second) return false;
  // A pair of the highest level has nothing to become: such a drop is a swap.
  if (first->entityLevel >= MAX_ENTITY_LEVEL) return false;
  return first->entityType == second->entityType && first->entityLevel == second->entityLevel;
}

// Child order under allGrids defines the slot numbers, which saved units refer to by index.
// Children past the fifteenth are ignored, and a missing child or one without a MergeSlot leaves a
// null entry, which is why the loops over the table test for null.
void MergeGrid::Awake() {
  Singleton::Awake();
  if (allGrids) {
    engine::Transform& parent = allGrids->transform();
    for (int i = 0; i < kSlotCount && i < parent.childCount(); ++i) {
      MergeSlot* slot = parent.GetChild(i)->gameObject()->GetComponent<MergeSlot>();
      _allGridSlots[static_cast<size_t>(i)] = slot;
      if (slot) slot->slotIndex = i;
    }
  }
  // Subscribed after the table is filled, because AddEntity rejects an index whose slot is still
  // null.
  SaveLoadManager::onLoaded.Add(this, [this](SaveData data) { OnDataLoaded(data); });
}

// Accepts any index, including the -1 used for "no slot", so callers can pass a selection without
// checking it first.
Entity* MergeGrid::EntityAt(int index) const {
  if (index < 0 || index >= kSlotCount) return nullptr;
  MergeSlot* slot = _allGridSlots[static_cast<size_t>(index)];
  return slot ? slot->entity : nullptr;
}

bool MergeGrid::CanPlace(int firstSelectIndex, int secondSelectIndex) const {
  return CanPlaceRule(firstSelectIndex, secondSelectIndex, EntityAt(secondSelectIndex) != nullptr);
}

bool MergeGrid::CanMerge(int firstSelectIndex, int secondSelectIndex) const {
  if (firstSelectIndex == -1 || secondSelectIndex == -1 || firstSelectIndex == secondSelectIndex) return false;
  return CanMergeRule(EntityAt(firstSelectIndex), EntityAt(secondSelectIndex));
}

// A null table entry does not count as an empty slot, matching the search in AddEntity.
bool MergeGrid::HaveEmptySlots() const {
  for (MergeSlot* slot : _allGridSlots)
    if (slot && !slot->entity) return true;
  return false;
}

int MergeGrid::GetEntityCount() const {
  int n = 0;
  for (MergeSlot* slot : _allGridSlots)
    if (slot && slot->entity) ++n;
  return n;
}

// Returns true when the ray hits anything in the layer mask, even if that object is no MergeSlot;
// slot is then null but point is still usable for dragging. On false, point is left as the caller
// had it.
bool MergeGrid::CastTouchRay(engine::Vec2 screenPoint, engine::Vec3& point, MergeSlot*& slot) const {
  slot = nullptr;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(cam->ScreenPointToRay(screenPoint), hit, INFINITY, _mergeSlotLayerMask)) return false;
  point = hit.point;
  if (hit.collider) slot = hit.collider->gameObject()->GetComponent<MergeSlot>();
  return true;
}

MergeSlot* MergeGrid::FigureUnder(engine::Vec2 p, int except) const {
  engine::Camera* cam = engine::Camera::main();
  // Written as a negated comparison so that a NaN height also turns figure picking off.
  if (!cam || !(unitFigureHeight > 0)) return nullptr;
  MergeSlot* best = nullptr;
  float bestDepth = INFINITY;
  for (MergeSlot* slot : _allGridSlots) {
    if (!slot || !slot->entity || slot->slotIndex == except) continue;
    // The figure is drawn upright on the screen from the feet of its renderer, as tall as
    // the figure's height at the feet' depth and as wide.
    const engine::Renderer* figure = slot->entity->gameObject()->GetComponentInChildren<engine::Renderer>();
    const engine::Transform& at = figure ? figure->transform() : slot->entity->transform();
    engine::Vec3 feet = at.position();
    // Projecting two points half a unit either side of the feet gives the number of pixels one
    // world unit covers at that depth.
    engine::Vec3 right = cam->transform().right() * 0.5f;
    engine::Vec3 f = cam->WorldToScreenPoint(feet), a = cam->WorldToScreenPoint(feet - right),
                 b = cam->WorldToScreenPoint(feet + right);
    // A point at or behind the camera has no meaningful screen position.
    if (f.z <= 0) continue;
    float ppu = std::hypot(b.x - a.x, b.y - a.y);
    // With 100 pixels per unit, a figure height of 2 and a scale of 1, h is 200: the box reaches
    // 100 pixels to each side of the feet and 200 up from them. The absolute value keeps a
    // mirrored scale from giving a negative box.
    float h = ppu * unitFigureHeight * std::fabs(at.lossyScale().y);
    if (p.x < f.x - h * 0.5f || p.x > f.x + h * 0.5f || p.y < f.y || p.y > f.y + h) continue;
    if (f.z < bestDepth) {
      bestDepth = f.z;
      best = slot;
    }
  }
  return best;
}

void MergeGrid::Update() {
  GameController* gc = GameController::Instante();
  // Touches during a running drop are skipped, so a finger's Began can be missed; its later phases
  // then find _currentSelectIndex at -1 and move nothing.
  if (!gc || gc->gameState != GameState::Lobby || !canMove) return;
  if (UIController* ui = UIController::Instante(); ui && ui->HaveOverlayPanel()) return;
  if (engine::Input::touchCount() <= 0) return;
  engine::Touch touch = engine::Input::GetTouch(0);
  bool haveTarget = false;
  engine::Vec3 target{};
  engine::Vec3 point{};
  MergeSlot* hitSlot = nullptr;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      // A new touch never carries on an old drag, whether or not it starts on the board.
      _currentSelectIndex = _lastSelectIndex = -1;
      isDrag = false;
      // A finger that lands on the UI (a control, a panel) is the UI's, not the board's.
      if (engine::UI::IsPointerOverUI(world(), touch.position)) break;
      if (MergeSlot* figure = FigureUnder(touch.position)) {
        // The unit drawn there, wherever its figure reaches (over the row behind too).
        isDrag = true;
        _currentSelectIndex = _lastSelectIndex = figure->slotIndex;
        // The figure may reach past the slot colliders, so the ray can miss here. The unit is
        // still picked up, but it stays in place until a later frame gives a point.
        if (CastTouchRay(touch.position, point, hitSlot)) {
          target = {point.x, kDragHeight, point.z};
          haveTarget = true;
        }
      } else if (CastTouchRay(touch.position, point, hitSlot) && hitSlot) {
        isDrag = true;
        _currentSelectIndex = _lastSelectIndex = hitSlot->slotIndex;
        if (hitSlot->entity) {
          target = {point.x, kDragHeight, point.z};
          haveTarget = true;
        }
      }
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary: {
      // A press on an empty slot also sets the selection, so the occupant has to be checked before
      // anything is dragged.
      if (_currentSelectIndex == -1 || !EntityAt(_currentSelectIndex)) break;
      if (!CastTouchRay(touch.position, point, hitSlot)) break;
      // Over another unit's figure, the drop goes to that unit's slot.
      if (MergeSlot* figure = FigureUnder(touch.position, _currentSelectIndex)) hitSlot = figure;
      target = {point.x, kDragHeight, point.z};
      haveTarget = true;
      // The previous hover is cleared before the new one is drawn, so at most one slot stays
      // highlighted as the finger crosses the board.
      if (_lastSelectIndex != -1 && _allGridSlots[static_cast<size_t>(_lastSelectIndex)])
        _allGridSlots[static_cast<size_t>(_lastSelectIndex)]->SetSlotState(MergeSlotState::Default, _defaultColor);
      if (hitSlot) {
        _lastSelectIndex = hitSlot->slotIndex;
        // The select colour announces a move or a merge, the replace colour a swap.
        bool fits = CanPlace(_currentSelectIndex, _lastSelectIndex) || CanMerge(_currentSelectIndex, _lastSelectIndex);
        hitSlot->SetSlotState(MergeSlotState::Dotted, fits ? _selectColor : _replaceColor);
      } else {
        // Off the slots, the target falls back to the unit's own slot, so releasing there returns
        // it home. The table entry needs no null check, since EntityAt has already found a unit on
        // it.
        _lastSelectIndex = _currentSelectIndex;
        _allGridSlots[static_cast<size_t>(_currentSelectIndex)]->SetSlotState(MergeSlotState::Dotted, _selectColor);
      }
      break;
    }
    case engine::TouchPhase::Ended:
      // The indices are passed by value before being reset below. A release without a valid
      // selection passes -1, which ReplaceSlots turns away.
      StartRoutine(ReplaceSlots(_currentSelectIndex, _lastSelectIndex));
      if (_lastSelectIndex >= 0 && _lastSelectIndex < kSlotCount && _allGridSlots[static_cast<size_t>(_lastSelectIndex)])
        _allGridSlots[static_cast<size_t>(_lastSelectIndex)]->SetSlotState(MergeSlotState::Default, _defaultColor);
      _currentSelectIndex = _lastSelectIndex = -1;
      isDrag = false;
      break;
    case engine::TouchPhase::Canceled:
      CancelDrag();
      break;
  }
  // A frame whose ray hits nothing leaves the dragged unit where it is.
  if (isDrag && haveTarget && _currentSelectIndex != -1) {
    if (Entity* unit = EntityAt(_currentSelectIndex)) {
      // Moves a share of the remaining gap: at 60 frames per second about 0.0167 x 7.5 = 0.125 of
      // it. The clamp keeps a long frame, such as 0.2 s giving 1.5, from overshooting the finger.
      float f = std::clamp(engine::Time::deltaTime() * kDragFollowRate, 0.0f, 1.0f);
      unit->transform().SetPosition(engine::Lerp(unit->transform().position(), target, f));
    }
  }
}

// Decides the kind of drop once at the start, slides the units for kDropSeconds, and leaves the
// change of slot ownership to the guard's settle call.
engine::Routine MergeGrid::ReplaceSlots(int first, int second) {
  if (first < 0 || first >= kSlotCount || second < 0 || second >= kSlotCount || !EntityAt(first)) {
    canMove = true;
    co_return;
  }
  enum class Mode { Place, Merge, Swap };
  Mode mode = Mode::Swap;
  MergeSlot* from = _allGridSlots[static_cast<size_t>(first)];
  MergeSlot* to = _allGridSlots[static_cast<size_t>(second)];
  // The drop's result, at its end or at once when the sequence is cut short while the board
  // is still in play (so the merged-away units never linger on their slots, hidden).
  auto settle = [this, &mode, from, to, first, second] {
    switch (mode) {
      case Mode::Place: {
        if (Entity* unit = from->entity) {
          unit->transform().SetPosition(to->position());
          to->entity = unit;
          // When a unit is dropped on its own slot, from and to are the same object, and clearing
          // it would lose the unit.
          if (first != second) from->entity = nullptr;
        }
        break;
      }
      case Mode::Merge: {
        if (from->entity) from->entity->transform().SetPosition(to->position());
        from->entity = nullptr;
        if (Entity* stay = to->entity) {
          // Two units of level 2 leave one of level 3 on the second slot. AddEntity switches off
          // the unit still standing there, and its own save is suppressed because the guard saves
          // once afterwards.
          AddEntity(stay->entityType, stay->entityLevel + 1, true, second, false);
          if (TutorialController* tc = TutorialController::Instante(); tc && tc->GetCurrentStep() == 1) tc->NextStep();
        }
        break;
      }
      case Mode::Swap: {
        Entity* a = from->entity;
        Entity* b = to->entity;
        if (a) a->transform().SetPosition(to->position());
        if (b) b->transform().SetPosition(from->position());
        from->entity = b;
        to->entity = a;
        break;
      }
    }
  };
  canMove = false;
  // Declared after mode and settle, so it is destroyed before them and can still use both. If the
  // board is no longer active, slot ownership stays as it was and nothing is saved, but canMove is
  // restored either way. Settling comes before saving so that the final layout is what gets
  // stored.
  engine::ScopeGuard unlock([this, &settle] {
    bool inPlay = gameObject()->activeInHierarchy();
    if (inPlay) settle();
    canMove = true;
    if (inPlay) SaveLoadManager::SaveData();
  });
  // Placement is tested first and merging second; an occupied target that fits neither keeps the
  // initial Swap mode.
  if (CanPlace(first, second)) {
    mode = Mode::Place;
  } else if (CanMerge(first, second)) {
    mode = Mode::Merge;
    if (from->entity->anim) from->entity->anim->SetTrigger("MergeHide");
    if (to->entity->anim) to->entity->anim->SetTrigger("MergeHide");
    AudioManager::Effect(mergeSound);
  }
  float elapsed = 0;
  while (elapsed <= kDropSeconds) {
    elapsed += engine::Time::deltaTime();
    // The factor is the elapsed time in seconds, not the share of the drop: at 0.1 s a unit covers
    // a tenth of its remaining gap. The slide therefore only approaches the target, and settle
    // sets the exact position.
    float f = std::clamp(elapsed, 0.0f, 1.0f);
    // Checked again each frame, because ClearGrid can empty the slots while the routine is
    // waiting.
    if (from->entity) {
      engine::Transform& t = from->entity->transform();
      t.SetPosition(engine::Lerp(t.position(), to->position(), f));
    }
    if (mode == Mode::Swap && to->entity) {
      engine::Transform& t = to->entity->transform();
      t.SetPosition(engine::Lerp(t.position(), from->position(), f));
    }
    co_await engine::Wait::EndOfFrame();
  }
}

void MergeGrid::CancelDrag() {
  // The system took the touch away: no drop, the unit goes back onto its own slot.
  if (_lastSelectIndex >= 0 && _lastSelectIndex < kSlotCount && _allGridSlots[static_cast<size_t>(_lastSelectIndex)])
    _allGridSlots[static_cast<size_t>(_lastSelectIndex)]->SetSlotState(MergeSlotState::Default, _defaultColor);
  // The slot kept its entity pointer throughout the drag, so restoring the position is enough.
  if (MergeSlot* slot = _currentSelectIndex >= 0 && _currentSelectIndex < kSlotCount
                            ? _allGridSlots[static_cast<size_t>(_currentSelectIndex)]
                            : nullptr;
      slot && slot->entity)
    slot->entity->transform().SetPosition(slot->position());
  _currentSelectIndex = _lastSelectIndex = -1;
  isDrag = false;
}

// Overwrites the slot's pointer without looking at the old occupant; callers must pick an empty
// slot or switch that unit off first.
void MergeGrid::PlaceOnSlot(Entity* unit, MergeSlot* slot) {
  unit->SetAgentActive(false);
  unit->transform().SetPosition(slot->position());
  if (unit->anim) unit->anim->SetTrigger("MergeIdle");
  slot->entity = unit;
}

// A slotIndex of -1 means the first empty slot; an explicit index replaces whatever unit stands
// there. Level and slot are checked before the pool is asked, so a rejected call takes no object
// out of it.
void MergeGrid::AddEntity(EntityType entityType, int entityLvl, bool cloudVfx, int slotIndex, bool saveData) {
  std::string key = UnitKey(entityType, entityLvl);
  if (entityLvl > MAX_ENTITY_LEVEL) {
    engine::Log::Write("Can't add " + key + ", Max entity lvl - " + std::to_string(MAX_ENTITY_LEVEL));
    return;
  }
  if (slotIndex < -1 || slotIndex >= kSlotCount || (slotIndex >= 0 && !_allGridSlots[static_cast<size_t>(slotIndex)])) {
    engine::Log::Write("Can't add " + key + " to slot " + std::to_string(slotIndex) + ": no such slot");
    return;
  }
  ObjectPooling* pool = ObjectPooling::Instante();
  engine::GameObject* go = pool ? pool->GetObject(key, true) : nullptr;
  Entity* unit = go ? go->GetComponent<Entity>() : nullptr;
  if (!unit) {
    // An object without an Entity cannot be used, so it is switched off instead of being left
    // visible in the scene.
    if (go) go->SetActive(false);
    return;
  }
  unit->isEnemy = false;  // a pooled copy may have fought for the enemy before
  unit->transform().SetEulerAngles({0, 0, 0});
  TutorialController* tc = TutorialController::Instante();
  if (slotIndex == -1) {
    MergeSlot* empty = nullptr;
    for (MergeSlot* slot : _allGridSlots)
      if (slot && !slot->entity) {
        empty = slot;
        break;
      }
    if (empty) {
      PlaceOnSlot(unit, empty);
      if (tc && tc->GetCurrentStep() == 1 && tc->mergeHand) tc->mergeHand->SetSecondTarget(unit);
    } else {
      // On a full board the unit is switched off again, which also makes the activity test below
      // skip the cloud.
      go->SetActive(false);
      engine::Log::Write("No empty cells to add: " + key);
    }
  } else {
    MergeSlot* slot = _allGridSlots[static_cast<size_t>(slotIndex)];
    if (slot->entity) slot->entity->gameObject()->SetActive(false);
    PlaceOnSlot(unit, slot);
    if (slotIndex == 0 && !engine::PlayerPrefs::HasKey(TutorialController::kFirstTutorialKey) && tc && tc->mergeHand)
      tc->mergeHand->firstEntity = unit;
    std::string cardKey = "HaveCard_" + key;
    // Restoring a save passes cloudVfx as false, so it neither marks cards as owned nor opens the
    // card panel. The stored flag limits both to the first time a given kind and level appears.
    if (cloudVfx && engine::PlayerPrefs::GetInt(cardKey, 0) == 0) {
      engine::PlayerPrefs::SetInt(cardKey, 1);
      std::string kind(ToString(entityType));
      // The lambda takes an unsigned char because std::tolower is undefined for negative values
      // other than EOF.
      std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      std::string newKey = "have_new_card_" + kind;
      // The saturating sum holds the counter at its limit instead of overflowing.
      engine::PlayerPrefs::SetInt(newKey, engine::SaturatingAdd(engine::PlayerPrefs::GetInt(newKey, 0), 1));
      if (UIController* ui = UIController::Instante(); ui && ui->collectionPanel)
        ui->collectionPanel->ShowCardInfo(entityType, entityLvl, true);
    }
  }
  if (go->activeInHierarchy() && cloudVfx && pool) {
    if (engine::GameObject* cloud = pool->GetObject("CloudVFX", true))
      cloud->transform().SetPosition(unit->transform().position() + engine::Vec3::Up());
  }
  if (saveData) SaveLoadManager::SaveData();
}

void MergeGrid::OnDataLoaded(const SaveData& saveData) {
  if (!saveData.allEntity) return;
  // Saving is off for each unit, so a half-restored board is not written back. An entry with a bad
  // index or too high a level is logged and skipped by AddEntity, and the rest still load.
  for (const auto& e : *saveData.allEntity)
    if (e) AddEntity(e->entityType, e->entityLevel, false, e->indexInMergeGrid, false);
}

// Puts the units back into their board pose while they stay bound to their slots. Triggers and the
// attack flag are cleared before MergeIdle is set, so that leftovers do not compete with it.
void MergeGrid::EntityToGrid() {
  for (MergeSlot* slot : _allGridSlots) {
    if (!slot || !slot->entity) continue;
    Entity* unit = slot->entity;
    unit->SetAgentActive(false);
    unit->transform().SetPosition(slot->position());
    unit->transform().SetEulerAngles({0, 0, 0});
    if (unit->anim) {
      unit->anim->ResetTrigger("Die");
      unit->anim->ResetTrigger("Idle");
      unit->anim->ResetTrigger("Move");
      unit->anim->SetBool("Attack", false);
      unit->anim->SetTrigger("MergeIdle");
    }
    unit->animationState = AnimationState::Idle;
  }
}

void MergeGrid::ClearGrid() {
  for (MergeSlot* slot : _allGridSlots) {
    if (!slot || !slot->entity) continue;
    slot->entity->gameObject()->SetActive(false);
    slot->entity = nullptr;
  }
  // Saved once, after the last slot is emptied, so no partly cleared board is stored.
  SaveLoadManager::SaveData();
}

}  // namespace game
