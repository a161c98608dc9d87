#include "app/sim/SimCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/sim/Autoplay.h"
#include "app/sim/Report.h"

extern char** environ;

namespace app::sim {

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0, kExitFailure = 1, kExitUsage = 2;
constexpr int kMaxRuns = 10000, kMaxLevels = 100000, kMaxJobs = 256;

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

std::string RunFileStem(int index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "run-%03d", index);
  return buf;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteText(const fs::path& p, const std::string& text, std::string& error) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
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
  std::string msg = r.message;
  std::replace(msg.begin(), msg.end(), '\n', ' ');
  std::replace(msg.begin(), msg.end(), '\t', ' ');
  return buf + msg;
}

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
  f.push_back(cur);
  if (f.size() != 8 || f[0] != "result") return false;
  if (f[1] == "completed") r.end = RunResult::End::Completed;
  else if (f[1] == "stuck") r.end = RunResult::End::Stuck;
  else r.end = RunResult::End::Broken;
  r.levelsWon = std::atoi(f[2].c_str());
  r.stopLevel = std::atoi(f[3].c_str());
  r.frames = std::atoll(f[4].c_str());
  r.wallSeconds = std::atof(f[5].c_str());
  r.peakObjects = static_cast<size_t>(std::atoll(f[6].c_str()));
  r.gameSeconds = static_cast<double>(r.frames) / 60.0;
  r.message = f[7];
  return true;
}

// Plays one run; its progress and result lines go to stdout, or into `lines` when given.
int RunWorker(const SimOptions& o, std::string* lines = nullptr) {
  RunConfig c;
  c.index = o.index;
  c.seed = o.seed;
  c.policy = o.policy;
  c.levels = o.levels;
  c.stuckAfter = o.stuckAfter;
  c.dataDir = o.dataDir;
  c.onProgress = [lines](int won) {
    if (lines) return;
    std::printf("progress\t%d\n", won);
    std::fflush(stdout);
  };
  RunResult r = PlayRun(c);
  std::string error;
  if (!WriteText(fs::path(o.outDir) / (RunFileStem(o.index) + ".csv"), RunCsv(r), error)) {
    std::fprintf(stderr, "mergefight sim: %s\n", error.c_str());
    return kExitFailure;
  }
  if (lines) {
    *lines += ResultLine(r) + "\n";
    return kExitOk;
  }
  std::printf("%s\n", ResultLine(r).c_str());
  std::fflush(stdout);
  return kExitOk;
}

struct Child {
  pid_t pid = -1;
  int fd = -1;
  int index = 0;
  int levelsWon = 0;
  std::string buffer;
  bool gotResult = false;
  RunResult result;
  fs::path dataDir;
  fs::path errorLog;
};

// Where the runs' data directories go: memory (/dev/shm) when there is one, since a run
// writes its save file and preferences durably many times a second and waiting for the
// disk would dominate; else inside the output directory. Made fresh, removed at the end.
fs::path MakeDataRoot(const std::string& outDir) {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
    std::string pattern = "/dev/shm/mergefight-sim-XXXXXX";
    if (::mkdtemp(pattern.data())) return pattern;
  }
  fs::path p = fs::path(outDir) / ".data";
  fs::create_directories(p, ec);
  return p;
}

bool Spawn(const std::string& self, const SimOptions& o, const fs::path& dataRoot, int index, const std::string& policy,
           Child& child, std::string& error) {
  int fds[2];
  if (::pipe(fds) != 0) {
    error = "cannot make a pipe";
    return false;
  }
  child.index = index;
  child.dataDir = dataRoot / RunFileStem(index);
  child.errorLog = fs::path(o.outDir) / "logs" / (RunFileStem(index) + ".stderr");
  std::error_code ec;
  fs::remove_all(child.dataDir, ec);
  std::vector<std::string> args{self,
                                "sim",
                                "--worker",
                                "--index",
                                std::to_string(index),
                                "--seed",
                                std::to_string(o.seed + static_cast<uint64_t>(index)),
                                "--policy",
                                policy,
                                "--levels",
                                std::to_string(o.levels),
                                "--stuck-after",
                                std::to_string(o.stuckAfter),
                                "--out",
                                o.outDir,
                                "--data-dir",
                                child.dataDir.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, child.errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    error = "cannot start " + self + ": " + std::strerror(rc);
    return false;
  }
  child.pid = pid;
  child.fd = fds[0];
  return true;
}

