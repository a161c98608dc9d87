/*
 * Swaps the in-fight and result panels for the settings panel and stops scaled time meanwhile.
 * OpenSettings stores which of the two were visible, and CloseSettings uses those flags to restore
 * them.
 */
#include "game/audio/SettingsPanel.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/ResultPanel.h"
#include "game/progression/UIController.h"

namespace game {

namespace {
engine::GameObject* ResultObject(const UIController& ui) { return ui.resultPanel ? ui.resultPanel->gameObject() : nullptr; }
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void SettingsPanel::OpenSettings() {
  // Refused during a drag or while the board forbids moves; without a board the settings open
  // normally.
  if (const MergeGrid* grid = MergeGrid::Instante(); grid && (!grid->canMove || grid->isDrag)) return;
  UIController* ui = UIController::Instante();
  if (ui) {
    // Both flags must be read before the panels are hidden, or they would always be false.
    _settingsInGameOpened = Shown(ui->inGamePanel);
    _settingsResultOpened = Shown(ResultObject(*ui));
    Show(ui->inGamePanel, false);
    Show(ResultObject(*ui), false);
    Show(ui->settingsPanel, true);
  }
  engine::Time::SetTimeScale(0);
}

void SettingsPanel::CloseSettings() {
  if (UIController* ui = UIController::Instante()) {
    if (_settingsInGameOpened) Show(ui->inGamePanel, true);
    if (_settingsResultOpened) Show(ResultObject(*ui), true);
    Show(ui->settingsPanel, false);
  }
  // What was remembered has been given back; a second close shows nothing again.
  _settingsInGameOpened = _settingsResultOpened = false;
  // Sets the scale to 1 outright instead of restoring an earlier value.
  engine::Time::SetTimeScale(1);
}

}  // namespace game
