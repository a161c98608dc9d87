/*
 * Reads the version on each enable; a missing label is skipped.
 */
#include "game/progression/GameVersion.h"

#include "engine/platform/Application.h"
#include "engine/ui/Graphic.h"

namespace game {

void GameVersion::OnEnable() {
  if (txt) txt->text = "v" + engine::Application::version();
}

}  // namespace game