void ReadLines(Child& c) {
  size_t nl;
  while ((nl = c.buffer.find('\n')) != std::string::npos) {
    std::string line = c.buffer.substr(0, nl);
    c.buffer.erase(0, nl + 1);
    if (line.rfind("progress\t", 0) == 0) c.levelsWon = std::atoi(line.c_str() + 9);
    else if (line.rfind("result\t", 0) == 0) c.gotResult = ParseResultLine(line, c.result);
  }
}

std::string Tail(const fs::path& p, size_t maxBytes) {
  std::string text = ReadText(p);
  if (text.size() > maxBytes) text = "..." + text.substr(text.size() - maxBytes);
  return text;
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
    } else if (arg == "--index") {
      if (!number(0, kMaxRuns, o.index)) return false;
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
    } else if (arg == "--worker" && !inlineValue) {
      o.worker = true;
    } else {
      error = "sim: unknown argument '" + arg + "' (see mergefight sim --help)";
      return false;
    }
  }
  if (!o.worker && !o.dataDir.empty()) {
    error = "sim: --data-dir is for the runs' own processes (each run gets a new one)";
    return false;
  }
  if (o.worker && (o.policy.empty() || o.dataDir.empty())) {
    error = "sim --worker needs --policy and --data-dir";
    return false;
  }
  out = o;
  return true;
}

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
Each run is a child process of its own (J at a time, default 1). Every frame checks the
invariants (the coin counter of a calm lobby, the board's units, the pool's size, soft
locks, endless fights); a broken one stops the run with the seed and the frame.

Writes into DIR (default sim-report): run-NNN.csv per run, runs.csv, summary.csv (one
row per level) and report.html (SVG plots, no network), and prints a table at the end.
Exit status: 0 when no run broke (with --strict: and none got stuck), 1 otherwise,
2 for a bad command line.
)";
}

int RunSim(const SimOptions& o, const std::string& self) {
  if (o.worker) return RunWorker(o);
  std::error_code ec;
  fs::create_directories(fs::path(o.outDir) / "logs", ec);
  if (ec) {
    std::fprintf(stderr, "mergefight sim: cannot make %s: %s\n", o.outDir.c_str(), ec.message().c_str());
    return kExitFailure;
  }
  const fs::path dataRoot = MakeDataRoot(o.outDir);
  const auto start = std::chrono::steady_clock::now();
  const bool tty = o.progress && ::isatty(STDERR_FILENO);
  std::vector<RunResult> results(static_cast<size_t>(o.runs));
  std::vector<Child> running;
  int nextRun = 0, done = 0, levelsDone = 0;
  bool failed = false;
  auto policyOf = [&](int i) {
    return o.policy.empty() ? PolicyNames()[static_cast<size_t>(i) % PolicyNames().size()] : o.policy;
  };
  auto drawProgress = [&] {
    if (!tty) return;
    int live = levelsDone;
    for (const Child& c : running) live += c.levelsWon;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int total = o.runs * o.levels;
    int width = 30;
    int filled = total > 0 ? std::min(width, live * width / total) : 0;
    std::fprintf(stderr, "\r[%s%s] levels %d  runs %d/%d  %.1f levels/s ", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), '.').c_str(), live, done, o.runs, secs > 0 ? live / secs : 0.0);
    std::fflush(stderr);
  };

