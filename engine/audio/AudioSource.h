#pragma once
// Audio sources: what plays, how loud, and for how long. Playback follows real time
// (Time::unscaledDeltaTime / the world's unscaled clock), so pausing the game with a time
// scale of 0 does not pause sounds. The actual mixing is the front end's: it reads
// AudioSystem::Voices() each frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Component.h"

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds; negative or NaN counts as 0, +inf plays forever
};

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;  // 0..1 (read clamped)
  bool loop = false;
  bool playOnAwake = false;  // plays `clip` each time the source becomes enabled and active
  bool mute = false;         // silences without stopping

  // Plays `clip` from the start (a restart when already playing). Ignored without a clip
  // or while the source is not active and enabled. Changing `clip` afterwards stops it.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Plays a clip once on this source, over whatever else it plays; `volumeScale` multiplies
  // the source's volume. Ignored without a clip or while inactive.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);

  // The clip started by Play is still running (a non-looping one until its length of real
  // time has passed; a looping one until stopped), or a one-shot still is.
  bool isPlaying() const;
  // Seconds into the clip started by Play (wrapping for a loop); 0 when not playing it.
  float time() const;
  // Changes on every Play (0 before the first), so a mixer notices restarts.
  uint64_t playSerial() const { return _playSerial; }

  // The clip started by Play, or null.
  const std::shared_ptr<const AudioClip>& playingClip() const { return _playingClip; }
  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1;
    double startTime = 0;  // world real time
    uint64_t serial = 0;
  };
  const std::vector<OneShot>& oneShots() const { return _oneShots; }
  // Drops one-shots that have finished.
  void PruneOneShots();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  double Now() const;
  bool ClipRunning() const;

  std::shared_ptr<const AudioClip> _playingClip;
  double _startTime = 0;
  uint64_t _playSerial = 0;
  bool _playing = false;
  bool _registered = false;
  std::vector<OneShot> _oneShots;
};

// One sound a mixer should be playing this frame.
struct AudioVoice {
  const AudioSource* source = nullptr;
  std::shared_ptr<const AudioClip> clip;
  float volume = 0;  // effective: volume (x one-shot scale), 0 when muted
  float time = 0;    // seconds into the clip
  bool loop = false;
  bool oneShot = false;
  uint64_t serial = 0;  // identifies this playback (playSerial or the one-shot's own)
};

class AudioSystem : public System {
 public:
  int Order() const override { return 30; }
  void Animate(World&) override;  // drops finished one-shots

  // Enabled, active sources in registration order.
  const std::vector<AudioSource*>& sources() const { return _sources; }
  // Everything playing now: each source's clip, then its one-shots, in source order.
  std::vector<AudioVoice> Voices() const;

  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  uint64_t NextSerial() { return ++_serial; }

 private:
  std::vector<AudioSource*> _sources;
  uint64_t _serial = 0;
};

// Seconds a clip plays once (0 for null / negative / NaN lengths).
float ClipLength(const AudioClip* clip);

}  // namespace engine
