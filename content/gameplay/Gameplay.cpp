// The game scene's gameplay objects: camera, merge board, enemy formation, rooms, HUD,
// services and the object pool; and the state queries of the scenario runner.
#include "content/gameplay/Gameplay.h"

#include <string>

#include "content/assets/SoundId.h"
#include "content/assets/SpriteId.h"
#include "content/camera/FightFraming.h"
#include "content/gameplay/GameLayout.h"
#include "content/gameplay/HudBuilder.h"
#include "content/gameplay/UnitTemplates.h"
#include "content/visuals/Visuals.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsControllerReward.h"
#include "game/ads/Advertising.h"
#include "game/core/GameController.h"
#include "game/core/LevelChapter.h"
#include "game/core/LevelController.h"
#include "game/core/LocationSwitcher.h"
#include "game/core/ObjectPooling.h"
#include "game/core/SaveState.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/MergeEnemySlot.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/merge/TutorialController.h"
#include "game/progression/GamemodesPanel.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/UIController.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"
#include "game/units/EntityHealthIndicatorController.h"

namespace content {

using engine::GameObject;
using engine::Vec3;
using game::EntityType;

namespace {

engine::Camera* BuildCamera(engine::World& w) {
  GameObject* go = w.CreateGameObject("Main Camera");
  go->tag = "MainCamera";
  go->transform().SetPosition(layout::kCameraPosition);
  // The camera has to be placed before this call, because LookAt works out the direction from
  // where the object stands at that moment.
  go->transform().LookAt(layout::kCameraLookAt);
  auto* cam = go->AddComponent<engine::Camera>();
  cam->fieldOfView = layout::kCameraFieldOfView;
  cam->backgroundColor = {0.12f, 0.13f, 0.16f, 1};
  // The point is the middle of the room's low-z face: the centre moved by half the depth, with x
  // and y unchanged. A centre at z 10 and a depth of 8 would give z 6.
  go->AddComponent<FightFraming>()->nearestPoint = layout::kRoomCenter - Vec3{0, 0, layout::kRoomSize.z * 0.5f};
  return cam;
}

// A box over a slot where its unit's figure is drawn (world units, from the slot's centre).
constexpr Vec3 kUnitBodyCenter{0, 1.0f, 0};
// Centred 1.0 up and 2.0 high, the box spans y 0 to 2, so it stands on the slot instead of
// reaching through it.
constexpr Vec3 kUnitBodySize{1.3f, 2.0f, 0.4f};

// Turns a slot index into a place on the board, filling row after row towards lower z. The 2.0 is
// the middle of five columns, so it has to change together with kBoardColumns. With five columns,
// index 7 is row 1, column 2: x is 0 and z is one spacing below kBoardFrontZ.
Vec3 BoardSlotPosition(int i) {
  int row = i / layout::kBoardColumns, col = i % layout::kBoardColumns;
  float x = (static_cast<float>(col) - 2.0f) * layout::kBoardSpacingX;
  return {x, 0, layout::kBoardFrontZ - static_cast<float>(row) * layout::kBoardSpacingZ};
}

// Returns the allGrids object and not the board, because MergeGrid is given the parent of the
// slots. Slots are created in index order, so child i stands where BoardSlotPosition(i) puts it.
GameObject* BuildBoard(engine::World& w) {
  GameObject* board = w.CreateGameObject("MergeBoard");
  board->layer = layout::kBoardLayer;
  auto* under = board->AddComponent<engine::BoxCollider>();
  under->center = layout::kBoardCenter;
  under->size = layout::kBoardSize;
  GameObject* grids = w.CreateGameObject("allGrids", board);
  // One material is made before the loop and shared by the slots, so a change to it shows on the
  // whole board.
  auto material = std::make_shared<engine::Material>();
  material->name = "slot";
  material->mainTexture = assets::sprite::slot_default;
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
    GameObject* s = w.CreateGameObject("Slot" + std::to_string(i), grids);
    s->layer = layout::kBoardLayer;
    s->transform().localPosition = BoardSlotPosition(i);
    auto* box = s->AddComponent<engine::BoxCollider>();
    box->size = layout::kSlotColliderSize;
    // The body of the unit standing on the slot: pressing it picks the slot as its tile does.
    auto* body = s->AddComponent<engine::BoxCollider>();
    body->center = kUnitBodyCenter;
    body->size = kUnitBodySize;
    // The body box starts disabled, since an empty slot has no figure to press. SlotBody below
    // receives both the box and the slot it belongs to.
    body->SetEnabled(false);
    auto* r = s->AddComponent<engine::SpriteRenderer>();
    r->sprite = assets::sprite::slot_default;
    // The tile is drawn with the collider's own x and z, so what the player sees and what can be
    // pressed cover the same ground.
    r->size = {layout::kSlotColliderSize.x, 0.05f, layout::kSlotColliderSize.z};
    r->sharedMaterial = material;
    auto* slot = s->AddComponent<game::MergeSlot>();
    auto* bodyOn = s->AddComponent<SlotBody>();
    bodyOn->body = body;
    bodyOn->slot = slot;
    slot->_defaultSlot = assets::sprite::slot_default;
    slot->_dottedSlot = assets::sprite::slot_dotted;
  }
  return grids;
}

// Lays the slots out row by row, so entry i of the result is row i / 5, column i % 5. Unlike the
// merge board, the rows step towards higher z.
std::vector<game::MergeEnemySlot*> BuildEnemySlots(engine::World& w) {
  GameObject* formation = w.CreateGameObject("EnemySlots");
  std::vector<game::MergeEnemySlot*> slots;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 5; ++col) {
      int i = row * 5 + col;
      GameObject* go = w.CreateGameObject("EnemySlot" + std::to_string(i), formation);
      float x = (static_cast<float>(col) - 2.0f) * layout::kEnemySpacingX;
      go->transform().localPosition = {x, 0, layout::kEnemyFrontZ + static_cast<float>(row) * layout::kEnemySpacingZ};
      auto* slot = go->AddComponent<game::MergeEnemySlot>();
      // The rank is the column's position in kCentreOut: a table starting 2, 1 gives column 2 rank
      // 0 and column 1 rank 1. The table must hold each of 0 to 4 once, or two slots in a row
      // would end up with equal priorities.
      int rank = 0;
      for (int k = 0; k < 5; ++k)
        if (layout::kCentreOut[static_cast<size_t>(k)] == col) rank = k;
      // Both priorities run from 1 to 15 over the formation. For fighters, row 0 with rank 0 gives
      // 1 and row 2 with rank 4 gives 15; for archers the rows are reversed, so row 2 with rank 0
      // gives 1 and row 0 with rank 4 gives 15.
      slot->fighterPriority = row * 5 + rank + 1;       // front row first
      slot->archerPriority = (2 - row) * 5 + rank + 1;  // back row first
      slots.push_back(slot);
    }
  return slots;
}

