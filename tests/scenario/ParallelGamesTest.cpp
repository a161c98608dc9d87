// Several whole games in one process, each on its own thread (as the autoplay runs them):
// every game prints exactly what it prints when it runs alone, and every save it makes is
// its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "app/sim/Autoplay.h"
#include "tests/support/TempDir.h"

namespace {

// A level played to its result and replayed, with dumps of the state, preferences and save.
constexpr const char* kScript =
    "until log=\"Empty save data. Creating New\" 20\n"
    "frames 2\n"
    "dump state\n"
    "press StartFightButton\n"
    "until state=Result 60\n"
    "until visible=ReplayButton 20\n"
    "press ReplayButton\n"
    "until state=Lobby 20\n"
    "dump state\n"
    "dump prefs\n"
    "press StartFightButton\n"
    "frames 200\n"
    "dump state\n";

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at; (at = text.find(what)) != std::string::npos;) text.replace(at, what.size(), with);
}

std::string Play(uint64_t seed) {
  mftest::TempDir dir;
  std::string out;
  app::GameHost host(app::GameHost::Config{dir.Path(), seed, false});
  std::string error;
  if (!host.Start(error)) return "start failed: " + error;
  app::ScenarioRunner runner(host, [&out](const std::string& line) { out += line + "\n"; });
  if (!runner.Load(std::string("ads ready\n") + kScript, error)) return "bad script: " + error;
  if (runner.RunToEnd() != app::ScenarioRunner::Status::Finished) out += "did not finish\n";
  ReplaceAll(out, dir.Path(), "DIR");  // the data directory's name differs between runs
  return out;
}

TEST(ParallelGames, GamesOnSeveralThreadsPrintWhatEachPrintsAlone) {
  const std::vector<uint64_t> seeds = {1, 2, 1, 3};
  std::vector<std::string> alone;
  for (uint64_t s : seeds) alone.push_back(Play(s));
  ASSERT_NE(alone[0].find("\"dump\":\"prefs\""), std::string::npos) << alone[0];

  std::vector<std::string> together(seeds.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seeds.size(); ++i) threads.emplace_back([&, i] { together[i] = Play(seeds[i]); });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < seeds.size(); ++i) EXPECT_EQ(together[i], alone[i]) << "game " << i;
}

// A new player's game played by the autoplay's greedy policy through the tutorial and on,
// saving as it goes: every line it printed (its "Game data saved!" among them), then its
// save and preferences as dumped at the end and its save file's bytes.
struct Saving {
  std::string lines;
  std::string file;
};

Saving PlaySaving(uint64_t seed) {
  constexpr int64_t kFrames = 700;
  mftest::TempDir dir;
  Saving s;
  app::GameHost host(app::GameHost::Config{dir.Path(), seed, false});
  std::string error;
  if (!host.Start(error)) return {"start failed: " + error, ""};
  app::ScenarioRunner runner(host, [&s](const std::string& line) { s.lines += line + "\n"; });
  app::sim::Autopilot pilot("greedy");
  runner.Load("ads ready", error);
  runner.RunToEnd();
  while (runner.framesStepped() < kFrames) {
    app::ScenarioRunner::Status status = runner.Tick();
    if (status == app::ScenarioRunner::Status::Running) continue;
    if (status == app::ScenarioRunner::Status::Failed && !app::sim::IsMissedTapError(runner.lastError())) break;
    if (!runner.Load(pilot.Next(host.world(), runner.framesStepped()), error)) break;
  }
  runner.Load("dump prefs\ndump save", error);
  runner.RunToEnd();
  host.Stop();
  std::ifstream in(dir.File("SaveData.dat"), std::ios::binary);
  s.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ReplaceAll(s.lines, dir.Path(), "DIR");
  return s;
}

TEST(ParallelGames, SavingGamesSideBySideEachKeepTheirOwnSaves) {
  const std::vector<uint64_t> seeds = {11, 12, 13, 14};
  std::vector<Saving> alone;
  for (uint64_t s : seeds) alone.push_back(PlaySaving(s));
  for (size_t i = 0; i < seeds.size(); ++i) {
    ASSERT_NE(alone[i].lines.find("Game data saved!"), std::string::npos) << alone[i].lines;
    ASSERT_NE(alone[i].lines.find("\"first_tutorial\":-1"), std::string::npos) << "the tutorial is not finished";
    ASSERT_FALSE(alone[i].file.empty());
    for (size_t j = 0; j < i; ++j) ASSERT_NE(alone[i].file, alone[j].file) << "games " << j << " and " << i;
  }
  for (size_t games : {size_t{2}, seeds.size()}) {
    for (int round = 0; round < 40; ++round) {
      std::vector<Saving> together(games);
      std::vector<std::thread> threads;
      for (size_t i = 0; i < games; ++i) threads.emplace_back([&, i] { together[i] = PlaySaving(seeds[i]); });
      for (auto& t : threads) t.join();
      for (size_t i = 0; i < games; ++i) {
        ASSERT_EQ(together[i].lines, alone[i].lines) << games << " games, round " << round << ", game " << i;
        ASSERT_EQ(together[i].file, alone[i].file) << games << " games, round " << round << ", game " << i;
      }
    }
  }
}

}  // namespace
