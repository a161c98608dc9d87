#pragma once
// The save loader of the game scene: reads <data dir>/SaveData.dat when it starts (or makes
// the fresh record) and hands a copy to every registered listener; the static SaveData()
// rewrites the file from the live game state.
//
// The file is always replaced atomically (a temporary file renamed over it), so a crash
// leaves the old save or the new one; the writing itself happens on the save writer's
// thread (SaveWriter), off the frame. Each start that loads the file keeps a copy of it as
// "SaveData.dat.bak", the backup generation.
//
// At start the loader tells two failures apart: a file that cannot be read now (permissions,
// an I/O error) stays where it is and saving is off for the session, so it is never
// overwritten; a file that is read but is not a save is moved aside, never deleted, and the
// backup is loaded (or, failing that, the fresh record). A failed write is logged and the
// old file stays as it was. The player is told (Notices) when saving is off, when a save
// first fails, and when saving works again.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  // Without gatherState it writes the record the live loader loaded. The record is taken
  // and encoded at once; the file is written by the save writer soon after.
  static void SaveData();
  // Waits until every save asked for is on disk (or has failed), and logs the outcomes.
  // The app calls it when it loses focus, quits or restarts, and before showing the file.
  static void FlushSaves();
  // Logs the outcomes of the writes finished so far ("Game data saved!" or "Game data could
  // not be saved: ..."), without waiting.
  static void ReportSaves();

  // Texts for the player about saving, oldest first, since the last call (NoticeFor a
  // reason, then "Progress is being saved again" once a save works).
  static std::vector<std::string> TakeNotices();
  // Why saving is off for this session, or "" while it is on.
  static std::string SavingOffReason();
  // What the player reads for a reason saving failed: what happened and what they can do,
  // in plain words ("The disk is full: progress can't be saved until space is freed").
  static std::string NoticeFor(const std::string& reason);

  void Update() override;
  // Tries the preference store's file again while another program holds it, and tells the
  // player when it starts and stops keeping preferences in memory only.
  static void WatchPreferences();
  void OnApplicationFocus(bool hasFocus) override;

  // The record of a first start.
  static game::SaveData FreshRecord(int32_t startMoney);
  // <data dir>/SaveData.dat.
  static std::string SavePath();
  // <data dir>/SaveData.dat.bak: the last file that loaded.
  static std::string BackupPath();

 private:
  inline static thread_local engine::Weak<SaveLoadManager> _live;  // the loader of the running scene
};

}  // namespace game