game::LocationSwitcher* BuildRooms(engine::World& w) {
  GameObject* rooms = w.CreateGameObject("LocationSwitcher");
  for (int k = 0; k < game::kLocationCount; ++k) {
    auto name = game::ToString(static_cast<game::LocationName>(k));
    // Rooms are created inactive and share one position, so they would overlap if several were
    // shown at once. The object's name comes from the location enum.
    GameObject* room = w.CreateGameObject(std::string(name), rooms, false);
    auto* r = room->AddComponent<RoomVisual>();
    r->label = std::string(name);
    r->size = layout::kRoomSize;
    auto material = std::make_shared<engine::Material>();
    material->name = k < 10 ? "Factory" : (k < 20 ? "Junk" : "Park");
    r->sharedMaterial = material;
    // Locations come in bands of ten per theme, and the remainder picks the look within the band:
    // location 23 is a Park room with variant 3. The material name above uses the same limits, so
    // both must change together.
    r->theme = k < 10 ? RoomTheme::Factory : (k < 20 ? RoomTheme::Junk : RoomTheme::Park);
    r->variant = k % 10;
    room->transform().localPosition = layout::kRoomCenter;
  }
  return rooms->AddComponent<game::LocationSwitcher>();
}

// Chapter c plays locations c * 10 to c * 10 + 9, which are the same bands of ten that BuildRooms
// themes. Chapter index 1, level index 4 is location 14, a Junk room. Reordering the location enum
// would therefore move levels into other rooms.
std::vector<game::LevelChapter> Chapters() {
  std::vector<game::LevelChapter> chapters(3);
  const float coefficients[3] = {1.38f, 1.23f, 1.17f};
  const float money[3] = {1.0f, 1.6f, 2.0f};
  for (int c = 0; c < 3; ++c) {
    chapters[static_cast<size_t>(c)].levelCoefficient = coefficients[c];
    chapters[static_cast<size_t>(c)].moneyCoefficient = money[c];
    for (int l = 0; l < 10; ++l)
      chapters[static_cast<size_t>(c)].levels.push_back({static_cast<game::LocationName>(c * 10 + l), ""});
  }
  return chapters;
}

