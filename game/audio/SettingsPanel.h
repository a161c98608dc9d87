#pragma once
// The settings panel: opening it pauses the game and hides the in-fight and result panels;
// closing it brings back what was shown and lets the game run again.
#include "engine/scene/Component.h"

namespace game {

class SettingsPanel : public engine::Component {
 public:
  // Whether the in-fight panel / the result panel was visible when the settings opened.
  bool _settingsInGameOpened = false;
  bool _settingsResultOpened = false;

  // Bound to the settings button; does nothing while the merge board is busy.
  void OpenSettings();
  // Bound to the close button.
  void CloseSettings();
};

}  // namespace game
