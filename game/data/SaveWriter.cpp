#include "game/data/SaveWriter.h"

#include <utility>

#include "engine/core/Services.h"
#include "engine/platform/files/Files.h"

#if !(defined(MF_SINGLE_THREADED) && MF_SINGLE_THREADED)
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#endif

namespace game {

namespace {

SaveWriter::Outcome WriteNow(const std::string& path, const std::vector<uint8_t>& bytes) {
  SaveWriter::Outcome o;
  o.ok = engine::Files::WriteAtomic(path, bytes, o.error);
  return o;
}

// What every writer keeps: the newest record not yet taken, and the outcomes.
struct Queue {
  bool havePending = false;
  std::string pendingPath;
  std::vector<uint8_t> pendingBytes;
  uint64_t submitted = 0;     // records handed in
  uint64_t pendingUpTo = 0;   // the pending record covers records up to this number
  uint64_t inFlightUpTo = 0;  // the record being written covers up to this number (0: none)
  uint64_t reported = 0;      // records whose outcome is known
  std::vector<SaveWriter::Outcome> outcomes;

  void Record(uint64_t upTo, const SaveWriter::Outcome& o) {
    while (reported < upTo) {
      outcomes.push_back(o);
      ++reported;
    }
  }
};

#if defined(MF_SINGLE_THREADED) && MF_SINGLE_THREADED

// No threads: the queue is written on the game's thread when it flushes.
struct Writer {
  static constexpr bool kOwnedByRuntime = true;
  Queue q;
  bool threaded = true;  // false: Submit writes at once
  ~Writer() { Flush(); }
  void Submit(const std::string& path, std::vector<uint8_t> bytes) {
    const uint64_t number = ++q.submitted;
    if (!threaded) {
      q.Record(number, WriteNow(path, bytes));
      return;
    }
    q.pendingPath = path;
    q.pendingBytes = std::move(bytes);
    q.pendingUpTo = number;
    q.havePending = true;
  }
  void Flush() {
    if (!q.havePending) return;
    q.havePending = false;
    q.Record(q.pendingUpTo, WriteNow(q.pendingPath, q.pendingBytes));
    q.pendingBytes.clear();
  }
  bool Busy() const { return q.havePending; }
  std::vector<SaveWriter::Outcome> TakeOutcomes() { return std::exchange(q.outcomes, {}); }
  void SetThreaded(bool on) {
    Flush();
    threaded = on;
  }
  void Hold(bool) {}
  void Shutdown() { Flush(); }
};

#else

struct Writer;

// Every live writer, for the fork handlers: a child of fork() has no writer threads.
struct LiveWriters {
  std::mutex mutex;
  std::vector<Writer*> all;
};
LiveWriters& Live() {
  static auto* live = new LiveWriters();  // never destroyed: writers may outlive statics
  return *live;
}
void InstallForkHandlers();

struct Writer {
  static constexpr bool kOwnedByRuntime = true;

  std::mutex mutex;
  // Held through pointers: in a forked child the parent's waiters and thread do not exist,
  // so the child leaves these objects as they are and makes new ones.
  std::unique_ptr<std::condition_variable> wake = std::make_unique<std::condition_variable>();  // work or stop
  std::unique_ptr<std::condition_variable> idle = std::make_unique<std::condition_variable>();  // caught up
  std::unique_ptr<std::thread> thread;
  bool running = false;
  bool stop = false;
  bool threaded = true;
  bool held = false;
  Queue q;

  Writer() {
    InstallForkHandlers();
    std::lock_guard lock(Live().mutex);
    Live().all.push_back(this);
  }
  ~Writer() {
    Shutdown();
    std::lock_guard lock(Live().mutex);
    std::erase(Live().all, this);
  }

  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake->wait(lock, [&] { return stop || (q.havePending && !held); });
      if (!q.havePending) break;  // stop, and nothing left
      std::string path = std::move(q.pendingPath);
      std::vector<uint8_t> bytes = std::move(q.pendingBytes);
      const uint64_t upTo = q.pendingUpTo;
      q.havePending = false;
      q.inFlightUpTo = upTo;
      lock.unlock();
      SaveWriter::Outcome o = WriteNow(path, bytes);
      lock.lock();
      q.inFlightUpTo = 0;
      q.Record(upTo, o);
      idle->notify_all();
    }
    idle->notify_all();
  }

