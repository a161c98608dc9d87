/*
 * Keeps a playback position purely from the unscaled clock; nothing advances per frame.
 * _accumulated holds the seconds played up to the last pause and _resumedAt the moment the current
 * stretch began, and time(), frame() and isPlaying() all derive from their sum.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

double VideoPlayer::Now() const {
  GameObject* go = gameObject();
  return go ? go->world().time().unscaledTime : 0.0;
}

double VideoPlayer::Elapsed() const {
  if (!_started) return 0;
  double t = _accumulated;
  // Paused after 2 s, resumed at clock 10 and read at 11.5 gives 3.5.
  if (!_paused) t += std::max(0.0, Now() - _resumedAt);
  return t;
}

double VideoPlayer::Duration() const {
  // Written as a negation so that NaN is caught along with zero and negative rates.
  if (!(frameRate > 0) || std::isinf(frameRate)) return std::numeric_limits<double>::infinity();
  return static_cast<double>(std::max<int64_t>(frameCount, 0)) / static_cast<double>(frameRate);
}

bool VideoPlayer::isPlaying() const {
  if (!_started || _paused || frameCount <= 0) return false;
  return isLooping || Elapsed() < Duration();
}

double VideoPlayer::time() const {
  double t = Elapsed();
  double d = Duration();
  if (frameCount <= 0) return 0;
  if (std::isinf(d)) return t;
  if (isLooping) return d > 0 ? std::fmod(t, d) : 0;
  return std::min(t, d);
}

int64_t VideoPlayer::frame() const {
  if (frameCount <= 0 || !(frameRate > 0) || std::isinf(frameRate)) return 0;
  double f = std::floor(Elapsed() * static_cast<double>(frameRate));
  // Saturate before converting: a long run must not overflow the integer.
  constexpr double kMax = 9.0e18;
  if (!(f >= 0)) f = 0;
  if (f > kMax) f = kMax;
  auto n = static_cast<int64_t>(f);
  // At 30 fps, 3.5 s is frame 105; a 90-frame clip shows 15 when looping, otherwise it holds 89.
  if (isLooping) return n % frameCount;
  return std::min(n, frameCount - 1);
}

void VideoPlayer::Play() {
  if (isDestroyed() || !isActiveAndEnabled()) return;
  // A clip paused at its end fails this test and restarts from zero below.
  if (_started && _paused && frameCount > 0 && (isLooping || Elapsed() < Duration())) {  // resume
    _paused = false;
    _resumedAt = Now();
    return;
  }
  if (isPlaying()) return;
  _started = true;
  _paused = false;
  _accumulated = 0;
  _resumedAt = Now();
}

void VideoPlayer::Stop() {
  _started = false;
  _paused = false;
  _accumulated = 0;
}

void VideoPlayer::Pause() {
  if (isDestroyed()) return;
  if (!_started) {  // paused at the start
    _started = true;
    _accumulated = 0;
    _paused = true;
    return;
  }
  if (_paused) return;
  // Must come before _paused is set, or Elapsed() would leave out the current stretch.
  _accumulated = Elapsed();
  _paused = true;
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

}  // namespace engine
