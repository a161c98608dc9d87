/*
 * Turns a script into a list of commands and plays it against a game, stepping at most one frame
 * per Tick. Parsing is all or nothing: ParseLine checks one line at a time, and a bad one leaves
 * the caller's list untouched. Tick gives the current command to Advance, whose handlers answer
 * Done (go on to the next command at once), NeedFrame (step a frame, then ask the same command
 * again) or Fail (stop until another script is loaded). _index and _sub hold that position, while
 * _framesLeft, _touchPlan and _pressMiss carry a command's progress across frames. Log lines
 * arrive through a sink registered for the runner's lifetime and feed both the output and until
 * log=.
 */
#include "app/headless/ScenarioRunner.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "app/ads/StandInAdManager.h"
#include "app/headless/BuiltinScript.h"
#include "app/headless/Dumps.h"
#include "app/record/Recorder.h"
#include "app/headless/Screenshot.h"
#include "app/headless/StandInAds.h"
#include "content/gameplay/Gameplay.h"
#include "engine/core/FloatChars.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Screen.h"
#include "engine/serialization/json/Writer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/data/SaveLoadManager.h"

namespace app {

namespace {

using Kind = ScenarioCommand::Kind;

// Once more distinct lines than this have been logged, the earliest are forgotten, and a later
// until log= no longer finds them.
constexpr size_t kMaxRecentLogs = 100000;
constexpr int64_t kMaxFrames = 100'000'000;  // about 19 days of play at 60 fps
// Keeps seconds * 60 far inside int64_t, so the cast in FramesFor cannot overflow.
constexpr double kMaxSeconds = kMaxFrames / 60.0;

// Newline is absent because ParseScenario has already split the script into lines.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The result points into the caller's text and is valid only as long as that text is.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The first word of s; s keeps the rest (leading blanks removed).
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && !IsSpace(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  s = Trim(s.substr(end));
  return word;
}

// Returns owned copies, so the words outlive the view they were cut from. s is passed by value,
// which leaves the caller's view where it was.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  while (!Trim(s).empty()) out.emplace_back(NextWord(s));
  return out;
}

// The whole text must be the number: "12" passes, while "12s" fails because reading stops before
// the end. out is written only on success, so a default in it survives a failure.
bool ParseNumber(std::string_view text, double& out) {
  if (text.empty() || text.front() == '+') return false;
  double v = 0;
  auto r = engine::FloatFromChars(text.data(), text.data() + text.size(), v);
  // Infinity and NaN are refused here, so callers only ever range-check, cast or store finite
  // values.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Same contract as ParseNumber. A value too large for int64_t comes back as an error in ec instead
// of wrapping; negative values pass, so callers check their own range.
bool ParseInt(std::string_view text, int64_t& out) {
  if (text.empty() || text.front() == '+') return false;
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

// A number outside the range has already been stored in out when this returns false, so the caller
// must give up the command.
bool ParseSeconds(std::string_view text, double& out) { return ParseNumber(text, out) && out >= 0 && out <= kMaxSeconds; }

// Rounds up, so a wait is never cut short: 0.5 s gives 30 frames and 0.51 s (30.6) gives 31.
// Taking off 1e-9 stops a product that lands a hair above a whole number from costing an extra
// frame; 0 s still gives 0.
int64_t FramesFor(double seconds) { return static_cast<int64_t>(std::ceil(seconds * 60.0 - 1e-9)); }

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// The largest screen a script may ask for, and the longest error line's message.
constexpr int64_t kMaxScreenPixels = int64_t{8192} * 4096;
constexpr size_t kMaxErrorBytes = 400;

// Reads COND=VALUE [S]. The split is at the first '=', so the value may contain more of them.
bool ParseUntil(std::string_view rest, ScenarioCommand& c, std::string& error) {
  size_t eq = rest.find('=');
  if (eq == std::string_view::npos) {
    error = "until needs COND: state=..., log=..., visible=... or scene=...";
    return false;
  }
  c.key = std::string(Trim(rest.substr(0, eq)));
  std::string_view value = rest.substr(eq + 1);
  std::string_view limit;
  // Quotes count only directly after the '='. The value between them is kept exactly, blanks
  // included, there is no escape for a quote inside it, and whatever follows the closing quote
  // must be the time limit.
  if (!value.empty() && value.front() == '"') {
    size_t close = value.find('"', 1);
    if (close == std::string_view::npos) {
      error = "until: unterminated quote";
      return false;
    }
    c.value = std::string(value.substr(1, close - 1));
    limit = Trim(value.substr(close + 1));
  } else {
    value = Trim(value);
    // Without quotes, a last word that is a number is taken as the limit: log=wave 3 done 10 waits
    // 10 s for "wave 3 done", but log=wave 3 waits 3 s for "wave". Text that ends in a number
    // needs quotes, as in log="wave 3". A lone number, as in log=30, has no blank before it and
    // stays the value.
    size_t lastSpace = value.find_last_of(" \t");
    double seconds = 0;
    if (lastSpace != std::string_view::npos && ParseNumber(Trim(value.substr(lastSpace + 1)), seconds)) {
      limit = Trim(value.substr(lastSpace + 1));
      value = Trim(value.substr(0, lastSpace));
    }
    c.value = std::string(value);
  }
  c.seconds = ScenarioRunner::kDefaultUntilSeconds;
  if (!limit.empty() && !ParseSeconds(limit, c.seconds)) {
    error = "until: the time limit must be a number of seconds, not " + Quoted(limit);
    return false;
  }
  if (c.key != "state" && c.key != "log" && c.key != "visible" && c.key != "scene") {
    error = "until: unknown condition " + Quoted(c.key) + " (state, log, visible or scene)";
    return false;
  }
  // An empty text is found in every line, so until log= would hold as soon as anything had been
  // logged.
  if (c.value.empty()) {
    error = "until " + c.key + "= needs a value";
    return false;
  }
  // Checked at load, so that a misspelt state is reported at once instead of after the whole time
  // limit has been played.
  if (c.key == "state" && c.value != "Lobby" && c.value != "Fight" && c.value != "Result") {
    error = "until: state must be Lobby, Fight or Result, not " + Quoted(c.value);
    return false;
  }
  return true;
}

// Fills only the fields its kind of command uses. On false, c may be half filled and must be
// thrown away, as ParseScenario does.
bool ParseLine(std::string_view line, ScenarioCommand& c, std::string& error) {
  std::string_view rest = line;
  std::string word(NextWord(rest));
  auto args = [&] { return Words(rest); };
  auto noArgs = [&] {
    if (rest.empty()) return true;
    error = word + " takes no arguments";
    return false;
  };
  if (word == "frames") {
    auto a = args();
    if (a.size() != 1 || !ParseInt(a[0], c.count) || c.count < 0 || c.count > kMaxFrames) {
      error = "frames needs a whole number of frames (0 to " + std::to_string(kMaxFrames) + ")";
      return false;
    }
    c.kind = Kind::Frames;
  } else if (word == "wait") {
    auto a = args();
    if (a.size() != 1 || !ParseSeconds(a[0], c.seconds)) {
      error = "wait needs a number of seconds";
      return false;
    }
    c.kind = Kind::Wait;
  } else if (word == "until") {
    c.kind = Kind::Until;
    return ParseUntil(rest, c, error);
  } else if (word == "press") {
    // Order matters, since Press tries the names from left to right. Names are split at blanks, so
    // a name containing one cannot be given.
    c.names = args();
    if (c.names.empty()) {
      error = "press needs at least one control name";
      return false;
    }
    c.kind = Kind::Press;
  } else if (word == "touch") {
    auto a = args();
    double x = 0, y = 0;
    if (a.size() != 3 || !ParseNumber(a[1], x) || !ParseNumber(a[2], y)) {
      error = "usage: touch began|moved|stationary|ended X Y";
      return false;
    }
    if (a[0] == "began") c.phase = engine::TouchPhase::Began;
    else if (a[0] == "moved") c.phase = engine::TouchPhase::Moved;
    else if (a[0] == "stationary") c.phase = engine::TouchPhase::Stationary;
    else if (a[0] == "ended") c.phase = engine::TouchPhase::Ended;
    else if (a[0] == "canceled") c.phase = engine::TouchPhase::Canceled;
    else {
      error = "touch: unknown phase " + Quoted(a[0]) + " (began, moved, stationary or ended)";
      return false;
    }
    c.point = {static_cast<float>(x), static_cast<float>(y)};
    c.kind = Kind::Touch;
  } else if (word == "drag") {
    auto a = args();
    int64_t from = 0, to = 0;
    // The bounds make the casts to int below lossless. Whether the slots exist is known only when
    // the command runs, and Drag checks that.
    if (a.size() != 2 || !ParseInt(a[0], from) || !ParseInt(a[1], to) || from < 0 || to < 0 || from > 1000 || to > 1000) {
      error = "usage: drag A B (board slot numbers)";
      return false;
    }
    c.slotFrom = static_cast<int>(from);
    c.slotTo = static_cast<int>(to);
    c.kind = Kind::Drag;
  } else if (word == "type") {
    std::string_view name = NextWord(rest);
    if (name.empty()) {
      error = "usage: type NAME TEXT";
      return false;
    }
    c.names = {std::string(name)};
    // The text is the rest of the line with its inner blanks kept, and it may be empty.
    c.value = std::string(rest);
    c.kind = Kind::Type;
  } else if (word == "focus") {
    auto a = args();
    if (a.size() != 1 || (a[0] != "lost" && a[0] != "gained")) {
      error = "usage: focus lost|gained";
      return false;
    }
    c.key = a[0];
    c.kind = Kind::Focus;
  } else if (word == "ads") {
    auto a = args();
    // The answer is looked up only to check the word; RunAtOnce looks it up again from key.
    if (StandInAds::Answer answer; a.size() != 1 || !StandInAds::FromName(a[0], answer)) {
      error = "usage: ads ready|unready|nostart|fail";
      return false;
    }
    c.key = a[0];
    c.kind = Kind::Ads;
  } else if (word == "dump") {
    auto a = args();
    if (a.size() != 1 || (a[0] != "state" && a[0] != "prefs" && a[0] != "save" && a[0] != "ui" && a[0] != "board")) {
      error = "usage: dump state|prefs|save|ui|board";
      return false;
    }
    c.key = a[0];
    c.kind = Kind::Dump;
  } else if (word == "restart") {
    if (!noArgs()) return false;
    c.kind = Kind::Restart;
  } else if (word == "seed") {
    auto a = args();
    uint64_t v = 0;
    auto r = a.size() == 1 ? std::from_chars(a[0].data(), a[0].data() + a[0].size(), v) : std::from_chars_result{};
    // The size test must come first: without exactly one argument, r is an empty result whose ec
    // reads as success, and a[0] may not exist.
    if (a.size() != 1 || a[0].empty() || a[0][0] == '-' || r.ec != std::errc() || r.ptr != a[0].data() + a[0].size()) {
      error = "usage: seed N (a whole number, before the first frame)";
      return false;
    }
    c.seed = v;
    c.kind = Kind::Seed;
  } else if (word == "screen") {
    auto a = args();
    int64_t w = 0, h = 0;
    // The limit on each side also keeps w * h far from overflow. Both limits apply: 16384 x 2048
    // is exactly the 33,554,432 pixels allowed, while 16384 x 2049 passes here and is refused
    // below.
    if (a.size() != 2 || !ParseInt(a[0], w) || !ParseInt(a[1], h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
      error = "usage: screen W H (pixels, 1 to 16384)";
      return false;
    }
    // Every drawn frame and screenshot holds the whole screen several times over.
    if (w * h > kMaxScreenPixels) {
      error = "screen " + std::to_string(w) + " " + std::to_string(h) + ": at most " + std::to_string(kMaxScreenPixels) +
              " pixels in all (8192 x 4096)";
      return false;
    }
    c.width = static_cast<int>(w);
    c.height = static_cast<int>(h);
    c.kind = Kind::Screen;
  } else if (word == "screenshot") {
    if (rest.empty()) {
      error = "usage: screenshot FILE";
      return false;
    }
    // The whole rest of the line is the file name, so it may contain blanks.
    c.value = std::string(rest);
    c.kind = Kind::Screenshot;
  } else {
    error = "unknown command " + Quoted(word) + " (see --help)";
    return false;
  }
  return true;
}

}  // namespace

bool ParseScenario(std::string_view script, std::vector<ScenarioCommand>& out, std::string& error) {
  std::vector<ScenarioCommand> commands;
  int number = 0;
  // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first line.
  if (script.starts_with("\xEF\xBB\xBF")) script.remove_prefix(3);
  for (std::string_view raw : SplitLines(script)) {
    // Blank and comment lines are counted too, so the number in an error matches the line in an
    // editor.
    ++number;
    std::string_view line = Trim(raw);
    // '#' starts a comment only at the beginning of a line; later in a line it is part of the
    // arguments.
    if (line.empty() || line.front() == '#') continue;
    ScenarioCommand c;
    c.line = number;
    c.text = std::string(line);
    std::string why;
    if (!ParseLine(line, c, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    commands.push_back(std::move(c));
  }
  out = std::move(commands);
  return true;
}

// The host is held by reference and must outlive the runner. The sink captures this, so the object
// must stay at its address, which the deleted copy operations ensure.
ScenarioRunner::ScenarioRunner(GameHost& host, Output output) : _host(host), _out(std::move(output)) {
  _logSink = engine::Log::AddSink([this](std::string_view line) { OnLogLine(line); });
}

// Without this, the next log line would call into a destroyed runner.
ScenarioRunner::~ScenarioRunner() { engine::Log::RemoveSink(_logSink); }

bool ScenarioRunner::Load(std::string_view script, std::string& error) {
  std::vector<ScenarioCommand> commands;
  // On a parse error the script loaded before, and the position in it, stay as they were.
  if (!ParseScenario(script, commands, error)) return false;
  Load(std::move(commands));
  return true;
}

// Clears the position and the failure, but the frame count, the kept log lines and the last touch
// carry over. A seed in a second script is therefore still refused if the first one stepped
// frames.
void ScenarioRunner::Load(std::vector<ScenarioCommand> commands) {
  _commands = std::move(commands);
  _index = 0;
  _sub = 0;
  _failed = false;
}

void ScenarioRunner::OnLogLine(std::string_view line) {
  engine::json::Writer w;
  w.BeginObject().Key("log").String(line).EndObject();
  _out(w.str());
  // The hit is latched: ConditionHolds looks only between frames, and lines that follow within the
  // same frame must not undo it.
  if (_watching && !_watchHit && line.find(_watchText) != std::string_view::npos) _watchHit = true;
  // A repeated line is already in the set and keeps its first place in the order, so repeating it
  // does not make it newer.
  auto [it, added] = _recentLogs.emplace(line);
  if (!added) return;
  // Elements of an unordered_set keep their address when it rehashes, so pointers to them stay
  // valid until the element is erased.
  _recentOrder.push_back(&*it);
  if (_recentOrder.size() > kMaxRecentLogs) {
    // The entry is found through the pointer before the pointer is popped, and erased last, so
    // nothing reads a string that is already gone.
    auto oldest = _recentLogs.find(*_recentOrder.front());
    _recentOrder.pop_front();
    _recentLogs.erase(oldest);
  }
}

void ScenarioRunner::EmitError(const std::string& full) {
  // The message quotes the script's input: a line of any length must not make a line of
  // that length.
  std::string message = full;
  if (message.size() > kMaxErrorBytes) {
    size_t cut = kMaxErrorBytes;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    message = message.substr(0, cut) + "... (" + std::to_string(full.size()) + " bytes in all)";
  }
  // lastError() gives the same shortened text as the output: a message of 1000 bytes keeps at most
  // its first 400, followed by "... (1000 bytes in all)".
  _lastError = message;
  engine::json::Writer w;
  w.BeginObject().Key("error").String(message).EndObject();
  _out(w.str());
}

// Each frame advances the game by the same fixed time, however long it really took. Counting here
// keeps RunToEnd's limit and the seed check in step with the frames played.
void ScenarioRunner::StepFrame() {
  _host.StepFrame(GameHost::kFrameSeconds);
  ++_framesStepped;
}

// Commands that need no frame run one after another within a single call. "frames 2" makes two
// calls return Running; the third finds it done and goes straight on to the next command.
ScenarioRunner::Status ScenarioRunner::Tick() {
  if (_failed) return Status::Failed;
  while (_index < _commands.size()) {
    ScenarioCommand& c = _commands[_index];
    Step s = Advance(c);
    if (s == Step::Fail) {
      _failed = true;
      return Status::Failed;
    }
    if (s == Step::Done) {
      ++_index;
      _sub = 0;
      continue;
    }
    // The command has set its touches or queued its action by now, so this frame is the one that
    // sees them.
    StepFrame();
    return Status::Running;
  }
  return Status::Finished;
}

ScenarioRunner::Status ScenarioRunner::RunToEnd(int64_t maxFrames) {
  int64_t start = _framesStepped;
  while (true) {
    // The limit is tested before Tick, so commands after the last allowed frame do not run: with
    // maxFrames 10, "frames 10" followed by "dump state" ends without the dump. Finished therefore
    // does not prove that every command was done.
    if (maxFrames >= 0 && _framesStepped - start >= maxFrames) return Status::Finished;
    if (engine::Application::quitRequested) return Status::Finished;  // the game asked to quit
    Status s = Tick();
    if (s != Status::Running) return s;
  }
}

namespace {

// What a tap at the point meets instead of `meant`: "is covered by NAME", "is off screen",
// "is not hit at its centre" or "is not interactable".
std::string CoveredBy(engine::World& world, engine::Vec2 p, const engine::Component* meant) {
  // The far edges lie outside: at a width of 1920, x = 1919.5 is on screen and x = 1920 is not.
  if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(engine::Screen::width()) ||
      p.y >= static_cast<float>(engine::Screen::height()))
    return "is off screen";
  engine::GameObject* top = engine::UI::TopmostTarget(world, p);
  if (!top) return "is not hit at its centre";
  engine::Selectable* owner = engine::UI::ControlOf(top);
  // meant may be null when the control is gone by the time of the tap; testing owner first keeps
  // null from matching null.
  if (owner && owner == meant) return "is not interactable";
  // Names the control that owns the topmost object where there is one, since that is the name a
  // script can use.
  return "is covered by " + (owner ? owner->gameObject()->name : top->name);
}

}  // namespace

// point has a meaning only if the control was found among those on screen, and `why` is set only
// on false.
bool ScenarioRunner::TapReaches(engine::World& world, engine::Component* control, engine::Vec2& point, std::string& why) {
  for (const engine::UIControlOnScreen& on : engine::UI::CollectControls(world)) {
    if (on.control != control) continue;
    point = on.screenRect.center();
    if (point.x >= 0 && point.y >= 0 && point.x < static_cast<float>(engine::Screen::width()) &&
        point.y < static_cast<float>(engine::Screen::height()) && engine::UI::HitTest(world, point) == control)
      return true;
    why = CoveredBy(world, point, control);
    return false;
  }
  why = "is off screen";  // not under any drawn canvas
  return false;
}

// Returns Step::Fail so that a handler can report and stop in one statement; Tick then latches the
// failure.
ScenarioRunner::Step ScenarioRunner::Fail(const ScenarioCommand& c, const std::string& message) {
  EmitError("line " + std::to_string(c.line) + ": " + message);
  return Step::Fail;
}

// state, scene and visible are plain looks at the world. log= keeps its state in the _watch
// members between calls, so it must be asked again until it holds.
bool ScenarioRunner::ConditionHolds(const ScenarioCommand& c) {
  engine::World& world = _host.world();
  if (c.key == "state") return content::CurrentGameState(world) == c.value;
  if (c.key == "scene") return world.activeSceneName() == c.value;
  if (c.key == "visible") {
    // Visible means active in the hierarchy with a RectTransform. An object off screen or covered
    // by another still counts.
    for (engine::GameObject* go : world.AllObjects())
      if (go->name == c.value && go->activeInHierarchy() && go->GetComponent<engine::RectTransform>()) return true;
    return false;
  }
  // log=TEXT: lines logged before this until began are scanned once, later ones as they come.
  if (!_watching) {
    _watching = true;
    _watchHit = false;
    _watchText = c.value;
    for (const std::string& line : _recentLogs) _watchHit |= line.find(c.value) != std::string::npos;
  }
  if (!_watchHit) return false;
  _watching = false;
  // The kept lines are used up, so the next until log= needs a line logged after this point. Both
  // containers are emptied together because the deque points into the set.
  _recentLogs.clear();
  _recentOrder.clear();
  return true;
}

ScenarioRunner::Step ScenarioRunner::Advance(ScenarioCommand& c) {
  if (!_host.running()) return Fail(c, "the game is not running");
  engine::World::Scope current(_host.world());  // the commands reach this game's services
  // Tick sets _sub back to 0 when a command is done, so begin is true on exactly one call per
  // command.
  const bool begin = _sub == 0;
  _sub = 1;
  switch (c.kind) {
    case Kind::Frames:
    case Kind::Wait:
      return CountFrames(c, begin);
    case Kind::Until:
      return WaitUntil(c, begin);
    case Kind::Press:
      return Press(c, begin);
    case Kind::Type:
      return TypeInto(c, begin);
    case Kind::Touch:
      return GiveTouch(c, begin);
    case Kind::Drag:
      return Drag(c, begin);
    case Kind::Restart:
    case Kind::Seed:
      return StartAgain(c);
    case Kind::Focus:
    case Kind::Ads:
    case Kind::Dump:
    case Kind::Screen:
    case Kind::Screenshot:
      return RunAtOnce(c);
  }
  return Step::Done;
}

// frames N, wait S: one frame per call until the count is used up.
ScenarioRunner::Step ScenarioRunner::CountFrames(const ScenarioCommand& c, bool begin) {
  if (begin) _framesLeft = c.kind == Kind::Frames ? c.count : FramesFor(c.seconds);
  // A count of 0 is done at once, without a frame.
  if (_framesLeft <= 0) return Step::Done;
  --_framesLeft;
  return Step::NeedFrame;
}

// until COND [S]: done once the condition holds, failed when the time is up first.
ScenarioRunner::Step ScenarioRunner::WaitUntil(const ScenarioCommand& c, bool begin) {
  if (begin) {
    _framesLeft = FramesFor(c.seconds);
    // A new script can be loaded while an until log= is still watching; without this reset its
    // text would be matched in place of the new one.
    _watching = false;
  }
  // The condition is looked at before the time, so it gets a last chance after the final frame: a
  // limit of 1 s means 60 frames and up to 61 looks. A limit of 0 looks once and steps nothing.
  if (ConditionHolds(c)) return Step::Done;
  if (_framesLeft <= 0) {
    char limit[32];
    auto r = engine::FloatToChars(limit, limit + sizeof limit, c.seconds);
    return Fail(c, "until " + c.key + "=" + c.value + ": not reached within " + std::string(limit, r.ptr) + " s");
  }
  --_framesLeft;
  return Step::NeedFrame;
}

// press A [B ...]: the first named control a tap reaches is tapped in the next frame.
ScenarioRunner::Step ScenarioRunner::Press(const ScenarioCommand& c, bool begin) {
  // The second call comes after the frame in which the tap was made; an empty _pressMiss means it
  // reached its control.
  if (!begin) {
    if (!_pressMiss.empty()) return Fail(c, "press: " + std::exchange(_pressMiss, {}));
    return Step::Done;
  }
  engine::World& world = _host.world();
  engine::Component* target = nullptr;
  engine::Vec2 point;
  std::string covered;
  for (const std::string& name : c.names) {
    engine::Component* control = engine::UI::FindControl(world, name);
    // Missing or disabled controls are passed over silently, so a script can list alternatives.
    // They are named only if no candidate got as far as the tap test.
    if (!control || !engine::UI::IsInteractable(control)) continue;
    std::string why;
    if (TapReaches(world, control, point, why)) {
      target = control;
      break;
    }
    covered += (covered.empty() ? "" : "; ") + name + " " + why;
  }
  if (!target) {
    if (!covered.empty()) return Fail(c, "press: " + covered);
    std::string list;
    for (const std::string& n : c.names) list += (list.empty() ? "" : ", ") + n;
    return Fail(c, "press: no active, interactable control among " + list);
  }
  // The finger lands on the point and lifts there within the frame: the same hit test
  // decides again what it reaches, as it does for a real touch.
  _pressMiss.clear();
  std::string name = target->gameObject()->name;
  if (onInput) onInput("press " + name, true);
  // The frame may destroy the control before the queued tap runs, so the lambda holds a weak
  // reference and its own copy of the name.
  engine::Weak<engine::Component> weak(target, target->lifeToken());
  _host.RunInNextFrame([this, weak, point, name] {
    engine::World& w = _host.world();
    engine::Component* t = weak.Get();
    if (t && engine::UI::HitTest(w, point) == t) engine::UI::Press(t);
    else _pressMiss = name + " " + CoveredBy(w, point, t);
  });
  return Step::NeedFrame;
}

// type NAME TEXT: the field is typed into only where a finger could tap it, as `press` does.
ScenarioRunner::Step ScenarioRunner::TypeInto(const ScenarioCommand& c, bool begin) {
  if (!begin) {
    if (!_pressMiss.empty()) return Fail(c, "type: " + std::exchange(_pressMiss, {}));
    return Step::Done;
  }
  engine::World& world = _host.world();
  // A missing control and one that is not an input field both give null here, and so share one
  // message.
  auto* field = dynamic_cast<engine::InputField*>(engine::UI::FindControl(world, c.names[0]));
  if (!field || !field->IsInteractable()) return Fail(c, "type: no active, interactable input field named " + c.names[0]);
  engine::Vec2 point;
  std::string why;
  if (!TapReaches(world, field, point, why)) return Fail(c, "type: " + c.names[0] + " " + why);
  _pressMiss.clear();
  if (onInput) onInput("type " + c.names[0] + " " + c.value, true);
  engine::Weak<engine::InputField> weak(field, field->lifeToken());
  // The lambda runs later, inside the frame, so it owns copies of the text and name.
  std::string text = c.value;
  std::string name = c.names[0];
  _host.RunInNextFrame([this, weak, text, point, name] {
    engine::InputField* f = weak.Get();
    if (f && engine::UI::HitTest(_host.world(), point) == f) f->TypeText(text);
    else _pressMiss = name + " " + CoveredBy(_host.world(), point, f);
  });
  return Step::NeedFrame;
}

// touch PHASE X Y: the first touch for one frame.
ScenarioRunner::Step ScenarioRunner::GiveTouch(const ScenarioCommand& c, bool begin) {
  if (!begin) return Step::Done;
  engine::Touch t;
  t.fingerId = 0;
  t.phase = c.phase;
  t.position = c.point;
  // The movement is measured from the last touch the runner gave: began at (100, 100), then moved
  // to (110, 100), gives (10, 0).
  t.deltaPosition = c.phase == engine::TouchPhase::Began ? engine::Vec2{0, 0} : c.point - _lastTouch;
  _lastTouch = c.point;
  if (onInput) onInput(Recorder::TouchLine(t), true);
  engine::Input::SetTouches({t});
  return Step::NeedFrame;
}

// drag A B: a finger from one board slot to another, one touch per frame.
ScenarioRunner::Step ScenarioRunner::Drag(const ScenarioCommand& c, bool begin) {
  if (begin) {
    engine::World& world = _host.world();
    engine::Vec2 a, b;
    if (!content::BoardSlotScreenPoint(world, c.slotFrom, a))
      return Fail(c, "drag: there is no board slot " + std::to_string(c.slotFrom));
    if (!content::BoardSlotScreenPoint(world, c.slotTo, b))
      return Fail(c, "drag: there is no board slot " + std::to_string(c.slotTo));
    // The path is fixed here from where the slots are now; a slot that moves during the drag is
    // not followed.
    _touchPlan.clear();
    _touchStep = 0;
    engine::Touch t;
    t.position = a;
    t.phase = engine::TouchPhase::Began;
    _touchPlan.push_back(t);
    engine::Vec2 last = a;
    // With 10 steps, a drag from x = 100 to x = 300 moves 20 pixels per frame. With the began and
    // ended touches that makes 12 frames. Each point is worked out from both ends, so rounding
    // does not build up along the way.
    for (int k = 1; k <= kDragMovedFrames; ++k) {
      float f = static_cast<float>(k) / kDragMovedFrames;
      engine::Vec2 p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
      _touchPlan.push_back({0, p, p - last, engine::TouchPhase::Moved});
      last = p;
    }
    _touchPlan.push_back({0, b, {0, 0}, engine::TouchPhase::Ended});
  }
  if (_touchStep >= _touchPlan.size()) return Step::Done;
  const engine::Touch& t = _touchPlan[_touchStep++];
  // Remembered so that a touch command after the drag measures its movement from the drag's last
  // point.
  _lastTouch = t.position;
  if (onInput) onInput(Recorder::TouchLine(t), true);
  engine::Input::SetTouches({t});
  return Step::NeedFrame;
}

// restart, seed N: the game starts again (seed: with that seed, before the first frame).
ScenarioRunner::Step ScenarioRunner::StartAgain(const ScenarioCommand& c) {
  std::string error;
  if (c.kind == Kind::Restart) {
    if (onInput) onInput("restart", false);
    if (!_host.Restart(error)) return Fail(c, "restart: " + error);
    _lastTouch = {};
    return Step::Done;
  }
  // The seed a script was recorded with: the game starts again with it, before any frame
  // (the headless runner starts with it directly).
  if (_framesStepped > 0) return Fail(c, "seed must come before the first frame");
  // A game already set to this seed is left alone, and no restart is made.
  if (_host.config().seed == c.seed) return Step::Done;
  _host.SetSeed(c.seed);
  if (!_host.Restart(error)) return Fail(c, "seed: " + error);
  return Step::Done;
}

// focus, ads, dump, screen, screenshot: done within the call, no frame.
ScenarioRunner::Step ScenarioRunner::RunAtOnce(const ScenarioCommand& c) {
  engine::World& world = _host.world();
  switch (c.kind) {
    case Kind::Focus:
      if (onInput) onInput(c.text, false);
      world.SetApplicationFocus(c.key == "gained");
      return Step::Done;
    case Kind::Ads:
      if (onInput) onInput(c.text, false);
      RegisterStandInAdManager();
      // ParseLine has checked the word, but commands can also be handed straight to Load; a word
      // that is not known then leaves the answer unchanged.
      if (StandInAds::Answer answer; StandInAds::FromName(c.key, answer)) StandInAds::SetAnswer(answer);
      return Step::Done;
    case Kind::Dump:
      if (c.key == "state") _out(DumpState(world));
      else if (c.key == "prefs") _out(DumpPrefs());
      else if (c.key == "ui") _out(DumpUi(world));
      else if (c.key == "board") _out(DumpBoard(world));
      else {
        game::SaveLoadManager::FlushSaves();  // the file as the game last asked for it
        _out(DumpSave(game::SaveLoadManager::SavePath()));
      }
      return Step::Done;
    case Kind::Screen:
      if (onInput) onInput(c.text, false);
      engine::Screen::SetSize(c.width, c.height);
      return Step::Done;
    case Kind::Screenshot: {
      ScreenshotFunction& hook = ScreenshotHook();
      if (!hook) {
        // Having no renderer prints an error, yet the script goes on, so the same script also runs
        // where nothing is drawn. A screenshot that was tried and failed does stop it.
        EmitError("screenshot needs the renderer");
        return Step::Done;
      }
      std::string error;
      if (!TakeScreenshot(world, c.value, error)) return Fail(c, "screenshot " + c.value + ": " + error);
      return Step::Done;
    }
    // Advance sends the other kinds to their own handlers.
    default:
      return Step::Done;
  }
}

}  // namespace app
