#pragma once
// The lobby's merge board: 15 slots; drag a unit onto an empty slot to move it, onto the
// same kind and level to merge, onto any other unit to swap. The source of the player's
// army when a fight starts.
#include <array>
#include <cstdint>

#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/audio/SoundId.h"
#include "game/core/GameTypes.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
struct Ray;
}  // namespace engine

namespace game {

class Entity;
class MergeSlot;
struct SaveData;

// The drop rules over the board's slots (-1 = no slot).
bool CanPlaceRule(int first, int second, bool secondOccupied);
bool CanMergeRule(const Entity* first, const Entity* second);

class MergeGrid : public Singleton<MergeGrid> {
 public:
  static constexpr int kSlotCount = 15;
  static constexpr float kDragHeight = 1.5f;      // world units above the board
  static constexpr float kDragFollowRate = 7.5f;  // fraction of the gap per second
  static constexpr float kDropSeconds = 0.2f;

  engine::GameObject* allGrids = nullptr;  // parent of the 15 slot objects, in slot order
  engine::Color _defaultColor{1, 1, 1, 1};
  engine::Color _selectColor{0, 1, 0, 1};
  engine::Color _replaceColor{1, 1, 0, 1};
  SoundId mergeSound;  // played when two units merge
  int _mergeSlotLayerMask = -1;
  // World units from a unit's feet to the top of its figure as drawn (scaled by the figure's
  // own scale), its width the same; set in the scene. A press anywhere on that box picks the
  // unit, the figure nearest the camera (drawn in front) winning where figures overlap;
  // 0 picks by the slots' colliders alone.
  float unitFigureHeight = 0;
  bool isDrag = false;
  bool canMove = true;
  std::array<MergeSlot*, kSlotCount> _allGridSlots{};
  int _currentSelectIndex = -1;
  int _lastSelectIndex = -1;

  void Awake() override;
  void Update() override;

  void AddEntity(EntityType entityType, int entityLvl, bool cloudVfx, int slotIndex, bool saveData);
  engine::Routine ReplaceSlots(int firstSelectIndex, int secondSelectIndex);
  bool CanPlace(int firstSelectIndex, int secondSelectIndex) const;
  bool CanMerge(int firstSelectIndex, int secondSelectIndex) const;
  bool HaveEmptySlots() const;
  int GetEntityCount() const;
  void OnDataLoaded(const SaveData& saveData);
  void EntityToGrid();
  void ClearGrid();

  // Ends a drag without a drop (a cancelled touch): the unit goes back onto its slot.
  void CancelDrag();

  // The unit on slot `index`, or null for an empty or missing slot.
  Entity* EntityAt(int index) const;

 private:
  void PlaceOnSlot(Entity* unit, MergeSlot* slot);
  bool CastTouchRay(engine::Vec2 screenPoint, engine::Vec3& point, MergeSlot*& slot) const;
  // The slot of the unit whose drawn figure is under the screen point, nearest the camera
  // first; null when the point is on no figure. `except` (a slot index) is left out.
  MergeSlot* FigureUnder(engine::Vec2 screenPoint, int except = -1) const;
  engine::Vec3 _dragTarget{0, 0, 0};
  bool _haveDragTarget = false;
};

}  // namespace game
