// The loudest minute of the game, mixed offline through the real mixer: the first level with
// its wheel's shower of coins, then a fight of a full board against a room of 15 enemies.
// Every frame the sources the game plays reach several mixers, each hearing one part of the
// mix (everything, the music and ambience, the effects, the level-up chime, all but the
// chime), so each part's level is measured as the player hears it.
#include <cmath>
#include <functional>
#include <string>

#include "WindowTestSupport.h"
#include "app/audio/Mixer.h"
#include "app/desktop/GameAudio.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"

namespace mftest {
namespace {

bool IsMusic(const std::string& clip) { return clip == "music_loop" || clip.rfind("ambience_", 0) == 0; }

// One part of the mix: its own mixer behind its own bridge, and what it mixed.
struct Part {
  explicit Part(std::function<bool(const std::string&)> accepts) : audio(mixer) { audio.clipFilter = std::move(accepts); }
  app::Mixer mixer;
  app::GameAudio audio;
  std::vector<float> mono;  // the left channel (both carry the same)

  void Frame(engine::World& world) {
    constexpr int kFrames = app::Mixer::kRate / 60;
    audio.Update(world);
    std::vector<float> buf(static_cast<size_t>(kFrames) * 2);
    mixer.Mix(buf.data(), kFrames);
    for (int i = 0; i < kFrames; ++i) mono.push_back(buf[static_cast<size_t>(2 * i)]);
  }
};

double Rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  size_t end = std::min(s.size(), from + count);
  for (size_t i = from; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return end > from ? std::sqrt(sum / static_cast<double>(end - from)) : 0.0;
}

double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

// The loudest RMS over windows of `window` samples, stepped by half a window.
double LoudestWindow(const std::vector<float>& s, size_t window, size_t* at = nullptr) {
  double best = 0;
  for (size_t i = 0; i + window <= s.size(); i += window / 2) {
    double r = Rms(s, i, window);
    if (r > best) {
      best = r;
      if (at) *at = i;
    }
  }
  return best;
}

TEST(MixLoudness, TheLoudestMinuteNeverClipsAndEveryPartIsHeard) {
  std::vector<std::unique_ptr<Part>> parts;
  parts.push_back(std::make_unique<Part>(nullptr));
  parts.push_back(std::make_unique<Part>(IsMusic));
  parts.push_back(std::make_unique<Part>([](const std::string& c) { return !IsMusic(c); }));
  parts.push_back(std::make_unique<Part>([](const std::string& c) { return c == "level_up"; }));
  parts.push_back(std::make_unique<Part>([](const std::string& c) { return c != "level_up"; }));
  Part &all = *parts[0], &music = *parts[1], &effects = *parts[2], &chime = *parts[3], &rest = *parts[4];

  TempDir dir;
  app::GameHost host({dir.Path(), 1, true});
  engine::Screen::SetSize(kW, kH);
  app::RegisterStandInAdManager();
  app::StandInAdManager::Reset();
  std::vector<std::string> lines;
  app::ScenarioRunner runner(host, [&lines](const std::string& line) { lines.push_back(line); });
  host.AddAfterFrame([&](engine::World& world, float) {
    for (auto& p : parts) p->Frame(world);
  });
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  auto run = [&](const std::string& script) {
    ASSERT_TRUE(runner.Load(script, error)) << error;
    ASSERT_NE(runner.RunToEnd(), app::ScenarioRunner::Status::Failed)
        << runner.lastError() << (lines.empty() ? "" : " / " + lines.back());
  };

  // The first level: the tutorial's fight and the wheel's shower of 25 coins.
  run(std::string("ads ready\n") + kToLobby + kToFight +
      "until visible=ResultPanel 90\nframes 150\npress NextButton NoThanksButton ClaimButton\nuntil state=Lobby 60\n"
      "frames 60\n");
  size_t firstLevel = all.mono.size();
  // A full board, and a room of 15 enemies to fight.
  std::string buys = "type DebugMoneyInput 1000000\npress DebugSetMoneyButton\nframes 10\n";
  for (int i = 0; i < 14; ++i) buys += std::string("press ") + (i % 2 ? "BuyArcherButton" : "BuyFighterButton") + "\nframes 8\n";
  run(buys + "frames 30\n");
  game::LevelController* lc = game::LevelController::Instante();
  ASSERT_NE(lc, nullptr);
  std::string army;
  for (int i = 0; i < 15; ++i)
    army += (army.empty() ? "" : ":") + std::string(i % 3 == 2 ? "Archer" : "Fighter") + "LVL1_" + std::to_string(i);
  engine::PlayerPrefs::SetString(
      std::to_string(lc->currentGlobalLevel) + "_" + std::to_string(lc->currentChapter) + "_" + std::to_string(lc->currentLevel),
      army);
  run("restart\nuntil scene=GameScene 30\nuntil state=Lobby 30\nframes 60\npress StartFightButton\nframes 30\n");
  // Through the fight, taking every skill card offered, to the result.
  auto visible = [&](const std::string& name) {
    engine::json::Value v;
    EXPECT_TRUE(engine::json::Parse(app::DumpState(host.world()), v, error));
    for (const engine::json::Value& n : v["visible"].items())
      if (n.AsString() == name) return true;
    return false;
  };
  for (int i = 0; i < 400 && !visible("ResultPanel"); ++i) {
    if (visible("SkillOfferPanel")) run("frames 20\npress SkillCard0\nframes 30\npress SkillNoThanksButton\nframes 10\n");
    else run("frames 30\n");
  }
  ASSERT_TRUE(visible("ResultPanel"));
  run("frames 200\n");
  engine::json::Value state;
  ASSERT_TRUE(engine::json::Parse(app::DumpState(host.world()), state, error)) << error;
  int kills = 0;
  for (const engine::json::Value& e : state["enemyArmy"].items())
    if (e["isDeath"].AsBool()) ++kills;
  EXPECT_EQ(kills, 15) << "the fight is the one of 15 kills";
  host.Stop();

  // Nothing reaches full scale, and the peak stays at -1 dBFS or below.
  int fullScale = 0;
  float peak = 0;
  for (float v : all.mono) {
    if (std::fabs(v) >= 1.0f) ++fullScale;
    peak = std::max(peak, std::fabs(v));
  }
  const size_t window = app::Mixer::kRate / 2;
  size_t loudestAt = 0;
  double musicRms = Rms(music.mono, 0, music.mono.size());
  double effectsLoudest = LoudestWindow(effects.mono, window, &loudestAt);
  double showerLoudest = LoudestWindow(std::vector<float>(effects.mono.begin(), effects.mono.begin() + firstLevel), window);
  std::printf(
      "[ loudness ] %.1f s mixed: %d samples at full scale, peak %.2f dBFS; music %.1f dBFS RMS, effects' loudest "
      "half second %.1f dBFS at %.1f s (the first level's %.1f dBFS)\n",
      static_cast<double>(all.mono.size()) / app::Mixer::kRate, fullScale, Db(peak), Db(musicRms), Db(effectsLoudest),
      static_cast<double>(loudestAt) / app::Mixer::kRate, Db(showerLoudest));
  EXPECT_EQ(fullScale, 0);
  EXPECT_LE(Db(peak), -1.0);
  ASSERT_GT(musicRms, 0.0) << "the music plays";
  EXPECT_LE(std::fabs(Db(effectsLoudest / musicRms)), 6.0) << "the effects stand within 6 dB of the music";
  EXPECT_LE(std::fabs(Db(showerLoudest / musicRms)), 6.0) << "the wheel's shower stands within 6 dB of the music";

  // The level-up chime stands out of what plays with it.
  size_t onset = 0;
  while (onset < chime.mono.size() && std::fabs(chime.mono[onset]) < 1e-4f) ++onset;
  ASSERT_LT(onset, chime.mono.size()) << "the player levelled up";
  size_t chimeLength = app::Mixer::kRate / 2;
  double chimeRms = Rms(chime.mono, onset, chimeLength), beside = Rms(rest.mono, onset, chimeLength);
  std::printf("[ loudness ] the level-up chime at %.1f s: %.1f dBFS RMS over what plays with it at %.1f dBFS\n",
              static_cast<double>(onset) / app::Mixer::kRate, Db(chimeRms), Db(beside));
  EXPECT_GE(Db(chimeRms / beside), 6.0);
}

}  // namespace
}  // namespace mftest
