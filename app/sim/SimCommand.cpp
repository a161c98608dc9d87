#include "app/sim/SimCommand.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/sim/Autoplay.h"
#include "app/sim/Report.h"

namespace app::sim {

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0, kExitFailure = 1, kExitUsage = 2;
// Inclusive upper bounds for the command line's numbers.
constexpr int kMaxRuns = 10000, kMaxLevels = 100000, kMaxJobs = 256;

// Accepts the text only when the whole of it is a number within lo..hi: "12x" stops at the x and
// fails, as does a value too big for an int. `out` changes only on success.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseSeed(const std::string& text, uint64_t& out) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The parent and the worker both build a run's file names from this, so it must depend on the
// index alone. Three digits are a minimum width: 7 gives run-007 and 1000 gives run-1000.
std::string RunFileStem(int index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "run-%03d", index);
  return buf;
}

bool WriteText(const fs::path& p, const std::string& text, std::string& error) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so a failure such as a full disk shows in the stream's
  // state before the test below.
  out.close();
  if (!out) {
    error = "cannot write " + p.string();
    return false;
  }
  return true;
}

// A result line: "result\tend\tlevelsWon\tstopLevel\tframes\twallSeconds\tpeakObjects\tmessage".
std::string ResultLine(const RunResult& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "result\t%s\t%d\t%d\t%lld\t%.3f\t%zu\t", EndName(r.end), r.levelsWon, r.stopLevel,
                static_cast<long long>(r.frames), r.wallSeconds, r.peakObjects);
  // Tabs separate the fields and a newline ends the line, so neither may remain in the message. It
  // is appended outside the fixed buffer, which leaves its length unlimited.
  std::string msg = r.message;
  std::replace(msg.begin(), msg.end(), '\n', ' ');
  std::replace(msg.begin(), msg.end(), '\t', ' ');
  return buf + msg;
}

// The counterpart of ResultLine. Index, seed, policy and the level rows are not in the line;
// RunSim fills those in afterwards.
bool ParseResultLine(const std::string& line, RunResult& r) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last field has no tab after it. An empty message still counts as a field, so a full line
  // has seven tabs and eight fields.
  f.push_back(cur);
  if (f.size() != 8 || f[0] != "result") return false;
  // These words must match what EndName writes; an unknown one counts as Broken.
  if (f[1] == "completed") r.end = RunResult::End::Completed;
  else if (f[1] == "stuck") r.end = RunResult::End::Stuck;
  else r.end = RunResult::End::Broken;
  r.levelsWon = std::atoi(f[2].c_str());
  r.stopLevel = std::atoi(f[3].c_str());
  r.frames = std::atoll(f[4].c_str());
  r.wallSeconds = std::atof(f[5].c_str());
  r.peakObjects = static_cast<size_t>(std::atoll(f[6].c_str()));
  // Game time is not sent but derived at 60 frames a second: 5400 frames make 90 seconds.
  r.gameSeconds = static_cast<double>(r.frames) / 60.0;
  r.message = f[7];
  return true;
}

// Where the runs' data directories go: memory (/dev/shm) when there is one, since a run
// writes its save file durably many times a second and waiting for the disk would
// dominate (a run is 2.5 times slower on disk); else inside the output directory. Made
// fresh, removed at the end.
fs::path MakeDataRoot(const std::string& outDir) {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
    // mkdtemp replaces the X's in place, so the string holds the new directory's name afterwards.
    std::string pattern = "/dev/shm/mergefight-sim-XXXXXX";
    if (::mkdtemp(pattern.data())) return pattern;
  }
  fs::path p = fs::path(outDir) / ".data";
  fs::create_directories(p, ec);
  return p;
}

