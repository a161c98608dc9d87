#pragma once
// Shared pieces of the save loader tests: a throw-away data directory with the preference
// store open on it, and a listener component that records what the broadcasts hand out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/BalanceTable.h"
#include "game/data/DebugBalance.h"
#include "game/data/SaveLoadManager.h"
#include "tests/support/TempDir.h"

namespace savetest {

// A fresh data directory: the persistent data path points at it and the preference store
// is open on it while the object lives.
class DataDir : public mftest::TempDir {
 public:
  DataDir() {
    engine::Files::SetPersistentDataPath(Path());
    engine::PlayerPrefs::Open(Path());
  }
  ~DataDir() { engine::PlayerPrefs::Close(); }

  const std::string& path() const { return Path(); }
  std::string SaveFile() const { return File("SaveData.dat"); }
  // Names of the directory's entries that start with `prefix`.
  std::vector<std::string> EntriesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(Path())) {
      std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
  }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Registers with both broadcasts when created and records what it gets, in order.
class Listener : public engine::Component {
 public:
  std::vector<game::SaveData> records;
  std::vector<size_t> tableSizes;
  std::vector<std::string> events;                // "balance" / "save" in the order they came
  std::vector<std::string>* sharedLog = nullptr;  // optional log shared by several listeners
  std::string name;

  void Awake() override {
    game::DebugBalance::onLoaded.Add(this, [this](const game::BalanceTable& t) {
      tableSizes.push_back(t.size());
      Note("balance");
    });
    game::SaveLoadManager::onLoaded.Add(this, [this](game::SaveData d) {
      records.push_back(std::move(d));
      Note("save");
    });
  }

 private:
  void Note(const std::string& what) {
    events.push_back(what);
    if (sharedLog) sharedLog->push_back(name + ":" + what);
  }
};

inline game::SaveData Record(int32_t money, std::vector<game::EntityData> units, std::vector<game::SkillData> active = {},
                             std::vector<game::SkillData> passive = {}) {
  game::SaveData d = game::SaveLoadManager::FreshRecord(money);
  d.allEntity.emplace(units.begin(), units.end());
  d.activeSkills.emplace(active.begin(), active.end());
  d.passiveSkills.emplace(passive.begin(), passive.end());
  return d;
}

}  // namespace savetest
