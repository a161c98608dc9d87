#pragma once
// A video player: which frame of a clip shows now. Advances on real time (the world's
// unscaled clock) while playing, so a time scale of 0 does not stop it. Frames count from
// 0; frame n shows from n / frameRate seconds. A non-looping video stops on its last frame
// (frameCount - 1) once frameCount / frameRate seconds have passed; a looping one wraps.
// What the pictures are is the front end's business (`clip` names them).
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class VideoPlayer : public Component {
 public:
  std::string clip;         // name of the video the front end shows
  int64_t frameCount = 0;   // 0 = nothing to play
  float frameRate = 30;     // frames per second; 0, negative or NaN never advances
  bool playOnAwake = true;  // plays each time the player becomes enabled and active
  bool isLooping = false;

  // Starts from the beginning, or resumes after Pause; does nothing while playing or while
  // the player is not active and enabled. A video that reached its end starts over.
  void Play();
  // Stops and rewinds to frame 0.
  void Stop();
  // Holds the current frame; Play resumes.
  void Pause();

  bool isPlaying() const;
  bool isPaused() const { return _paused; }
  int64_t frame() const;
  double time() const;  // seconds into the video (wraps when looping, capped at the end)

  void OnEnable() override;
  void OnDisable() override;

 private:
  double Now() const;
  double Elapsed() const;   // seconds played since the start, not wrapped
  double Duration() const;  // frameCount / frameRate, +inf when it never advances

  double _accumulated = 0;  // seconds played before the last resume
  double _resumedAt = 0;    // world real time of the last resume
  bool _started = false;    // Play was called and Stop was not
  bool _paused = false;
};

}  // namespace engine
