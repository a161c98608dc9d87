#include "game/core/LoadingScreen.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/platform/Log.h"
#include "game/data/DebugBalanceLoaded.h"

namespace game {

std::string LoadingScreen::ProgressLabel(float progress) {
  // Single precision as the engine reports it: 0.9f x 100 is exactly 90 in float.
  float percent = progress * 100.0f;
  return std::to_string(engine::SaturateToInt(std::trunc(percent))) + "%";
}

bool LoadingScreen::VideoNearEnd() const {
  if (!_player) return true;
  return _player->frame() > _player->frameCount - kVideoTailFrames;
}

void LoadingScreen::SetText(const std::string& text) {
  if (progressText) progressText->text = text;
}

void LoadingScreen::Start() { StartRoutine(LoadGameAsync()); }

engine::Routine LoadingScreen::LoadGameAsync() {
  co_await engine::Wait::Seconds(0.5f);
  _load = world().LoadSceneAsync(loadScene);
  _load->allowSceneActivation = false;

  while (_load->progress < 0.9f || !VideoNearEnd()) {
    SetText(ProgressLabel(_load->progress));
    co_await engine::Wait::EndOfFrame();
  }
  SetText("99%");

  // Without a holder there is no table to wait for; the game scene then runs on the values
  // its components were created with.
  if (!DebugBalanceLoaded::Instante()) engine::Log::Write("LoadingScreen: no balance holder in this scene");
  while (DebugBalanceLoaded* holder = DebugBalanceLoaded::Instante()) {
    if (holder->isLoaded) break;
    co_await engine::Wait::FixedStep();
  }

  SetText("100%");
  co_await engine::Wait::Seconds(1.0f);
  _load->allowSceneActivation = true;
}

}  // namespace game
