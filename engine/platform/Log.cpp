#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {

namespace {
struct SinkEntry {
  int id;
  Log::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
  static std::vector<SinkEntry> sinks;
  return sinks;
}
int g_nextId = 1;
}  // namespace

void Log::Write(std::string_view line) {
  auto& sinks = Sinks();
  if (sinks.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    return;
  }
  // A sink may add or remove sinks; iterate over a snapshot of the ids.
  std::vector<int> ids;
  ids.reserve(sinks.size());
  for (auto& s : sinks) ids.push_back(s.id);
  for (int id : ids) {
    auto it = std::find_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; });
    if (it != sinks.end()) {
      Sink copy = it->sink;
      copy(line);
    }
  }
}

int Log::AddSink(Sink sink) {
  int id = g_nextId++;
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = Sinks();
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
              sinks.end());
}

LogCapture::LogCapture() {
  _id = Log::AddSink([this](std::string_view line) { _lines.emplace_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }

int LogCapture::Count(std::string_view line) const {
  return static_cast<int>(std::count(_lines.begin(), _lines.end(), line));
}

}  // namespace engine
