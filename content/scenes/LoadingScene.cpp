/*
 * Builds the first scene in code: the balance holder, a canvas with a plain background, the intro
 * video and a progress label, and last the loading screen. The loading screen is handed pointers
 * to the label and the video player together with the name of the game scene, so those two objects
 * have to exist before it is wired.
 */
#include "content/scenes/LoadingScene.h"

#include <string>

#include "content/scenes/Scenes.h"
#include "content/visuals/Visuals.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/LoadingScreen.h"
#include "game/data/DebugBalanceLoaded.h"
#include "content/balance/Balance.h"

namespace content {

namespace {

// The size is relative to the anchors: on an axis where both anchors are equal it is the full
// extent, and where they span the parent it is added to that span.
engine::RectTransform* AddRect(engine::GameObject* go, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 position,
                               engine::Vec2 size) {
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

}  // namespace

void BuildLoadingScene(engine::World& world) {
  // The balance holder starts first and builds the table before the loading sequence's
  // first wait ends.
  AddBalanceHolder(world);

  engine::GameObject* canvas = world.CreateGameObject("LoadingCanvas");
  canvas->AddComponent<engine::Canvas>();

  engine::GameObject* background = world.CreateGameObject("LoadingBackground", canvas);
  AddRect(background, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* backgroundImage = background->AddComponent<engine::Image>();
  backgroundImage->color = {0.10f, 0.12f, 0.20f, 1};
  backgroundImage->raycastTarget = false;

  engine::GameObject* video = world.CreateGameObject("IntroVideo", canvas);
  // The anchors span the canvas from side to side, so a width of 0 adds nothing to the canvas
  // width, while the height is a fixed 1080.
  AddRect(video, {0, 0.5f}, {1, 0.5f}, {0, 160}, {0, 1080});
  auto* videoImage = video->AddComponent<ShapeImage>();
  videoImage->shape = UiShape::Intro;
  videoImage->raycastTarget = false;
  auto* player = video->AddComponent<engine::VideoPlayer>();
  player->clip = "intro";
  player->frameCount = kIntroVideoFrames;
  player->frameRate = kIntroVideoFrameRate;
  player->playOnAwake = true;

  engine::GameObject* label = world.CreateGameObject("ProgressText", canvas);
  AddRect(label, {0.5f, 0}, {0.5f, 0}, {0, 260}, {600, 120});
  auto* text = label->AddComponent<engine::Text>();
  text->text = "0%";
  text->fontSize = 72;
  text->bold = true;
  text->raycastTarget = false;

  engine::GameObject* screen = world.CreateGameObject("LoadingScreen");
  auto* loading = screen->AddComponent<game::LoadingScreen>();
  loading->loadScene = std::string(kGameSceneName);
  loading->progressText = text;
  loading->_player = player;
}

}  // namespace content
