#pragma once
// Writes save records off the frame: the game encodes a record at the moment it saves and
// hands the bytes here; the writer writes the newest record handed in (Files::WriteAtomic:
// temporary file, fsync, rename, directory fsync) and skips any that a newer one replaced
// before its turn came. Flush() waits until everything handed in is on disk (or has failed).
//
// Each record goes with its checksum list "<path>.sum" (SaveChecksum, FormatSaveChecksums),
// written by the writer in an order that never leaves a durable file unlisted, whatever a
// crash or a power loss interrupts: first the list naming the file that may be on disk now
// and the new record, durably (Files::WriteAtomic), then the record, durably. A list that
// cannot be written is removed (a file without one loads unchecked); when it cannot be
// removed either, the record is not written and its outcome says why. What may be on disk
// is what the writer last wrote there, what Expect said, or else what it finds there.
//
// Every game has its own writer (its queue, its thread and its outcomes): a slot of the
// game's runtime (engine/core/Services.h), so the static calls below reach the writer of
// the game being stepped, and two games in one process never see each other's saves. The
// writer ends with its runtime, after writing what is still queued.
//
// Every record handed in gets one outcome, collected on the game's thread by
// TakeOutcomes(): a record skipped for a newer one shares that one's outcome, so each save
// still reports whether it reached the disk.
//
// Submit, Flush and TakeOutcomes are for the game's thread; the writer thread only writes.
// A process that forks keeps working in the child (the writer starts again there).
//
// Built with MF_SINGLE_THREADED (no threads, as in a browser) there is no writer thread: a
// record handed in waits in the queue and is written on the game's thread at the next
// Flush, which the host calls at the end of every frame (where the threaded writer would
// have it done when the host waits for saves), so outcomes come as they do then.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class SaveWriter {
 public:
  struct Outcome {
    bool ok = true;
    std::string error;  // when !ok: what Files::WriteAtomic said
  };

#if defined(MF_SINGLE_THREADED) && MF_SINGLE_THREADED
  static constexpr bool kThreaded = false;
#else
  static constexpr bool kThreaded = true;
#endif

  // Hands a record's bytes to the writer for `path`; returns at once. With the writer
  // thread off (SetThreaded(false)) it writes before returning.
  static void Submit(const std::string& path, std::vector<uint8_t> bytes);
  // Waits until every record handed in so far has been written or has failed.
  static void Flush();
  // True while a record handed in is not yet written.
  static bool Busy();
  // The outcomes of the records handed in, in order, since the last call.
  static std::vector<Outcome> TakeOutcomes();
  // On by default. Off: every Submit writes at once on the calling thread.
  static void SetThreaded(bool threaded);
  // Flushes, then ends the writer thread (it starts again at the next Submit).
  static void Shutdown();
  // Says what is at `path` now (the checksum of the file there; empty: no file), for the
  // next record's checksum list. Call while nothing is queued (after Flush).
  static void Expect(const std::string& path, std::vector<uint32_t> onDisk);
  // "<path>.sum": where the checksums of the file at path are kept.
  static std::string ChecksumPath(const std::string& path);
  // Test hook: while held, the writer thread takes nothing; only Flush writes (on the
  // calling thread), as if the disk were very slow.
  static void HoldForTesting(bool held);
};

}  // namespace game
