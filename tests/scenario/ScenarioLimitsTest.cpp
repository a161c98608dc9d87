// Limits of the headless runner against hostile scripts: a screenshot that cannot be written
// is an error, a screen too large to draw is refused, and an error line stays short however
// long the input it quotes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/AppRunner.h"

namespace {

using scenariotest::RunApp;

// Each call overwrites s.txt but keeps the same data directory, so a second run in one test starts
// on what the first left.
scenariotest::AppResult RunScript(const scenariotest::TempDir& dir, const std::string& script) {
  scenariotest::WriteText(dir.File("s.txt"), script);
  return RunApp({"--headless", "--data-dir", dir.File("data"), "--script", dir.File("s.txt")}, dir.Path());
}

TEST(ScenarioLimits, AScreenshotThatCannotBeWrittenIsAnError) {
  scenariotest::TempDir dir;
  auto r = RunScript(dir, "frames 2\nscreenshot /dev/full\n");
  // Must come before the exit code check, since a build without the renderer refuses the command
  // with a different error.
  if (r.out.find("screenshot needs the renderer") != std::string::npos) GTEST_SKIP() << "built without the renderer";
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("{\"error\":\"line 2: screenshot /dev/full: not a regular file\"}"), std::string::npos) << r.out;

  // The same command with an ordinary path succeeds, so the failure above is due to the target
  // alone.
  auto ok = RunScript(dir, "frames 2\nscreenshot " + dir.File("shot.png") + "\n");
  EXPECT_EQ(ok.exitCode, 0) << ok.out;
}

TEST(ScenarioLimits, AScreenTooLargeToDrawIsRefused) {
  scenariotest::TempDir dir;
  auto r = RunScript(dir, "screen 16384 16384\nscreenshot " + dir.File("big.png") + "\n");
  EXPECT_EQ(r.exitCode, 1);
  // 16384 x 16384 is 268435456 pixels, eight times the limit. 8192 x 4096 is exactly 33554432 and
  // is accepted below, so the limit itself is allowed.
  EXPECT_NE(r.out.find("screen 16384 16384: at most 33554432 pixels in all (8192 x 4096)"), std::string::npos) << r.out;
  auto fine = RunScript(dir, "screen 8192 4096\nframes 1\n");
  EXPECT_EQ(fine.exitCode, 0) << fine.out;
}

TEST(ScenarioLimits, ErrorLinesStayShortHoweverLongTheInput) {
  scenariotest::TempDir dir;
  const std::string name(1 << 20, 'N');
  // The name of 1048576 letters is quoted from three places: a command's argument, an unknown
  // command and a condition that times out.
  for (const std::string& line : {"press " + name, name, "until visible=" + name + " 0.1"}) {
    auto r = RunScript(dir, "frames 1\n" + line + "\n");
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_FALSE(r.lines.empty());
    const std::string& last = r.lines.back();
    EXPECT_EQ(last.rfind("{\"error\":", 0), 0u) << last.substr(0, 200);
    // The bound covers the whole JSON line, not just the quoted part.
    EXPECT_LT(last.size(), 600u) << last.substr(0, 200);
    EXPECT_NE(last.find("bytes in all)"), std::string::npos) << last.substr(0, 200);
  }
}

}  // namespace
