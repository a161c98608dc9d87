#pragma once
// The first scene's loading screen: the intro video plays while the game scene loads in the
// background; the game scene is let in once the load is ready, the video is within its last
// 25 frames and the balance table is built.
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"

namespace game {

class LoadingScreen : public engine::Component {
 public:
  // The activation is let in only after the video is past this many frames before its end.
  static constexpr int64_t kVideoTailFrames = 25;

  engine::Text* progressText = nullptr;    // set in the scene
  std::string loadScene;                   // set in the scene: the game scene's name
  engine::VideoPlayer* _player = nullptr;  // set in the scene: the intro video

  void Start() override;

  // 0.5 s, then the background load with its activation held; the text shows the load's
  // progress ("0%" .. "90%") until the load is ready and the video is near its end, then
  // "99%" until the balance table is ready, then "100%" for 1 s before the switch.
  engine::Routine LoadGameAsync();

  // "{0}%" filled with progress x 100 truncated to an integer.
  static std::string ProgressLabel(float progress);
  // The video's current frame is past frameCount - kVideoTailFrames (true without a video).
  bool VideoNearEnd() const;

 private:
  void SetText(const std::string& text);
  std::shared_ptr<engine::AsyncOperation> _load;
};

}  // namespace game
