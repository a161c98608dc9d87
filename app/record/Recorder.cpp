/*
 * Turns the events of a session into script lines in the order they arrive. The On... inputs pass
 * through OnInput, which first writes the idle frames counted so far and then the input's own
 * line; OnFrame either uses up the frame that line steps or counts one more idle frame. Script
 * joins the seed, the lines, the trailing idle frames and the final dump, and FinalStateOf reads
 * the kept state back out of such a text.
 */
#include "app/record/Recorder.h"

#include <charconv>

#include "engine/core/FloatChars.h"
#include "engine/platform/files/Files.h"

namespace app {

namespace {

// The shortest text that reads back as exactly this float.
std::string Coordinate(float v) {
  char buf[40];
  auto r = engine::FloatToChars(buf, buf + sizeof buf, static_cast<double>(v));
  return std::string(buf, r.ptr);
}

const char* PhaseWord(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began:
      return "began";
    case engine::TouchPhase::Moved:
      return "moved";
    case engine::TouchPhase::Stationary:
      return "stationary";
    case engine::TouchPhase::Ended:
      return "ended";
    case engine::TouchPhase::Canceled:
      return "canceled";
  }
  return "canceled";
}

}  // namespace

Recorder::Recorder(uint64_t seed) : _seed(seed) {}

// Runs before a new line is stored: three idle frames followed by a touch give `frames 3` and then
// the touch, which keeps the touch on its own frame.
void Recorder::Flush() {
  if (_idleFrames > 0) _lines.push_back("frames " + std::to_string(_idleFrames));
  _idleFrames = 0;
}

void Recorder::OnInput(const std::string& line, bool takesFrame) {
  // Two inputs cannot share a frame in a script: a second one waits for the next frame.
  if (takesFrame && _frameTaken) return;
  Flush();
  _lines.push_back(line);
  if (takesFrame) _frameTaken = true;
}

void Recorder::OnScreenSize(int width, int height) {
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  OnInput("screen " + std::to_string(width) + " " + std::to_string(height), false);
}

void Recorder::OnTouch(const engine::Touch& touch) {
  if (touch.phase == engine::TouchPhase::Stationary) return;
  OnInput(TouchLine(touch), true);
}

void Recorder::OnFocus(bool gained) { OnInput(gained ? "focus gained" : "focus lost", false); }

void Recorder::OnAdsAnswer(const std::string& answer) { OnInput("ads " + answer, false); }

void Recorder::OnFrame() {
  ++_frames;
  if (_frameTaken) _frameTaken = false;
  else ++_idleFrames;
}

std::string Recorder::TouchLine(const engine::Touch& t) {
  return std::string("touch ") + PhaseWord(t.phase) + " " + Coordinate(t.position.x) + " " + Coordinate(t.position.y);
}

std::string Recorder::Script(const std::string& finalState) const {
  std::string out =
      "# A recorded mergefight session. Replay it on a new (empty) data directory:\n"
      "#   mergefight --headless --data-dir DIR --script THIS_FILE\n"
      "# " +
      std::to_string(_frames) + " frames.\n";
  out += "seed " + std::to_string(_seed) + "\n";
  for (const std::string& l : _lines) out += l + "\n";
  // Pending frames go into the text without resetting the counter, so a script can be taken in
  // mid-session and recording goes on.
  if (_idleFrames > 0) out += "frames " + std::to_string(_idleFrames) + "\n";
  out += "dump state\n";
  if (!finalState.empty()) out += std::string(kFinalStatePrefix) + finalState + "\n";
  return out;
}

bool Recorder::Save(const std::string& path, const std::string& finalState, std::string& error) const {
  std::string text = Script(finalState);
  return engine::Files::WriteAtomic(path, std::string_view(text), error);
}

std::string Recorder::FinalStateOf(const std::string& script) {
  // The last match wins, and the newline in front lets the prefix count only at the start of a
  // line; the 1 added below steps over that newline.
  size_t at = script.rfind(std::string("\n") + kFinalStatePrefix);
  if (at == std::string::npos) return "";
  at += 1 + std::string(kFinalStatePrefix).size();
  size_t end = script.find('\n', at);
  return script.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace app