  void Submit(const std::string& path, std::vector<uint8_t> bytes) {
    std::unique_lock lock(mutex);
    const uint64_t number = ++q.submitted;
    if (!threaded) {
      lock.unlock();
      SaveWriter::Outcome o = WriteNow(path, bytes);
      lock.lock();
      q.Record(number, o);
      return;
    }
    q.pendingPath = path;
    q.pendingBytes = std::move(bytes);
    q.pendingUpTo = number;
    q.havePending = true;
    if (!running) {
      stop = false;
      running = true;
      thread = std::make_unique<std::thread>([this] { Loop(); });
    }
    wake->notify_one();
  }

  void Flush() {
    std::unique_lock lock(mutex);
    if (!running || held) {
      // No thread (never started, a forked child, or held back): write what waits here,
      // after anything the thread is still writing (an older record must not land last).
      if (running) idle->wait(lock, [&] { return q.inFlightUpTo == 0; });
      if (q.havePending) {
        std::string path = std::move(q.pendingPath);
        std::vector<uint8_t> bytes = std::move(q.pendingBytes);
        const uint64_t upTo = q.pendingUpTo;
        q.havePending = false;
        lock.unlock();
        SaveWriter::Outcome o = WriteNow(path, bytes);
        lock.lock();
        q.Record(upTo, o);
      }
      if (!running) return;
    }
    idle->wait(lock, [&] { return !q.havePending && q.inFlightUpTo == 0; });
  }

  bool Busy() {
    std::lock_guard lock(mutex);
    return q.havePending || q.inFlightUpTo != 0;
  }

  std::vector<SaveWriter::Outcome> TakeOutcomes() {
    std::lock_guard lock(mutex);
    return std::exchange(q.outcomes, {});
  }

  void SetThreaded(bool on) {
    Shutdown();
    std::lock_guard lock(mutex);
    threaded = on;
  }

  void Hold(bool on) {
    {
      std::lock_guard lock(mutex);
      held = on;
    }
    wake->notify_one();
  }

  void Shutdown() {
    {
      std::unique_lock lock(mutex);
      if (!running) {
        lock.unlock();
        Flush();
        return;
      }
      stop = true;
    }
    wake->notify_one();
    thread->join();
    std::lock_guard lock(mutex);
    thread.reset();
    running = false;
    stop = false;
  }
};

// fork(): every writer's mutex is taken before the fork, so none is copied held by a thread
// that the child lacks, and given back on both sides (in the child by the forking thread,
// which holds it there). The child has no writer threads: each writer forgets its thread
// and its condition variables (the parent's waiters are not in the child) and starts a
// new thread at its next Submit (a record the parent was writing is the parent's to finish).
void InstallForkHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    pthread_atfork(
        [] {
          Live().mutex.lock();
          for (Writer* w : Live().all) w->mutex.lock();
        },
        [] {
          for (Writer* w : Live().all) w->mutex.unlock();
          Live().mutex.unlock();
        },
        [] {
          for (Writer* w : Live().all) {
            (void)w->thread.release();  // the parent's thread does not exist here
            (void)w->wake.release();
            (void)w->idle.release();
            w->wake = std::make_unique<std::condition_variable>();
            w->idle = std::make_unique<std::condition_variable>();
            w->running = false;
            w->stop = false;
            w->q.inFlightUpTo = 0;
            w->mutex.unlock();
          }
          Live().mutex.unlock();
        });
  });
}

#endif

Writer& W() { return engine::Services::Current().Get<Writer>(); }

}  // namespace

void SaveWriter::Submit(const std::string& path, std::vector<uint8_t> bytes) { W().Submit(path, std::move(bytes)); }
void SaveWriter::Flush() { W().Flush(); }
bool SaveWriter::Busy() { return W().Busy(); }
std::vector<SaveWriter::Outcome> SaveWriter::TakeOutcomes() { return W().TakeOutcomes(); }
void SaveWriter::SetThreaded(bool threaded) { W().SetThreaded(threaded); }
void SaveWriter::HoldForTesting(bool held) { W().Hold(held); }
void SaveWriter::Shutdown() { W().Shutdown(); }

}  // namespace game
