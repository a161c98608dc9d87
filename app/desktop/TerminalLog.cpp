/*
 * Folds runs of equal lines by comparing each with the last one printed. A repeat only raises a
 * count, which a different line flushes before it prints. Five equal lines in quick succession
 * print once, with 4 repeats pending.
 */
#include "app/desktop/TerminalLog.h"

#include <chrono>
#include <cstdio>

#include "engine/platform/Log.h"

namespace app {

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
  // Detaching first keeps the log from calling a sink whose object is gone.
  Detach();
  Flush();
}

void TerminalLog::Write(std::string_view line) {
  // The flag lets an empty first line print, since _last also starts empty.
  if (_haveLast && line == _last) {
    ++_repeats;
    // There is no timer: the interval is checked only when another repeat arrives.
    if (_clock() - _reportedAt >= _reportSeconds) Flush();
    return;
  }
  Flush();
  _last.assign(line);
  _haveLast = true;
  _output(line);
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
