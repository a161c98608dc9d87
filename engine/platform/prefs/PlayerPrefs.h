#pragma once
// The game's preference store: a static facade over the current world's PrefsStore
// (engine/core/Services.h).
//
// The front end opens it on the data directory at start (PlayerPrefs::Open) and closes it
// at exit. With no store open every call is harmless: reads give the default, HasKey is
// false, and writes are dropped (the first dropped write after a close is logged). Every
// set is durable against a process crash when it returns (see PrefsStore.h).
//
// One thread per world.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/prefs/PrefsStore.h"

namespace engine {

class PlayerPrefs {
 public:
  using Value = PrefsStore::Value;

  // Opens <dataDir>/prefs.sqlite3, creating the directory if needed.
  static bool Open(const std::string& dataDir, PrefsStore::Sync sync = PrefsStore::Sync::Normal);
  // Open, or an in-memory store seeded from what the file gives (PrefsStore::OpenOrFallBack).
  static bool OpenOrFallBack(const std::string& dataDir, PrefsStore::Sync sync = PrefsStore::Sync::Normal);
  // True while the open store lives in memory only (nothing reaches the disk).
  static bool InMemory();
  static void Close();
  static bool IsOpen();

  static bool HasKey(std::string_view key);
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static void SetInt(std::string_view key, int32_t value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Every entry sorted by key, for dumps.
  static std::vector<std::pair<std::string, Value>> All();

  // The store behind the facade.
  static PrefsStore& Store();
};

}  // namespace engine
