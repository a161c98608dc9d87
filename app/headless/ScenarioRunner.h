#pragma once
// Runs a scenario script against a GameHost, one frame per Tick, and reports through one
// output line sink (JSON objects, one per line: log lines, dumps, errors). The headless
// front end ticks it as fast as it can; a window front end ticks it once per drawn frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/headless/GameHost.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace app {

struct ScenarioCommand {
  enum class Kind { Frames, Wait, Until, Press, Touch, Drag, Type, Focus, Ads, Dump, Restart, Screenshot, Seed, Screen };
  Kind kind = Kind::Frames;
  int line = 0;                    // 1-based line in the script
  std::string text;                // the line as written (trimmed)
  int64_t count = 0;               // frames
  double seconds = 0;              // wait, until's limit
  std::string key;                 // until: state / log / visible / scene; dump: what; focus; ads
  std::string value;               // until's value; type's text; screenshot's file
  std::vector<std::string> names;  // press; type (one)
  engine::TouchPhase phase = engine::TouchPhase::Began;
  engine::Vec2 point;            // touch
  int slotFrom = 0, slotTo = 0;  // drag
  uint64_t seed = 0;             // seed
  int width = 0, height = 0;     // screen
};

// Parses a whole script. False with "line N: ..." for the first bad line.
bool ParseScenario(std::string_view script, std::vector<ScenarioCommand>& out, std::string& error);

class ScenarioRunner {
 public:
  enum class Status { Running, Finished, Failed };
  using Output = std::function<void(const std::string& jsonLine)>;

  static constexpr double kDefaultUntilSeconds = 120;
  static constexpr int kDragMovedFrames = 10;

  ScenarioRunner(GameHost& host, Output output);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Replaces the script. False with a message (nothing runs) when it does not parse.
  bool Load(std::string_view script, std::string& error);
  void Load(std::vector<ScenarioCommand> commands);

  // Runs commands until one needs a frame, steps that frame and returns Running; Finished
  // once every command is done; Failed after printing {"error":...} for a failed command
  // (and on every later call).
  Status Tick();
  // Ticks until the script ends or fails, the game asks to quit, or `maxFrames` frames have
  // been stepped (-1 = no limit).
  Status RunToEnd(int64_t maxFrames = -1);

  int64_t framesStepped() const { return _framesStepped; }
  // How many logged lines are kept for the next until log= (each distinct line once).
  size_t keptLogLines() const { return _recentLogs.size(); }
  const std::string& lastError() const { return _lastError; }

  // Prints {"error": message}.
  void EmitError(const std::string& message);

  // Told of every input given to the game, before the frame it applies to, as a scenario
  // line (a press names the control chosen; a drag comes as its touches), and whether
  // that line steps the frame. For recording a session (the recorder learns of the frames
  // from the host's after-frame hooks).
  std::function<void(const std::string& line, bool takesFrame)> onInput;

 private:
  enum class Step { NeedFrame, Done, Fail };
  // One command's progress, by its kind (each phase below is one kind of command).
  Step Advance(ScenarioCommand& c);
  Step CountFrames(const ScenarioCommand& c, bool begin);
  Step WaitUntil(const ScenarioCommand& c, bool begin);
  Step Press(const ScenarioCommand& c, bool begin);
  Step TypeInto(const ScenarioCommand& c, bool begin);
  Step GiveTouch(const ScenarioCommand& c, bool begin);
  Step Drag(const ScenarioCommand& c, bool begin);
  Step StartAgain(const ScenarioCommand& c);
  Step RunAtOnce(const ScenarioCommand& c);
  bool ConditionHolds(const ScenarioCommand& c);
  void OnLogLine(std::string_view line);
  void StepFrame();
  Step Fail(const ScenarioCommand& c, const std::string& message);
  // Whether a tap at the control's on-screen centre reaches it; `point` is that centre and
  // `why` says what stops the tap ("is covered by NAME", "is off screen").
  static bool TapReaches(engine::World& world, engine::Component* control, engine::Vec2& point, std::string& why);

  GameHost& _host;
  Output _out;
  int _logSink = 0;
  std::vector<ScenarioCommand> _commands;
  size_t _index = 0;
  int _sub = 0;  // progress inside the current command (0 = not begun)
  int64_t _framesLeft = 0;
  std::vector<engine::Touch> _touchPlan;  // drag: the touches of each coming frame
  size_t _touchStep = 0;
  // The distinct lines logged since the last until log= that held (capped, oldest dropped
  // first): a line repeated every frame is kept once.
  std::unordered_set<std::string> _recentLogs;
  std::deque<const std::string*> _recentOrder;
  std::string _watchText;  // the running until log='s text
  bool _watching = false;
  bool _watchHit = false;
  engine::Vec2 _lastTouch;
  std::string _pressMiss;  // press, type: what the tap met instead, found in the frame
  int64_t _framesStepped = 0;
  bool _failed = false;
  std::string _lastError;
};

}  // namespace app
