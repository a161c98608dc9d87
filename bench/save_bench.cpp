// One whole save (SaveLoadManager::SaveData gathers the live state, encodes it and hands it
// to the writer thread, which writes a temporary file, fsyncs it, renames it and fsyncs the
// directory; the benchmark waits until it is on disk) beside a bare write-and-rename of the
// same bytes with the same system calls, in the same run. The record is a full one: 15
// units on the board and 6 skills. The target is a whole save within 1.2x of the bare one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/SaveLoadManager.h"

namespace {

struct SaveBenchDir {
  std::string path;
  SaveBenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mf-save-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~SaveBenchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

game::SaveData FullRecord() {
  game::SaveData d = game::SaveLoadManager::FreshRecord(123456);
  d.currentLevel = 4;
  d.currentChapter = 2;
  d.currentGlobalLevel = 57;
  d.levelLoop = 1;
  d.currentPlayerLevel = 9;
  d.currentPlayerExperience = 48213;
  d.allEntity->clear();
  for (int32_t i = 0; i < 15; ++i)
    d.allEntity->push_back(game::EntityData{i % 2 ? game::EntityType::Archer : game::EntityType::Fighter, 1 + i % 10, i});
  d.activeSkills->clear();
  d.passiveSkills->clear();
  for (int32_t i = 0; i < 3; ++i) {
    d.activeSkills->push_back(game::SkillData{static_cast<game::SkillType>(i), game::SkillActiveType::Active, 1 + i});
    d.passiveSkills->push_back(game::SkillData{static_cast<game::SkillType>(6 + i), game::SkillActiveType::Passive, 2 + i});
  }
  return d;
}

// The game scene's part that saving needs: an open store with "first_tutorial", a started
// loader, and a gather hook that fills the full record as the live services would.
struct SaveScene {
  SaveBenchDir dir;
  engine::World world;
  int sink;
  int saved = 0;   // "Game data saved!" lines
  int failed = 0;  // "Game data not saved: ..." and "Game data could not be saved: ..." lines
  game::SaveData live = FullRecord();
  SaveScene() {
    sink = engine::Log::AddSink([this](std::string_view line) {
      if (line.find("Game data saved!") != std::string_view::npos) ++saved;
      else if (line.find("Game data not saved") != std::string_view::npos ||
               line.find("Game data could not be saved") != std::string_view::npos)
        ++failed;
    });
    engine::Files::SetPersistentDataPath(dir.path);
    engine::PlayerPrefs::Open(dir.path);
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    world.CreateGameObject("SaveLoadManager")->AddComponent<game::SaveLoadManager>();
    world.Step(1.0f / 60);
    game::SaveLoadManager::gatherState = [this](game::SaveData& d) {
      d.moneyCount = live.moneyCount;
      d.currentLevel = live.currentLevel;
      d.levelLoop = live.levelLoop;
      d.currentChapter = live.currentChapter;
      d.currentGlobalLevel = live.currentGlobalLevel;
      d.currentPlayerLevel = live.currentPlayerLevel;
      d.currentPlayerExperience = live.currentPlayerExperience;
      d.allEntity->clear();
      for (auto& e : *live.allEntity) d.allEntity->push_back(e);
      d.activeSkills->clear();
      for (auto& s : *live.activeSkills) d.activeSkills->push_back(s);
      d.passiveSkills->clear();
      for (auto& s : *live.passiveSkills) d.passiveSkills->push_back(s);
    };
  }
  // One save, waited for: true when it reached the disk.
  bool SaveAndWait() {
    const int before = saved;
    game::SaveLoadManager::SaveData();
    game::SaveLoadManager::FlushSaves();
    return saved == before + 1 && failed == 0;
  }
  ~SaveScene() {
    game::SaveLoadManager::FlushSaves();
    game::SaveLoadManager::gatherState = nullptr;
    engine::PlayerPrefs::Close();
    engine::Log::RemoveSink(sink);
  }
};

void BM_SaveLoadManagerSaveData(benchmark::State& state) {
  SaveScene scene;
  for (auto _ : state) {
    if (!scene.SaveAndWait()) return state.SkipWithError("a save did not reach the disk");
    ++scene.live.moneyCount;  // a kill's coins
  }
  if (!std::filesystem::exists(game::SaveLoadManager::SavePath())) state.SkipWithError("nothing was saved");
}

// Write a temporary file, fsync it, rename it over the save, fsync the directory.
bool BareWriteAndRename(const std::string& dirPath, const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) return false;
  int dfd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = dfd >= 0 && ::fsync(dfd) == 0;
  if (dfd >= 0) ::close(dfd);
  return ok;
}

void BM_BareWriteAndRename(benchmark::State& state) {
  SaveBenchDir dir;
  const std::string path = dir.path + "/SaveData.dat";
  const std::vector<uint8_t> bytes = game::EncodeSaveData(FullRecord());
  state.counters["bytes"] = static_cast<double>(bytes.size());
  for (auto _ : state)
    if (!BareWriteAndRename(dir.path, path, bytes)) return state.SkipWithError("write failed");
}

// Both side by side in one loop, so disk noise from other work hits both alike: the
// medians of each (the whole save waited for until it is on disk, and the bare write of the
// same bytes) and their ratio (the target is at most 1.2).
void BM_SaveVersusBareInterleaved(benchmark::State& state) {
  SaveScene scene;
  SaveBenchDir bare;
  const std::string barePath = bare.path + "/SaveData.dat";
  std::vector<double> save, plain;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!scene.SaveAndWait()) return state.SkipWithError("a save did not reach the disk");
    auto t1 = Clock::now();
    const std::vector<uint8_t> bytes = game::EncodeSaveData(scene.live);  // not timed: the same bytes
    auto t2 = Clock::now();
    if (!BareWriteAndRename(bare.path, barePath, bytes)) return state.SkipWithError("write failed");
    auto t3 = Clock::now();
    save.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    plain.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    ++scene.live.moneyCount;
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double s = median(save), b = median(plain);
  state.counters["save_us"] = s;
  state.counters["bare_us"] = b;
  state.counters["ratio"] = b > 0 ? s / b : 0;
}

// The part of a save that is not the file system: gather and encode.
void BM_SaveRecordBuildAndEncode(benchmark::State& state) {
  SaveScene scene;
  for (auto _ : state) {
    game::SaveData d;
    d.allEntity.emplace();
    d.activeSkills.emplace();
    d.passiveSkills.emplace();
    game::SaveLoadManager::gatherState(d);
    std::vector<uint8_t> bytes = game::EncodeSaveData(d);
    benchmark::DoNotOptimize(bytes.data());
  }
}

}  // namespace

BENCHMARK(BM_SaveLoadManagerSaveData)->UseRealTime();
BENCHMARK(BM_BareWriteAndRename)->UseRealTime();
BENCHMARK(BM_SaveVersusBareInterleaved)->UseRealTime();
BENCHMARK(BM_SaveRecordBuildAndEncode);
