/*
 * Forwards each preference call to the store that Store() looks up afresh in the current world's
 * services, so no reference is kept here that could outlive a change of world.
 */
#include "engine/platform/prefs/PlayerPrefs.h"

#include "engine/core/Services.h"

namespace engine {

namespace {
// The current world's store (see engine/core/Services.h); it passes on to the next world.
struct WorldStore {
  static constexpr bool kOwnedByRuntime = true;
  PrefsStore store;
};
}  // namespace

PrefsStore& PlayerPrefs::Store() { return Services::Current().Get<WorldStore>().store; }

bool PlayerPrefs::Open(const std::string& dataDir, PrefsStore::Sync sync) { return Store().Open(dataDir, sync); }
// Tries Open first, so false means that even the in-memory store could not be made.
bool PlayerPrefs::OpenOrFallBack(const std::string& dataDir, PrefsStore::Sync sync) {
  return Store().OpenOrFallBack(dataDir, sync);
}
bool PlayerPrefs::InMemory() { return Store().InMemory(); }
// May block for about a second when a lock had pushed the store into memory, as the kept entries
// get a last try at reaching disk.
void PlayerPrefs::Close() { Store().Close(); }
bool PlayerPrefs::IsOpen() { return Store().IsOpen(); }

bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
// Types are not converted: after SetString("a", "5"), GetInt("a", 7) gives 7 although HasKey("a")
// is true.
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
std::vector<std::pair<std::string, PlayerPrefs::Value>> PlayerPrefs::All() { return Store().All(); }

}  // namespace engine
