// Several whole games in one process, each on its own thread (as an autoplay tool runs
// them): every game prints exactly what it prints when it runs alone.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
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

std::string Play(uint64_t seed) {
  mftest::TempDir dir;
  std::string out;
  app::GameHost host(app::GameHost::Config{dir.Path(), seed, false});
  std::string error;
  if (!host.Start(error)) return "start failed: " + error;
  app::ScenarioRunner runner(host, [&out](const std::string& line) { out += line + "\n"; });
  if (!runner.Load(kScript, error)) return "bad script: " + error;
  if (runner.RunToEnd() != app::ScenarioRunner::Status::Finished) out += "did not finish\n";
  // The data directory's name differs between runs.
  for (size_t at; (at = out.find(dir.Path())) != std::string::npos;) out.replace(at, dir.Path().size(), "DIR");
  return out;
}

TEST(ParallelGames, GamesOnSeveralThreadsPrintWhatEachPrintsAlone) {
  app::RegisterStandInAdManager();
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

}  // namespace