#if MF_SINGLE_THREADED
  // No processes here (node, the browser): the runs play in this process one after another,
  // each handing back its result as a worker's would.
  for (; nextRun < o.runs; ++nextRun, ++done) {
    SimOptions w = o;
    w.index = nextRun;
    w.seed = o.seed + static_cast<uint64_t>(nextRun);
    w.policy = policyOf(nextRun);
    w.dataDir = (dataRoot / RunFileStem(nextRun)).string();
    Child c;
    const int status = RunWorker(w, &c.buffer);
    ReadLines(c);
    RunResult& r = results[static_cast<size_t>(nextRun)];
    r = c.gotResult ? c.result : RunResult{};
    r.index = nextRun;
    r.seed = w.seed;
    r.policy = w.policy;
    std::string error;
    if (status != kExitOk || !c.gotResult) {
      r.end = RunResult::End::Broken;
      r.message = "seed " + std::to_string(r.seed) + ": the run failed";
    } else if (!ParseRunCsv(ReadText(fs::path(o.outDir) / (RunFileStem(nextRun) + ".csv")), r, error)) {
      r.end = RunResult::End::Broken;
      r.message = "unreadable run file: " + error;
    }
    if (r.end == RunResult::End::Broken || (r.end == RunResult::End::Stuck && o.strict)) failed = true;
    fs::remove_all(w.dataDir, ec);
    levelsDone += r.levelsWon;
    drawProgress();
  }
#endif
  while (done < o.runs) {
    while (nextRun < o.runs && static_cast<int>(running.size()) < o.jobs) {
      Child c;
      std::string error;
      if (!Spawn(self, o, dataRoot, nextRun, policyOf(nextRun), c, error)) {
        std::fprintf(stderr, "mergefight sim: %s\n", error.c_str());
        RunResult& r = results[static_cast<size_t>(nextRun)];
        r.index = nextRun;
        r.message = error;
        failed = true;
        ++done;
      } else {
        running.push_back(std::move(c));
      }
      ++nextRun;
    }
    if (running.empty()) continue;
    std::vector<pollfd> fds;
    for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 500);
    for (size_t i = 0; i < running.size();) {
      Child& c = running[i];
      bool closed = false;
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        ssize_t n = ::read(c.fd, buf, sizeof buf);
        if (n > 0) c.buffer.append(buf, static_cast<size_t>(n));
        else closed = true;
        ReadLines(c);
      }
      if (!closed) {
        ++i;
        continue;
      }
      ::close(c.fd);
      int status = 0;
      ::waitpid(c.pid, &status, 0);
      RunResult& r = results[static_cast<size_t>(c.index)];
      r = c.gotResult ? c.result : RunResult{};
      r.index = c.index;
      r.seed = o.seed + static_cast<uint64_t>(c.index);
      r.policy = policyOf(c.index);
      bool exitedOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!exitedOk || !c.gotResult) {
        r.end = RunResult::End::Broken;
        std::string how = WIFSIGNALED(status) ? "was killed by signal " + std::to_string(WTERMSIG(status))
                                              : "exited with status " + std::to_string(WEXITSTATUS(status));
        r.message = "seed " + std::to_string(r.seed) + ": the run's process " + how + "; its errors: " + c.errorLog.string();
        if (tty) std::fputc('\n', stderr);
        std::fprintf(stderr, "mergefight sim: run %d %s\n%s\n", c.index, how.c_str(), Tail(c.errorLog, 4000).c_str());
      } else {
        std::string error;
        if (!ParseRunCsv(ReadText(fs::path(o.outDir) / (RunFileStem(c.index) + ".csv")), r, error)) {
          r.end = RunResult::End::Broken;
          r.message = "unreadable run file: " + error;
        }
        // A clean process leaves an empty error log: anything in it (a sanitizer's report
        // that did not stop the process) fails the run.
        std::string errors = ReadText(c.errorLog);
        if (!errors.empty() && r.end != RunResult::End::Broken) {
          r.end = RunResult::End::Broken;
          r.message = "seed " + std::to_string(r.seed) + ": the run wrote errors: " + c.errorLog.string();
          if (tty) std::fputc('\n', stderr);
          std::fprintf(stderr, "mergefight sim: run %d wrote errors\n%s\n", c.index, Tail(c.errorLog, 4000).c_str());
        }
      }
      if (r.end == RunResult::End::Broken) failed = true;
      if (r.end == RunResult::End::Stuck && o.strict) failed = true;
      fs::remove_all(c.dataDir, ec);
      levelsDone += r.levelsWon;
      ++done;
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    drawProgress();
  }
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
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::string program = ec ? std::string(argv[0]) : self.string();
  return RunSim(o, program);
}

}  // namespace app::sim
