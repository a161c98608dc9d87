#include "game/data/SaveLoadManager.h"

#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Log.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/DebugBalanceLoaded.h"

namespace game {

namespace {

using engine::Files;
using engine::Log;
using engine::PlayerPrefs;

// Nothing is saved while this key is absent (the first tutorial sets it when it ends).
constexpr std::string_view kFirstTutorialKey = "first_tutorial";

// A file that could not be read and could not be moved aside either stays where it is;
// saving is then off for the session so the player's only copy is not overwritten.
// Per game thread (games on several threads each have their own).
thread_local bool g_saveBlocked = false;
thread_local bool g_blockedLogged = false;

// Listeners and later saves see present arrays without holes: a missing array reads as
// empty and null items are dropped (the format allows both; the game never writes them).
template <class T>
void Compact(NullableArray<T>& a) {
  if (!a) {
    a.emplace();
    return;
  }
  std::erase_if(*a, [](const std::optional<T>& item) { return !item.has_value(); });
}

void Compact(game::SaveData& d) {
  Compact(d.allEntity);
  Compact(d.activeSkills);
  Compact(d.passiveSkills);
}

}  // namespace

game::SaveData SaveLoadManager::FreshRecord(int32_t startMoney) {
  game::SaveData d;
  d.moneyCount = startMoney;
  d.currentLevel = 0;
  d.levelLoop = 0;
  d.currentChapter = 0;
  d.currentGlobalLevel = 0;
  d.currentPlayerLevel = 1;
  d.currentPlayerExperience = 100;
  d.allEntity.emplace();
  d.allEntity->push_back(EntityData{EntityType::Fighter, 1, 0});
  d.allEntity->push_back(EntityData{EntityType::Archer, 1, 1});
  d.activeSkills.emplace();
  d.passiveSkills.emplace();
  return d;
}

std::string SaveLoadManager::SavePath() { return Files::PersistentDataPath() + "/" + std::string(kFileName); }

void SaveLoadManager::Awake() {
  if (!_live.Get()) _live = WeakSelf<SaveLoadManager>();
}

void SaveLoadManager::Start() {
  _startMoneyCount = kDefaultStartMoney;
  if (DebugBalanceLoaded* holder = DebugBalanceLoaded::Instante(); holder && holder->data) {
    float money = 0;
    // Rounded to nearest, halves to even, saturating at the 32-bit range.
    if (holder->data->TryGet("START GAME MONEY", money)) _startMoneyCount = engine::RoundToInt(money);
  }
  Load();
}

void SaveLoadManager::Load() {
  if (!PlayerPrefs::HasKey("vibration")) PlayerPrefs::SetInt("vibration", 1);
  if (!PlayerPrefs::HasKey("sound")) PlayerPrefs::SetInt("sound", 1);

  g_saveBlocked = false;
  g_blockedLogged = false;
  const std::string path = SavePath();
  bool loaded = false;
  if (Files::Exists(path)) {
    std::vector<uint8_t> bytes;
    std::string error;
    game::SaveData record;
    if (Files::ReadAll(path, bytes, error) && DecodeSaveData(bytes, record, error)) {
      Compact(record);
      saveData = std::move(record);
      loaded = true;
    } else {
      std::string aside = Files::MoveAside(path, "unreadable");
      if (!aside.empty()) {
        Log::Write("Save file " + path + " could not be read (" + error + "); moved it to " + aside +
                   " and started a new game");
      } else {
        g_saveBlocked = true;
        Log::Write("Save file " + path + " could not be read (" + error +
                   ") and could not be moved aside; it stays in place and this session will not save over it");
      }
    }
  }
  if (!loaded) saveData = FreshRecord(_startMoneyCount);
  Log::Write(loaded ? "Game data loaded!" : "Empty save data. Creating New");
  onLoaded.Invoke(saveData);
}

void SaveLoadManager::SaveData() {
  if (!PlayerPrefs::HasKey(kFirstTutorialKey)) return;
  const std::string path = SavePath();
  if (g_saveBlocked) {
    if (!g_blockedLogged) Log::Write("Game data not saved: " + path + " could not be read or moved aside at start");
    g_blockedLogged = true;
    return;
  }
  SaveLoadManager* live = _live.Get();
  if (!live && !gatherState) {
    Log::Write("Game data not saved: there is no game state to save in this scene");
    return;
  }
  game::SaveData record;
  if (live) {
    record = live->saveData;
  } else {
    record.allEntity.emplace();
    record.activeSkills.emplace();
    record.passiveSkills.emplace();
  }
  if (gatherState) gatherState(record);

  std::vector<uint8_t> bytes = EncodeSaveData(record);
  std::string error;
  if (!Files::WriteAtomic(path, bytes, error)) {
    // Until the rename, the old file is untouched (see Files::WriteAtomic).
    Log::Write("Game data could not be saved: " + error);
    return;
  }
  Log::Write("Game data saved!");
}

}  // namespace game
