// The mixer's audio callback at its busiest: the music, an ambience and a shower of coins
// asked for every frame (the voice cap keeps a few), through the ducking and the limiter.
// One iteration mixes one device block of 1024 frames (23 ms of sound).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/audio/MixLevels.h"
#include "app/audio/Mixer.h"

namespace {

app::Mixer::SoundPtr Tone(float hz, float seconds, float level) {
  auto s = std::make_shared<content::art::Sound>();
  s->rate = app::Mixer::kRate;
  s->samples.resize(static_cast<size_t>(seconds * app::Mixer::kRate));
  for (size_t i = 0; i < s->samples.size(); ++i)
    s->samples[i] = level * std::sin(6.2831853f * hz * static_cast<float>(i) / app::Mixer::kRate);
  return s;
}

void BM_MixerCoinShower(benchmark::State& state) {
  app::Mixer mixer;
  auto music = Tone(220, 8, 0.5f), ambience = Tone(90, 6, 0.3f), coin = Tone(1200, 0.4f, 0.9f);
  mixer.Play(music, 1.0f, true, app::MixFor("music_loop"));
  mixer.Play(ambience, 1.0f, true, app::MixFor("ambience_factory"));
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    for (int i = 0; i < 25; ++i) mixer.Play(coin, 1.0f, false, app::MixFor("coin"));
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.ActiveVoices();
}
BENCHMARK(BM_MixerCoinShower);

}  // namespace
