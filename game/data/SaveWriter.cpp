#include "game/data/SaveWriter.h"

#include <algorithm>
#include <utility>

#include "engine/core/Services.h"
#include "engine/platform/files/Files.h"
#include "game/data/SaveDataRecord.h"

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

// What may be at a save's path now, as checksums: the file last written there (or found
// there), plus any record whose write failed part way (it may have been renamed in before
// the directory sync failed). Unknown until the first write or Expect.
struct OnDisk {
  bool known = false;
  std::vector<uint32_t> sums;
};

// Writes a record and its checksum list (see SaveWriter.h) in the order that never leaves a
// durable file unlisted: first the list naming what may be on disk and the new record, made
// durable; then the record, made durable. The list keeps naming the old file until the next
// write, which lists the new file and its successor.
SaveWriter::Outcome WriteNow(const std::string& path, const std::vector<uint8_t>& bytes, OnDisk& onDisk) {
  SaveWriter::Outcome o;
  if (!onDisk.known) {
    // Nobody said what is there: what is there now is the file a crash may leave.
    std::vector<uint8_t> there;
    std::string ignored;
    onDisk.sums.clear();
    if (engine::Files::ReadAll(path, there, ignored)) onDisk.sums.push_back(SaveChecksum(there));
    onDisk.known = true;
  }
  const uint32_t sum = SaveChecksum(bytes);
  std::vector<uint32_t> listed = onDisk.sums;
  if (std::find(listed.begin(), listed.end(), sum) == listed.end()) listed.push_back(sum);
  const std::string sumPath = SaveWriter::ChecksumPath(path);
  std::string error;
  if (!engine::Files::WriteAtomic(sumPath, FormatSaveChecksums(listed), error)) {
    // A file without its list loads unchecked, one with a stale list would be refused: the
    // list goes (made durable by the directory sync of the write below), else nothing is
    // written.
    std::string ignored;
    if (!engine::Files::RemoveFile(sumPath, ignored)) {
      o.ok = false;
      o.error = error;
      return o;
    }
  }
  o.ok = engine::Files::WriteAtomic(path, bytes, o.error);
  if (o.ok) {
    onDisk.sums = {sum};
  } else if (std::find(onDisk.sums.begin(), onDisk.sums.end(), sum) == onDisk.sums.end()) {
    onDisk.sums.push_back(sum);
    if (onDisk.sums.size() >= kMaxSaveChecksums) onDisk.sums.erase(onDisk.sums.begin());
  }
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
  // What may be on disk at the path written (one path per writer: the game's save).
  std::string onDiskPath;
  OnDisk onDisk;

  OnDisk& OnDiskFor(const std::string& path) {
    if (path != onDiskPath) {
      onDiskPath = path;
      onDisk = OnDisk{};
    }
    return onDisk;
  }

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
      q.Record(number, WriteNow(path, bytes, q.OnDiskFor(path)));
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
    q.Record(q.pendingUpTo, WriteNow(q.pendingPath, q.pendingBytes, q.OnDiskFor(q.pendingPath)));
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
  void Expect(const std::string& path, std::vector<uint32_t> sums) { q.OnDiskFor(path) = OnDisk{true, std::move(sums)}; }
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

  // Writes with the mutex released (held on entry and on return). One write runs at a time
  // (the thread's, or the caller's once the thread has finished its own), so what is on disk
  // is taken out and put back around it.
  SaveWriter::Outcome WriteUnlocked(const std::string& path, const std::vector<uint8_t>& bytes,
                                    std::unique_lock<std::mutex>& lock) {
    OnDisk onDisk = q.OnDiskFor(path);
    lock.unlock();
    SaveWriter::Outcome o = WriteNow(path, bytes, onDisk);
    lock.lock();
    q.OnDiskFor(path) = std::move(onDisk);
    return o;
  }

  void Expect(const std::string& path, std::vector<uint32_t> sums) {
    std::lock_guard lock(mutex);
    q.OnDiskFor(path) = OnDisk{true, std::move(sums)};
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
      SaveWriter::Outcome o = WriteUnlocked(path, bytes, lock);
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
      SaveWriter::Outcome o = WriteUnlocked(path, bytes, lock);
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
        SaveWriter::Outcome o = WriteUnlocked(path, bytes, lock);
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
void SaveWriter::Expect(const std::string& path, std::vector<uint32_t> onDisk) { W().Expect(path, std::move(onDisk)); }
std::string SaveWriter::ChecksumPath(const std::string& path) { return path + ".sum"; }

}  // namespace game