// Plays the runs in this process: each on a GameHost of its own (games share nothing that
// changes), J at a time on threads of their own; one after another on this thread in a
// build with no threads. Fills `results`; false when a run broke (or, strict, got stuck).
bool RunInProcess(const SimOptions& o, const fs::path& dataRoot, std::vector<RunResult>& results,
                  const std::function<std::string(int)>& policyOf, const std::function<void(int levels)>& progress) {
  std::mutex mutex;
  int nextRun = 0, levelsDone = 0;
  bool failed = false;
  std::vector<int> live(static_cast<size_t>(o.runs), 0);
  auto work = [&] {
    for (;;) {
      int index;
      {
        std::lock_guard lock(mutex);
        if (nextRun >= o.runs) return;
        index = nextRun++;
      }
      RunConfig c;
      c.index = index;
      c.seed = o.seed + static_cast<uint64_t>(index);
      c.policy = policyOf(index);
      c.levels = o.levels;
      c.stuckAfter = o.stuckAfter;
      c.dataDir = (dataRoot / RunFileStem(index)).string();
      c.onProgress = [&, index](int won) {
        std::lock_guard lock(mutex);
        live[static_cast<size_t>(index)] = won;
        int sum = levelsDone;
        for (int l : live) sum += l;
        progress(sum);
      };
      std::error_code ec;
      fs::remove_all(c.dataDir, ec);
      RunResult played = PlayRun(c);
      fs::remove_all(c.dataDir, ec);
      // The result as a run's own process reports it (its result line and its file), so
      // the report comes out the same byte for byte either way.
      RunResult r;
      const std::string csv = RunCsv(played);
      std::string error;
      if (!ParseResultLine(ResultLine(played), r) || !ParseRunCsv(csv, r, error)) r = played;
      r.index = index;
      r.seed = c.seed;
      r.policy = c.policy;
      if (!WriteText(fs::path(o.outDir) / (RunFileStem(index) + ".csv"), csv, error)) {
        std::fprintf(stderr, "mergefight sim: %s\n", error.c_str());
        r.end = RunResult::End::Broken;
        r.message = "seed " + std::to_string(r.seed) + ": " + error;
      }
      std::lock_guard lock(mutex);
      if (r.end == RunResult::End::Broken || (r.end == RunResult::End::Stuck && o.strict)) failed = true;
      live[static_cast<size_t>(index)] = 0;
      levelsDone += r.levelsWon;
      results[static_cast<size_t>(index)] = std::move(r);
    }
  };
#if MF_SINGLE_THREADED
  work();  // no threads here (node, the browser): one run after another
#else
  if (o.jobs <= 1) {
    work();
  } else {
    std::vector<std::thread> threads;
    for (int j = 0; j < std::min(o.jobs, o.runs); ++j) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
  }
#endif
  return !failed;
}

}  // namespace

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
  SimOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    auto take = [&](const char* what) {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return false;
      }
      value = args[++i];
      return true;
    };
    auto number = [&](int lo, int hi, int& dst) {
      if (!take("a number")) return false;
      if (!ParseInt(value, lo, hi, dst)) {
        error = arg + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + value + "'";
        return false;
      }
      return true;
    };
    if (arg == "--runs") {
      if (!number(1, kMaxRuns, o.runs)) return false;
    } else if (arg == "--levels") {
      if (!number(1, kMaxLevels, o.levels)) return false;
    } else if (arg == "--jobs") {
      if (!number(1, kMaxJobs, o.jobs)) return false;
    } else if (arg == "--stuck-after") {
      if (!number(1, 100000, o.stuckAfter)) return false;
    } else if (arg == "--seed") {
      if (!take("a number")) return false;
      if (!ParseSeed(value, o.seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
        return false;
      }
    } else if (arg == "--policy") {
      if (!take("a policy")) return false;
      if (!IsPolicy(value)) {
        error = "unknown policy '" + value + "' (greedy, frugal or hoarder)";
        return false;
      }
      o.policy = value;
    } else if (arg == "--out") {
      if (!take("a directory")) return false;
      if (value.empty()) {
        error = "--out needs a directory";
        return false;
      }
      o.outDir = value;
    } else if (arg == "--data-dir") {
      if (!take("a directory")) return false;
      o.dataDir = value;
    } else if (arg == "--strict" && !inlineValue) {
      o.strict = true;
    } else if (arg == "--no-progress" && !inlineValue) {
      o.progress = false;
    } else {
      error = "sim: unknown argument '" + arg + "' (see mergefight sim --help)";
      return false;
    }
  }
  if (!o.dataDir.empty()) {
    error = "sim: --data-dir is not for sim (each run gets a new one)";
    return false;
  }
  out = o;
  return true;
}

