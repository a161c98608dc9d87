#pragma once
// The platform log: one process-wide sink list. Every line written goes to every sink in
// the order they were added; with no sink, lines go to standard error. With games on
// several threads, a line goes only to the sinks added on the thread that writes it (a
// thread that added none reaches them all). Safe to use from any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  static void Write(std::string_view line);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line logged while it lives (tests and scenarios).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return _lines; }
  bool Contains(std::string_view line) const;  // an exact line
  int Count(std::string_view line) const;      // exact lines
  void Clear() { _lines.clear(); }

 private:
  int _id;
  std::vector<std::string> _lines;
};

}  // namespace engine
