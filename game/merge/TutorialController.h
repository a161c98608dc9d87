#pragma once
// The first tutorial: one buy, one merge and the start of the first fight. Its end is kept
// as the preference "first_tutorial"; while that key is absent the tutorial counts as running.
#include "engine/scene/Component.h"
#include "game/core/Singleton.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class TutorialMergeHand;

class TutorialController : public Singleton<TutorialController> {
 public:
  static constexpr const char* kFirstTutorialKey = "first_tutorial";

  TutorialMergeHand* mergeHand = nullptr;
  engine::GameObject* _buyDragonHand = nullptr;
  engine::GameObject* _startFightHand = nullptr;
  engine::Button* _startFightBtn = nullptr;
  engine::Button* _collectionBtn = nullptr;
  engine::Button* _settingsBtn = nullptr;
  engine::Button* _buyMonsterBtn = nullptr;
  engine::Button* _buyDragonBtn = nullptr;
  engine::GameObject* _BuyArcher = nullptr;
  // The new-card pop-up: while it shows, the FIGHT hand waits (the player must close it first).
  engine::GameObject* _newCardPopup = nullptr;

  void Start() override;
  void LateUpdate() override;

  // -1 once "first_tutorial" exists, otherwise the current step (0..3).
  int GetCurrentStep() const;
  void NextStep();
  void FirstTutorial();

 private:
  int _currentStep = 0;
};

}  // namespace game
