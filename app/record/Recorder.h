#pragma once
// Records a session as a scenario script that the headless runner replays to the same
// final state: the seed, the screen size, every touch with its frame, every press and typed
// text, focus changes and the ad manager's answers, then a final `dump state`.
//
// Frames: an input that takes a frame (a touch, a press, a typed text) is written as its
// command, which steps that frame; the frames between inputs become `frames N`; the other
// inputs (focus, ads, screen, restart) take no frame and come before the frame they precede.
// The front end calls the On... functions for the coming frame, then OnFrame once the frame
// has been stepped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace app {

class Recorder {
 public:
  explicit Recorder(uint64_t seed);

  // The screen size the coming frames see (only changes are written).
  void OnScreenSize(int width, int height);
  // The first touch fed for the coming frame. Stationary touches are not written: a fed
  // touch left alone reads as stationary by itself.
  void OnTouch(const engine::Touch& touch);
  void OnFocus(bool gained);
  // "ready", "unready" or "fail".
  void OnAdsAnswer(const std::string& answer);
  // A scenario line the runner gave the game ("press NAME", "type NAME TEXT", "restart",
  // "touch ..."); `takesFrame` when it steps the coming frame.
  void OnInput(const std::string& line, bool takesFrame);
  // A frame was stepped.
  void OnFrame();

  int64_t frames() const { return _frames; }
  // The script so far: header, the inputs, the frames after the last one, `dump state`.
  // `finalState` (a state dump's JSON, may be empty) is kept as a comment for comparison.
  std::string Script(const std::string& finalState = "") const;
  // Writes Script() to `path` atomically. False with a message.
  bool Save(const std::string& path, const std::string& finalState, std::string& error) const;

  // The scenario line of a touch: "touch moved 12.5 300".
  static std::string TouchLine(const engine::Touch& touch);
  // The comment line Script() writes the final state in, and how to read it back.
  static constexpr const char* kFinalStatePrefix = "# final state: ";
  static std::string FinalStateOf(const std::string& script);

 private:
  void Flush();
  uint64_t _seed;
  std::vector<std::string> _lines;
  int64_t _idleFrames = 0;   // stepped frames not yet written
  bool _frameTaken = false;  // the coming frame is stepped by the last written command
  int64_t _frames = 0;
  int _width = 0, _height = 0;
};

}  // namespace app
