#include "game/merge/TutorialController.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/BuyEntityButton.h"
#include "game/merge/TutorialMergeHand.h"

namespace game {

namespace {
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void Interactable(engine::Button* b, bool on) {
  if (b) b->interactable = on;
}
}  // namespace

void TutorialController::Start() {
  if (!engine::PlayerPrefs::HasKey(kFirstTutorialKey)) FirstTutorial();
}

void TutorialController::LateUpdate() {
  if (_currentStep != 2 || !_startFightHand || engine::PlayerPrefs::HasKey(kFirstTutorialKey)) return;
  bool popup = _newCardPopup && _newCardPopup->activeInHierarchy();
  if (_startFightHand->activeSelf() == popup) _startFightHand->SetActive(!popup);
}

int TutorialController::GetCurrentStep() const { return engine::PlayerPrefs::HasKey(kFirstTutorialKey) ? -1 : _currentStep; }

void TutorialController::FirstTutorial() {
  _currentStep = 0;
  // Nothing is saved before the tutorial ends, so a tutorial that starts (again) starts
  // from the fresh record: the purchase counts of an earlier, unfinished run go with it, or
  // the first unit would cost more than the starting coins.
  for (EntityType type : {EntityType::Fighter, EntityType::Archer}) engine::PlayerPrefs::DeleteKey(BuyCountKey(type));
  for (engine::Button* b : {_buyDragonBtn, _buyMonsterBtn})
    if (BuyEntityButton* buy = b ? b->gameObject()->GetComponent<BuyEntityButton>() : nullptr) buy->UpdatePrice();
  Show(_buyDragonHand, true);
  Interactable(_startFightBtn, true);
  Interactable(_buyDragonBtn, true);
  Interactable(_buyMonsterBtn, true);
  Interactable(_collectionBtn, false);
  Interactable(_settingsBtn, false);
  Show(_BuyArcher, false);
}

void TutorialController::NextStep() {
  ++_currentStep;
  engine::Log::Write("_currentStep:" + std::to_string(_currentStep));
  switch (_currentStep) {
    case 1:
      Show(_buyDragonHand, false);
      if (mergeHand) mergeHand->gameObject()->SetActive(true);
      Interactable(_buyDragonBtn, true);
      break;
    case 2:
      Show(_startFightHand, true);
      if (mergeHand) mergeHand->gameObject()->SetActive(false);
      for (engine::Button* b : {_startFightBtn, _collectionBtn, _settingsBtn, _buyMonsterBtn, _buyDragonBtn})
        Interactable(b, true);
      Show(_BuyArcher, true);
      break;
    case 3:
      Show(_startFightHand, false);
      engine::PlayerPrefs::SetInt(kFirstTutorialKey, -1);
      // Keep the tutorial's board at once: the next save may be long in coming.
      SaveLoadManager::SaveData();
      break;
    default:
      break;
  }
}

}  // namespace game