// The defaults named in the text repeat those of SimOptions and must change along with them.
std::string SimHelpText() {
  return R"(mergefight sim - the game plays itself

Usage:
  mergefight sim [--runs N] [--levels L] [--seed S] [--policy NAME] [--jobs J] [--out DIR]
                 [--stuck-after K] [--strict] [--no-progress]

Plays N runs (default 3) of the real game headless, each from a new player's empty data
directory (tutorial included), through the controls a player uses, until L levels
(default 60) are won or the run is stuck: the same level lost K times in a row (default
10). Run i plays seed S+i (S defaults to 1) with the policy NAME, or with the policies in
turn when none is given:
  greedy    buys while it can afford a unit, merges the highest equal pair, takes the
            first skill card, claims the wheel with an advertisement, opens the chest
  frugal    plays like greedy but never watches an advertisement
  hoarder   watches advertisements, but buys only to complete a merge pair (or with the
            coins for a whole pair) and saves the rest
Each run is a game of its own in this process (J at a time on threads, default 1; one
after another in a build with no threads). Every frame checks the
invariants (the coin counter of a calm lobby, the board's units, the pool's size, soft
locks, endless fights); a broken one stops the run with the seed and the frame.

Writes into DIR (default sim-report): run-NNN.csv per run, runs.csv, summary.csv (one
row per level) and report.html (SVG plots, no network), and prints a table at the end.
Exit status: 0 when no run broke (with --strict: and none got stuck), 1 otherwise,
2 for a bad command line.
)";
}

int RunSim(const SimOptions& o) {
  std::error_code ec;
  fs::create_directories(o.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "mergefight sim: cannot make %s: %s\n", o.outDir.c_str(), ec.message().c_str());
    return kExitFailure;
  }
  const fs::path dataRoot = MakeDataRoot(o.outDir);
  const auto start = std::chrono::steady_clock::now();
  const bool tty = o.progress && ::isatty(STDERR_FILENO);
  std::vector<RunResult> results(static_cast<size_t>(o.runs));
  auto policyOf = [&](int i) {
    return o.policy.empty() ? PolicyNames()[static_cast<size_t>(i) % PolicyNames().size()] : o.policy;
  };
  const bool failed = !RunInProcess(o, dataRoot, results, policyOf, [&](int live) {
    if (!tty) return;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int total = o.runs * o.levels;
    int width = 30;
    int filled = total > 0 ? std::min(width, live * width / total) : 0;
    std::fprintf(stderr, "\r[%s%s] levels %d  %.1f levels/s ", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), '.').c_str(), live, secs > 0 ? live / secs : 0.0);
    std::fflush(stderr);
  });
  if (tty) std::fputc('\n', stderr);
  fs::remove_all(dataRoot, ec);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string error;
  if (!WriteReport(o.outDir, results, error)) {
    std::fprintf(stderr, "mergefight sim: %s\n", error.c_str());
    return kExitFailure;
  }
  std::fputs(ResultTable(results, wall).c_str(), stdout);
  std::printf("report: %s\n", (fs::path(o.outDir) / "report.html").string().c_str());
  for (const RunResult& r : results)
    if (r.end != RunResult::End::Completed && !r.message.empty())
      std::printf("run %d (%s) %s: %s\n", r.index, r.policy.c_str(), EndName(r.end), r.message.c_str());
  std::fflush(stdout);
  return failed ? kExitFailure : kExitOk;
}

int RunSimCommand(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  if (std::find(args.begin(), args.end(), "--help") != args.end() || std::find(args.begin(), args.end(), "-h") != args.end()) {
    std::fputs(SimHelpText().c_str(), stdout);
    return kExitOk;
  }
  SimOptions o;
  std::string error;
  if (!ParseSimOptions(args, o, error)) {
    std::fprintf(stderr, "mergefight: %s\n", error.c_str());
    return kExitUsage;
  }
  return RunSim(o);
}

}  // namespace app::sim
