/*
 * Works out sound playback from start times instead of advancing counters: a source keeps the
 * unscaled world time at which a clip began, and later queries compare it with the current time.
 * Enabling a source registers it with the audio system, which hands out the playback serials;
 * disabling it stops its sounds and removes it. Animate drops finished one-shots, and Voices turns
 * what still runs into a list for a mixer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

float ClipLength(const AudioClip* clip) {
  if (!clip || !(clip->length > 0)) return 0;  // also NaN
  return clip->length;
}

namespace {
// Whether a playback started at `start` is still running at `now`.
bool Running(const AudioClip* clip, bool loop, double start, double now) {
  float len = ClipLength(clip);
  if (len <= 0) return false;
  if (loop) return true;
  return now - start < static_cast<double>(len);
}

float PositionIn(const AudioClip* clip, bool loop, double start, double now) {
  float len = ClipLength(clip);
  if (len <= 0) return 0;
  double t = std::max(0.0, now - start);
  if (std::isinf(len)) return static_cast<float>(t);
  // A 2 s loop started at 10 and read at 15 has t = 5, which wraps to 1.
  if (loop) t = std::fmod(t, static_cast<double>(len));
  return static_cast<float>(std::min(t, static_cast<double>(len)));
}
}  // namespace

double AudioSource::Now() const {
  GameObject* go = gameObject();
  return go ? go->world().time().unscaledTime : 0.0;
}

// Comparing `clip` with the one Play took means that assigning another clip ends playback without
// a call to Stop. `loop` is read at query time: clearing it 5 s into a looping 2 s clip ends the
// clip at once, since 5 < 2 fails.
bool AudioSource::ClipRunning() const {
  return _playing && clip == _playingClip && Running(_playingClip.get(), loop, _startTime, Now());
}

void AudioSource::Play() {
  if (isDestroyed() || !isActiveAndEnabled() || !clip) return;
  _playingClip = clip;
  _startTime = Now();
  _playing = true;
  _playSerial = world().GetSystem<AudioSystem>().NextSerial();
}

void AudioSource::Stop() {
  _playing = false;
  _playingClip.reset();
  _oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (isDestroyed() || !isActiveAndEnabled() || !oneShot) return;
  // Written as a negated test so that NaN becomes 0 along with negative scales; values above 1
  // pass unchanged.
  if (!(volumeScale >= 0)) volumeScale = 0;
  PruneOneShots();
  _oneShots.push_back(OneShot{std::move(oneShot), volumeScale, Now(), world().GetSystem<AudioSystem>().NextSerial()});
}

void AudioSource::PruneOneShots() {
  double now = Now();
  std::erase_if(_oneShots, [now](const OneShot& s) { return !Running(s.clip.get(), false, s.startTime, now); });
}

bool AudioSource::isPlaying() const {
  if (ClipRunning()) return true;
  double now = Now();
  for (const OneShot& s : _oneShots)
    if (Running(s.clip.get(), false, s.startTime, now)) return true;
  return false;
}

float AudioSource::time() const {
  if (!ClipRunning()) return 0;
  return PositionIn(_playingClip.get(), loop, _startTime, Now());
}

void AudioSource::OnEnable() {
  if (!_registered) {
    world().GetSystem<AudioSystem>().Register(this);
    _registered = true;
  }
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (_registered) {
    world().GetSystem<AudioSystem>().Unregister(this);
    _registered = false;
  }
}

// The flag makes this a no-op when OnDisable has already unregistered the source.
void AudioSource::OnDestroy() {
  if (_registered) {
    world().GetSystem<AudioSystem>().Unregister(this);
    _registered = false;
  }
}

// --- AudioSystem -----------------------------------------------------------------------

void AudioSystem::Register(AudioSource* s) {
  // A source listed twice would have its voices reported twice.
  if (std::find(_sources.begin(), _sources.end(), s) == _sources.end()) _sources.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) { std::erase(_sources, s); }

void AudioSystem::Animate(World&) {
  for (AudioSource* s : _sources) s->PruneOneShots();
}

std::vector<AudioVoice> AudioSystem::Voices() const {
  std::vector<AudioVoice> out;
  for (const AudioSource* s : _sources) {
    // A muted source still yields voices, at volume 0, so its position keeps advancing.
    float base = s->mute ? 0.0f : (std::isnan(s->volume) ? 0.0f : Clamp01(s->volume));
    if (s->ClipRunning()) {
      AudioVoice v;
      v.source = s;
      v.clip = s->_playingClip;
      v.volume = base;
      v.time = s->time();
      v.loop = s->loop;
      v.serial = s->_playSerial;
      out.push_back(std::move(v));
    }
    double now = s->Now();
    for (const AudioSource::OneShot& o : s->_oneShots) {
      // One-shots can run out between the last Animate and this call.
      if (!Running(o.clip.get(), false, o.startTime, now)) continue;
      AudioVoice v;
      v.source = s;
      v.clip = o.clip;
      v.volume = base * o.volumeScale;
      v.time = PositionIn(o.clip.get(), false, o.startTime, now);
      v.oneShot = true;
      v.serial = o.serial;
      out.push_back(std::move(v));
    }
  }
  return out;
}

}  // namespace engine
