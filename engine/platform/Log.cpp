#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {
struct SinkEntry {
  int id;
  std::thread::id thread;  // the thread that added it
  Log::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
  static std::vector<SinkEntry> sinks;
  return sinks;
}
int g_nextId = 1;
// Sinks are called one line at a time, whichever thread writes; a sink may log.
std::recursive_mutex& Lock() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

// Several games may run on several threads: a line goes to the sinks added on the thread
// that writes it, so each game's capture gets its own lines; a thread that added no sink (a
// helper thread) reaches every sink.
void Log::Write(std::string_view line) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  auto& sinks = Sinks();
  const std::thread::id self = std::this_thread::get_id();
  bool own = std::any_of(sinks.begin(), sinks.end(), [&](const SinkEntry& e) { return e.thread == self; });
  // A sink may add or remove sinks; iterate over a snapshot of the ids.
  std::vector<int> ids;
  ids.reserve(sinks.size());
  for (auto& s : sinks)
    if (!own || s.thread == self) ids.push_back(s.id);
  if (ids.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    return;
  }
  for (int id : ids) {
    auto it = std::find_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; });
    if (it != sinks.end()) {
      Sink copy = it->sink;
      copy(line);
    }
  }
}

int Log::AddSink(Sink sink) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  int id = g_nextId++;
  Sinks().push_back({id, std::this_thread::get_id(), std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  auto& sinks = Sinks();
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }), sinks.end());
}

LogCapture::LogCapture() {
  _id = Log::AddSink([this](std::string_view line) { _lines.emplace_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }

int LogCapture::Count(std::string_view line) const { return static_cast<int>(std::count(_lines.begin(), _lines.end(), line)); }

}  // namespace engine
