#include "game/data/SaveWriter.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/files/Files.h"

namespace game {

namespace {

struct State {
  std::mutex mutex;
  std::condition_variable wake;  // the writer: something to do, or stop
  std::condition_variable idle;  // the main thread: the writer caught up
  std::thread thread;
  bool running = false;
  bool stop = false;
#if MF_SINGLE_THREADED
  bool threaded = false;  // a build without threads writes every record as it is submitted
#else
  bool threaded = true;
#endif
  bool held = false;

  // The newest record not yet taken by the writer.
  bool havePending = false;
  std::string pendingPath;
  std::vector<uint8_t> pendingBytes;
  uint64_t submitted = 0;     // records handed in
  uint64_t pendingUpTo = 0;   // the pending record covers records up to this number
  uint64_t inFlightUpTo = 0;  // the record being written covers up to this number (0: none)
  uint64_t reported = 0;      // records whose outcome is known
  std::vector<SaveWriter::Outcome> outcomes;
};

State& S() {
  static State* state = [] {
    auto* s = new State();  // never destroyed: the writer may outlive static destruction order
    // A child of fork() has no writer thread and may have copied a held mutex.
    pthread_atfork([] { S().mutex.lock(); }, [] { S().mutex.unlock(); },
                   [] {
                     State& st = S();
                     new (&st.mutex) std::mutex();
                     new (&st.wake) std::condition_variable();
                     new (&st.idle) std::condition_variable();
                     // The parent's thread object does not exist here; forget it.
                     new (&st.thread) std::thread();
                     st.running = false;
                     st.stop = false;
                     if (st.inFlightUpTo != 0) {
                       // The parent was writing it; write it again here if nothing newer waits.
                       st.inFlightUpTo = 0;
                     }
                   });
    return s;
  }();
  return *state;
}

void Record(State& s, uint64_t upTo, const SaveWriter::Outcome& o) {
  while (s.reported < upTo) {
    s.outcomes.push_back(o);
    ++s.reported;
  }
}

void WriterLoop() {
  State& s = S();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.stop || (s.havePending && !s.held); });
    if (!s.havePending) break;  // stop, and nothing left
    std::string path = std::move(s.pendingPath);
    std::vector<uint8_t> bytes = std::move(s.pendingBytes);
    const uint64_t upTo = s.pendingUpTo;
    s.havePending = false;
    s.inFlightUpTo = upTo;
    lock.unlock();
    SaveWriter::Outcome o;
    o.ok = engine::Files::WriteAtomic(path, bytes, o.error);
    lock.lock();
    s.inFlightUpTo = 0;
    Record(s, upTo, o);
    s.idle.notify_all();
  }
  s.idle.notify_all();
}

}  // namespace

void SaveWriter::Submit(const std::string& path, std::vector<uint8_t> bytes) {
  State& s = S();
  std::unique_lock lock(s.mutex);
  const uint64_t number = ++s.submitted;
  if (!s.threaded) {
    lock.unlock();
    Outcome o;
    o.ok = engine::Files::WriteAtomic(path, bytes, o.error);
    lock.lock();
    Record(s, number, o);
    return;
  }
  s.pendingPath = path;
  s.pendingBytes = std::move(bytes);
  s.pendingUpTo = number;
  s.havePending = true;
  if (!s.running) {
    s.stop = false;
    s.running = true;
    s.thread = std::thread(WriterLoop);
  }
  s.wake.notify_one();
}

void SaveWriter::Flush() {
  State& s = S();
  std::unique_lock lock(s.mutex);
  if (!s.running || s.held) {
    // No thread (never started, a forked child, or held back): write what waits here,
    // after anything the thread is still writing (an older record must not land last).
    if (s.running) s.idle.wait(lock, [&] { return s.inFlightUpTo == 0; });
    if (s.havePending) {
      std::string path = std::move(s.pendingPath);
      std::vector<uint8_t> bytes = std::move(s.pendingBytes);
      const uint64_t upTo = s.pendingUpTo;
      s.havePending = false;
      lock.unlock();
      Outcome o;
      o.ok = engine::Files::WriteAtomic(path, bytes, o.error);
      lock.lock();
      Record(s, upTo, o);
    }
    if (!s.running) return;
  }
  s.idle.wait(lock, [&] { return !s.havePending && s.inFlightUpTo == 0; });
}

bool SaveWriter::Busy() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.havePending || s.inFlightUpTo != 0;
}

std::vector<SaveWriter::Outcome> SaveWriter::TakeOutcomes() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return std::exchange(s.outcomes, {});
}

void SaveWriter::SetThreaded(bool threaded) {
  Shutdown();
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.threaded = threaded;
}

void SaveWriter::HoldForTesting(bool held) {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    s.held = held;
  }
  s.wake.notify_one();
}

void SaveWriter::Shutdown() {
  State& s = S();
  {
    std::unique_lock lock(s.mutex);
    if (!s.running) {
      lock.unlock();
      Flush();
      return;
    }
    s.stop = true;
  }
  s.wake.notify_one();
  s.thread.join();
  std::lock_guard lock(s.mutex);
  s.running = false;
  s.stop = false;
}

}  // namespace game
