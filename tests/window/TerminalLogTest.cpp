// The window's terminal folds lines repeated back to back; the log itself keeps every line.
#include "app/desktop/TerminalLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace mftest {
namespace {

// Collects what a TerminalLog prints in a vector and drives its clock by hand, so folding can be
// checked without real waiting. The callbacks hold this object's address, so a Terminal must stay
// where it was built. The log is declared last and so destroyed first, while the lines and clock
// its callbacks use still exist.
struct Terminal {
  std::vector<std::string> lines;
  double now = 0;
  app::TerminalLog log{[this](std::string_view l) { lines.emplace_back(l); }, [this] { return now; }, 30.0};
};

TEST(TerminalLog, FoldsRepeatsIntoOneLineWithACount) {
  struct Case {
    const char* what;
    std::vector<std::string> in;
    std::vector<std::string> out;
  } cases[] = {
      {"no repeats", {"a", "b", "a"}, {"a", "b", "a"}},
      {"a run", {"a", "a", "a", "b"}, {"a", "last line repeated 2 more times", "b"}},
      {"a run at the end", {"b", "a", "a"}, {"b", "a", "last line repeated 1 more times"}},
      {"two runs", {"a", "a", "b", "b", "b"}, {"a", "last line repeated 1 more times", "b", "last line repeated 2 more times"}},
      {"empty lines fold too", {"", "", "x"}, {"", "last line repeated 1 more times", "x"}},
  };
  for (const Case& c : cases) {
    Terminal t;
    for (const std::string& l : c.in) t.log.Write(l);
    // A run that ends the input has no differing line after it to bring out its count, so {"b",
    // "a", "a"} needs this flush to report the 1 repeat.
    t.log.Flush();
    EXPECT_EQ(t.lines, c.out) << c.what;
  }
}

// A stored value logged as it is (an army string, a key) must not drive the terminal: every
// control character, and the C1 range that opens escape sequences, shows as \xNN.
TEST(TerminalLog, ControlCharactersFromStoredValuesAreShownNotObeyed) {
  Terminal t;
  t.log.Write(
      "army \x1b]0;owned\x07 \x1b[2J\r\x7f \xc2\x9b"
      "31m caf\xc3\xa9");
  ASSERT_EQ(t.lines.size(), 1u);
  EXPECT_EQ(t.lines[0],
            "army \\x1B]0;owned\\x07 \\x1B[2J\\x0D\\x7F \\xC2\\x9B"
            "31m caf\xc3\xa9");
}

TEST(TerminalLog, ALongRunIsReportedEveryHalfMinuteAndOnFlush) {
  Terminal t;
  t.log.Write("Show IsRewardedReady  ");
  // The first write at 0 s is printed; frame 1800 reaches 30 s and reports 1800 repeats, frame
  // 3600 the next 1800, and the flush the remaining 600.
  for (int frame = 1; frame <= 60 * 70; ++frame) {  // 70 s at 60 frames a second
    t.now = frame / 60.0;
    t.log.Write("Show IsRewardedReady  ");
  }
  t.log.Flush();
  t.log.Flush();  // nothing left to report
  std::vector<std::string> want = {"Show IsRewardedReady  ", "last line repeated 1800 more times",
                                   "last line repeated 1800 more times", "last line repeated 600 more times"};
  EXPECT_EQ(t.lines, want);
}

TEST(TerminalLog, TheLogItselfStillCarriesEveryLine) {
  engine::LogCapture capture;
  std::vector<std::string> shown;
  {
    // The clock stands still, so counts come only from a differing line or the end of the scope.
    app::TerminalLog terminal([&](std::string_view l) { shown.emplace_back(l); }, [] { return 0.0; });
    terminal.Attach();
    for (int i = 0; i < 5; ++i) engine::Log::Write("Show IsRewardedReady  ");
    engine::Log::Write("done");
    engine::Log::Write("done");
  }  // the end flushes the last count and detaches
  engine::Log::Write("after");
  EXPECT_EQ(capture.Count("Show IsRewardedReady  "), 5);
  EXPECT_EQ(capture.Count("done"), 2);
  std::vector<std::string> want = {"Show IsRewardedReady  ", "last line repeated 4 more times", "done",
                                   "last line repeated 1 more times"};
  EXPECT_EQ(shown, want);
}

}  // namespace
}  // namespace mftest
