#pragma once
// The save loader of the game scene: reads <data dir>/SaveData.dat when it starts (or makes
// the fresh record) and hands a copy to every registered listener; the static SaveData()
// rewrites the file from the live game state.
//
// The file is always replaced atomically (a temporary file renamed over it), so a crash
// leaves the old save or the new one. A file that cannot be read as a save is moved aside,
// never deleted, and the fresh record is handed out; a failed write is logged and the old
// file stays as it was.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/core/Broadcast.h"
#include "game/data/SaveDataRecord.h"

namespace game {

class SaveLoadManager : public engine::Component {
 public:
  static constexpr std::string_view kFileName = "SaveData.dat";
  static constexpr int32_t kDefaultStartMoney = 50;

  // Listeners register when they are created; each gets its own copy of the record once,
  // when the loader starts.
  inline static Broadcast<game::SaveData> onLoaded;

  // Fills a record with the live game state (coins, level position, player level and
  // experience, the board's units in slot order, the owned skills in the order taken).
  // Installed by the gameplay code; it must reach the services through their Instante (or
  // other live lookups), since SaveData may run in any later scene. The record it gets is
  // the loaded one (or a fresh-shaped one), so fields it leaves alone keep those values.
  inline static thread_local std::function<void(game::SaveData&)> gatherState;

  game::SaveData saveData;  // the record loaded at start; not updated afterwards
  int32_t _startMoneyCount = kDefaultStartMoney;

  void Awake() override;
  void Start() override;

  // Reads the save (or makes the fresh record), logs the outcome and calls the listeners.
  void Load();

  // Rewrites the save from the live state; does nothing before "first_tutorial" exists.
  // Without gatherState it writes the record the live loader loaded.
  static void SaveData();

  // The record of a first start.
  static game::SaveData FreshRecord(int32_t startMoney);
  // <data dir>/SaveData.dat.
  static std::string SavePath();

 private:
  inline static thread_local engine::Weak<SaveLoadManager> _live;  // the loader of the running scene
};

}  // namespace game
