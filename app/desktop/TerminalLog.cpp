/*
 * Folds equal neighbouring log lines by comparing each with the last one written and counting the
 * matches, which Flush turns into one summary line. The destructor leaves the platform log before
 * it reports the final count.
 */
#include "app/desktop/TerminalLog.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/platform/Log.h"

namespace app {

namespace {

// A line as the terminal may show it: control characters (C0, DEL and the C1 range, which
// start escape sequences) written as \xNN, so a stored value never moves the cursor, clears
// the screen or retitles the window.
std::string Printable(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  auto hex = [&](unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    out += "\\x";
    // The high half comes first: 0x1B gives 1 and then 11, so it is written as \x1B.
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) {
      hex(c);
    } else if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
      // In UTF-8 a C1 control is the byte C2 followed by 80 to 9F, so both are escaped and the
      // index steps over the second. C2 A9 falls through and is kept as text.
      hex(c);
      hex(static_cast<unsigned char>(line[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

TerminalLog::TerminalLog()
    : TerminalLog(
          [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            std::fflush(stderr);
          },
          [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }) {}

TerminalLog::TerminalLog(Output output, Clock clock, double reportSeconds)
    : _output(std::move(output)), _clock(std::move(clock)), _reportSeconds(reportSeconds) {}

TerminalLog::~TerminalLog() {
  Detach();
  Flush();
}

void TerminalLog::Write(std::string_view line) {
  // The raw lines are compared, before escaping. _haveLast keeps an empty first line from counting
  // as a repeat of the initially empty _last.
  if (_haveLast && line == _last) {
    ++_repeats;
    // No timer runs: the interval is tested only when another repeat arrives.
    if (_clock() - _reportedAt >= _reportSeconds) Flush();
    return;
  }
  // The count must go out before _last changes, since it speaks of the line printed above it.
  Flush();
  _last.assign(line);
  _haveLast = true;
  _output(Printable(line));
  _reportedAt = _clock();
}

void TerminalLog::Flush() {
  if (_repeats > 0) _output("last line repeated " + std::to_string(_repeats) + " more times");
  _repeats = 0;
  _reportedAt = _clock();
}

void TerminalLog::Attach() {
  if (_attached) return;
  _sink = engine::Log::AddSink([this](std::string_view line) { Write(line); });
  _attached = true;
}

void TerminalLog::Detach() {
  if (_attached) engine::Log::RemoveSink(_sink);
  _attached = false;
}

}  // namespace app
