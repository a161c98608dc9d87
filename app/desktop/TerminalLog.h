#pragma once
// The window's terminal sink: writes log lines to the terminal but folds a line repeated
// back to back (a readiness check logged every frame) into the line once and, when another
// line comes, on Flush, or every `reportSeconds` while it keeps coming, one line
// "last line repeated N more times", as system loggers do. Only the terminal folds: the log
// itself, and every capture and scenario reading it, still sees each line.
#include <functional>
#include <string>
#include <string_view>

namespace app {

class TerminalLog {
 public:
  using Output = std::function<void(std::string_view line)>;
  using Clock = std::function<double()>;  // seconds, any origin

  // Writes to standard error with the wall clock unless told otherwise.
  TerminalLog();
  TerminalLog(Output output, Clock clock, double reportSeconds = 30.0);
  ~TerminalLog();  // flushes
  TerminalLog(const TerminalLog&) = delete;
  TerminalLog& operator=(const TerminalLog&) = delete;

  void Write(std::string_view line);
  // Writes the count of repeats not yet reported.
  void Flush();

  // Adds this as a sink of the platform log until Detach or destruction.
  void Attach();
  void Detach();

 private:
  Output _output;
  Clock _clock;
  double _reportSeconds;
  std::string _last;
  bool _haveLast = false;
  long long _repeats = 0;  // repeats of _last not yet reported
  double _reportedAt = 0;
  int _sink = 0;
  bool _attached = false;
};

}  // namespace app