GameObject* Service(engine::World& w, const char* name) { return w.CreateGameObject(name); }

}  // namespace

// The slots, rooms and HUD are built first because the services are wired with plain pointers to
// them. A new service that needs a HUD element has to come after BuildHud, and its place among the
// services also decides when its save listener runs.
void BuildGameplay(engine::World& world) {
  engine::World& w = world;
  BuildCamera(w);
  GameObject* grids = BuildBoard(w);
  std::vector<game::MergeEnemySlot*> enemySlots = BuildEnemySlots(w);
  game::LocationSwitcher* rooms = BuildRooms(w);
  engine::NavSystem& nav = w.GetSystem<engine::NavSystem>();
  // Only the x limits are set here, equally far to both sides of 0; the z limits keep the values
  // they already have.
  nav.walkable.minX = -layout::kWalkableHalfWidth;
  nav.walkable.maxX = layout::kWalkableHalfWidth;
  GameObject* exit = w.CreateGameObject("NextRoomPosition");
  exit->transform().SetPosition(layout::kNextRoomPosition);
  GameObject* entry = w.CreateGameObject("PrevRoomPosition");
  entry->transform().SetPosition(layout::kPrevRoomPosition);
  Hud hud = BuildHud(w);

  // Services, in the order their save listeners are to run.
  auto* gc = Service(w, "GameController")->AddComponent<game::GameController>();
  gc->orbCountMin = layout::kOrbsMin;
  gc->orbCountMax = layout::kOrbsMax;
  gc->coinCountMin = layout::kCoinsMin;
  gc->coinCountMax = layout::kCoinsMax;
  auto* lc = Service(w, "LevelController")->AddComponent<game::LevelController>();
  lc->levelChapters = Chapters();
  lc->enemySlots = enemySlots;
  lc->nextRoomPosition = &exit->transform();
  lc->prevRoomPosition = &entry->transform();
  lc->switchRoomFade = hud.switchRoomFade;
  lc->levelBar = hud.levelBar;
  lc->locationSwitcher = rooms;

  auto* grid = Service(w, "MergeGrid")->AddComponent<game::MergeGrid>();
  grid->allGrids = grids;
  // The mask has one bit per layer, so the layer number is shifted into place: layer 8 would give
  // 256. It must name the layer BuildBoard put the slots on, or queries with this mask would miss
  // them.
  grid->_mergeSlotLayerMask = 1 << layout::kBoardLayer;
  grid->unitFigureHeight = layout::kUnitDrawnHeight;
  grid->_defaultColor = layout::kSlotDefault;
  grid->_selectColor = layout::kSlotSelect;
  grid->_replaceColor = layout::kSlotReplace;
  grid->mergeSound = assets::sound::merge;

  GameObject* uiObject = Service(w, "UIController");
  auto* bars = uiObject->AddComponent<game::EntityHealthIndicatorController>();
  bars->parent = hud.healthBars;
  bars->playerColor = layout::kPlayerBar;
  bars->enemyColor = layout::kEnemyBar;
  auto* ui = uiObject->AddComponent<game::UIController>();
  ui->collectionKnob = hud.collectionKnob;
  ui->healthIndicator = bars;
  ui->levelText = hud.levelText;
  ui->moneyText = hud.moneyText;
  ui->skillButtons = hud.skillButtons;
  ui->balanceCoin = hud.balanceCoin;
  ui->experienceOrb = hud.experienceOrb;
  ui->flyingSkill = hud.flyingSkill;
  ui->leftAdEntity = hud.leftAdEntity;
  ui->rightAdEntity = hud.rightAdEntity;
  ui->noAdInfo = hud.noAdInfo;
  ui->noEmptyCellsInfo = hud.noEmptyCellsInfo;
  ui->gameModesPanel = hud.gameModesPanel;
  ui->resultPanel = hud.resultPanel;
  ui->collectPanel = hud.collectPanel;
  ui->lobbyPanel = hud.lobbyPanel;
  ui->inGamePanel = hud.inGamePanel;
  ui->rewardCoinText = hud.chestRewardText;
  // The lambda copies the pointer, since it runs on a later press, when the local variable is
  // gone. The component must live as long as the button can be pressed.
  hud.chestButton->onClick.AddListener([ui] { ui->openChest(); });
  // The component sits on the button, because the panel it opens starts hidden. The panel's own
  // close button, wired in BuildHud, hides it again.
  auto* modes = hud.gameModesButton->gameObject()->AddComponent<game::GamemodesPanel>();
  modes->gameModesPanel = hud.gameModesPanel;
  hud.gameModesButton->onClick.AddListener([modes] { modes->OpenGameModes(); });

  auto* plc = Service(w, "PlayerLevelController")->AddComponent<game::PlayerLevelController>();
  plc->levelText = hud.playerLevelText;
  plc->levelLine = hud.levelLine;
  plc->levelUpSound = assets::sound::level_up;
  auto* skills = Service(w, "SkillsController")->AddComponent<game::SkillsController>();
  game::SkillsController::MakeDefaultCatalogues(*skills);
  skills->allSkillButtons = hud.skillButtonList;
  skills->skillIcons = hud.skillIcons;
  // The game controller is created first for the listener order, so these two links can be filled
  // in only now that both components exist.
  gc->playerLevelController = plc;
  gc->skillsController = skills;
  hud.startFightButton->onClick.AddListener([gc] { gc->StartFight(); });

  auto* tutorial = Service(w, "TutorialController")->AddComponent<game::TutorialController>();
  tutorial->mergeHand = hud.mergeHand;
  tutorial->_buyDragonHand = hud.buyHand;
  tutorial->_startFightHand = hud.startFightHand;
  tutorial->_startFightBtn = hud.startFightButton;
  tutorial->_collectionBtn = hud.collectionButton;
  tutorial->_settingsBtn = hud.settingsButton;
  // In the tutorial's fields, monster means the archer button and dragon the fighter button;
  // _buyDragonHand above follows the same reading, as that hand hovers over the fighter button.
  tutorial->_buyMonsterBtn = hud.buyArcherButton;
  tutorial->_buyDragonBtn = hud.buyFighterButton;
  tutorial->_BuyArcher = hud.buyArcherButton->gameObject();

  Service(w, "Advertising")->AddComponent<game::Advertising>();
  Service(w, "AdsControllerReward")->AddComponent<game::AdsControllerReward>();

  auto* pool = Service(w, "ObjectPooling")->AddComponent<game::ObjectPooling>();
  // One pool entry is made for each pair of kind and level. Levels start at 1 and include the
  // maximum, so a maximum of 10 would give 20 entries. UnitKey builds the pool key, so code asking
  // for a unit should build its key the same way.
  for (EntityType type : {EntityType::Fighter, EntityType::Archer})
    for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level)
      pool->_objectToPool.push_back({game::UnitKey(type, level), UnitPrefab(type, level), layout::kUnitCopies, {}});
  pool->_objectToPool.push_back({"FlyCoin", FlyCoinPrefab(), layout::kFlyCoinCopies, {}});
  pool->_objectToPool.push_back({"ExperienceOrb", ExperienceOrbPrefab(), layout::kExperienceOrbCopies, {}});
  pool->_objectToPool.push_back({"HealthIndicator", HealthIndicatorPrefab(), layout::kHealthIndicatorCopies, {}});
  pool->_objectToPool.push_back({"CloudVFX", EffectPrefab("CloudVFX", EffectLook::Cloud, 0.6f, 1.8f), layout::kCloudCopies, {}});
  // The key comes from AttackEffectName and may differ from the prefab's own name, so attack
  // effects are to be requested through that function and not as SlashVFX or ArrowVFX.
  pool->_objectToPool.push_back({AttackEffectName(EntityType::Fighter),
                                 EffectPrefab("SlashVFX", EffectLook::Slash, 0.25f, 1.0f),
                                 layout::kAttackEffectCopies,
                                 {}});
  pool->_objectToPool.push_back({AttackEffectName(EntityType::Archer),
                                 EffectPrefab("ArrowVFX", EffectLook::Arrow, 0.3f, 0.8f),
                                 layout::kAttackEffectCopies,
                                 {}});

  // The hook is a static member, shared by the whole program and not tied to this world; building
  // another world just stores the same function again.
  game::SaveLoadManager::gatherState = game::GatherSaveState;
}

}  // namespace content
