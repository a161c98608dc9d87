#include "game/data/SaveLoadManager.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Log.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/data/SaveWriter.h"

namespace game {

namespace {

using engine::Files;
using engine::Log;
using engine::PlayerPrefs;

// Nothing is saved while this key is absent (the first tutorial sets it when it ends).
constexpr std::string_view kFirstTutorialKey = "first_tutorial";

// Saving is off for the session (the file could not be read now, could not be moved
// aside, or the preference store is not on disk): the reason, logged once per session.
// Per game thread (games on several threads each have their own).
thread_local std::string g_savingOffReason;
thread_local bool g_offLogged = false;
// The last write failed; the player has been told. Failures in a row since the last notice.
thread_local bool g_failing = false;
thread_local int g_failuresSinceNotice = 0;
// The preference store is waiting in memory for another program's lock; the player knows.
thread_local bool g_prefsWaiting = false;
thread_local std::vector<std::string> g_notices;

// While saves keep failing, the player is reminded after this many more.
constexpr int kRemindAfterFailures = 25;
// While the preference store waits for another program's lock, its file is tried again
// every this many frames.
constexpr int kRetryFrames = 60;
thread_local int g_framesSinceRetry = 0;

// The part of an error worth showing a player: what the system said, without paths.
std::string ShortReason(const std::string& error) {
  size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

bool Mentions(const std::string& text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (text.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

std::string SaveLoadManager::NoticeFor(const std::string& reason) {
  if (Mentions(reason, {"No space left", "disk is full", "Disk quota", "File too large"}))
    return "The disk is full: progress can't be saved until space is freed";
  if (Mentions(reason, {"Read-only file system", "read-only"}))
    return "The disk is read-only: progress can't be saved until it can be written";
  if (Mentions(reason, {"Permission denied", "Operation not permitted"}))
    return "The game may not write its folder: progress can't be saved until it may";
  if (Mentions(reason, {"locked by another program"}))
    return "Another program is using the game's files: progress is kept and saved once they are free";
  if (Mentions(reason, {"save file cannot be read", "could not be read or moved aside"}))
    return "The save file can't be read right now: this session's progress won't be saved, and the file is kept as it is";
  if (Mentions(reason, {"I/O error", "Input/output error"}))
    return "The disk reports an error: progress can't be saved right now";
  return "Progress can't be saved: " + reason;
}

namespace {

void TurnSavingOff(const std::string& reason) {
  if (!g_savingOffReason.empty()) return;
  g_savingOffReason = reason;
  g_notices.push_back(SaveLoadManager::NoticeFor(reason));
  // A session that does not save does not change the preferences on disk either: what it
  // sets stays in memory.
  PlayerPrefs::Store().KeepInMemory("saving is off for this session");
}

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

// The checksums of the save file (see SaveDataRecord.h) are written by the save writer,
// with each record (see SaveWriter.h); the loader reads them.
std::string SumPath(const std::string& file) { return SaveWriter::ChecksumPath(file); }

// The checksums kept beside `file`: false when there are none to check against (no file
// there, or text that is not a checksum list: a .NET program's save has none).
bool ReadSums(const std::string& file, std::vector<uint32_t>& sums) {
  std::vector<uint8_t> text;
  std::string ignored;
  if (Files::Read(SumPath(file), text, ignored, 4096) != Files::ReadFailure::None) return false;
  return ParseSaveChecksums(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), sums);
}

// Reads and decodes a save file and checks it against its checksums: None when it is a
// save, else why not.
Files::ReadFailure ReadSave(const std::string& path, game::SaveData& record, std::vector<uint8_t>& bytes, std::string& error) {
  Files::ReadFailure f = Files::Read(path, bytes, error);
  if (f != Files::ReadFailure::None) return f;
  std::vector<uint32_t> sums;
  if (ReadSums(path, sums) && std::find(sums.begin(), sums.end(), SaveChecksum(bytes)) == sums.end()) {
    error = "the file does not match its checksum in " + SumPath(path) + " (the file is damaged)";
    return Files::ReadFailure::NotAFile;
  }
  return DecodeSaveData(bytes, record, error) ? Files::ReadFailure::None : Files::ReadFailure::NotAFile;
}

bool LoadsAsSave(const std::string& path) {
  if (!Files::Exists(path)) return false;
  game::SaveData record;
  std::vector<uint8_t> bytes;
  std::string error;
  return ReadSave(path, record, bytes, error) == Files::ReadFailure::None;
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
std::string SaveLoadManager::BackupPath() { return SavePath() + ".bak"; }

void SaveLoadManager::Awake() {
  if (!_live.Get()) _live = WeakSelf<SaveLoadManager>();
  // A save exists only once the first tutorial is over. A lost preference store must not
  // restart the tutorial (and stop saving) over a game in progress: put the key back before
  // anything in the scene starts and asks for it.
  if (!PlayerPrefs::HasKey(kFirstTutorialKey) &&
      (LoadsAsSave(SavePath()) || (Files::Exists(SavePath()) && LoadsAsSave(BackupPath())))) {
    PlayerPrefs::SetInt(kFirstTutorialKey, -1);
    Log::Write("Restored \"first_tutorial\": a save file exists, so the first tutorial was finished");
  }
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

void SaveLoadManager::Update() {
  ReportSaves();
  WatchPreferences();
}

void SaveLoadManager::WatchPreferences() {
  engine::PrefsStore& store = PlayerPrefs::Store();
  // Counted in frames (about a second), so a headless run tries on the same frames each time.
  if (store.WaitingForDisk() && ++g_framesSinceRetry >= kRetryFrames) {
    g_framesSinceRetry = 0;
    store.RetryDisk(true);
  }
  const bool waiting = store.WaitingForDisk();
  if (waiting && !g_prefsWaiting) g_notices.push_back(NoticeFor(store.UnavailableReason()));
  if (!waiting && g_prefsWaiting && !g_failing) g_notices.push_back("Progress is being saved again");
  g_prefsWaiting = waiting;
}

void SaveLoadManager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) FlushSaves();
}

void SaveLoadManager::Load() {
  if (!PlayerPrefs::HasKey("vibration")) PlayerPrefs::SetInt("vibration", 1);
  if (!PlayerPrefs::HasKey("sound")) PlayerPrefs::SetInt("sound", 1);

  // Whatever an earlier scene asked to save is on disk before the file is read again.
  FlushSaves();
  g_savingOffReason.clear();
  g_offLogged = false;
  // A new session tells the player afresh.
  g_failing = false;
  g_failuresSinceNotice = 0;
  const std::string path = SavePath();
  const std::string backup = BackupPath();
  // Nobody else writes here (the data directory is locked), so temporary files are what a
  // killed write left behind.
  Files::RemoveStaleTemporaries(path);
  if (PlayerPrefs::Store().InMemory()) TurnSavingOff(PlayerPrefs::Store().UnavailableReason());

  bool loaded = false;
  auto loadBackup = [&](std::string& why) {
    game::SaveData record;
    std::vector<uint8_t> bytes;
    if (!Files::Exists(backup)) {
      why = "no backup";
      return false;
    }
    if (ReadSave(backup, record, bytes, why) != Files::ReadFailure::None) return false;
    Compact(record);
    saveData = std::move(record);
    return true;
  };

  // What is at the save's path when the first save is written (by the writer, which lists it
  // beside the new record): the file loaded, or nothing (none there, or moved aside).
  std::vector<uint32_t> onDisk;
  if (Files::Exists(path)) {
    std::vector<uint8_t> bytes;
    std::string error;
    game::SaveData record;
    Files::ReadFailure f = ReadSave(path, record, bytes, error);
    if (f == Files::ReadFailure::None) {
      Compact(record);
      saveData = std::move(record);
      loaded = true;
      onDisk.push_back(SaveChecksum(bytes));
      // Keep this good file as the backup generation (unless saving is off: write nothing),
      // its checksum listed beside it first.
      std::vector<uint8_t> old;
      std::string ignored;
      if (g_savingOffReason.empty() && (!Files::ReadAll(backup, old, ignored) || old != bytes)) {
        std::vector<uint32_t> sums = {SaveChecksum(bytes)};
        if (!old.empty()) sums.push_back(SaveChecksum(old));
        std::string werr;
        if (!Files::WriteAtomic(SumPath(backup), FormatSaveChecksums(sums), werr) || !Files::WriteAtomic(backup, bytes, werr))
          Log::Write("Save backup could not be written: " + werr);
      }
    } else if (f == Files::ReadFailure::CannotReadNow) {
      // The bytes may be fine: leave the file alone and never save over it this session.
      TurnSavingOff("the save file cannot be read (" + ShortReason(error) + ")");
      std::string why;
      loaded = loadBackup(why);
      Log::Write("Save file " + path + " cannot be read now (" + error + "); it stays in place and this session will not save" +
                 (loaded ? "; loaded the backup " + backup : "; started with a new game"));
    } else {
      std::string aside = Files::MoveAside(path, "unreadable");
      std::string why;
      if (!aside.empty()) {
        loaded = loadBackup(why);
        Log::Write("Save file " + path + " could not be read (" + error + "); moved it to " + aside +
                   (loaded ? " and loaded the backup " + backup : " and started a new game"));
      } else {
        TurnSavingOff("the save file could not be read or moved aside");
        Log::Write("Save file " + path + " could not be read (" + error +
                   ") and could not be moved aside; it stays in place and this session will not save over it");
      }
    }
  }
  if (g_savingOffReason.empty()) SaveWriter::Expect(path, std::move(onDisk));
  if (!loaded) saveData = FreshRecord(_startMoneyCount);
  Log::Write(loaded ? "Game data loaded!" : "Empty save data. Creating New");
  onLoaded.Invoke(saveData);
}

void SaveLoadManager::SaveData() {
  if (!PlayerPrefs::HasKey(kFirstTutorialKey)) return;
  ReportSaves();
  const std::string path = SavePath();
  if (!g_savingOffReason.empty()) {
    if (!g_offLogged) Log::Write("Game data not saved: " + g_savingOffReason);
    g_offLogged = true;
    // The player is reminded while saves keep being dropped.
    if (++g_failuresSinceNotice >= kRemindAfterFailures) {
      g_notices.push_back(NoticeFor(g_savingOffReason));
      g_failuresSinceNotice = 0;
    }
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
  SaveWriter::Submit(path, std::move(bytes));
}

void SaveLoadManager::ReportSaves() {
  const std::vector<SaveWriter::Outcome> outcomes = SaveWriter::TakeOutcomes();
  for (const SaveWriter::Outcome& o : outcomes) {
    if (o.ok) {
      Log::Write("Game data saved!");
      if (g_failing) g_notices.push_back("Progress is being saved again");
      g_failing = false;
    } else {
      // Until the rename, the old file is untouched (see Files::WriteAtomic).
      Log::Write("Game data could not be saved: " + o.error);
      // Told at the first failure, and reminded while saves keep failing.
      if (!g_failing || ++g_failuresSinceNotice >= kRemindAfterFailures) {
        g_notices.push_back(NoticeFor(ShortReason(o.error)));
        g_failuresSinceNotice = 0;
      }
      g_failing = true;
    }
  }
}

void SaveLoadManager::FlushSaves() {
  SaveWriter::Flush();
  ReportSaves();
}

std::vector<std::string> SaveLoadManager::TakeNotices() { return std::exchange(g_notices, {}); }

std::string SaveLoadManager::SavingOffReason() { return g_savingOffReason; }

}  // namespace game
