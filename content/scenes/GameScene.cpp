#include "content/scenes/GameScene.h"

#include "content/audio/AudioBuilder.h"
#include "content/collection/Collection.h"
#include "content/gameplay/Gameplay.h"
#include "content/lobby/LobbyEconomy.h"
#include "content/scenes/Scenes.h"
#include "content/scenery/SceneryBuilder.h"
#include "content/skills/SkillsBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DebugBalance.h"
#include "game/data/SaveLoadManager.h"

namespace content {

// Why the balance broadcast precedes the save broadcast: both are sent from Start, and the
// world calls Start once per component, in the order the components were created, in the
// first frame after the scene is built (World::RunStarts). Every Awake of the scene (where
// the listeners of both broadcasts register) runs before that, when the build ends. So the
// broadcaster is created first and the save loader last: DebugBalance::Start hands out the
// table before any other component of the scene starts, and SaveLoadManager::Start hands
// out the save record after all of them, when every balance consumer holds its values.
void BuildGameScene(engine::World& world) {
  engine::GameObject* broadcaster = world.CreateGameObject("DebugBalance");
  auto* balance = broadcaster->AddComponent<game::DebugBalance>();

  // The balance connection indicator, a small square in the top-left corner, is one of the
  // testing controls.
  engine::GameObject* debugCanvas = world.CreateGameObject("DebugCanvas", nullptr, DebugTools());
  debugCanvas->AddComponent<engine::Canvas>()->sortingOrder = 100;
  engine::GameObject* indicator = world.CreateGameObject("ConnectionIndicator", debugCanvas);
  auto* rect = indicator->AddComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = {0, 1};
  rect->pivot = {0, 1};
  rect->anchoredPosition = {16, -16};
  rect->sizeDelta = {36, 36};
  auto* image = indicator->AddComponent<engine::Image>();
  image->raycastTarget = false;
  balance->connectionImage = image;

  BuildGameplay(world);
  BuildLobbyEconomy(world);
  BuildAudio(world);
  BuildScenery(world);
  BuildSkills(world);
  BuildCollection(world);

  BindClickSounds(world);

  world.CreateGameObject("SaveLoadManager")->AddComponent<game::SaveLoadManager>();
}

}  // namespace content
