#include "app/audio/Mixer.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/Log.h"

namespace app {

namespace {

#if defined(__linux__)
// ALSA prints every failed step of finding a card to stderr (eight lines on a machine without
// one) before SDL can say what happened; the mixer says it once itself. The handler is set
// on the library SDL loads (the same soname), only when it is there at all.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
}
#else
void QuietAlsa() {}
#endif

}  // namespace

// The device holds a pointer to this object for its callback, so it has to be closed before the
// members go.
Mixer::~Mixer() { Close(); }

uint32_t Mixer::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Mixer::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device needs.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  // A device opened by SDL starts paused; Open lets it run once everything else is set.
  if (dev != 0) _rate = have.freq;
  return dev;
}

bool Mixer::Open() {
  if (_device != 0) return true;
  QuietAlsa();
  _subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (_subsystem) _device = OpenDevice();
  if (_device == 0) {
    std::string why = SDL_GetError();
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The driver is picked when the subsystem starts; force "dummy" for that moment only.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    _subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (_subsystem) _device = OpenDevice();
    if (_device == 0) {
      engine::Log::Write("Audio: no output device (" + why + ") and the dummy driver failed (" + SDL_GetError() + ")");
      if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      _subsystem = false;
      return false;
    }
    engine::Log::Write("Audio: no output device (" + why + "), using the dummy driver");
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  _driver = driver ? driver : "";
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

// Takes no lock: closing waits for a running callback, and that callback may itself be waiting for
// _mutex. The voices are kept, so they go on after another Open.
void Mixer::Close() {
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);  // waits for a running callback
    _device = 0;
  }
  if (_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystem = false;
  }
  _driver.clear();
}

int Mixer::Play(SoundPtr sound, float volume, bool loop, ClipMix mix) {
  if (!sound || sound->samples.empty() || sound->rate <= 0) return 0;
  std::lock_guard lock(_mutex);
  // The clip's voices, oldest first (voices are kept in the order they started).
  int sounding = 0;
  Voice* oldest = nullptr;
  const Voice* newest = nullptr;
  for (Voice& v : _voices) {
    if (v.sound != sound || v.fading) continue;
    ++sounding;
    if (!oldest) oldest = &v;
    newest = &v;
  }
  if (newest && mix.minSpacing > 0 &&
      static_cast<double>(_mixed - newest->startedAt) < static_cast<double>(mix.minSpacing) * _rate)
    return 0;
  if (oldest && sounding >= std::max(mix.maxVoices, 1)) oldest->fading = true;
  int id = _nextId++;
  if (_nextId <= 0) _nextId = 1;
  double step = static_cast<double>(sound->rate) / static_cast<double>(std::max(_rate, 1));
  float gain = std::isfinite(mix.gain) ? std::clamp(mix.gain, 0.0f, 4.0f) : 0.0f;
  _voices.push_back(Voice{id, std::move(sound), 0.0, step, std::clamp(volume, 0.0f, 4.0f), loop, mix, _mixed, 1.0f, false});
  _voices.back().mix.gain = gain;
  return id;
}

void Mixer::Stop(int voice) {
  std::lock_guard lock(_mutex);
  std::erase_if(_voices, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::StopAll() {
  std::lock_guard lock(_mutex);
  _voices.clear();
}

void Mixer::SetVolume(int voice, float volume) {
  std::lock_guard lock(_mutex);
  for (Voice& v : _voices) {
    // A NaN would pass through the clamp and spoil the sum of all voices, so a volume that isn't
    // finite becomes silence.
    if (v.id == voice) v.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 0.0f;
  }
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(_mutex);
  _master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 0.0f;
}

bool Mixer::IsPlaying(int voice) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_voices.begin(), _voices.end(), [voice](const Voice& v) { return v.id == voice; });
}

int Mixer::ActiveVoices() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_voices.size());
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  std::lock_guard lock(_mutex);
  const float rate = static_cast<float>(std::max(_rate, 1));
  // Ducking follows whether a ducking voice sounds at the start of this block.
  bool ducked = std::any_of(_voices.begin(), _voices.end(), [](const Voice& v) { return v.mix.ducksOthers && !v.fading; });
  const float duckTarget = ducked ? kDuckGain : 1.0f;
  const float duckRate = 1.0f - std::exp(-1.0f / ((ducked ? kDuckAttack : kDuckRelease) * rate));
  const float fadeStep = 1.0f / (kStealFade * rate);
  for (Voice& v : _voices) {
    const std::vector<float>& s = v.sound->samples;
    const double len = static_cast<double>(s.size());
    const float gain = v.volume * v.mix.gain * _master;
    float duck = _duck;
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= len) {
        if (!v.loop) break;
        v.pos = std::fmod(v.pos, len);
      }
      if (v.fading) {
        v.fade -= fadeStep;
        if (v.fade <= 0) break;
      }
      if (!v.mix.ducksOthers) {
        duck += (duckTarget - duck) * duckRate;
      }
      size_t i0 = static_cast<size_t>(v.pos);
      size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
      float t = static_cast<float>(v.pos - static_cast<double>(i0));
      float x = (s[i0] + (s[i1] - s[i0]) * t) * gain * v.fade * (v.mix.ducksOthers ? 1.0f : duck);
      out[2 * i] += x;
      out[2 * i + 1] += x;
      v.pos += v.step;
    }
  }
  // The duck's own course over the block (what each voice above followed sample by sample).
  for (int i = 0; i < frames; ++i) _duck += (duckTarget - _duck) * duckRate;
  std::erase_if(_voices, [](const Voice& v) {
    return (v.fading && v.fade <= 0) || (!v.loop && v.pos >= static_cast<double>(v.sound->samples.size()));
  });
  _mixed += frames;
  Limit(out, frames);
}

void Mixer::Limit(float* out, int frames) {
  // Instant attack on the bus's peak, so no sample ever passes the ceiling; the gain comes
  // back up at kLimiterRelease. Above the knee the level bends smoothly towards the ceiling.
  const float release = std::exp(-1.0f / (kLimiterRelease * static_cast<float>(std::max(_rate, 1))));
  const float room = kLimiterCeiling - kLimiterKnee;
  for (int i = 0; i < frames; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    float peak = std::max(std::fabs(l), std::fabs(r));
    _limiterEnvelope = std::max(peak, _limiterEnvelope * release);
    if (_limiterEnvelope > kLimiterKnee) {
      float bent = kLimiterKnee + room * std::tanh((_limiterEnvelope - kLimiterKnee) / room);
      float gain = bent / _limiterEnvelope;
      l *= gain;
      r *= gain;
    }
  }
}

void Mixer::Callback(void* self, uint8_t* stream, int len) {
  auto* mixer = static_cast<Mixer*>(self);
  // A stereo frame is 8 bytes, so 8192 bytes make 1024 frames; bytes left over from a partial
  // frame are zeroed below.
  int frames = len / static_cast<int>(2 * sizeof(float));
  mixer->Mix(reinterpret_cast<float*>(stream), frames);
  int used = frames * static_cast<int>(2 * sizeof(float));
  if (used < len) std::memset(stream + used, 0, static_cast<size_t>(len - used));
}

}  // namespace app
