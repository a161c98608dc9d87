#include "game/progression/SaveNotice.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/data/SaveLoadManager.h"

namespace game {

void SaveNotice::Update() {
  std::vector<std::string> notices = SaveLoadManager::TakeNotices();
  if (notices.empty() || !notice) return;
  // The newest says how things stand now.
  if (text) text->text = notices.back();
  // Off and on again: a notice already showing shows the new text for its full time.
  notice->SetActive(false);
  notice->SetActive(true);
}

}  // namespace game
